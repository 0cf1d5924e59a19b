#pragma once
// The inner editors of the date controls: an edit with a drop-down button that shows any control in a popup
// window, the Gregorian date edit built on it (a month calendar with Today and Clear buttons), and an up-down of
// two arrow buttons. Values post at once: every change is reported as it happens.
// Inside these editors "no date" is the editor null date (-700000); callers convert at the edges.

#include "qxDateTime.h"

#include <QPointer>
#include <QWidget>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

constexpr double EditorNullDate = -700000.0;
constexpr double EditorInvalidDate = -699999.0;

// Both empty, or both on one day.
bool SameEditorDate(TDateTime AA, TDateTime AB);

// A typed date as the date edits read it: the short or the long form of the format settings, or ISO 8601
// (TryStrToDate), on a day within the range; empty text reads as the editor null date. False for text that is no
// date in range.
bool ReadTypedDate(const QString& AText, TDateTime AMinDate, TDateTime AMaxDate, TDateTime& ADate);

// A read-only or typed text with a drop-down button. Alt+Down, F4 or the button drops the popup control down
// below the edit; Escape or a click outside closes it.
class TPopupEdit : public QWidget {
    Q_OBJECT
public:
    explicit TPopupEdit(QWidget* AParent = nullptr);
    ~TPopupEdit() override;

    QLineEdit* Edit() const { return FEdit; }
    QToolButton* Button() const { return FButton; }
    QString Text() const;
    void SetText(const QString& AText);
    // Whether the user may type into the edit.
    void SetTextEditable(bool AEditable);
    // A read-only edit has no drop-down.
    void SetReadOnly(bool AReadOnly);
    bool ReadOnly() const { return FReadOnly; }

    // The control shown in the popup; the popup window owns it from now on.
    void SetPopupControl(QWidget* AControl);
    QWidget* PopupControl() const { return FPopupControl; }
    // The window the popup control shows in (exists from construction, hidden while closed up).
    QWidget* PopupWindow() const;
    void DropDown();
    void CloseUp();
    bool DroppedDown() const;

signals:
    // Before every drop-down: the owner fills the popup control.
    void InitPopup();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    QLineEdit* FEdit;
    QToolButton* FButton;
    QFrame* FPopupWindow;
    QPointer<QWidget> FPopupControl;
    bool FReadOnly = false;
};

// The Gregorian date edit: the date typed (in the short or the long form of the format settings, or ISO 8601,
// TryStrToDate) or picked in the month calendar of its drop-down, whose weeks start on the settings' first day of
// the week. Value is the editor null date while empty. Typed text that reads as no date in range is refused: the
// value stays, the text stays for the user to mend, and TextRefused tells the owner.
class TDropDownDateEdit : public TPopupEdit {
    Q_OBJECT
public:
    explicit TDropDownDateEdit(QWidget* AParent = nullptr);

    TDateTime Value() const { return FValue; }
    // Sets the value (its day) without checking the range; reports a change.
    void SetValue(TDateTime AValue);
    bool IsNull() const;
    void SetRange(TDateTime AMinDate, TDateTime AMaxDate);
    TDateTime MinDate() const { return FMinDate; }
    TDateTime MaxDate() const { return FMaxDate; }
    void SetShowTodayButton(bool AShow);
    void SetShowClearButton(bool AShow);
    bool ShowTodayButton() const { return FShowToday; }
    bool ShowClearButton() const { return FShowClear; }
    // Reads the edit's text now (the edit also does so on Enter and when it loses the focus).
    void PostEditText();
    QCalendarWidget* Calendar() const { return FCalendar; }
    QPushButton* TodayButton() const { return FToday; }
    QPushButton* ClearButton() const { return FClear; }

signals:
    void ValueChanged();
    void TextRefused();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    // Reads the text; false when it was refused.
    bool ReadEditText();
    void ShowValue();
    void Pick(TDateTime AValue);

    TDateTime FValue = EditorNullDate;
    TDateTime FMinDate = -657434.0;
    TDateTime FMaxDate = 2958465.0;
    bool FShowToday = true;
    bool FShowClear = true;
    QCalendarWidget* FCalendar;
    QPushButton* FToday;
    QPushButton* FClear;
};

// Two arrow buttons that step a position between limits. Changing reports the proposed position first; a
// receiver may refuse it by clearing AAllow.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* AParent = nullptr);

    int Position() const { return FPosition; }
    // Moves without Changing; Changed still reports the move.
    void SetPosition(int APosition);
    void SetRange(int AMin, int AMax);
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    void SetIncrement(int AIncrement) { FIncrement = AIncrement; }
    // Steps by the increment, asking Changing first; true when it moved.
    bool Step(int ADirection);
    QToolButton* UpButton() const { return FUp; }
    QToolButton* DownButton() const { return FDown; }

signals:
    void Changing(int ANewPosition, bool& AAllow);
    void Changed();

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    int FPosition = 0;
    int FMin = 0;
    int FMax = 100;
    int FIncrement = 1;
    QToolButton* FUp;
    QToolButton* FDown;
};

// The month calendar's day and week settings.
enum TEditorDay { dSunday, dMonday, dTuesday, dWednesday, dThursday, dFriday, dSaturday };
using TEditorDays = unsigned;  // bit N for TEditorDay N
enum TEditorStartOfWeek { swSunday, swMonday, swTuesday, swWednesday, swThursday, swFriday, swSaturday };
enum TEditorFirstWeekOfYear { fwySystem, fwyJan1, fwyFirstFullWeek, fwyFirstFourDays };
