#pragma once
// The date editor of every window: dates are kept in the Gregorian calendar but entered and shown in the calendar
// the user chose, through the calendar store (qxCalendarStore.h), so the editor knows no calendar arithmetic.
// A Gregorian calendar shows the drop-down date edit with its month calendar; any other calendar shows a read-only
// text whose drop-down picks year, month and day in that calendar. An optional calendar list on the right switches
// calendars. Inside these controls "no date" is the editor null date -700000 (EditorNullDate); callers convert
// the program's null date at the edges.

#include "OnChangedEventManager.h"
#include "qxEditControls.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class TqxDateEditBase;

enum TqxDateButton { dbClear, dbToday };
using TqxDateButtons = unsigned;  // bit N for TqxDateButton N
constexpr TqxDateButtons DateButtonBit(TqxDateButton AButton) { return 1u << AButton; }
constexpr TqxDateButtons AllDateButtons = (1u << dbClear) | (1u << dbToday);

constexpr int NullCalendarID = -2147483648;

// The drop-down of a non-Gregorian calendar: year (with an up-down), month and day lists, the Gregorian date of
// the selection, and Today, Clear and OK.
class TqxDateEditPopupControl : public QWidget {
    Q_OBJECT
public:
    explicit TqxDateEditPopupControl(TqxDateEditBase* ADateEdit, QWidget* AParent = nullptr);

    void Init(int ACalendarID, TDateTime ADate, TDateTime AMinDate, TDateTime AMaxDate, TqxDateButtons ADateButtons);

    QLabel* CalendarNameLabel() const { return FCalendarName; }
    QComboBox* YearList() const { return FYearList; }
    TUpDown* YearUpDown() const { return FYearUpDown; }
    QComboBox* MonthList() const { return FMonthList; }
    QComboBox* DayList() const { return FDayList; }
    QLabel* CorrespondingGregorianDate() const { return FCorrespondingGregorianDate; }
    QPushButton* TodayButton() const { return FToday; }
    QPushButton* ClearButton() const { return FClear; }
    QPushButton* OKButton() const { return FOK; }
    // The Gregorian date of the selection.
    TDateTime SelectedDate() const;
    // The buttons' and the Gregorian date's captions from the library's catalogue (again after a language switch).
    void ApplyCatalogueTexts();

private:
    int FirstYear() const;
    int LastYear() const;
    int CurrYear() const;
    void FillMonths(int AYear);
    void FillDays(int AYear, int AMonth);
    void SelectMonth(int AMonth);
    void SelectDay(int ADay);
    void RememberSelection();
    void ShowGregorianDate();
    void Arrange(int AYMDOrderKind);
    void YearChosen();
    void MonthChosen();
    void DayChosen();
    void UpDownChanging(int ANewPosition, bool& AAllow);
    void Close(TDateTime ADate);

    QLabel* FCalendarName;
    QComboBox* FYearList;
    TUpDown* FYearUpDown;
    QComboBox* FMonthList;
    QComboBox* FDayList;
    QLabel* FCorrespondingGregorianDateTitle;
    QLabel* FCorrespondingGregorianDate;
    QPushButton* FToday;
    QPushButton* FClear;
    QPushButton* FOK;
    TDateTime FMinDate = 0;
    TDateTime FMaxDate = 0;
    TOnChangedEventManager FEventManager;
    TqxDateEditBase* FDateEdit;
    int FCalendarID = NullCalendarID;
    int FCurrMonth = 0;
    int FCurrDay = 0;
};

class TqxDateEditBase : public QWidget {
    Q_OBJECT
public:
    explicit TqxDateEditBase(QWidget* AParent = nullptr);
    ~TqxDateEditBase() override;

