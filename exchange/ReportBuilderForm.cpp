/*
 * Runs the report dialog from the choice of records to the loaded page. OkClicked() exports the
 * rows chosen through the range controller to FHtmlFile and then hands the page to the print
 * system, whose signals drive the second stage. FBuildingReport spans both stages and turns
 * closing into a request to cancel; FAbortBuildingReport carries that request to the export loop
 * and to the final result. Without a print system the dialog ends right after the export.
 */
#include "ReportBuilderForm.h"

#include "AppInfo.h"
#include "ExportForm.h"
#include "Exporter.h"
#include "HtmlFileWriter.h"
#include "HtmlPrintSystem.h"
#include "InfoTypeMgr.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxForms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Names a widget inside an initialiser and passes it on with its own type.
template <class T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

}  // namespace

// FHtmlFile is built from FInfoClass, so FInfoClass must stay declared before it in the class. The
// file name depends on the record type alone, so each report of a type goes to the same path. The
// radio buttons start without a parent and are adopted by the page in the body.
TReportBuilderForm::TReportBuilderForm(THtmlPrintSystem* APrintSystem, int AInfoTypeID, const QString& ATitle,
                                       int ACurrFolderID, IDataSetSourcePtr ADataSetOfCurrView,
                                       TGridViewSetting* AGridViewSettingOfCurrView,
                                       const QList<int>& ASelectedRecordIDs, QWidget* AOwner)
    : TqxBaseForm(AOwner),
      pcReport(Named(new QTabWidget(this), "pcReport")),
      rbCurrentFolder(Named(new QRadioButton(QStringLiteral("All records in current &group")), "rbCurrentFolder")),
      rbCurrentView(Named(new QRadioButton(QStringLiteral("All records in current &view")), "rbCurrentView")),
      rbCurrentFolderAndSubFolders(
          Named(new QRadioButton(QStringLiteral("All records in current group and all s&ub groups")),
                "rbCurrentFolderAndSubFolders")),
      rbAllInfo(Named(new QRadioButton(QStringLiteral("&All Records")), "rbAllInfo")),
      rbSelectedRecords(
          Named(new QRadioButton(QStringLiteral("&Selected records in current view")), "rbSelectedRecords")),
      pbProgress(Named(new QProgressBar(this), "pbProgress")),
      btnOK(Named(new QPushButton(QStringLiteral("OK"), this), "btnOK")),
      btnCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel")),
      FPrintSystem(APrintSystem),
      FInfoClass(TInfoTypeMgr::GetInfoClass(AInfoTypeID)),
      FTitle(ATitle),
      FHtmlFile(QDir(TAppInfo::ReportFilesPath()).filePath(FInfoClass->InfoTypePluralName() + QStringLiteral(".htm")))
{
    setWindowTitle(TKdRSStore::Sole().Fmt(QStringLiteral("BuildInfoReportCaptionFmt"), {FInfoClass->InfoTypeName()}));
    auto* page = Named(new QWidget, "tsReport");
    auto* range = new QVBoxLayout(page);
    auto* printRange = Named(new QLabel(QStringLiteral("Print range:"), page), "lblPrintRange");
    range->addWidget(printRange);
    for (QRadioButton* option :
         {rbCurrentFolder, rbCurrentView, rbCurrentFolderAndSubFolders, rbAllInfo, rbSelectedRecords}) {
        option->setParent(page);
        range->addWidget(option);
    }
    range->addStretch();
    pcReport->addTab(page, FInfoClass->InfoTypePluralName());
    pbProgress->setRange(0, 100);
    pbProgress->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pbProgress, 1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcReport);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { OkClicked(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Application::Guarded([this] { CancelClicked(); }); });
    if (FPrintSystem) {
        FReadyConnection = connect(FPrintSystem, &THtmlPrintSystem::ReadyChanged, this,
                                   [this] { Application::Guarded([this] { PrintSystemReady(); }); });
        FProgressConnection = connect(FPrintSystem, &THtmlPrintSystem::ProgressChanged, this,
                                      [this](THtmlPrintSystem*, int AProgress, int AProgressMax) {
                                          Application::Guarded([&] { PrintSystemProgress(AProgress, AProgressMax); });
                                      });
    }
    // Made last, as it works on the radio buttons, which have their parent by now.
    FInfoRecordRangeSelectionController = std::make_unique<TInfoRecordRangeSelectionController>(
        rbCurrentView, rbSelectedRecords, rbCurrentFolder, rbCurrentFolderAndSubFolders, rbAllInfo, AInfoTypeID,
        ACurrFolderID, std::move(ADataSetOfCurrView), AGridViewSettingOfCurrView, ASelectedRecordIDs);
}

TReportBuilderForm::~TReportBuilderForm()
{
    // Cut here, while the members still exist: the print system is not owned and may send signals
    // after this dialog has gone. For connections never made this does nothing.
    disconnect(FReadyConnection);
    disconnect(FProgressConnection);
}

QString TReportBuilderForm::Execute(THtmlPrintSystem* APrintSystem, int AInfoTypeID, const QString& ATitle,
                                    int ACurrFolderID, IDataSetSourcePtr ADataSetOfCurrView,
                                    TGridViewSetting* AGridViewSettingOfCurrView, const QList<int>& ASelectedRecordIDs,
                                    QWidget* AOwner)
{
    TReportBuilderForm form(APrintSystem, AInfoTypeID, ATitle, ACurrFolderID, std::move(ADataSetOfCurrView),
                            AGridViewSettingOfCurrView, ASelectedRecordIDs,
                            TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm));
    // The path is returned for mrOk alone, so a cancelled report gives an empty string even if a
    // page was written.
    return form.ShowModal() == mrOk ? form.HtmlFile() : QString();
}

