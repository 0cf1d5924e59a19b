/*
 * Turns a choice of task filter into an SQL condition and offers that choice as radio buttons and
 * a check box. A click writes the kind or the hide flag into the filter object and then reports
 * the change; GetAsSQL builds the condition from these two values and today's date. In the other
 * direction UpdateCtrls sets the controls from the filter, first replacing the kinds that have no
 * button.
 */
#include "TaskViewFilterFrame.h"

#include "EventTaskTypes.h"
#include "Options.h"
#include "qxCalendarUtils.h"
#include "qxDB.h"
#include "qxFind.h"
#include "qxFormat.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const int Completed = int(tsCompleted);

// Due or starting within [AFrom, ATo), completed tasks left out when asked.
QString StartOrDueIn(TqxConnectionBase& AConn, TDateTime AFrom, TDateTime ATo, bool AHideCompleted)
{
    // The numbered places let one value appear several times: 0 and 1 are the bounds, 2 the
    // completed state. The state test stands in both halves because AND binds tighter than OR. A
    // task that starts before the range and ends after it matches neither half. The text has an OR
    // at its top level, so it needs brackets when joined to another condition.
    const QVariantList args{AConn.DateTimeToSQL(AFrom), AConn.DateTimeToSQL(ATo), Completed};
    return AHideCompleted ? Format(QStringLiteral("(C_State <> %2:d AND C_StartTime >= %0:s AND C_StartTime < %1:s) OR "
                                                  "(C_State <> %2:d AND C_EndTime >= %0:s AND C_EndTime < %1:s)"),
                                   args)
                          : Format(QStringLiteral("(C_StartTime >= %0:s AND C_StartTime < %1:s) OR "
                                                  "(C_EndTime >= %0:s AND C_EndTime < %1:s)"),
                                   args);
}

QString NotCompleted() { return Format(QStringLiteral("C_State <> %d"), {Completed}); }

}  // namespace

void TTaskViewFilter::SetFilterKindOrdinal(int AValue)
{
    // Any number outside the known kinds becomes tfkAll. The check takes tfkHighPriority as the
    // highest ordinal, so a kind added behind it needs this bound moved.
    FFilterKind = AValue >= 0 && AValue <= int(TTaskFilterKind::tfkHighPriority) ? TTaskFilterKind(AValue)
                                                                                 : TTaskFilterKind::tfkAll;
}

QString TTaskViewFilter::GetAsSQL() const
{
    TqxConnectionBase& conn = Conn();
    const TDateTime today = DatePart(Date());
    switch (FFilterKind) {
    case TTaskFilterKind::tfkCurrentWeek: {
        // Days since the week began. With weekday 1 and a week starting on day 2 it is (1 - 2 + 7)
        // % 7 = 6; on the first day itself it is 0. The added 7 matters because % keeps a negative
        // sign in C++.
        const int back = (TCalendarUtils::GetDayOfWeek(today) - TOptions::Sole().FirstDayOfWeek() + 7) % 7;
        return StartOrDueIn(conn, today - back, today - back + 7, FHideCompletedTasks);
    }
    case TTaskFilterKind::tfkCurrentMonth: {
        int year = 0, month = 0, day = 0;
        DecodeDate(today, year, month, day);
        const TDateTime first = EncodeDate(year, month, 1);
        // The first day plus the month's length is the first of the next month, which the range
        // leaves out: 1 April + 30 is 1 May.
        return StartOrDueIn(conn, first, first + DaysInAMonth(year, month), FHideCompletedTasks);
    }
    // This kind and the three after it settle the completed state themselves, so the hide flag is
    // not consulted. The limit is the start of today: a task due today at 09:00 counts as not
    // overdue for the whole day. A task without a due time is never overdue here.
    case TTaskFilterKind::tfkNotOverdue:
        return Format(QStringLiteral("(C_State <> %0:d AND %1:s C_EndTime IS NULL) OR "
                                     "(C_State <> %0:d AND C_EndTime >= %2:s)"),
                      {Completed, QString(), conn.DateTimeToSQL(today)});
    case TTaskFilterKind::tfkOverdue:
        return Format(QStringLiteral("C_State <> %0:d AND NOT C_EndTime IS NULL AND C_EndTime < %1:s"),
                      {Completed, conn.DateTimeToSQL(today)});
    case TTaskFilterKind::tfkNotCompleted: return NotCompleted();
    case TTaskFilterKind::tfkCompleted: return Format(QStringLiteral("C_State = %d"), {Completed});
    case TTaskFilterKind::tfkHighPriority: {
        const QString high = QStringLiteral("C_Priority>=") + conn.IntToSQL(int(TKdPriority::kdpHigh));
        return FHideCompletedTasks ? TFindUtils::CombineCondition(cckAnd, high, NotCompleted()) : high;
    }
    case TTaskFilterKind::tfkAll: break;
    }
    // tfkAll adds no condition of its own; only the hide flag can.
    return FHideCompletedTasks ? NotCompleted() : QString();
}

// ---- the frame ----

