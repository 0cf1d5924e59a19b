/*
 * Runs a list page that shows one record class as a table, cards or a tree, with details and
 * comment panes below. The ShowInfos family saves the present view setting, sets the mode flags
 * and calls ReloadList, which drops the data set, loads the setting for the new mode and binds the
 * views again. The table's columns are the master layout: cards and tree copy from it, and tree
 * changes are synced back before saving. Focus and selection handlers keep the model's current
 * row, the selection and the panes in step. The setting and the data set are null before the first
 * load.
 */
#include "InfoViewBaseForm.h"

#include "CustomFieldManager.h"
#include "FileOptions.h"
#include "Folder.h"
#include "FolderUtils.h"
#include "GeneralFileOptions.h"
#include "InfoAllFieldsFrame.h"
#include "InfoDetailsFrame.h"
#include "InfoTypeMgr.h"
#include "KdDBFileBase.h"
#include "KdRSStore.h"
#include "KdDataGatewayBase.h"
#include "KdUtils.h"
#include "ImagesForm.h"
#include "ImagesStore.h"
#include "Options.h"
#include "PasswordRecords.h"
#include "Task.h"
#include "UserRights.h"
#include "ViewsLog.h"
#include "qxContnrs.h"
#include "InfoRichViewEditCommentFrame.h"
#include "qxDataSetModel.h"
#include "qxDBTreeList.h"
#include "qxForms.h"
#include "qxImageList.h"
#include "qxImagePicker.h"
#include "qxMessages.h"
#include "qxMultiLang.h"
#include "qxPanels.h"
#include "qxStrings.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSplitter>
#include <QVBoxLayout>
#include <cmath>

namespace {

using TqxUtils::InvalidID;

constexpr int SplitterSize = 4;

// A function-local static, so the map exists by the first registration, even one made while other
// static objects are still being built.
TqxHashStrObjMap& Registry()
{
    static TqxHashStrObjMap map(false, true);
    return map;
}

// Keeps a stored percentage within 10 to 90 so that neither side can shrink away: 3 becomes 10 and
// 97 becomes 90.
double Limited(double APercent) { return std::clamp(APercent, 10.0, 90.0); }

// Halves go to the even neighbour.
int RoundEven(double AValue) { return int(std::nearbyint(AValue)); }

// The filter with the rule that hides other users' tasks (task lists) or private records (the others).
QString BaseFilterOf(TInfoClass AInfoClass, const QString& ABaseFilter)
{
    return AInfoClass->InheritsFrom(TTask::ClassType()) ? TKdUtils::ApplyHideOtherUsersTasksFilter(ABaseFilter)
                                                        : TKdUtils::ApplyHideOtherUsersPrivateDataFilter(ABaseFilter);
}

}  // namespace

// ---- registry ----

void TInfoViewBaseForm::RegisterInfoViewForm(const TInfoViewFormClass* AInfoViewForm)
{
    Registry().Put(AInfoViewForm->InfoClass->ClassName(), const_cast<TInfoViewFormClass*>(AInfoViewForm));
}

// Null for a null class as well as for a class without a registered page; WorkPageClassOf then
// falls back to the base page.
const TInfoViewFormClass* TInfoViewBaseForm::GetInfoViewForm(TInfoClass AInfoClass)
{
    return AInfoClass ? static_cast<const TInfoViewFormClass*>(Registry().Get(AInfoClass->ClassName())) : nullptr;
}

std::unique_ptr<IqxStrObjMapIterator> TInfoViewBaseForm::GetInfoViewForms() { return Registry().CreateIterator(); }

// The page class is a name and a factory. The name carries the record class, so pages of two
// classes differ in name even when both are plain base pages. AInfoClass must not be null.
TWorkPageClass TInfoViewBaseForm::WorkPageClassOf(TInfoClass AInfoClass)
{
    const TInfoViewFormClass* formClass = GetInfoViewForm(AInfoClass);
    return {QStringLiteral("TInfoViewBaseForm:") + AInfoClass->ClassName(),
            [formClass, AInfoClass](QWidget* AOwner) -> TWorkPageBaseForm* {
                TInfoViewBaseForm* page =
                    formClass ? formClass->Create(AOwner) : new TInfoViewBaseForm(AOwner, AInfoClass);
                // Returns at once when the page already has this id, as a base page made from
                // AInfoClass does.
                page->SetInfoTypeID(AInfoClass->InfoTypeID());
                return page;
            }};
}

QString TInfoViewBaseForm::GetDefaultGridViewSetting(const TInfoViewFormClass& AInfoViewForm)
{
    // A throwaway page: its columns are designed but no stored setting is applied, so the answer
    // is the layout as designed. Without a data set, its destructor saves nothing.
    std::unique_ptr<TInfoViewBaseForm> page(AInfoViewForm.Create(nullptr));
    return page->GetGridViewSetting();
}

void TInfoViewBaseForm::CopyTableViewFieldsTo(const TInfoViewFormClass& AInfoViewForm, TqxCustomGridView& ATo)
{
    std::unique_ptr<TInfoViewBaseForm> page(AInfoViewForm.Create(nullptr));
    // The constructor makes no columns, so without this call there would be nothing to copy.
    page->EnsureDesigned();
    TqxCxGridUtils::CopyTableViewFields(*page->GetTableView(), ATo);
}

// ---- building ----

TInfoViewBaseForm::TInfoViewBaseForm(QWidget* AOwner, TInfoClass AInfoClass)
    : TWorkPageBaseForm(AOwner), FInfoClass(AInfoClass)
{
    setObjectName(QStringLiteral("InfoViewBaseForm"));
    FInfoTypeID = AInfoClass ? AInfoClass->InfoTypeID() : InvalidID;
    BuildPage();
}

// Creates the widgets, the connections and the controller. No columns are made here, because this
// runs inside the base constructor, where a virtual call would not reach a descendant;
// EnsureDesigned does that part later.
void TInfoViewBaseForm::BuildPage()
{
    pnlBorder = new QWidget(this);
    pnlBorder->setObjectName(QStringLiteral("pnlBorder"));
    // The page's body takes the place of the base page's filler below the caption bar.
    auto* own = qobject_cast<QVBoxLayout*>(layout());
    if (!own)
        own = new QVBoxLayout(this);
    // Runs backwards because takeAt moves the later items down. Only spacers go, so the base
    // page's widgets keep their places.
    for (int i = own->count() - 1; i >= 0; --i)
        if (own->itemAt(i)->spacerItem())
            delete own->takeAt(i);
    own->addWidget(pnlBorder, 1);
    auto* border = new QVBoxLayout(pnlBorder);
    border->setContentsMargins(0, 0, 0, 0);

    spltrList = new QSplitter(Qt::Vertical, pnlBorder);
    spltrList->setObjectName(QStringLiteral("spltrList"));
    spltrList->setHandleWidth(SplitterSize);
    // A drag cannot squeeze a pane to nothing; panes are hidden through the view setting's
    // ShowDetails and ShowComment instead.
    spltrList->setChildrenCollapsible(false);
    border->addWidget(spltrList);

    pnlList = new QWidget(spltrList);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    auto* list = new QVBoxLayout(pnlList);
    list->setContentsMargins(0, 0, 0, 0);
    grdList = new TqxGrid(QStringLiteral("grdList"), pnlList);
    grdListMainView = grdList->AddTableView(QStringLiteral("grdListMainView"));
    grdListCardView = grdList->AddCardView(QStringLiteral("grdListCardView"));
    tlList = new TqxDBTreeList(QStringLiteral("tlList"), pnlList);
    if (FInfoClass)
        tlList->SetParentFieldName(FInfoClass->GetParentIDFieldName());
    // GetViewType reads the tree's visibility to tell which view is current, so a page starts out
    // as a table.
    tlList->hide();
    list->addWidget(grdList);
    list->addWidget(tlList);

    pnlDetailsComment = new QWidget(spltrList);
    pnlDetailsComment->setObjectName(QStringLiteral("pnlDetailsComment"));
    pnlDetailsComment->setAutoFillBackground(true);
    auto* panes = new QVBoxLayout(pnlDetailsComment);
    panes->setContentsMargins(0, 0, 0, 0);
    spltrDetails = new QSplitter(Qt::Horizontal, pnlDetailsComment);
    spltrDetails->setObjectName(QStringLiteral("spltrDetails"));
    spltrDetails->setHandleWidth(SplitterSize);
    spltrDetails->setChildrenCollapsible(false);
    panes->addWidget(spltrDetails);
    pnlDetails = new QWidget(spltrDetails);
    pnlDetails->setObjectName(QStringLiteral("pnlDetails"));
    pnlDetails->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu pointer is read at each click, so a menu assigned after the page is built works
    // too, and none means no popup.
    connect(pnlDetails, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
        if (FDetailsPopupMenu)
            FDetailsPopupMenu->popup(pnlDetails->mapToGlobal(APos));
    });
    new QVBoxLayout(pnlDetails);
    pnlDetails->layout()->setContentsMargins(0, 0, 0, 0);
    pnlComment = new QWidget(spltrDetails);
    pnlComment->setObjectName(QStringLiteral("pnlComment"));
    new QVBoxLayout(pnlComment);
    pnlComment->layout()->setContentsMargins(0, 0, 0, 0);
    // The list takes the extra height when the page grows, until ArrangePanes sets both heights
    // from the stored percentage.
    spltrList->setStretchFactor(0, 1);
    spltrList->setStretchFactor(1, 0);

    // The card view is missing here because SetUpCardView connects it, and does so again for each
    // card view made later.
    for (TqxCustomGridView* view :
         {static_cast<TqxCustomGridView*>(grdListMainView), static_cast<TqxCustomGridView*>(tlList)})
        ConnectView(*view);
    connect(&grdListMainView->Columns(), &TqxGridColumns::SortingChanged, this,
            [this]() { Application::Guarded([this]() { TableSortingChanged(); }); });
    SetUpCardView();
    connect(spltrList, &QSplitter::splitterMoved, this, [this]() { StorePaneProportions(); });
    connect(spltrDetails, &QSplitter::splitterMoved, this, [this]() { StorePaneProportions(); });

    FGridViewCustomizer = std::make_unique<TcxGridViewCustomizer>(grdList);
    // Made for a null record class too: the destructor and FreeDataSet use the controller without
    // a test.
    FInfoViewController = TInfoViewController::CreateInfoViewController(FInfoClass, nullptr);
    FInfoViewController->SetGridView(grdListMainView);

    // A record class without a registered frame leaves FInfoDetailsFrame null, so its users test
    // it or go through qobject_cast.
    if (TInfoDetailsFrameClass frameClass = TInfoDetailsFrame::GetInfoDetailsFrameClass(FInfoClass)) {
        FInfoDetailsFrame = TInfoDetailsFrame::CreateInfoDetailsFrame(frameClass, this);
        pnlDetails->layout()->addWidget(FInfoDetailsFrame);
        FInfoDetailsFrame->show();
    }

    const QColor splitter = ColorToQColor(TqxOfficeColors::GetSplitterColor());
    for (QSplitter* s : {spltrList, spltrDetails})
        s->setStyleSheet(QStringLiteral("QSplitter::handle { background: %1; }").arg(splitter.name()));
    ApplyRecordListFont();

    // Brings folder deletions to DomainDeleted. The destructor must undo this registration and the
    // next one, or the managers would keep a dead page.
    TDomainNotificationMgr::Sole().DeleteNotification(this, TFolder::ClassType());
    TOptionsNotificationMgr::Sole().AttachObserver(this);
    // The card view gets its drag state in SetUpCardView, from the same right, whenever it is made
    // anew.
    if (!TUserRights::CanEditData())
        for (QAbstractItemView* view :
             {static_cast<QAbstractItemView*>(grdListMainView), static_cast<QAbstractItemView*>(tlList)})
            view->setDragEnabled(false);
    // Stays hidden until ArrangePanes has a setting that asks for at least one pane.
    pnlDetailsComment->hide();
}

