/*
 * Edits a Gregorian date through one of two inner editors, chosen by the calendar: a date edit for
 * a Gregorian calendar, a popup edit with year, month and day lists for others. FDate is the
 * single stored value. SetDate writes it and then refreshes whichever editor exists, while
 * DateFromEditor takes it from the date edit without writing back. A calendar switch goes through
 * ApplyCalendarID, which narrows the range, deletes one editor and builds the other. The drop-down
 * works from its list selections, filled by Init at each opening, and hands its result back
 * through SetDate.
 */
#include "qxDateEdit.h"

#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxCalendarStore.h"
#include "qxCalendarUtils.h"
#include "qxForms.h"
#include "qxRSStore.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Compares with the editors' own null date; the helper of the same name in TDBUtils is a separate
// function.
bool IsNullDate(TDateTime ADate) { return ADate == EditorNullDate; }

// Finds an entry by the number stored as its item data, not by its text or row. Gives -1 when the
// number is not listed, which the Select methods turn into a fallback.
int ItemOf(const QComboBox* AList, int ANumber) { return AList->findData(ANumber); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// TqxDateEditPopupControl

TqxDateEditPopupControl::TqxDateEditPopupControl(TqxDateEditBase* ADateEdit, QWidget* AParent)
    : QWidget(AParent),
      FCalendarName(new QLabel(this)),
      FYearList(new QComboBox(this)),
      FYearUpDown(new TUpDown(this)),
      FMonthList(new QComboBox(this)),
      FDayList(new QComboBox(this)),
      FCorrespondingGregorianDateTitle(new QLabel(this)),
      FCorrespondingGregorianDate(new QLabel(this)),
      FToday(new QPushButton(this)),
      FClear(new QPushButton(this)),
      FOK(new QPushButton(this)),
      FDateEdit(ADateEdit)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    FYearList->setObjectName(QStringLiteral("FYearList"));
    FMonthList->setObjectName(QStringLiteral("FMonthList"));
    FDayList->setObjectName(QStringLiteral("FDayList"));
    ApplyCatalogueTexts();
    FOK->setDefault(true);
    // Registers the three lists with the manager, so that one TOnChangedEventsSuspension covers
    // them all while they are refilled.
    FEventManager.SetEditPropertiesArray({FYearList, FMonthList, FDayList});

    // The calendar arithmetic behind the lists belongs to the record layer's calendars and may raise.
    connect(FYearList, &QComboBox::activated, this, [this] { Application::Guarded([this] { YearChosen(); }); });
    connect(FMonthList, &QComboBox::activated, this, [this] { Application::Guarded([this] { MonthChosen(); }); });
    connect(FDayList, &QComboBox::activated, this, [this] { Application::Guarded([this] { DayChosen(); }); });
    connect(FYearUpDown, &TUpDown::Changing, this, &TqxDateEditPopupControl::UpDownChanging);
    // The arrows drive the year list, not the other way round: the list follows the new position
    // under a suspension, then YearChosen runs once, by the explicit call below.
    connect(FYearUpDown, &TUpDown::Changed, this, [this] {
        {
            TUIUtils::TEventSuspension suspension(FYearList, QStringLiteral("OnChange"));
            FYearList->setCurrentIndex(ItemOf(FYearList, FYearUpDown->Position()));
        }
        Application::Guarded([this] { YearChosen(); });
    });
    // The lists offer whole calendar years, so a selection can lie outside the permitted range. OK
    // brings it to the nearer limit: a choice five days after FMaxDate is stored as FMaxDate.
    connect(FOK, &QPushButton::clicked, this,
            [this] { Application::Guarded([this] { Close(std::clamp(SelectedDate(), FMinDate, FMaxDate)); }); });
    connect(FToday, &QPushButton::clicked, this, [this] { Application::Guarded([this] { Close(Date()); }); });
    connect(FClear, &QPushButton::clicked, this, [this] { Application::Guarded([this] { Close(EditorNullDate); }); });
}

int TqxDateEditPopupControl::FirstYear() const { return GetCalendarMinYear(GetCalendarStore(), FCalendarID); }

int TqxDateEditPopupControl::LastYear() const { return GetCalendarMaxYear(GetCalendarStore(), FCalendarID); }

