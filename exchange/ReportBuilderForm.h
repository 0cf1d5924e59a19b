#pragma once
// TReportBuilderForm: the report dialog of a record type: the record range, then OK exports it as an HTML page
// into the report folder and loads the page into the main window's print system; the progress bar follows the
// export in its first half and the loading in its second. Cancel while building stops the export; after an
// error the dialog is usable again and the error is shown.

#include "InfoRecordRangeSelectionController.h"
#include "qxBaseForm.h"
#include "qxObject.h"

#include <QMetaObject>

#include <memory>

class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class THtmlPrintSystem;

class TReportBuilderForm : public TqxBaseForm {
    Q_OBJECT
public:
    TReportBuilderForm(THtmlPrintSystem* APrintSystem, int AInfoTypeID, const QString& ATitle, int ACurrFolderID,
                       IDataSetSourcePtr ADataSetOfCurrView, TGridViewSetting* AGridViewSettingOfCurrView,
                       const QList<int>& ASelectedRecordIDs, QWidget* AOwner);
    ~TReportBuilderForm() override;

    // The path of the built page after OK, loaded in the print system; empty when cancelled. The owner is the
    // active form when none is given.
    static QString Execute(THtmlPrintSystem* APrintSystem, int AInfoTypeID, const QString& ATitle, int ACurrFolderID,
                           IDataSetSourcePtr ADataSetOfCurrView, TGridViewSetting* AGridViewSettingOfCurrView,
                           const QList<int>& ASelectedRecordIDs, QWidget* AOwner = nullptr);

    // The buttons' work (the buttons run it through the application's guard).
    void OkClicked();
    void CancelClicked();

    const QString& HtmlFile() const { return FHtmlFile; }
    bool BuildingReport() const { return FBuildingReport; }

    QTabWidget* pcReport;
    QRadioButton* rbCurrentFolder;
    QRadioButton* rbCurrentView;
    QRadioButton* rbCurrentFolderAndSubFolders;
    QRadioButton* rbAllInfo;
    QRadioButton* rbSelectedRecords;
    QProgressBar* pbProgress;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    void reject() override;

private:
    void ExportProgress(TObject* ASender, int APosition, int AMaxPosition, bool& AAbort);
    void PrintSystemProgress(int AProgress, int AProgressMax);
    void PrintSystemReady();

    THtmlPrintSystem* FPrintSystem;
    TInfoClass FInfoClass;
    QString FTitle;
    QString FHtmlFile;
    std::unique_ptr<TInfoRecordRangeSelectionController> FInfoRecordRangeSelectionController;
    bool FBuildingReport = false;
    bool FAbortBuildingReport = false;
    QMetaObject::Connection FReadyConnection;
    QMetaObject::Connection FProgressConnection;
};
