/*
 * Lets a date be typed or picked from a calendar in a drop-down, and steps a number with two arrow
 * buttons. TPopupEdit holds the line edit, the button and a popup window; DropDown first emits
 * InitPopup so that the popup can be filled, then sizes, places and shows it. TDropDownDateEdit
 * builds on that: typed text goes through ReadEditText and ReadTypedDate, a picked day through
 * Pick, and both lead to SetValue, which stores the day, rewrites the text and reports a change.
 * TUpDown works on its own and shares no state with the other two.
 */
#include "qxEditControls.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

bool SameEditorDate(TDateTime AA, TDateTime AB)
{
    // The null date is compared exactly, before any rounding: -699999.5 would floor to -700000 and
    // pass for empty.
    if (AA == EditorNullDate || AB == EditorNullDate)
        return AA == AB;
    // Only the day counts: 45000.25 and 45000.75 both floor to 45000 and are the same date.
    return std::floor(AA) == std::floor(AB);
}

bool ReadTypedDate(const QString& AText, TDateTime AMinDate, TDateTime AMaxDate, TDateTime& ADate)
{
    const QString text = AText.trimmed();
    // Set before parsing, so a refused text also leaves the caller with the null date and not with
    // an old value.
    ADate = EditorNullDate;
    if (text.isEmpty())
        return true;
    TDateTime date = EditorNullDate;
    // The limits are floored because a typed date stands for a whole day: with a minimum of
    // 45000.5, day 45000 is still accepted.
    if (!TryStrToDate(text, date) || date < std::floor(AMinDate) || date > std::floor(AMaxDate))
        return false;
    ADate = date;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// TPopupEdit

TPopupEdit::TPopupEdit(QWidget* AParent)
    : QWidget(AParent), FEdit(new QLineEdit(this)), FButton(new QToolButton(this)), FPopupWindow(new QFrame(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FEdit, 1);
    layout->addWidget(FButton);
    FButton->setArrowType(Qt::DownArrow);
    // Without focus of its own the button can be clicked while the edit keeps the focus, so the
    // click does not post half-typed text.
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setObjectName(QStringLiteral("qt_dropdown_button"));
    setFocusProxy(FEdit);
    FEdit->installEventFilter(this);
    connect(FButton, &QToolButton::clicked, this, [this] { DroppedDown() ? CloseUp() : DropDown(); });

    // The popup flag makes the frame a window of its own that may reach past the dialog's edges;
    // as a child object it is still destroyed with this edit.
    FPopupWindow->setWindowFlags(Qt::Popup);
    FPopupWindow->setFrameShape(QFrame::Box);
    auto* popupLayout = new QVBoxLayout(FPopupWindow);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    FPopupWindow->installEventFilter(this);
}

TPopupEdit::~TPopupEdit() = default;

QString TPopupEdit::Text() const { return FEdit->text(); }

void TPopupEdit::SetText(const QString& AText) { FEdit->setText(AText); }

void TPopupEdit::SetTextEditable(bool AEditable) { FEdit->setReadOnly(!AEditable); }

void TPopupEdit::SetReadOnly(bool AReadOnly)
{
    // This governs the drop-down only. Whether text can be typed is set separately through
    // SetTextEditable.
    FReadOnly = AReadOnly;
    FButton->setEnabled(!AReadOnly);
    if (AReadOnly)
        CloseUp();
}

void TPopupEdit::SetPopupControl(QWidget* AControl)
{
    // Setting the same control again must stop here, since the next step deletes the current one.
    // Null is accepted and leaves the popup empty.
    if (FPopupControl == AControl)
        return;
    delete FPopupControl;
    FPopupControl = AControl;
    if (AControl) {
        AControl->setParent(FPopupWindow);
        FPopupWindow->layout()->addWidget(AControl);
    }
}

QWidget* TPopupEdit::PopupWindow() const { return FPopupWindow; }

void TPopupEdit::DropDown()
{
    if (FReadOnly || !isEnabled() || DroppedDown())
        return;
    // Comes before the sizing below, because filling the popup can change how much room it needs.
    emit InitPopup();
    // A separate window does not take over its parent's font by itself, so it is copied at each
    // opening.
    FPopupWindow->setFont(font());
    FPopupWindow->setLayoutDirection(layoutDirection());
    FPopupWindow->adjustSize();
    QPoint pos = mapToGlobal(QPoint(0, height()));
    const QSize size = FPopupWindow->sizeHint();
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Too little room below puts the popup above the edit. With the area ending at 1039, an
        // edit at 1000 that is 24 high and a popup of 200, 1024 + 200 is too far down, so it goes
        // to 1000 - 200 = 800.
        if (pos.y() + size.height() > area.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        // Shifts the popup left until it fits. The qMax keeps the upper bound from dropping below
        // the lower one when the popup is wider than the screen; it then starts at the left edge.
        pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - size.width())));
    }
    FPopupWindow->move(pos);
    FPopupWindow->show();
    if (FPopupControl)
        FPopupControl->setFocus();
}

