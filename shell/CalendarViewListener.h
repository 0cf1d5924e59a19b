#pragma once
// The calendar page tells the main window when its view kind changed, so the view commands and the toolbar's
// previous and next buttons follow.

#include "KdTypes.h"

class ICalendarViewListener {
public:
    virtual void CalendarViewKindChanged(TCalendarViewKind AViewKind) = 0;

protected:
    ~ICalendarViewListener() = default;
};
