/*
 * Navigates the diary by date or by folder. TDiaryNavigatorFrame switches between a date tree and
 * a folder navigator, creates each when it is first needed and passes calls on to it. The tree's
 * nodes hold a date range packed into one integer, from which GetFilterAsSQL makes the condition
 * for the diary page. A change of node first has the current page checked and saved; if that
 * fails, a posted message puts the former node back. Both navigators share one listener, through
 * which they reach the work pages, and the chosen range and view kind are kept in the file
 * options.
 */
#include "DiaryNavigatorFrame.h"

#include "DiaryNote.h"
#include "DiaryUtils.h"
#include "DiaryViewForm.h"
#include "GeneralFileOptions.h"
#include "ImagesForm.h"
#include "qxImageList.h"
#include "qxStrUtils.h"
#include "InfoNavigatorFrame.h"
#include "KdDBFileBase.h"
#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "ViewsLog.h"
#include "qxDateUtils.h"
#include "qxDomainNotificationMgr.h"
#include "qxForms.h"
#include "qxMessages.h"
#include "qxScrollingWinControlContainer.h"

#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

TInfoClass DiaryClass() { return AsInfoClass(TDiary::ClassType()); }

// An index outside the image list gives an empty icon, so a node without a picture still works.
QIcon SmallImage(int AIndex)
{
    const TImageList* images = TImagesForm::Sole().ilSmallMain;
    return AIndex >= 0 && AIndex < images->Count() ? QIcon(images->Image(AIndex)) : QIcon();
}

// The type is checked before the static_cast, as a tree item of another kind would be misread.
// Null goes in and comes out as null, so callers can pass an item without testing it.
TDateRangeTreeNode* AsNode(QTreeWidgetItem* AItem)
{
    return AItem && AItem->type() == TDateRangeTreeNode::NodeType ? static_cast<TDateRangeTreeNode*>(AItem) : nullptr;
}

}  // namespace

// ---- TDateRangeTreeNode ----

TDateRangeTreeNode::TDateRangeTreeNode(int ADateRangeInfo) : QTreeWidgetItem(NodeType)
{
    SetDateRangeInfo(ADateRangeInfo);
}

// Packs either a predefined kind or a year and month into one integer. May 2024 becomes 2024 *
// 65536 + 5 = 132644869, and the whole year has month 0. Callers that want a year or month pass {}
// as the kind, which must equal ddrkNone for this.
int TDateRangeTreeNode::MakeDateRangeInfo(TDiaryDateRangeKind AKind, int AYear, int AMonth)
{
    return AKind != TDiaryDateRangeKind::ddrkNone ? int(AKind) : AYear * 65536 + AMonth;
}

void TDateRangeTreeNode::SetDateRangeInfo(int AValue)
{
    // Set first, because the kind and the text below are both worked out from this value.
    FDateRangeInfo = AValue;
    const bool all = DiaryDateRangeKind() == TDiaryDateRangeKind::ddrkAll;
    setIcon(0, SmallImage(all ? TImagesStore::ImageIndexOfAllDiaries() : TImagesStore::DefaultImageIndexOfSubFolder()));
    UpdateTextAccordingAppLanguage();
}

// Checks the bounds before casting, so a number that is no known kind becomes ddrkNone. This needs
// ddrkAll to be the lowest and ddrkLast30Days the highest of the predefined kinds.
TDiaryDateRangeKind TDateRangeTreeNode::DiaryDateRangeKind() const
{
    if (!IsPreDefinedDateRange() || FDateRangeInfo < int(TDiaryDateRangeKind::ddrkAll) ||
        FDateRangeInfo > int(TDiaryDateRangeKind::ddrkLast30Days))
        return TDiaryDateRangeKind::ddrkNone;
    return TDiaryDateRangeKind(FDateRangeInfo);
}

// First day of the range, worked out from today's date at each call, so a predefined range moves
// on by itself at midnight. ddrkAll has no first day and gives the null date.
TDateTime TDateRangeTreeNode::FromDate() const
{
    const TDateTime today = ::Date();
    switch (DiaryDateRangeKind()) {
    case TDiaryDateRangeKind::ddrkAll: return TDateUtils::NullDateTime;
    case TDiaryDateRangeKind::ddrkToday: return today;
    case TDiaryDateRangeKind::ddrkCurrentMonth: return EncodeDate(YearOf(today), MonthOf(today), 1);
    case TDiaryDateRangeKind::ddrkCurrentYear: return EncodeDate(YearOf(today), 1, 1);
    // Today counts as one of the days: on 10 May the seven days run from 4 May to 10 May, hence 6
    // and not 7. The 29 below follows the same rule.
    case TDiaryDateRangeKind::ddrkLast7Days: return today - 6;
    case TDiaryDateRangeKind::ddrkLast30Days: return today - 29;
    case TDiaryDateRangeKind::ddrkNone: break;
    }
    // A year node has month 0, which must not reach EncodeDate; it starts in January instead.
    return EncodeDate(Year(), Month() > 0 ? Month() : 1, 1);
}

