/*
 * Leads the user through three steps: choosing type, file and folder, pairing columns with fields,
 * and importing. SetInfoType loads what depends on the record type, LoadFile what depends on the
 * file, and GoToStep shows one panel at a time. The mapping tree is the working copy of the
 * pairing; StartImport turns its captions back into field names, lets the rules learn them and
 * hands everything to the importer. Window events are handled during the import, so FImporting,
 * FAbortImporting and FImported decide what Cancel, Escape and closing the window mean.
 */
#include "ImportForm.h"

#include "CSVFileReader.h"
#include "DialogFactory.h"
#include "Event.h"
#include "ExchangeLog.h"
#include "FolderUtils.h"
#include "Importer.h"
#include "InfoFieldProviders.h"
#include "InfoTypeMgr.h"
#include "KdDBFileBase.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "Task.h"
#include "TreeViewUtils.h"
#include "UIUtils.h"
#include "qxException.h"
#include "qxFileUtils.h"
#include "qxForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// In characters, 1,048,576 of them; a file with a longer line is refused as not being CSV.
constexpr qsizetype MaxLineLength = 1024 * 1024;
// How often the import lets the window's events through.
constexpr qint64 ProgressEventsMs = 50;

QString RS(const char* AKey) { return TKdRSStore::Sole().Get(QLatin1String(AKey)); }

bool HasControlCharacters(const QString& AText)
{
    // Tab, carriage return and line feed are normal in a CSV text. Any other character below the
    // blank, such as a zero, points to a binary file.
    for (QChar c : AText)
        if (c < QChar(' ') && c != QChar('\t') && c != QChar('\r') && c != QChar('\n'))
            return true;
    return false;
}