void TInfoViewBaseForm::EnsureDesigned()
{
    // After construction, so a descendant's designs take part.
    if (FDesigned)
        return;
    // Set before the work, so a design step that leads back here returns instead of adding the
    // columns twice.
    FDesigned = true;
    // The order matters: custom columns join the designed ones before captions are translated, and
    // the pick lists and special columns look their columns up, so these must already exist.
    DesignColumns();
    AddCustomFieldColumns();
    LocalizeColumns();
    FillPriorityPickLists();
    MarkSpecialColumns();
    if (FInfoDetailsFrame)
        InitInfoDetailsFrame();
    FInfoCommentFrame = CreateCommentFrame();
    pnlComment->layout()->addWidget(FInfoCommentFrame);
    FInfoCommentFrame->show();
}

TInfoCommentFrame* TInfoViewBaseForm::CreateCommentFrame()
{
    return new TInfoRichViewEditCommentFrame(this, pnlComment);
}

TInfoViewBaseForm::~TInfoViewBaseForm()
{
    TDomainNotificationMgr::Sole().RemoveDeleteNotification(this, TFolder::ClassType());
    TOptionsNotificationMgr::Sole().DetachObserver(this);
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    // The setting can be saved only while the data file is open, and it must happen before
    // FreeDataSet, as SaveViewSetting does nothing without a data set.
    if (file && file->Active())
        SaveViewSetting();
    FInfoViewController->DetachControl();
    FInfoViewController->SetInfoViewDataSet(nullptr);
    FreeDataSet();
}

void TInfoViewBaseForm::DesignColumns()
{
    if (!FInfoClass)
        return;
    AddColumn(FInfoClass->GetNameFieldName(), tr("Name"), 240);
    // AddColumn returns the stored column, so the flag lands on the view's own column. The key
    // stays hidden and out of the user's column choice.
    AddColumn(FInfoClass->GetKeyFieldName(), QString(), 64, false).VisibleForCustomization = false;
}

// The column name is derived from the field, and LocalizeColumns uses that name as its text key,
// so another naming would lose the translated captions.
TqxGridColumn& TInfoViewBaseForm::AddColumn(const QString& AFieldName, const QString& ACaption, int AWidth,
                                            bool AVisible)
{
    TqxGridColumn column;
    column.Name = TqxCxGridUtils::MakeColumnNameOfField(*grdListMainView, AFieldName);
    column.FieldName = AFieldName;
    column.Caption = ACaption;
    column.Width = AWidth;
    column.Visible = AVisible;
    return grdListMainView->Columns().Add(column);
}

void TInfoViewBaseForm::AddCustomFieldColumns()
{
    TCustomFieldManager* manager = TCustomFieldManager::Sole(false);
    if (!manager || FInfoTypeID == InvalidID)
        return;
    TqxGridColumns& columns = grdListMainView->Columns();
    // The e-mail accounts' list keeps them in its second band.
    const bool secondBand =
        FInfoClass && FInfoClass->InheritsFrom(TEmailAccount::ClassType()) && columns.BandCount() > 1;
    for (const TCustomFieldInfo* field : manager->GetFields(FInfoTypeID)) {
        const TCustomFieldType type = field->FieldType();
        // Text columns are 112 wide, boolean ones 64 and the other kinds 100. They start hidden
        // until the user picks them.
        const int width = type == cftText ? 112 : type == ctfBoolean ? 64 : 100;
        // Counts the columns already in the second band, so the new one goes behind them: with
        // three there, its ColIndex is 3. Counting again for each field takes in the custom
        // columns just added.
        int inBand = 0;
        for (int i = 0; secondBand && i < columns.Count(); ++i)
            inBand += columns.Item(i).BandIndex == 1 ? 1 : 0;
        TqxGridColumn& column = AddColumn(field->DBFieldName(), field->FieldTitle(), width, false);
        column.HeaderAlignment = Qt::AlignCenter;
        column.EditorKind = type == ctfDate       ? gekDate
                            : type == ctfDateTime ? gekDateTime
                            : type == ctfBoolean  ? gekCheckBox
                                                  : gekText;
        if (secondBand) {
            column.BandIndex = 1;
            column.ColIndex = inBand;
        }
    }
}

// Wires what table, tree and cards have in common. The event filter sits on both the view and its
// viewport, because Qt sends key presses to the view and mouse events to the viewport.
void TInfoViewBaseForm::ConnectView(TqxCustomGridView& AView)
{
    AView.SetKeyFieldName(QStringLiteral("C_ID"));
    connect(&AView.Columns(), &TqxGridColumns::EditingStarted, this,
            [this, view = &AView]() { Application::Guarded([this, view]() { SelectFocusedOnEdit(*view); }); });
    QAbstractItemView* view = AView.ItemView();
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    // The record popup opens over the row the right click chose.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& APos) {
        if (FListPopupMenu)
            FListPopupMenu->popup(view->viewport()->mapToGlobal(APos));
    });
    // This covers double clicks on a row; one on empty space is handled in eventFilter, which
    // inserts a record instead.
    connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& AIndex) {
        Application::Guarded([this, AIndex]() {
            if (AIndex.isValid() && FInfoViewController->CanEditInfo())
                FInfoViewController->EditInfo(FFolderID);
        });
    });
}

void TInfoViewBaseForm::ApplyRecordListFont()
{
    if (TOptions* options = TOptions::Sole(false)) {
        TFont font;
        options->GetRecordListFont(font);
        grdList->setFont(font.Font);
        for (QWidget* view : {static_cast<QWidget*>(grdListMainView), static_cast<QWidget*>(grdListCardView)})
            view->setFont(font.Font);
        tlList->setFont(font.Font);
    }
}

// Runs at design time and again after a language change, so it sets properties and adds no
// columns. Columns that a list does not have are skipped.
void TInfoViewBaseForm::MarkSpecialColumns()
{
    TqxCxGridTableViewWrapper& wrapper = TqxCxGridManager::GetTableViewWrapper(*grdListMainView);
    TqxGridColumns& columns = grdListMainView->Columns();
    const QString view = grdListMainView->Name();
    // The two icon columns show a picture, never the key or the flag they are bound to.
    const auto noText = [](const QVariant&) { return QString(); };
    if (TqxGridColumn* icon = columns.FindByName(view + QStringLiteral("Icon"))) {
        wrapper.SetQxAlternateCaption(*icon, TKdRSStore::Sole().Get(QStringLiteral("Icon")));
        wrapper.SetAvailableInCardView(*icon, false);
        wrapper.SetAvailableInTreeList(*icon, false);
        icon->DisplayText = noText;
        // FInfoClass is read when the cell asks for its image, not now, so a later SetInfoTypeID
        // takes effect. An index outside the image list gives an empty icon.
        icon->DisplayImage = [this](const QVariant&) {
            const TImageList& images = *TImagesForm::Sole().ilSmallMain;
            const int image = FInfoClass ? FInfoClass->ImageIndex() : -1;
            return image >= 0 && image < images.Count() ? QIcon(images.Image(image)) : QIcon();
        };
    }
    if (TqxGridColumn* attachment = columns.FindByName(view + QStringLiteral("C_AttachmentFlag"))) {
        wrapper.SetQxAlternateCaption(*attachment, TKdRSStore::Sole().Get(QStringLiteral("AttachmentFlag")));
        wrapper.SetAvailableInCardView(*attachment, false);
        attachment->DisplayText = noText;
        // Null and 0 show nothing; another value shows the attachment image.
        attachment->DisplayImage = [](const QVariant& AValue) {
            return !AValue.isNull() && AValue.toInt() != 0
                       ? QIcon(TImagesForm::Sole().ilSmallMain->Image(TImagesStore::ImageIndexOfAttachment()))
                       : QIcon();
        };
    }
    if (FInfoClass)
        if (TqxGridColumn* name = columns.FindByName(view + FInfoClass->GetNameFieldName()))
            wrapper.SetIsCaptionRowInCardView(*name, true);
    if (TqxGridColumn* priority = columns.FindByName(view + QStringLiteral("C_Priority")))
        wrapper.SetQxAlternateCaption(*priority, GetPriorityCaption());
}

