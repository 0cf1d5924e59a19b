/*
 * Offers the event list's ready-made filters as radio buttons and turns the chosen one into an SQL
 * condition. A click stores the kind in the filter object and reports the change, while
 * UpdateCtrls goes the other way and checks the button of a loaded filter. Buttons, their object
 * names and the kinds share one numbering from 0 to 6, so a new kind has to be added to all of
 * them in the same place.
 */
#include "EventViewFilterFrame.h"

#include "qxForms.h"
#include "qxDB.h"
#include "qxDateUtils.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The lowest C_Priority value that counts as high.
constexpr int HighPriority = 3;

}  // namespace

QString TEventViewFilter::ConditionOf(int AKind, TDateTime AToday)
{
    TqxConnectionBase& conn = Conn();
    // The upper bound is exclusive and today is the first day counted: on 3 March, 7 days run from
    // 3 March 00:00 up to, but not including, 10 March 00:00.
    auto range = [&](int ADays) {
        return QStringLiteral("C_StartTime >= %1 AND C_StartTime < %2")
            .arg(conn.DateTimeToSQL(AToday), conn.DateTimeToSQL(AToday + ADays));
    };
    switch (AKind) {
    case efkToday: return range(1);
    case efkLater7Days: return range(7);
    case efkLater30Days: return range(30);
    case efkNotOverdue: return QStringLiteral("C_StartTime >= ") + conn.DateTimeToSQL(AToday);
    case efkOverdue: return QStringLiteral("C_StartTime < ") + conn.DateTimeToSQL(AToday);
    case efkHighPriority: return QStringLiteral("C_Priority >= ") + conn.IntToSQL(HighPriority);
    default: return {};
    }
}

// The date is read at each call, so a stored "today" filter follows the calendar instead of the
// day it was chosen.
QString TEventViewFilter::GetAsSQL() const { return ConditionOf(FFilterKind, TDateUtils::DateOf(Date())); }

TEventViewFilterFrame::TEventViewFilterFrame(QWidget* AOwner)
    : TInfoViewFilterFrame(AOwner),
      rbAll(new QRadioButton(tr("A&ll"), this)),
      rbToday(new QRadioButton(tr("To&day"), this)),
      rbLater7Days(new QRadioButton(tr("Next &7 Days"), this)),
      rbLater30Days(new QRadioButton(tr("Next &30 Days"), this)),
      rbNotOverdue(new QRadioButton(tr("&Not Overdue"), this)),
      rbOverdue(new QRadioButton(tr("&Overdue"), this)),
      rbHighPriority(new QRadioButton(tr("High &Importance"), this)),
      FButtons{rbAll, rbToday, rbLater7Days, rbLater30Days, rbNotOverdue, rbOverdue, rbHighPriority}
{
    setObjectName(QStringLiteral("EventViewFilterFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 0);
    layout->setSpacing(2);
    static const char* const names[] = {"rbAll",        "rbToday",   "rbLater7Days",  "rbLater30Days",
                                        "rbNotOverdue", "rbOverdue", "rbHighPriority"};
    for (int kind = efkAll; kind <= efkHighPriority; ++kind) {
        FButtons[kind]->setObjectName(QLatin1String(names[kind]));
        layout->addWidget(FButtons[kind]);
        // Qt emits clicked for a user's click but not for setChecked, so checking a button from
        // code does not run ButtonClicked.
        connect(FButtons[kind], &QRadioButton::clicked, this,
                [this] { Application::Guarded([this] { ButtonClicked(); }); });
    }
    layout->addStretch();
    rbAll->setChecked(true);
}

// The cast relies on CreateFilter, which makes a TEventViewFilter.
TEventViewFilter& TEventViewFilterFrame::Filter() const { return static_cast<TEventViewFilter&>(*InfoViewFilter()); }

void TEventViewFilterFrame::RegisterOnChangedEvents(TOnChangedEventManager& AManager)
{
    // Every button: loading a stored filter checks one of them, which must not report a change.
    AManager.SetRadioButtonArray(QList<QAbstractButton*>(std::begin(FButtons), std::end(FButtons)));
}

std::unique_ptr<TInfoViewFilter> TEventViewFilterFrame::CreateFilter() { return std::make_unique<TEventViewFilter>(); }

void TEventViewFilterFrame::UpdateCtrls()
{
    const int kind = Filter().FilterKind();
    // A stored kind outside the range, say 9, checks the All button instead of indexing past the
    // array. The filter keeps its value, for which ConditionOf gives no condition either.
    FButtons[kind > efkAll && kind <= efkHighPriority ? kind : efkAll]->setChecked(true);
}

void TEventViewFilterFrame::ButtonClicked()
{
    // Radio buttons under one parent exclude each other, so one kind is found; it must be in the
    // filter before the change is reported.
    for (int kind = efkAll; kind <= efkHighPriority; ++kind)
        if (FButtons[kind]->isChecked())
            Filter().SetFilterKind(kind);
    DoFilterChanged();
}

// The last button in the column sets the height.
int TEventViewFilterFrame::GetBestFixHeight() { return BottomAtPreferredHeight(rbHighPriority); }