// Last day of the range, itself included. Callers that compare with times of day must add one day,
// as GetFilterAsSQL does.
TDateTime TDateRangeTreeNode::ToDate() const
{
    const TDateTime today = ::Date();
    switch (DiaryDateRangeKind()) {
    case TDiaryDateRangeKind::ddrkAll: return TDateUtils::NullDateTime;
    case TDiaryDateRangeKind::ddrkCurrentMonth:
        return EncodeDate(YearOf(today), MonthOf(today), DaysInAMonth(YearOf(today), MonthOf(today)));
    case TDiaryDateRangeKind::ddrkCurrentYear: return EncodeDate(YearOf(today), 12, 31);
    case TDiaryDateRangeKind::ddrkToday:
    case TDiaryDateRangeKind::ddrkLast7Days:
    case TDiaryDateRangeKind::ddrkLast30Days: return today;
    case TDiaryDateRangeKind::ddrkNone: break;
    }
    // The length of the month depends on the year too: February 2024 ends on the 29th, February
    // 2023 on the 28th. A year node ends on 31 December.
    return Month() > 0 ? EncodeDate(Year(), Month(), DaysInAMonth(Year(), Month())) : EncodeDate(Year(), 12, 31);
}

// The text is stored in the item and not looked up when drawing, so it has to be set again after a
// change of language. The month names count from 0, so May, month 5, is at index 4.
void TDateRangeTreeNode::UpdateTextAccordingAppLanguage()
{
    if (IsPreDefinedDateRange())
        setText(0, TDiaryUtils::GetDiaryDateRangeKindName(DiaryDateRangeKind()));
    else if (Month() == 0)
        setText(0, TKdRSStore::Sole().Fmt(QStringLiteral("YearNameFmt"), {Year()}));
    else
        setText(0, FormatSettings().LongMonthNames.value(Month() - 1));
}

// ---- TDiaryDateViewNavigatorFrame ----

TDiaryDateViewNavigatorFrame::TDiaryDateViewNavigatorFrame(QWidget* AOwner)
    : TqxBaseFrame(AOwner),
      tvDateRange(new QTreeWidget(this)),
      lblCustomizeCurrView(new QLabel(TStrUtils::StripHotkey(tr("C&ustomize Current View...")), this))
{
    setObjectName(QStringLiteral("DiaryDateViewNavigatorFrame"));
    tvDateRange->setObjectName(QStringLiteral("tvDateRange"));
    lblCustomizeCurrView->setObjectName(QStringLiteral("lblCustomizeCurrView"));
    tvDateRange->setHeaderHidden(true);
    tvDateRange->setRootIsDecorated(false);
    tvDateRange->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvDateRange->setSelectionMode(QAbstractItemView::SingleSelection);
    tvDateRange->setMouseTracking(true);
    lblCustomizeCurrView->setCursor(Qt::PointingHandCursor);
    // A label has no click signal; its mouse events are caught in eventFilter instead.
    lblCustomizeCurrView->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvDateRange);
    layout->addWidget(lblCustomizeCurrView);
    layout->addStretch();
    connect(tvDateRange, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* ACurrent) { Application::Guarded([&] { NodeChanged(ACurrent); }); });

    // These three registrations hand out a pointer to this frame, and the destructor has to take
    // each of them back.
    TDomainNotificationMgr::Sole().InsertNotification(this, TDiary::ClassType());
    TDomainNotificationMgr::Sole().UpdateNotification(this, TDiary::ClassType());
    TKdTimer::RegisterListener(this);
    // The tree is still empty here, so this call just styles the link. The nodes made by BuildTree
    // set their own texts.
    AppLanguageChanged();
    BuildTree();
}

TDiaryDateViewNavigatorFrame::~TDiaryDateViewNavigatorFrame()
{
    // An exception leaving a destructor would end the program, so a failure to keep the selection
    // is just logged. This has to happen while the tree still has its nodes.
    try {
        StoreSelection();
    } catch (...) {
        qCWarning(lcViews) << "the diary's chosen date range was not kept:"
                           << ExceptionMessage(std::current_exception());
    }
    // The page may outlive this frame and must not go on asking it for a filter.
    ReleasePage();
    TDomainNotificationMgr::Sole().InsertNotification(this, TDiary::ClassType(), false);
    TDomainNotificationMgr::Sole().UpdateNotification(this, TDiary::ClassType(), false);
    TKdTimer::UnregisterListener(this);
}