QString TInfoViewBaseForm::GetPriorityCaption() const { return TKdRSStore::Sole().Get(QStringLiteral("Importance")); }

// Lets the editors' own fill routine load a temporary combo box and reads the items back, so
// texts, values and images come from one source. An image index outside the list gives an empty
// icon.
std::vector<TqxGridPickItem> TInfoViewBaseForm::ImageComboPickItems(
    const std::function<void(TqxImageComboBoxProperties& AItems)>& AFill)
{
    QComboBox combo;
    TqxImageComboBoxProperties items(&combo);
    AFill(items);
    const TImageList* images = TImagesForm::Sole().ilSmallMain;
    std::vector<TqxGridPickItem> result;
    for (int i = 0; i < combo.count(); ++i) {
        const int image = combo.itemData(i, TqxImageComboBoxProperties::ImageIndexRole).toInt();
        result.push_back({combo.itemText(i), combo.itemData(i, TqxImageComboBoxProperties::ValueRole),
                          image >= 0 && image < images->Count() ? QIcon(images->Image(image)) : QIcon()});
    }
    return result;
}

void TInfoViewBaseForm::FillPriorityPickLists()
{
    // The table and the tree show the priority's image alone, as the record editors offer it.
    FillPickLists(QStringLiteral("C_Priority"), ImageComboPickItems(&TPriorityUtils::FillPriorityList), false);
}

// Gives the same items to each view that has the field. Cards and tree are skipped while they have
// no columns, since they copy the table's later. Cards show the descriptions in any case, the
// others only when ADescriptions asks for it.
void TInfoViewBaseForm::FillPickLists(const QString& AFieldName, const std::vector<TqxGridPickItem>& AItems,
                                      bool ADescriptions)
{
    const auto fill = [&](TqxCustomGridView& AView) {
        if (TqxGridColumn* column = TqxCxGridUtils::GetColumnByFieldName(AView, AFieldName)) {
            column->EditorKind = gekImageCombo;
            column->PickItems = AItems;
            column->ShowDescriptions = ADescriptions || &AView == grdListCardView;
            AView.Columns().Changed();
        }
    };
    fill(*grdListMainView);
    if (grdListCardView->Columns().Count() > 0)
        fill(*grdListCardView);
    if (tlList->Columns().Count() > 0)
        fill(*tlList);
}

void TInfoViewBaseForm::LocalizeColumns()
{
    const TqxMultiLang* lang = TqxMultiLang::Sole(false);
    if (!lang)
        return;
    TqxGridColumns& columns = grdListMainView->Columns();
    TqxGridUpdate update(columns);
    for (int i = 0; i < columns.Count(); ++i) {
        TqxGridColumn& column = columns.Item(i);
        // A missing translation comes back as the empty default and leaves the caption as it is,
        // so a custom field keeps its own title.
        if (const QString text = lang->GetSectionValue(LocalizeSectionName(), column.Name, QString()); !text.isEmpty())
            column.Caption = text;
    }
    columns.Changed();
}

void TInfoViewBaseForm::EndLocalize()
{
    TWorkPageBaseForm::EndLocalize();
    LocalizeColumns();
}

// The pick items hold copies of localized texts and must be filled again. Captions then flow from
// the table to the cards and the tree, as far as these already have columns.
void TInfoViewBaseForm::AppLanguageChanged()
{
    TWorkPageBaseForm::AppLanguageChanged();
    FillPriorityPickLists();
    MarkSpecialColumns();
    if (grdListCardView->Columns().Count() > 0)
        TqxCxGridUtils::SyncCaptionsFromTableViewToCardView(*grdListMainView, *grdListCardView);
    if (tlList->Columns().Count() > 0)
        TqxCxGridUtils::SyncCaptionsFromTableViewToTreeList(*grdListMainView, *tlList);
}

// With multiple selection the focus can stand on a row that is not selected. Editing such a row
// adds it to the selection, so the edited record is among those selected.
void TInfoViewBaseForm::SelectFocusedOnEdit(TqxCustomGridView& AView)
{
    const int row = AView.FocusedSourceRow();
    if (!AView.MultiSelect() || row < 0)
        return;
    const std::vector<int> selected = AView.SelectedSourceRows();
    if (std::find(selected.begin(), selected.end(), row) == selected.end())
        AView.SelectSourceRow(row, true);
}

// Holds all that a new card view needs, because RecreateCardView makes new ones during the page's
// life. Font and edit triggers are taken from the table, which must exist first.
void TInfoViewBaseForm::SetUpCardView()
{
    ConnectView(*grdListCardView);
    grdListCardView->setDragEnabled(TUserRights::CanEditData());
    grdListCardView->SetMultiSelect(true);
    grdListCardView->setFont(grdListMainView->font());
    grdListCardView->setEditTriggers(grdListMainView->editTriggers());
}

void TInfoViewBaseForm::RecreateCardView()
{
    TqxGridCardView* old = grdListCardView;
    // Nothing of the old view reaches the page any more; it goes once the events in hand are done.
    old->removeEventFilter(this);
    old->viewport()->removeEventFilter(this);
    // The columns, the selection model and the view are separate signal senders, so each has to be
    // disconnected by itself.
    disconnect(&old->Columns(), nullptr, this, nullptr);
    if (QItemSelectionModel* selection = old->selectionModel())
        disconnect(selection, nullptr, this, nullptr);
    disconnect(old, nullptr, this, nullptr);
    grdListCardView = grdList->RecreateCardView(old);
    SetUpCardView();
    // Compared after the member has been replaced: when cards are the active view, the controller
    // must move from the old view to the new one.
    if (grdList->ActiveView() == grdListCardView)
        FInfoViewController->SetGridView(grdListCardView);
}

// Id and class change together. Call it before EnsureDesigned, because columns already designed
// are not made again for the new class.
void TInfoViewBaseForm::SetInfoTypeID(int AValue)
{
    if (AValue == FInfoTypeID)
        return;
    FInfoTypeID = AValue;
    FInfoClass = TInfoTypeMgr::GetInfoClass(AValue);
}

// ---- modes and reloading ----

void TInfoViewBaseForm::ShowInfos(int AFolderID)
{
    // Saved while the flags and the folder still describe the list being left; ReloadList then
    // replaces FViewSetting with the one for the new list.
    SaveViewSetting();
    FFolderID = AFolderID;
    FShowAllInfos = FShowDeletedInfos = FShowInfosByCondition = false;
    ReloadList();
}

void TInfoViewBaseForm::ShowAllInfos()
{
    SaveViewSetting();
    // Having no folder also keeps DomainDeleted and ToggleShowRecordsOfSubFolders from acting in
    // this mode.
    FFolderID = InvalidID;
    FShowAllInfos = true;
    FShowDeletedInfos = FShowInfosByCondition = false;
    ReloadList();
}

void TInfoViewBaseForm::ShowDeletedInfos()
{
    SaveViewSetting();
    FFolderID = InvalidID;
    FShowDeletedInfos = true;
    FShowAllInfos = FShowInfosByCondition = false;
    ReloadList();
}

void TInfoViewBaseForm::ShowInfos(const QString& ACondition)
{
    SaveViewSetting();
    FFolderID = InvalidID;
    // Kept as a member because each reload builds the data set from the condition again.
    FCondition = ACondition;
    FShowInfosByCondition = true;
    FShowAllInfos = FShowDeletedInfos = false;
    ReloadList();
}

// Users let go before the things they use are destroyed: first the views drop the model, then the
// model goes, then the comment frame and the controller drop the data set, which goes last. It may
// run with nothing loaded, as on the first ReloadList.
void TInfoViewBaseForm::FreeDataSet()
{
    grdListMainView->SetSourceModel(nullptr);
    grdListCardView->SetSourceModel(nullptr);
    tlList->SetDataSetModel(nullptr);
    delete FModel;
    FModel = nullptr;
    if (FInfoCommentFrame)
        FInfoCommentFrame->SetDataSource(nullptr);
    FInfoViewController->SetInfoViewDataSet(nullptr);
    FInfoViewDataSet.reset();
}

