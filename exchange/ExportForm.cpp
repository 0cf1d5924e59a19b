/*
 * Runs a two-step wizard that writes the records of one type to a CSV or HTML file. Next checks
 * the file name, and ShowStep then fetches the chosen rows into FToBeExportedDataSet, so Export
 * needs the exporting step to have been shown first. Export hands the rows, the fields, a writer
 * and a formatter to TExporter::Execute. That call reports through Progress, which lets the event
 * loop run, so a cancel or close request can arrive in mid-export. Such a request only raises
 * FAbortExporting for Progress to pass on, while FExporting keeps the form open until the exporter
 * has returned.
 */
#include "ExportForm.h"

#include "AppInfo.h"
#include "CSVFileWriter.h"
#include "DialogFactory.h"
#include "Exporter.h"
#include "HtmlFileWriter.h"
#include "ExchangeLog.h"
#include "GridViewSetting.h"
#include "InfoFieldProviders.h"
#include "InfoTypeMgr.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "ViewSetting.h"
#include "qxDataSet.h"
#include "qxFileUtils.h"
#include "qxForms.h"
#include "qxShellUtils.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// The steps: each names its panel, checks its input before the next step and prepares itself when shown.
class TExportStepHelper {
public:
    virtual ~TExportStepHelper() = default;
    virtual QWidget* GetStepPanel(TExportForm& AExportForm) const = 0;
    virtual void CheckData(TExportForm&) const {}
    virtual void InitStep(TExportForm&) const {}
};

class TExportGeneralStepHelper : public TExportStepHelper {
public:
    QWidget* GetStepPanel(TExportForm& AExportForm) const override { return AExportForm.pnlGeneral; }
    // A blank file name opens the save dialog once. If the user cancels it the name is still
    // blank, and EAbort leaves Next before it reaches ShowStep, so the wizard stays on this step.
    void CheckData(TExportForm& AExportForm) const override
    {
        if (AExportForm.edtFileName->text().trimmed().isEmpty())
            AExportForm.Browse();
        if (AExportForm.edtFileName->text().trimmed().isEmpty())
            throw EAbort();
    }
};

// Keeps the base's empty CheckData: Next returns early on the last step, so no check would run
// here.
class TExportExportingStepHelper : public TExportStepHelper {
public:
    QWidget* GetStepPanel(TExportForm& AExportForm) const override { return AExportForm.pnlExporting; }
};

// The helpers hold no state, so one shared object of each serves every form. The cast gives both
// arms of the conditional a common type, which two sibling classes would otherwise lack.
const TExportStepHelper& StepHelper(TExportStep AStep)
{
    static const TExportGeneralStepHelper general;
    static const TExportExportingStepHelper exporting;
    return AStep == esGeneral ? static_cast<const TExportStepHelper&>(general) : exporting;
}

// The file types: the save dialog and the writer of each.
class TExportFileTypeHelper {
public:
    virtual ~TExportFileTypeHelper() = default;
    virtual std::unique_ptr<TqxSaveDialog> CreateSaveDialog(TExportForm& AExportForm) const = 0;
    virtual std::unique_ptr<IExportFileWriter> CreateFileWriter(const TExportForm& AExportForm) const = 0;
};

class TExportCSVFileTypeHelper : public TExportFileTypeHelper {
public:
    std::unique_ptr<TqxSaveDialog> CreateSaveDialog(TExportForm& AExportForm) const override
    {
        auto dialog = TDialogFactory::CreateSaveCSVFileDialog(&AExportForm, QString());
        dialog->DefaultExt = QStringLiteral("csv");
        return dialog;
    }
    std::unique_ptr<IExportFileWriter> CreateFileWriter(const TExportForm& AExportForm) const override
    {
        // Export trims the name in the same way before it tests and opens the file, so the writer
        // must keep the trimming to work on the same path.
        return std::make_unique<TCSVFileWriter>(AExportForm.edtFileName->text().trimmed());
    }
};

