/*
 * Shows the reminders that are currently due in a table and lets the user open, dismiss, snooze,
 * complete or delete what stands behind them. Rows come from the reminder engine's notifications:
 * each table row carries a reminder ID, and FInfos holds the rest of the row's data under that ID.
 * Notifications between BeginProcessReminding and EndProcessReminding only collect what is to be
 * done; the closing call then sorts, selects, shows or hides the window and plays the sounds once.
 * Commands act on the stored records and leave the rows alone, so a row goes when the engine
 * reports the change.
 */
#include "ReminderForm.h"

#include "AppInfo.h"
#include "CalendarLog.h"
#include "EditInfoBaseForm.h"
#include "Event.h"
#include "EventTaskUtils.h"
#include "ImagesForm.h"
#include "ImagesStore.h"
#include "KdDataGatewayBase.h"
#include "KdOpPrompts.h"
#include "KdRSStore.h"
#include "OptionsNotificationMgr.h"
#include "Options.h"
#include "QueryEventKindBaseForm.h"
#include "Reminder.h"
#include "Task.h"
#include "UIUtils.h"
#include "UserRights.h"
#include "qxDateUtils.h"
#include "qxException.h"
#include "qxFormat.h"
#include "qxImageList.h"
#include "qxImagePicker.h"
#include "qxLanguageEnvironment.h"
#include "qxSoundUtils.h"
#include "qxStrings.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using TqxUtils::InvalidID;

// Item data role on column 0 that ties a row to its entry in FInfos. Row numbers change with each
// sort or removal, so the ID is the lasting key.
constexpr int ReminderIDRole = Qt::UserRole;
constexpr int DueColumnWidth = 130;

QString Text(const char16_t* AKey) { return TKdRSStore::Sole().Get(QString::fromUtf16(AKey)); }

QString Fmt(const char16_t* AKey, const QVariantList& AArgs)
{
    return TKdRSStore::Sole().Fmt(QString::fromUtf16(AKey), AArgs);
}

// A type of eottNone yields a null icon; anything else that is not an event gets the task image.
QIcon RecordIcon(TEventOrTaskType AType)
{
    if (AType == eottNone)
        return {};
    const int index = AType == eottEvent ? TImagesStore::ImageIndexOfEvent() : TImagesStore::ImageIndexOfTask();
    return QIcon(TImagesForm::Sole().ilSmallMain->Image(index));
}

// The environment's MenuFont is a callback that may be unset; the application's default font
// stands in then.
QFont MenuFont()
{
    const auto& menuFont = TqxLanguageEnvironment::Current().MenuFont;
    return menuFont ? menuFont() : QFont();
}

// The action's state on a button that runs it.
void BindButton(QPushButton* AButton, QAction* AAction)
{
    // Runs on every change of the action and once at the end of the function, because the changed
    // signal alone would leave the button wrong until the first change. Hiding an action, as
    // UpdateActionStates does, would therefore hide its button too.
    const auto follow = [AButton, AAction] {
        AButton->setEnabled(AAction->isEnabled());
        AButton->setVisible(AAction->isVisible());
    };
    QObject::connect(AAction, &QAction::changed, AButton, follow);
    QObject::connect(AButton, &QPushButton::clicked, AAction, &QAction::trigger);
    follow();
}

}  // namespace

// The controls must exist before anything below touches them, and the form registers for
// notifications last, so that no callback can meet a half-built window.
TReminderForm::TReminderForm(QWidget* AOwner) : TqxAppWindowBaseForm(AOwner), FToBeSelectedItem(InvalidID)
{
    setObjectName(QStringLiteral("ReminderForm"));
    setWindowTitle(QStringLiteral("Reminders"));
    resize(460, 330);
    BuildControls();
    TOptions::Sole().LoadFormBoundsByOptions(this);
    // Never placed before: the middle of the work area the main window is on, not where a window manager
    // puts a window it knows nothing of (over the main window's menu bar).
    if (!testAttribute(Qt::WA_Moved)) {
        // Centred by the work area's own origin, since a second screen does not start at 0. With a
        // work area 1920 wide starting at 1920 and a window 460 wide, the left edge is 1920 +
        // (1920 - 460) / 2 = 2650.
        const QWidget* main = Application::MainForm();
        const QScreen* screen = main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect work = screen->availableGeometry();
            move(work.left() + (work.width() - width()) / 2, work.top() + (work.height() - height()) / 2);
        }
    }
    LoadListFont();
    // Called by hand because the unit box got its first entry before its signal was connected;
    // without this the amount list would start empty.
    SnoozeUnitChanged();
    SetAlwaysOnTop(TOptions::Sole().RemindersWindowAlwaysOnTop());
    UpdateSelectionLabels();
    UpdateActionStates();
    TReminderManager::RegisterListener(this);
    TOptionsNotificationMgr::Sole().AddOnOptionsModifiedEvent(
        TOptionsModifiedEvent(this, &TReminderForm::OptionsModified));
}

// Both registrations made in the constructor are undone here, or the broadcasters would keep
// calling a destroyed form.
TReminderForm::~TReminderForm()
{
    // An exception leaving a destructor ends the program, so a failed save is only logged and the
    // unregistering below still happens.
    try {
        TOptions::Sole().SaveFormBoundsToOptions(this);
    } catch (...) {
        qCWarning(lcCalendar) << "The reminders window's bounds were not saved:"
                              << ExceptionMessage(std::current_exception());
    }
    TReminderManager::UnregisterListener(this);
    // Asked for with false, the broadcaster can come back null, which is why the pointer is tested
    // before use.
    if (TOptionsNotificationMgr* broadcaster = TOptionsNotificationMgr::Sole(false))
        broadcaster->RemoveOnOptionsModifiedEvent(TOptionsModifiedEvent(this, &TReminderForm::OptionsModified));
}