// BuildTree adds a single top-level item, under which the others hang. Null as long as the tree is
// empty.
TDateRangeTreeNode* TDiaryDateViewNavigatorFrame::RootNode() const { return AsNode(tvDateRange->topLevelItem(0)); }

TDateRangeTreeNode* TDiaryDateViewNavigatorFrame::SelectedNode() const { return AsNode(tvDateRange->currentItem()); }

void TDiaryDateViewNavigatorFrame::StoreSelection()
{
    TGeneralFileOptions* options = TGeneralFileOptions::Current();
    TDateRangeTreeNode* node = SelectedNode();
    // Without options there is nowhere to store, and without a selected node nothing to store; the
    // values kept before then stay.
    if (!options || !node)
        return;
    options->SetDiaryViewLastSelectedDateRangeKind(node->DiaryDateRangeKind());
    // Year and month are stored as 0 for a predefined range, because BuildTree looks at them just
    // when the kind is ddrkNone.
    options->SetDiaryViewLastSelectedYear(node->IsPreDefinedDateRange() ? 0 : node->Year());
    options->SetDiaryViewLastSelectedMonth(node->IsPreDefinedDateRange() ? 0 : node->Month());
}

// Makes the whole tree anew and selects the range kept in the options, so a selection that should
// survive must be stored there first.
void TDiaryDateViewNavigatorFrame::BuildTree()
{
    // Clearing the tree and setting the current item both change the current node; unsuspended,
    // that would run NodeChanged, with its check and save of the page, in the middle of the
    // rebuild.
    const TUIUtils::TEventSuspension quiet(tvDateRange, QStringLiteral("OnChange"));
    tvDateRange->setUpdatesEnabled(false);
    // Updates come back on even if reading the months throws; otherwise the tree would stay
    // frozen.
    const auto updates = qScopeGuard([this] { tvDateRange->setUpdatesEnabled(true); });
    tvDateRange->clear();
    // clear() has just deleted the nodes, so the old pointer must not be left for PrivateMessage
    // to select.
    FLastSelectedNode = nullptr;
    const TGeneralFileOptions* options = TGeneralFileOptions::Current();
    // Without options the tree opens on all diaries.
    const TDiaryDateRangeKind kind =
        options ? options->DiaryViewLastSelectedDateRangeKind() : TDiaryDateRangeKind::ddrkAll;
    const int year = options ? options->DiaryViewLastSelectedYear() : 0;
    const int month = options ? options->DiaryViewLastSelectedMonth() : 0;

    TDateRangeTreeNode* selected = nullptr;
    auto* root = new TDateRangeTreeNode(int(TDiaryDateRangeKind::ddrkAll));
    tvDateRange->addTopLevelItem(root);
    if (kind == TDiaryDateRangeKind::ddrkAll)
        selected = root;
    // Runs through the kinds by number, so those from ddrkToday to ddrkLast30Days must follow each
    // other without a gap.
    for (int k = int(TDiaryDateRangeKind::ddrkToday); k <= int(TDiaryDateRangeKind::ddrkLast30Days); ++k) {
        auto* node = new TDateRangeTreeNode(k);
        root->addChild(node);
        if (int(kind) == k)
            selected = node;
    }
    TDateRangeTreeNode* yearNode = nullptr;
    if (TKdDBFileBase::Sole(false))
        for (const TYearMonthPair& pair : TDiaryGateway::GetDiaryYearMonthList()) {
            // A new year node starts whenever the year differs from the last one. The pairs (2023,
            // 11), (2023, 12), (2024, 1) give two year nodes, the first with two months. The list
            // must therefore keep the months of a year together, or that year would appear twice.
            if (!yearNode || yearNode->Year() != pair.Year) {
                yearNode = new TDateRangeTreeNode(TDateRangeTreeNode::MakeDateRangeInfo({}, pair.Year, 0));
                root->addChild(yearNode);
                if (kind == TDiaryDateRangeKind::ddrkNone && year == pair.Year && month == 0)
                    selected = yearNode;
            }
            auto* monthNode = new TDateRangeTreeNode(TDateRangeTreeNode::MakeDateRangeInfo({}, pair.Year, pair.Month));
            yearNode->addChild(monthNode);
            // A year is chosen with month 0 above and a month with its own number here, so the two
            // cases can't both match for one stored selection.
            if (kind == TDiaryDateRangeKind::ddrkNone && year == pair.Year && month == pair.Month)
                selected = monthNode;
        }
    // The stored month may no longer be in the list; the selection then falls back to all diaries.
    if (!selected)
        selected = root;
    root->setExpanded(true);
    tvDateRange->setCurrentItem(selected);
    selected->setSelected(true);
    tvDateRange->scrollToItem(selected);
    FLastSelectedNode = selected;
    LayoutTree();
}

