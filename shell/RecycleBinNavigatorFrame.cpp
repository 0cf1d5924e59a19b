/*
 * Lists record types as rows and shows the deleted records of the current one. A row stores its
 * type id, and the tree's current row is the whole selection state; class, titles and captions are
 * looked up from it. NodeSelected does the switch of pages. It is reached through the tree's
 * signal when the user picks a row and directly from ShowWorkPage, which blocks that signal while
 * it sets a row itself. Without a listener no page is shown, so SetListener has to come before
 * ShowWorkPage.
 */
#include "RecycleBinNavigatorFrame.h"

#include "ImagesForm.h"
#include "InfoObjectBase.h"
#include "InfoTypeMgr.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "qxAccessibility.h"
#include "RecycleBinManager.h"
#include "InfoListPage.h"
#include "UIUtils.h"
#include "UserRights.h"
#include "WorkPageBaseForm.h"
#include "qxForms.h"
#include "qxImageList.h"
#include "qxStrUtils.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int InfoTypeIDRole = Qt::UserRole;

// Null stands for no node, which is the normal case before a first row is chosen. Callers that
// pass the current item test the result.
TInfoClass InfoClassOf(const QTreeWidgetItem* ANode)
{
    return ANode ? TInfoTypeMgr::GetInfoClass(ANode->data(0, InfoTypeIDRole).toInt()) : nullptr;
}

}  // namespace

TRecycleBinNavigatorFrame::TRecycleBinNavigatorFrame(QWidget* AOwner)
    : TqxBaseFrame(AOwner),
      pnlInfoTypes(new QWidget(this)),
      tvInfoTypes(new QTreeWidget(pnlInfoTypes)),
      lblCustomizeCurrView(new QLabel(TStrUtils::StripHotkey(tr("C&ustomize Current View...")), this)),
      actEmptyDeletedInfos(new QAction(tr("&Empty Deleted Records"), this)),
      pmInfoTypes(new QMenu(this))
{
    setObjectName(QStringLiteral("RecycleBinNavigatorFrame"));
    pnlInfoTypes->setObjectName(QStringLiteral("pnlInfoTypes"));
    tvInfoTypes->setObjectName(QStringLiteral("tvInfoTypes"));
    TqxAccessibility::SetNameKey(tvInfoTypes, QStringLiteral("RecycleBin"));
    lblCustomizeCurrView->setObjectName(QStringLiteral("lblCustomizeCurrView"));
    actEmptyDeletedInfos->setObjectName(QStringLiteral("actEmptyDeletedInfos"));
    pmInfoTypes->setObjectName(QStringLiteral("pmInfoTypes"));

    tvInfoTypes->setHeaderHidden(true);
    tvInfoTypes->setRootIsDecorated(false);
    tvInfoTypes->setItemsExpandable(false);
    tvInfoTypes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvInfoTypes->setMouseTracking(true);
    tvInfoTypes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tvInfoTypes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tvInfoTypes->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse events in an item view arrive at its viewport, so a filter on the tree itself would
    // miss the clicks.
    tvInfoTypes->viewport()->installEventFilter(this);
    pmInfoTypes->addAction(actEmptyDeletedInfos);
    // The rows are made once, here; later changes touch their texts alone. The id has to be set
    // before FillNodeTexts, which finds the title through it.
    for (int id : TRecycleBinManager::InfoTypeIDs()) {
        auto* node = new QTreeWidgetItem(tvInfoTypes);
        node->setData(0, InfoTypeIDRole, id);
        // A negative index means the type has no image, and the row then stays without an icon.
        if (const int image = TInfoTypeMgr::GetInfoClass(id)->ImageIndexOfDeleted(); image >= 0)
            node->setIcon(0, TImagesForm::Sole().ilSmallMain->Image(image));
    }
    FillNodeTexts();
    // The right is read once, at construction. The action's enabled state then carries it, and
    // EmptyDeletedInfos tests that state.
    actEmptyDeletedInfos->setEnabled(TUserRights::CanDeleteRecycleBinData());

    auto* typesLayout = new QVBoxLayout(pnlInfoTypes);
    typesLayout->setContentsMargins(1, 1, 1, 1);
    typesLayout->addWidget(tvInfoTypes);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlInfoTypes);
    layout->addWidget(lblCustomizeCurrView);
    layout->addStretch();
    QPalette palette = lblCustomizeCurrView->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    lblCustomizeCurrView->setPalette(palette);
    lblCustomizeCurrView->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter turns the mouse release on it into the
    // command.
    lblCustomizeCurrView->installEventFilter(this);
    UpdateHeight();

    // Takes just the new current item from the signal. It can be null, which NodeSelected handles
    // by returning.
    connect(tvInfoTypes, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* ANode) { Application::Guarded([&] { NodeSelected(ANode); }); });
    connect(tvInfoTypes, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { pmInfoTypes->popup(tvInfoTypes->viewport()->mapToGlobal(APos)); });
    connect(actEmptyDeletedInfos, &QAction::triggered, this,
            [this] { Application::Guarded([this] { EmptyDeletedInfos(); }); });
}

