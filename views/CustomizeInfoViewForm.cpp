/*
 * Edits one TViewSetting in a modal dialog. Fill copies the setting into the controls, both when
 * the dialog opens and after a reset, and StoreInto carries the entries back. Apply runs StoreInto
 * on the live setting, while DiffersFromStored runs it on scratch copies to see whether anything
 * was changed. CheckData has to come before storing, since StoreInto takes the controls as they
 * are. The sort combo boxes hold pointers to the columns of the grid setting, so they must be
 * filled again once those columns are replaced.
 */
#include "CustomizeInfoViewForm.h"

#include "FolderGateway.h"
#include "InfoAllFieldsFrame.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxDB.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxStrUtils.h"
#include "qxStrings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The mnemonic moves one letter along so that the levels answer to different keys: S, T, H and E.
// The array has one label per level; raising MaxSortLevels without adding a label leaves a null
// pointer at the end.
const char* const SortLabels[TCustomizeInfoViewForm::MaxSortLevels] = {
    "&Sort by:", "&Then by:", "T&hen by:", "Th&en by:"};

// Gives null both for the [None] entry, which carries a null pointer, and for an empty combo box,
// whose current data is an invalid QVariant. Callers take null as "this level does not sort".
TGridColumnInfo* ColumnOf(const QComboBox& ABox)
{
    return static_cast<TGridColumnInfo*>(ABox.currentData().value<void*>());
}

// The cast gives null when the setting has no sort info of this kind; Fill and StoreInto then
// leave the sorting alone.
TDataSetSortInfo* SortInfoOf(TGridViewSetting& ASetting)
{
    return qobject_cast<TDataSetSortInfo*>(ASetting.SortInfo());
}

}  // namespace

// Both references are kept, so the view setting and the customizer must outlive the dialog.
TCustomizeInfoViewForm::TCustomizeInfoViewForm(QWidget* AOwner, TViewSetting& AViewSetting,
                                               TGridViewCustomizer& AGridViewCustomizer,
                                               TApplyViewSettingProc AApplyProc)
    : TqxBaseForm(AOwner),
      pcMain(new QTabWidget(this)),
      btnReset(new QPushButton(tr("&Reset to Default"), this)),
      btnApplyTo(new QPushButton(tr("Appl&y to"), this)),
      btnOK(new QPushButton(tr("OK"), this)),
      btnCancel(new QPushButton(tr("Cancel"), this)),
      btnApply(new QPushButton(tr("&Apply"), this)),
      FViewSetting(AViewSetting),
      FViewSettingManager(std::make_unique<TViewSettingManager>(AViewSetting)),
      FGridViewCustomizer(AGridViewCustomizer),
      FApplyProc(std::move(AApplyProc)),
      tsShowFields(new QWidget),
      FApplyToMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("CustomizeInfoViewForm"));
    setWindowTitle(tr("Customize View"));
    pcMain->setObjectName(QStringLiteral("pcMain"));
    // Fill adds the column chooser to this layout, so it has to exist before Fill runs.
    new QVBoxLayout(tsShowFields);
    pcMain->addTab(tsShowFields, tr("Show Fields"));

    auto* sortTab = new QWidget;
    auto* sort = new QGridLayout(sortTab);
    for (int i = 0; i < MaxSortLevels; ++i) {
        lblSortBy[i] = new QLabel(tr(SortLabels[i]), sortTab);
        cbSortByField[i] = new QComboBox(sortTab);
        cbSortByField[i]->setObjectName(QStringLiteral("cbSortByField%1").arg(i + 1));
        cbSortDirection[i] = new QComboBox(sortTab);
        cbSortDirection[i]->setObjectName(QStringLiteral("cbSortDirection%1").arg(i + 1));
        lblSortBy[i]->setBuddy(cbSortByField[i]);
        // The position in this list is the stored direction: StoreInto casts the index to
        // TSortDirection and Fill casts it back. Reordering the entries would change the meaning
        // of a setting.
        for (const char* text : {"[None]", "Ascending", "Descending"})
            cbSortDirection[i]->addItem(tr(text));
        // Level i takes two grid rows, the label in row 2i and its boxes in row 2i + 1. Level 2,
        // for example, stands in rows 4 and 5, and the stretch goes to row 8, below the last
        // level.
        sort->addWidget(lblSortBy[i], i * 2, 0, 1, 2);
        sort->addWidget(cbSortByField[i], i * 2 + 1, 0);
        sort->addWidget(cbSortDirection[i], i * 2 + 1, 1);
        // Connected after the direction entries are in, because adding the first entry to an empty
        // combo box moves its index from -1 to 0 and would already run the handler.
        connect(cbSortByField[i], &QComboBox::currentIndexChanged, this,
                [this, i] { Application::Guarded([this, i] { SortFieldChanged(i); }); });
        connect(cbSortDirection[i], &QComboBox::currentIndexChanged, this,
                [this, i] { Application::Guarded([this, i] { SortDirectionChanged(i); }); });
    }
    sort->setRowStretch(MaxSortLevels * 2, 1);
    pcMain->addTab(sortTab, tr("Sort"));

    auto* generalTab = new QWidget;
    BuildGeneralTab(generalTab);
    pcMain->addTab(generalTab, tr("General"));

    // The loop index serves as the TApplyTo value and as the place in FApplyToActions, so a new
    // kind needs a larger array as well. The captions read FViewSetting, which the initializer
    // list has already bound.
    for (int i = 0; i <= atFindResults; ++i) {
        FApplyToActions[i] = FApplyToMenu->addAction(ApplyToCaption(TApplyTo(i)));
        connect(FApplyToActions[i], &QAction::triggered, this,
                [this, i] { Application::Guarded([this, i] { ApplyTo(TApplyTo(i)); }); });
    }
    btnApplyTo->setMenu(FApplyToMenu);
    // With auto-default off, a focused button does not take over the Enter key, which stays with
    // btnOK.
    for (QPushButton* button : {btnReset, btnApplyTo, btnOK, btnCancel, btnApply})
        button->setAutoDefault(false);
    btnOK->setDefault(true);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnApply->setObjectName(QStringLiteral("btnApply"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnReset);
    buttons->addWidget(btnApplyTo);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcMain, 1);
    layout->addLayout(buttons);
    resize(520, 460);

    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { Ok(); }); });
    connect(btnApply, &QPushButton::clicked, this, [this] { Application::Guarded([this] { Apply(); }); });
    connect(btnReset, &QPushButton::clicked, this, [this] { Application::Guarded([this] { Reset(); }); });
    // Cancel drops just what was entered since the last Apply or Reset. Those write straight into
    // FViewSetting, and nothing here takes them back.
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // Comes last because it sets values on the controls of every tab and hides one of the apply-to
    // actions.
    Fill();
}

