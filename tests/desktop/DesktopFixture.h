#pragma once
// The whole desktop program registered as its main() does, in the shell fixture's folders, and its main window
// started as the program starts it.

#include "ShellFixture.h"

#include "DesktopRegistration.h"
#include "MainForm.h"

class DesktopTest : public ShellTest {
protected:
    // No online service reaches out from a test.
    void RegisterLibraries() override
    {
        RegisterDesktopProgram();
        NoOnlineServices(TAppInfo::OptionsFile());
    }
    void FinalizeLibraries() override
    {
        CloseMainForm();
        FinalizeDesktopProgram();
    }
    // The program's start: the main window, shown (the first showing opens the last file) or hidden.
    TMainForm& Start(bool AVisible = true)
    {
        FForm = std::make_unique<TMainForm>(AVisible);
        Application::SetMainForm(FForm.get());
        if (AVisible) {
            FForm->show();
            EXPECT_TRUE(TestSupport::WaitFor([this] { return FForm->StartupFinished(); }));
        } else {
            FForm->OpenLastFile();
        }
        return *FForm;
    }
    void CloseMainForm()
    {
        if (!FForm)
            return;
        FForm->ShutDown(false, true);
        Application::SetMainForm(nullptr);
        FForm.reset();
    }

    std::unique_ptr<TMainForm> FForm;
};
