/*
 * Hosts one control in a frame and scrolls its child widgets with a vertical bar of its own.
 * SetControl adopts the control, UpdateScrollRange measures the children and sets up the bar, and
 * ScrollTo moves them. FCurrPosition is the offset already applied to the children, while the
 * bar's value is the one wanted. Measuring, layout and bar signals can trigger one another, so
 * FUpdating, FLockScrollBarCount and FBarEventsDetached break the loops.
 */
#include "qxScrollingWinControlContainer.h"

#include <QAbstractScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>

TqxScrollingWinControlContainer::TqxScrollingWinControlContainer(QWidget* AOwner, IqxScrollingWinControl* AQxControl)
    : QFrame(AOwner), FScrollBar(new QScrollBar(Qt::Vertical, this))
{
    setFrameShape(QFrame::NoFrame);
    FScrollBar->setRange(0, 0);
    FScrollBar->setTracking(false);  // a drag applies when it ends
    FScrollBar->hide();
    connect(FScrollBar, &QScrollBar::valueChanged, this, &TqxScrollingWinControlContainer::ScrollBarChanged);
    SetControl(AQxControl);
}

TqxScrollingWinControlContainer::~TqxScrollingWinControlContainer()
{
    // Tells the control to let go of this container before it is gone.
    if (FqxControl)
        FqxControl->SetContainer(nullptr);
    FqxControl = nullptr;
}

void TqxScrollingWinControlContainer::SetControl(IqxScrollingWinControl* AControl)
{
    if (AControl == FqxControl)
        return;
    if (FqxControl)
        FqxControl->SetContainer(nullptr);
    FqxControl = AControl;
    // A control that is not null must supply a widget here, as FControl is used unchecked below.
    FControl = AControl ? AControl->GetControl() : nullptr;
    FCurrPosition = 0;
    if (!AControl)
        return;
    AControl->SetContainer(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(FControl.data())) {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    FControl->setParent(this);
    FControl->setGeometry(0, 0, width(), height());
    // setParent() hides a widget, so it has to be shown again.
    FControl->show();
    UpdateScrollRange();
}

void TqxScrollingWinControlContainer::SetControl(QWidget* AControl)
{
    // A widget without the interface casts to null, which detaches the current control.
    SetControl(dynamic_cast<IqxScrollingWinControl*>(AControl));
}

void TqxScrollingWinControlContainer::UpdateScrollRange()
{
    if (FUpdating || FLockScrollBarCount > 0 || !FControl)
        return;
    const QScopedValueRollback reentry(FUpdating, true);
    int lowest = 0, bottomSum = 0;
    for (QObject* object : FControl->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // isHidden() is true just for children hidden explicitly, so the measuring also works
        // before the container is shown.
        if (!child || child->isHidden() || child->isWindow())
            continue;
        const QString align = child->property("qxAlign").toString().toLower();
        // y() is relative to the scrolled view, so the offset is added back: at position 50, a
        // child at y -20 with height 100 ends at 130.
        if (align.isEmpty() || align == QLatin1String("top"))
            lowest = std::max(lowest, FCurrPosition + child->y() + child->height());
        else if (align == QLatin1String("bottom"))
            bottomSum += child->height();
    }
    const int content = lowest + bottomSum;
    const int client = FControl->height();

    // The bar's own changes while it is set up are not the user's.
    const QScopedValueRollback detached(FBarEventsDetached, true);
    FActualRange = content;
    // Qt's range is the top positions the view can take.
    const int maximum = client >= content ? 0 : content - client;
    // With a client height of 300 and content of 500, the bar runs from 0 to 200, with a page of
    // 270 and a step of 27.
    FLargeChange = std::max(1, client * 9 / 10);
    FSmallChange = std::max(1, FLargeChange / 10);
    FScrollBar->setRange(0, maximum);
    FScrollBar->setPageStep(FLargeChange);
    FScrollBar->setSingleStep(FSmallChange);
    FScrollBar->setValue(std::clamp(FScrollBar->value(), 0, std::max(0, FActualRange - client)));
    const bool barVisible = client < content;
    if (FScrollBar->isVisibleTo(this) != barVisible) {
        FScrollBar->setVisible(barVisible);
        // The null event means layout alone: it makes room for the bar without measuring again.
        resizeEvent(nullptr);
    }
    // Bar signals are ignored during set-up, so a clamped value is applied by hand. If content
    // shrinks from 500 to 400 at position 200 and client height 300, the view goes back to 100.
    if (FScrollBar->value() != FCurrPosition)
        ScrollTo(FScrollBar->value());
}

void TqxScrollingWinControlContainer::ScrollTo(int APosition)
{
    // scroll() moves the children too; going from 0 to 50 passes -50, which shifts them up.
    if (FControl)
        FControl->scroll(0, FCurrPosition - APosition);
    FCurrPosition = APosition;
}

void TqxScrollingWinControlContainer::ScrollBarChanged(int APosition)
{
    if (FBarEventsDetached || FScrollBar->maximum() == 0)
        return;
    ScrollTo(APosition);
}

void TqxScrollingWinControlContainer::resizeEvent(QResizeEvent* AEvent)
{
    if (AEvent)
        QFrame::resizeEvent(AEvent);
    {
        // Resizing the control may lead back to UpdateScrollRange, which returns at once while
        // this count is above zero.
        ++FLockScrollBarCount;
        const int barWidth = FScrollBar->isVisibleTo(this) ? FScrollBar->sizeHint().width() : 0;
        if (FControl)
            FControl->setGeometry(0, 0, width() - barWidth, height());
        if (barWidth)
            FScrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
        --FLockScrollBarCount;
    }
    if (AEvent)
        UpdateScrollRange();
}
