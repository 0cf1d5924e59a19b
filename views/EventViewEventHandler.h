#pragma once
// How event rows look in the event lists: each row in its label's colour (never a selected one), and the computed
// texts of the columns bound to the start and end: the time range ("All day", "Multi-day" or "start - end"), the
// end date of an all-day event (its last day), the end time and the days left. TEventViewEventHandler serves a
// table view of events (the event list, the Today page); the details pane uses the same texts.

#include "InfoViewController.h"
#include "qxDateTime.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAbstractItemDelegate;
class TEventTaskLabelColorProvider;

// The computed texts of an event from AStart to AEnd.
namespace TEventViewTexts {
// "All day" for one whole day, "Multi-day" for several, else both times in short time.
QString TimeText(TDateTime AStart, TDateTime AEnd);
// An all-day event's last day (the end is the midnight after it); otherwise AOwnText.
QString EndDateText(TDateTime AStart, TDateTime AEnd, const QString& AOwnText);
// "All day" for an all-day event, else the end in short time.
QString EndTimeText(TDateTime AStart, TDateTime AEnd);
// "Today", "Tomorrow", the number of days, or "Overdue", from ACurrentTime's date to AStart's.
QString DaysLeftText(TDateTime ACurrentTime, TDateTime AStart);
}  // namespace TEventViewTexts

class TEventViewEventHandler : public TInfoViewEventHandler {
public:
    explicit TEventViewEventHandler(TqxGridTableView* AGridView);
    // Gives the view its previous cell drawing back.
    ~TEventViewEventHandler() override;
    static void Register();

    // The columns (by name) that show the computed texts; empty for none. By default the view's columns named
    // with the suffixes "StartTime", "EndDate", "EndTime" and "DaysLeft".
    QString StartTimeColumn, EndDateColumn, EndTimeColumn, DaysLeftColumn;
    // The current time of the days left; unset: now.
    std::function<TDateTime()> GetCurrentTimeFunc;

    // The text a computed column shows for a source row of the view; none for other columns.
    std::optional<QString> CellText(int ASourceRow, int AColumn) const;

private:
    class TEventCellDelegate;

    std::unique_ptr<TEventTaskLabelColorProvider> FLabelColorProvider;
    QPointer<TqxGridTableView> FView;
    QPointer<QAbstractItemDelegate> FOldDelegate;
    TEventCellDelegate* FDelegate;
};