// Adds the nodes for a month if they are missing and leaves the rest of the tree, with its
// selection and expanded branches, alone. This avoids a full BuildTree for one new diary.
void TDiaryDateViewNavigatorFrame::EnsureMonthNode(int AYear, int AMonth)
{
    TDateRangeTreeNode* root = RootNode();
    // Month 0 would make a node that reads as a whole year, so months outside 1 to 12 are turned
    // away.
    if (!root || AMonth < 1 || AMonth > 12)
        return;
    const TUIUtils::TEventSuspension quiet(tvDateRange, QStringLiteral("OnChange"));
    // Year nodes follow the predefined ranges in ascending order, months ascending inside their year.
    int yearIndex = root->childCount();
    TDateRangeTreeNode* yearNode = nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        TDateRangeTreeNode* node = AsNode(root->child(i));
        if (!node || node->IsPreDefinedDateRange())
            continue;
        if (node->Year() == AYear)
            yearNode = node;
        // Stops at the first year that is not earlier. With 2021 and 2024 in the tree, 2023 stops
        // at 2024 and goes in before it; 2025 finds no stop and goes to the end. If the year is
        // already there, yearNode is set and nothing is inserted.
        if (node->Year() >= AYear) {
            yearIndex = i;
            break;
        }
    }
    if (!yearNode) {
        yearNode = new TDateRangeTreeNode(TDateRangeTreeNode::MakeDateRangeInfo({}, AYear, 0));
        root->insertChild(yearIndex, yearNode);
    }
    int monthIndex = yearNode->childCount();
    // The same search for the month. One that is already there ends the method, so repeated
    // notices of the same month add nothing.
    for (int i = 0; i < yearNode->childCount(); ++i) {
        const TDateRangeTreeNode* node = AsNode(yearNode->child(i));
        if (node && node->Month() == AMonth)
            return;
        if (node && node->Month() > AMonth) {
            monthIndex = i;
            break;
        }
    }
    yearNode->insertChild(monthIndex, new TDateRangeTreeNode(TDateRangeTreeNode::MakeDateRangeInfo({}, AYear, AMonth)));
    LayoutTree();
}

// Null when there is no listener, no current page or a page of another kind, so callers have one
// test for all three.
TDiaryViewForm* TDiaryDateViewNavigatorFrame::CurrentDiaryPage() const
{
    return FListener ? dynamic_cast<TDiaryViewForm*>(FListener->GetCurrWorkPage()) : nullptr;
}

// Besides answering, this saves the page's data when the check succeeds. Without a listener there
// is no page to hold the user back.
bool TDiaryDateViewNavigatorFrame::CanLeaveState()
{
    if (!FListener)
        return true;
    FErrMsg.clear();
    if (FListener->CheckData(FErrMsg)) {
        FListener->SaveData();
        return true;
    }
    // Posted instead of done here, because the tree is in the middle of changing its current item.
    // FErrMsg keeps the reason until the message arrives and PrivateMessage shows it.
    PostPrivateMessage(this, TInfoNavigatorFrame::WM_RESTORE_SELECTION);
    return false;
}

void TDiaryDateViewNavigatorFrame::NodeChanged(QTreeWidgetItem* ANode)
{
    // Only while this navigator is the one shown (the date view).
    if (isHidden() || !ANode || !CanLeaveState())
        return;
    if (TDiaryViewForm* page = CurrentDiaryPage()) {
        // Moved on just after leaving was allowed, so it names the node to return to when the next
        // change is refused. GetFilterAsSQL reads the tree's current item, which is already the
        // new one.
        FLastSelectedNode = AsNode(ANode);
        TUIUtils::DoBusy([&] { page->SetInfoViewBaseFilter(GetFilterAsSQL()); });
    }
}

bool TDiaryDateViewNavigatorFrame::PrivateMessage(TqxMessageEvent& AMessage)
{
    if (AMessage.Msg() != TInfoNavigatorFrame::WM_RESTORE_SELECTION)
        return TqxBaseFrame::PrivateMessage(AMessage);
    if (FLastSelectedNode) {
        // Going back must not count as another change of node, which would check the still faulty
        // page again and post the same message once more.
        const TUIUtils::TEventSuspension quiet(tvDateRange, QStringLiteral("OnChange"));
        tvDateRange->setCurrentItem(FLastSelectedNode);
        FLastSelectedNode->setSelected(true);
    }
    tvDateRange->setFocus();
    if (!FErrMsg.isEmpty())
        TMsgBoxUtils::ShowInfo(FErrMsg, this);
    return true;
}

