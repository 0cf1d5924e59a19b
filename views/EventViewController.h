#pragma once
// TEventViewController: the event list's controller. Opening or deleting a recurring event first asks whether the
// command concerns the row's shown occurrence or the whole series: an occurrence opens in the event editor with
// its scheduled time as the extra data, or is marked deleted in the stored series. Registered for TEvent.

#include "InfoViewController.h"
#include "qxDateTime.h"

class TEventViewDataSet;

class TEventViewController : public TInfoViewController {
public:
    using TInfoViewController::TInfoViewController;
    static void Register();

    // At most MaxOpenEditForms editors, as for every list.
    void EditInfo(int AFolderID) override;
    void DeleteInfo() override;
    // The reference date of the shown occurrences: the data set's, else now.
    TDateTime CurrentTime() const;

private:
    TEventViewDataSet* EventDataSet() const;
    // The current row's event opened as a series or (asked) as its shown occurrence.
    void EditCurrent(int AFolderID, QWidget* AOwner);
    // The current row deleted: a recurring one as asked, a single one at once when AConfirmed, else after asking.
    void DeleteCurrent(bool AConfirmed);
};
