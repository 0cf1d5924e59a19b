#pragma once
// The product-wide enumerations that records, stored settings, pages and the main window share. Their ordinals are
// stored in data files and settings, so the member order is part of the data format: append, never reorder.

#include <QString>
#include <cstdint>

// The modules that can be protected by a password of their own.
enum class TKdModuleKind : std::uint8_t { mkDiary, mkNotes, mkPasswordManager };

// Whether list pages allow editing; forced to browse for users without edit rights.
enum class TInfoViewMode : std::uint8_t { ivmEdit, ivmBrowse };

// The panels of the main window's navigation pane.
enum class TNavBarPanelKind : std::uint8_t {
    nbpkToday,
    nbpkCalendar,
    nbpkContacts,
    nbpkEvents,
    nbpkTasks,
    nbpkDiary,
    nbpkNotes,
    nbpkStickyNotes,
    nbpkPasswordManager,
    nbpkFavoriteURLs,
    nbpkSearch,
    nbpkRecycleBin
};

// A record's priority, stored as 0 to 4 in C_Priority.
enum class TKdPriority : std::uint8_t { kdpLowest, kdpLow, kdpNormal, kdpHigh, kdpHighest };

// A list page's quick search either moves to the first matching row or hides the others.
enum class TLocateOrFilterType : std::uint8_t { loftLocate, loftFilter };

// The kinds of pages of the main window; stored as a data file's start page.
enum class TWorkPageKind : std::uint8_t { wpkInfo, wpkToday, wpkCalendar, wpkAdvancedFind, wpkRecycleBin };

enum class TDiaryViewKind : std::uint8_t { dvkDateView, dvkFolderView };

enum class TInfoFolderSortKind : std::uint8_t { ifskByName, ifskByOrder };

enum class TCalendarViewKind : std::uint8_t { cvkDay, cvkWeek, cvkMonth, cvkWorkWeek, cvkYear, cvkTimeGrid };

// The task list beside the calendar.
enum class TCalendarTaskPaneViewKind : std::uint8_t {
    ctpvkAllTasks,
    ctpvkTasksOfToday,
    ctpvkTasksOfSelectedDays,
    ctpvkTaskOfNext7Days,
    ctpvkOverdueTasks,
    ctpvkCompletedTasksOfSelectedDays,
    ctpvkTaskOfNext30Days,
    ctpvkNoDueDate
};

// A list view's filter, read and written by the record navigators and the main window. A navigator without a
// filter frame answers empty texts and ignores the setting.
class IInfoViewFilterInfo {
public:
    virtual QString GetFilterInfo() = 0;
    virtual void SetFilterInfo(const QString& AValue) = 0;
    virtual QString GetFilterAsSQL() = 0;

protected:
    ~IInfoViewFilterInfo() = default;
};

// True for the ordinals of TKdPriority: rejects priorities of records that come in from outside.
bool IsValidPriority(std::uint8_t AValue);