QString TDiaryDateViewNavigatorFrame::GetFilterAsSQL()
{
    const TDateRangeTreeNode* node = SelectedNode();
    // The node for all diaries has no valid first day, and the empty filter then stands for no
    // restriction.
    if (!node || TDateUtils::InvalidDate(node->FromDate()))
        return {};
    // Typed dates only, written as the connection's literals.
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    // The end is the day after the last one and is itself excluded, so entries with a time on the
    // last day are found. For May 2024 the condition runs from 1 May up to but not including 1
    // June, and a diary of 31 May, 18:30, is in.
    return QStringLiteral("C_Date >= %1 AND C_Date < %2")
        .arg(conn.DateTimeToSQL(node->FromDate()), conn.DateTimeToSQL(node->ToDate() + 1));
}

// Withdraws this frame just where the page still names it; if something else has since become the
// page's filter source, that one stays.
void TDiaryDateViewNavigatorFrame::ReleasePage()
{
    if (FPage && FPage->InfoViewFilterInfo() == this)
        FPage->SetInfoViewFilterInfo(nullptr);
    FPage = nullptr;
}

void TDiaryDateViewNavigatorFrame::ShowWorkPage()
{
    if (!FListener)
        return;
    auto* page =
        dynamic_cast<TDiaryViewForm*>(FListener->ShowWorkPage(TInfoViewBaseForm::WorkPageClassOf(DiaryClass())));
    if (page) {
        // The former page is released first, or it would keep this frame as its filter source
        // although FPage no longer remembers it.
        if (page != FPage)
            ReleasePage();
        FPage = page;
        // Set before ShowAllInfos, so that the page already knows its filter source when it loads.
        page->SetInfoViewFilterInfo(this);
        FLastSelectedNode = SelectedNode();
        TUIUtils::DoBusy([&] { page->ShowAllInfos(); });
    }
    // Caption and the closing notice to the listener follow in any case, even when the page shown
    // is not a diary page.
    FListener->SetWorkPageCaption(TKdRSStore::Sole().Get(QStringLiteral("DiaryModuleName")));
    FListener->AfterShowWorkPage();
}

void TDiaryDateViewNavigatorFrame::Refresh()
{
    // Has to come first, as BuildTree finds the node to select through the options and would
    // otherwise return to an older choice.
    StoreSelection();
    BuildTree();
}

// This navigator has one page to show, so the requested kind and type make no difference.
void TDiaryDateViewNavigatorFrame::ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID)
{
    Q_UNUSED(AWorkPageKind);
    Q_UNUSED(AInfoTypeID);
    ShowWorkPage();
}

void TDiaryDateViewNavigatorFrame::GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID)
{
    AWorkPageKind = TWorkPageKind::wpkInfo;
    AInfoTypeID = DiaryClass()->InfoTypeID();
}

// Nodes are added here but not removed; the same holds for DomainUpdated.
void TDiaryDateViewNavigatorFrame::DomainInserted(TDomainObject* AObject)
{
    if (const auto* diary = dynamic_cast<const TDiary*>(AObject))
        EnsureMonthNode(diary->Year(), diary->Month());
}

void TDiaryDateViewNavigatorFrame::DomainUpdated(TDomainObject* AObject)
{
    // A changed date can move a diary into a month that has no node yet. A diary marked as deleted
    // must not bring a month back.
    if (const auto* diary = dynamic_cast<const TDiary*>(AObject); diary && !diary->DeletedFlag())
        EnsureMonthNode(diary->Year(), diary->Month());
}

bool TDiaryDateViewNavigatorFrame::CanProcessDateChangedEventNow()
{
    TDiaryViewForm* page = CurrentDiaryPage();
    // Without a diary page nothing stands in the way; otherwise the page decides.
    return !page || page->CanProcessDateChangedEventNow();
}

void TDiaryDateViewNavigatorFrame::DateChanged()
{
    const TDateRangeTreeNode* node = SelectedNode();
    // A year or month node covers the same days tomorrow as today, so just the predefined ranges
    // need the page refreshed.
    if (isHidden() || !node || !node->IsPreDefinedDateRange())
        return;
    if (TDiaryViewForm* page = CurrentDiaryPage())
        page->RefreshView();
}