class TExportHtmlFileTypeHelper : public TExportFileTypeHelper {
public:
    std::unique_ptr<TqxSaveDialog> CreateSaveDialog(TExportForm& AExportForm) const override
    {
        auto dialog = TDialogFactory::CreateSaveHtmlFileDialog(&AExportForm, QString());
        dialog->DefaultExt = QStringLiteral("htm");
        return dialog;
    }
    std::unique_ptr<IExportFileWriter> CreateFileWriter(const TExportForm& AExportForm) const override
    {
        // ExportTitle counts the rows of FToBeExportedDataSet, so the writer has to be created
        // after ShowStep has fetched them. With no rows fetched the title would fall back to the
        // singular type name.
        return std::make_unique<THtmlFileWriter>(AExportForm.edtFileName->text().trimmed(),
                                                 TAppInfo::ReportTemplateFile(), AExportForm.ExportTitle(),
                                                 AExportForm.cbIncludeComment->isChecked());
    }
};

// CSV is the fallback for whatever is not HTML. A further file type needs its own test here
// besides its radio button.
const TExportFileTypeHelper& FileTypeHelper(const TExportForm& AExportForm)
{
    static const TExportCSVFileTypeHelper csv;
    static const TExportHtmlFileTypeHelper html;
    return AExportForm.rbHtmlFile->isChecked() ? static_cast<const TExportFileTypeHelper&>(html) : csv;
}

QLabel* Caption(const QString& AName, const QString& AText, QWidget* AParent)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(AName);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* Value(const QString& AName, QWidget* AParent)
{
    auto* label = new QLabel(AParent);
    label->setObjectName(AName);
    label->setStyleSheet(QStringLiteral("color: purple"));
    return label;
}

// Returns the widget it names, so that a member can be created and named in one expression of the
// constructor's initialiser list.
template <class T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

}  // namespace

// A null source counts as zero rows, so the title and the total can be asked for before a range
// has been fetched.
int RecordCountOf(IDataSetSource* ADataSet) { return ADataSet ? ADataSet->DataSet().RecordCount() : 0; }

TExportableFieldInfoDynArray ExportableFieldsOf(TInfoClass AInfoClass, TGridViewSetting* ASetting)
{
    TExportableFieldInfoDynArray fields;
    if (ASetting) {
        TInfoViewFieldInfoProvider(AInfoClass).GetExportableFields(*ASetting, fields);
    } else {
        // The temporary setting stands in for the missing one only while the fields are collected;
        // it is gone when the function returns.
        TGridViewSetting designed(QString(), TViewSetting::DefaultGridViewSetting(AInfoClass));
        TInfoViewFieldInfoProvider(AInfoClass).GetExportableFields(designed, fields);
    }
    return fields;
}

// A given title wins whatever the count. Otherwise 0 and 1 records give the singular name, and 2
// or more the plural.
QString ExportTitleOf(TInfoClass AInfoClass, const QString& ATitle, int ARecordCount)
{
    if (!ATitle.isEmpty())
        return ATitle;
    return ARecordCount < 2 ? AInfoClass->InfoTypeName() : AInfoClass->InfoTypePluralName();
}