qsizetype LongestLine(const QString& AText)
{
    qsizetype longest = 0;
    qsizetype start = 0;
    // The limit includes the text's size so that the part behind the last line feed is measured as
    // well. For "ab\ncde" the lengths are 2 and 3 and the result is 3; an empty text gives 0. A
    // carriage return counts as part of its line.
    while (start <= AText.size()) {
        qsizetype end = AText.indexOf(QChar('\n'), start);
        if (end < 0)
            end = AText.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

QLabel* Label(const QString& AText, QWidget* AParent, QWidget* ABuddy = nullptr)
{
    // The buddy receives the focus when the user presses the letter marked with "&" in the label's
    // text.
    auto* label = new QLabel(AText, AParent);
    if (ABuddy)
        label->setBuddy(ABuddy);
    return label;
}

}  // namespace

// ---- TImportCSVFileTypeHelper ----

std::unique_ptr<TqxOpenDialog> TImportCSVFileTypeHelper::CreateOpenDialog(QWidget* AOwner)
{
    return TDialogFactory::CreateOpenCSVFileDialog(AOwner, QString());
}

IImportDataProviderPtr TImportCSVFileTypeHelper::CreateDataProvider(const QString& AFileName)
{
    return TCSVFileReader::Create(AFileName);
}

std::shared_ptr<TImportTableDataFieldMapping> TImportCSVFileTypeHelper::CreateFieldMapping(
    const IImportDataProvider& AProvider, const IImportFieldMatchRule& AMatchRule,
    const TFieldNameDisplayNamePairDynArray& ATargets)
{
    // The mapping copies the column names and settles its proposals while it is constructed, so it
    // needs neither provider nor rules afterwards.
    QStringList columns;
    for (int i = 0; i < AProvider.GetFieldCount(); ++i)
        columns << AProvider.GetFieldName(i);
    return std::make_shared<TImportTableDataFieldMapping>(columns, AMatchRule, ATargets);
}

bool TImportCSVFileTypeHelper::IsValidFile(const QString& AFileName)
{
    // The cheap tests on the raw text come before the parsing. A file with column names but no
    // records is refused too, as there would be nothing to import. The caller learns only that the
    // file is unusable; the reason of a read error goes to the log.
    try {
        const QString text = TCSVFileReader::ReadCSVText(AFileName);
        if (HasControlCharacters(text) || LongestLine(text) > MaxLineLength)
            return false;
        const IImportDataProviderPtr provider = CreateDataProvider(AFileName);
        return provider->GetFieldCount() > 0 && provider->GetRecordCount() > 0;
    } catch (const Exception& e) {
        qCWarning(lcExchange) << "Import file" << AFileName << "cannot be read:" << e.Message();
        return false;
    }
}

QString TImportCSVFileTypeHelper::GetFileTypeName() { return RS("CSVFileTypeName"); }

// ---- TImportForm ----

TImportForm::TImportForm(QWidget* AOwner)
    : TqxBaseForm(AOwner),
      cbInfoType(new QComboBox(this)),
      edtImportFile(new QLineEdit(this)),
      cbImportFileType(new QComboBox(this)),
      btnBrowseFile(new QPushButton(tr("&..."), this)),
      tvFolderList(new QTreeWidget(this)),
      cbPrivate(new QCheckBox(tr("Set the imported records as &private"), this)),
      lvFieldMapping(new QTreeWidget(this)),
      pmFieldMapping(new QMenu(this)),
      lblSourceFieldName(new QLabel(this)),
      cbTargetFieldList(new QComboBox(this)),
      btnRestoreFieldMappingAsDefault(new QPushButton(tr("&Reset to Default"), this)),
      rbImportWithoutUnreadValue(new QRadioButton(tr("Import the record &without it"), this)),
      rbSkipRecordWithUnreadValue(new QRadioButton(tr("&Do not import the record"), this)),
      lblImportingFileName(new QLabel(this)),
      lblImportToFolderName(new QLabel(this)),
      lblRecordCount(new QLabel(this)),
      lblImportingPrompt(new QLabel(tr("Please wait while the application imports data..."), this)),
      pbProgress(new QProgressBar(this)),
      btnPrevStep(new QPushButton(tr("< &Back"), this)),
      btnNextStep(new QPushButton(tr("&Next >"), this)),
      btnStartImport(new QPushButton(tr("&Import"), this)),
      btnCancel(new QPushButton(tr("Cancel"), this)),
      FInfoTypeID(TqxUtils::InvalidID),
      FDefaultFolderID(TqxUtils::InvalidID),
      pnlGeneralStep(new QWidget(this)),
      pnlFieldMappingStep(new QWidget(this)),
      pnlImportingStep(new QWidget(this))
{
    setObjectName(QStringLiteral("ImportForm"));
    setWindowTitle(tr("Import"));
    cbInfoType->setObjectName(QStringLiteral("cbInfoType"));
    edtImportFile->setObjectName(QStringLiteral("edtImportFile"));
    btnBrowseFile->setObjectName(QStringLiteral("btnBrowseFile"));
    tvFolderList->setObjectName(QStringLiteral("tvFolderList"));
    cbPrivate->setObjectName(QStringLiteral("cbPrivate"));
    lvFieldMapping->setObjectName(QStringLiteral("lvFieldMapping"));
    cbTargetFieldList->setObjectName(QStringLiteral("cbTargetFieldList"));
    rbImportWithoutUnreadValue->setObjectName(QStringLiteral("rbImportWithoutUnreadValue"));
    rbSkipRecordWithUnreadValue->setObjectName(QStringLiteral("rbSkipRecordWithUnreadValue"));
    // Unless the user chooses otherwise, an unreadable value costs only that value and not its
    // record.
    rbImportWithoutUnreadValue->setChecked(true);
    btnStartImport->setObjectName(QStringLiteral("btnStartImport"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    // The path cannot be typed, so a file the user picks comes through Browse and the tests of
    // LoadImportFile.
    edtImportFile->setReadOnly(true);
    cbImportFileType->addItem(TImportCSVFileTypeHelper::GetFileTypeName());
    cbImportFileType->hide();
    tvFolderList->setHeaderHidden(true);
    lvFieldMapping->setColumnCount(2);
    lvFieldMapping->setHeaderLabels({tr("Source Field"), tr("Target Field")});
    lvFieldMapping->header()->resizeSection(0, 150);
    lvFieldMapping->header()->resizeSection(1, 150);
    lvFieldMapping->setRootIsDecorated(false);
    lvFieldMapping->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Makes the tree emit customContextMenuRequested, which opens the field menu further down.
    lvFieldMapping->setContextMenuPolicy(Qt::CustomContextMenu);
    lblImportingPrompt->setWordWrap(true);
    lblImportingPrompt->hide();
    pbProgress->hide();
    QFont bold = font();
    bold.setBold(true);
    for (QLabel* value : {lblImportingFileName, lblImportToFolderName, lblRecordCount})
        value->setStyleSheet(QStringLiteral("color: purple"));

    // The controls were created as children of the window. Adding them to a panel's layout makes
    // them children of that panel, which is why GoToStep can show or hide a step by its panel
    // alone.
    auto* general = new QGridLayout(pnlGeneralStep);
    general->addWidget(Label(tr("&Type of information to import:"), pnlGeneralStep, cbInfoType), 0, 0, 1, 2);
    general->addWidget(cbInfoType, 1, 0, 1, 2);
    general->addWidget(Label(tr("Import &from (comma separated file):"), pnlGeneralStep, edtImportFile), 2, 0, 1, 2);
    general->addWidget(edtImportFile, 3, 0);
    general->addWidget(btnBrowseFile, 3, 1);
    general->addWidget(Label(tr("Import t&o group:"), pnlGeneralStep, tvFolderList), 4, 0, 1, 2);
    general->addWidget(tvFolderList, 5, 0, 1, 2);
    general->addWidget(cbPrivate, 6, 0, 1, 2);
    general->setRowStretch(5, 1);

    auto* mapping = new QGridLayout(pnlFieldMappingStep);
    mapping->addWidget(Label(tr("Field &mapping:"), pnlFieldMappingStep, lvFieldMapping), 0, 0, 1, 2);
    mapping->addWidget(lvFieldMapping, 1, 0, 1, 2);
    mapping->addWidget(Label(tr("Source Field:"), pnlFieldMappingStep), 2, 0);
    mapping->addWidget(lblSourceFieldName, 2, 1);
    mapping->addWidget(Label(tr("&Target Field:"), pnlFieldMappingStep, cbTargetFieldList), 3, 0);
    mapping->addWidget(cbTargetFieldList, 3, 1);
    mapping->addWidget(btnRestoreFieldMappingAsDefault, 4, 1, Qt::AlignRight);
    mapping->addWidget(Label(tr("When a value cannot be read:"), pnlFieldMappingStep), 5, 0, 1, 2);
    mapping->addWidget(rbImportWithoutUnreadValue, 6, 0, 1, 2);
    mapping->addWidget(rbSkipRecordWithUnreadValue, 7, 0, 1, 2);
    mapping->setRowStretch(1, 1);
    mapping->setColumnStretch(1, 1);

    auto* importing = new QGridLayout(pnlImportingStep);
    int row = 0;
    for (auto [title, value] :
         {std::pair{tr("Import from:"), lblImportingFileName}, std::pair{tr("Import to:"), lblImportToFolderName},
          std::pair{tr("Total records to import:"), lblRecordCount}}) {
        QLabel* label = Label(title, pnlImportingStep);
        label->setFont(bold);
        importing->addWidget(label, row, 0);
        importing->addWidget(value, row++, 1);
    }
    importing->addWidget(lblImportingPrompt, row++, 0, 1, 2);
    importing->addWidget(pbProgress, row++, 0, 1, 2);
    // The row behind the last one takes the spare height and keeps the lines at the top.
    importing->setRowStretch(row, 1);
    importing->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    // The three panels share one layout with equal stretch; a hidden panel takes no room, so the
    // visible one fills the space.
    for (QWidget* panel : {pnlGeneralStep, pnlFieldMappingStep, pnlImportingStep})
        layout->addWidget(panel, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {btnPrevStep, btnNextStep, btnStartImport, btnCancel})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    resize(480, 460);

    // Makes a slot without parameters from a method, so it also fits signals that carry arguments,
    // which Qt then drops. The call runs inside Application::Guarded because an exception must not
    // travel through Qt's signal delivery.
    const auto guarded = [this](void (TImportForm::*AMethod)()) {
        return [this, AMethod] { Application::Guarded([&] { (this->*AMethod)(); }); };
    };
    connect(btnBrowseFile, &QPushButton::clicked, this, guarded(&TImportForm::Browse));
    connect(btnNextStep, &QPushButton::clicked, this, guarded(&TImportForm::NextStep));
    connect(btnPrevStep, &QPushButton::clicked, this, guarded(&TImportForm::PrevStep));
    connect(btnStartImport, &QPushButton::clicked, this, guarded(&TImportForm::StartImport));
    connect(btnCancel, &QPushButton::clicked, this, guarded(&TImportForm::CancelClicked));
    // Loading the file again makes the proposals afresh from the rules and discards the pairings
    // chosen by hand.
    connect(btnRestoreFieldMappingAsDefault, &QPushButton::clicked, this, guarded(&TImportForm::LoadFile));
    connect(lvFieldMapping, &QTreeWidget::currentItemChanged, this, guarded(&TImportForm::MappingRowChanged));
    connect(cbTargetFieldList, &QComboBox::currentIndexChanged, this, guarded(&TImportForm::TargetChanged));
    connect(pmFieldMapping, &QMenu::aboutToShow, this, guarded(&TImportForm::PopupAboutToShow));
    // Without a current row there is nothing a chosen field could be assigned to. The position is
    // relative to the viewport, not to the tree's frame.
    connect(lvFieldMapping, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
        if (lvFieldMapping->currentItem())
            pmFieldMapping->popup(lvFieldMapping->viewport()->mapToGlobal(APos));
    });
    connect(lvFieldMapping, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (lvFieldMapping->currentItem())
            pmFieldMapping->popup(QCursor::pos());
    });
    // The signal activated comes from the user's choice only, so setCurrentIndex in SetInfoType
    // does not lead back here. Picking the present type again changes nothing and keeps the
    // mapping.
    connect(cbInfoType, &QComboBox::activated, this, [this](int AIndex) {
        Application::Guarded([&] {
            const int typeID = cbInfoType->itemData(AIndex).toInt();
            if (typeID != FInfoTypeID)
                SetInfoType(typeID, TInfoTypeMgr::Sole()->GetDefaultFolderID(typeID));
        });
    });
}

TImportForm::~TImportForm() = default;

bool TImportForm::Execute(int& AInfoTypeID, int ADefaultFolderID, QWidget* AOwner)
{
    TImportForm form(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm));
    const int eventTypeID = AsInfoClass(TEvent::ClassType())->InfoTypeID();
    const int taskTypeID = AsInfoClass(TTask::ClassType())->InfoTypeID();
    // Only events and tasks can be imported. For another type the wizard starts with events and
    // their default folder, as the folder passed in belongs to that other type.
    if (AInfoTypeID == eventTypeID || AInfoTypeID == taskTypeID)
        form.SetInfoType(AInfoTypeID, ADefaultFolderID);
    else
        form.SetInfoType(eventTypeID, TInfoTypeMgr::Sole()->GetDefaultFolderID(eventTypeID));
    // The result is mrOk only after a finished import, however the window was closed then. In
    // other cases the caller's type is left as it was.
    if (form.ShowModal() != mrOk)
        return false;
    AInfoTypeID = form.FInfoTypeID;
    return true;
}

