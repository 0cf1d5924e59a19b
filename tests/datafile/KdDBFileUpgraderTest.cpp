// The upgrade driver: generations by extension, the chain of steps with its file names, the filters, and the
// whole road through the real dialog: a third-generation file upgraded, or cancelled, with the old file unchanged.

#include "AppInfo.h"
#include "KdDBFileUpgrader.h"
#include "ThirdGenerationFileFixture.h"
#include "UpgradeDBFileForm.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace FirebirdFileTest;
using G = TKdDBFileGeneration;

TEST(KdDBFileUpgraderNamesTest, TheExtensionTellsTheGeneration)
{
    // Upper case and a "bak" ending are recognised like the plain extension. An unknown extension,
    // or none, counts as the current generation, so such a file is not taken for an old one.
    const std::vector<std::pair<const char*, G>> cases = {
        {"a.tcfx", G::Firebird3}, {"a.TABX", G::Firebird3}, {"a.tcfxbak", G::Firebird3},
        {"a.tcf", G::Access2},    {"a.tpmbak", G::Access2}, {"a.kdf", G::Access1},
        {"a.tcfw", G::Current},   {"a.doc", G::Current},    {"noextension", G::Current}};
    for (const auto& [file, generation] : cases)
        EXPECT_EQ(TKdDBFileUpgrader::AutoDetectFileType(QString::fromLatin1(file)), generation) << file;
}

class KdDBFileUpgraderTest : public ThirdGenerationFileFixture {
protected:
    // The hooks are static, so they are cleared before the two needed here are set. Messages are
    // collected instead of shown, since a message window would hold up the test.
    void SetUp() override
    {
        ThirdGenerationFileFixture::SetUp();
        TKdDBFileUpgrader::Hooks() = {};
        TKdDBFileUpgrader::Hooks().ShowMessage = [this](const QString& AMessage) { Messages << AMessage; };
        TKdDBFileUpgrader::Hooks().IsOnNetworkDrive = [this](const QString& APath) {
            // The test for empty is needed because every path starts with an empty string: without
            // it all paths would count as being on a network drive.
            return !NetworkFolder.isEmpty() && APath.startsWith(NetworkFolder);
        };
    }
    void TearDown() override
    {
        // The hooks capture this fixture, which is gone after the test, so they must not stay
        // installed.
        TKdDBFileUpgrader::Hooks() = {};
        ThirdGenerationFileFixture::TearDown();
    }
    // Paths that start with this text pass for network paths; empty means that none does.
    QString NetworkFolder;
    QStringList Messages;
};

TEST_F(KdDBFileUpgraderTest, TheChainNamesFreeIntermediateFilesAndTheCurrentFileBesideTheOld)
{
    struct TCase {
        const char* Name;
        QString File;
        G Generation;
        QStringList Existing;
        bool OnNetwork;
        // An empty list means there is nothing to upgrade.
        QList<TKdDBFileUpgrader::TStep> Steps;  // relative to the folder, "docs/" for the documents folder
    };
    // An intermediate name takes the first free number: with My1.tcfx and My2.tcfx present it is
    // My3.tcfx, and the second step reads that file. The final name gets no number. On a network
    // drive the intermediate file moves to the documents folder, while the result stays beside the
    // old file.
    const std::vector<TCase> cases = {
        {"second generation",
         "My.tcf",
         G::Access2,
         {},
         false,
         {{"My.tcf", G::Firebird3, "My1.tcfx"}, {"My1.tcfx", G::Current, "My.tcfw"}}},
        {"a taken number",
         "My.tcf",
         G::Access2,
         {"My1.tcfx", "My2.tcfx"},
         false,
         {{"My.tcf", G::Firebird3, "My3.tcfx"}, {"My3.tcfx", G::Current, "My.tcfw"}}},
        {"first generation, read in memory",
         "Old.kdf",
         G::Access1,
         {},
         false,
         {{"Old.kdf", G::Firebird3, "Old1.tcfx"}, {"Old1.tcfx", G::Current, "Old.tcfw"}}},
        {"third generation", "Plan.tcfx", G::Firebird3, {}, false, {{"Plan.tcfx", G::Current, "Plan.tcfw"}}},
        {"on a network drive",
         "My.tcf",
         G::Access2,
         {},
         true,
         {{"My.tcf", G::Firebird3, "docs/My1.tcfx"}, {"docs/My1.tcfx", G::Current, "My.tcfw"}}},
        {"current", "My.tcfw", G::Current, {}, false, {}},
    };
    const QString docs = TAppInfo::DocumentsPath();
    // Strips the five characters of "docs/" and puts the rest in the documents folder; other names
    // belong to the test's folder.
    const auto absolute = [&](const QString& AName) {
        return AName.startsWith("docs/") ? QDir(docs).filePath(AName.mid(5)) : PathOf(AName);
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Just the names that are taken get a file. The old file itself is not written, so the
        // plan has to come from names and from what exists.
        for (const QString& name : c.Existing)
            TestSupport::WriteFile(PathOf(name), "x");
        NetworkFolder = c.OnNetwork ? FDir : QString();
        QList<TKdDBFileUpgrader::TStep> expected;
        for (const auto& step : c.Steps)
            expected << TKdDBFileUpgrader::TStep{absolute(step.Source), step.Generation, absolute(step.Target)};
        EXPECT_EQ(TKdDBFileUpgrader::PlanSteps(PathOf(c.File), c.Generation), expected);
        // Otherwise the numbers taken in one case would still be taken in the next.
        for (const QString& name : c.Existing)
            QFile::remove(PathOf(name));
    }
}