// Rebuilds the list for the present mode flags. The new data set takes its sort and its sub-folder
// choice from the view setting, so the setting is loaded first; the frames are bound once the data
// set exists.
void TInfoViewBaseForm::ReloadList()
{
    EnsureDesigned();
    ApplyReadOnly();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs on the way out, after an exception too, so that the wait cursor does not stay. For
    // table and cards it also goes back to the last selected record; the tree does this in the
    // body, after unfolding its nodes.
    auto restore = qScopeGuard([this]() {
        if (FInfoViewDataSet && FViewSetting && GetViewType() != gvtTree) {
            const int last = FViewSetting->GeneralViewSettingObj().LastSelectedRecordID();
            if (last != InvalidID)
                FInfoViewDataSet->LocateKey(last);
            if (CurrentView() && FModel)
                CurrentView()->SetFocusedSourceRow(FModel->CurrentRow());
            FInfoViewController->OnlySelectFocusedRecord();
        }
        QApplication::restoreOverrideCursor();
    });
    // Must come before FreeDataSet, since the nodes can be read only while the old model still
    // feeds the tree.
    RememberExpandedNodes();
    FreeDataSet();
    LoadViewSetting();
    // The card view is made anew and takes the setting once it has its rows.
    const bool cards = GetViewType() == gvtCard;
    if (!cards)
        ApplyViewSetting();
    FInfoViewDataSet = CreateInfoViewDataSet();
    FModel = new TqxDataSetModel(&FInfoViewDataSet->DataSet(), {}, this);
    // Model and view follow each other: FocusedRowChanged passes the view's row to the model and
    // this passes the model's row to the view. The comparison on each side stops the echo.
    connect(FModel, &TqxDataSetModel::CurrentRowChanged, this, [this](int ARow) {
        Application::Guarded([this, ARow]() {
            if (TqxCustomGridView* view = CurrentView(); view && ARow >= 0 && view->FocusedSourceRow() != ARow)
                view->SetFocusedSourceRow(ARow);
        });
    });
    if (cards) {
        RecreateCardView();
        BindViews();
        ApplyViewSetting();
    } else {
        BindViews();
    }
    FInfoCommentFrame->SetDataSource(&FInfoViewDataSet->DataSet());
    FInfoCommentFrame->SetDataField(FInfoClass->GetCommentFieldName());
    FInfoCommentFrame->SetInfoObject(&FInfoViewDataSet->InfoObject());
    if (FInfoDetailsFrame)
        FInfoDetailsFrame->SetInfoObject(&FInfoViewDataSet->InfoObject());
    // Goes to the last selected record if it is in the list, otherwise to the first top node. With
    // no stored record, row is -1 and the target is the source row of node (0, 0), asked from the
    // tree because nodes and data rows can stand in different orders.
    if (GetViewType() == gvtTree && FModel->rowCount() > 0) {
        tlList->collapseAll();
        ExpandRememberedNodes();
        const int last = FViewSetting->GeneralViewSettingObj().LastSelectedRecordID();
        const int row = last == InvalidID ? -1 : RowOfKey(last);
        const QModelIndex first = tlList->TreeModel().index(0, 0);
        const int target = row >= 0 ? row : tlList->TreeModel().SourceRowOfNode(first);
        FModel->SetCurrentRow(target);
        tlList->SetFocusedSourceRow(target);
        tlList->SelectSourceRow(target, true);
    }
    if (auto* allFields = qobject_cast<TInfoAllFieldsFrame*>(FInfoDetailsFrame))
        allFields->RefreshFieldsVisibleProp();
    ArrangePanes();
}

// Keeps record ids, because the node indexes die with the model. Outside the tree the set is left
// alone, so an earlier one can still serve the next reload of the tree.
void TInfoViewBaseForm::RememberExpandedNodes()
{
    if (!FModel || GetViewType() != gvtTree)
        return;
    FExpandedNodeIDs.clear();
    for (const QModelIndex& node : tlList->TreeModel().AllNodes())
        if (tlList->isExpanded(node))
            FExpandedNodeIDs.insert(TqxCxGridUtils::GetRecordIDOfNode(*tlList, node));
}

void TInfoViewBaseForm::ExpandRememberedNodes()
{
    for (const QModelIndex& node : tlList->TreeModel().AllNodes())
        if (FExpandedNodeIDs.contains(TqxCxGridUtils::GetRecordIDOfNode(*tlList, node)))
            tlList->expand(node);
}

// Gives the model to the current view and points the controller at that view and the data set.
// FModel must exist and the view type must already be settled.
void TInfoViewBaseForm::BindViews()
{
    TqxCustomGridView* view = CurrentView();
    if (view == tlList)
        tlList->SetDataSetModel(FModel);
    else
        view->SetSourceModel(FModel);
    TqxCxGridUtils::AutoSetGridModeProperty(*view, FModel->rowCount());
    if (view == grdListCardView)
        TqxCxGridUtils::CopyFieldsFromTableViewToCardView(*grdListMainView, *grdListCardView);
    // In Qt a view gets a new selection model with a new model, so the handlers are connected here
    // and not in ConnectView. The disconnect keeps them from running twice when the selection
    // model is the same as before.
    if (QItemSelectionModel* selection = view->ItemView()->selectionModel()) {
        disconnect(selection, nullptr, this, nullptr);
        connect(selection, &QItemSelectionModel::currentRowChanged, this,
                [this]() { Application::Guarded([this]() { FocusedRowChanged(); }); });
        connect(selection, &QItemSelectionModel::selectionChanged, this,
                [this]() { Application::Guarded([this]() { SelectionChanged(); }); });
    }
    if (view == tlList)
        FInfoViewController->SetTreeList(tlList);
    else
        FInfoViewController->SetGridView(view);
    FInfoViewController->SetInfoViewDataSet(FInfoViewDataSet.get());
}

QString TInfoViewBaseForm::SortSQL(TDataSetSortInfo& ASortInfo) const
{
    const QStringList columns =
        TKdDataGateway::GetConn().GetTableColumns(FInfoClass->GetTableName(), gtckAll).split(QLatin1Char(','));
    return ASortInfo.AsSQL(columns);
}

std::unique_ptr<TInfoViewDataSet> TInfoViewBaseForm::CreateInfoViewDataSet()
{
    auto* sortInfo =
        FViewSetting ? qobject_cast<TDataSetSortInfo*>(FViewSetting->GridViewSettingObj().SortInfo()) : nullptr;
    // A lambda because it may run twice: with the stored sort and, if that fails, once more
    // without one.
    auto create = [this](const QString& ASort) {
        if (FShowInfosByCondition)
            return TInfoViewDataSet::Create(FCondition, FInfoClass, ASort);
        // Sub-folder ids are collected only for a real folder whose setting asks for them;
        // otherwise the list of ids is empty.
        const bool subFolders =
            FFolderID != InvalidID && FViewSetting && FViewSetting->GeneralViewSettingObj().ShowRecordsOfSubFolders();
        const QList<int> subFolderIDs =
            subFolders ? TFolderUtils::GetSubFolderIDs(FInfoTypeID, FFolderID, false) : QList<int>();
        return TInfoViewDataSet::Create(FInfoClass, FFolderID, FShowAllInfos, FShowDeletedInfos, ASort, subFolders,
                                        subFolderIDs);
    };
    std::unique_ptr<TInfoViewDataSet> dataSet;
    try {
        dataSet = create(sortInfo ? SortSQL(*sortInfo) : QString());
    } catch (const EAbort&) {
        // A deliberate abort goes on to the caller and is not taken for a sort that failed.
        throw;
    } catch (...) {
        // A stored sort the data set cannot follow is forgotten.
        qCWarning(lcViews) << "the list opens unsorted:" << ExceptionMessage(std::current_exception());
        if (sortInfo)
            sortInfo->Clear();
        // The header is cleared along with the setting, or it would show an order the rows do not
        // have. If the unsorted attempt fails too, that exception reaches the caller.
        grdListMainView->Columns().ClearSorting();
        dataSet = create(QString());
    }
    if (FInfoViewFilterInfo)
        dataSet->SetBaseFilter(BaseFilterOf(FInfoClass, FInfoViewFilterInfo->GetFilterAsSQL()));
    // Another record has other fields filled, so the rows shown under a field range must be worked
    // out again on each scroll.
    dataSet->AddAfterScroll(TDataSetNotifyEvent(this, [this](TqxDataSet&) {
        if (auto* allFields = qobject_cast<TInfoAllFieldsFrame*>(FInfoDetailsFrame))
            allFields->RefreshFieldsVisibleProp();
    }));
    dataSet->AddInfoRecordChangedListener(
        TInfoRecordChangedEvent(this, [this](IInfoRecordNavigator*) { TellRecordChanged(); }));
    // A record added to the tree (a new sub-task) is shown: its parents unfold.
    dataSet->AddOnAddedNewObject(TAddedNewObjectEvent(this, [this](TObject*, TDomainObject& AObject) {
        if (GetViewType() != gvtTree)
            return;
        const QModelIndex node = tlList->NodeOfRecordID(AObject.Key());
        if (node.isValid())
            tlList->scrollTo(node);
    }));
    return dataSet;
}

// Changes the open data set only; the next CreateInfoViewDataSet reads the filter from
// FInfoViewFilterInfo again.
void TInfoViewBaseForm::SetInfoViewBaseFilter(const QString& ABaseFilter)
{
    if (FInfoViewDataSet)
        FInfoViewDataSet->SetBaseFilter(BaseFilterOf(FInfoClass, ABaseFilter));
}

// ---- view settings ----

namespace {

// The ShowInfos family leaves at most one flag set, and none set means a folder.
TViewSettingType TypeOfMode(bool AAll, bool ADeleted, bool ACondition)
{
    return AAll ? vstAllInfos : ADeleted ? vstDeletedInfos : ACondition ? vstFindResults : vstInfoFolder;
}

}  // namespace

void TInfoViewBaseForm::LoadViewSetting()
{
    // Dropped first, so that a failing Create leaves the page without a setting and not with that
    // of another list.
    FViewSetting.reset();
    FViewSetting = TViewSetting::Create(
        FInfoTypeID, TypeOfMode(FShowAllInfos, FShowDeletedInfos, FShowInfosByCondition), FFolderID, false);
}

