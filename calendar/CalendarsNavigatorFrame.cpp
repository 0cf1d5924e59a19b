/*
 * Keeps a two-node tree, Calendar at index 0 and KdToday at index 1, whose current item records
 * which page is shown. Selecting a node, Refresh, ShowWorkPage and ShowWorkPageByKind lead to
 * NodeChanged, which has the listener show the page and then refreshes the inner navigator. The
 * listener must be set before any of these calls, since without one they show nothing. Titles come
 * from the string store and are read again when the language changes.
 */
#include "CalendarsNavigatorFrame.h"

#include "CalendarForm.h"
#include "CalendarNavigatorFrame.h"
#include "KdRSStore.h"
#include "TodayForm.h"
#include "qxFormat.h"
#include "qxForms.h"
#include "qxPanels.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

// Members initialise in the header's declaration order, so each panel must stay declared before
// the widget that takes it as parent, such as pnlCalendars before tvCalendars.
TCalendarsNavigatorFrame::TCalendarsNavigatorFrame(QWidget* AOwner, TWorkPageKind AKind)
    : TqxBaseFrame(AOwner),
      pnlCalendars(new TQxPanel(this)),
      tvCalendars(new QTreeWidget(pnlCalendars)),
      pnlNavigatorSepBar(new TQxPanel(this)),
      pnlNavigator(new QWidget(this)),
      pnlLinksSepBar(new TQxPanel(this)),
      pnlLinks(new QWidget(this)),
      lblCustomizeCurrView(new QLabel(tr("C&ustomize Current View..."), pnlLinks)),
      FKind(AKind),
      FCalendarNavigatorFrame(nullptr)
{
    setObjectName(QStringLiteral("CalendarsNavigatorFrame"));
    pnlCalendars->setObjectName(QStringLiteral("pnlCalendars"));
    tvCalendars->setObjectName(QStringLiteral("tvCalendars"));
    pnlNavigatorSepBar->setObjectName(QStringLiteral("pnlNavigatorSepBar"));
    pnlNavigator->setObjectName(QStringLiteral("pnlNavigator"));
    pnlLinksSepBar->setObjectName(QStringLiteral("pnlLinksSepBar"));
    pnlLinks->setObjectName(QStringLiteral("pnlLinks"));
    lblCustomizeCurrView->setObjectName(QStringLiteral("lblCustomizeCurrView"));
    pnlNavigatorSepBar->SetOffice2003SectionStyle(true);
    pnlLinksSepBar->SetOffice2003SectionStyle(true);
    pnlNavigatorSepBar->setFixedHeight(6);
    pnlLinksSepBar->setFixedHeight(6);

    tvCalendars->setHeaderHidden(true);
    tvCalendars->setRootIsDecorated(false);
    tvCalendars->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The order of these two nodes is a rule: the other methods tell the pages apart by top-level
    // index alone.
    auto* calendarNode = new QTreeWidgetItem(tvCalendars, {TKdRSStore::Sole().Get(QStringLiteral("Calendar"))});
    auto* todayNode = new QTreeWidgetItem(tvCalendars, {TKdRSStore::Sole().Get(QStringLiteral("KdToday"))});
    {
        const QSignalBlocker quiet(tvCalendars);
        tvCalendars->setCurrentItem(FKind == TWorkPageKind::wpkCalendar ? calendarNode : todayNode);
    }
    // Connected after the first selection, so building the frame does not ask for a page to be
    // shown.
    connect(tvCalendars, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* ANode) { Application::Guarded([&] { NodeChanged(ANode); }); });
    auto* calendarsLayout = new QVBoxLayout(pnlCalendars);
    calendarsLayout->setContentsMargins(0, 0, 0, 0);
    calendarsLayout->addWidget(tvCalendars);
    // The tree keeps working while its panel is hidden: its current item still holds the choice of
    // page.
    pnlCalendars->setVisible(false);
    pnlNavigatorSepBar->setVisible(false);

    FCalendarNavigatorFrame = new TCalendarNavigatorFrame(pnlNavigator, FKind);
    FCalendarNavigatorFrame->SetParentWorkPageNavigator(this);
    auto* navigatorLayout = new QVBoxLayout(pnlNavigator);
    navigatorLayout->setContentsMargins(0, 0, 0, 0);
    navigatorLayout->addWidget(FCalendarNavigatorFrame);
    // pnlNavigator has a fixed height, so it must be set again whenever the inner frame reports a
    // new best height.
    connect(FCalendarNavigatorFrame, &TCalendarNavigatorFrame::BestHeightChanged, this,
            [this] { pnlNavigator->setFixedHeight(FCalendarNavigatorFrame->GetBestHeight()); });

    // Opening the options on the current view comes with the options dialog.
    auto* linksLayout = new QVBoxLayout(pnlLinks);
    linksLayout->setContentsMargins(8, 4, 8, 4);
    linksLayout->addWidget(lblCustomizeCurrView);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* widget : {static_cast<QWidget*>(pnlCalendars), static_cast<QWidget*>(pnlNavigatorSepBar),
                            pnlNavigator, static_cast<QWidget*>(pnlLinksSepBar), pnlLinks})
        layout->addWidget(widget);
    // The stretch takes the spare height and keeps the panels together at the top.
    layout->addStretch();
    // Must come after the inner navigator is created, because it is used there without a null
    // check.
    UpdateTitleAndHeight();
}