// Reads the year from the list's text. With nothing selected the text is empty, toInt fails and
// the first year stands in, so callers get a year within the calendar.
int TqxDateEditPopupControl::CurrYear() const
{
    bool ok = false;
    const int year = FYearList->currentText().toInt(&ok);
    return std::clamp(ok ? year : FirstYear(), FirstYear(), LastYear());
}

// Prepares the drop-down for one opening. The fill and select helpers use the store without
// testing it, so they rely on the check made here. FCalendarID has to be set before FirstYear and
// LastYear are asked, because both read it.
void TqxDateEditPopupControl::Init(int ACalendarID, TDateTime ADate, TDateTime AMinDate, TDateTime AMaxDate,
                                   TqxDateButtons ADateButtons)
{
    IqxCalendarStore* store = GetCalendarStore();
    if (!store)
        return;
    FCalendarID = ACalendarID;
    FMinDate = AMinDate;
    FMaxDate = AMaxDate;
    const TDateTime calendarMin = store->GetMinDate(ACalendarID);
    const TDateTime calendarMax = store->GetMaxDate(ACalendarID);
    // std::clamp needs its lower bound not to exceed the upper one, hence the std::max. If the
    // range is inverted, say 10 to 5, the bounds become 10 and 10 and the minimum wins.
    TDateTime start = std::clamp(ADate, AMinDate, std::max(AMinDate, AMaxDate));
    // The second clamp keeps the start date inside what the calendar can convert, before
    // FromGregorian is called with it.
    start = std::clamp(start, calendarMin, std::max(calendarMin, calendarMax));

    FCalendarName->setText(store->GetCalendarName(ACalendarID));
    const int first = FirstYear(), last = LastYear();
    int year = 0, month = 0, day = 0;
    store->FromGregorian(ACalendarID, start, year, month, day);
    {
        // The order inside this block matters: the range before the position, the year before its
        // months, and the months before the days, since each step depends on the selection made by
        // the one before.
        TOnChangedEventsSuspension lists(FEventManager);
        TUIUtils::TEventSuspension upDown(FYearUpDown, QStringLiteral("OnChanging"));
        FYearUpDown->SetRange(first, last);
        FYearList->clear();
        for (int y = first; y <= last; ++y)
            FYearList->addItem(QString::number(y), y);
        year = std::clamp(year, first, last);
        FYearList->setCurrentIndex(ItemOf(FYearList, year));
        FYearUpDown->SetPosition(year);
        FillMonths(year);
        SelectMonth(month);
        // The month is read back from the list instead of taken from the variable, because
        // SelectMonth may have settled on another one and the day count must match it.
        FillDays(year, FMonthList->currentData().toInt());
        SelectDay(day);
    }
    RememberSelection();
    ShowGregorianDate();
    Arrange(store->GetYMDOrderKind(ACalendarID));
    const TDateTime today = Date();
    // Today is offered only when the calendar covers it. The lower limit is floored because it may
    // carry a time of day, which would otherwise hide the button on the calendar's first day.
    FToday->setVisible((ADateButtons & DateButtonBit(dbToday)) && today >= std::floor(calendarMin) &&
                       today <= calendarMax);
    FClear->setVisible(ADateButtons & DateButtonBit(dbClear));
}

// Stores the calendar's month number as item data beside the name. Row and number may differ in a
// calendar with leap months, so the store translates each index, and later code reads the data
// instead of the row.
void TqxDateEditPopupControl::FillMonths(int AYear)
{
    IqxCalendarStore* store = GetCalendarStore();
    FMonthList->clear();
    const int count = store->MonthsOfYear(FCalendarID, AYear);
    for (int i = 1; i <= count; ++i) {
        const int month = store->MonthOfYearFromMonthIndex(FCalendarID, AYear, i);
        FMonthList->addItem(store->GetMonthName(FCalendarID, AYear, month), month);
    }
}

void TqxDateEditPopupControl::FillDays(int AYear, int AMonth)
{
    IqxCalendarStore* store = GetCalendarStore();
    FDayList->clear();
    const int count = store->DaysOfMonth(FCalendarID, AYear, AMonth);
    for (int d = 1; d <= count; ++d)
        FDayList->addItem(store->GetDayName(FCalendarID, AYear, AMonth, d), d);
}