void TInfoViewBaseForm::ApplyViewSetting()
{
    TGridViewSetting& grid = FViewSetting->GridViewSettingObj();
    FGridViewCustomizer->ApplyToGrid(grid);
    if (FInfoViewFilterInfo)
        FInfoViewFilterInfo->SetFilterInfo(grid.FilterInfo());
    TGeneralViewSetting& general = FViewSetting->GeneralViewSettingObj();
    if (auto* allFields = qobject_cast<TInfoAllFieldsFrame*>(FInfoDetailsFrame);
        allFields && general.AllowSetShowDetailsFieldRange())
        allFields->SetShowFieldRange(general.ShowDetailsFieldRange());
    // Tells SetViewType that the change comes from the stored setting. Otherwise it would post
    // data and write the page's present state over the setting just loaded.
    FSettingView = true;
    auto done = qScopeGuard([this]() { FSettingView = false; });
    SetViewType(grid.GridViewType());
}

void TInfoViewBaseForm::UpdateGridViewSetting()
{
    if (!FInfoViewDataSet || !FViewSetting)
        return;
    // The customizer works on the grid, not on the tree, so the tree's layout has to reach the
    // table's columns first or the user's changes there would be lost.
    if (GetViewType() == gvtTree)
        TqxCxGridUtils::SyncLayoutFromTreeListToTableView(*tlList, *grdListMainView);
    TGridViewSetting& grid = FViewSetting->GridViewSettingObj();
    FGridViewCustomizer->LoadFromGrid(grid);
    grid.SetGridViewType(GetViewType());
    if (FInfoViewFilterInfo)
        grid.SetFilterInfo(FInfoViewFilterInfo->GetFilterInfo());
}

void TInfoViewBaseForm::UpdateGeneralViewSetting()
{
    if (!FInfoViewDataSet || !FViewSetting)
        return;
    TGeneralViewSetting& general = FViewSetting->GeneralViewSettingObj();
    if (auto* allFields = qobject_cast<TInfoAllFieldsFrame*>(FInfoDetailsFrame);
        allFields && general.AllowSetShowDetailsFieldRange())
        general.SetShowDetailsFieldRange(allFields->ShowFieldRange());
    StorePaneProportions();
    // An empty list stores InvalidID, which ReloadList reads as no record to return to.
    const int key = CurrentKey();
    general.SetLastSelectedRecordID(key);
}

void TInfoViewBaseForm::StorePaneProportions()
{
    // Sizes that ArrangePanes is just setting are not the user's choice and must not be stored.
    if (!FViewSetting || FArranging)
        return;
    TGeneralViewSetting& general = FViewSetting->GeneralViewSettingObj();
    const QList<int> panes = spltrDetails->sizes();
    // The size of a hidden pane says nothing about the proportion, so both must show. isVisibleTo
    // also answers true while the page itself is hidden, which lets the sizes be stored when
    // another page is in front.
    if (pnlDetails->isVisibleTo(this) && pnlComment->isVisibleTo(this) && panes.size() == 2 && panes[1] > 0) {
        const int width = panes[0] + panes[1];
        if (width > 0)
            general.SetCommentWidthPercent(panes[1] * 100.0 / width);
    }
    const QList<int> list = spltrList->sizes();
    if (pnlDetailsComment->isVisibleTo(this) && list.size() == 2 && list[1] > 0) {
        // The handle counts in, because PanesHeight takes its share of the whole page height: 396
        // and 200 with a handle of 4 make 600, so 33.3 percent is stored and gives 200 again.
        const int height = list[0] + list[1] + spltrList->handleWidth();
        if (height > 0)
            general.SetDetailsCommentHeightPercent(list[1] * 100.0 / height);
    }
}

void TInfoViewBaseForm::SaveViewSetting()
{
    if (!FInfoViewDataSet || !FViewSetting)
        return;
    // The destructor comes through here too, where an exception must not escape, and the ShowInfos
    // family should still open the next list. A failure is therefore only logged.
    try {
        UpdateGridViewSetting();
        UpdateGeneralViewSetting();
        FViewSetting->PrepareForSave();
        if (FViewSetting->Modified())
            FViewSetting->SafeSave();
    } catch (...) {
        qCWarning(lcViews) << "the list's view setting was not saved:" << ExceptionMessage(std::current_exception());
    }
}

QString TInfoViewBaseForm::GetGridViewSetting()
{
    EnsureDesigned();
    // A fresh setting is filled, so FViewSetting stays untouched. A class that can be shown as a
    // tree starts as one.
    TGridViewSetting setting(FInfoClass ? FInfoClass->DefaultStretchColumnFieldName() : QString());
    FGridViewCustomizer->LoadFromGrid(setting);
    setting.SetGridViewType(FInfoClass && FInfoClass->CanShowAsTreeView() ? gvtTree : gvtTable);
    return setting.AsString();
}

// ---- panes ----

int TInfoViewBaseForm::PanesHeight(int APageHeight, double APercent)
{
    // A page 600 high at 40 percent gives 240; 5 percent counts as 10 and gives 60.
    return RoundEven(APageHeight * Limited(APercent) / 100.0);
}

int TInfoViewBaseForm::CommentWidth(int APanesWidth, int ASplitterWidth, double APercent)
{
    // The handle is taken off first: 804 wide with a handle of 4 at 25 percent gives 200.
    return RoundEven(Limited(APercent) * (APanesWidth - ASplitterWidth) / 100.0);
}

// More than a question: it also stores its answer in FLastCanShowDetailsCommentCtrls. A caller
// that wants to notice a change must read the old value first, as SelectionChanged does.
bool TInfoViewBaseForm::CanShowDetailsCommentCtrls()
{
    FLastCanShowDetailsCommentCtrls = FInfoViewController->SelectedFocusedRecordOnly();
    return FLastCanShowDetailsCommentCtrls;
}

void TInfoViewBaseForm::ArrangePanes(bool ALock)
{
    if (!FViewSetting)
        return;
    FArranging = true;
    // The guard covers the early return below as well, so painting is switched on again and
    // StorePaneProportions works once more.
    auto done = qScopeGuard([this, ALock]() {
        FArranging = false;
        if (ALock)
            setUpdatesEnabled(true);
    });
    if (ALock)
        setUpdatesEnabled(false);
    const bool canShow = CanShowDetailsCommentCtrls();
    TGeneralViewSetting& general = FViewSetting->GeneralViewSettingObj();
    const bool details = general.ShowDetails();
    const bool comment = general.ShowComment();
    if (!details && !comment) {
        pnlDetailsComment->hide();
        return;
    }
    const int pageHeight = pnlBorder->height();
    const int panesHeight = PanesHeight(pageHeight, general.DetailsCommentHeightPercent());
    pnlDetailsComment->show();
    // With a page 600 high at 40 percent the list gets 356 and the panes 240, the other 4 being
    // the handle.
    spltrList->setSizes({std::max(0, pageHeight - panesHeight - SplitterSize), panesHeight});
    // The setting says whether a pane is wanted, canShow whether there is a single record to show.
    // The surrounding panel stays visible either way, so the list's height does not jump as the
    // selection changes.
    pnlDetails->setVisible(details && canShow);
    pnlComment->setVisible(comment && canShow);
    if (details && comment) {
        // The comment pane stands on the side away from the details.
        const int width = pnlDetailsComment->width();
        const int commentWidth = CommentWidth(width, SplitterSize, general.CommentWidthPercent());
        const bool atLeft = general.ShowDetailsAtLeft();
        // insertWidget moves a pane that is already in the splitter, and the comment pane takes
        // the other place. The sizes below must follow the same order: 804 wide with the comment
        // at 25 percent gives 600 and 200 with the details at the left, 200 and 600 otherwise.
        spltrDetails->insertWidget(atLeft ? 0 : 1, pnlDetails);
        const int detailsWidth = std::max(0, width - SplitterSize - commentWidth);
        spltrDetails->setSizes(atLeft ? QList<int>{detailsWidth, commentWidth}
                                      : QList<int>{commentWidth, detailsWidth});
    }
    // With both panes hidden the bare panel is seen, so it turns grey when there is no single
    // record to show and takes the window colour again when there is.
    QPalette palette = pnlDetailsComment->palette();
    palette.setColor(QPalette::Window,
                     canShow ? QApplication::palette().color(QPalette::Window) : QColor(0xA0, 0xA0, 0xA4));
    pnlDetailsComment->setPalette(palette);
}

// Changes visibility and colour but no sizes, which spares a full layout each time the user moves
// from row to row.
void TInfoViewBaseForm::ArrangePanesQuick()
{
    if (!FViewSetting)
        return;
    const bool canShow = CanShowDetailsCommentCtrls();
    TGeneralViewSetting& general = FViewSetting->GeneralViewSettingObj();
    pnlDetails->setVisible(general.ShowDetails() && canShow);
    pnlComment->setVisible(general.ShowComment() && canShow);
    QPalette palette = pnlDetailsComment->palette();
    palette.setColor(QPalette::Window,
                     canShow ? QApplication::palette().color(QPalette::Window) : QColor(0xA0, 0xA0, 0xA4));
    pnlDetailsComment->setPalette(palette);
}

void TInfoViewBaseForm::resizeEvent(QResizeEvent* AEvent)
{
    TWorkPageBaseForm::resizeEvent(AEvent);
    // Applies the stored percentages to the new size. Before a setting is loaded, ArrangePanes
    // returns at once.
    Application::Guarded([this]() { ArrangePanes(false); });
}

void TInfoViewBaseForm::ToggleShowDetails()
{
    if (!FViewSetting)
        return;
    // Taken while the panes still have the sizes the user gave them; ArrangePanes reads the
    // percentages back after the switch.
    StorePaneProportions();
    TGeneralViewSetting& general = FViewSetting->GeneralViewSettingObj();
    general.SetShowDetails(!general.ShowDetails());
    ArrangePanes();
}

void TInfoViewBaseForm::ToggleShowComment()
{
    if (!FViewSetting)
        return;
    StorePaneProportions();
    TGeneralViewSetting& general = FViewSetting->GeneralViewSettingObj();
    general.SetShowComment(!general.ShowComment());
    ArrangePanes();
}

