// Holiday files (".tph") as the holiday import reads them: the bytes decoded by their mark, the "Info" section and
// the date rules of "Gregorian", "Lunar" and "Special" turned into yearly holidays, every holiday read back.
#include "FuzzSupport.h"
#include "CalendarMgr.h"
#include "HolidayFile.h"
#include "RecordsRegistration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    FuzzSupport::MakeApplication();
    static const bool registered = [] {
        RegisterRecords();
        TCalendarMgr::Sole()->LoadCalendars(*DefaultCalendarRows());
        return true;
    }();
    (void)registered;
    const QString path = FuzzSupport::InputFile(QStringLiteral("holidays.tph"), AData, ASize);
    if (path.isEmpty())
        return 0;
    const IHolidayFileInfoPtr info = THolidayFileParser::Parse(path);
    if (!info)
        return 0;
    (void)info->GetTitle();
    (void)info->GetLocation();
    (void)info->GetFolderPath();
    (void)info->GetLangID();
    (void)info->GetRefusedHolidays();
    for (THolidayInfo& holiday : info->GetHolidayInfos()) {
        (void)holiday.HolidayName.size();
        holiday.Checked = !holiday.Checked;
    }
    return 0;
}