// Members are initialised in the order the header declares them, and each widget takes its parent
// from a member declared earlier: pnlGeneral, then gbExportTo, then edtFileName. Moving a panel
// below its children in the header would hand them an uninitialised pointer. The widgets and
// actions belong to their Qt parents, so the raw pointers are not deleted here.
TExportForm::TExportForm(int AInfoTypeID, const QString& ATitle, int ACurrFolderID,
                         IDataSetSourcePtr ADataSetOfCurrView, TGridViewSetting* AGridViewSettingOfCurrView,
                         const QList<int>& ASelectedRecordIDs, QWidget* AOwner)
    : TqxBaseForm(AOwner),
      pnlGeneral(Named(new QWidget(this), "pnlGeneral")),
      gbExportTo(Named(new QGroupBox(QStringLiteral("Export &to"), pnlGeneral), "gbExportTo")),
      edtFileName(Named(new QLineEdit(gbExportTo), "edtFileName")),
      btnBrowse(Named(new QPushButton(QStringLiteral("&..."), gbExportTo), "btnBrowse")),
      rbCSVFile(Named(new QRadioButton(QStringLiteral("&CSV file"), gbExportTo), "rbCSVFile")),
      rbHtmlFile(Named(new QRadioButton(QStringLiteral("&HTML file"), gbExportTo), "rbHtmlFile")),
      cbIncludeComment(
          Named(new QCheckBox(QStringLiteral("&Include comment information"), gbExportTo), "cbIncludeComment")),
      gbExportRange(Named(new QGroupBox(QStringLiteral("Export &Range"), pnlGeneral), "gbExportRange")),
      rbCurrentFolder(
          Named(new QRadioButton(QStringLiteral("All records in current gr&oup"), gbExportRange), "rbCurrentFolder")),
      rbCurrentView(
          Named(new QRadioButton(QStringLiteral("All records in current &view"), gbExportRange), "rbCurrentView")),
      rbCurrentFolderAndSubFolders(
          Named(new QRadioButton(QStringLiteral("All records in current group and all &subgroups"), gbExportRange),
                "rbCurrentFolderAndSubFolders")),
      rbAllInfo(Named(new QRadioButton(QStringLiteral("&All Records"), gbExportRange), "rbAllInfo")),
      rbSelectedRecords(Named(new QRadioButton(QStringLiteral("Se&lected records in current view"), gbExportRange),
                              "rbSelectedRecords")),
      pnlExporting(Named(new QWidget(this), "pnlExporting")),
      lblPrompt(Named(new QLabel(QStringLiteral("Please wait while the application exports data..."), pnlExporting),
                      "lblPrompt")),
      lblExportToTitle(Caption(QStringLiteral("lblExportToTitle"), QStringLiteral("Export to:"), pnlExporting)),
      lblExportTo(Value(QStringLiteral("lblExportTo"), pnlExporting)),
      lblExportRangeTitle(
          Caption(QStringLiteral("lblExportRangeTitle"), QStringLiteral("Export range:"), pnlExporting)),
      lblExportRange(Value(QStringLiteral("lblExportRange"), pnlExporting)),
      lblTotalTitle(Caption(QStringLiteral("lblTotalTitle"), QStringLiteral("Total records to export:"), pnlExporting)),
      lblTotal(Value(QStringLiteral("lblTotal"), pnlExporting)),
      pbProgress(Named(new QProgressBar(pnlExporting), "pbProgress")),
      cbViewTargetFile(
          Named(new QCheckBox(QStringLiteral("&View the target file after export is complete"), pnlExporting),
                "cbViewTargetFile")),
      actBack(Named(new QAction(QStringLiteral("< &Back"), this), "actBack")),
      actNext(Named(new QAction(QStringLiteral("&Next >"), this), "actNext")),
      actExport(Named(new QAction(QStringLiteral("&Export"), this), "actExport")),
      actCancel(Named(new QAction(QStringLiteral("Cancel"), this), "actCancel")),
      actClose(Named(new QAction(QStringLiteral("&Close"), this), "actClose")),
      btnBack(Named(new QPushButton(this), "btnBack")),
      btnNext(Named(new QPushButton(this), "btnNext")),
      btnExport(Named(new QPushButton(this), "btnExport")),
      btnCancel(Named(new QPushButton(this), "btnCancel")),
      FInfoClass(TInfoTypeMgr::GetInfoClass(AInfoTypeID)),
      FTitle(ATitle)
{
    setWindowTitle(TKdRSStore::Sole().Fmt(QStringLiteral("ExportInfoCaptionFmt"), {FInfoClass->InfoTypePluralName()}));
    rbCSVFile->setChecked(true);
    // Matches the CSV default set just before; UpdateIncludeComment decides again when a file type
    // is clicked.
    cbIncludeComment->hide();
    lblPrompt->hide();
    pbProgress->hide();

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edtFileName, 1);
    fileRow->addWidget(btnBrowse);
    auto* exportTo = new QVBoxLayout(gbExportTo);
    exportTo->addLayout(fileRow);
    for (QWidget* w : std::initializer_list<QWidget*>{rbCSVFile, rbHtmlFile, cbIncludeComment})
        exportTo->addWidget(w);
    auto* range = new QVBoxLayout(gbExportRange);
    for (QWidget* w : std::initializer_list<QWidget*>{rbCurrentFolder, rbCurrentView, rbCurrentFolderAndSubFolders,
                                                      rbAllInfo, rbSelectedRecords})
        range->addWidget(w);
    auto* general = new QVBoxLayout(pnlGeneral);
    general->addWidget(gbExportTo);
    general->addWidget(gbExportRange);
    auto* facts = new QFormLayout;
    facts->addRow(lblExportToTitle, lblExportTo);
    facts->addRow(lblExportRangeTitle, lblExportRange);
    facts->addRow(lblTotalTitle, lblTotal);
    auto* exporting = new QVBoxLayout(pnlExporting);
    exporting->addWidget(lblPrompt);
    exporting->addLayout(facts);
    exporting->addWidget(pbProgress);
    exporting->addWidget(cbViewTargetFile);
    exporting->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The actions hold the text and the enabled state, and the buttons follow them. actClose has
    // no button of its own: Export moves btnCancel over to it when the file is finished.
    const std::pair<QPushButton*, QAction*> bound[] = {
        {btnBack, actBack}, {btnNext, actNext}, {btnExport, actExport}, {btnCancel, actCancel}};
    for (const auto& [button, action] : bound) {
        button->setText(action->text());
        buttons->addWidget(button);
        // A lambda cannot capture structured bindings before C++20, hence the plain copies.
        QPushButton* b = button;
        QAction* a = action;
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        // Carries later setEnabled calls on the action over to its button. The connection must
        // stand before the ShowStep call at the end of the constructor, which disables Back and
        // Export for the first step.
        connect(a, &QAction::changed, b, [b, a] { b->setEnabled(a->isEnabled()); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlGeneral);
    layout->addWidget(pnlExporting);
    layout->addLayout(buttons);

    // Wraps a method so that what it throws, such as the EAbort of CheckData, ends in
    // Application::Guarded. Qt does not support exceptions that escape from a slot into its event
    // loop.
    const auto guarded = [this](void (TExportForm::*AMethod)()) {
        return [this, AMethod] { Application::Guarded([&] { (this->*AMethod)(); }); };
    };
    connect(actBack, &QAction::triggered, this, guarded(&TExportForm::Back));
    connect(actNext, &QAction::triggered, this, guarded(&TExportForm::Next));
    connect(actExport, &QAction::triggered, this, guarded(&TExportForm::Export));
    connect(actCancel, &QAction::triggered, this, guarded(&TExportForm::CancelClicked));
    connect(actClose, &QAction::triggered, this, [this] { SetModalResult(mrOk); });
    connect(btnBrowse, &QPushButton::clicked, this, guarded(&TExportForm::Browse));
    // The clicked signal comes from the user only, so the setChecked call above does not run the
    // handler. It also comes when the button already selected is clicked again, which clears the
    // file name too.
    connect(rbCSVFile, &QRadioButton::clicked, this, guarded(&TExportForm::FileTypeClicked));
    connect(rbHtmlFile, &QRadioButton::clicked, this, guarded(&TExportForm::FileTypeClicked));

    // The controller works on the radio buttons, so they must exist by now, and ShowStep needs the
    // controller for the exporting step. As a member it is destroyed before the base class deletes
    // the child widgets, so the buttons outlive it.
    FInfoRecordRangeSelectionController = std::make_unique<TInfoRecordRangeSelectionController>(
        rbCurrentView, rbSelectedRecords, rbCurrentFolder, rbCurrentFolderAndSubFolders, rbAllInfo, AInfoTypeID,
        ACurrFolderID, std::move(ADataSetOfCurrView), AGridViewSettingOfCurrView, ASelectedRecordIDs);
    ShowStep(esGeneral);
}

TExportForm::~TExportForm() = default;

bool TExportForm::Execute(int AInfoTypeID, const QString& ATitle, int ACurrFolderID,
                          IDataSetSourcePtr ADataSetOfCurrView, TGridViewSetting* AGridViewSettingOfCurrView,
                          const QList<int>& ASelectedRecordIDs, QWidget* AOwner)
{
    TExportForm form(AInfoTypeID, ATitle, ACurrFolderID, std::move(ADataSetOfCurrView), AGridViewSettingOfCurrView,
                     ASelectedRecordIDs, TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm));
    // Only actClose sets mrOk, and Export connects it to a button only after a finished write.
    // Cancelled and aborted runs therefore return false.
    return form.ShowModal() == mrOk;
}

