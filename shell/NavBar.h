#pragma once
// TNavBar: the navigation pane of the main window. A header names the active group; under it lies the active
// group's content, where its navigator frame is placed; at the bottom each visible group has a button, the first
// LargeButtonCount of them as wide buttons with caption, the others as small icons in one row beneath. Clicking
// a button asks the pane's changing handler, makes the group active and tells the changed handler; both handlers
// are off while the events are switched off (calls nest). Each group's button carries the group's name, so the
// language file translates its caption.

#include <QFrame>
#include <QIcon>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QStackedWidget;
class QToolButton;
class QHBoxLayout;
class QVBoxLayout;

class TNavBarGroup {
public:
    QString Name() const;
    QString Caption() const;
    int Tag() const { return FTag; }
    bool Visible() const { return FVisible; }
    // Where the group's navigator frame goes.
    QWidget* Control() const { return FControl; }
    QToolButton* Button() const { return FButton; }
    QToolButton* SmallButton() const { return FSmallButton; }

private:
    friend class TNavBar;
    int FTag = 0;
    bool FVisible = true;
    QWidget* FControl = nullptr;
    QToolButton* FButton = nullptr;
    QToolButton* FSmallButton = nullptr;
};

class TNavBar : public QFrame {
    Q_OBJECT
public:
    explicit TNavBar(QWidget* AParent = nullptr);
    ~TNavBar() override;

    TNavBarGroup* AddGroup(const QString& AName, const QString& ACaption, int ATag, const QIcon& ALargeIcon,
                           const QIcon& ASmallIcon);
    int GroupCount() const { return int(FGroups.size()); }
    TNavBarGroup* Group(int AIndex) const { return FGroups.at(std::size_t(AIndex)).get(); }
    // By name, letter case ignored; null when none.
    TNavBarGroup* FindGroup(const QString& AName) const;
    TNavBarGroup* GroupOfTag(int ATag) const;
    // The group's place from the top, -1 for none; moving a group puts it (and its buttons) at that place.
    int IndexOfGroup(const TNavBarGroup* AGroup) const;
    void MoveGroup(TNavBarGroup* AGroup, int AIndex);

    TNavBarGroup* ActiveGroup() const { return FActiveGroup; }
    // Asks the changing handler (while the events are on); false when it refuses. A hidden group stays hidden.
    bool SetActiveGroup(TNavBarGroup* AGroup);
    void SetGroupVisible(TNavBarGroup* AGroup, bool AVisible);
    int VisibleGroupCount() const;

    // How many visible groups show a wide button; the rest are small icons.
    int LargeButtonCount() const { return FLargeButtonCount; }
    void SetLargeButtonCount(int AValue);

    // Group changes run these while the events are on: the first may refuse, the second follows a change.
    std::function<bool(TNavBarGroup* ANewGroup)> OnActiveGroupChanging;
    std::function<void()> OnActiveGroupChanged;
    void DisableEvents() { ++FEventsDisabled; }
    void EnableEvents() { --FEventsDisabled; }
    bool EventsEnabled() const { return FEventsDisabled == 0; }

    // The header's caption follows the active group; called again after a language switch.
    void UpdateCaptions();
    QWidget* ContentArea() const;
    QLabel* Header() const { return FHeader; }

protected:
    bool event(QEvent* AEvent) override;

private:
    void GroupClicked(TNavBarGroup* AGroup);
    void UpdateButtons();
    void ApplyColors();

    std::vector<std::unique_ptr<TNavBarGroup>> FGroups;
    TNavBarGroup* FActiveGroup = nullptr;
    int FLargeButtonCount = 0;
    int FEventsDisabled = 0;
    QLabel* FHeader;
    QStackedWidget* FContent;
    QWidget* FButtonsArea;
    QVBoxLayout* FLargeButtons;
    QHBoxLayout* FSmallButtons;
};
