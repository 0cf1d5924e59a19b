/*
 * Runs the file manager's routes for opening and creating data files, and checks which file ends
 * up open, what the user was asked and what the client was told. Each fixture test starts with
 * other.tcfw open, so a refused or cancelled route can be seen to leave it alone. Answers are
 * queued in Passwords and FileNames before the call, and a modal answerer must be alive while it
 * runs; Shown and FClient.Log then hold what happened, in order. Wrong passwords, unclean closes
 * and failed creations are simulated through TFaultyDBFile, which is keyed by bare file name.
 */
#include "FileMgrFixture.h"

#include "Options.h"
#include "QueryOpenReadOnlyFileForm.h"
#include "TestSupport.h"
#include "qxFileUtils.h"

#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class OpenRouteTest : public FileMgrTest {
protected:
    void SetUp() override
    {
        FileMgrTest::SetUp();
        FOther = MakeFile(FFiles + QStringLiteral("other.tcfw"));
        ASSERT_TRUE(Manager().Open(FOther));
        // Opening the first file has left entries of its own; dropping them lets the tests count
        // only what they cause.
        FClient.Log.clear();
    }
    QString FOther;
};

}  // namespace

TEST_F(OpenRouteTest, TheFileOpenNowIsNotOpenedAgainInAnyLetterCase)
{
    const QString upper = FFiles + QStringLiteral("OTHER.tcfw");
    // Open returns false for the file that is already open, so false does not mean that no file is
    // open afterwards.
    EXPECT_FALSE(Manager().Open(upper));
    EXPECT_FALSE(Manager().Open(FOther));
    EXPECT_TRUE(FClient.Log.isEmpty()) << "neither the pages nor the editors were asked";
    EXPECT_EQ(OpenName(), "other.tcfw");
}

TEST_F(OpenRouteTest, AWrongPasswordIsAskedForAgainAndGivingUpKeepsTheOpenFile)
{
    const QString locked = MakeFile(FFiles + QStringLiteral("locked.tcfw"));
    TFaultyDBFile::Passwords[QStringLiteral("locked.tcfw")] = QStringLiteral("right");
    // Once the three entries are used up the dialog is given up, which is how the first attempt
    // ends with false.
    Passwords = {QStringLiteral("wrong1"), QStringLiteral("wrong2"), QStringLiteral("wrong3")};
    {
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
        EXPECT_FALSE(Manager().Open(locked));
    }
    const QString invalid = QStringLiteral("message: The password is invalid. Please re-enter it.");
    EXPECT_EQ(Shown, (QStringList{"password asked", invalid, invalid, invalid})) << "one dialog, refusing each";
    EXPECT_EQ(OpenName(), "other.tcfw") << "the open file stays open";
    // The client was not even told of a coming close, so the new file's password is checked before
    // the old file is touched.
    EXPECT_FALSE(FClient.Log.contains("before close"));

    Shown.clear();
    Passwords = {QStringLiteral("wrong"), QStringLiteral("right")};
    {
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
        EXPECT_TRUE(Manager().Open(locked));
    }
    EXPECT_EQ(Shown, (QStringList{"password asked", invalid}));
    EXPECT_EQ(OpenName(), "locked.tcfw");
    // The log still covers both attempts, so the single entry comes from the successful one.
    EXPECT_EQ(FClient.Log.filter("before close").size(), 1) << "the old file let go only once the new one opened";
    EXPECT_EQ(FClient.RecentFiles().Item(0), locked);
}

TEST_F(OpenRouteTest, AFileNotClosedProperlyIsRepairedAndOpened)
{
    const QString file = MakeFile(FFiles + QStringLiteral("crashed.tcfw"));
    TFaultyDBFile::NotClosedOK.insert(QStringLiteral("crashed.tcfw"));
    EXPECT_TRUE(Manager().Open(file));
    // The manager notices the unclean close and repairs the file once within the same Open,
    // without an answerer for any question.
    EXPECT_EQ(TFaultyDBFile::Repairs, 1);
    EXPECT_EQ(OpenName(), "crashed.tcfw");
}

