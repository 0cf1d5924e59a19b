#pragma once
// The program's main window as a start makes it: made, set as the application's main form and shown, its first
// showing opening the last file (or making the first start's new one); and its shut-down without questions.

#include "MainForm.h"
#include "qxForms.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>
#include <stdexcept>

// Returns once the start has finished; throws when it has not within ADeadlineMs.
inline std::unique_ptr<TMainForm> StartMainWindow(int ADeadlineMs)
{
    auto form = std::make_unique<TMainForm>(true);
    Application::SetMainForm(form.get());
    form->show();
    QElapsedTimer deadline;
    deadline.start();
    while (!form->StartupFinished()) {
        if (deadline.hasExpired(ADeadlineMs))
            throw std::runtime_error("the program did not start");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return form;
}

inline void ShutDownMainWindow(std::unique_ptr<TMainForm>& AForm)
{
    AForm->ShutDown(false, true);
    Application::SetMainForm(nullptr);
    AForm.reset();
}
