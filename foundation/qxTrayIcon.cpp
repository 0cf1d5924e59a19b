/*
 * Ties a QSystemTrayIcon to its owner window, turning clicks into signals and watching the owner's
 * window state through an event filter. MinimizeOwner and RestoreOwner change that state, and the
 * filter sees the change just as when the user makes it. FMinimized is shared by all three, so
 * that a change is reported once; FWasMaximized carries the maximized state over to the restore.
 */
#include "qxTrayIcon.h"

#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

TqxTrayIcon::TqxTrayIcon(QWidget* AOwner) : QObject(AOwner), FOwner(AOwner), FIcon(new QSystemTrayIcon(this))
{
    if (AOwner)
        AOwner->installEventFilter(this);
    connect(FIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason AReason) {
        if (AReason == QSystemTrayIcon::Trigger || AReason == QSystemTrayIcon::DoubleClick)
            emit LeftButtonDown();
        else if (AReason == QSystemTrayIcon::Context)
            emit RightButtonDown();
    });
}

// FOwner clears itself when the window is destroyed, hence the test.
TqxTrayIcon::~TqxTrayIcon()
{
    if (FOwner)
        FOwner->removeEventFilter(this);
}

void TqxTrayIcon::SetEnabled(bool AValue)
{
    // The request is kept even on a desktop without a notification area; Available stays false
    // there because the icon is not visible.
    FEnabled = AValue;
    FIcon->setVisible(AValue && QSystemTrayIcon::isSystemTrayAvailable());
}

bool TqxTrayIcon::Available() const { return FEnabled && FIcon->isVisible(); }

void TqxTrayIcon::SetPopupMenuOn(TPopupMenuOn AValue)
{
    FPopupMenuOn = AValue;
    UpdateMenu();
}

void TqxTrayIcon::SetPopupMenu(QMenu* AMenu)
{
    FPopupMenu = AMenu;
    UpdateMenu();
}

void TqxTrayIcon::UpdateMenu()
{
    // Null detaches the menu, which also happens here if the menu was deleted meanwhile.
    FIcon->setContextMenu(FPopupMenuOn == TPopupMenuOn::pmoRightButtonUp ? FPopupMenu.data() : nullptr);
}

void TqxTrayIcon::SetIcon(const QIcon& AIcon) { FIcon->setIcon(AIcon); }

void TqxTrayIcon::SetHint(const QString& AHint) { FIcon->setToolTip(AHint); }

bool TqxTrayIcon::SupportBalloonHints() const { return Available() && QSystemTrayIcon::supportsMessages(); }

void TqxTrayIcon::ShowBalloonHint(const QString& ATitle, const QString& AText, int ATimeOutSeconds,
                                  TBalloonHintIcon AIcon)
{
    if (!SupportBalloonHints())
        return;
    const QSystemTrayIcon::MessageIcon icon = AIcon == TBalloonHintIcon::bhiInfo      ? QSystemTrayIcon::Information
                                              : AIcon == TBalloonHintIcon::bhiWarning ? QSystemTrayIcon::Warning
                                              : AIcon == TBalloonHintIcon::bhiError   ? QSystemTrayIcon::Critical
                                                                                      : QSystemTrayIcon::NoIcon;
    // Qt counts in milliseconds: 10 seconds become 10000.
    FIcon->showMessage(ATitle, AText, icon, ATimeOutSeconds * 1000);
}

void TqxTrayIcon::HideBalloonHint()
{
    // A notification replaced by an empty one that lasts a moment is gone.
    if (SupportBalloonHints())
        FIcon->showMessage(QString(), QString(), QSystemTrayIcon::NoIcon, 1);
}

bool TqxTrayIcon::OwnerMinimized() const { return FOwner && (FMinimized || FOwner->isMinimized()); }

void TqxTrayIcon::MinimizeOwner()
{
    if (!FOwner)
        return;
    FOwner->setWindowState(FOwner->windowState() | Qt::WindowMinimized);
    // When the filter has already reported the change, FMinimized is true and the signal is not
    // sent twice.
    if (!FOwner->isVisible() && !FMinimized) {
        // A window never shown (a hidden start) counts as minimized into the notification area.
        FMinimized = true;
        emit Minimize();
    }
}

void TqxTrayIcon::RestoreOwner()
{
    if (!FOwner)
        return;
    // Taken before the flag and the state change. With FMinimized cleared first the filter stays
    // silent, and Restore is sent once, after the window is shown.
    const bool wasMinimized = OwnerMinimized();
    FMinimized = false;
    Qt::WindowStates state = FOwner->windowState() & ~Qt::WindowMinimized;
    if (FWasMaximized)
        state |= Qt::WindowMaximized;
    FOwner->setWindowState(state);
    FOwner->show();
    FOwner->raise();
    FOwner->activateWindow();
    if (wasMinimized)
        emit Restore();
}

bool TqxTrayIcon::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FOwner && AEvent->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(AEvent);
        const bool minimized = FOwner->isMinimized();
        const bool before = change->oldState().testFlag(Qt::WindowMinimized);
        // Only a change of the minimized bit counts; going from normal to maximized passes without
        // a signal.
        if (minimized && !before) {
            FWasMaximized = change->oldState().testFlag(Qt::WindowMaximized);
            FMinimized = true;
            emit Minimize();
            // Into the notification area: hidden once the window system has taken the state.
            if (FHideOnMinimize && Available())
                QTimer::singleShot(0, FOwner.data(), [owner = FOwner] {
                    // Checked again because the owner may have been restored or destroyed before
                    // the timer fires.
                    if (owner && owner->isMinimized())
                        owner->hide();
                });
        } else if (!minimized && before && FMinimized) {
            FMinimized = false;
            emit Restore();
        }
    }
    // The event is passed on, so the owner still handles it itself.
    return QObject::eventFilter(AWatched, AEvent);
}