TCustomizeInfoViewForm::~TCustomizeInfoViewForm() = default;

// Creates and places the controls without values. The texts of lblComment and chkShowComment stay
// empty here, since Fill takes them from the record class.
void TCustomizeInfoViewForm::BuildGeneralTab(QWidget* ATab)
{
    lblDetails = new QLabel(tr("Details"), ATab);
    chkShowDetails = new QCheckBox(tr("Show &details"), ATab);
    lblFieldRange = new QLabel(tr("Field gro&up to display:"), ATab);
    cbFieldRange = new QComboBox(ATab);
    lblFieldRange->setBuddy(cbFieldRange);
    rbDetailsLeft = new QRadioButton(tr("Show on the &left"), ATab);
    rbDetailsRight = new QRadioButton(tr("Show on the r&ight"), ATab);
    lblComment = new QLabel(ATab);
    chkShowComment = new QCheckBox(ATab);
    rbCommentLeft = new QRadioButton(tr("Show on the le&ft"), ATab);
    rbCommentRight = new QRadioButton(tr("Show on the rig&ht"), ATab);
    auto* viewType = new QLabel(tr("View Type"), ATab);
    rbTableView = new QRadioButton(tr("&Table view"), ATab);
    rbCardView = new QRadioButton(tr("&Card view"), ATab);
    rbTreeView = new QRadioButton(tr("Tr&ee view"), ATab);
    lblCardLayout = new QLabel(tr("Card Layout Direction:"), ATab);
    rbHorizontal = new QRadioButton(tr("Hori&zontal"), ATab);
    rbVertical = new QRadioButton(tr("&Vertical"), ATab);
    // Each pair (and the view types) chooses one of its own.
    for (const auto& group : {std::vector<QRadioButton*>{rbDetailsLeft, rbDetailsRight},
                              std::vector<QRadioButton*>{rbCommentLeft, rbCommentRight},
                              std::vector<QRadioButton*>{rbTableView, rbCardView, rbTreeView},
                              std::vector<QRadioButton*>{rbHorizontal, rbVertical}}) {
        // Radio buttons with the same parent exclude each other by default, so without these
        // groups all nine would form a single choice. The tab owns the groups.
        auto* buttons = new QButtonGroup(ATab);
        for (QRadioButton* button : group)
            buttons->addButton(button);
    }
    // The clicked signal is not sent by setChecked, so filling the dialog does not run these
    // handlers; just a real click does.
    for (QRadioButton* button : {rbDetailsLeft, rbDetailsRight, rbCommentLeft, rbCommentRight})
        connect(button, &QRadioButton::clicked, this,
                [this, button] { Application::Guarded([this, button] { PositionClicked(button); }); });
    for (QRadioButton* button : {rbTableView, rbCardView, rbTreeView})
        connect(button, &QRadioButton::clicked, this, [this] { Application::Guarded([this] { ViewTypeClicked(); }); });

    auto* grid = new QGridLayout(ATab);
    // The counter moves on with the last widget of a row. After the eight rows 0 to 7 it stands at
    // 8, the empty row that takes the spare height.
    int row = 0;
    grid->addWidget(lblDetails, row++, 0, 1, 3);
    grid->addWidget(chkShowDetails, row, 0);
    grid->addWidget(rbDetailsLeft, row, 1);
    grid->addWidget(rbDetailsRight, row++, 2);
    grid->addWidget(lblFieldRange, row, 0);
    grid->addWidget(cbFieldRange, row++, 1, 1, 2);
    grid->addWidget(lblComment, row++, 0, 1, 3);
    grid->addWidget(chkShowComment, row, 0);
    grid->addWidget(rbCommentLeft, row, 1);
    grid->addWidget(rbCommentRight, row++, 2);
    grid->addWidget(viewType, row++, 0, 1, 3);
    grid->addWidget(rbTableView, row, 0);
    grid->addWidget(rbCardView, row, 1);
    grid->addWidget(rbTreeView, row++, 2);
    grid->addWidget(lblCardLayout, row, 0);
    grid->addWidget(rbHorizontal, row, 1);
    grid->addWidget(rbVertical, row++, 2);
    grid->setRowStretch(row, 1);
}

