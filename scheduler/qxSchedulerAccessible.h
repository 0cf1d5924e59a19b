#pragma once
// What assistive technology reads of the scheduler's views: a view is a table whose children are its days (named
// by their long date) and the items painted on them (named by their caption), each with its place on the screen,
// so a screen reader can say what the calendar shows and a pointer can be led to a day or an item. Installed for
// every view by the first scheduler made.

class TSchedulerView;

namespace TSchedulerAccessible {

// Registers the views' accessible interface with Qt once; later calls do nothing.
void Install();

}  // namespace TSchedulerAccessible