TEST_F(OpenRouteTest, AReadOnlyFileAsksThenOpensItWritableOrAWritableCopy)
{
    const struct {
        const char* Choice;
        const char* Opened;
    } cases[] = {{"clear", "readonly.tcfw"}, {"copy", "Copy of readonly.tcfw"}};
    const QString file = MakeFile(FFiles + QStringLiteral("readonly.tcfw"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Choice);
        // Set anew for each row, since the end of the loop body takes the mark off again.
        TFileUtils::SetFileReadOnly(file, true);
        const QString choice = QString::fromLatin1(c.Choice);
        const TestSupport::TModalAnswerer answerer([this, choice](QWidget* AWindow) {
            auto* question = qobject_cast<TQueryOpenReadOnlyFileForm*>(AWindow);
            // Other windows, such as the file dialog for the copy's name, go to the common
            // answers.
            if (!question)
                return Answer(AWindow);
            Shown << QStringLiteral("read-only question");
            if (choice == QLatin1String("copy")) {
                // The name is queued before the action is triggered, as the file dialog asks for
                // it only after this question is closed.
                FileNames << FFiles + QStringLiteral("Copy of readonly.tcfw");
                question->OpenCopiedFileButton()->click();
            }
            question->OkAction()->trigger();
        });
        EXPECT_TRUE(Manager().Open(file));
        EXPECT_EQ(OpenName(), QString::fromLatin1(c.Opened));
        EXPECT_EQ(Shown.first(), "read-only question");
        EXPECT_FALSE(TFileUtils::IsReadOnlyFile(TKdDBFileBase::Sole().FilePathName()));
        // With "copy" the original is still read-only, and with "clear" it has become writable;
        // the file that is open is writable in both rows.
        EXPECT_EQ(TFileUtils::IsReadOnlyFile(file), choice == QLatin1String("copy"))
            << "a copy leaves the file as it was";
        Shown.clear();
        // Opening the other file lets go of this one. Otherwise the next row would ask for the
        // file already open and get false.
        ASSERT_TRUE(Manager().Open(FOther));
        TFileUtils::SetFileReadOnly(file, false);
    }
}

TEST_F(OpenRouteTest, AFileOfTheAutomaticBackupFolderIsOpenedOnlyAsACopyElsewhere)
{
    const QString backups = FHome + QStringLiteral("/backups");
    QDir().mkpath(backups);
    TOptions::Sole().SetAutoBackupPath(backups);
    const QString backup = MakeFile(backups + QStringLiteral("/Data-old-2.tcfw"));
    // Occupies the plain name, so the first free name for a copy of the backup is Data1.tcfw.
    MakeFile(DocumentsFolder() + QStringLiteral("Data.tcfw"));
    // The user first picks the backup folder again, then the proposed name.
    FileNames = {backups + QStringLiteral("/Again.tcfw"), DocumentsFolder() + QStringLiteral("Data1.tcfw")};
    {
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
        EXPECT_TRUE(Manager().Open(backup));
    }
    const QString refused = QStringLiteral("message: Sorry, the software cannot open the files in the automatic backup "
                                           "folder, please copy them to another folder and open them again.");
    // The first choice lies in the backup folder as well, so it is refused like the backup itself
    // and the dialog comes back; the second choice is accepted.
    EXPECT_EQ(Shown, (QStringList{refused, "file dialog", refused, "file dialog"}));
    EXPECT_EQ(TKdDBFileBase::Sole().FilePathName(), DocumentsFolder() + QStringLiteral("Data1.tcfw"));
    EXPECT_EQ(FClient.RecentFiles().Items().count(backup), 0) << "the backup is not a recent file";
    // The refused target is checked before copying, so nothing was written there.
    EXPECT_FALSE(QFileInfo::exists(backups + QStringLiteral("/Again.tcfw")));
}

