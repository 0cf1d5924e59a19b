// The backup, restore and repair dialogs over the file manager, with removable drives faked by folders.

#include "BackupForm.h"
#include "FakeRemovableDrives.h"
#include "FileRepairForm.h"
#include "FileSafetyFixture.h"
#include "KdUtils.h"
#include "Options.h"
#include "QueryOpenReadOnlyFileForm.h"
#include "RestoreForm.h"
#include "qxMemo.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Each test starts with a data file open in the manager and an existing but empty backup folder
// set in the options. Tests that need backups put them there themselves, before they create the
// dialog.
class SafetyDialogsTest : public FileSafetyTest {
protected:
    void SetUp() override
    {
        // The base class comes first because the file is made in its folder and opened through its
        // manager.
        FileSafetyTest::SetUp();
        FData = MakeFile(FFiles + QStringLiteral("Data.tcfw"));
        ASSERT_TRUE(Manager().Open(FData));
        TOptions::Sole().SetBackupPath(FFiles + QStringLiteral("backups/"));
        QDir().mkpath(FFiles + QStringLiteral("backups"));
    }
    QString FData;
};

}  // namespace

TEST_F(SafetyDialogsTest, TheBackupDialogProposesADatedNameWhenThePlainOneIsTaken)
{
    const QString plain = FFiles + QStringLiteral("backups/Data") + TKdUtils::GetDefaultBackupFileExt();
    {
        // The proposal is made when the dialog is created, so this one ends before the plain name
        // is taken and a new one is created afterwards.
        TBackupForm form(nullptr, &Manager());
        EXPECT_EQ(form.BackupToFileEdit()->text(), plain);
        EXPECT_FALSE(form.AppendDateBox()->isChecked());
    }
    TestSupport::WriteFile(plain, "taken");
    TBackupForm form(nullptr, &Manager());
    EXPECT_TRUE(form.AppendDateBox()->isChecked());
    EXPECT_EQ(form.BackupToFileEdit()->text(), TFileUtils::AppendCurrentDateInfoToFileName(plain));
    form.AppendDateTimeBox()->click();
    EXPECT_FALSE(form.AppendDateBox()->isChecked()) << "the boxes exclude each other";
    // The time in the name cannot be known in advance, so the test strips the stamp and compares
    // the rest, then checks that the name differs from the one with the date alone.
    EXPECT_EQ(TFileUtils::ExcludeDateTimeInfo(form.BackupToFileEdit()->text()), plain);
    EXPECT_NE(form.BackupToFileEdit()->text(), TFileUtils::AppendCurrentDateInfoToFileName(plain));
    form.AppendDateTimeBox()->click();
    EXPECT_EQ(form.BackupToFileEdit()->text(), plain) << "both clear: the plain name";
}

TEST_F(SafetyDialogsTest, RemovableDriveBackupsAreStampedAndTheNewestByStampIsRestoredAfterAsking)
{
    // The stamp runs from year to milliseconds without separators: 2026-03-04 05:06:07.089 becomes
    // 20260304050607089, with each part padded by zeros to its full width.
    const QDateTime moment(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    EXPECT_EQ(TBackupForm::RemovableDriveBackupFileName(QStringLiteral("/media/usb/"), FData, moment),
              "/media/usb/Tarvin Software/Backup/Data.tcfw-20260304050607089.tsfbackup");

    struct TCase {
        const char* Backup;
        const char* Target;
    };
    // The target is the chosen folder plus the backup's name without its stamp and backup ending.
    // Data-260301 101112.tcfwbak becomes Data.tcfw, Data.TCFWBAK keeps its capitals as Data.TCFW,
    // and a name with neither stamp nor backup ending stays as it is.
    const std::vector<TCase> cases = {
        {"/media/usb/Tarvin Software/Backup/Data.tcfw-20260304050607089.tsfbackup", "/files/Data.tcfw"},
        {"/b/Data-260301.tcfwbak", "/files/Data.tcfw"},
        {"/b/Data-260301 101112.tcfwbak", "/files/Data.tcfw"},
        {"/b/Data.TCFWBAK", "/files/Data.TCFW"},
        {"/b/Data.tcfw", "/files/Data.tcfw"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TRestoreForm::RestoreTargetName(QString::fromUtf8(c.Backup), QStringLiteral("/files")), c.Target)
            << c.Backup;

    // Two drives; the newer stamp lies on the first drive but has the older file date.
    const QString drive1 = FFiles + QStringLiteral("usb1/"), drive2 = FFiles + QStringLiteral("usb2/");
    const TFakeRemovableDrives drives({drive1, drive2});
    TBackupForm backup(nullptr, &Manager());
    {
        // The click does not return while a modal window is open, so the answerer must be in place
        // before it.
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
        backup.BackupToUSBButton()->click();
    }
    const QStringList made1 = QDir(TBackupForm::RemovableDriveBackupFolder(drive1)).entryList(QDir::Files);
    const QStringList made2 = QDir(TBackupForm::RemovableDriveBackupFolder(drive2)).entryList(QDir::Files);
    ASSERT_EQ(made1.size(), 1);
    // Equal names include the milliseconds, so the moment is taken once for the whole run and not
    // once per drive.
    EXPECT_EQ(made1, made2) << "one backup on every drive, of one moment";
    EXPECT_TRUE(made1.first().startsWith("Data.tcfw-"));
    const QString newer =
        TBackupForm::RemovableDriveBackupFolder(drive1) + QStringLiteral("Data.tcfw-29991231235959999.tsfbackup");
    // A copy with a stamp in the year 2999 and a file date of 2001: choosing by file date would
    // return one of the backups just made instead.
    QFile::copy(TBackupForm::RemovableDriveBackupFolder(drive1) + made1.first(), newer);
    QFile(newer).setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime);
    EXPECT_EQ(TRestoreForm::NewestRemovableDriveBackup({drive1, drive2}), newer);

    // The restore names the backup and asks; No changes nothing.
    TRestoreForm restore(nullptr, &Manager());
    // Both lists may still hold entries from the backup run above, and the checks below count only
    // what the restore adds.
    Shown.clear();
    FClient.Log.clear();
    TestSupport::OnNextModal([this](QWidget* AWindow) {
        auto* box = qobject_cast<QMessageBox*>(AWindow);
        // A failed assertion here leaves only this handler, not the test. The check on the size of
        // Shown after the click then stops the test.
        ASSERT_NE(box, nullptr);
        Shown << box->text();
        box->button(QMessageBox::No)->click();
    });
    restore.RestoreFromUSBButton()->click();
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown.first().contains(newer));
    EXPECT_TRUE(FClient.Log.isEmpty()) << "the open file stays";
}