// The caption still contains its mnemonic, as the menu needs it; ApplyTo strips it before using
// the text in a message. Without a record class the name in the caption is empty.
QString TCustomizeInfoViewForm::ApplyToCaption(TApplyTo AKind) const
{
    const TKdRSStore& texts = TKdRSStore::Sole();
    const TInfoClass infoClass = FViewSetting.InfoClass();
    switch (AKind) {
    case atSubFolders: return texts.Get(QStringLiteral("ApplyToAllSubFoldersViewsCaption"));
    case atCongeners: return texts.Get(QStringLiteral("ApplyToAllCongenerViewsCaption"));
    case atAllInfos:
        return texts.Fmt(QStringLiteral("ApplyToAllInfosViewCaptionFmt"),
                         {infoClass ? infoClass->TitleOfAll() : QString()});
    case atDeletedInfos:
        return texts.Fmt(QStringLiteral("ApplyToDeletedInfosViewCaptionFmt"),
                         {infoClass ? infoClass->TitleOfDeleted() : QString()});
    case atFindResults:
        return texts.Fmt(QStringLiteral("ApplyToFindResultsViewCaptionFmt"),
                         {infoClass ? infoClass->InfoTypeName() : QString()});
    }
    return {};
}

// Can run again on a used dialog, so each part first throws away or overwrites what was there
// before.
void TCustomizeInfoViewForm::Fill()
{
    TGridViewSetting& grid = FViewSetting.GridViewSettingObj();
    TGeneralViewSetting& general = FViewSetting.GeneralViewSettingObj();
    const TInfoClass infoClass = FViewSetting.InfoClass();

    // The chooser is bound to the grid setting when it is created, so it is built anew instead of
    // being refreshed. On the first run the pointer is null and the delete does nothing.
    delete FCustomizeGridColumnsFrame;
    FCustomizeGridColumnsFrame =
        new TCustomizeGridColumnsFrame(tsShowFields, grid, FGridViewCustomizer, grid.GridViewType());
    tsShowFields->layout()->addWidget(FCustomizeGridColumnsFrame);

    // As many levels as there are sortable columns, at most four.
    int sortable = 0;
    for (int i = 0; i < grid.ColumnCount(); ++i)
        sortable += FGridViewCustomizer.AllowSortByColumn(grid.Columns(i).ColumnName()) ? 1 : 0;
    for (int i = 0; i < MaxSortLevels; ++i) {
        FillSortLevel(i);
        // With 2 sortable columns, levels 0 and 1 are shown and the other two hidden. Hiding
        // matters beyond looks: CheckData and StoreInto skip hidden levels.
        const bool visible = i < sortable;
        lblSortBy[i]->setVisible(visible);
        cbSortByField[i]->setVisible(visible);
        cbSortDirection[i]->setVisible(visible);
    }
    if (TDataSetSortInfo* sortInfo = SortInfoOf(grid)) {
        // Takes the stored sort fields in order, as far as there are visible levels. With 5 stored
        // fields and 3 sortable columns, the first 3 are shown.
        for (int f = 0; f < sortInfo->FieldCount() && f < std::min(sortable, int(MaxSortLevels)); ++f) {
            // Both boxes are kept quiet because their handlers would correct each other halfway.
            // Choosing a field while the direction is still [None] would make it Ascending before
            // the stored direction is set.
            const QSignalBlocker quietField(cbSortByField[f]);
            const QSignalBlocker quietDirection(cbSortDirection[f]);
            int found = 0;
            // Starts at 1 because entry 0 is [None] and has no column to look at. The sort info
            // knows field names while the entries hold columns, so the column name is translated
            // before comparing. A stored field that matches no entry leaves found at 0 and the
            // level shows [None].
            for (int e = 1; e < cbSortByField[f]->count(); ++e) {
                auto* column = static_cast<TGridColumnInfo*>(cbSortByField[f]->itemData(e).value<void*>());
                if (FGridViewCustomizer.GetFieldNameByColumnName(column->ColumnName())
                        .compare(sortInfo->GetFieldName(f), Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
            }
            cbSortByField[f]->setCurrentIndex(found);
            cbSortDirection[f]->setCurrentIndex(found ? int(sortInfo->GetSortDirection(f)) : 0);
        }
    }

    rbTableView->setChecked(grid.GridViewType() == gvtTable);
    rbCardView->setChecked(grid.GridViewType() == gvtCard);
    rbTreeView->setChecked(grid.GridViewType() == gvtTree);
    rbTreeView->setVisible(infoClass && infoClass->CanShowAsTreeView());
    rbHorizontal->setChecked(grid.CardLayoutDirection() == cldHorizontal);
    rbVertical->setChecked(grid.CardLayoutDirection() == cldVertical);
    // Called by hand because setChecked sends no clicked signal; otherwise the card layout
    // controls would keep their former enabled state.
    ViewTypeClicked();

    {
        FSettingPositions = true;
        auto done = qScopeGuard([this] { FSettingPositions = false; });
        chkShowDetails->setChecked(general.ShowDetails());
        chkShowComment->setChecked(general.ShowComment());
        rbDetailsLeft->setChecked(general.ShowDetailsAtLeft());
        rbDetailsRight->setChecked(!general.ShowDetailsAtLeft());
        // The setting stores one side only, that of the details. The comment gets the other:
        // details at the left means comment at the right.
        rbCommentLeft->setChecked(!general.ShowDetailsAtLeft());
        rbCommentRight->setChecked(general.ShowDetailsAtLeft());
    }

    // An emptied box has index -1 and keeps it when no ranges are offered. StoreInto relies on
    // this to tell "no choice offered" from a chosen entry.
    cbFieldRange->clear();
    const bool ranges = general.AllowSetShowDetailsFieldRange();
    if (ranges) {
        TStringList types;
        TInfoAllFieldsFrame::GetShowInfoFieldRangeTypes(infoClass, types);
        for (int i = 0; i < types.Count(); ++i) {
            // The string list carries the number of the range in its object slot, as an integer
            // cast to a pointer. It is not an address and must not be followed.
            const int value = int(reinterpret_cast<quintptr>(types.GetObject(i)));
            cbFieldRange->addItem(types.Get(i), value);
            // The first added entry becomes current by itself, so a stored range that is missing
            // from the list shows as the first entry.
            if (value == general.ShowDetailsFieldRange())
                cbFieldRange->setCurrentIndex(i);
        }
    }
    const bool details = general.AllowToggleShowDetails();
    const bool comment = general.AllowToggleShowComment();
    lblFieldRange->setVisible(details && ranges);
    cbFieldRange->setVisible(details && ranges);
    lblDetails->setVisible(details);
    chkShowDetails->setVisible(details);
    lblComment->setVisible(comment);
    chkShowComment->setVisible(comment);
    // Choosing sides makes sense just when both panes can be toggled. Hidden check boxes and side
    // buttons keep the values set above, and StoreInto writes them back, so what the user can't
    // see stays as it was.
    for (QRadioButton* button : {rbDetailsLeft, rbDetailsRight, rbCommentLeft, rbCommentRight})
        button->setVisible(details && comment);

    const QString commentName = TStrUtils::StripHotkey(infoClass ? infoClass->GetCommentFieldDisplayName() : QString());
    lblComment->setText(commentName);
    chkShowComment->setText(TKdRSStore::Sole().Fmt(QStringLiteral("ShowFmt"), {commentName}));
    // The test of the setting type comes first, so subfolders are looked up just for a setting
    // that belongs to a folder.
    FApplyToActions[atSubFolders]->setVisible(
        FViewSetting.ViewSettingType() == vstInfoFolder &&
        TFolderGateway::HasSubFolder(FViewSetting.InfoTypeID(), FViewSetting.FolderID()));
}

// Offers the same columns at each level; duplicates are not prevented here but refused later by
// CheckData.
void TCustomizeInfoViewForm::FillSortLevel(int ALevel)
{
    TGridViewSetting& grid = FViewSetting.GridViewSettingObj();
    QComboBox* field = cbSortByField[ALevel];
    const QSignalBlocker quietField(field);
    const QSignalBlocker quietDirection(cbSortDirection[ALevel]);
    field->clear();
    // Must be the first entry: the handlers and Fill take index 0 as "no field", and the null
    // pointer makes ColumnOf return null.
    field->addItem(tr("[None]"), QVariant::fromValue<void*>(nullptr));
    for (int i = 0; i < grid.ColumnCount(); ++i) {
        // The address of this column goes into the entry, so it has to be a reference into the
        // grid setting and not a copy, which would be gone after this pass of the loop.
        TGridColumnInfo& column = grid.Columns(i);
        if (FGridViewCustomizer.AllowSortByColumn(column.ColumnName()))
            field->addItem(FGridViewCustomizer.GetColumnCaptionByColumnName(column.ColumnName()),
                           QVariant::fromValue(static_cast<void*>(&column)));
    }
    field->setCurrentIndex(0);
    cbSortDirection[ALevel]->setCurrentIndex(0);
}

// Keeps field and direction of a level in step. Picking a field while the direction is [None] sets
// Ascending, a direction already chosen stays, and clearing the field clears the direction too.
void TCustomizeInfoViewForm::SortFieldChanged(int ALevel)
{
    QComboBox* direction = cbSortDirection[ALevel];
    const QSignalBlocker quiet(direction);
    if (cbSortByField[ALevel]->currentIndex() <= 0)
        direction->setCurrentIndex(0);
    else if (direction->currentIndex() == 0)
        direction->setCurrentIndex(1);
}

void TCustomizeInfoViewForm::SortDirectionChanged(int ALevel)
{
    if (cbSortDirection[ALevel]->currentIndex() != 0)
        return;
    // Without the blocker the field's handler would run in turn and set the direction that was
    // just changed.
    const QSignalBlocker quiet(cbSortByField[ALevel]);
    cbSortByField[ALevel]->setCurrentIndex(0);
}

// Sets just the button of the other pair; the clicked pair is settled by its own button group. A
// click on details left, for example, checks comment right, and the group then unchecks comment
// left.
void TCustomizeInfoViewForm::PositionClicked(QRadioButton* AButton)
{
    if (FSettingPositions)
        return;
    FSettingPositions = true;
    auto done = qScopeGuard([this] { FSettingPositions = false; });
    // The two panes stand on opposite sides.
    if (AButton == rbDetailsLeft)
        rbCommentRight->setChecked(true);
    else if (AButton == rbDetailsRight)
        rbCommentLeft->setChecked(true);
    else if (AButton == rbCommentLeft)
        rbDetailsRight->setChecked(true);
    else if (AButton == rbCommentRight)
        rbDetailsLeft->setChecked(true);
}

// Falls back to the stored type when none of the three buttons is checked, which happens when the
// setting holds a type that has no button.
TGridViewType TCustomizeInfoViewForm::CheckedViewType() const
{
    return rbTableView->isChecked()  ? gvtTable
           : rbCardView->isChecked() ? gvtCard
           : rbTreeView->isChecked() ? gvtTree
                                     : FViewSetting.GridViewSettingObj().GridViewType();
}

void TCustomizeInfoViewForm::ViewTypeClicked()
{
    const bool cards = rbCardView->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{lblCardLayout, rbHorizontal, rbVertical})
        control->setEnabled(cards);
    // The column chooser is told of the type at once, before anything is stored, so it works with
    // the type now checked.
    if (FCustomizeGridColumnsFrame)
        FCustomizeGridColumnsFrame->SetGridViewType(CheckedViewType());
}

// Refuses the entries by calling Abort, which ends the whole running action; callers therefore
// need no result to test.
void TCustomizeInfoViewForm::CheckData()
{
    FCustomizeGridColumnsFrame->CheckData();
    for (int i = 0; i < MaxSortLevels; ++i) {
        // Asks isHidden, not isVisible: the boxes of a tab that is not in front are not visible
        // either, and their duplicates would slip through.
        const TGridColumnInfo* first = !cbSortByField[i]->isHidden() ? ColumnOf(*cbSortByField[i]) : nullptr;
        if (!first)
            continue;
        for (int j = i + 1; j < MaxSortLevels; ++j) {
            // Comparing pointers is enough because the levels all list the same column objects. If
            // levels 0 and 2 name one column, the pair i = 0, j = 2 is refused and the focus goes
            // to level 0. Several [None] levels are fine, since null is skipped above.
            if (!cbSortByField[j]->isHidden() && ColumnOf(*cbSortByField[j]) == first) {
                // Index 1 is the Sort tab, by the order of the addTab calls in the constructor. It
                // must be in front before its box can take the focus.
                pcMain->setCurrentIndex(1);
                cbSortByField[i]->setFocus();
                TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Get(QStringLiteral("CannotHasSameSortByFields")));
                Abort();
            }
        }
    }
}