TEST_F(KdDBFileUpgraderTest, NewFileNamesAndFiltersOfTheGenerations)
{
    // An existing file keeps its name, as Kept.tcfx shows, while Plan.tcfx, which does not exist,
    // becomes Plan.tcfw. Names with a foreign extension or none are left as they are.
    TestSupport::WriteFile(PathOf("Kept.tcfx"), "x");
    const std::vector<std::pair<QString, QString>> names = {
        {PathOf("Plan.tcfx"), PathOf("Plan.tcfw")}, {PathOf("Plan.TCF"), PathOf("Plan.tcfw")},
        {PathOf("Plan.kdf"), PathOf("Plan.tcfw")},  {PathOf("Kept.tcfx"), PathOf("Kept.tcfx")},
        {PathOf("Plan.txt"), PathOf("Plan.txt")},   {PathOf("Plan"), PathOf("Plan")}};
    for (const auto& [name, adjusted] : names)
        EXPECT_EQ(TKdDBFileUpgrader::AdjustNewFileName(name), adjusted);
    const QString p = TAppInfo::ProductName();
    // The argument true limits the filter to the current generation. Descriptions and patterns
    // alternate between the bars.
    EXPECT_EQ(TKdDBFileUpgrader::GetKdDBFileFilter(true), p + " Files (*.tcfw)|*.tcfw|All Files (*.*)|*.*");
    EXPECT_EQ(TKdDBFileUpgrader::GetKdDBFileFilter(false), p + " Files (*.tcfw;*.tcf)|*.tcfw;*.tcf|" + p +
                                                               " 3.x Files (*.tcfx)|*.tcfx|" + p +
                                                               " 1.x Files (*.tcf)|*.tcf|All Files (*.*)|*.*");
    EXPECT_EQ(TKdDBFileUpgrader::GetKdDBFileExts(), "*.tcfw;*.tcfx;*.tcf");
}

// The whole road through the real dialog: Start (and, when asked, Cancel with its question answered Yes).
TEST_F(KdDBFileUpgraderTest, TheDialogRunsTheUpgradeOrCancelsItAndTheOldFileStaysAsItWas)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "run");
        const QString source = PathOf(QStringLiteral("Road.tcfx"));
        const QString target = PathOf(QStringLiteral("Road.tcfw"));
        // The first pass leaves both files behind. A target left over would make the cancelled
        // pass look as if it had written one.
        QFile::remove(source);
        QFile::remove(target);
        MakeThirdGenerationFile(source, QString(), {});
        const QByteArray before = TestSupport::ReadFile(source);
        QStringList shownItems;
        // Called for the modal windows that Upgrade opens, so it has to be in place before that
        // call: first comes the form and, when cancelling, the question.
        const TestSupport::TModalAnswerer answerer([&](QWidget* AWindow) {
            if (auto* form = qobject_cast<TUpgradeDBFileForm*>(AWindow)) {
                for (int i = 0; i < form->UpgradeItems()->topLevelItemCount(); ++i)
                    shownItems << form->UpgradeItems()->topLevelItem(i)->text(0);
                EXPECT_FALSE(form->IsPureFirebirdFileBox()->isVisible());
                // Queued before Start is pressed, so the click arrives when events are next
                // handled, with the upgrade already started. A direct click here would come before
                // Start.
                if (cancel)
                    QTimer::singleShot(0, form->CancelButton(), &QPushButton::click);
                form->StartButton()->click();
            } else if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                EXPECT_EQ(box->text(), "Are you sure you want to cancel the upgrade?");
                box->button(QMessageBox::Yes)->click();
            }
        });
        // Returns after the dialog has closed, with the path of the new file, or an empty string
        // after a cancel.
        const QString result = TKdDBFileUpgrader::Upgrade(source);
        EXPECT_EQ(shownItems, QStringList({"Tasks", "Events"}));
        EXPECT_EQ(TestSupport::ReadFile(source), before) << "the old file is byte for byte as it was";
        EXPECT_EQ(result, cancel ? QString() : target);
        EXPECT_EQ(QFile::exists(target), !cancel);
        // Only the old file and the result: no intermediate or private copy is left.
        EXPECT_EQ(QDir(FDir).entryList(QDir::Files | QDir::Hidden),
                  cancel ? QStringList({"Road.tcfx"}) : QStringList({"Road.tcfw", "Road.tcfx"}));
        EXPECT_EQ(Messages, cancel ? QStringList()
                                   : QStringList({"File 'Road.tcfx' has been successfully upgraded to 'Road.tcfw'."}));
        // The message of the successful pass would otherwise still be there when the cancelled
        // pass expects none.
        Messages.clear();
    }
}

}  // namespace