TTaskViewFilterFrame::TTaskViewFilterFrame(QWidget* AOwner)
    : TInfoViewFilterFrame(AOwner),
      rbAll(new QRadioButton(tr("A&ll"), this)),
      rbNotOverdue(new QRadioButton(tr("&Not Overdue"), this)),
      rbOverdue(new QRadioButton(tr("&Overdue"), this)),
      rbHighPriority(new QRadioButton(tr("High &Priority"), this)),
      rbCurrentWeek(new QRadioButton(tr("Current &Week"), this)),
      rbCurrentMonth(new QRadioButton(tr("Current &Month"), this)),
      cbHideCompletedTasks(new QCheckBox(tr("Hide &completed tasks"), this))
{
    setObjectName(QStringLiteral("TaskViewFilterFrame"));
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbNotOverdue->setObjectName(QStringLiteral("rbNotOverdue"));
    rbOverdue->setObjectName(QStringLiteral("rbOverdue"));
    rbHighPriority->setObjectName(QStringLiteral("rbHighPriority"));
    rbCurrentWeek->setObjectName(QStringLiteral("rbCurrentWeek"));
    rbCurrentMonth->setObjectName(QStringLiteral("rbCurrentMonth"));
    cbHideCompletedTasks->setObjectName(QStringLiteral("cbHideCompletedTasks"));
    // One column, as the event filter has: side by side the captions do not fit the navigation pane's width.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 0);
    column->setSpacing(2);
    for (QRadioButton* radio : RadioButtons())
        column->addWidget(radio);
    column->addWidget(cbHideCompletedTasks);
    column->addStretch(1);
    // Checked before the handlers are connected, so the initial choice does not report a filter
    // change.
    rbAll->setChecked(true);

    const std::pair<QRadioButton*, TTaskFilterKind> kinds[] = {
        {rbAll, TTaskFilterKind::tfkAll},
        {rbCurrentWeek, TTaskFilterKind::tfkCurrentWeek},
        {rbCurrentMonth, TTaskFilterKind::tfkCurrentMonth},
        {rbNotOverdue, TTaskFilterKind::tfkNotOverdue},
        {rbOverdue, TTaskFilterKind::tfkOverdue},
        {rbHighPriority, TTaskFilterKind::tfkHighPriority},
    };
    for (const auto& [button, kind] : kinds)
        connect(button, &QRadioButton::toggled, this, [this, kind = kind](bool AChecked) {
            if (AChecked)
                RadioButtonChecked(kind);
        });
    connect(cbHideCompletedTasks, &QCheckBox::toggled, this, [this](bool AChecked) {
        Filter().SetHideCompletedTasks(AChecked);
        DoFilterChanged();
    });
}

QList<QRadioButton*> TTaskViewFilterFrame::RadioButtons() const
{
    // Also the order on the frame, since the constructor fills the column from this list.
    return {rbAll, rbNotOverdue, rbOverdue, rbHighPriority, rbCurrentWeek, rbCurrentMonth};
}

void TTaskViewFilterFrame::RegisterOnChangedEvents(TOnChangedEventManager& AManager)
{
    // Every button and the check box: loading a stored filter must not look like a change by the user.
    QList<QAbstractButton*> buttons;
    for (QRadioButton* radio : RadioButtons())
        buttons << radio;
    buttons << cbHideCompletedTasks;
    AManager.SetRadioButtonArray(buttons);
}

std::unique_ptr<TInfoViewFilter> TTaskViewFilterFrame::CreateFilter() { return std::make_unique<TTaskViewFilter>(); }

void TTaskViewFilterFrame::UpdateCtrls()
{
    // A reference, so the replacements below change the filter itself and not just what is shown.
    // For tfkNotCompleted the condition stays the same, as tfkAll with the hide flag set gives the
    // same SQL.
    TTaskViewFilter& filter = Filter();
    // The two kinds without a button of their own become "all", not completed ones hidden for kind 5.
    if (filter.FilterKind() == TTaskFilterKind::tfkNotCompleted) {
        filter.SetFilterKind(TTaskFilterKind::tfkAll);
        filter.SetHideCompletedTasks(true);
    } else if (filter.FilterKind() == TTaskFilterKind::tfkCompleted) {
        filter.SetFilterKind(TTaskFilterKind::tfkAll);
    }
    switch (filter.FilterKind()) {
    case TTaskFilterKind::tfkCurrentWeek: rbCurrentWeek->setChecked(true); break;
    case TTaskFilterKind::tfkCurrentMonth: rbCurrentMonth->setChecked(true); break;
    case TTaskFilterKind::tfkNotOverdue: rbNotOverdue->setChecked(true); break;
    case TTaskFilterKind::tfkOverdue: rbOverdue->setChecked(true); break;
    case TTaskFilterKind::tfkHighPriority: rbHighPriority->setChecked(true); break;
    default: rbAll->setChecked(true); break;
    }
    // Changing a control here can run its toggled handler, which writes the value just read back
    // into the filter.
    cbHideCompletedTasks->setChecked(filter.HideCompletedTasks());
}

void TTaskViewFilterFrame::RadioButtonChecked(TTaskFilterKind AKind)
{
    // The kind is stored before the change is reported, so whoever reacts reads the new filter.
    Filter().SetFilterKind(AKind);
    DoFilterChanged();
}

// The check box is the last control above the stretch, so its bottom edge gives the height the
// frame needs.
int TTaskViewFilterFrame::GetBestFixHeight() { return BottomAtPreferredHeight(cbHideCompletedTasks); }