QString TExportForm::ExportTitle() const
{
    return ExportTitleOf(FInfoClass, FTitle, RecordCountOf(FToBeExportedDataSet.get()));
}

// Sets panels, actions and labels from the step alone, so it can be called again for the current
// step, as Export does after an error. Each entry into the exporting step fetches the rows anew,
// so a range changed after Back takes effect.
void TExportForm::ShowStep(TExportStep AStep)
{
    FCurrStep = AStep;
    pnlGeneral->setVisible(AStep == esGeneral);
    pnlExporting->setVisible(AStep == esExporting);
    actBack->setEnabled(AStep != esGeneral);
    actNext->setEnabled(AStep != esExporting);
    actExport->setEnabled(AStep == esExporting);
    if (AStep == esExporting) {
        FToBeExportedDataSet = FInfoRecordRangeSelectionController->GetSelectedRecordRangeDataSet();
        lblExportTo->setText(QFileInfo(edtFileName->text().trimmed()).fileName());
        // Takes out the ampersands that mark shortcut keys in captions: "All records in current
        // &view" becomes "All records in current view". A label without a buddy would show the
        // sign itself.
        lblExportRange->setText(
            FInfoRecordRangeSelectionController->GetSelectedRecordRangeDescription().remove(QLatin1Char('&')));
        lblTotal->setText(QString::number(RecordCountOf(FToBeExportedDataSet.get())));
    }
    StepHelper(AStep).InitStep(*this);
}