// Tries the exact month, then the same month without its leap mark, then the first entry. An empty
// list ends at -1, which means no selection.
void TqxDateEditPopupControl::SelectMonth(int AMonth)
{
    int index = ItemOf(FMonthList, AMonth);
    if (index < 0)  // a leap month the year does not have
        index = ItemOf(FMonthList, GetCalendarStore()->ClearLeapInfoOfMonth(FCalendarID, AMonth));
    FMonthList->setCurrentIndex(std::max(index, FMonthList->count() ? 0 : -1));
}

// A day the month does not have falls back to the first entry: day 30 in a month of 29 days gives
// index -1, and std::max(-1, 0) selects day 1.
void TqxDateEditPopupControl::SelectDay(int ADay)
{
    const int index = ItemOf(FDayList, ADay);
    FDayList->setCurrentIndex(std::max(index, FDayList->count() ? 0 : -1));
}

// Keeps the month and day actually selected, after any fallback. Refilling clears the lists, so
// YearChosen and MonthChosen need these copies to restore the choice.
void TqxDateEditPopupControl::RememberSelection()
{
    FCurrMonth = FMonthList->currentData().toInt();
    FCurrDay = FDayList->currentData().toInt();
}

// Converts the numbers held as item data, not the displayed names, so the result does not depend
// on the language of the month and day names.
TDateTime TqxDateEditPopupControl::SelectedDate() const
{
    return GetCalendarStore()->ToGregorian(FCalendarID, CurrYear(), FMonthList->currentData().toInt(),
                                           FDayList->currentData().toInt());
}

void TqxDateEditPopupControl::ShowGregorianDate()
{
    FCorrespondingGregorianDate->setText(DateToStr(SelectedDate()));
    FCorrespondingGregorianDate->adjustSize();
}

// Rebuilds both lists, since the number of months, and the days of the same month, can change from
// year to year. The remembered month and day are selected again where the new year has them.
void TqxDateEditPopupControl::YearChosen()
{
    const int year = CurrYear();
    {
        TOnChangedEventsSuspension lists(FEventManager);
        TUIUtils::TEventSuspension upDown(FYearUpDown, QStringLiteral("OnChanging"));
        FillMonths(year);
        SelectMonth(FCurrMonth);
        FillDays(year, FMonthList->currentData().toInt());
        SelectDay(FCurrDay);
        // When the up-down itself caused the change it already stands on this year, so it is moved
        // only after a choice in the list.
        if (FYearUpDown->Position() != year)
            FYearUpDown->SetPosition(year);
    }
    RememberSelection();
    ShowGregorianDate();
}

// Refills the days alone, as the year and its months stay as they are.
void TqxDateEditPopupControl::MonthChosen()
{
    {
        TOnChangedEventsSuspension lists(FEventManager);
        FillDays(CurrYear(), FMonthList->currentData().toInt());
        SelectDay(FCurrDay);
    }
    RememberSelection();
    ShowGregorianDate();
}

void TqxDateEditPopupControl::DayChosen()
{
    ShowGregorianDate();
    FCurrDay = FDayList->currentData().toInt();
}

// Vetoes a step beyond the first or last year before it happens, so Changed should find a year
// that the list contains.
void TqxDateEditPopupControl::UpDownChanging(int ANewPosition, bool& AAllow)
{
    if (ANewPosition < FYearUpDown->Min() || ANewPosition > FYearUpDown->Max())
        AAllow = false;
}

// Common end of OK, Today and Clear. The date is stored and DateChanged emitted before the
// drop-down closes.
void TqxDateEditPopupControl::Close(TDateTime ADate)
{
    FDateEdit->SetDate(ADate);
    if (TPopupEdit* edit = FDateEdit->PopupEdit())
        edit->CloseUp();
}

