#pragma once
// Imports the ticked holidays of holiday files as yearly all-day events with the holiday label into the default
// event folder, in one transaction: each holiday is saved in a save point of its own, so one that fails is left out
// (and not counted) while the others go on; a cancel from the progress handler rolls the whole import back.

#include "HolidayFile.h"
#include "qxTypes.h"

// The progress handler's AAbort cancels the import.
class THolidayFileImporter {
public:
    THolidayFileImporter(std::vector<IHolidayFileInfoPtr> AHolidayFileInfos, bool ARemindFlag, int ARemindBeforeDays,
                         bool ACheckDup, TOnProgressEvent AOnProgress);
    // The number of holidays saved; 0 when cancelled.
    int Execute();
    static int Execute(std::vector<IHolidayFileInfoPtr> AHolidayFileInfos, bool ARemindFlag, int ARemindBeforeDays,
                       bool ACheckDup, TOnProgressEvent AOnProgress);

private:
    // False when the handler asks to stop.
    bool Progress(int APosition) const;
    void SaveHoliday(const IHolidayFileInfo& AFile, const THolidayInfo& AHoliday, int AFolderID) const;

    std::vector<IHolidayFileInfoPtr> FHolidayFileInfos;
    bool FRemindFlag;
    int FRemindBeforeDays;
    bool FCheckDup;
    TOnProgressEvent FOnProgress;
    int FTotal = 0;
};
