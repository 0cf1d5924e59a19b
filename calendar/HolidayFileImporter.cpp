/*
 * Saves the ticked holidays as events inside one transaction and reports progress after each of
 * them. The static Execute builds an importer and runs it once. The constructor counts the ticks,
 * so they must be set before it runs and stay unchanged until the end, or the progress total no
 * longer fits. Commit is reached only after the last progress call agrees; the early returns leave
 * the transaction uncommitted.
 */
#include "HolidayFileImporter.h"

#include "CalendarLog.h"
#include "Event.h"
#include "InfoTypeMgr.h"
#include "KdDataGatewayBase.h"
#include "qxException.h"
#include "qxTransaction.h"

namespace {
// The built-in label of the holiday type in every data file.
constexpr int HolidayLabelID = 12;
}  // namespace

THolidayFileImporter::THolidayFileImporter(std::vector<IHolidayFileInfoPtr> AHolidayFileInfos, bool ARemindFlag,
                                           int ARemindBeforeDays, bool ACheckDup, TOnProgressEvent AOnProgress)
    : FHolidayFileInfos(std::move(AHolidayFileInfos)),
      FRemindFlag(ARemindFlag),
      FRemindBeforeDays(ARemindBeforeDays),
      FCheckDup(ACheckDup),
      FOnProgress(std::move(AOnProgress))
{
    // The loop reads the member because the parameter has already been moved from. Checked adds 1
    // when true and 0 when false.
    for (const IHolidayFileInfoPtr& file : FHolidayFileInfos)
        for (const THolidayInfo& holiday : file->GetHolidayInfos())
            FTotal += holiday.Checked;
}

int THolidayFileImporter::Execute(std::vector<IHolidayFileInfoPtr> AHolidayFileInfos, bool ARemindFlag,
                                  int ARemindBeforeDays, bool ACheckDup, TOnProgressEvent AOnProgress)
{
    THolidayFileImporter importer(std::move(AHolidayFileInfos), ARemindFlag, ARemindBeforeDays, ACheckDup,
                                  std::move(AOnProgress));
    return importer.Execute();
}

// The total is the one counted at construction. Without a handler nothing can cancel, and the
// answer is true.
bool THolidayFileImporter::Progress(int APosition) const
{
    bool abort = false;
    if (FOnProgress)
        FOnProgress(nullptr, APosition, FTotal, abort);
    return !abort;
}

int THolidayFileImporter::Execute()
{
    // The file's own folder path is not used: holidays go where new events go.
    const int folderID = TInfoTypeMgr::Sole()->GetDefaultFolderID(AsInfoClass(TEvent::ClassType())->InfoTypeID());
    TqxTransaction transaction(TKdDataGateway::GetConn());
    if (!Progress(0))
        return 0;
    int handled = 0;
    int saved = 0;
    for (const IHolidayFileInfoPtr& file : FHolidayFileInfos)
        for (const THolidayInfo& holiday : file->GetHolidayInfos()) {
            if (!holiday.Checked)
                continue;
            // Duplicates and failures count as handled too, so the position reaches the total.
            // With 10 ticked, 2 duplicates and 1 failure, handled ends at 10 and saved at 7.
            ++handled;
            // The start date is not part of the comparison, so the same holiday imported in an
            // earlier year, with an earlier start, can still count as a duplicate.
            const bool duplicate =
                FCheckDup && TEventGateway::HasEvent(holiday.HolidayName, HolidayLabelID, holiday.CalendarID, 1,
                                                     holiday.RecurrencePattern);
            if (!duplicate) {
                try {
                    SaveHoliday(*file, holiday, folderID);
                    ++saved;
                } catch (const Exception& e) {
                    // Its save point is rolled back; the others go on.
                    qCWarning(lcCalendar) << "Holiday" << holiday.HolidayName << "not imported:" << e.Message();
                }
            }
            if (!Progress(handled))
                return 0;
        }
    // The last chance to cancel: after the commit below the events stay.
    if (!Progress(FTotal))
        return 0;
    transaction.Commit();
    return saved;
}

void THolidayFileImporter::SaveHoliday(const IHolidayFileInfo& AFile, const THolidayInfo& AHoliday, int AFolderID) const
{
    TRecurrenceInfo recurrence;
    recurrence.SetRecurrencePattern(AHoliday.RecurrencePattern);
    // Midnight and 1440 minutes (24 x 60) make each occurrence cover one whole day.
    recurrence.SetBeginTime(0);
    recurrence.SetDurationMinutes(1440);
    recurrence.SetRecurrenceRangeType(rrtNoEndDate);
    recurrence.SetRecurrenceStartDate(AHoliday.RecurrenceStartDate);
    recurrence.SetCalendarID(AHoliday.CalendarID);
    recurrence.SetAnnuallyPattern(AHoliday.AnnuallyPattern);
    recurrence.SetFestivalIdentifier(AHoliday.FestivalIdentifier);

    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
    TRecurrenceInfo::CopyRecurrenceInfo(&recurrence, event.get());
    // The event's own begin and duration are set beside the copied recurrence and agree with it;
    // the whole-day flag is set after them.
    event->SetRecurrenceBeginTime(AHoliday.RecurrenceStartDate);
    event->SetRecurrenceDurationMinutes(1440);
    event->AutoSetWholeDayFlag();
    event->SetIsPrivate(false);
    event->SetContent(AHoliday.HolidayName);
    event->SetPlace(AFile.GetLocation());
    event->SetLabelID(HolidayLabelID);
    if (FRemindFlag) {
        // The minutes count back from midnight of the holiday: 5 days give 7200 minutes. The cast
        // comes before the multiplication, so the product is computed in 64 bits.
        event->SetRemindType(rtBeforeStartTime);
        event->SetRemindBeforeMinutes(qint64(FRemindBeforeDays) * 1440);
    } else {
        event->SetRemindType(rtNoRemind);
    }
    event->Folders().Add(AFolderID, TInfoTypeMgr::GetDefaultFolderName(AsInfoClass(TEvent::ClassType())->InfoTypeID()),
                         true);
    // Inside the import's transaction the save is a save point: a failure undoes this holiday alone, and the
    // broadcasts wait for the import's commit.
    event->Save();
}
