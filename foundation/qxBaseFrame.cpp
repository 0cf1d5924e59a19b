/*
 * Handles the events an embedded frame has to act on: private messages go to PrivateMessage, the
 * first polish triggers localization, and a layout request makes the hosting container recompute
 * its scroll range. Events go on to QWidget as well, except a private message that was handled.
 */
#include "qxBaseFrame.h"

#include "qxAccessibility.h"

#include "qxForms.h"
#include "qxMessages.h"
#include "qxWindowLocalizer.h"

#include <QEvent>

TqxBaseFrame::TqxBaseFrame(QWidget* AOwner) : QWidget(AOwner) {}

// AParent wins when both are given; AOwner becomes the Qt parent only when AParent is null.
TqxBaseFrame::TqxBaseFrame(QWidget* AOwner, QWidget* AParent) : QWidget(AParent ? AParent : AOwner) {}

TqxBaseFrame::~TqxBaseFrame()
{
    // The container must let go of the frame before the widget is gone, or it would keep a
    // dangling pointer.
    if (FContainer)
        FContainer->SetControl(nullptr);
    FContainer = nullptr;
}

void TqxBaseFrame::Localize(bool ARaiseAppLanguageChanged)
{
    FLocalized = true;
    TqxWindowLocalizer::LocalizeFrame(this, ARaiseAppLanguageChanged);
}

void TqxBaseFrame::EnsureLocalized()
{
    if (!FLocalized)
        Localize(false);
}

bool TqxBaseFrame::event(QEvent* AEvent)
{
    if (TqxMessageEvent* message = TqxMessageEvent::From(AEvent)) {
        bool handled = false;
        Application::Guarded([&] { handled = PrivateMessage(*message); });
        return handled || QWidget::event(AEvent);
    }
    if (AEvent->type() == QEvent::Polish)
        EnsureLocalized();
    // Laying out the children is when the container's range can change.
    if (AEvent->type() == QEvent::LayoutRequest && FContainer)
        FContainer->UpdateScrollRange();
    return QWidget::event(AEvent);
}

void TqxBaseFrame::showEvent(QShowEvent* AEvent)
{
    QWidget::showEvent(AEvent);
    TqxAccessibility::NameControls(this);
}

bool TqxBaseFrame::PrivateMessage(TqxMessageEvent& AMessage)
{
    Q_UNUSED(AMessage);
    return false;
}
