#pragma once
// TqxScrollingWinControlContainer: a panel that scrolls one hosted frame with a vertical scroll bar of its own.
// The frame stays as high as the panel; scrolling moves the frame's children. The content height comes from the
// frame's visible children by their alignment, the property "qxAlign" ("top", "bottom", "client", "left",
// "right"; none is a child placed freely, anchored at the top): top-aligned and free children end where their
// bottom edge lies, bottom-aligned children add their heights, the others do not count.

#include "qxBaseFrame.h"

#include <QFrame>
#include <QPointer>

class QScrollBar;

class TqxScrollingWinControlContainer : public QFrame, public IqxScrollingWinControlContainer {
    Q_OBJECT
public:
    TqxScrollingWinControlContainer(QWidget* AOwner, IqxScrollingWinControl* AQxControl);
    ~TqxScrollingWinControlContainer() override;

    // Hosts the control (null: nothing); the old one is told it has no container any more.
    void SetControl(IqxScrollingWinControl* AControl);
    void SetControl(QWidget* AControl) override;
    void UpdateScrollRange() override;
    int GetPosition() const override { return FCurrPosition; }
    int GetRange() const override { return FActualRange; }
    QScrollBar* ScrollBar() const { return FScrollBar; }
    // The scroll bar's steps: a large step is 9/10 of the client height, a small step a tenth of that.
    int LargeChange() const { return FLargeChange; }
    int SmallChange() const { return FSmallChange; }

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void ScrollBarChanged(int APosition);
    void ScrollTo(int APosition);

    int FCurrPosition = 0;
    int FActualRange = 0;
    IqxScrollingWinControl* FqxControl = nullptr;
    QPointer<QWidget> FControl;
    QScrollBar* FScrollBar;
    int FLockScrollBarCount = 0;
    bool FUpdating = false;
    bool FBarEventsDetached = false;
    int FLargeChange = 1;
    int FSmallChange = 1;
};