// Writes into the objects it is given and not directly into FViewSetting, which lets
// DiffersFromStored try it out without changing anything stored.
void TCustomizeInfoViewForm::StoreInto(TGridViewSetting& AGridViewSetting, TGeneralViewSetting& AGeneralViewSetting)
{
    FCustomizeGridColumnsFrame->SaveData(AGridViewSetting);
    if (TDataSetSortInfo* sortInfo = SortInfoOf(AGridViewSetting)) {
        // Emptied first, so that levels now set to [None] disappear. Gaps close up: with levels 0
        // and 2 filled and 1 empty, the sort info gets two fields, and the next Fill shows them in
        // levels 0 and 1.
        sortInfo->Clear();
        for (int i = 0; i < MaxSortLevels; ++i) {
            const TGridColumnInfo* column = !cbSortByField[i]->isHidden() ? ColumnOf(*cbSortByField[i]) : nullptr;
            const int direction = cbSortDirection[i]->currentIndex();
            if (column && direction > 0)
                sortInfo->AddField(FGridViewCustomizer.GetFieldNameByColumnName(column->ColumnName()),
                                   TSortDirection(direction));
        }
    }
    // With no button checked, the type already in the given setting is left as it is.
    if (rbTableView->isChecked() || rbCardView->isChecked() || rbTreeView->isChecked())
        AGridViewSetting.SetGridViewType(CheckedViewType());
    AGridViewSetting.SetCardLayoutDirection(rbVertical->isChecked() ? cldVertical : cldHorizontal);
    AGeneralViewSetting.SetShowDetails(chkShowDetails->isChecked());
    AGeneralViewSetting.SetShowDetailsAtLeft(rbDetailsLeft->isChecked());
    // An index of -1 means that Fill offered no ranges; the default of the record class is then
    // stored, if there is a class.
    if (cbFieldRange->currentIndex() >= 0) {
        AGeneralViewSetting.SetShowDetailsFieldRange(cbFieldRange->currentData().toInt());
    } else if (const TInfoClass infoClass = FViewSetting.InfoClass()) {
        AGeneralViewSetting.SetShowDetailsFieldRange(infoClass->DefaultGeneralViewSetting().ShowDetailsFieldRange);
    }
    AGeneralViewSetting.SetShowComment(chkShowComment->isChecked());
}

