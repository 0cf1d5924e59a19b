#pragma once
// The whole desktop program registered as its main() does, in the shell fixture's folders, and its main window
// started as the program starts it.

#include "ShellFixture.h"

#include "CustomFieldManagerForm.h"
#include "DesktopRegistration.h"
#include "EditCustomFieldForm.h"
#include "MainForm.h"

#include <QLineEdit>
#include <QPushButton>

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

// Answers the Custom Fields dialogs as a user who adds a text field "Room" and closes; false for another window.
// A refused field is cancelled, so its dialog does not stay open.
inline bool AddRoomCustomField(QWidget* AWindow)
{
    if (auto* manager = qobject_cast<TCustomFieldManagerForm*>(AWindow)) {
        manager->btnAdd->click();
        manager->btnClose->click();
        return true;
    }
    if (auto* field = qobject_cast<TEditCustomFieldForm*>(AWindow)) {
        field->edtFieldTitle->setText(QStringLiteral("Room"));
        field->btnOK->click();
        if (field->isVisible())
            field->btnCancel->click();
        return true;
    }
    return false;
}