void TInfoViewBaseForm::ShowDetailsAtLeft(bool AShowAtLeft)
{
    if (!FViewSetting)
        return;
    StorePaneProportions();
    FViewSetting->GeneralViewSettingObj().SetShowDetailsAtLeft(AShowAtLeft);
    ArrangePanes();
}

void TInfoViewBaseForm::SetShowDetailsFieldRange(int AShowFieldRange)
{
    if (auto* allFields = qobject_cast<TInfoAllFieldsFrame*>(FInfoDetailsFrame))
        allFields->SetShowFieldRange(AShowFieldRange);
}

void TInfoViewBaseForm::GetShowInfoFieldRangeTypes(TStrings& ARangeTypes) const
{
    ARangeTypes.Clear();
    // Without an all-fields frame the list stays empty, so there is no range to choose.
    if (qobject_cast<TInfoAllFieldsFrame*>(FInfoDetailsFrame))
        TInfoAllFieldsFrame::GetShowInfoFieldRangeTypes(ARangeTypes);
}

bool TInfoViewBaseForm::CurrShowInfoFieldRangeIs(int AShowFieldRange) const
{
    const auto* allFields = qobject_cast<TInfoAllFieldsFrame*>(FInfoDetailsFrame);
    // Without an all-fields frame there is no filter, so only range 0, all fields, counts as
    // current.
    return allFields ? allFields->ShowFieldRange() == AShowFieldRange : AShowFieldRange == 0;
}

int TInfoViewBaseForm::GetCardLayoutDirection() const
{
    return TqxCxGridUtils::GetCardLayoutDirection(grdListCardView->LayoutDirection());
}

void TInfoViewBaseForm::SetCardLayoutDirection(int AValue)
{
    grdListCardView->SetLayoutDirection(TqxCxGridUtils::GetCxCardLayoutDirection(AValue));
}

void TInfoViewBaseForm::ExpandAll()
{
    if (GetTreeList())
        GetTreeList()->expandAll();
}

void TInfoViewBaseForm::CollapseAll()
{
    if (GetTreeList())
        GetTreeList()->collapseAll();
}

void TInfoViewBaseForm::CloseRichViewDialogs()
{
    if (FInfoCommentFrame)
        FInfoCommentFrame->CloseRichViewDialogs();
}

void TInfoViewBaseForm::ToggleShowRecordsOfSubFolders()
{
    if (!FViewSetting || FAdvancedFindForm || FFolderID == InvalidID)
        return;
    TGeneralViewSetting& general = FViewSetting->GeneralViewSettingObj();
    // The changed flag survives the reload only because ShowInfos saves the setting before
    // ReloadList loads it again.
    general.SetShowRecordsOfSubFolders(!general.ShowRecordsOfSubFolders());
    ShowInfos(FFolderID);
}

// ---- view types ----

TGridViewType TInfoViewBaseForm::GetViewType() const
{
    // The widgets themselves are the state; no separate field holds the view type. isVisibleTo
    // gives the right answer even before the page is shown.
    if (GetTreeList() && tlList->isVisibleTo(this))
        return gvtTree;
    return grdList->ActiveView() == grdListCardView ? gvtCard : gvtTable;
}

TqxCustomGridView* TInfoViewBaseForm::CurrentView() const
{
    switch (GetViewType()) {
    case gvtTree: return tlList;
    case gvtCard: return grdListCardView;
    default: return grdListMainView;
    }
}

// Carries the column layout over by way of the table: leaving the tree syncs into it, entering
// cards or tree syncs out of it. The views not shown lose their model, so only the visible one
// follows the data.
void TInfoViewBaseForm::SetViewType(TGridViewType AGridViewType)
{
    // Asked before any view is hidden, because hiding takes the focus away; the new view gets it
    // back at the end.
    const bool hadFocus = pnlList->isAncestorOf(QApplication::focusWidget());
    // On a switch by the user, pending data is posted and the current record's key stored, so that
    // the record can be found again in the new view.
    if (!FSettingView) {
        SaveData();
        UpdateGeneralViewSetting();
    }
    if (AGridViewType == gvtAuto)
        AGridViewType = FInfoClass && FInfoClass->CanShowAsTreeView() ? gvtTree : gvtTable;
    if (AGridViewType == gvtTree) {
        grdListMainView->SetSourceModel(nullptr);
        grdListCardView->SetSourceModel(nullptr);
        // The first switch creates the tree's columns; later ones bring over the layout alone.
        if (tlList->Columns().Count() > 0) {
            TqxCxGridUtils::SyncLayoutFromTableViewToTreeList(*grdListMainView, *tlList);
        } else {
            TqxCxGridUtils::CopyFieldsFromTableViewToTreeList(*grdListMainView, *tlList);
            // The record class's user order orders the tree's children while no column is sorted.
            const QString order = FInfoClass ? FInfoClass->GetOrderFieldName() : QString();
            if (!order.isEmpty() && TqxCxGridUtils::GetColumnByFieldName(*tlList, order))
                tlList->SetOrderFieldName(order);
        }
        grdList->hide();
        tlList->show();
    } else {
        // Only a tree with a model has a layout worth keeping. During a reload FreeDataSet has
        // taken the model away, and copying the old tree layout would overwrite the setting
        // ApplyViewSetting has just put into the table.
        if (tlList->isVisibleTo(this) && tlList->SourceModel())
            TqxCxGridUtils::SyncLayoutFromTreeListToTableView(*tlList, *grdListMainView);
        tlList->hide();
        tlList->SetDataSetModel(nullptr);
        if (AGridViewType == gvtCard) {
            grdListMainView->SetSourceModel(nullptr);
            if (grdListCardView->Columns().Count() > 0)
                TqxCxGridUtils::SyncLayoutFromTableViewToCardView(*grdListMainView, *grdListCardView);
            else
                TqxCxGridUtils::CopyFieldsFromTableViewToCardView(*grdListMainView, *grdListCardView);
            grdList->SetActiveView(grdListCardView);
        } else {
            grdListCardView->SetSourceModel(nullptr);
            grdList->SetActiveView(grdListMainView);
        }
        grdList->show();
    }
    // When a table or tree is reloaded there is no model yet, and ReloadList binds the view itself
    // afterwards.
    if (FModel) {
        BindViews();
        if (FViewSetting) {
            const int last = FViewSetting->GeneralViewSettingObj().LastSelectedRecordID();
            if (last != InvalidID)
                FInfoViewDataSet->LocateKey(last);
        }
        CurrentView()->SetFocusedSourceRow(FModel->CurrentRow());
        FInfoViewController->OnlySelectFocusedRecord();
    }
    TellRecordChanged();
    ArrangePanes();
    if (hadFocus)
        CurrentView()->ItemView()->setFocus();
}

// ---- focus, selection, sorting ----

int TInfoViewBaseForm::CurrentKey() const
{
    // An empty data set, or one at its beginning and end at once, has no current record whose key
    // could be asked.
    if (!FInfoViewDataSet || FInfoViewDataSet->DataSet().IsEmpty() ||
        (FInfoViewDataSet->Eof() && FInfoViewDataSet->Bof()))
        return InvalidID;
    return FInfoViewDataSet->InfoObject().Key();
}

int TInfoViewBaseForm::RowOfKey(int AKey) { return CurrentView() ? CurrentView()->SourceRowOfKey(AKey) : -1; }

void TInfoViewBaseForm::FocusedRowChanged()
{
    TqxCustomGridView* view = CurrentView();
    if (!FModel || !view)
        return;
    const int row = view->FocusedSourceRow();
    if (row >= 0 && row != FModel->CurrentRow())
        FModel->SetCurrentRow(row);
    // Ctrl or Shift means the user is building a selection, so a moved focus must not reduce it to
    // one row.
    const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
    const bool single = !(keys & (Qt::ControlModifier | Qt::ShiftModifier)) && FocusLeftTheSelection(*view, row);
    if (single) {
        // In grid mode the selection waits for a posted message. It carries the row, and
        // PrivateMessage checks that this row still has the focus before selecting it.
        if (view->ColumnsModel().GridMode())
            PostPrivateMessage(this, WM_SINGLE_SELECTION, row, 0);
        else
            SingleSelection(row);
    }
    TellRecordChanged();
    if (!single && CanShowDetailsCommentCtrls() != FLastCanShowDetailsCommentCtrls)
        ArrangePanes();
    else if (!single)
        ArrangePanes();
}

// True when at most one row is selected and the focused row is not it. With row 3 selected and the
// focus on 4 it is true; with rows 3 to 5 selected it is false, so a larger selection stays.
bool TInfoViewBaseForm::FocusLeftTheSelection(TqxCustomGridView& AView, int ARow)
{
    const std::vector<int> selected = AView.SelectedSourceRows();
    return AView.MultiSelect() && ARow >= 0 && selected.size() <= 1 &&
           std::find(selected.begin(), selected.end(), ARow) == selected.end();
}

void TInfoViewBaseForm::SingleSelection(int ASourceRow)
{
    TqxCustomGridView* view = CurrentView();
    if (!view || !FModel)
        return;
    {
        // Blocks the signals so that SelectionChanged does not react to the moment with nothing
        // selected. The view hears nothing either, hence the repaint by hand and the explicit
        // calls for panes and listeners. A row out of range leaves the selection empty.
        const QSignalBlocker quiet(view->ItemView()->selectionModel());
        view->ClearSelection();
        if (ASourceRow >= 0 && ASourceRow < FModel->rowCount())
            view->SelectSourceRow(ASourceRow, true);
    }
    view->ItemView()->viewport()->update();
    ArrangePanesQuick();
    TellSelectionChanged();
}