// Builds scratch settings from the stored texts, puts the controls into them and compares the
// texts. Starting from the stored text keeps parts that StoreInto does not touch from counting as
// changes. A difference in letter case alone does not count either.
bool TCustomizeInfoViewForm::DiffersFromStored()
{
    const QString gridText = FViewSetting.GridViewSetting();
    const QString generalText = FViewSetting.GeneralViewSetting();
    const TInfoClass infoClass = FViewSetting.InfoClass();
    const TGeneralViewSettingRec defaults =
        infoClass ? infoClass->DefaultGeneralViewSetting() : TGeneralViewSettingRec();
    TGridViewSetting grid(FViewSetting.GridViewSettingObj().StretchColumnName(), gridText);
    TGeneralViewSetting general(defaults, generalText);
    StoreInto(grid, general);
    return grid.AsString().compare(gridText, Qt::CaseInsensitive) != 0 ||
           general.AsString().compare(generalText, Qt::CaseInsensitive) != 0;
}

void TCustomizeInfoViewForm::Apply()
{
    CheckData();
    StoreInto(FViewSetting.GridViewSettingObj(), FViewSetting.GeneralViewSettingObj());
    // The procedure may be empty, and calling an empty std::function throws.
    if (FApplyProc)
        FApplyProc();
}