// Places the fields in the calendar's own order. Whatever the order, the fields start at 4 and
// take 90, 81 and 81 pixels with their gaps, so x ends at 256, the right edge is 248 and the
// control is 252 wide.
void TqxDateEditPopupControl::Arrange(int AYMDOrderKind)
{
    constexpr int Margin = 4, Gap = 8, YearWidth = 65, UpDownWidth = 17, ListWidth = 73, ButtonWidth = 61;
    const int kind = AYMDOrderKind == cokUseSystem ? int(TCalendarUtils::GetSystemYMDOrderKind()) : AYMDOrderKind;
    // Indexed by the order kind. Kinds 0 and 1 both give year, month, day; the clamp below keeps
    // other values inside the table, so 9 is laid out like 6.
    static const char* const Orders[] = {"ymd", "ymd", "ydm", "myd", "mdy", "dym", "dmy"};
    const char* order = Orders[std::clamp(kind, 0, 6)];

    FCalendarName->adjustSize();
    FCalendarName->move(Margin, Margin);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first free
    // row; right() is treated the same way below.
    const int listTop = FCalendarName->geometry().bottom() + 1 + Gap;
    const int listHeight = std::max(21, FYearList->sizeHint().height());
    int x = Margin;
    for (const char* c = order; *c; ++c) {
        if (*c == 'y') {
            FYearList->setGeometry(x, listTop, YearWidth, listHeight);
            FYearUpDown->setGeometry(x + YearWidth, listTop, UpDownWidth, listHeight);
            x += YearWidth + UpDownWidth + Gap;
        } else {
            (*c == 'm' ? FMonthList : FDayList)->setGeometry(x, listTop, ListWidth, listHeight);
            x += ListWidth + Gap;
        }
    }
    const int right = x - Gap;  // the right edge of the last field

    FCorrespondingGregorianDateTitle->adjustSize();
    const int labelTop = listTop + listHeight + Gap;
    FCorrespondingGregorianDateTitle->move(Margin, labelTop);
    FCorrespondingGregorianDate->move(FCorrespondingGregorianDateTitle->geometry().right() + 1 + Gap, labelTop);
    const int buttonTop = labelTop + FCorrespondingGregorianDateTitle->height() + Gap;
    const int buttonHeight = std::max(21, FOK->sizeHint().height());
    FToday->setGeometry(Margin, buttonTop, ButtonWidth, buttonHeight);
    FClear->setGeometry(Margin + ButtonWidth + Gap, buttonTop, ButtonWidth, buttonHeight);
    FOK->setGeometry(right - ButtonWidth, buttonTop, ButtonWidth, buttonHeight);
    setFixedSize(right + Margin, buttonTop + buttonHeight + Margin);
}

// ---------------------------------------------------------------------------------------------------------------
// TqxDateEditBase

TqxDateEditBase::TqxDateEditBase(QWidget* AParent) : QWidget(AParent), FDate(::Date())
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(180, 21);
}

QSize TqxDateEditBase::minimumSizeHint() const
{
    const QWidget* editor = InnerEditor();
    const QSize inner = editor ? editor->minimumSizeHint() : QSize(0, 21);
    // The longest short date of the year with the frame and the button beside it.
    const int text = fontMetrics().horizontalAdvance(DateToStr(EncodeDate(2000, 12, 28)));
    const TPopupEdit* popup = FDateEdit ? static_cast<const TPopupEdit*>(FDateEdit) : FPopupEdit;
    const int button = popup ? popup->Button()->sizeHint().width() : 0;
    // With a text of 70 pixels and a button of 20 this gives 106, and a visible calendar list of
    // 60 raises it to 166, provided the inner editor asks for no more.
    const int width = std::max(inner.width(), text + button + 16) + (FCalendarList ? FCalendarListWidth : 0);
    return {width, std::max(inner.height(), 21)};
}

QSize TqxDateEditBase::sizeHint() const
{
    const QSize minimum = minimumSizeHint();
    const QWidget* editor = InnerEditor();
    const int height = editor ? std::max(editor->sizeHint().height(), minimum.height()) : minimum.height();
    // Prefers 120 pixels for the editor part, so a list of 60 makes 180, unless the minimum is
    // already wider.
    return {std::max(minimum.width(), 120 + (FCalendarList ? FCalendarListWidth : 0)), height};
}

void TqxDateEditBase::DateTextRefused()
{
    // The message box takes the focus from the line edit, which makes it report editingFinished
    // again. The flag stops that second report from opening another message on top of the first.
    if (FShowingDateError || !InnerEditor())
        return;
    FShowingDateError = true;
    // The guard resets the flag on each way out, including an exception; a flag left set would
    // silence later refusals.
    const auto end = qScopeGuard([this] { FShowingDateError = false; });
    TMsgBoxUtils::ShowWarning(TqxRSStore::Sole().Get(QStringLiteral("DateError")), window());
    if (TPopupEdit* popup = FDateEdit ? static_cast<TPopupEdit*>(FDateEdit) : FPopupEdit) {
        popup->Edit()->setFocus(Qt::OtherFocusReason);
        popup->Edit()->selectAll();
    }
}

