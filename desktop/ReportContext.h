#pragma once
// What the current page hands the report dialog and the export wizard of the main window's Print, Print Preview and
// Export commands.

#include "InfoViewDataSet.h"
#include "qxDB.h"
#include "qxValueUtils.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

class IInfoNavigator;
class TGridViewSetting;
class TWorkPageBaseForm;

enum class TReportContextMode : std::uint8_t { rcmPrint, rcmPrintPreview, rcmExport };

// What a page hands the report dialog and the export wizard. The temporary data set and grid setting a page
// builds for them live as long as the context.
struct TReportContext {
    int InfoTypeID = TqxUtils::InvalidID;
    QString Title;
    int FolderID = TqxUtils::InvalidID;
    IDataSetSourcePtr DataSet;
    // Null: the record type's designed list.
    TGridViewSetting* GridViewSetting = nullptr;
    QList<int> SelectedRecordIDs;
    std::unique_ptr<TInfoViewDataSet> OwnedDataSet;
};

// The context of the page for the record type AInfoTypeID (the main window's current one): a list page hands its
// group (the one ANavigator has selected, else the page's own), data set, grid setting and selection; the Calendar
// page its task pad (while focused) or the events of its days; the Today page its events or tasks, as the user
// chooses. False when the user cancels that choice.
bool BuildReportContext(TWorkPageBaseForm* APage, int AInfoTypeID, TReportContextMode AMode, TReportContext& AContext,
                        IInfoNavigator* ANavigator = nullptr);
