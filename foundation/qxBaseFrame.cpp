#include "qxBaseFrame.h"

#include "qxMessages.h"

#include <QEvent>

TqxBaseFrame::TqxBaseFrame(QWidget* AOwner) : QWidget(AOwner) {}

TqxBaseFrame::TqxBaseFrame(QWidget* AOwner, QWidget* AParent) : QWidget(AParent ? AParent : AOwner) {}

TqxBaseFrame::~TqxBaseFrame()
{
    if (FContainer)
        FContainer->SetControl(nullptr);
    FContainer = nullptr;
}

bool TqxBaseFrame::event(QEvent* AEvent)
{
    if (TqxMessageEvent* message = TqxMessageEvent::From(AEvent))
        return PrivateMessage(*message) || QWidget::event(AEvent);
    // Laying out the children is when the container's range can change.
    if (AEvent->type() == QEvent::LayoutRequest && FContainer)
        FContainer->UpdateScrollRange();
    return QWidget::event(AEvent);
}

bool TqxBaseFrame::PrivateMessage(TqxMessageEvent& AMessage)
{
    Q_UNUSED(AMessage);
    return false;
}