// Steps move by enum value: esGeneral (0) plus 1 is esExporting (1), so the order in TExportStep
// is the order of the wizard. CheckData comes first because its exception must leave the current
// step untouched.
void TExportForm::Next()
{
    if (FCurrStep == esExporting)
        return;
    StepHelper(FCurrStep).CheckData(*this);
    ShowStep(TExportStep(FCurrStep + 1));
}

// Going back checks nothing and keeps the file name and the range as they were entered.
void TExportForm::Back()
{
    if (FCurrStep == esGeneral)
        return;
    ShowStep(TExportStep(FCurrStep - 1));
}

// The dialog starts from the name already entered. Cancelling it leaves the edit field as it was,
// which is how CheckData notices that no file was chosen.
void TExportForm::Browse()
{
    std::unique_ptr<TqxSaveDialog> dialog = FileTypeHelper(*this).CreateSaveDialog(*this);
    dialog->FileName = edtFileName->text().trimmed();
    if (dialog->Execute())
        edtFileName->setText(dialog->FileName);
}

// A name picked for the other type would carry the wrong extension, so it is dropped, and Next
// then asks for a new one.
void TExportForm::FileTypeClicked()
{
    edtFileName->clear();
    UpdateIncludeComment();
}

// Needs both the HTML type and a record type with a plain-text comment field. Hiding the box does
// not uncheck it, so the choice survives a switch to CSV and back.
void TExportForm::UpdateIncludeComment()
{
    cbIncludeComment->setVisible(rbHtmlFile->isChecked() && !FInfoClass->GetCommentPlainTextFieldName().isEmpty());
}

std::unique_ptr<IExportFileWriter> TExportForm::CreateFileWriter() const
{
    return FileTypeHelper(*this).CreateFileWriter(*this);
}