void TDiaryDateViewNavigatorFrame::AppLanguageChanged()
{
    QPalette palette = lblCustomizeCurrView->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    lblCustomizeCurrView->setPalette(palette);
    lblCustomizeCurrView->setFont(font());
    // The iterator also reaches the nodes under collapsed years, so they have the right text when
    // they are opened.
    for (QTreeWidgetItemIterator it(tvDateRange); *it; ++it)
        if (TDateRangeTreeNode* node = AsNode(*it))
            node->UpdateTextAccordingAppLanguage();
}

bool TDiaryDateViewNavigatorFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == lblCustomizeCurrView && AEvent->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
        // The call comes from the event system, so exceptions are handled within Guarded and do
        // not travel up through Qt.
        Application::Guarded([this] {
            if (TDiaryViewForm* page = CurrentDiaryPage())
                page->CustomizeCurrView();
        });
        // True marks the event as used, so the label does not see this release.
        return true;
    }
    return TqxBaseFrame::eventFilter(AWatched, AEvent);
}

void TDiaryDateViewNavigatorFrame::LayoutTree()
{
    // The tree as tall as its rows, leaving room for the link below.
    int rows = 0;
    // A row counts if it is at the top or its parent is expanded. An expanded root with seven
    // collapsed children gives 8 rows.
    for (QTreeWidgetItemIterator it(tvDateRange, QTreeWidgetItemIterator::NotHidden); *it; ++it)
        if (!(*it)->parent() || (*it)->parent()->isExpanded())
            ++rows;
    // The size hint is -1 for an empty tree, so the height of the font serves as the lower limit.
    const int rowHeight = std::max(tvDateRange->sizeHintForRow(0), fontMetrics().height() + 2);
    const int best = rows * rowHeight + 2 * tvDateRange->frameWidth();
    // With 8 rows of 20 pixels and a frame of 1, the tree would like 162. In a frame 120 high with
    // a link of 16, the room is 120 - 16 - 8 = 96, so it gets 96 and scrolls. Before the frame has
    // a usable height, room is not positive and the wish counts alone; one row is the least in
    // either case.
    const int room = height() - lblCustomizeCurrView->sizeHint().height() - 8;
    tvDateRange->setFixedHeight(std::max(rowHeight, room > 0 ? std::min(best, room) : best));
}

void TDiaryDateViewNavigatorFrame::resizeEvent(QResizeEvent* AEvent)
{
    TqxBaseFrame::resizeEvent(AEvent);
    LayoutTree();
}

// ---- TDiaryNavigatorFrame ----

TDiaryNavigatorFrame::TDiaryNavigatorFrame(QWidget* AOwner) : TqxBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("DiaryNavigatorFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const TGeneralFileOptions* options = TGeneralFileOptions::Current())
        FDiaryViewKind = options->DiaryViewKind();
    // The listener arrives later through SetListener, so no page is asked for yet. The call makes
    // sure that the navigator of the current kind exists from the start.
    ShowNavigatorOfKind(FDiaryViewKind, false);
}

TDiaryNavigatorFrame::~TDiaryNavigatorFrame()
{
    // Deleted here while the members of this object are still intact; left to Qt, the children
    // would go in the base destructor, after those members. Either pointer may be null.
    delete FDateNavigator;
    delete FFolderContainer;
}

// Creates the folder navigator on first use and hands it what was set before it existed: the
// listener, the popup menu and the diary type.
TInfoNavigatorFrame& TDiaryNavigatorFrame::EnsureFolderNavigator()
{
    if (!FFolderNavigator) {
        FFolderNavigator = new TInfoNavigatorFrame(this);
        FFolderContainer = new TqxScrollingWinControlContainer(this, FFolderNavigator);
        layout()->addWidget(FFolderContainer);
        // Hidden at first, because a folder command can create it while the date view is shown;
        // ShowNavigatorOfKind shows it when its turn comes.
        FFolderContainer->hide();
        if (FDateNavigator)
            FFolderNavigator->SetListener(FDateNavigator->GetListener());
        FFolderNavigator->SetPopupMenu(FFolderPopupMenu);
        FFolderNavigator->SetInfoTypeID(DiaryClass()->InfoTypeID());
    }
    return *FFolderNavigator;
}

