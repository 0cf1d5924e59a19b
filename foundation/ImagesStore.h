#pragma once
// The positions of the program's small icons: every tree, list and menu asks these functions for an index into the
// main 16 x 16 image list (the scheduler's flags into its own list) instead of writing the number itself. -1 means
// no image. The positions are fixed; the pictures are TImagesForm's (ImagesForm.h).

#include <cstdint>

// A diary entry's weather or mood; stored with the entry, so the order is part of the data format.
enum class TDiaryIconKind : std::uint8_t {
    dikGeneral,
    dikCloudy,
    dikPartlyCloudy,
    dikFine,
    dikRain,
    dikSnow,
    dikHappy,
    dikSad,
    dikDoubt,
    dikSigh,
    dikIdea,
    dikLove
};

// What a diary view shows beside its entries: their weather or their mood.
enum class TWeatherOrEmotionKind : std::uint8_t { woekWeather, woekEmotion };

// The entries a diary view lists, by date.
enum class TDiaryDateRangeKind : std::uint8_t {
    ddrkNone,
    ddrkAll,
    ddrkToday,
    ddrkCurrentMonth,
    ddrkCurrentYear,
    ddrkLast7Days,
    ddrkLast30Days
};

namespace TImagesStore {

constexpr int DefaultImageIndexOfRootFolder() { return 43; }
constexpr int DefaultSelectedIndexOfRootFolder() { return 43; }
constexpr int DefaultImageIndexOfSubFolder() { return 18; }
constexpr int DefaultSelectedIndexOfSubFolder() { return 19; }
constexpr int DefaultImageIndexOfDeletedInfos() { return 20; }
constexpr int DefaultSelectedIndexOfDeletedInfos() { return 20; }
constexpr int ImageIndexOfRecycleBin() { return 20; }
constexpr int ImageIndexOfAllContacts() { return 21; }
constexpr int SelectedIndexOfAllContacts() { return 21; }
constexpr int ImageIndexOfContact() { return 21; }
constexpr int ImageIndexOfCalendar() { return 24; }
constexpr int ImageIndexOfAllDiaries() { return 25; }
constexpr int SelectedIndexOfAllDiaries() { return 25; }
constexpr int ImageIndexOfDiary() { return 25; }
constexpr int ImageIndexOfAllEvents() { return 26; }
constexpr int SelectedIndexOfAllEvents() { return 26; }
constexpr int ImageIndexOfEvent() { return 26; }
constexpr int ImageIndexOfAllTasks() { return 27; }
constexpr int SelectedIndexOfAllTasks() { return 27; }
constexpr int ImageIndexOfTask() { return 27; }
constexpr int ImageIndexOfKdToday() { return 35; }
constexpr int ImageIndexOfAllNotes() { return 36; }
constexpr int SelectedIndexOfAllNotes() { return 36; }
constexpr int ImageIndexOfNote() { return 36; }
constexpr int ImageIndexOfAllPasswords() { return 37; }
constexpr int SelectedIndexOfAllPasswords() { return 37; }
constexpr int ImageIndexOfPassword() { return 37; }
constexpr int ImageIndexOfAllFavoriteURLs() { return 39; }
constexpr int SelectedIndexOfAllFavoriteURLs() { return 39; }
constexpr int ImageIndexOfFavoriteURL() { return 39; }
constexpr int ImageIndexOfOptionsSubType() { return 43; }
constexpr int ImageIndexOfAdvancedFind() { return 44; }
constexpr int ImageIndexOfAllStickyNotes() { return 45; }
constexpr int SelectedIndexOfAllStickyNotes() { return 45; }
constexpr int ImageIndexOfStickyNote() { return 45; }
constexpr int ImageIndexOfAllSoftRegCodes() { return 46; }
constexpr int SelectedIndexOfAllSoftRegCodes() { return 46; }
constexpr int ImageIndexOfSoftRegCode() { return 46; }
constexpr int ImageIndexOfAllEmailAccounts() { return 47; }
constexpr int SelectedIndexOfAllEmailAccounts() { return 47; }
constexpr int ImageIndexOfEmailAccount() { return 47; }
constexpr int ImageIndexOfAllFTPAccounts() { return 48; }
constexpr int SelectedIndexOfAllFTPAccounts() { return 48; }
constexpr int ImageIndexOfFTPAccount() { return 48; }
constexpr int ImageIndexOfCopy() { return 8; }
// The paper clip of a record with attachments in the lists.
constexpr int ImageIndexOfAttachment() { return 70; }
constexpr int ImageIndexOfHighestPriority() { return 78; }
constexpr int ImageIndexOfHighPriority() { return 65; }
// Normal is the priority most records have: it shows no icon.
constexpr int ImageIndexOfNormalPriority() { return -1; }
constexpr int ImageIndexOfLowPriority() { return 66; }
constexpr int ImageIndexOfLowestPriority() { return 79; }

// A general entry shows no weather or mood icon.
constexpr int ImageIndexOfDiaryIconKind(TDiaryIconKind ADiaryIconKind)
{
    switch (ADiaryIconKind) {
    case TDiaryIconKind::dikGeneral: return -1;
    case TDiaryIconKind::dikPartlyCloudy: return 53;
    case TDiaryIconKind::dikCloudy: return 54;
    case TDiaryIconKind::dikFine: return 55;
    case TDiaryIconKind::dikRain: return 56;
    case TDiaryIconKind::dikSnow: return 57;
    case TDiaryIconKind::dikHappy: return 58;
    case TDiaryIconKind::dikSad: return 59;
    case TDiaryIconKind::dikDoubt: return 60;
    case TDiaryIconKind::dikSigh: return 61;
    case TDiaryIconKind::dikIdea: return 62;
    case TDiaryIconKind::dikLove: return 63;
    }
    return -1;
}

}  // namespace TImagesStore

// Indexes into the scheduler's 17 x 17 image list.
namespace TSchedulerImagesStore {

constexpr int ImageIndexOfCalendarAttachmentFlag() { return 0; }
constexpr int ImageIndexOfCalendarTaskFlag() { return 1; }

}  // namespace TSchedulerImagesStore