TqxDateEditBase::~TqxDateEditBase() = default;

// Decides which inner editor is used. An unknown id counts as Gregorian too, so the popup edit is
// built only for a calendar the store can convert.
bool TqxDateEditBase::IsGregorian(int ACalendarID)
{
    IqxCalendarStore* store = GetCalendarStore();
    return !store || !store->CalendarExists(ACalendarID) || ACalendarID == store->GetGregorianCalendarID();
}

// FDate is set before the signal, so a handler that reads Date() gets the new value. The signal is
// sent even when the value is the same as before.
void TqxDateEditBase::SetDate(TDateTime AValue)
{
    FDate = AValue;
    emit DateChanged();
    ShowPopupText();
    DateToEditor(AValue);
}

bool TqxDateEditBase::DateIsNull() const { return IsNullDate(FDate); }

void TqxDateEditBase::SetDateIsNull(bool AValue)
{
    if (AValue)
        SetDate(EditorNullDate);
}

// The list comes second because CalendarIDToList may fall back on FCalendarID, which
// ApplyCalendarID has resolved by then.
void TqxDateEditBase::SetCalendarID(int AValue)
{
    ApplyCalendarID(AValue);
    CalendarIDToList(AValue);
}

void TqxDateEditBase::SetMinDate(TDateTime AValue)
{
    FMinDate = AValue;
    ApplyRange();
}

void TqxDateEditBase::SetMaxDate(TDateTime AValue)
{
    FMaxDate = AValue;
    ApplyRange();
}

void TqxDateEditBase::SetAllowSelectCalendar(bool AValue)
{
    FAllowSelectCalendar = AValue;
    IqxCalendarStore* store = GetCalendarStore();
    // A list with a single calendar would offer no choice, so none is created.
    // FAllowSelectCalendar still keeps the request.
    if (AValue && store && store->GetCalendarIDs(0).size() > 1) {
        if (!FCalendarList) {
            FCalendarList = CreateCalendarList();
            FCalendarList->setParent(this);
            FillCalendarList();
            ApplyLook(FCalendarList);
            FCalendarList->show();
        }
    } else {
        delete FCalendarList;
        FCalendarList = nullptr;
    }
    UpdateWidths();
    updateGeometry();
}

void TqxDateEditBase::SetCalendarListWidth(int AValue)
{
    FCalendarListWidth = AValue;
    UpdateWidths();
    updateGeometry();
}

void TqxDateEditBase::FitCalendarListToNames()
{
    if (FCalendarList)
        SetCalendarListWidth(std::max(FCalendarListWidth, FCalendarList->sizeHint().width()));
}

// Also called by CreateGregorianEditor to pass the stored flags to a new date edit. The popup
// needs no update here, because it receives FDateButtons at each opening.
void TqxDateEditBase::SetDateButtons(TqxDateButtons AValue)
{
    FDateButtons = AValue;
    if (FDateEdit) {
        FDateEdit->SetShowClearButton(AValue & DateButtonBit(dbClear));
        FDateEdit->SetShowTodayButton(AValue & DateButtonBit(dbToday));
    }
}

void TqxDateEditBase::SetHotTrackUltraFlatStyle(bool AValue)
{
    FHotTrackUltraFlatStyle = AValue;
    for (QWidget* editor :
         {static_cast<QWidget*>(FCalendarList), static_cast<QWidget*>(FDateEdit), static_cast<QWidget*>(FPopupEdit)})
        if (editor)
            ApplyLook(editor);
}

void TqxDateEditBase::SetReadOnly(bool AValue)
{
    FReadOnly = AValue;
    if (FDateEdit) {
        FDateEdit->SetReadOnly(AValue);
        FDateEdit->SetTextEditable(!AValue);
    }
    if (FPopupEdit) {
        FPopupEdit->SetReadOnly(AValue);
        FPopupEdit->SetTextEditable(!AValue);
    }
    if (FCalendarList)
        FCalendarList->setEnabled(!AValue);
}

void TqxDateEditBase::SetNativeStyle(bool AValue)
{
    FNativeStyle = AValue;
    // ApplyLook writes both look properties, so passing the unchanged flat flag again is enough to
    // bring the new native style to the existing editors.
    SetHotTrackUltraFlatStyle(FHotTrackUltraFlatStyle);
}