// Creates the actions first, since the context menu and the buttons are built from them. One
// action thus drives a menu entry and a button with the same text and state. The layouts come last
// and only place what already exists.
void TReminderForm::BuildControls()
{
    // Each command runs through Application::Guarded, so the command methods themselves need no
    // handling of their own at the signal boundary.
    const auto action = [this](const char* AName, const QString& AText, void (TReminderForm::*ARun)()) {
        auto* result = new QAction(AText, this);
        result->setObjectName(QLatin1String(AName));
        connect(result, &QAction::triggered, this, [this, ARun] { Application::Guarded([&] { (this->*ARun)(); }); });
        return result;
    };
    actOpenItem = action("actOpenItem", QStringLiteral("&Open Item"), &TReminderForm::OpenItem);
    actDismiss = action("actDismiss", QStringLiteral("&Dismiss"), &TReminderForm::Dismiss);
    actDismissAll = action("actDismissAll", QStringLiteral("Dismiss &All"), &TReminderForm::DismissAll);
    actSnooze = action("actSnooze", QStringLiteral("&Snooze"), &TReminderForm::Snooze);
    actMarkComplete = action("actMarkComplete", QStringLiteral("&Mark Complete"), &TReminderForm::MarkComplete);
    actDelete = action("actDelete", QStringLiteral("D&elete"), &TReminderForm::DeleteRecords);
    actStopSound = action("actStopSound", QStringLiteral("Sto&p Sound"), &TReminderForm::StopSound);

    const QFont menuFont = MenuFont();
    QFont boldFont = menuFont;
    boldFont.setBold(true);
    const auto label = [this](const char* AName, const QFont& AFont) {
        auto* result = new QLabel(this);
        result->setObjectName(QLatin1String(AName));
        result->setFont(AFont);
        return result;
    };
    imgInfo = label("imgInfo", menuFont);
    imgInfo->setFixedSize(21, 21);
    lblContent = label("lblContent", boldFont);
    lblEndTime = label("lblEndTime", menuFont);
    lblPlace = label("lblPlace", menuFont);
    lblSelectionInfo = label("lblSelectionInfo", boldFont);

    lvDueList = new QTableWidget(0, 2, this);
    lvDueList->setObjectName(QStringLiteral("lvDueList"));
    lvDueList->setHorizontalHeaderLabels({QStringLiteral("Subject"), QStringLiteral("Due in")});
    lvDueList->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvDueList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvDueList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDueList->setShowGrid(false);
    lvDueList->verticalHeader()->hide();
    lvDueList->horizontalHeader()->setSectionsClickable(false);
    // The subject column takes whatever width the fixed due column leaves, so its width follows
    // the window; resizeEvent refits the row heights for that reason.
    lvDueList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvDueList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    lvDueList->setColumnWidth(1, DueColumnWidth);
    lvDueList->setIconSize(QSize(16, 16));
    lvDueList->setContextMenuPolicy(Qt::CustomContextMenu);
    pmDueList = new QMenu(this);
    pmDueList->setObjectName(QStringLiteral("pmDueList"));
    pmDueList->addAction(actOpenItem);
    pmDueList->addAction(actDismiss);
    pmDueList->addSeparator();
    pmDueList->addAction(actMarkComplete);
    pmDueList->addAction(actDelete);
    pmDueList->addSeparator();
    pmDueList->addAction(actDismissAll);
    connect(lvDueList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { pmDueList->popup(lvDueList->viewport()->mapToGlobal(APos)); });
    // During a reminding pass the rows and FInfos are still changing, so the refresh is skipped
    // here and EndProcessReminding does it once at the end.
    connect(lvDueList, &QTableWidget::itemSelectionChanged, this, [this] {
        Application::Guarded([this] {
            if (FInProcessingReminding > 0)
                return;
            UpdateSelectionLabels();
            UpdateActionStates();
        });
    });
    // A double click bypasses the button, so the action's enabled state is checked here first.
    connect(lvDueList, &QTableWidget::cellDoubleClicked, this, [this] {
        if (actOpenItem->isEnabled())
            actOpenItem->trigger();
    });

    const auto button = [this](const char* AName, QAction* AAction) {
        auto* result = new QPushButton(AAction->text(), this);
        result->setObjectName(QLatin1String(AName));
        BindButton(result, AAction);
        return result;
    };
    btnStopSound = button("btnStopSound", actStopSound);
    btnOpenItem = button("btnOpenItem", actOpenItem);
    btnDismiss = button("btnDismiss", actDismiss);
    btnDismissAll = button("btnDismissAll", actDismissAll);
    btnSnooze = button("btnSnooze", actSnooze);
    lblSnooze = new QLabel(QStringLiteral("C&lick 'Snooze' to be reminded again in:"), this);
    lblSnooze->setObjectName(QStringLiteral("lblSnooze"));
    cbSnoozeAmount = new QComboBox(this);
    cbSnoozeAmount->setObjectName(QStringLiteral("cbSnoozeAmount"));
    cbSnoozeAmount->setEditable(true);
    // A typed amount is the amount: no completion from the list's values ("1" is not 10).
    cbSnoozeAmount->setCompleter(nullptr);
    // Accepts 1 to 99999 without a leading zero. A validator still lets the user leave the box
    // empty while editing, so Snooze has to cope with text that is no number.
    cbSnoozeAmount->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]?[0-9]?[0-9]?[0-9]?")), cbSnoozeAmount));
    lblSnooze->setBuddy(cbSnoozeAmount);
    cbSnoozeUnit = new QComboBox(this);
    cbSnoozeUnit->setObjectName(QStringLiteral("cbSnoozeUnit"));
    FUnitItems = new TqxImageComboBoxProperties(cbSnoozeUnit);
    {
        // Filling the list and choosing the first unit is not a user's choice, so it goes
        // unannounced; the constructor fills the amounts afterwards.
        const QSignalBlocker quiet(cbSnoozeUnit);
        TEventTaskUtils::FillSelectionTimeUnitList(*FUnitItems);
        cbSnoozeUnit->setCurrentIndex(0);
    }
    connect(cbSnoozeUnit, &QComboBox::currentIndexChanged, this,
            [this] { Application::Guarded([this] { SnoozeUnitChanged(); }); });
    chkAlwaysOnTop = new QCheckBox(QStringLiteral("Always on &top"), this);
    chkAlwaysOnTop->setObjectName(QStringLiteral("chkAlwaysOnTop"));
    // Listens to clicked and not to toggled, so only the user's own click writes the option;
    // SetAlwaysOnTop can set the box without saving anything.
    connect(chkAlwaysOnTop, &QCheckBox::clicked, this, [this](bool AChecked) {
        Application::Guarded([&] {
            TOptions::Sole().SetRemindersWindowAlwaysOnTop(AChecked);
            SetAlwaysOnTop(AChecked);
        });
    });
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setVisible(false);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    auto* details = new QGridLayout;
    details->addWidget(imgInfo, 0, 0, 2, 1, Qt::AlignTop);
    details->addWidget(lblContent, 0, 1);
    details->addWidget(lblEndTime, 1, 1);
    details->addWidget(lblPlace, 2, 1);
    // Shares the grid cells of the icon and the three detail labels. UpdateSelectionLabels keeps
    // them apart by showing either this label or the details.
    details->addWidget(lblSelectionInfo, 0, 0, 3, 2, Qt::AlignVCenter | Qt::AlignLeft);
    details->setColumnStretch(1, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(details, 1);
    top->addWidget(btnStopSound, 0, Qt::AlignTop);
    auto* commands = new QHBoxLayout;
    commands->addWidget(btnOpenItem);
    commands->addStretch(1);
    commands->addWidget(btnDismiss);
    commands->addWidget(btnDismissAll);
    auto* snooze = new QHBoxLayout;
    snooze->addWidget(cbSnoozeAmount);
    snooze->addWidget(cbSnoozeUnit, 1);
    snooze->addWidget(btnSnooze);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblSnooze);
    bottom->addStretch(1);
    bottom->addWidget(chkAlwaysOnTop);
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lvDueList, 1);
    layout->addLayout(commands);
    layout->addLayout(bottom);
    layout->addLayout(snooze);
}