void TCustomizeInfoViewForm::Ok()
{
    // When CheckData refuses, Apply does not return here, the modal result stays unset and the
    // dialog stays open.
    Apply();
    SetModalResult(mrOk);
}

void TCustomizeInfoViewForm::Reset()
{
    if (!TMsgBoxUtils::ShowYesNo(TKdRSStore::Sole().Get(QStringLiteral("QueryRestoreViewSettingToDefault")), mbrYes,
                                 this))
        return;
    // Takes effect at once, without OK. Fill has to follow directly, as it puts the restored
    // values into the controls, and StoreInto then writes them back from there; the other way
    // round, the old entries would overwrite the defaults.
    FViewSettingManager->RestoreToDefault();
    Fill();
    StoreInto(FViewSetting.GridViewSettingObj(), FViewSetting.GeneralViewSettingObj());
    if (FApplyProc)
        FApplyProc();
}

void TCustomizeInfoViewForm::ApplyTo(TApplyTo AKind)
{
    const QString caption = TStrUtils::StripHotkey(ApplyToCaption(AKind));
    const TKdRSStore& texts = TKdRSStore::Sole();
    // Comes before the comparison, because that already runs StoreInto on the entries.
    CheckData();
    // FViewSettingManager works on the stored setting, so entries not yet applied would be missing
    // from the copies. Both No and Cancel end the action here; copying goes on just after Yes and
    // a successful Apply.
    if (DiffersFromStored()) {
        if (TMsgBoxUtils::ShowYesNoCancel(texts.Fmt(QStringLiteral("SaveBeforeApplyToOtherViewsConfirmFmt"), {caption}),
                                          mbrYes, this) != mbrYes)
            Abort();
        Apply();
    }
    if (!TMsgBoxUtils::ShowYesNo(texts.Fmt(QStringLiteral("ApplyToViewsPromptFmt"), {caption}), mbrYes, this))
        Abort();
    {
        // The block ends the busy cursor before the success message is shown.
        const TUIUtils::TBusyCursor busy;
        switch (AKind) {
        case atSubFolders: FViewSettingManager->ApplyToAllSubFoldersViews(); break;
        case atCongeners: FViewSettingManager->ApplyToAllCongenerViews(); break;
        case atAllInfos: FViewSettingManager->ApplyToView(vstAllInfos); break;
        case atDeletedInfos: FViewSettingManager->ApplyToView(vstDeletedInfos); break;
        case atFindResults: FViewSettingManager->ApplyToView(vstFindResults); break;
        }
    }
    TMsgBoxUtils::ShowInfo(texts.Fmt(QStringLiteral("ApplyToOtherViewsSuccessFmt"), {caption}), this);
}

// False does not mean that nothing changed: after Apply followed by Cancel the setting holds the
// applied entries, yet the result is false.
bool TCustomizeInfoViewForm::Execute(TViewSetting& AViewSetting, TGridViewCustomizer& AGridViewCustomizer,
                                     TApplyViewSettingProc AApplyProc, QWidget* AOwner)
{
    TCustomizeInfoViewForm form(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AViewSetting, AGridViewCustomizer,
                                std::move(AApplyProc));
    return form.ShowModal() == mrOk;
}
