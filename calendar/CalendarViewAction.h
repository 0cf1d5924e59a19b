#pragma once
// ICalendarViewAction: the new-record commands of a page that shows days (the calendar page, the Today page), so
// the navigators and the task pane create records on whichever of them is shown. Each returns the editor it
// opened, null when none opened.

#include <cstdint>

class TEditInfoBaseForm;

// The kind of event the calendar page is creating.
enum class TNewEventKind : std::uint8_t { nekNormal, nekWholeDay, nekRecurrence };

class ICalendarViewAction {
public:
    virtual TEditInfoBaseForm* NewEvent() = 0;
    virtual TEditInfoBaseForm* NewWholeDayEvent() = 0;
    virtual TEditInfoBaseForm* NewRecurrenceEvent() = 0;
    virtual TEditInfoBaseForm* NewTask() = 0;
    virtual TEditInfoBaseForm* NewDiary() = 0;

protected:
    ~ICalendarViewAction() = default;
};
