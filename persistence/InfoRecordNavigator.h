#pragma once
// IInfoRecordNavigator: what a record editor needs of the list it was opened from, to step through its records
// (first, prior, next, last) in the list's order and filter. Keys are record keys. The info-view data set
// implements it over its rows; list pages and the main window implement it too. Not owned by its callers.

#include "qxMethod.h"

class IInfoRecordNavigator;

// Told with the navigator whose rows, order or current record changed.
using TInfoRecordChangedEvent = TqxMethod<IInfoRecordNavigator*>;

class IInfoRecordNavigator {
public:
    virtual int GetInfoTypeID() = 0;
    // Whether such a record exists relative to AKey; the list's cursor does not move.
    virtual bool CanGotoFirst(int AKey) = 0;
    virtual bool CanGotoPrior(int AKey) = 0;
    virtual bool CanGotoNext(int AKey) = 0;
    virtual bool CanGotoLast(int AKey) = 0;
    // Moves there and answers the key of the record then current.
    virtual int GotoFirst() = 0;
    virtual int GotoPrior(int AKey) = 0;
    virtual int GotoNext(int AKey) = 0;
    virtual int GotoLast() = 0;
    virtual void AddInfoRecordChangedListener(const TInfoRecordChangedEvent& AListener) = 0;
    virtual void RemoveInfoRecordChangedListener(const TInfoRecordChangedEvent& AListener) = 0;

protected:
    ~IInfoRecordNavigator() = default;
};