void TDiaryNavigatorFrame::ShowNavigatorOfKind(TDiaryViewKind AKind, bool AShowPage)
{
    // Window updates of the main form held while the navigators switch.
    const QPointer<QWidget> mainForm = Application::MainForm();
    if (mainForm)
        mainForm->setUpdatesEnabled(false);
    // The guard turns updates on again on every way out, exceptions included. The QPointer becomes
    // null if the main form is destroyed in the meantime, which is why it is tested again.
    const auto unlock = qScopeGuard([mainForm] {
        if (mainForm)
            mainForm->setUpdatesEnabled(true);
    });
    IWorkPageNavigator* shown = nullptr;
    if (AKind == TDiaryViewKind::dvkFolderView) {
        shown = &EnsureFolderNavigator();
        if (FDateNavigator)
            FDateNavigator->hide();
        FFolderContainer->show();
        FFolderNavigator->show();
    } else {
        if (!FDateNavigator) {
            FDateNavigator = new TDiaryDateViewNavigatorFrame(this);
            layout()->addWidget(FDateNavigator);
            // The listener may have been set when just the folder navigator existed, so it is
            // copied over from there.
            if (FFolderNavigator)
                FDateNavigator->SetListener(FFolderNavigator->GetListener());
        }
        if (FFolderContainer)
            FFolderContainer->hide();
        FDateNavigator->show();
        shown = FDateNavigator;
    }
    // Left to the end, when the navigator that asks for the page is already the visible one.
    if (AShowPage)
        shown->ShowWorkPage();
}

// Choosing the current kind again does nothing, so the page is not loaded a second time. The new
// kind also goes to the options, from which the constructor reads it next time.
void TDiaryNavigatorFrame::SetDiaryViewKind(TDiaryViewKind AValue)
{
    if (AValue == FDiaryViewKind)
        return;
    FDiaryViewKind = AValue;
    if (TGeneralFileOptions* options = TGeneralFileOptions::Current())
        options->SetDiaryViewKind(AValue);
    ShowNavigatorOfKind(AValue, true);
}

// The navigator of the active view exists by now, since the constructor and SetDiaryViewKind
// create it when they switch.
IWorkPageNavigator* TDiaryNavigatorFrame::CurrentNavigator() const
{
    if (InFolderView())
        return FFolderNavigator;
    return FDateNavigator;
}

// Both navigators hold the same listener, so either can answer; before one exists the result is
// null.
IWorkPageNavigatorListener* TDiaryNavigatorFrame::GetListener()
{
    if (FDateNavigator)
        return FDateNavigator->GetListener();
    return FFolderNavigator ? FFolderNavigator->GetListener() : nullptr;
}

// Reaches the navigators that exist; one created later copies the listener from the other.
void TDiaryNavigatorFrame::SetListener(IWorkPageNavigatorListener* AListener)
{
    if (FDateNavigator)
        FDateNavigator->SetListener(AListener);
    if (FFolderNavigator)
        FFolderNavigator->SetListener(AListener);
}

// The hidden navigator is refreshed too, so it is up to date when the view switches.
void TDiaryNavigatorFrame::Refresh()
{
    if (FDateNavigator)
        FDateNavigator->Refresh();
    if (FFolderNavigator)
        FFolderNavigator->Refresh();
}

void TDiaryNavigatorFrame::ShowWorkPage() { CurrentNavigator()->ShowWorkPage(); }

void TDiaryNavigatorFrame::ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID)
{
    if (InFolderView())
        FFolderNavigator->ShowWorkPageByKind(AWorkPageKind, AInfoTypeID);
    else
        FDateNavigator->ShowWorkPageByKind(AWorkPageKind, AInfoTypeID);
}

void TDiaryNavigatorFrame::GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID)
{
    if (InFolderView())
        FFolderNavigator->GetShownWorkPageKind(AWorkPageKind, AInfoTypeID);
    else
        FDateNavigator->GetShownWorkPageKind(AWorkPageKind, AInfoTypeID);
}

QString TDiaryNavigatorFrame::GetFilterInfo()
{
    return InFolderView() ? FFolderNavigator->GetFilterInfo() : FDateNavigator->GetFilterInfo();
}

void TDiaryNavigatorFrame::SetFilterInfo(const QString& AValue)
{
    if (InFolderView())
        FFolderNavigator->SetFilterInfo(AValue);
    else
        FDateNavigator->SetFilterInfo(AValue);
}

// The filter comes from the active view alone: folder and date are not combined.
QString TDiaryNavigatorFrame::GetFilterAsSQL()
{
    return InFolderView() ? FFolderNavigator->GetFilterAsSQL() : FDateNavigator->GetFilterAsSQL();
}

int TDiaryNavigatorFrame::GetInfoTypeID() { return DiaryClass()->InfoTypeID(); }

// Just the folder navigator takes a type; the date tree is tied to diaries, and GetInfoTypeID
// answers with the diary type whatever is set here.
void TDiaryNavigatorFrame::SetInfoTypeID(int AInfoTypeID)
{
    if (FFolderNavigator)
        FFolderNavigator->SetInfoTypeID(AInfoTypeID);
}