// Skins and style sheets select on these properties; the look itself is the application's.
void TqxDateEditBase::ApplyLook(QWidget* AEditor)
{
    AEditor->setProperty("qxUltraFlat", FHotTrackUltraFlatStyle);
    AEditor->setAttribute(Qt::WA_Hover, FHotTrackUltraFlatStyle);
    AEditor->setProperty("qxNativeStyle", FNativeStyle);
}

// The later of the two minimums applies: an own minimum of -657434 and a calendar that starts at
// -500000 give -500000. The store is not asked about the null id.
TDateTime TqxDateEditBase::EffectiveMinDate() const
{
    IqxCalendarStore* store = GetCalendarStore();
    if (!store || FCalendarID == NullCalendarID)
        return FMinDate;
    return std::max(FMinDate, store->GetMinDate(FCalendarID));
}

TDateTime TqxDateEditBase::EffectiveMaxDate() const
{
    IqxCalendarStore* store = GetCalendarStore();
    if (!store || FCalendarID == NullCalendarID)
        return FMaxDate;
    return std::min(FMaxDate, store->GetMaxDate(FCalendarID));
}

void TqxDateEditBase::ApplyRange()
{
    const TDateTime minDate = EffectiveMinDate(), maxDate = EffectiveMaxDate();
    // The null date is exempt from clamping. At -700000 it lies below the default minimum of
    // -657434, so without this test an empty box would turn into 1 January 100.
    if (!DateIsNull()) {
        if (FDate < minDate)
            FDate = minDate;
        else if (FDate > maxDate)
            FDate = maxDate;
    }
    // The editor learns the new limits before it receives the date, so the value is not measured
    // against the old ones.
    if (FDateEdit)
        FDateEdit->SetRange(minDate, maxDate);
    ShowPopupText();
    DateToEditor(FDate);
}

// Switches calendar and editor together. The id is resolved first because ApplyRange asks the
// store for that calendar's limits. CalendarChanged is emitted while the previous inner editor
// still exists, so a handler must not expect the new one yet.
void TqxDateEditBase::ApplyCalendarID(int ACalendarID)
{
    IqxCalendarStore* store = GetCalendarStore();
    FCalendarID = ACalendarID;
    if (IsGregorian(ACalendarID) && store)
        FCalendarID = store->GetGregorianCalendarID();
    ApplyRange();
    emit CalendarChanged();
    if (IsGregorian(FCalendarID)) {
        // Forgotten before it goes: its line edit's last events still pass this box's event filter.
        TPopupEdit* popup = std::exchange(FPopupEdit, nullptr);
        // Only the pointer is dropped here, as the control is freed together with the popup edit.
        FPopupControl = nullptr;
        delete popup;  // frees its drop-down too
        CreateGregorianEditor();
    } else {
        delete std::exchange(FDateEdit, nullptr);
        CreatePopupEditor();
    }
    ShowPopupText();
    UpdateWidths();
    updateGeometry();
}

void TqxDateEditBase::CreateGregorianEditor()
{
    // Makes a repeated call harmless, for example when the calendar is set to Gregorian twice; the
    // existing editor is kept.
    if (FDateEdit)
        return;
    // A pure virtual call, so this method cannot run from the base constructor; the concrete class
    // calls it from its own.
    FDateEdit = CreateDateEditor();
    FDateEdit->setParent(this);
    connect(FDateEdit, &TDropDownDateEdit::TextRefused, this,
            [this] { Application::Guarded([this] { DateTextRefused(); }); });
    FDateEdit->TodayButton()->setText(TqxRSStore::Sole().Get(QStringLiteral("DatePopupToday")));
    FDateEdit->ClearButton()->setText(TqxRSStore::Sole().Get(QStringLiteral("DatePopupClear")));
    FDateEdit->SetRange(EffectiveMinDate(), EffectiveMaxDate());
    SetDateButtons(FDateButtons);
    FDateEdit->SetReadOnly(FReadOnly);
    FDateEdit->SetTextEditable(!FReadOnly);
    {
        // The date comes from FDate, so the editor must not report it back: DateFromEditor would
        // store it again and emit DateChanged for a date nobody changed.
        TUIUtils::TEventSuspension suspension(FDateEdit, QStringLiteral("OnEditValueChanged"));
        FDateEdit->SetValue(FDate);
    }
    ApplyLook(FDateEdit);
    setFocusProxy(FDateEdit);
    FDateEdit->show();
    UpdateWidths();
}