void TImportForm::SetInfoType(int AInfoTypeID, int ADefaultFolderID)
{
    const TInfoClass infoClass = TInfoTypeMgr::GetInfoClass(AInfoTypeID);
    // The box is filled at the first call and keeps its entries; the type's ID is stored as item
    // data, by which it is found again.
    if (cbInfoType->count() == 0)
        for (TDomainClass cls : {TEvent::ClassType(), TTask::ClassType()})
            cbInfoType->addItem(AsInfoClass(cls)->InfoTypePluralName(), AsInfoClass(cls)->InfoTypeID());
    const int index = cbInfoType->findData(AInfoTypeID);
    // Raised before the fields below are changed, so the window keeps the type it had.
    if (index < 0)
        throw Exception(QStringLiteral("%1 cannot be imported").arg(infoClass->InfoTypePluralName()));
    cbInfoType->setCurrentIndex(index);
    FInfoTypeID = AInfoTypeID;
    FDefaultFolderID = ADefaultFolderID;
    const TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    // Asked of the file, not of the box: the box is not visible on the other steps.
    FPrivateOffered = file && file->NetworkMode();
    cbPrivate->setVisible(FPrivateOffered);
    // A tick left in a hidden box could not be seen or removed by the user.
    if (!FPrivateOffered)
        cbPrivate->setChecked(false);
    // The target box, the menu and LoadFile are built from this list, so it has to be renewed
    // before them. The rule manager belongs to one type as well and is replaced along with it.
    TInfoViewFieldInfoProvider(infoClass).GetImportableFields(FImportableFieldInfos);
    FFieldMatchRuleManager = std::make_unique<TImportFieldMatchRuleManager>(AInfoTypeID);
    setWindowTitle(TKdRSStore::Sole().Fmt(QStringLiteral("ImportInfoCaptionFmt"), {infoClass->InfoTypePluralName()}));
    TFolderUtils::FillFolderList(AInfoTypeID, tvFolderList, false, false, true);
    // The expander column is shown only when at least one folder has subfolders; a flat list looks
    // better aligned without it.
    tvFolderList->setRootIsDecorated(false);
    for (QTreeWidgetItemIterator it(tvFolderList); *it; ++it)
        if ((*it)->childCount() > 0)
            tvFolderList->setRootIsDecorated(true);
    tvFolderList->expandAll();
    // A folder the tree does not hold (the navigator's "all" node, none at all): the type's default folder.
    TTreeViewUtils::SelectNode(tvFolderList, ADefaultFolderID);
    // The last resort, if the default folder is not in the tree either, is the first folder.
    if (!tvFolderList->currentItem())
        TTreeViewUtils::SelectNode(tvFolderList, TInfoTypeMgr::Sole()->GetDefaultFolderID(AInfoTypeID));
    if (!tvFolderList->currentItem() && tvFolderList->topLevelItemCount() > 0)
        tvFolderList->setCurrentItem(tvFolderList->topLevelItem(0));
    {
        // Clearing and filling the box changes its current index. Without the blocker
        // TargetChanged would write those passing values into the current row of the mapping.
        const QSignalBlocker quiet(cbTargetFieldList);
        cbTargetFieldList->clear();
        // Index 0 means "no target". The menu below starts with its own entry for that and goes on
        // in the same field order, so index i stands for the same field in both. For three fields
        // both have the indexes 0 to 3.
        cbTargetFieldList->addItem(QString());
        for (const TFieldNameDisplayNamePair& info : FImportableFieldInfos)
            cbTargetFieldList->addItem(info.DisplayName);
    }
    pmFieldMapping->clear();
    QStringList captions{RS("NoneWithBracket")};
    for (const TFieldNameDisplayNamePair& info : FImportableFieldInfos)
        captions << info.DisplayName;
    for (int i = 0; i < captions.size(); ++i) {
        QAction* item = pmFieldMapping->addAction(captions.at(i));
        item->setCheckable(true);
        // The menu only moves the box; the box's change signal then runs TargetChanged, so there
        // is a single way by which a row gets its field.
        connect(item, &QAction::triggered, this,
                [this, i] { Application::Guarded([&] { cbTargetFieldList->setCurrentIndex(i); }); });
    }
    // With a file already chosen, a change of type proposes its columns anew for the new type's
    // fields. On the first call the path is empty and nothing is loaded.
    if (QFileInfo::exists(edtImportFile->text()))
        LoadFile();
    GoToStep(isGeneral);
}