    TDateTime Date() const { return FDate; }
    // Not clamped to the range; reports DateChanged.
    void SetDate(TDateTime AValue);
    bool DateIsNull() const;
    // True empties the date; false leaves it as it is.
    void SetDateIsNull(bool AValue);
    int CalendarID() const { return FCalendarID; }
    // An id the store does not know (and the null id) becomes the store's Gregorian id.
    void SetCalendarID(int AValue);
    TDateTime MinDate() const { return FMinDate; }
    TDateTime MaxDate() const { return FMaxDate; }
    void SetMinDate(TDateTime AValue);
    void SetMaxDate(TDateTime AValue);
    bool AllowSelectCalendar() const { return FAllowSelectCalendar; }
    void SetAllowSelectCalendar(bool AValue);
    int CalendarListWidth() const { return FCalendarListWidth; }
    void SetCalendarListWidth(int AValue);
    // Widens the calendar list (never narrows it) to show its longest calendar name whole.
    void FitCalendarListToNames();
    TqxDateButtons DateButtons() const { return FDateButtons; }
    void SetDateButtons(TqxDateButtons AValue);
    bool HotTrackUltraFlatStyle() const { return FHotTrackUltraFlatStyle; }
    void SetHotTrackUltraFlatStyle(bool AValue);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue);
    bool NativeStyle() const { return FNativeStyle; }
    void SetNativeStyle(bool AValue);

    // The inner controls; exactly one of the date edit and the popup edit exists at a time.
    QComboBox* CalendarList() const { return FCalendarList; }
    TDropDownDateEdit* DateEdit() const { return FDateEdit; }
    TPopupEdit* PopupEdit() const { return FPopupEdit; }
    TqxDateEditPopupControl* PopupControl() const { return FPopupControl; }
    // The range in force: the own range narrowed by what the calendar supports.
    TDateTime EffectiveMinDate() const;
    TDateTime EffectiveMaxDate() const;
    // Whether the calendar id counts as Gregorian (always without a store).
    static bool IsGregorian(int ACalendarID);
    // The drop-down's captions from the library's catalogue; a language switch applies them to every date edit.
    void ApplyCatalogueTexts();

    // Room for a date in the short form and the drop-down button, and the calendar list when it shows.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void DateChanged();
    void CalendarChanged();

protected:
    // Puts the date into the inner date edit.
    virtual void DateToEditor(TDateTime ADate);
    // Shows the calendar id in the calendar list.
    virtual void CalendarIDToList(int ACalendarID);
    virtual QComboBox* CreateCalendarList() = 0;
    virtual TDropDownDateEdit* CreateDateEditor() = 0;
    // The date as the inner date edit gives it, without writing it back.
    void DateFromEditor(TDateTime ADate);
    void ApplyCalendarID(int ACalendarID);

    // Made by the constructor of the concrete class, which knows its editors.
    void CreateGregorianEditor();

    void resizeEvent(QResizeEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void ApplyRange();
    void UpdateWidths();
    void CreatePopupEditor();
    void ShowPopupText();
    // A date typed into the box of another calendar is read as the Gregorian date it names (the dates are kept
    // Gregorian; the drop-down picks one in the calendar); false when it was refused. The shown name is no typing.
    bool ReadPopupText();
    void FillCalendarList();
    void ApplyLook(QWidget* AEditor);
    QWidget* InnerEditor() const;
    // A typed text that is no date: the library's message, and the text stays in the box to be mended.
    void DateTextRefused();

    QComboBox* FCalendarList = nullptr;
    TDropDownDateEdit* FDateEdit = nullptr;
    TPopupEdit* FPopupEdit = nullptr;
    TqxDateEditPopupControl* FPopupControl = nullptr;
    bool FAllowSelectCalendar = false;
    int FCalendarID = NullCalendarID;
    TqxDateButtons FDateButtons = AllDateButtons;
    TDateTime FDate;
    TDateTime FMinDate = -657434.0;  // 1 January 100
    TDateTime FMaxDate = 2958465.0;  // 31 December 9999
    int FCalendarListWidth = 60;
    bool FHotTrackUltraFlatStyle = false;
    bool FReadOnly = false;
    bool FNativeStyle = true;
    bool FSettingDate = false;
    bool FShowingDateError = false;
};

// The plain date editor.
class TqxDateEdit : public TqxDateEditBase {
    Q_OBJECT
public:
    explicit TqxDateEdit(QWidget* AParent = nullptr);

protected:
    QComboBox* CreateCalendarList() override;
    TDropDownDateEdit* CreateDateEditor() override;
};