int TDiaryNavigatorFrame::GetSelectedFolderID()
{
    // The date view has no folders, which callers see as InvalidID.
    return InFolderView() ? FFolderNavigator->GetSelectedFolderID() : TqxUtils::InvalidID;
}

TInfoFolderSortKind TDiaryNavigatorFrame::GetFolderSortKind()
{
    return InFolderView() ? FFolderNavigator->GetFolderSortKind() : TInfoFolderSortKind::ifskByName;
}

void TDiaryNavigatorFrame::SetFolderSortKind(TInfoFolderSortKind AValue)
{
    // The setter creates the folder navigator if needed, so the order is not lost when it is set
    // in the date view. The getter above answers by name there, without creating anything.
    EnsureFolderNavigator().SetFolderSortKind(AValue);
}

bool TDiaryNavigatorFrame::GetShowHiddenFolders() { return InFolderView() && FFolderNavigator->GetShowHiddenFolders(); }

void TDiaryNavigatorFrame::SetShowHiddenFolders(bool AValue) { EnsureFolderNavigator().SetShowHiddenFolders(AValue); }

void TDiaryNavigatorFrame::SetPopupMenu(QMenu* AValue)
{
    // Remembered here as well, for a folder navigator that is created later.
    FFolderPopupMenu = AValue;
    if (FFolderNavigator)
        FFolderNavigator->SetPopupMenu(AValue);
}

// These commands create the folder navigator when it is missing, so they never meet a null
// pointer. Whether a command is offered at all is answered by the Can methods below.
void TDiaryNavigatorFrame::NewFolder() { EnsureFolderNavigator().NewFolder(); }
void TDiaryNavigatorFrame::NewSubFolder() { EnsureFolderNavigator().NewSubFolder(); }
void TDiaryNavigatorFrame::DeleteFolder() { EnsureFolderNavigator().DeleteFolder(); }
void TDiaryNavigatorFrame::ToggleFolderVisible() { EnsureFolderNavigator().ToggleFolderVisible(); }
void TDiaryNavigatorFrame::RenameFolder() { EnsureFolderNavigator().RenameFolder(); }
void TDiaryNavigatorFrame::MoveFolderUp() { EnsureFolderNavigator().MoveFolderUp(); }
void TDiaryNavigatorFrame::MoveFolderDown() { EnsureFolderNavigator().MoveFolderDown(); }
void TDiaryNavigatorFrame::MoveFolderTo() { EnsureFolderNavigator().MoveFolderTo(); }
void TDiaryNavigatorFrame::MoveFolderToFolder(int AFolderID) { EnsureFolderNavigator().MoveFolderToFolder(AFolderID); }
void TDiaryNavigatorFrame::ExpandAll() { EnsureFolderNavigator().ExpandAll(); }
void TDiaryNavigatorFrame::CollapseAll() { EnsureFolderNavigator().CollapseAll(); }

// The view is tested first: in the date view the folder navigator may not exist, and the && keeps
// the null pointer from being used. All the Can methods follow this pattern, so folder commands
// count as unavailable there.
bool TDiaryNavigatorFrame::CanMoveFolderToFolder(int AFolderID)
{
    return InFolderView() && FFolderNavigator->CanMoveFolderToFolder(AFolderID);
}
bool TDiaryNavigatorFrame::CanNewFolder() { return InFolderView() && FFolderNavigator->CanNewFolder(); }
bool TDiaryNavigatorFrame::CanNewSubFolder() { return InFolderView() && FFolderNavigator->CanNewSubFolder(); }
bool TDiaryNavigatorFrame::CanDeleteFolder() { return InFolderView() && FFolderNavigator->CanDeleteFolder(); }
bool TDiaryNavigatorFrame::CanRenameFolder() { return InFolderView() && FFolderNavigator->CanRenameFolder(); }
bool TDiaryNavigatorFrame::CanMoveFolderUp() { return InFolderView() && FFolderNavigator->CanMoveFolderUp(); }
bool TDiaryNavigatorFrame::CanMoveFolderDown() { return InFolderView() && FFolderNavigator->CanMoveFolderDown(); }
bool TDiaryNavigatorFrame::CanMoveFolderTo() { return InFolderView() && FFolderNavigator->CanMoveFolderTo(); }
bool TDiaryNavigatorFrame::CanExpandAll() { return InFolderView() && FFolderNavigator->CanExpandAll(); }
bool TDiaryNavigatorFrame::CanCollapseAll() { return InFolderView() && FFolderNavigator->CanCollapseAll(); }
bool TDiaryNavigatorFrame::CanSortFolders() { return InFolderView() && FFolderNavigator->CanSortFolders(); }
