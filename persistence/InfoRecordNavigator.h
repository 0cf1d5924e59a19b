#pragma once
// IInfoRecordNavigator: what a record editor needs of the list it was opened from, to step to the first, previous,
// next and last record in the list's order. The list's data set and the list page implement it; the main window
// implements it by passing every call to its current list page (no navigation while the program is locked).
// Keys are record keys; a move answers the key of the record it reached, or the null id.

#include "qxMethod.h"

class IInfoRecordNavigator;

// Called with the navigator that reports the change whenever the list's current record or content changes.
using TInfoRecordChangedMethod = TqxMethod<IInfoRecordNavigator*>;

class IInfoRecordNavigator {
public:
    // The record type of the list; the editor does not navigate a list of another type.
    virtual int GetInfoTypeID() = 0;
    virtual bool CanGotoFirst(int AInfoID) = 0;
    virtual bool CanGotoPrior(int AInfoID) = 0;
    virtual bool CanGotoNext(int AInfoID) = 0;
    virtual bool CanGotoLast(int AInfoID) = 0;
    virtual int GotoFirst() = 0;
    virtual int GotoPrior(int AInfoID) = 0;
    virtual int GotoNext(int AInfoID) = 0;
    virtual int GotoLast() = 0;
    virtual void AddInfoRecordChangedListener(const TInfoRecordChangedMethod& AMethod) = 0;
    virtual void RemoveInfoRecordChangedListener(const TInfoRecordChangedMethod& AMethod) = 0;

protected:
    ~IInfoRecordNavigator() = default;
};