QWidget* TImportForm::StepPanel(TImportStep AStep) const
{
    return AStep == isGeneral ? pnlGeneralStep : AStep == isFieldMapping ? pnlFieldMappingStep : pnlImportingStep;
}

void TImportForm::GoToStep(TImportStep AStep)
{
    // Also called with the step already shown, as StartImport does after a failure, to set the
    // buttons back.
    for (TImportStep step : {isGeneral, isFieldMapping, isImporting})
        StepPanel(step)->setVisible(step == AStep);
    btnPrevStep->setEnabled(AStep != isGeneral);
    btnNextStep->setEnabled(AStep != isImporting);
    btnStartImport->setEnabled(AStep == isImporting);
    FCurrStep = AStep;
    InitStep(AStep);
}

bool TImportForm::CheckData(TImportStep AStep)
{
    if (AStep == isGeneral) {
        // Next without a usable file opens the file dialog instead of showing a message. The test
        // is repeated afterwards, since the dialog may have been cancelled or the file refused.
        if (edtImportFile->text().isEmpty() || !QFileInfo::exists(edtImportFile->text()))
            Browse();
        return !edtImportFile->text().isEmpty() && QFileInfo::exists(edtImportFile->text());
    }
    if (AStep == isFieldMapping) {
        // One column with a target is enough; the others are simply not imported.
        for (int i = 0; i < lvFieldMapping->topLevelItemCount(); ++i)
            if (!lvFieldMapping->topLevelItem(i)->text(1).isEmpty())
                return true;
        TMsgBoxUtils::ShowInfo(RS("HasNoFieldMapping"), this);
        lvFieldMapping->setFocus();
        return false;
    }
    return true;
}