void TInfoViewBaseForm::SelectionChanged()
{
    // Read before the call, which overwrites it. The panes are arranged again only when the answer
    // flips, not for each further row selected.
    const bool was = FLastCanShowDetailsCommentCtrls;
    if (CanShowDetailsCommentCtrls() != was)
        ArrangePanes();
}

// Called for a moved focus, for a change of view type and when the data set reports a changed
// record; listeners get the page as their navigator.
void TInfoViewBaseForm::TellRecordChanged() { FInfoRecordOnChangedListeners.Call(this); }

void TInfoViewBaseForm::TellSelectionChanged() { FSelectionChangedListeners.Call(*this); }

void TInfoViewBaseForm::TableSortingChanged()
{
    if (!FInfoViewDataSet || !FViewSetting)
        return;
    auto* sortInfo = qobject_cast<TDataSetSortInfo*>(FViewSetting->GridViewSettingObj().SortInfo());
    if (!sortInfo)
        return;
    // The header's order goes into the setting's sort info first, so the data set and the saved
    // setting use the same one.
    TqxCxGridTableViewExtender(grdListMainView, FInfoViewDataSet.get()).GetSortInfo(*sortInfo);
    // Sorting moves the rows, so the record is remembered by its key, found again afterwards and
    // focused at its new row.
    const int key = CurrentKey();
    FInfoViewDataSet->SetSort(SortSQL(*sortInfo));
    if (key != InvalidID && FInfoViewDataSet->LocateKey(key) && FModel)
        CurrentView()->SetFocusedSourceRow(FModel->CurrentRow());
}

// Sorts by this column alone and keeps the direction in use: descending when some sorted column
// descends and none ascends, otherwise ascending. So a mixed sort, or none at all, gives
// ascending.
void TInfoViewBaseForm::SortBy(TqxGridColumn& AColumn)
{
    TqxGridColumns& columns = grdListMainView->Columns();
    bool ascending = false;
    bool descending = false;
    for (const TqxGridColumn* sorted : columns.SortedItems()) {
        ascending = ascending || sorted->SortOrder == gsoAscending;
        descending = descending || sorted->SortOrder == gsoDescending;
    }
    {
        // The inner block ends the update before TableSortingChanged reads the new order.
        TqxGridUpdate update(columns);
        columns.ClearSorting();
        columns.SetSortOrder(AColumn, !ascending && descending ? gsoDescending : gsoAscending);
    }
    TableSortingChanged();
    if (tlList->Columns().Count() > 0)
        TqxCxGridUtils::SyncLayoutFromTableViewToTreeList(*grdListMainView, *tlList);
}

void TInfoViewBaseForm::SortDirection(TSortDirection ADirection)
{
    TqxGridColumns& columns = grdListMainView->Columns();
    {
        TqxGridUpdate update(columns);
        // Each sorted column takes the same direction; with none sorted, the order stays as it is.
        for (TqxGridColumn* sorted : columns.SortedItems())
            columns.SetSortOrder(*sorted, TGridViewCustomizer::GetDataSortOrder(ADirection));
    }
    TableSortingChanged();
    if (tlList->Columns().Count() > 0)
        TqxCxGridUtils::SyncLayoutFromTableViewToTreeList(*grdListMainView, *tlList);
}

void TInfoViewBaseForm::RemoveSorting()
{
    grdListMainView->Columns().ClearSorting();
    TableSortingChanged();
    // The tree has columns of its own and needs the new state copied; before its first use there
    // is nothing to update.
    if (tlList->Columns().Count() > 0)
        TqxCxGridUtils::SyncLayoutFromTableViewToTreeList(*grdListMainView, *tlList);
}

QList<QPair<QString, TqxGridColumn*>> TInfoViewBaseForm::GetInfoListColumns() const
{
    QList<QPair<QString, TqxGridColumn*>> result;
    TqxGridColumns& columns = grdListMainView->Columns();
    // The pointers lead to the table's own columns and are good only as long as those exist.
    for (int i = 0; i < columns.Count(); ++i)
        result.append({TqxCxGridUtils::GetColumnActualCaption(*grdListMainView, columns.Item(i)), &columns.Item(i)});
    return result;
}

bool TInfoViewBaseForm::SortByInfoListColumn(const TqxGridColumn& AColumn) const
{
    const std::vector<TqxGridColumn*> sorted = grdListMainView->Columns().SortedItems();
    // Compared by address, so AColumn must be the table's own column, as GetInfoListColumns gives
    // it, and not a copy.
    return std::find(sorted.begin(), sorted.end(), &AColumn) != sorted.end();
}

bool TInfoViewBaseForm::SortByDirection(TSortDirection ADirection) const
{
    // One matching column is enough, so with mixed sorting both directions answer true.
    const TqxGridSortOrder order = TGridViewCustomizer::GetDataSortOrder(ADirection);
    for (const TqxGridColumn* sorted : grdListMainView->Columns().SortedItems())
        if (sorted->SortOrder == order)
            return true;
    return false;
}

void TInfoViewBaseForm::LocateOrFilter(TLocateOrFilterType ALocateOrFilterType, const QString& ALeftStrOfInfoName)
{
    if (FInfoViewDataSet)
        FInfoViewDataSet->LocateOrFilter(ALocateOrFilterType, ALeftStrOfInfoName);
}

void TInfoViewBaseForm::CancelLocateOrFilter()
{
    if (FInfoViewDataSet)
        FInfoViewDataSet->CancelLocateOrFilter();
}

bool TInfoViewBaseForm::PrivateMessage(TqxMessageEvent& AMessage)
{
    switch (AMessage.Msg()) {
    case WM_FOCUS_LIST:
        // Posted by eventFilter on a mouse press, so the focus moves after the press has been
        // dealt with.
        if (QWidget* view = CurrentView()->ItemView(); view->focusPolicy() != Qt::NoFocus && !view->hasFocus())
            view->setFocus();
        return true;
    case WM_SINGLE_SELECTION:
        // Posted in grid mode; a selection made meanwhile (Select All) is the user's newer choice and stays.
        if (TqxCustomGridView* view = CurrentView(); view && view->FocusedSourceRow() == int(AMessage.WParam()) &&
                                                     FocusLeftTheSelection(*view, int(AMessage.WParam())))
            SingleSelection(int(AMessage.WParam()));
        return true;
    case QXM_SKIN_CHANGED:
        for (QSplitter* s : {spltrList, spltrDetails})
            s->setStyleSheet(QStringLiteral("QSplitter::handle { background: %1; }")
                                 .arg(ColorToQColor(TqxOfficeColors::GetSplitterColor()).name()));
        return true;
    default: return TWorkPageBaseForm::PrivateMessage(AMessage);
    }
}

// ---- read-only state and notifications ----

bool TInfoViewBaseForm::ReadOnlyState() const
{
    // Deleted records are read-only in each mode of the file; without file options the list counts
    // as editable.
    const TGeneralFileOptions* options = TGeneralFileOptions::Current();
    return FShowDeletedInfos || (options && options->InfoViewMode() == TInfoViewMode::ivmBrowse);
}

// Sets the edit triggers of the views, the columns' Editing flag and both frames together.
// ReloadList calls it after EnsureDesigned, so that the columns and frames exist by then.
void TInfoViewBaseForm::ApplyReadOnly()
{
    const bool readOnly = ReadOnlyState();
    const auto triggers = readOnly ? QAbstractItemView::NoEditTriggers
                                   : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked;
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(grdListMainView), static_cast<QAbstractItemView*>(grdListCardView),
          static_cast<QAbstractItemView*>(tlList)})
        view->setEditTriggers(triggers);
    for (TqxGridColumns* columns : {&grdListMainView->Columns(), &grdListCardView->Columns(), &tlList->Columns()})
        for (int i = 0; i < columns->Count(); ++i)
            columns->Item(i).Editing = !readOnly;
    if (FInfoDetailsFrame)
        FInfoDetailsFrame->SetReadOnly(readOnly);
    if (FInfoCommentFrame)
        FInfoCommentFrame->SetReadOnly(readOnly);
}

void TInfoViewBaseForm::DomainDeleted(TDomainObject* AObject)
{
    if (!AObject || FFolderID == InvalidID || FShowAllInfos || FShowDeletedInfos || FShowInfosByCondition)
        return;
    // Only the page of this very folder reacts; the tests above leave out the modes that are not
    // tied to a folder.
    if (AObject->Key() != FFolderID)
        return;
    // The folder's setting went with it: nothing is saved.
    FreeDataSet();
    // With both gone, the SaveViewSetting calls of the next ShowInfos and of the destructor return
    // at once.
    FViewSetting.reset();
}

void TInfoViewBaseForm::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    if (AModifiedOptionsKinds.Contains(okFont))
        ApplyRecordListFont();
    if (AModifiedOptionsKinds.Contains(okInfoViewMode)) {
        // Pending edits are saved first, because the new mode may make the list read-only.
        SafeSaveData();
        ApplyReadOnly();
    }
}

bool TInfoViewBaseForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    TqxCustomGridView* view = CurrentView();
    // Views that are not current, and other watched objects, go straight to the base class.
    if (!view || (AWatched != view->ItemView() && AWatched != view->ItemView()->viewport()))
        return TWorkPageBaseForm::eventFilter(AWatched, AEvent);
    Application::Guarded([&]() {
        if (AEvent->type() == QEvent::MouseButtonPress) {
            PostPrivateMessage(this, WM_FOCUS_LIST);
        } else if (AEvent->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(AEvent);
            if (mouse->button() == Qt::LeftButton &&
                !view->ItemView()->indexAt(mouse->position().toPoint()).isValid() &&
                FInfoViewController->CanInsertInfo())
                FInfoViewController->InsertInfo();
        } else if (AEvent->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(AEvent);
            if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier &&
                FInfoViewController->CanDeleteInfo())
                FInfoViewController->DeleteInfo();
        }
    });
    // The reactions above do not consume the event: the base class's answer decides whether the
    // view gets it.
    return TWorkPageBaseForm::eventFilter(AWatched, AEvent);
}

