// Writes the records a road starts from into a data file, through the records' own save, as the editors save them:
//   road_datafile <file> <records.json>
// The file is made when it does not exist. records.json is a list of objects:
//   {"event": "Subject", "start": "2027-01-05T10:00", "minutes": 60,
//    "pattern": "daily|weekly|monthly|annually", "frequency": 2, "sub": 0, "range": "none|times|date",
//    "times": 10, "end": "2027-03-01"}
//   {"task": "Subject", "parent": "Subject of an earlier task"}
// The end date of a series is its count's, as the recurrence page stores it, unless "end" names one.
#include "DataFileRegistration.h"
#include "Event.h"
#include "KdDBFileBase.h"
#include "PersistenceRegistration.h"
#include "RecordsRegistration.h"
#include "RecurrencePattern.h"
#include "Task.h"
#include "qxDateUtils.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

// Takes an ISO date with or without a time: "2027-01-05T10:00" gives ten o'clock, "2027-03-01" the
// start of that day. Seconds are dropped. Text that is no date, also the empty text of a missing
// key, throws and ends the run through main's handler.
TDateTime ReadDateTime(const QString& AText)
{
    const QDateTime at = QDateTime::fromString(AText, Qt::ISODate);
    const QDate date = at.isValid() ? at.date() : QDate::fromString(AText, Qt::ISODate);
    const QTime time = at.isValid() ? at.time() : QTime(0, 0);
    if (!date.isValid())
        throw std::runtime_error("not a date: " + AText.toStdString());
    return EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), 0, 0);
}

TRecurrencePattern ReadPattern(const QString& AName)
{
    static const QHash<QString, TRecurrencePattern> patterns = {{QStringLiteral("daily"), rpDaily},
                                                                {QStringLiteral("weekly"), rpWeekly},
                                                                {QStringLiteral("monthly"), rpMonthly},
                                                                {QStringLiteral("annually"), rpAnnually}};
    // A missing or unknown name gives rpOnce, which SaveEvent takes as a single event without a
    // series.
    return patterns.value(AName, rpOnce);
}

void SaveEvent(const QJsonObject& AItem)
{
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
    const TDateTime start = ReadDateTime(AItem.value("start").toString());
    event->SetContent(AItem.value("event").toString());
    event->SetStartTime(start);
    // A TDateTime counts in days, so minutes are divided by 1440: 60 minutes add 1/24. Without
    // "minutes" the event lasts an hour.
    event->SetEndTime(start + AItem.value("minutes").toInt(60) / (24.0 * 60));
    const TRecurrencePattern pattern = ReadPattern(AItem.value("pattern").toString());
    // The order matters: pattern, sub-pattern, frequency, start and times must be on the event
    // before the engine below works out the end date from it.
    if (pattern != rpOnce) {
        event->SetRecurrencePattern(pattern);
        event->SetRecurrenceSubPattern(AItem.value("sub").toInt(0));
        event->SetRecurrenceFrequency(AItem.value("frequency").toInt(1));
        event->SetRecurrenceStartDate(TDateUtils::DateOf(start));
        const QString range = AItem.value("range").toString();
        // Anything but "times" or "date", also a missing key, means a series without an end.
        event->SetRecurrenceRangeType(range == "times" ? rrtEndByTimes : range == "date" ? rrtEndByDate : rrtNoEndDate);
        event->SetRecurrenceTimes(AItem.value("times").toInt(10));
        if (AItem.contains("end")) {
            // A named end wins whatever the range type is, and the count is then not used to find
            // a date.
            event->SetRecurrenceEndDate(ReadDateTime(AItem.value("end").toString()));
        } else {
            // The engine is made for this event and gives the date on which the count runs out;
            // DateOf drops any time of day.
            const auto engine = TRecurrencePatternFactory::CreateRecurrencePattern(event.get());
            event->SetRecurrenceEndDate(TDateUtils::DateOf(
                engine->GetRecurrenceEndDateAfterTimes(TDateUtils::DateOf(start), event->RecurrenceTimes())));
        }
    }
    event->Save();
}

// ATasks maps the subjects saved so far in this run to their keys. A parent must therefore come
// earlier in the list; an unknown one gives InvalidID. When two tasks share a subject, later
// children go to the second.
void SaveTask(const QJsonObject& AItem, QHash<QString, int>& ATasks)
{
    TDomainPtr<TTask> task = TDomainObject::Create<TTask>();
    task->SetContent(AItem.value("task").toString());
    if (AItem.contains("parent"))
        task->SetParentID(ATasks.value(AItem.value("parent").toString(), TqxUtils::InvalidID));
    task->Save();
    // The key is read after Save, so children refer to a stored record.
    ATasks.insert(task->Content(), task->Key());
}

}  // namespace

// Returns 2 for wrong arguments, 1 with a message on stderr when something throws, and 0 when all
// is saved.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: road_datafile <file> <records.json>\n");
        return 2;
    }
    // The three registrations come before any record or file is touched and are undone in reverse
    // order at the end.
    RegisterPersistence();
    RegisterRecords();
    RegisterDataFile();
    try {
        QFile json(args[2]);
        // The list is read before the data file is opened or made, so an unreadable list leaves no
        // new file behind.
        if (!json.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + args[2].toStdString());
        const QJsonArray items = QJsonDocument::fromJson(json.readAll()).array();
        TKdDBFileBase& file = TKdDBFileBase::Sole();
        if (QFile::exists(args[1]))
            file.Open(args[1], QString());
        else
            file.New(args[1], QString());
        // Lives across the whole loop, so that a task finds parents from earlier objects.
        QHash<QString, int> tasks;
        // An object with both keys is saved as an event; one with neither is skipped.
        for (const QJsonValue& item : items)
            if (item.toObject().contains("event"))
                SaveEvent(item.toObject());
            else if (item.toObject().contains("task"))
                SaveTask(item.toObject(), tasks);
        // Closed inside the try block, so a failure here is also reported and gives exit code 1.
        file.TempClose();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "road_datafile: %s\n", e.what());
        return 1;
    }
    FinalizeDataFile();
    FinalizeRecords();
    FinalizePersistence();
    return 0;
}