void TReminderForm::EndLocalize() { UpdateSelectionLabels(); }

// The unit list is rebuilt in the new language and the old position chosen again. With signals on,
// SnoozeUnitChanged would run and replace an amount the user has already typed.
void TReminderForm::AppLanguageChanged()
{
    UpdateSelectionLabels();
    const int index = cbSnoozeUnit->currentIndex();
    const QSignalBlocker quiet(cbSnoozeUnit);
    TEventTaskUtils::FillSelectionTimeUnitList(*FUnitItems);
    cbSnoozeUnit->setCurrentIndex(index);
}

void TReminderForm::OptionsModified(TOptionsKinds AKinds)
{
    if (AKinds.Contains(okFont))
        LoadListFont();
}

void TReminderForm::LoadListFont()
{
    TFont font;
    TOptions::Sole().GetReminderListFont(font);
    lvDueList->setFont(font.Font);
}

// Refills the amounts for the chosen unit. Clearing the list loses the typed text, so the edit
// text is set last: for minutes the amount remembered by the last Snooze, for other units the
// unit's default.
void TReminderForm::SnoozeUnitChanged()
{
    const auto unit = TTimeUnit(cbSnoozeUnit->currentData(TqxImageComboBoxProperties::ValueRole).toInt());
    TStringList amounts;
    TEventTaskUtils::FillSelectionTimeAmountList(amounts, unit, false);
    cbSnoozeAmount->clear();
    for (int i = 0; i < amounts.Count(); ++i)
        cbSnoozeAmount->addItem(amounts.Get(i));
    const int amount = unit == tuMinute ? TOptions::Sole().ReminderSnoozeMinutes()
                                        : TEventTaskUtils::GetDefaultRemindPauseTimeAmount(unit);
    cbSnoozeAmount->setEditText(QString::number(amount));
}

void TReminderForm::SetAlwaysOnTop(bool AValue)
{
    {
        const QSignalBlocker quiet(chkAlwaysOnTop);
        chkAlwaysOnTop->setChecked(AValue);
    }
    // Must be read before the flag is set, because afterwards the window is hidden in either case
    // and a form that was never shown would pop up.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, AValue);
    // Changing the flags hides a shown window.
    if (visible)
        show();
}

// A new width changes how the stretched subject column wraps its text, so the row heights are
// measured again.
void TReminderForm::resizeEvent(QResizeEvent* AEvent)
{
    TqxAppWindowBaseForm::resizeEvent(AEvent);
    lvDueList->resizeRowsToContents();
}

// Closing only silences the sound and hides the window. The event is ignored so that the form
// stays alive with its rows and its registration, and a later reminding can show it again through
// DoShow.
void TReminderForm::closeEvent(QCloseEvent* AEvent)
{
    Application::Guarded([this] { StopSound(); });
    hide();
    AEvent->ignore();
}

// ---- due texts and sounds ----