void TImportForm::InitStep(TImportStep AStep)
{
    // Only the last step shows values taken from the earlier ones, and it takes them each time it
    // is entered.
    if (AStep != isImporting)
        return;
    lblImportingFileName->setText(QFileInfo(edtImportFile->text()).fileName());
    const QTreeWidgetItem* folder = tvFolderList->currentItem();
    lblImportToFolderName->setText(folder ? folder->text(0) : QString());
    lblRecordCount->setText(QString::number(FDataProvider ? FDataProvider->GetRecordCount() : 0));
}

void TImportForm::NextStep()
{
    // The steps are counted up and down as numbers, so their enumeration has to stay consecutive
    // and in the order of the wizard. The test for the last step keeps the sum within it.
    if (FCurrStep != isImporting && CheckData(FCurrStep))
        GoToStep(TImportStep(FCurrStep + 1));
}

void TImportForm::PrevStep()
{
    if (FCurrStep != isGeneral)
        GoToStep(TImportStep(FCurrStep - 1));
}

void TImportForm::Browse()
{
    std::unique_ptr<TqxOpenDialog> dialog = TImportCSVFileTypeHelper::CreateOpenDialog(this);
    dialog->FileName = edtImportFile->text();
    // A refused file leaves the earlier path and mapping in place, because LoadImportFile changes
    // nothing before its tests have passed.
    if (dialog->Execute())
        LoadImportFile(dialog->FileName);
}

