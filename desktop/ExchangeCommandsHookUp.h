#pragma once
// The main window's import, export, report, synchronisation and update-check commands (the "exchange" handler of
// ShellHooks().PageCommandHandlers), installed by RegisterExchange. Page Setup, Print and Print Preview ask it first;
// it leaves the Calendar page's scheduler to the component printing.

#include "InfoViewDataSet.h"
#include "qxDB.h"
#include "qxValueUtils.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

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
// group, data set, grid setting and selection; the Calendar page its task pad (while focused) or the events of
// its days; the Today page its events or tasks, as the user chooses. False when the user cancels that choice.
bool BuildReportContext(TWorkPageBaseForm* APage, int AInfoTypeID, TReportContextMode AMode, TReportContext& AContext);

void InstallExchangeCommandHooks();
void UninstallExchangeCommandHooks();