QString TReminderForm::GetDueTimeInfo(TDateTime ADueTime, bool AWholeDayFlag)
{
    // Read once, so that the length of the span and the overdue test at the end refer to the same
    // moment.
    const TDateTime now = Now();
    // The distance is taken without its sign; whether the time has passed is decided only at the
    // end, so early and late times share the same wording.
    const qint64 spanMs = std::abs(DateTimeToLinearMSecs(ADueTime) - DateTimeToLinearMSecs(now));
    double span = double(spanMs) / MSecsPerDay;
    // Years and months are average lengths, not calendar steps. For 400 days: 400 / 365.25 gives 1
    // year and leaves 34.75; 34.75 / 30.4375 gives 1 month and leaves 4.3125, shown as 4 days.
    const int years = int(span / 365.25);
    span -= years * 365.25;
    const int months = int(span / 30.4375);
    span -= months * 30.4375;
    int days = int(span);
    QString text;
    if (years > 0 || months > 0) {
        if (years > 0 && months > 0 && days > 0)
            text = Fmt(u"RemindDueTimeInfo_YearMonthDayFmt", {years, months, days});
        else if (years > 0 && months > 0)
            text = Fmt(u"RemindDueTimeInfo_YearMonthFmt", {years, months});
        else if (years > 0 && days > 0)
            text = Fmt(u"RemindDueTimeInfo_YearDayFmt", {years, days});
        else if (months > 0 && days > 0)
            text = Fmt(u"RemindDueTimeInfo_MonthDayFmt", {months, days});
        else if (years > 0)
            text = Fmt(u"RemindDueTimeInfo_YearFmt", {years});
        else
            text = Fmt(u"RemindDueTimeInfo_MonthFmt", {months});
    } else {
        // Whole milliseconds, so 2 h 30 min never reads as 2 h 29 min.
        days = int(spanMs / MSecsPerDay);
        // The remainder below a day is split in integers: 9,000,000 ms give 2 hours, and the
        // 1,800,000 ms left give 30 minutes. Seconds are dropped, so a span under one minute
        // counts as nothing and reads as immediate.
        const qint64 timeMs = spanMs % MSecsPerDay;
        int hours = int(timeMs / 3600000);
        int minutes = int(timeMs % 3600000 / 60000);
        bool dayName = false;
        // A whole-day item is judged by its calendar day and not by the hours left: at 22:00 an
        // item due at midnight is 2 hours away but reads as tomorrow. Days other than these two
        // fall through to the counted text.
        if (AWholeDayFlag) {
            const TDateTime today = Date();
            const TDateTime dueDay = std::floor(ADueTime);
            if (TDateUtils::SameDateTime(dueDay, today)) {
                text = Text(u"Today");
                dayName = true;
            } else if (TDateUtils::SameDateTime(dueDay, today + 1)) {
                text = Text(u"Tomorrow");
                dayName = true;
            }
        }
        // A partial day counts as a whole one.
        if (days > 0 && (hours > 0 || minutes > 0)) {
            // One day and 5 minutes reads as 2 days, while one day and 30 seconds stays 1 day
            // because the seconds are already gone.
            ++days;
            hours = minutes = 0;
        }
        if (!dayName) {
            if (days > 0)
                text = Fmt(u"RemindDueTimeInfo_DayFmt", {days});
            else if (hours > 0 && minutes > 0)
                text = Fmt(u"RemindDueTimeInfo_HourMinuteFmt", {hours, minutes});
            else if (hours > 0)
                text = Fmt(u"RemindDueTimeInfo_HourFmt", {hours});
            else if (minutes > 0)
                text = Fmt(u"RemindDueTimeInfo_MinuteFmt", {minutes});
            else
                return Text(u"RemindDueTimeInfo_Immediately");
        } else {
            // Leaves before the overdue wording is added: a whole-day item of today began at
            // midnight, so its due time has passed although the day is still running.
            return text;
        }
    }
    // The finished text becomes the argument of the overdue format, so 10 minutes late is the
    // 10-minute text wrapped once more. The immediate text has already returned and never gets
    // this.
    if (TDateUtils::CompareDateTime(ADueTime, now) < 0)
        text = Fmt(u"RemindDueTimeInfo_AppendOverDueInfoFmt", {text});
    return text;
}

// Tries four places in turn and returns the first that is an existing file: the given path, its
// bare file name, the default sound from the options, and Alarm.wav. An empty result means that
// there is nothing to play.
QString TReminderForm::GetActualSoundFile(const QString& ASoundFile)
{
    QString path = TEventTaskUtils::GetActualRemindSoundFile(ASoundFile);
    if (!ASoundFile.isEmpty() && QFileInfo(path).isFile())
        return path;
    // Cuts at both kinds of separator, so a path stored on another system still yields its name:
    // C:\Sounds\bell.wav becomes bell.wav, which is then resolved afresh.
    const QString name = path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    path = TEventTaskUtils::GetActualRemindSoundFile(name);
    if (!name.isEmpty() && QFileInfo(path).isFile())
        return path;
    path = TEventTaskUtils::GetActualRemindSoundFile(TOptions::Sole().DefaultRemindSoundFile());
    if (QFileInfo(path).isFile())
        return path;
    path = TEventTaskUtils::GetActualRemindSoundFile(QStringLiteral("Alarm.wav"));
    return QFileInfo(path).isFile() ? path : QString();
}

// ---- rows ----

int TReminderForm::RowCount() const { return lvDueList->rowCount(); }

// A row that does not exist, such as the -1 of an empty current row, gives InvalidID and no error;
// SortRows and RowInfo rely on that.
int TReminderForm::ReminderIDOf(int ARow) const
{
    const QTableWidgetItem* item = lvDueList->item(ARow, 0);
    return item ? item->data(ReminderIDRole).toInt() : InvalidID;
}