bool TImportForm::LoadImportFile(const QString& AFileName)
{
    // A file that does not become readable ends the attempt without a message from here.
    if (!TFileUtils::WaitForReadFile(AFileName))
        return false;
    if (!TImportCSVFileTypeHelper::IsValidFile(AFileName)) {
        TMsgBoxUtils::ShowWarning(TKdRSStore::Sole().Fmt(QStringLiteral("InvalidImportingFileFmt"),
                                                         {AFileName, TImportCSVFileTypeHelper::GetFileTypeName()}),
                                  this);
        return false;
    }
    // The path is set before LoadFile, which reads it from the edit box.
    edtImportFile->setText(AFileName);
    LoadFile();
    return true;
}

void TImportForm::LoadFile()
{
    // Needs the rule manager and the field list of SetInfoType. The file is read again at each
    // call, so a reset also picks up changes made to it meanwhile.
    FDataProvider = TImportCSVFileTypeHelper::CreateDataProvider(edtImportFile->text());
    FFieldMapping = TImportCSVFileTypeHelper::CreateFieldMapping(*FDataProvider, *FFieldMatchRuleManager->MatchRule(),
                                                                 FImportableFieldInfos);
    // Clearing and filling the tree would otherwise report changes of the current row while it is
    // half built. MappingRowChanged is called once by hand at the end instead.
    const QSignalBlocker quiet(lvFieldMapping);
    lvFieldMapping->clear();
    for (int i = 0; i < FDataProvider->GetFieldCount(); ++i) {
        const QString column = FDataProvider->GetFieldName(i);
        const QString field = FFieldMapping->GetTargetFieldName(column);
        QString caption;
        // The tree shows captions, while the mapping holds field names. A column without a
        // proposal keeps an empty caption.
        for (const TFieldNameDisplayNamePair& info : FImportableFieldInfos)
            if (!field.isEmpty() && info.FieldName.compare(field, Qt::CaseInsensitive) == 0) {
                caption = info.DisplayName;
                break;
            }
        new QTreeWidgetItem(lvFieldMapping, {column, caption});
    }
    // Without columns the current row becomes null, and MappingRowChanged then disables the target
    // box.
    lvFieldMapping->setCurrentItem(lvFieldMapping->topLevelItem(0));
    MappingRowChanged();
}

QStringList TImportForm::MappedCaptions() const
{
    QStringList captions;
    // One entry per column in the file's order, empty for a column without a target.
    for (int i = 0; i < lvFieldMapping->topLevelItemCount(); ++i)
        captions << lvFieldMapping->topLevelItem(i)->text(1);
    return captions;
}