void TCalendarsNavigatorFrame::UpdateTitleAndHeight()
{
    QPalette palette = lblCustomizeCurrView->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    lblCustomizeCurrView->setPalette(palette);
    FCalendarNavigatorFrame->SetTitle(FKind == TWorkPageKind::wpkCalendar
                                          ? Format(TKdRSStore::Sole().Get(QStringLiteral("MyFmt")),
                                                   {TKdRSStore::Sole().Get(QStringLiteral("Calendar"))})
                                          : TKdRSStore::Sole().Get(QStringLiteral("KdToday")));
    // Read after SetTitle, so the height is taken with the new title in place.
    pnlNavigator->setFixedHeight(FCalendarNavigatorFrame->GetBestHeight());
}

void TCalendarsNavigatorFrame::AppLanguageChanged() { UpdateTitleAndHeight(); }

// Does the actual page change for both nodes. The page comes first, then its caption, then
// AfterShowWorkPage, so the listener's last step finds page and caption in place.
void TCalendarsNavigatorFrame::NodeChanged(QTreeWidgetItem* ANode)
{
    // The tree can report a null current item, and the listener is null until SetListener; both
    // cases end here without effect.
    if (!FListener || !ANode)
        return;
    FLastSelectedNode = ANode;
    const bool today = tvCalendars->indexOfTopLevelItem(ANode) != 0;
    FListener->ShowWorkPage(today ? TTodayForm::PageClass() : TCalendarForm::PageClass());
    FListener->SetWorkPageCaption(
        TKdRSStore::Sole().Get(today ? QStringLiteral("KdToday") : QStringLiteral("Calendar")));
    FListener->AfterShowWorkPage();
    // The page shown now may be of another file or view kind than the frame last heard of.
    FCalendarNavigatorFrame->Refresh();
}

void TCalendarsNavigatorFrame::Refresh()
{
    // With no current node the frame falls back on the kind it was made for. Signals are blocked
    // because NodeChanged is called below anyway; otherwise the page would be shown twice.
    if (!tvCalendars->currentItem()) {
        const QSignalBlocker quiet(tvCalendars);
        tvCalendars->setCurrentItem(tvCalendars->topLevelItem(FKind == TWorkPageKind::wpkToday ? 1 : 0));
    }
    NodeChanged(tvCalendars->currentItem());
}

// Unlike Refresh, this picks no fallback node: without a current item NodeChanged returns at once.
void TCalendarsNavigatorFrame::ShowWorkPage() { NodeChanged(tvCalendars->currentItem()); }

void TCalendarsNavigatorFrame::ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID)
{
    Q_UNUSED(AInfoTypeID);
    QTreeWidgetItem* node = tvCalendars->topLevelItem(AWorkPageKind == TWorkPageKind::wpkToday ? 1 : 0);
    // Setting the item that is already current emits no currentItemChanged, so NodeChanged is
    // called directly. In the other branch the signal calls it, which gives one call either way.
    if (tvCalendars->currentItem() == node) {
        NodeChanged(node);
    } else {
        tvCalendars->setCurrentItem(node);
    }
}

void TCalendarsNavigatorFrame::GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID)
{
    // Without a current item the index is -1, so the answer is the Calendar page.
    AWorkPageKind = tvCalendars->indexOfTopLevelItem(tvCalendars->currentItem()) == 1 ? TWorkPageKind::wpkToday
                                                                                      : TWorkPageKind::wpkCalendar;
    AInfoTypeID = TqxUtils::InvalidID;
}
