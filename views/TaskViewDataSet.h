#pragma once
// TTaskViewDataSet: the live data set of task lists, over the rows of V_Task that its maker read. The task list
// page adds its tree's behaviour in its own hooks; the Today page's range of tasks derives from it. Owned by its
// page.

#include "InfoViewDataSet.h"

class TTaskViewDataSet : public TInfoViewDataSet {
public:
    using TInfoViewDataSet::TInfoViewDataSet;
};