// Run at construction and again after a change of language. With no current row the action keeps
// the text it has.
void TRecycleBinNavigatorFrame::FillNodeTexts()
{
    for (int i = 0; i < tvInfoTypes->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = tvInfoTypes->topLevelItem(i);
        node->setText(0, InfoClassOf(node)->TitleOfDeleted());
    }
    if (TInfoClass infoClass = InfoClassOf(tvInfoTypes->currentItem()))
        actEmptyDeletedInfos->setText(
            TKdRSStore::Sole().Fmt(QStringLiteral("EmptyDeletedInfosCaptionFmt"), {infoClass->TitleOfDeleted()}));
}

// Fixes the panel at the height of its rows, as both scroll bars are off and a row that doesn't
// fit would be cut off. The last 2 is the layout's margin of 1 above and below: 5 rows of 18 with
// a frame width of 1 give 90 + 2 + 2 = 94.
void TRecycleBinNavigatorFrame::UpdateHeight()
{
    int height = 0;
    for (int i = 0; i < tvInfoTypes->topLevelItemCount(); ++i)
        height += tvInfoTypes->visualItemRect(tvInfoTypes->topLevelItem(i)).height();
    // Row rectangles that come back empty add up to 0. The font's line height then serves as an
    // estimate: 5 rows at 16 give 80.
    if (height == 0)
        height = tvInfoTypes->topLevelItemCount() * tvInfoTypes->fontMetrics().height();
    pnlInfoTypes->setFixedHeight(height + 2 * tvInfoTypes->frameWidth() + 2);
}

int TRecycleBinNavigatorFrame::SelectedInfoTypeID() const
{
    const QTreeWidgetItem* node = tvInfoTypes->currentItem();
    return node ? node->data(0, InfoTypeIDRole).toInt() : TqxUtils::InvalidID;
}

void TRecycleBinNavigatorFrame::NodeSelected(QTreeWidgetItem* ANode)
{
    TInfoClass infoClass = InfoClassOf(ANode);
    if (!FListener || !infoClass)
        return;
    QWidget* window = this->window();
    // Painting stops for the whole window while the page is switched and loaded, so the steps in
    // between don't show. The guard turns it on again on an exception too; otherwise the window
    // would stay frozen.
    window->setUpdatesEnabled(false);
    const auto unlock = qScopeGuard([window] { window->setUpdatesEnabled(true); });
    actEmptyDeletedInfos->setText(
        TKdRSStore::Sole().Fmt(QStringLiteral("EmptyDeletedInfosCaptionFmt"), {infoClass->TitleOfDeleted()}));
    // InfoListPageClassOf yields a callable that may be unset, so it is tested before the call.
    // With no page the cast below gives null and the loading is skipped, but the caption and
    // AfterShowWorkPage still follow.
    TWorkPageBaseForm* page =
        InfoListPageClassOf() ? FListener->ShowWorkPage(InfoListPageClassOf()(infoClass)) : nullptr;
    if (auto* list = dynamic_cast<IInfoListPage*>(page)) {
        TUIUtils::TBusyCursor busy;
        list->ShowDeletedInfos();
    }
    FListener->SetWorkPageCaption(ANode->text(0));
    FListener->AfterShowWorkPage();
}