// The reference points into FInfos and holds only until that container changes; callers that go on
// to run dialogs or change records take a copy. A row without an entry raises EListError.
const TRemindingItemInfo& TReminderForm::RowInfo(int ARow) const
{
    const auto it = FInfos.constFind(ReminderIDOf(ARow));
    if (it == FInfos.cend())
        throw EListError(QStringLiteral("No reminder in row %1").arg(ARow));
    return it.value();
}

QString TReminderForm::RowCaption(int ARow) const
{
    const QTableWidgetItem* item = lvDueList->item(ARow, 0);
    return item ? item->text() : QString();
}

QString TReminderForm::RowDueText(int ARow) const
{
    const QTableWidgetItem* item = lvDueList->item(ARow, 1);
    return item ? item->text() : QString();
}

// The selection is built up row by row with Select, which adds to what is there; that is why it is
// cleared first.
void TReminderForm::SelectRows(const QList<int>& ARows)
{
    lvDueList->clearSelection();
    for (int row : ARows)
        lvDueList->selectionModel()->select(lvDueList->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Returns -1 for an ID that is not listed, which the notification handlers take as the sign to add
// a row or to ignore the call.
int TReminderForm::FindRow(int AReminderID) const
{
    for (int row = 0; row < lvDueList->rowCount(); ++row)
        if (ReminderIDOf(row) == AReminderID)
            return row;
    return -1;
}

// The selection model gives the rows in no promised order, so they are sorted; the commands can
// then walk them from top to bottom or back.
QList<int> TReminderForm::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : lvDueList->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<int> TReminderForm::SelectedReminderIDs() const
{
    QList<int> ids;
    for (int row : SelectedRows())
        ids << ReminderIDOf(row);
    return ids;
}

// Orders by due time, then by subject without regard to case, then by record ID, so that rows
// alike in the first two still have a fixed order. Both IDs must already be in FInfos; the
// subjects are passed in because FInfos does not hold them.
bool TReminderForm::SortsBefore(int AReminderID, const QString& ASubject, int AOtherReminderID,
                                const QString& AOtherSubject) const
{
    const TRemindingItemInfo& a = FInfos[AReminderID];
    const TRemindingItemInfo& b = FInfos[AOtherReminderID];
    if (const int byDue = TDateUtils::CompareDateTime(a.FDueTime, b.FDueTime, true); byDue != 0)
        return byDue < 0;
    if (const int bySubject = QString::localeAwareCompare(ASubject.toLower(), AOtherSubject.toLower()); bySubject != 0)
        return bySubject < 0;
    return a.FInfoID < b.FInfoID;
}

// Copies what the form needs out of the reminder, so AReminder is not kept after the call. It
// serves new and known rows alike and creates the cells only if they are missing.
void TReminderForm::FillRow(int ARow, TReminder& AReminder)
{
    const int id = AReminder.Key();
    // Marks the row as still reported; EndProcessReminding removes each row without this mark.
    if (FInProcessingReminding > 0)
        FProcessedListItems.insert(id);
    const auto old = FInfos.constFind(id);
    // Has to be worked out before the insert below, which overwrites the old due time and may
    // invalidate the iterator.
    const bool needsSort = old == FInfos.cend() || !TDateUtils::SameDateTime(old.value().FDueTime, AReminder.DueTime());
    TRemindingItemInfo info;
    info.FReminderID = id;
    info.FEventTaskType = AReminder.EventTaskType();
    info.FInfoID = AReminder.InfoID();
    info.FPlace = AReminder.Place();
    info.FWholeDayFlag = AReminder.WholeDayFlag();
    info.FScheduledTime = AReminder.ScheduledTime();
    info.FDueTime = AReminder.DueTime();
    FInfos.insert(id, info);
    {
        const QSignalBlocker quiet(lvDueList);
        auto* caption = lvDueList->item(ARow, 0);
        if (!caption) {
            caption = new QTableWidgetItem;
            lvDueList->setItem(ARow, 0, caption);
        }
        caption->setData(ReminderIDRole, id);
        caption->setText(AReminder.Content());
        if (info.FEventTaskType != eottNone)
            caption->setIcon(RecordIcon(info.FEventTaskType));
        auto* due = lvDueList->item(ARow, 1);
        if (!due) {
            due = new QTableWidgetItem;
            lvDueList->setItem(ARow, 1, due);
        }
        due->setText(GetDueTimeInfo(info.FDueTime, info.FWholeDayFlag));
    }
    if (needsSort) {
        // In a pass, ten new rows would mean ten sorts, so only the wish is noted and
        // EndProcessReminding sorts once.
        if (FInProcessingReminding > 0)
            FNeedReSort = true;
        else
            SortRows();
    }
}

// Sorts copies of the rows and writes them back into the existing cells, so the table's items stay
// where they are and only their contents move. Selection and current row belong to positions, so
// both are remembered by ID: if reminder 5 is selected in row 0 and moves to row 2, row 2 is
// selected afterwards.
void TReminderForm::SortRows()
{
    struct TRow {
        int ID;
        QString Caption;
        QString Due;
        QIcon Icon;
        bool Selected;
    };
    const QList<int> selectedIDs = SelectedReminderIDs();
    const QSet<int> selected(selectedIDs.cbegin(), selectedIDs.cend());
    const int current = ReminderIDOf(lvDueList->currentRow());
    std::vector<TRow> rows;
    for (int row = 0; row < lvDueList->rowCount(); ++row) {
        const int id = ReminderIDOf(row);
        rows.push_back({id, RowCaption(row), RowDueText(row), lvDueList->item(row, 0)->icon(), selected.contains(id)});
    }
    const auto before = [this](const TRow& A, const TRow& B) { return SortsBefore(A.ID, A.Caption, B.ID, B.Caption); };
    std::stable_sort(rows.begin(), rows.end(), before);
    const QSignalBlocker quiet(lvDueList);
    // The selection model is silenced as well, because clearing and rebuilding the selection would
    // otherwise report states that the user never chose.
    const QSignalBlocker quietSelection(lvDueList->selectionModel());
    lvDueList->clearSelection();
    for (int row = 0; row < int(rows.size()); ++row) {
        QTableWidgetItem* caption = lvDueList->item(row, 0);
        caption->setData(ReminderIDRole, rows[row].ID);
        caption->setText(rows[row].Caption);
        caption->setIcon(rows[row].Icon);
        lvDueList->item(row, 1)->setText(rows[row].Due);
        if (rows[row].ID == current)
            lvDueList->setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
        if (rows[row].Selected)
            lvDueList->selectionModel()->select(lvDueList->model()->index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TReminderForm::SelectAndFocus(int AReminderID)
{
    const int row = FindRow(AReminderID);
    if (row < 0)
        return;
    lvDueList->setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lvDueList->scrollToItem(lvDueList->item(row, 0));
}

// The FInfos entry goes first, while the row can still tell its ID. Signals are blocked because
// the selection handler could otherwise look up a row whose entry is gone; the callers refresh
// labels and actions afterwards.
void TReminderForm::RemoveRow(int ARow)
{
    FInfos.remove(ReminderIDOf(ARow));
    const QSignalBlocker quiet(lvDueList);
    lvDueList->removeRow(ARow);
}

// Details appear for exactly one selected row; with none or several, a single line of text takes
// their place. The place label is switched separately because a record may have no place.
void TReminderForm::UpdateSelectionLabels()
{
    const QList<int> rows = SelectedRows();
    const bool one = rows.size() == 1;
    imgInfo->setVisible(one);
    lblContent->setVisible(one);
    lblEndTime->setVisible(one);
    lblSelectionInfo->setVisible(!one);
    if (!one) {
        lblPlace->setVisible(false);
        lblSelectionInfo->setText(rows.isEmpty() ? Text(u"Reminder_NoSelectReminding")
                                                 : Fmt(u"Reminder_SelectMultiRemindingFmt", {int(rows.size())}));
        return;
    }
    const TRemindingItemInfo& info = RowInfo(rows[0]);
    imgInfo->setPixmap(RecordIcon(info.FEventTaskType).pixmap(16, 16));
    lblContent->setText(RowCaption(rows[0]));
    // The weekday is put in front only if the user's long date format lacks it, so it never
    // appears twice. Whole-day items show no time.
    QString longDate = FormatSettings().LongDateFormat;
    if (!longDate.contains(QLatin1String("dddd")))
        longDate = QStringLiteral("dddd, ") + longDate;
    QString due = FormatDateTime(longDate, info.FDueTime);
    if (!info.FWholeDayFlag)
        due += FormatDateTime(QStringLiteral(" t"), info.FDueTime);
    lblEndTime->setText(Fmt(u"Reminder_EndTimeFmt", {due}));
    lblPlace->setVisible(!info.FPlace.isEmpty());
    lblPlace->setText(Fmt(u"Reminder_PlaceFmt", {info.FPlace}));
}

void TReminderForm::UpdateActionStates()
{
    const QList<int> rows = SelectedRows();
    const bool canEdit = TUserRights::CanEditData();
    actOpenItem->setEnabled(!rows.isEmpty());
    actDismiss->setEnabled(!rows.isEmpty());
    actSnooze->setEnabled(!rows.isEmpty());
    actDismissAll->setEnabled(RowCount() > 0);
    // The row count is tested first, so RowInfo is asked only when rows[0] exists. The command is
    // hidden, not greyed, for events, for several rows and for users who may not edit.
    actMarkComplete->setVisible(rows.size() == 1 && canEdit && RowInfo(rows[0]).FEventTaskType == eottTask);
    actDelete->setVisible(canEdit);
    actDelete->setEnabled(!rows.isEmpty());
}

// Does nothing while an update is open or the list is empty, so callers may ask for it freely.
// DoHide has the opposite condition on the rows, so at most one of the two acts.
void TReminderForm::DoShow()
{
    if (FUpdateCount > 0 || RowCount() == 0)
        return;
    TUIUtils::ShowForm(this);
    raise();
    activateWindow();
}

void TReminderForm::DoHide()
{
    if (FUpdateCount > 0 || RowCount() > 0)
        return;
    hide();
}

void TReminderForm::BeginUpdate() { ++FUpdateCount; }

// Only the outermost call acts. Both requests are made because those refused in between were not
// recorded; the row count now decides which one takes effect.
void TReminderForm::EndUpdate()
{
    if (--FUpdateCount == 0) {
        DoShow();
        DoHide();
    }
}

// ---- the engine's notifications ----

void TReminderForm::BeginProcessReminding()
{
    // Passes can nest. The processed IDs are cleared only by the outermost one, or rows reported
    // before an inner pass would look unreported at the end and be removed.
    ++FInProcessingReminding;
    FToBeSelectedItem = InvalidID;
    FToBePlayedSounds.clear();
    FDetermineIfShow = FDetermineIfHide = FNeedReSort = false;
    // Painting stays off until EndProcessReminding, so the list does not flicker through
    // half-sorted states.
    lvDueList->setUpdatesEnabled(false);
    if (FInProcessingReminding == 1)
        FProcessedListItems.clear();
}

// Inside a pass this fills the row and notes the selection, the showing and the sound for later.
// Outside one it does all of that at once, and selects the new row only if the user has nothing
// selected.
void TReminderForm::RemindingAdded(TReminder& AReminder)
{
    // A row the list still holds (reported again after the engine re-read its rows) is filled again, never doubled.
    int row = FindRow(AReminder.Key());
    if (row < 0) {
        row = lvDueList->rowCount();
        const QSignalBlocker quiet(lvDueList);
        lvDueList->insertRow(row);
    }
    const int id = AReminder.Key();
    // Must come before the SortsBefore call below, which looks the new ID up in FInfos.
    FillRow(row, AReminder);
    // A reminder without a sound file stays silent; the default sound is used only when a named
    // file cannot be found.
    const QString sound =
        AReminder.RemindSoundFile().isEmpty() ? QString() : GetActualSoundFile(AReminder.RemindSoundFile());
    if (FInProcessingReminding > 0) {
        // Keeps the reminder that sorts first: if rows due at 10:00, 9:00 and 11:00 arrive in that
        // order, the choice goes from the first to the second and stays there.
        if (FToBeSelectedItem == InvalidID ||
            SortsBefore(id, AReminder.Content(), FToBeSelectedItem, RowCaption(FindRow(FToBeSelectedItem))))
            FToBeSelectedItem = id;
        FDetermineIfShow = true;
        // Several reminders with the same sound play it once per pass, because the comparison is
        // made on the resolved path.
        if (!sound.isEmpty() && !FToBePlayedSounds.contains(sound))
            FToBePlayedSounds << sound;
        return;
    }
    lvDueList->resizeRowsToContents();
    if (SelectedRows().isEmpty())
        SelectAndFocus(id);
    UpdateSelectionLabels();
    UpdateActionStates();
    DoShow();
    if (!sound.isEmpty())
        TqxUtils::PlaySound(sound, true);
}

// A reminder that is not listed is ignored, not added. The row may move when its due time has
// changed; the labels are refreshed here only outside a pass.
void TReminderForm::RemindingUpdated(TReminder& AReminder)
{
    const int row = FindRow(AReminder.Key());
    if (row < 0)
        return;
    FillRow(row, AReminder);
    if (FInProcessingReminding == 0)
        UpdateSelectionLabels();
}

void TReminderForm::RemindingRemoved(TReminder& AReminder)
{
    const int row = FindRow(AReminder.Key());
    if (row < 0)
        return;
    RemoveRow(row);
    // The window is not hidden yet, since the same pass may still add rows; EndProcessReminding
    // decides when the final count is known.
    if (FInProcessingReminding > 0) {
        FDetermineIfHide = true;
        return;
    }
    UpdateSelectionLabels();
    UpdateActionStates();
    DoHide();
}

// FInfos and the table are emptied together, with signals blocked in between, so that no handler
// sees rows without their data.
void TReminderForm::RemindingsCleared()
{
    FInfos.clear();
    {
        const QSignalBlocker quiet(lvDueList);
        lvDueList->setRowCount(0);
    }
    if (FInProcessingReminding > 0) {
        FDetermineIfHide = true;
        return;
    }
    UpdateSelectionLabels();
    UpdateActionStates();
    DoHide();
}

void TReminderForm::EndProcessReminding()
{
    if (--FInProcessingReminding > 0)
        return;
    // Brings the count back to zero if this call came without its matching start and left it at
    // -1.
    FInProcessingReminding = 0;
    // Turns painting on again on every way out, also when a step below throws; otherwise the list
    // would stay frozen.
    const auto updates = qScopeGuard([this] { lvDueList->setUpdatesEnabled(true); });
    // Rows the engine no longer reports have stopped reminding.
    for (int row = lvDueList->rowCount() - 1; row >= 0; --row)
        if (!FProcessedListItems.contains(ReminderIDOf(row))) {
            // The loop runs from the last row upwards, so removing row 4 leaves the numbers of
            // rows 0 to 3 as they were.
            RemoveRow(row);
            FDetermineIfHide = true;
        }
    FProcessedListItems.clear();
    // Sorting comes before the selection below, so that scrolling goes to the row's final
    // position.
    if (FNeedReSort)
        SortRows();
    lvDueList->resizeRowsToContents();
    // A selection made by the user survives the pass; the first of the new reminders is chosen
    // only if nothing is selected.
    if (FToBeSelectedItem != InvalidID && SelectedRows().isEmpty())
        SelectAndFocus(FToBeSelectedItem);
    UpdateSelectionLabels();
    UpdateActionStates();
    // Both flags can be set when a pass adds and removes rows. DoShow and DoHide check the row
    // count themselves, so only the fitting one acts.
    if (FDetermineIfShow)
        DoShow();
    if (FDetermineIfHide)
        DoHide();
    if (isVisible())
        lvDueList->viewport()->update();
    // The list is emptied before the first sound starts, so the sounds of this pass cannot be
    // played again by a later one.
    const QStringList sounds = std::exchange(FToBePlayedSounds, {});
    for (int i = 0; i < sounds.size(); ++i)
        TqxUtils::PlaySound(sounds[i], i == sounds.size() - 1);
}

// ---- commands ----

void TReminderForm::OpenItem()
{
    for (int row : SelectedRows()) {
        // A copy, because FInfos may change while the editor is in use and a reference would not
        // survive that.
        const TRemindingItemInfo info = RowInfo(row);
        if (info.FEventTaskType == eottTask) {
            TEditInfoBaseForm::ExecuteForEdit(Application::MainForm(), TTask::ClassType(), InvalidID, info.FInfoID);
            continue;
        }
        if (info.FEventTaskType != eottEvent)
            continue;
        // An occurrence with its own stored item opens as that occurrence: its scheduled time rides as the
        // editor's extra data, as from the Today page.
        QVariant occurrence;
        // For a one-time event, or an occurrence without its own stored item, the variant stays
        // null and the event itself is opened.
        if (!TDateUtils::InvalidDateTime(info.FScheduledTime)) {
            const TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(info.FInfoID);
            if (!event->IsNew() && event->HasSpecialItem() && event->ContainsSpecialItem(info.FScheduledTime))
                occurrence = QVariant(info.FScheduledTime);
        }
        TEditInfoBaseForm::ExecuteForEdit(Application::MainForm(), TEvent::ClassType(), InvalidID, occurrence,
                                          info.FInfoID);
    }
}

// The IDs are collected before the first dismissal, since row numbers would no longer fit once
// rows disappear. The sound stops on every way out, also after an exception.
void TReminderForm::Dismiss()
{
    const auto stop = qScopeGuard([this] { StopSound(); });
    const QList<int> ids = SelectedReminderIDs();
    for (auto it = ids.crbegin(); it != ids.crend(); ++it)
        TReminder::Dismiss(*it);
}

void TReminderForm::DismissAll()
{
    // Set up before the question, so the sound stops even if the user declines.
    const auto stop = qScopeGuard([this] { StopSound(); });
    if (!TKdOpPrompts::ConfirmDismissAllReminders())
        return;
    QList<int> ids;
    for (int row = RowCount() - 1; row >= 0; --row)
        ids << ReminderIDOf(row);
    for (int id : ids)
        TReminder::Dismiss(id);
}

void TReminderForm::Snooze()
{
    const auto stop = qScopeGuard([this] { StopSound(); });
    bool isNumber = false;
    // Empty or unreadable text counts as 0, and a duration that is not positive ends the command
    // without touching a reminder.
    qint64 amount = cbSnoozeAmount->currentText().trimmed().toLongLong(&isNumber);
    if (!isNumber)
        amount = 0;
    const auto unit = TTimeUnit(cbSnoozeUnit->currentData(TqxImageComboBoxProperties::ValueRole).toInt());
    const qint64 minutes = TEventTaskUtils::GetDurationMinutes(unit, amount);
    if (minutes <= 0)
        return;
    // Only an amount in minutes is remembered, because SnoozeUnitChanged offers the stored value
    // for that unit alone. The limit guards the conversion to int.
    if (unit == tuMinute && minutes <= std::numeric_limits<int>::max())
        TOptions::Sole().SetReminderSnoozeMinutes(int(minutes));
    const QList<int> ids = SelectedReminderIDs();
    for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
        TDomainPtr<TReminder> reminder = TDomainObject::Create<TReminder>(*it);
        // An object that comes back as new has no stored reminder behind it; saving it would
        // create one.
        if (reminder->IsNew())
            continue;
        // Counted from the present moment and not from the due time, so an overdue item also gets
        // the full pause: 15 minutes become 900 seconds from now.
        reminder->SetRemindTime(TEventTaskUtils::IncSeconds(Now(), minutes * 60));
        reminder->Save();
    }
}

// The action is offered for one selected task, but the method takes any selection and passes over
// rows that are not tasks.
void TReminderForm::MarkComplete()
{
    const auto stop = qScopeGuard([this] { StopSound(); });
    const QList<int> rows = SelectedRows();
    QList<int> tasks;
    for (int row : rows)
        if (RowInfo(row).FEventTaskType == eottTask)
            tasks << RowInfo(row).FInfoID;
    for (auto it = tasks.crbegin(); it != tasks.crend(); ++it) {
        // The state's coupling completes the task as the task list and the Today page do (percent, completion
        // time, completed flag, the next occurrence of a recurring task).
        TDomainPtr<TTask> task = TDomainObject::Create<TTask>(*it);
        // UpdateActionStates checks only the general right to edit, so the right to this
        // particular task is checked here, before its state changes.
        if (task->IsNew() || !TUserRights::CanEditInfoObject(task.get(), true))
            continue;
        task->SetState(tsCompleted);
        task->Save();
    }
}

// Each record gets its own question, and declining one goes on to the next. The row data is copied
// first, because rows may go while a question is open or a record is being deleted.
void TReminderForm::DeleteRecords()
{
    const auto stop = qScopeGuard([this] { StopSound(); });
    QList<TRemindingItemInfo> infos;
    for (int row : SelectedRows())
        infos << RowInfo(row);
    for (auto it = infos.crbegin(); it != infos.crend(); ++it) {
        const TRemindingItemInfo& info = *it;
        if (info.FEventTaskType == eottEvent) {
            // The record may have been deleted since the reminder appeared, so the store is asked
            // before the user is.
            if (!TKdDataGateway::ContainsDomainObject(TEvent::ClassType(), info.FInfoID))
                continue;
            TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(info.FInfoID);
            // A recurring event can lose one occurrence or the whole series, so the user chooses
            // which; a one-time event needs only a yes or no.
            if (event->RecurrencePattern() != rpOnce) {
                TDeleteEventKind kind = dekEventItem;
                if (!TQueryDeleteEventKindForm::Execute(event->DisplayName(), kind, this))
                    continue;
                if (kind == dekEventItem) {
                    // The occurrence is identified by its scheduled time, and the series is then
                    // saved, not deleted, so its other occurrences remain.
                    event->DeleteItem(info.FScheduledTime);
                    event->Save();
                } else {
                    event->Delete();
                }
            } else if (TKdOpPrompts::ConfirmDeleteEventInReminder(event->DisplayName())) {
                event->Delete();
            }
        } else if (info.FEventTaskType == eottTask) {
            if (!TKdDataGateway::ContainsDomainObject(TTask::ClassType(), info.FInfoID))
                continue;
            TDomainPtr<TTask> task = TDomainObject::Create<TTask>(info.FInfoID);
            if (TKdOpPrompts::ConfirmDeleteEventInReminder(task->DisplayName()))
                task->Delete();
        }
    }
}

void TReminderForm::StopSound() { TqxUtils::StopSound(); }
