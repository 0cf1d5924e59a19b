#pragma once
// IDiaryNavigator: how the main window switches the diary group's navigation pane between its date navigator and
// its folder navigator (the diary layer's TDiaryNavigatorFrame); the choice is kept per data file.

#include "KdTypes.h"

class IDiaryNavigator {
public:
    virtual TDiaryViewKind GetDiaryViewKind() = 0;
    // A change is stored in the file options and shows the other navigator, which shows its page.
    virtual void SetDiaryViewKind(TDiaryViewKind AValue) = 0;

protected:
    ~IDiaryNavigator() = default;
};
