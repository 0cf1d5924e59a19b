#pragma once
// TEditInfoFormsCreatorThread: prepares the event editor and then the task editor hidden in the pool shortly after
// the first file opened, so that the first "New Event" or "New Task" opens at once. The thread itself touches no
// window: it waits for the program to be idle (at most 5 s) and has each editor made on the main thread. Freeing
// it stops it and waits for it; once stopped it makes nothing more.

#include "qxThread.h"

class TEditInfoFormsCreatorThread : public TqxThread {
public:
    TEditInfoFormsCreatorThread() = default;
    ~TEditInfoFormsCreatorThread() override;

    // Made and started at the lowest priority.
    static std::unique_ptr<TEditInfoFormsCreatorThread> StartNew();

protected:
    void Execute() override;

private:
    // On the main thread: the editor registered for the record class, made for a new record, its record freed.
    void CreateForm(const QString& AInfoClassName);
    void WaitForIdle();
};