void TqxDateEditBase::CreatePopupEditor()
{
    if (FPopupEdit)
        return;
    FPopupEdit = new TPopupEdit(this);
    FPopupEdit->SetTextEditable(!FReadOnly);
    FPopupEdit->SetReadOnly(FReadOnly);
    FPopupEdit->Edit()->installEventFilter(this);
    connect(FPopupEdit->Edit(), &QLineEdit::editingFinished, this,
            [this] { Application::Guarded([this] { ReadPopupText(); }); });
    QPalette palette = FPopupEdit->Edit()->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    FPopupEdit->Edit()->setPalette(palette);
    FPopupControl = new TqxDateEditPopupControl(this);
    FPopupEdit->SetPopupControl(FPopupControl);
    // The drop-down is filled at each opening, so it takes the calendar, range and buttons in
    // force at that moment. An empty box opens on today; ::Date() is written in full because the
    // member Date() would return the null date.
    connect(FPopupEdit, &TPopupEdit::InitPopup, this, [this] {
        Application::Guarded([this] {
            FPopupControl->Init(FCalendarID, DateIsNull() ? ::Date() : FDate, EffectiveMinDate(), EffectiveMaxDate(),
                                FDateButtons);
        });
    });
    ApplyLook(FPopupEdit);
    setFocusProxy(FPopupEdit);
    FPopupEdit->show();
}

void TqxDateEditBase::ShowPopupText()
{
    if (!FPopupEdit)
        return;
    IqxCalendarStore* store = GetCalendarStore();
    FPopupEdit->SetText(DateIsNull() || !store ? QString() : store->GetShortDateName(FCalendarID, FDate));
}

// Runs on Enter and on editingFinished. Without the modified test, merely leaving the box would
// try to read the displayed calendar name as a typed Gregorian date.
bool TqxDateEditBase::ReadPopupText()
{
    if (!FPopupEdit || !FPopupEdit->Edit()->isModified())
        return true;
    TDateTime date = EditorNullDate;
    if (!ReadTypedDate(FPopupEdit->Text(), EffectiveMinDate(), EffectiveMaxDate(), date)) {
        DateTextRefused();
        return false;
    }
    // Cleared before the date is stored, so the editingFinished that follows Enter finds nothing
    // left to read. After a refusal the flag stays set and the text is checked again next time.
    FPopupEdit->Edit()->setModified(false);
    if (date == EditorNullDate && !(FDateButtons & DateButtonBit(dbClear)))
        ShowPopupText();  // a box without Clear keeps its date
    else
        SetDate(date);  // shows the date's name in the calendar
    return true;
}

