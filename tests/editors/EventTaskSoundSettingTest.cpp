// The reminder sound dialog: what it offers, what OK stores in the record and as the default, the block on a
// missing file, and playing through the installed player.

#include "EditorsTestFixture.h"

#include "AppInfo.h"
#include "Event.h"
#include "EventTaskSoundSettingForm.h"
#include "MRUItemsManager.h"
#include "Options.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Drives the real reminder sound dialog against an event held in memory and checks what OK leaves
// in the event, in the options' default and in the recent list. SetUp puts two stub sound files
// into the sound folder and a third outside it, so both the short and the full form of a name can
// be tested. Each test hands its actions to RunDialog, which runs them while the modal dialog is
// open and returns whether OK closed it. Playing goes to the recording player of the base fixture,
// so no sound is heard.
class EventTaskSoundSettingTest : public EditorsTest::EditorsFixture {
protected:
    void SetUp() override
    {
        // The base registers the calendar library and opens the data file, so it has to run before
        // the event is created below.
        EditorsFixture::SetUp();
        QDir().mkpath(TAppInfo::SoundPath());
        TestSupport::WriteFile(TAppInfo::SoundPath() + QStringLiteral("Alarm.wav"), "RIFF");
        TestSupport::WriteFile(TAppInfo::SoundPath() + QStringLiteral("Bell.wav"), "RIFF");
        // Outside the sound folder, so its name cannot be shortened and has to be kept as a full
        // path.
        FElsewhere = FDir + QStringLiteral("/Gong.wav");
        TestSupport::WriteFile(FElsewhere, "RIFF");
        // The tests do not save the event; they read the result back from this object.
        FEvent = TDomainObject::Create<TEvent>();
    }

    // Runs the dialog; AAct types into it and presses its buttons, the dialog answers whether OK closed it.
    bool RunDialog(const std::function<void(TEventTaskSoundSettingForm&)>& AAct)
    {
        // The action is registered first because Execute blocks until the dialog closes.
        TestSupport::OnNextModal([&](QWidget* AWindow) {
            auto* form = qobject_cast<TEventTaskSoundSettingForm*>(AWindow);
            // A fatal failure here leaves only this lambda, not the test.
            ASSERT_NE(form, nullptr);
            AAct(*form);
            // An action that leaves the dialog open would hang the test in Execute, so Cancel ends
            // it and RunDialog answers false.
            if (form->isVisible())
                form->btnCancel->click();
        });
        return TEventTaskSoundSettingForm::Execute(FEvent.get());
    }

    QString FElsewhere;
    TDomainPtr<TEvent> FEvent;
};

TEST_F(EventTaskSoundSettingTest, OKStoresTheRelativeFormInRecordDefaultAndRecentList)
{
    struct TCase {
        const char* Name;
        QString Typed;
        QString Stored;
    };
    const std::vector<TCase> cases = {
        {"a file of the sound folder by its bare name", TAppInfo::SoundPath() + "Bell.wav", "Bell.wav"},
        {"a file elsewhere by its full path", FElsewhere, FElsewhere},
        {"no text, no sound", QString(), QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a file different from the expected one, so an OK that stores
        // nothing is noticed.
        FEvent->SetRemindSoundFile(QStringLiteral("Alarm.wav"));
        EXPECT_TRUE(RunDialog([&](TEventTaskSoundSettingForm& AForm) {
            AForm.edtSoundFile->setEditText(c.Typed);
            AForm.btnOK->click();
        }));
        EXPECT_EQ(FEvent->RemindSoundFile(), c.Stored);
        EXPECT_EQ(TOptions::Sole().DefaultRemindSoundFile(), c.Stored);
        QStringList recent;
        TMRUItemsManager::LoadMRUSoundFiles(recent);
        EXPECT_TRUE(recent.contains(QStringLiteral("Alarm.wav")));
        // The case without a sound has no name to look for in the list.
        EXPECT_TRUE(c.Stored.isEmpty() || recent.contains(c.Stored));
    }
}

TEST_F(EventTaskSoundSettingTest, OffersAlarmAndTheDefaultAndShowsTheRecordsFile)
{
    TOptions::Sole().SetDefaultRemindSoundFile(FElsewhere);
    // Set by its full path, yet the box must show the bare name because the file lies in the sound
    // folder.
    FEvent->SetRemindSoundFile(TAppInfo::SoundPath() + QStringLiteral("Bell.wav"));
    RunDialog([&](TEventTaskSoundSettingForm& AForm) {
        QStringList items;
        for (int i = 0; i < AForm.edtSoundFile->count(); ++i)
            items << AForm.edtSoundFile->itemText(i);
        EXPECT_TRUE(items.contains(QStringLiteral("Alarm.wav")));
        EXPECT_TRUE(items.contains(FElsewhere));
        EXPECT_EQ(AForm.edtSoundFile->currentText(), QStringLiteral("Bell.wav"));
    });
}

TEST_F(EventTaskSoundSettingTest, AMissingFileBlocksOKWithItsFullName)
{
    FEvent->SetRemindSoundFile(QStringLiteral("Alarm.wav"));
    QString message;
    bool stillOpen = false;
    const bool ok = RunDialog([&](TEventTaskSoundSettingForm& AForm) {
        AForm.edtSoundFile->setEditText(QStringLiteral("Missing.wav"));
        // The message box opens inside the click on OK, so its answer has to be registered before
        // that click.
        TestSupport::OnNextModal([&](QWidget* ABox) {
            if (auto* box = qobject_cast<QMessageBox*>(ABox)) {
                message = box->text();
                box->accept();
            }
        });
        AForm.btnOK->click();
        // Read here, because RunDialog cancels an open dialog as soon as this action returns.
        stillOpen = AForm.isVisible();
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(message, QStringLiteral("File '%1' does not exist.").arg(TAppInfo::SoundPath() + "Missing.wav"));
    // The refused name must not have replaced the record's old one.
    EXPECT_EQ(FEvent->RemindSoundFile(), QStringLiteral("Alarm.wav"));
}

TEST_F(EventTaskSoundSettingTest, PlaysOnlyAnExistingFileAndStops)
{
    RunDialog([&](TEventTaskSoundSettingForm& AForm) {
        AForm.edtSoundFile->setEditText(QStringLiteral("Missing.wav"));
        EXPECT_FALSE(AForm.btnPlay->isEnabled());
        AForm.edtSoundFile->setEditText(QStringLiteral("Bell.wav"));
        ASSERT_TRUE(AForm.btnPlay->isEnabled());
        AForm.btnPlay->click();
        AForm.btnStop->click();
    });
    // One entry, with the full path: the bare name typed was resolved against the sound folder.
    EXPECT_EQ(Sounds.Files, QStringList{TAppInfo::SoundPath() + QStringLiteral("Bell.wav")});
    EXPECT_EQ(Sounds.Lines.count(QStringLiteral("stop")), 1);
}

}  // namespace