void TPopupEdit::CloseUp() { FPopupWindow->hide(); }

bool TPopupEdit::DroppedDown() const { return FPopupWindow->isVisible(); }

bool TPopupEdit::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        if (AWatched == FEdit &&
            (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)))) {
            DropDown();
            return true;
        }
        if (AWatched == FPopupWindow && key->key() == Qt::Key_Escape) {
            CloseUp();
            return true;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TPopupEdit::changeEvent(QEvent* AEvent)
{
    // The popup is a window of its own, so it is closed here when the edit is disabled while
    // dropped down.
    if (AEvent->type() == QEvent::EnabledChange && !isEnabled())
        CloseUp();
    QWidget::changeEvent(AEvent);
}

// ---------------------------------------------------------------------------------------------------------------
// TDropDownDateEdit

TDropDownDateEdit::TDropDownDateEdit(QWidget* AParent)
    : TPopupEdit(AParent), FCalendar(new QCalendarWidget), FToday(new QPushButton), FClear(new QPushButton)
{
    auto* host = new QWidget;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(FCalendar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FToday);
    buttons->addWidget(FClear);
    buttons->addStretch();
    layout->addLayout(buttons);
    FToday->setText(QStringLiteral("Today"));
    FClear->setText(QStringLiteral("Clear"));
    FCalendar->setGridVisible(true);
    FCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    SetPopupControl(host);
    // DropDown gives the focus to the host widget; the proxy hands it on, so the arrow keys work
    // in the calendar at once.
    host->setFocusProxy(FCalendar);

    connect(this, &TPopupEdit::InitPopup, this, [this] {
        // The week starts on the day the options name (kept in the format settings).
        FCalendar->setFirstDayOfWeek(Qt::DayOfWeek(std::clamp(FormatSettings().FirstDayOfWeek, 1, 7)));
        // Range, selection and button visibility are handed over at each opening, which is why the
        // setters only store them. The range goes first because the selected date must lie within
        // it.
        FCalendar->setDateRange(DateTimeToQDate(FMinDate), DateTimeToQDate(FMaxDate));
        const TDateTime shown = IsNull() ? Date() : FValue;
        FCalendar->setSelectedDate(DateTimeToQDate(shown));
        FToday->setVisible(FShowToday);
        FClear->setVisible(FShowClear);
    });
    // One pick can raise both activated and clicked, as a double click does. The second call finds
    // the same day, so SetValue does not report it again.
    connect(FCalendar, &QCalendarWidget::activated, this, [this](QDate AD) { Pick(QDateToDateTime(AD)); });
    connect(FCalendar, &QCalendarWidget::clicked, this, [this](QDate AD) { Pick(QDateToDateTime(AD)); });
    connect(FToday, &QPushButton::clicked, this, [this] { Pick(Date()); });
    connect(FClear, &QPushButton::clicked, this, [this] { Pick(EditorNullDate); });
    connect(Edit(), &QLineEdit::editingFinished, this, &TDropDownDateEdit::PostEditText);
    ShowValue();
}

void TDropDownDateEdit::SetValue(TDateTime AValue)
{
    const TDateTime value = AValue == EditorNullDate ? AValue : std::floor(AValue);
    const bool changed = !SameEditorDate(value, FValue);
    // Value and text are both updated before the signal, so a receiver sees the new state. The
    // text is rewritten even for an unchanged day, which brings a date typed in another form into
    // the settings' form.
    FValue = value;
    ShowValue();
    if (changed)
        emit ValueChanged();
}

bool TDropDownDateEdit::IsNull() const { return FValue == EditorNullDate; }

void TDropDownDateEdit::SetRange(TDateTime AMinDate, TDateTime AMaxDate)
{
    FMinDate = AMinDate;
    FMaxDate = AMaxDate;
}

void TDropDownDateEdit::SetShowTodayButton(bool AShow) { FShowToday = AShow; }

void TDropDownDateEdit::SetShowClearButton(bool AShow) { FShowClear = AShow; }

void TDropDownDateEdit::PostEditText() { ReadEditText(); }

bool TDropDownDateEdit::ReadEditText()
{
    TDateTime date = EditorNullDate;
    if (!ReadTypedDate(Text(), FMinDate, FMaxDate, date)) {
        // Refused: the value stays as it was and the text stays for the user to mend.
        emit TextRefused();
        return false;
    }
    // Without a Clear button the date may not be emptied by typing either: the old value is shown
    // again, and this counts as accepted.
    if (date == EditorNullDate && !FShowClear) {
        ShowValue();
        return true;
    }
    SetValue(date);
    return true;
}

bool TDropDownDateEdit::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Enter on a text that is no date stays here: the dialog's default button must not take the old value.
    if (AWatched == Edit() && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        // An accepted text lets the key go on to the line edit, whose editingFinished then posts
        // once more; SetValue reports only a changed day.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !ReadEditText())
            return true;
    }
    return TPopupEdit::eventFilter(AWatched, AEvent);
}