void TExportForm::Export()
{
    const QString file = edtFileName->text().trimmed();
    // Only an existing file can be held open by another program, so a new name is not tested. The
    // test comes before the flags and the guard below, so its exception has nothing to restore.
    if (QFileInfo::exists(file) && !TFileUtils::CanWriteFile(file)) {
        TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("CannotReplaceOpenedFileFmt"), {file}), this);
        throw EAbort();
    }
    // Both flags must be set before Progress first lets events run: closeEvent, reject and
    // CancelClicked look at FExporting, and a leftover abort request would stop the new run at
    // once.
    FExporting = true;
    FAbortExporting = false;
    lblPrompt->show();
    pbProgress->show();
    // Events run during the export, so without this a second click could start Export inside
    // itself. Cancel stays enabled as the way to stop.
    for (QAction* action : {actBack, actNext, actExport})
        action->setEnabled(false);
    cbViewTargetFile->setEnabled(false);
    // An error leaves the wizard where it was, usable and closable; the guard shows the error.
    auto busy = qScopeGuard([this] {
        FExporting = false;
        lblPrompt->hide();
        pbProgress->hide();
        cbViewTargetFile->setEnabled(true);
        // Switches Back and Export on again and fetches the rows anew, so a retry does not
        // continue on a set the failed run may have moved through.
        ShowStep(FCurrStep);
    });
    bool saved = false;
    {
        // The inner block ends the busy cursor and destroys the writer before the file is opened
        // for viewing further down.
        const TUIUtils::TBusyCursor cursor;
        TGridViewSetting* setting = FInfoRecordRangeSelectionController->GetGridViewSetting();
        const TExportableFieldInfoDynArray fields = ExportableFieldsOf(FInfoClass, setting);
        const std::unique_ptr<IExportFileWriter> writer = CreateFileWriter();
        // The formatter depends on the kind of writer, so the writer has to be created first.
        TExportFieldFormatter formatter(FInfoClass->GetTableName(), !writer->IsForReport());
        saved = TExporter::Execute(FInfoClass->InfoTypeID(), FToBeExportedDataSet, setting, fields, *writer, formatter,
                                   TOnProgressEvent(this, &TExportForm::Progress));
    }
    // On the normal path the guard must not run, since its ShowStep would offer Export again.
    // FExporting is therefore cleared by hand, and before any modal result is set, because
    // closeEvent and reject refuse to close the form while it is true.
    busy.dismiss();
    FExporting = false;
    if (FAbortExporting || !saved) {
        SetModalResult(mrCancel);
        return;
    }
    pbProgress->hide();
    lblPrompt->setText(
        TKdRSStore::Sole().Fmt(QStringLiteral("ExportSuccessPromptFmt"), {RecordCountOf(FToBeExportedDataSet.get())}));
    // The export has already succeeded here, so a viewer that does not start is only logged.
    if (cbViewTargetFile->isChecked() && !TShellUtils::OpenFile(file))
        qCWarning(lcExchange) << "the exported file did not open:" << file;
    // The cancel button now closes the finished wizard with OK.
    disconnect(btnCancel, &QPushButton::clicked, actCancel, &QAction::trigger);
    // Back, Next and Export stay disabled because the guard was dismissed, so closing is all that
    // is left to do.
    btnCancel->setText(actClose->text());
    btnCancel->setEnabled(true);
    connect(btnCancel, &QPushButton::clicked, actClose, &QAction::trigger);
}

// The maximum is set first because QProgressBar ignores a value outside its range: position 150 of
// 200 would be lost while the default maximum of 100 still stood. An empty range is shown as 1 of
// 1, a full bar, since a maximum of 0 would turn the bar into an endless busy indicator.
void TExportForm::Progress(TObject*, int APosition, int AMaxPosition, bool& AAbort)
{
    pbProgress->setMaximum(AMaxPosition > 0 ? AMaxPosition : 1);
    pbProgress->setValue(AMaxPosition > 0 ? APosition : 1);
    QApplication::processEvents();
    // Read after the events have run, so a Cancel click handled just now stops the exporter in
    // this same call.
    AAbort = FAbortExporting;
}

// Outside an export it closes the wizard. During one it only records the request, and Export
// closes the form once the exporter has returned. The question is asked from within Progress, so
// the export stands still until it is answered, and a request already made is not asked about
// again.
void TExportForm::CancelClicked()
{
    if (!FExporting) {
        SetModalResult(mrCancel);
        return;
    }
    if (!FAbortExporting &&
        TMsgBoxUtils::ShowYesNo(TKdRSStore::Sole().Get(QStringLiteral("QueryAbortExport")), mbrYes, this))
        FAbortExporting = true;
}

void TExportForm::closeEvent(QCloseEvent* AEvent)
{
    // Export is still on the call stack at this point, so the form must not close under it; the
    // close request becomes a cancel question instead.
    if (FExporting) {
        AEvent->ignore();
        Application::Guarded([this] { CancelClicked(); });
        return;
    }
    TqxBaseForm::closeEvent(AEvent);
}

void TExportForm::reject()
{
    // Escape reaches a Qt dialog through reject without a close event, so the same check is needed
    // here as in closeEvent.
    if (FExporting) {
        Application::Guarded([this] { CancelClicked(); });
        return;
    }
    TqxBaseForm::reject();
}