// "-old", "-old-2" and a dash with six digits are dropped from the end, while "-2503x1" stays
// because it is not all digits. Taken-old becomes Taken, and as Taken and Taken1 exist in the
// target folder, the result is Taken2. Only the name of the source path matters; the file need not
// exist.
TEST(ProposedCopyNameTest, DropsTheMarksOfOlderAndDatedCopiesAndTakesTheFirstFreeNumber)
{
    QTemporaryDir dir;
    const QString docs = dir.path() + '/';
    TestSupport::WriteFile(docs + "Taken.tcfw", {});
    TestSupport::WriteFile(docs + "Taken1.tcfw", {});
    const struct {
        const char* File;
        const char* Proposed;
    } cases[] = {
        {"/backup/Data-old-2.tcfw", "Data.tcfw"},  {"/backup/Data-old.tcfw", "Data.tcfw"},
        {"/backup/Data-250301.tcfw", "Data.tcfw"}, {"/backup/Data-2503x1.tcfw", "Data-2503x1.tcfw"},
        {"/backup/Taken-old.tcfw", "Taken2.tcfw"}, {"/backup/Plain.tcfw", "Plain.tcfw"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TKdDBFileMgr::ProposedCopyName(QString::fromLatin1(c.File), docs),
                  docs + QString::fromLatin1(c.Proposed))
            << c.File;
}

TEST_F(OpenRouteTest, AHiddenStartUsesTheRememberedPasswordAndAVisibleStartAsks)
{
    const QString locked = MakeFile(FFiles + QStringLiteral("locked.tcfw"));
    TFaultyDBFile::Passwords[QStringLiteral("locked.tcfw")] = QStringLiteral("right");
    TKdRememberedPasswordManager::SavePasswordForOpenFile(locked, QStringLiteral("right"));
    // Kept as a separate copy, because opening the other file below changes the client's list and
    // the second start needs the same one.
    TRecentFileList recent;
    recent.Add(locked);
    FClient.RecentFiles() = recent;
    {
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
        // No password is queued, so the file can open only with the remembered one, and Shown must
        // stay empty.
        EXPECT_TRUE(Manager().OpenLastFile(true));
    }
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('\n').toStdString();
    EXPECT_EQ(OpenName(), "locked.tcfw");

    ASSERT_TRUE(Manager().Open(FOther));
    FClient.RecentFiles() = recent;
    {
        const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
        // The remembered password is still stored but is not used on its own in a visible start:
        // the user is asked, and giving up leads on to the chooser.
        EXPECT_FALSE(Manager().OpenLastFile(false));
    }
    EXPECT_EQ(Shown, (QStringList{"password asked", "chooser"})) << "cancelled, then Exit";
}

// A new file over an existing one: made only once the user agrees, and the old file comes back when making the
// new one fails; the open file is never replaced.
TEST_F(OpenRouteTest, ANewFileReplacesAnExistingOneOnlyWhenTheUserAgreesAndKeepsItWhenCreationFails)
{
    const struct {
        const char* Name;
        bool Agree;
        bool Fails;
        bool Result;
        const char* Opened;
    } cases[] = {
        {"agreed", true, false, true, "old.tcfw"},
        {"refused", false, false, false, "other.tcfw"},
        {"creation fails", true, true, false, "other.tcfw"},
    };
    const QString old = FFiles + QStringLiteral("old.tcfw");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Written again for each row, because the agreed row replaces the content.
        TestSupport::WriteFile(old, "old data");
        if (c.Fails)
            TFaultyDBFile::CannotCreate.insert(QStringLiteral("old.tcfw"));
        const bool agree = c.Agree;
        const TestSupport::TModalAnswerer answerer([this, agree](QWidget* AWindow) {
            auto* box = qobject_cast<QMessageBox*>(AWindow);
            // Only the overwrite question has a Yes button; the error message for a failed
            // creation goes to the common answers.
            if (!box || !box->button(QMessageBox::Yes))
                return Answer(AWindow);
            Shown << QStringLiteral("asked: ") + box->text();
            box->button(agree ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        EXPECT_EQ(Manager().New(old), c.Result);
        EXPECT_EQ(OpenName(), QString::fromLatin1(c.Opened));
        ASSERT_FALSE(Shown.isEmpty());
        EXPECT_EQ(Shown.first(),
                  "asked: The file '" + old + "' already exists. Are you sure you want to overwrite it?");
        // For "agreed" the content differs and Result is true, so both sides are false; in the
        // other rows the old data is intact and both are true.
        EXPECT_EQ(TestSupport::ReadFile(old) == "old data", !c.Result) << "replaced exactly when the new file opened";
        // Finds leftovers of the old file set aside under a similar name, whether the creation
        // worked or failed.
        EXPECT_EQ(QDir(FFiles).entryList({QStringLiteral("old*")}, QDir::Files), QStringList{"old.tcfw"})
            << "nothing left beside it";
        if (c.Fails) {
            EXPECT_TRUE(Shown.last().contains("cannot be created")) << Shown.join('\n').toStdString();
        }
        Shown.clear();
        // The set is static and would make old.tcfw fail in later rows and tests too.
        TFaultyDBFile::CannotCreate.clear();
        // The agreed row leaves old.tcfw open. The next rows expect other.tcfw to be open and
        // old.tcfw to be free to overwrite.
        if (c.Result) {
            ASSERT_TRUE(Manager().Open(FOther));
        }
    }

    const TestSupport::TModalAnswerer answerer([this](QWidget* AWindow) { Answer(AWindow); });
    // The open file is refused before the overwrite question, so the only thing shown is the
    // error.
    EXPECT_FALSE(Manager().New(FOther));
    EXPECT_EQ(OpenName(), "other.tcfw");
    EXPECT_EQ(Shown, QStringList{"message: File '" + FOther +
                                 "' cannot be created.\r\nPossible cause(s):\r\nThe file is open now."});
}
