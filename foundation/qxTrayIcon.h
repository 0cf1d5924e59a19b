#pragma once
// TqxTrayIcon: the program's icon in the desktop's notification area, for the window it belongs to (the owner).
// It reports the owner's minimizing and restoring, hides the owner into the notification area on minimize when
// asked, and reports left and right clicks; its popup menu opens on the right button when that is asked. A
// desktop without a notification area (a bare X server) shows no icon: the owner then minimizes as usual and
// balloons are not supported, which callers check with SupportBalloonHints.

#include <QIcon>
#include <QObject>
#include <QPointer>

class QMenu;
class QSystemTrayIcon;
class QWidget;

enum class TBalloonHintIcon { bhiNone, bhiInfo, bhiWarning, bhiError };
enum class TPopupMenuOn { pmoNone, pmoRightButtonUp };

class TqxTrayIcon : public QObject {
    Q_OBJECT
public:
    // Disabled at first: no icon, nothing hidden on minimize, the menu on no button.
    explicit TqxTrayIcon(QWidget* AOwner);
    ~TqxTrayIcon() override;

    // The program's identifying text (its single-instance GUID); kept for the desktop's icon id.
    QString GUID() const { return FGUID; }
    void SetGUID(const QString& AValue) { FGUID = AValue; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    // The icon shows: enabled, and the desktop has a notification area.
    bool Available() const;
    bool HideOnMinimize() const { return FHideOnMinimize; }
    void SetHideOnMinimize(bool AValue) { FHideOnMinimize = AValue; }
    TPopupMenuOn PopupMenuOn() const { return FPopupMenuOn; }
    void SetPopupMenuOn(TPopupMenuOn AValue);
    // Not owned; attached when the menu opens on a button.
    void SetPopupMenu(QMenu* AMenu);
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetIcon(const QIcon& AIcon);
    void SetHint(const QString& AHint);

    bool SupportBalloonHints() const;
    void ShowBalloonHint(const QString& ATitle, const QString& AText, int ATimeOutSeconds, TBalloonHintIcon AIcon);
    void HideBalloonHint();

    // The owner minimized (hidden in the notification area or iconified), as the application is.
    bool OwnerMinimized() const;
    // Minimizes the owner: into the notification area when it hides on minimize there, else iconified.
    void MinimizeOwner();
    // Shows the owner again, normal or as it was before, and brings it to the front.
    void RestoreOwner();

signals:
    void Minimize();
    void Restore();
    void LeftButtonDown();
    void RightButtonDown();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void UpdateMenu();

    QPointer<QWidget> FOwner;
    QSystemTrayIcon* FIcon;
    QPointer<QMenu> FPopupMenu;
    QString FGUID;
    bool FEnabled = false;
    bool FHideOnMinimize = false;
    bool FMinimized = false;
    bool FWasMaximized = false;
    TPopupMenuOn FPopupMenuOn = TPopupMenuOn::pmoNone;
};