void TDropDownDateEdit::ShowValue() { SetText(IsNull() ? QString() : DateToStr(FValue)); }

void TDropDownDateEdit::Pick(TDateTime AValue)
{
    // Closed first, so that receivers of ValueChanged run with the popup already gone.
    CloseUp();
    SetValue(AValue);
}

// ---------------------------------------------------------------------------------------------------------------
// TUpDown

TUpDown::TUpDown(QWidget* AParent) : QWidget(AParent), FUp(new QToolButton(this)), FDown(new QToolButton(this))
{
    FUp->setArrowType(Qt::UpArrow);
    FDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {FUp, FDown}) {
        // Holding a button down repeats clicked, and with it Step.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(FUp, &QToolButton::clicked, this, [this] { Step(1); });
    connect(FDown, &QToolButton::clicked, this, [this] { Step(-1); });
    resize(17, 21);
}

void TUpDown::SetPosition(int APosition)
{
    // Clamped before comparing: at position 100 with a maximum of 100, a request for 500 changes
    // nothing and emits nothing.
    const int position = qBound(FMin, APosition, FMax);
    if (position == FPosition)
        return;
    FPosition = position;
    emit Changed();
}

void TUpDown::SetRange(int AMin, int AMax)
{
    FMin = AMin;
    // A maximum below the minimum is raised to it, leaving a range of one value, so the bounds
    // given to qBound stay in order.
    FMax = qMax(AMin, AMax);
    FPosition = qBound(FMin, FPosition, FMax);
}

bool TUpDown::Step(int ADirection)
{
    const int proposed = FPosition + ADirection * FIncrement;
    bool allow = true;
    // The answer comes back through the reference, so a receiver has to be connected directly to
    // be heard before the check below. It is asked about proposals outside the limits too.
    emit Changing(proposed, allow);
    // A step past a limit is refused whole, not shortened: from 98 with increment 5 and maximum
    // 100, 103 is rejected and the position stays 98.
    if (!allow || proposed < FMin || proposed > FMax)
        return false;
    FPosition = proposed;
    emit Changed();
    return true;
}

void TUpDown::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    const int half = height() / 2;
    FUp->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 21 gives 10 above and 11 below.
    FDown->setGeometry(0, half, width(), height() - half);
}