TEST_F(SafetyDialogsTest, AnEmptyBackupFolderOpensTheRestoreDialogOnTheOtherFile)
{
    // The folder from SetUp holds no backup, so the default folder cannot be chosen and the dialog
    // starts with the other file selected and browsing enabled.
    TRestoreForm form(nullptr, &Manager());
    EXPECT_FALSE(form.FromDefaultFolderButton()->isEnabled());
    EXPECT_TRUE(form.FromOtherFileButton()->isChecked());
    EXPECT_TRUE(form.BrowseAction()->isEnabled());
}

// The browse buttons of the three file dialogs show their dots, and the restore list shows a backup's name whole.
TEST_F(SafetyDialogsTest, BrowseButtonsShowTheirDotsAndTheRestoreListShowsWholeNames)
{
    const QString name = QStringLiteral("Data.tcfw-20260304050607089") + TKdUtils::GetDefaultBackupFileExt();
    // The backup is written before the restore dialog is created, so that its list already
    // contains it.
    TestSupport::WriteFile(FFiles + QStringLiteral("backups/") + name, "backup");
    TBackupForm backup(nullptr, &Manager());
    TRestoreForm restore(nullptr, &Manager());
    TQueryOpenReadOnlyFileForm readOnly(nullptr, FData);
    // The casts give the three dialog types one common pointer type, which the braced list needs.
    for (QWidget* form :
         {static_cast<QWidget*>(&backup), static_cast<QWidget*>(&restore), static_cast<QWidget*>(&readOnly)}) {
        auto* browse = form->findChild<QToolButton*>(QStringLiteral("btnBrowse"));
        ASSERT_NE(browse, nullptr) << form->objectName().toStdString();
        EXPECT_EQ(browse->text(), "...") << form->objectName().toStdString();
    }
    auto* list = restore.findChild<QTreeWidget*>(QStringLiteral("lvDefaultBackupFiles"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // The column must be at least as wide as the name drawn in the list's own font, or the end
    // with the stamp would be cut off.
    EXPECT_GE(list->columnWidth(0), list->fontMetrics().horizontalAdvance(name));
}

TEST_F(SafetyDialogsTest, ABackupBelongsToTheDamagedFileByItsNameAndExtension)
{
    struct TCase {
        const char* Backup;
        bool Belongs;
    };
    // Case is ignored, and a date of six or eight digits may follow the name, with or without a
    // hyphen and with a time after it. Other additions make it another file: a lone 2, the four
    // digits 2503 or a word such as old.
    const std::vector<TCase> cases = {
        {"Data.tcfw", true},       {"DATA.TCFW", true},   {"Data-250301.tcfw", true}, {"Data-20250301-1015.tcfw", true},
        {"Data250301.tcfw", true}, {"Data2.tcfw", false}, {"Data-old.tcfw", false},   {"Data-250301.tcfx", false},
        {"Data-2503.tcfw", false}, {"Other.tcfw", false},
    };
    // The two paths lie in different folders on purpose: only the file name decides.
    for (const TCase& c : cases)
        EXPECT_EQ(TFileRepairForm::BelongsTo(QStringLiteral("/a/") + c.Backup, QStringLiteral("/b/Data.tcfw")),
                  c.Belongs)
            << c.Backup;
}

TEST_F(SafetyDialogsTest, TheRepairWizardGoesOnToRestoreOrSupportAndLeavesAnInvalidBackupWhereItIs)
{
    // Damaged past its plain Jet block, so the password passes and no copy opens.
    const QString damaged = FFiles + QStringLiteral("Damaged.tcfw");
    QByteArray bytes(9000, 'd');
    // Three bytes replace three at offsets 16 to 18, so the file keeps its 9000 bytes.
    bytes.replace(16, 3, " DB");
    TestSupport::WriteFile(damaged, bytes);
    {
        TFileRepairForm form(nullptr, damaged, {});
        EXPECT_EQ(form.CurrentPage(), TFileRepairForm::pgAutoRepair);
        form.StartRepairButton()->click();
        EXPECT_EQ(form.CurrentPage(), TFileRepairForm::pgContactAuthor) << "no backups: straight to support";
        // The form is never shown, so visibility is asked relative to it; isVisible would be false
        // for every button.
        EXPECT_FALSE(form.AnotherMethodButtonOfContactPage()->isVisibleTo(&form));
    }
    const QString folder = TOptions::Sole().AutoBackupPath();
    // The automatic backups are created only now, since the form above had to find none. A new
    // form is then made for the second run.
    QDir().mkpath(folder);
    const QString junk = QDir(folder).filePath(QStringLiteral("Damaged.tcfw"));
    TestSupport::WriteFile(junk, QByteArray(5000, 'j'));
    TestSupport::WriteFile(QDir(folder).filePath(QStringLiteral("Other.tcfw")), "other");
    TestSupport::WriteFile(QDir(folder).filePath(QStringLiteral("Damaged.tcfw.invalid")), "left out");
    TFileRepairForm form(nullptr, damaged, {});
    form.StartRepairButton()->click();
    ASSERT_EQ(form.CurrentPage(), TFileRepairForm::pgSelectRestoreMethod);
    form.RestoreFromAutoBackupButton()->click();
    ASSERT_EQ(form.BackupList()->topLevelItemCount(), 1) << "only the last one, which belongs to the file";
    EXPECT_EQ(form.BackupList()->topLevelItem(0)->text(3), junk);
    // The box starts out ticked. Clicking it lifts the limit to the last backup, which adds
    // Other.tcfw although it does not belong to the damaged file.
    form.OnlyLastBackupBox()->click();
    ASSERT_EQ(form.BackupList()->topLevelItemCount(), 2) << "the invalid copy is left out";
    EXPECT_EQ(form.BackupList()->topLevelItem(0)->text(2), "Recommendation");

    Shown.clear();
    {
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) {
            auto* box = qobject_cast<QMessageBox*>(AWindow);
            // Questions offering Yes are recorded and accepted here; any other window goes to the
            // fixture's Answer.
            if (box && box->button(QMessageBox::Yes)) {
                Shown << box->text();
                box->button(QMessageBox::Yes)->click();
            } else {
                Answer(AWindow);
            }
        });
        form.RestoreNowButton()->click();
    }
    ASSERT_EQ(Shown.size(), 2);
    // The second text is the refusal, which arrives only after the restore has been confirmed.
    EXPECT_TRUE(Shown.at(1).contains("is not a valid")) << Shown.join('\n').toStdString();
    EXPECT_EQ(TestSupport::ReadFile(junk), QByteArray(5000, 'j')) << "the backup stays where it is";
    // The damaged file must also be byte for byte the same: a backup that fails its check may not
    // replace it.
    EXPECT_EQ(TestSupport::ReadFile(damaged), bytes);
}

TEST_F(SafetyDialogsTest, AnInformationMemoHidesItsCaretWhileItHasTheFocus)
{
    QWidget window;
    auto* memo = new TqxCxMemo(&window);
    auto* other = new QLineEdit(&window);
    memo->SetHideCaret(true);
    window.show();
    QApplication::setActiveWindow(&window);
    memo->setFocus();
    // Focus changes arrive through the event loop, so the count is waited for. It must go 1, 0, 1
    // as focus comes, leaves and returns; a missed decrement would leave the caret hidden for
    // good.
    ASSERT_TRUE(TestSupport::WaitFor([memo] { return memo->InnerMemo()->HideCount() == 1; }));
    EXPECT_FALSE(memo->InnerMemo()->CaretVisible());
    other->setFocus();
    ASSERT_TRUE(TestSupport::WaitFor([memo] { return memo->InnerMemo()->HideCount() == 0; }));
    memo->setFocus();
    ASSERT_TRUE(TestSupport::WaitFor([memo] { return memo->InnerMemo()->HideCount() == 1; }));
    // Switching the option off while the memo still has the focus must bring the caret back at
    // once, without another focus change.
    memo->SetHideCaret(false);
    EXPECT_TRUE(memo->InnerMemo()->CaretVisible());
}