void TRecycleBinNavigatorFrame::ShowWorkPage()
{
    // The first row is the default when none is current. The signal is blocked because
    // NodeSelected is called right below; without that the page would be shown twice.
    if (!tvInfoTypes->currentItem() && tvInfoTypes->topLevelItemCount() > 0) {
        const QSignalBlocker quiet(tvInfoTypes);
        tvInfoTypes->setCurrentItem(tvInfoTypes->topLevelItem(0));
    }
    NodeSelected(tvInfoTypes->currentItem());
}

// The requested kind plays no part here. An invalid id, or one that isn't in the list, leaves the
// current row as it is, and that row's page is shown.
void TRecycleBinNavigatorFrame::ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID)
{
    Q_UNUSED(AWorkPageKind);
    if (!TqxUtils::IsInvalidID(AInfoTypeID))
        for (int i = 0; i < tvInfoTypes->topLevelItemCount(); ++i)
            if (tvInfoTypes->topLevelItem(i)->data(0, InfoTypeIDRole).toInt() == AInfoTypeID) {
                const QSignalBlocker quiet(tvInfoTypes);
                tvInfoTypes->setCurrentItem(tvInfoTypes->topLevelItem(i));
            }
    ShowWorkPage();
}

void TRecycleBinNavigatorFrame::GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID)
{
    AWorkPageKind = TWorkPageKind::wpkRecycleBin;
    AInfoTypeID = SelectedInfoTypeID();
}

void TRecycleBinNavigatorFrame::EmptyDeletedInfos()
{
    TInfoClass infoClass = InfoClassOf(tvInfoTypes->currentItem());
    // The method is public and can be reached without the action, so it tests the enabled state,
    // and with it the user's right, itself.
    if (!infoClass || !actEmptyDeletedInfos->isEnabled())
        return;
    if (!TMsgBoxUtils::ShowYesNo(
            TKdRSStore::Sole().Fmt(QStringLiteral("EmptyDeletedInfosPromptFmt"), {infoClass->TitleOfDeleted()}), mbrNo,
            this))
        return;
    TRecycleBinManager::EmptyDeletedInfos(infoClass->InfoTypeID());
    // The page still shows the records from before the bin was emptied.
    if (FListener)
        FListener->GetCurrWorkPage()->RefreshView();
}

void TRecycleBinNavigatorFrame::AppLanguageChanged()
{
    // The texts go first, so that the height is measured from rows in the new language.
    FillNodeTexts();
    UpdateHeight();
}

bool TRecycleBinNavigatorFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == tvInfoTypes->viewport() && AEvent->type() == QEvent::MouseButtonPress) {
        // A right click selects its node before the menu opens.
        auto* press = static_cast<QMouseEvent*>(AEvent);
        // Setting the current item also shows that type's page through the signal. A right click
        // beside the rows leaves the selection alone, and the event goes on to the base class in
        // both cases.
        if (press->button() == Qt::RightButton)
            if (QTreeWidgetItem* node = tvInfoTypes->itemAt(press->position().toPoint()))
                tvInfoTypes->setCurrentItem(node);
    } else if (AWatched == lblCustomizeCurrView && AEvent->type() == QEvent::MouseButtonRelease && FListener) {
        Application::Guarded([this] {
            // A current page that isn't a list page gives null here, and the click does nothing.
            if (auto* page = dynamic_cast<IInfoListPage*>(FListener->GetCurrWorkPage()))
                page->CustomizeCurrView();
        });
        // The release on the label counts as handled, whether or not a page took the command.
        return true;
    }
    return TqxBaseFrame::eventFilter(AWatched, AEvent);
}