void TReportBuilderForm::OkClicked()
{
    // Events are processed during the export, so a second call can arrive while the first is still
    // running.
    if (FBuildingReport)
        return;
    FBuildingReport = true;
    FAbortBuildingReport = false;
    // Some options may already be disabled, so their states are noted before all are switched off;
    // restoring simply to "enabled" would offer ranges that don't apply.
    QList<std::pair<QRadioButton*, bool>> enabled;
    for (QRadioButton* option :
         {rbCurrentFolder, rbCurrentView, rbCurrentFolderAndSubFolders, rbAllInfo, rbSelectedRecords})
        enabled.append({option, option->isEnabled()});
    FInfoRecordRangeSelectionController->DisableAllOptions();
    pbProgress->setValue(0);
    pbProgress->show();
    btnOK->setEnabled(false);
    // Until the page is loaded the dialog is building; an error or a cancel makes it usable again.
    auto building = qScopeGuard([this, enabled] {
        FBuildingReport = false;
        for (const auto& [option, wasEnabled] : enabled)
            option->setEnabled(wasEnabled);
        pbProgress->hide();
        btnOK->setEnabled(true);
    });
    // The writer, the formatter and the busy cursor live in the block below and are destroyed at
    // its end, before Navigate() is given the same file.
    bool saved = false;
    {
        const TUIUtils::TBusyCursor cursor;
        IDataSetSourcePtr rows = FInfoRecordRangeSelectionController->GetSelectedRecordRangeDataSet();
        TGridViewSetting* setting = FInfoRecordRangeSelectionController->GetGridViewSetting();
        THtmlFileWriter writer(FHtmlFile, TAppInfo::ReportTemplateFile(),
                               ExportTitleOf(FInfoClass, FTitle, RecordCountOf(rows.get())), false);
        TExportFieldFormatter formatter(FInfoClass->GetTableName(), false);
        saved = TExporter::Execute(FInfoClass->InfoTypeID(), rows, setting, ExportableFieldsOf(FInfoClass, setting),
                                   writer, formatter, TOnProgressEvent(this, &TReportBuilderForm::ExportProgress));
    }
    // The flag is tested as well as the result, so a cancel still counts if it came too late for
    // the export to notice.
    if (!saved || FAbortBuildingReport) {
        SetModalResult(mrCancel);
        return;
    }
    // From here the dialog stays in its building state after this method returns, until
    // PrintSystemReady() ends it.
    building.dismiss();
    if (!FPrintSystem) {
        SetModalResult(mrOk);
        return;
    }
    FPrintSystem->Navigate(FHtmlFile);
}

// Fills the lower half of the bar: with a maximum of 100, position 30 of 120 gives 30 * 50 / 120 =
// 12. The product is taken in 64 bits, since 50 million rows times 50 would overflow an int. A
// maximum of zero counts as a finished export and gives 50.
void TReportBuilderForm::ExportProgress(TObject*, int APosition, int AMaxPosition, bool& AAbort)
{
    const int half = pbProgress->maximum() / 2;
    pbProgress->setValue(AMaxPosition > 0 ? int(qint64(APosition) * half / AMaxPosition) : half);
    // Lets a click on Cancel be handled, including its question; the flag is read afterwards so
    // that the answer takes effect at this very step.
    QApplication::processEvents();
    AAbort = FAbortBuildingReport;
}

// Fills the upper half: 20 of 80 gives 50 + 20 * 50 / 80 = 62. Negative progress counts as 0, and
// a maximum of zero or less fills the bar. Signals that come while no report is being built are
// ignored.
void TReportBuilderForm::PrintSystemProgress(int AProgress, int AProgressMax)
{
    if (!FBuildingReport)
        return;
    const int half = pbProgress->maximum() / 2;
    pbProgress->setValue(AProgressMax > 0 ? half + int(qint64(qMax(AProgress, 0)) * half / AProgressMax)
                                          : pbProgress->maximum());
    QApplication::processEvents();
}

void TReportBuilderForm::PrintSystemReady()
{
    if (!FBuildingReport)
        return;
    // Cleared before the result is set, because closeEvent() and reject() refuse to close while it
    // is true.
    FBuildingReport = false;
    pbProgress->setValue(pbProgress->maximum());
    repaint();
    // A cancel confirmed while the page was loading can't stop the loading here, but it still
    // makes the result mrCancel.
    SetModalResult(FAbortBuildingReport ? mrCancel : mrOk);
}

// Closes an idle dialog, but during a build only sets the flag, after a question. Once the flag is
// set, further clicks don't ask again. In the export stage the question runs inside
// ExportProgress(), so the export waits for the answer.
void TReportBuilderForm::CancelClicked()
{
    if (!FBuildingReport) {
        SetModalResult(mrCancel);
        return;
    }
    if (!FAbortBuildingReport &&
        TMsgBoxUtils::ShowYesNo(TKdRSStore::Sole().Get(QStringLiteral("QueryAbortBuildReport")), mbrYes, this))
        FAbortBuildingReport = true;
}

// Ignoring the event keeps the form alive while OkClicked() may still be running further up the
// call stack.
void TReportBuilderForm::closeEvent(QCloseEvent* AEvent)
{
    if (FBuildingReport) {
        AEvent->ignore();
        Application::Guarded([this] { CancelClicked(); });
        return;
    }
    TqxBaseForm::closeEvent(AEvent);
}

// Covers the Escape key, which reaches a dialog as reject() without a close event.
void TReportBuilderForm::reject()
{
    if (FBuildingReport) {
        Application::Guarded([this] { CancelClicked(); });
        return;
    }
    TqxBaseForm::reject();
}