void TImportForm::MappingRowChanged()
{
    const QTreeWidgetItem* row = lvFieldMapping->currentItem();
    // Setting the box to the row's caption is not a choice by the user, so TargetChanged must not
    // hear of it.
    const QSignalBlocker quiet(cbTargetFieldList);
    lblSourceFieldName->setText(row ? row->text(0) : QString());
    cbTargetFieldList->setEnabled(row != nullptr);
    // A caption the box does not hold gives -1 from findText and is raised to 0, the empty entry.
    // Without a row the box shows no entry.
    cbTargetFieldList->setCurrentIndex(row ? std::max(0, cbTargetFieldList->findText(row->text(1))) : -1);
}

void TImportForm::TargetChanged()
{
    // Only the tree is changed here; FFieldMapping receives the choice when the import starts.
    if (QTreeWidgetItem* row = lvFieldMapping->currentItem())
        row->setText(1, cbTargetFieldList->currentText());
}

void TImportForm::PopupAboutToShow()
{
    const QList<QAction*> items = pmFieldMapping->actions();
    const int index = std::max(0, cbTargetFieldList->currentIndex());
    // Clicking a checkable item flips its own mark and leaves the others alone, so the marks are
    // set from the box each time the menu opens.
    for (int i = 0; i < items.size(); ++i)
        items.at(i)->setChecked(i == index);
}

QString TImportForm::FieldNameOfCaption(const QString& ACaption) const
{
    // The way back from LoadFile's caption to the field name. An empty caption gives an empty
    // name, which unmaps the column; of two fields with the same caption the first is taken.
    for (const TFieldNameDisplayNamePair& info : FImportableFieldInfos)
        if (!ACaption.isEmpty() && info.DisplayName.compare(ACaption, Qt::CaseInsensitive) == 0)
            return info.FieldName;
    return {};
}

void TImportForm::StartImport()
{
    // The flags are set before anything can process events, because Cancel and closeEvent read
    // them. The abort flag may still be set from an earlier attempt that ended in an exception. An
    // invalid timer makes the first progress report handle events at once.
    FImporting = true;
    FAbortImporting = false;
    FProgressShown.invalidate();
    lblImportingPrompt->show();
    pbProgress->show();
    // Events are handled during the import, so a click could otherwise start a second one or
    // change the mapping under it. After success the buttons stay disabled, which keeps the same
    // records from being imported twice; Cancel remains usable throughout.
    for (QPushButton* button : {btnPrevStep, btnNextStep, btnStartImport})
        button->setEnabled(false);
    TImportResult result;
    {
        // Clears the flag on an exception as well; otherwise Cancel would go on asking about an
        // import that no longer runs.
        const auto idle = qScopeGuard([this] { FImporting = false; });
        IImportFieldMatchRuleStorage& storage = FFieldMatchRuleManager->CustomMatchRuleStorage();
        for (int i = 0; i < lvFieldMapping->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = lvFieldMapping->topLevelItem(i);
            const QString field = FieldNameOfCaption(row->text(1));
            // Passed on for unmapped rows too, so that a proposal the user removed is emptied in
            // the mapping. Learning needs a target, and it stays in memory until Save below.
            FFieldMapping->SetTargetFieldName(row->text(0), field);
            if (!row->text(1).isEmpty())
                storage.AddMatchedFieldName(row->text(0), {field, row->text(1)});
        }
        const TUIUtils::TBusyCursor busy;
        const TImportOriginalDataParser parser(TInfoTypeMgr::GetInfoClass(FInfoTypeID)->GetTableName());
        try {
            // No folder chosen: where new records of the type go.
            int folderID = TTreeViewUtils::GetSelectedID(tvFolderList);
            if (folderID == TqxUtils::InvalidID)
                folderID = TInfoTypeMgr::Sole()->GetDefaultFolderID(FInfoTypeID);
            result = TImporter::Execute(
                *FFieldMapping, *FDataProvider, parser, FInfoTypeID, folderID,
                FPrivateOffered && cbPrivate->isChecked(),
                rbSkipRecordWithUnreadValue->isChecked() ? TImportOptions(ioSkipRowWithUnreadValue) : 0u,
                TOnProgressEvent(this, &TImportForm::Progress));
        } catch (...) {
            // The wizard stays usable: back to the mapping, nothing written.
            lblImportingPrompt->hide();
            pbProgress->hide();
            // Enables Back and Import again. The exception goes on to Application::Guarded, in
            // which this method was called by the button.
            GoToStep(isImporting);
            throw;
        }
    }
    // An aborted import closes the wizard as cancelled, and the learned pairings are not saved.
    if (result.Aborted) {
        SetModalResult(mrCancel);
        return;
    }
    // The records are in the file: whatever follows, the wizard ends as an import that was made.
    FImported = true;
    btnCancel->setText(tr("&Close"));
    QString prompt =
        result.FailedRows.isEmpty()
            ? TKdRSStore::Sole().Fmt(QStringLiteral("ImportSuccessPromptFmt"), {result.Saved})
            : TKdRSStore::Sole().Fmt(QStringLiteral("ImportPartlySuccessPromptFmt"),
                                     {result.Saved, result.Total, result.FailedRows.join(QStringLiteral("\r\n"))});
    // The unread values are wrapped around the text built above, so the message tells of failed
    // rows and unread values together.
    if (!result.UnreadValues.isEmpty())
        prompt = TKdRSStore::Sole().Fmt(QStringLiteral("ImportUnreadValuesPromptFmt"),
                                        {prompt, result.UnreadValues.join(QStringLiteral("\r\n"))});
    lblImportingPrompt->setText(prompt);
    // Caught here because the records are already stored: a rule file that cannot be written must
    // not look like a failed import. The user is warned and the wizard still ends with mrOk.
    try {
        FFieldMatchRuleManager->CustomMatchRuleStorage().Save();
    } catch (const Exception& e) {
        qCWarning(lcExchange) << "The learned field mapping was not saved:" << e.Message();
        TMsgBoxUtils::ShowWarning(TKdRSStore::Sole().Fmt(QStringLiteral("ImportRulesNotSavedFmt"), {e.Message()}),
                                  this);
    }
}