// ---- the work page's protocol ----

bool TInfoViewBaseForm::CheckData(QString& AErrMsg)
{
    AErrMsg.clear();
    // An open cell editor commits its text when it loses the focus, so the check below sees what
    // was just typed.
    if (QWidget* editor = CurrentView() ? CurrentView()->ItemView()->focusWidget() : nullptr)
        editor->clearFocus();
    return FInfoViewDataSet ? FInfoViewDataSet->Check(AErrMsg) : true;
}

void TInfoViewBaseForm::SaveData()
{
    if (FInfoViewDataSet)
        FInfoViewDataSet->Post();
}

bool TInfoViewBaseForm::CloseQuery()
{
    // A check that answers false keeps the page (and its pending edit), as one that raises does.
    try {
        QString message;
        if (!CheckData(message)) {
            qCWarning(lcViews) << "the list page stays open:" << message;
            return false;
        }
        // Inside the try as well, so that a failed save keeps the page open like a failed check.
        SaveData();
        return true;
    } catch (...) {
        qCWarning(lcViews) << "the list page stays open:" << ExceptionMessage(std::current_exception());
        return false;
    }
}

void TInfoViewBaseForm::DoBeforeRefreshView()
{
    TWorkPageBaseForm::DoBeforeRefreshView();
    // The pending edit and the layout must be stored now, because RefreshView loads both afresh.
    SafeSaveData();
    SaveViewSetting();
}

void TInfoViewBaseForm::RefreshView()
{
    TWorkPageBaseForm::RefreshView();
    ReloadList();
}

void TInfoViewBaseForm::RefreshViewWhenDateChanges()
{
    SafeSaveData();
    // The filter's SQL is asked for again, as it may depend on the current date.
    if (FInfoViewFilterInfo)
        SetInfoViewBaseFilter(FInfoViewFilterInfo->GetFilterAsSQL());
}

QObject* TInfoViewBaseForm::GetComponentToPrint(bool APreview)
{
    Q_UNUSED(APreview);
    if (GetViewType() == gvtTree) {
        // All nodes are unfolded so that the whole tree can be printed; they stay unfolded
        // afterwards.
        tlList->expandAll();
        return tlList;
    }
    return grdList;
}

void TInfoViewBaseForm::SetActiveControl()
{
    if (FAdvancedFindForm)
        FAdvancedFindForm->FocusTextEditor();
    else
        CurrentView()->ItemView()->setFocus();
}

TInfoObject* TInfoViewBaseForm::FocusedInfoObject() const
{
    // The object belongs to the data set, so the pointer must not be kept beyond the next reload.
    return FInfoViewDataSet ? &FInfoViewDataSet->InfoObject() : nullptr;
}

TDomainPtr<TInfoObject> TInfoViewBaseForm::CreateSelectedInfoObject()
{
    // In contrast to FocusedInfoObject this makes an object of its own, from the first selected
    // id, and gives an empty pointer when nothing is selected.
    const QList<int> ids = GetSelectedRecordIDs();
    if (ids.isEmpty() || !FInfoClass)
        return {};
    return qxDomainDetail::Downcast<TInfoObject>(FInfoClass->Create(ids.first(), false));
}

void TInfoViewBaseForm::AddOnSelectionChangedListener(const TqxMethod<TInfoViewBaseForm&>& AListener)
{
    FSelectionChangedListeners.Add(AListener);
}

void TInfoViewBaseForm::RemoveOnSelectionChangedListener(const TqxMethod<TInfoViewBaseForm&>& AListener)
{
    FSelectionChangedListeners.Remove(AListener);
}

// ---- IInfoRecordNavigator: the list's current order ----

namespace {

// The first selected row in the view's order.
int FirstSelected(TqxCustomGridView& AView)
{
    // The selected rows need not come sorted, so the lowest is searched for: 7, 3 and 5 give 3,
    // and no selection gives -1.
    const std::vector<int> rows = AView.SelectedSourceRows();
    return rows.empty() ? -1 : *std::min_element(rows.begin(), rows.end());
}

}  // namespace

// The key is ignored; the selection decides. In table and cards no selection gives -1 and so
// false, while the tree answers true whenever its first node is not selected.
bool TInfoViewBaseForm::CanGotoFirst(int AKey)
{
    Q_UNUSED(AKey);
    if (!FInfoViewDataSet || !FModel)
        return false;
    if (GetViewType() == gvtTree) {
        const std::vector<QModelIndex> nodes = tlList->TreeModel().AllNodes();
        return !nodes.empty() && !tlList->selectionModel()->isRowSelected(nodes.front().row(), nodes.front().parent());
    }
    const int first = FirstSelected(*CurrentView());
    return first > 0;
}

bool TInfoViewBaseForm::CanGotoPrior(int AKey) { return CanGotoFirst(AKey); }

bool TInfoViewBaseForm::CanGotoNext(int AKey)
{
    Q_UNUSED(AKey);
    if (!FInfoViewDataSet || !FModel)
        return false;
    if (GetViewType() == gvtTree) {
        const std::vector<QModelIndex> selected = tlList->SelectedNodes();
        return !selected.empty() &&
               tlList->TreeModel().AbsoluteIndexOf(selected.front()) < int(tlList->TreeModel().AllNodes().size()) - 1;
    }
    const int first = FirstSelected(*CurrentView());
    // Of ten rows, row 8 has a next one and row 9 does not. With several rows selected the first
    // counts, so rows 2 to 9 still allow a step to 3.
    return first >= 0 && first < FModel->rowCount() - 1;
}

bool TInfoViewBaseForm::CanGotoLast(int AKey) { return CanGotoNext(AKey); }

namespace {

// Focuses and selects the row alone; answers its key.
int GoToRow(TqxCustomGridView& AView, TqxDataSetModel& AModel, TInfoViewDataSet& ADataSet, int ARow)
{
    // Callers pass -1 when there is no target. Then, or when the model refuses the row, the
    // selection stays as it was and InvalidID is returned.
    if (ARow < 0 || ARow >= AModel.rowCount() || !AModel.SetCurrentRow(ARow))
        return TqxUtils::InvalidID;
    AView.ClearSelection();
    AView.SetFocusedSourceRow(ARow);
    AView.SelectSourceRow(ARow, true);
    return ADataSet.InfoObject().Key();
}

}  // namespace

// The data set and the model must exist, which the callers test. The key is read before the check,
// so the answer belongs to the row moved to, whatever the check does to the list.
int TInfoViewBaseForm::GoToRowAndCheck(int ARow)
{
    const int key = GoToRow(*CurrentView(), *FModel, *FInfoViewDataSet, ARow);
    FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser();
    return key;
}

// Steps from the first selected row, not from the focused one: with rows 4 and 5 selected, 1 leads
// to row 5 and -1 to row 3. From row 0, -1 gives row -1, which GoToRow turns down.
int TInfoViewBaseForm::GotoNeighbour(int AOffset)
{
    if (!FInfoViewDataSet || !FModel)
        return InvalidID;
    if (GetViewType() != gvtTree) {
        const int first = FirstSelected(*CurrentView());
        return GoToRowAndCheck(first >= 0 ? first + AOffset : -1);
    }
    const std::vector<QModelIndex> selected = tlList->SelectedNodes();
    const std::vector<QModelIndex> nodes = tlList->TreeModel().AllNodes();
    // The tree steps through its nodes in their own order, and the node reached is then translated
    // into a data row, since the two orders can differ.
    const int at = selected.empty() ? -1 : tlList->TreeModel().AbsoluteIndexOf(selected.front()) + AOffset;
    const bool exists = !selected.empty() && at >= 0 && at < int(nodes.size());
    return GoToRowAndCheck(exists ? tlList->TreeModel().SourceRowOfNode(nodes[size_t(at)]) : -1);
}

int TInfoViewBaseForm::GotoFirst()
{
    if (!FInfoViewDataSet || !FModel)
        return InvalidID;
    if (GetViewType() != gvtTree)
        return GoToRowAndCheck(0);
    const std::vector<QModelIndex> nodes = tlList->TreeModel().AllNodes();
    return GoToRowAndCheck(nodes.empty() ? -1 : tlList->TreeModel().SourceRowOfNode(nodes.front()));
}

int TInfoViewBaseForm::GotoPrior(int AKey)
{
    Q_UNUSED(AKey);
    return GotoNeighbour(-1);
}

int TInfoViewBaseForm::GotoNext(int AKey)
{
    Q_UNUSED(AKey);
    return GotoNeighbour(1);
}

int TInfoViewBaseForm::GotoLast()
{
    if (!FInfoViewDataSet || !FModel)
        return InvalidID;
    // An empty list gives row -1, which GoToRow answers with InvalidID.
    if (GetViewType() != gvtTree)
        return GoToRowAndCheck(FModel->rowCount() - 1);
    const std::vector<QModelIndex> nodes = tlList->TreeModel().AllNodes();
    return GoToRowAndCheck(nodes.empty() ? -1 : tlList->TreeModel().SourceRowOfNode(nodes.back()));
}

void TInfoViewBaseForm::AddInfoRecordChangedListener(const TInfoRecordChangedEvent& AListener)
{
    FInfoRecordOnChangedListeners.Add(AListener);
}

void TInfoViewBaseForm::RemoveInfoRecordChangedListener(const TInfoRecordChangedEvent& AListener)
{
    FInfoRecordOnChangedListeners.Remove(AListener);
}