bool TqxDateEditBase::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Enter on a text that is no date stays here: the dialog's default button must not take the old value.
    if (FPopupEdit && AWatched == FPopupEdit->Edit() && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        bool refused = false;
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            Application::Guarded([&] { refused = !ReadPopupText(); });
        // Returning true consumes the key press, so it reaches neither the line edit nor the
        // dialog. An accepted text lets the key go on as usual.
        if (refused)
            return true;
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

// Needs both the list and a store; SetAllowSelectCalendar has ensured the two before calling.
void TqxDateEditBase::FillCalendarList()
{
    IqxCalendarStore* store = GetCalendarStore();
    TUIUtils::TEventSuspension suspension(FCalendarList, QStringLiteral("OnPropertiesEditValueChanged"));
    FCalendarList->clear();
    for (int id : store->GetCalendarIDs(0))
        FCalendarList->addItem(store->GetCalendarName(id), id);
    // A box whose calendar was never set (the null id) shows the Gregorian one, in which it shows its date.
    FCalendarList->setCurrentIndex(
        FCalendarList->findData(IsGregorian(FCalendarID) ? store->GetGregorianCalendarID() : FCalendarID));
}

void TqxDateEditBase::DateToEditor(TDateTime ADate)
{
    // Skips a date the editor already shows. Otherwise the value is set under a suspension,
    // because ValueChanged leads to DateFromEditor and would announce the same change twice.
    if (!FDateEdit || SameEditorDate(FDateEdit->Value(), ADate))
        return;
    TUIUtils::TEventSuspension suspension(FDateEdit, QStringLiteral("OnEditValueChanged"));
    FDateEdit->SetValue(ADate);
}

void TqxDateEditBase::CalendarIDToList(int ACalendarID)
{
    if (!FCalendarList)
        return;
    TUIUtils::TEventSuspension suspension(FCalendarList, QStringLiteral("OnPropertiesEditValueChanged"));
    int index = FCalendarList->findData(ACalendarID);
    // An id that is not listed, such as the null id, gives -1. FCalendarID then holds the
    // Gregorian id chosen in its place, and that entry is shown.
    if (index < 0)
        index = FCalendarList->findData(FCalendarID);
    FCalendarList->setCurrentIndex(index);
}

// The way in from the date edit. It leaves out DateToEditor, so the editor is not rewritten while
// the user is working in it.
void TqxDateEditBase::DateFromEditor(TDateTime ADate)
{
    FDate = ADate;
    emit DateChanged();
    ShowPopupText();
}

// Can be null, before the concrete constructor has made its editor and during a calendar switch,
// so callers test the result.
QWidget* TqxDateEditBase::InnerEditor() const
{
    return FDateEdit ? static_cast<QWidget*>(FDateEdit) : static_cast<QWidget*>(FPopupEdit);
}

// The list takes the right edge and the editor the rest: at a width of 180 with a list of 60, the
// editor covers 0 to 119 and the list starts at 120. Below the list's width the editor shrinks to
// 0 instead of going negative.
void TqxDateEditBase::UpdateWidths()
{
    const int listWidth = FCalendarList ? FCalendarListWidth : 0;
    if (FCalendarList)
        FCalendarList->setGeometry(std::max(0, width() - listWidth), 0, listWidth, height());
    if (QWidget* editor = InnerEditor())
        editor->setGeometry(0, 0, std::max(0, width() - listWidth), height());
}

void TqxDateEditBase::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    UpdateWidths();
}

// ---------------------------------------------------------------------------------------------------------------
// TqxDateEdit

TqxDateEdit::TqxDateEdit(QWidget* AParent) : TqxDateEditBase(AParent) { CreateGregorianEditor(); }

QComboBox* TqxDateEdit::CreateCalendarList()
{
    auto* list = new QComboBox;
    connect(list, &QComboBox::currentIndexChanged, this, [this, list](int AIndex) {
        // The index is -1 when the list is emptied or has no selection; there is no calendar to
        // apply then.
        if (AIndex >= 0)
            Application::Guarded([&] { ApplyCalendarID(list->itemData(AIndex).toInt()); });
    });
    return list;
}

TDropDownDateEdit* TqxDateEdit::CreateDateEditor()
{
    // Created without a parent; CreateGregorianEditor adopts it and sets range, buttons and date.
    auto* edit = new TDropDownDateEdit;
    connect(edit, &TDropDownDateEdit::ValueChanged, this,
            [this, edit] { Application::Guarded([&] { DateFromEditor(edit->Value()); }); });
    return edit;
}

// Sets texts only. Positions and the title's size follow at the next opening, when Init calls
// Arrange.
void TqxDateEditPopupControl::ApplyCatalogueTexts()
{
    const TqxRSStore& texts = TqxRSStore::Sole();
    FCorrespondingGregorianDateTitle->setText(texts.Get(QStringLiteral("DatePopupGregorianDate")));
    FToday->setText(texts.Get(QStringLiteral("DatePopupToday")));
    FClear->setText(texts.Get(QStringLiteral("DatePopupClear")));
    FOK->setText(texts.Get(QStringLiteral("DatePopupOK")));
}

// Reaches the editor that exists now. One created later fetches its captions itself, in
// CreateGregorianEditor or in the popup control's constructor.
void TqxDateEditBase::ApplyCatalogueTexts()
{
    if (FDateEdit) {
        FDateEdit->TodayButton()->setText(TqxRSStore::Sole().Get(QStringLiteral("DatePopupToday")));
        FDateEdit->ClearButton()->setText(TqxRSStore::Sole().Get(QStringLiteral("DatePopupClear")));
    }
    if (FPopupControl)
        FPopupControl->ApplyCatalogueTexts();
}