void TImportForm::Progress(TObject*, int APosition, int AMaxPosition, bool& AAbort)
{
    // With nothing to import the bar is shown full, 1 of 1. A maximum of 0 would turn it into Qt's
    // endless busy display.
    pbProgress->setMaximum(AMaxPosition > 0 ? AMaxPosition : 1);
    pbProgress->setValue(AMaxPosition > 0 ? APosition : 1);
    // The window is painted and a Cancel answered a few times a second, not after every record: painting the bar
    // for each of ten thousand rows would take longer than saving them. The first and the last report always look.
    if (!FProgressShown.isValid() || FProgressShown.hasExpired(ProgressEventsMs) || APosition <= 0 ||
        APosition >= AMaxPosition) {
        // A click on Cancel is answered inside this call, including its question, and the import
        // waits meanwhile. The timer starts afterwards, so the 50 ms do not include the time spent
        // here.
        QApplication::processEvents();
        FProgressShown.start();
    }
    // Read after the events were handled, so a confirmed abort reaches the importer with this very
    // report.
    AAbort = FAbortImporting;
}

void TImportForm::CancelClicked()
{
    // After success the button reads "Close" and has to yield mrOk, by which Execute tells its
    // caller that records were added.
    if (FImported) {
        SetModalResult(mrOk);
        return;
    }
    if (!FImporting) {
        SetModalResult(mrCancel);
        return;
    }
    // Only sets a flag; the import ends when Progress passes it on. Once an abort is confirmed,
    // further clicks do not ask again.
    if (!FAbortImporting && TMsgBoxUtils::ShowYesNo(RS("QueryAbortImport"), mbrYes, this))
        FAbortImporting = true;
}

void TImportForm::closeEvent(QCloseEvent* AEvent)
{
    // The window must stay while StartImport is still running inside it, so closing becomes the
    // same question as Cancel.
    if (FImporting) {
        AEvent->ignore();
        Application::Guarded([this] { CancelClicked(); });
        return;
    }
    // The records are saved however the wizard is closed: the caller refreshes.
    if (FImported) {
        // The plain close is refused and the modal result set instead, so that Execute sees mrOk.
        AEvent->ignore();
        SetModalResult(mrOk);
        return;
    }
    TqxBaseForm::closeEvent(AEvent);
}

void TImportForm::reject()
{
    // Escape in a Qt dialog arrives here and not in closeEvent, so the same two cases are handled
    // again: a running import asks, a finished one ends with mrOk.
    if (FImporting) {
        Application::Guarded([this] { CancelClicked(); });
        return;
    }
    if (FImported) {
        SetModalResult(mrOk);
        return;
    }
    TqxBaseForm::reject();
}
