/*
 * Checks what may leave the program for the desktop and what is registered with it: links, files,
 * start-up entries, file types and help pages. The fixture points the XDG folders into a temporary
 * folder and replaces the desktop opener by one that adds each URL to FOpened, which the tests
 * compare with what they expect. Links other than web and mail pass through a confirm hook, which
 * SetUp clears and single tests install. OpenFile with just a path refuses programs, while the
 * form with a wait starts real processes.
 */
#include "FoundationRegistration.h"
#include "qxHelpUtils.h"
#include "qxShellUtils.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Per-test XDG folders and a desktop that only records what it was handed.
class ShellUtilsTest : public ::testing::Test {
protected:
    QTemporaryDir FTemp;
    // Declaration order matters: the folder is made first, then its path, and the two environment
    // settings are built from that path.
    QString FDir = TestSupport::NewTempDir(FTemp);
    TestSupport::TScopedEnv FConfig{"XDG_CONFIG_HOME", FDir + "/config"};
    TestSupport::TScopedEnv FData{"XDG_DATA_HOME", FDir + "/data"};
    QList<QUrl> FOpened;

    void SetUp() override
    {
        TShellUtils::SetConfirmOpenHook({});
        TShellUtils::SetDesktopOpener([this](const QUrl& url) {
            FOpened << url;
            return true;
        });
    }
    void TearDown() override
    {
        // The opener holds this fixture's address, so it must be gone before the fixture is.
        TShellUtils::SetDesktopOpener({});
        TShellUtils::SetConfirmOpenHook({});
    }
    QString Make(const QString& name, const QByteArray& content, bool executable = false)
    {
        const QString path = FDir + '/' + name;
        TestSupport::WriteFile(path, content);
        if (executable)
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    }
};

}  // namespace

TEST_F(ShellUtilsTest, OnlyWebAndMailLinksOpenUnasked)
{
    struct TCase {
        QString Link;
        QString Opened;  // empty: nothing reaches the desktop
    };
    const std::vector<TCase> cases = {
        {QStringLiteral("https://example.org/a?b=c"), QStringLiteral("https://example.org/a?b=c")},
        {QStringLiteral("HTTP://example.org"), QStringLiteral("http://example.org")},
        {QStringLiteral("mailto:someone@example.org"), QStringLiteral("mailto:someone@example.org")},
        {QStringLiteral("www.example.org"), QStringLiteral("http://www.example.org")},
        {QStringLiteral("file:///etc/hosts"), QString()},
        {QStringLiteral("javascript:alert(1)"), QString()},
        {QStringLiteral("smb://host/share"), QString()},
        {QStringLiteral("/etc/hosts"), QString()},
    };
    for (const TCase& c : cases) {
        FOpened.clear();
        EXPECT_EQ(TShellUtils::OpenURL(c.Link), !c.Opened.isEmpty()) << c.Link.toStdString();
        EXPECT_EQ(FOpened.isEmpty() ? QString() : FOpened.first().toString(), c.Opened) << c.Link.toStdString();
    }

    // Asked and agreed: a local document opens; a program still does not run.
    QStringList asked;
    TShellUtils::SetConfirmOpenHook([&](const QString& target) {
        asked << target;
        return true;
    });
    const QString doc = Make(QStringLiteral("notes.txt"), "text");
    const QString tool = Make(QStringLiteral("tool.sh"), "#!/bin/sh\ntouch \"$0.ran\"\n", true);
    FOpened.clear();
    EXPECT_TRUE(TShellUtils::OpenURL(QUrl::fromLocalFile(doc).toString()));
    EXPECT_FALSE(TShellUtils::OpenURL(QUrl::fromLocalFile(tool).toString()));
    // Both targets were asked about, so the script was refused although the answer was yes:
    // consent does not cover running a program.
    EXPECT_EQ(asked.size(), 2);
    ASSERT_EQ(FOpened.size(), 1);
    EXPECT_EQ(FOpened.first(), QUrl::fromLocalFile(doc));
}

TEST_F(ShellUtilsTest, StartUpRegistrationAsksBeforeOtherLinksOpenWithNoAsTheDefault)
{
    // Must follow SetUp, which clears the hook that this call installs. The recording opener stays
    // in place, so an agreed link still ends in FOpened.
    RegisterFoundation();
    const QString link = QUrl::fromLocalFile(Make(QStringLiteral("notes.txt"), "text")).toString();
    struct TCase {
        const char* Answer;
        QMessageBox::StandardButton Button;  // NoButton: the default button
        bool Opened;
    };
    const std::vector<TCase> cases = {
        {"the default", QMessageBox::NoButton, false},
        {"No", QMessageBox::No, false},
        {"Yes", QMessageBox::Yes, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Answer);
        FOpened.clear();
        QString question;
        // Set up before OpenURL, because the question blocks in its own event loop until a button
        // is clicked.
        TestSupport::OnNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            question = box->text();
            QAbstractButton* button = c.Button == QMessageBox::NoButton ? box->defaultButton() : box->button(c.Button);
            ASSERT_NE(button, nullptr);
            button->click();
        });
        EXPECT_EQ(TShellUtils::OpenURL(link), c.Opened);
        EXPECT_EQ(question, QStringLiteral("Do you want to open \"%1\"?").arg(link));
        EXPECT_EQ(FOpened, c.Opened ? QList<QUrl>{QUrl(link)} : QList<QUrl>{});
    }
}

TEST_F(ShellUtilsTest, OpenFileShowsDocumentsButRunsNoProgramFromOutside)
{
    const QString doc = Make(QStringLiteral("report.pdf"), "%PDF-1.4\n", true);  // execute bit as on a FAT stick
    const QString script = Make(QStringLiteral("run.sh"), "#!/bin/sh\ntouch \"$0.ran\"\n", true);
    // The literal is split because E is a hex digit: in one piece, \x7FELF would be read as the
    // escape \x7FE followed by LF.
    const QString noExt = Make(QStringLiteral("installer"),
                               "\x7F"
                               "ELF\x02\x01\x01",
                               true);
    // This one has no execute bit and must be refused all the same, as a desktop entry can name a
    // command to run.
    const QString entry = Make(QStringLiteral("evil.desktop"), "[Desktop Entry]\nType=Application\nExec=touch x\n");
    const QString python = Make(QStringLiteral("tool.py"), "#!/usr/bin/env python3\nprint()\n", true);

    EXPECT_TRUE(TShellUtils::OpenFile(doc));
    EXPECT_TRUE(TShellUtils::OpenFile(FDir));
    for (const QString& program : {script, noExt, entry, python})
        EXPECT_FALSE(TShellUtils::OpenFile(program)) << program.toStdString();
    EXPECT_FALSE(TShellUtils::OpenFile(FDir + "/missing.txt"));
    EXPECT_EQ(FOpened, (QList<QUrl>{QUrl::fromLocalFile(doc), QUrl::fromLocalFile(FDir)}));
    // Gives a script started by mistake time to create its .ran file; without the pause the next
    // check could pass too early.
    QThread::msleep(100);
    EXPECT_FALSE(QFileInfo::exists(script + ".ran"));
}

TEST_F(ShellUtilsTest, OpenFileWithAWaitStartsTheProgramAndStopsWaitingInTime)
{
    const QString quick = FDir + "/quick", slow = FDir + "/slow";
    EXPECT_TRUE(
        TShellUtils::OpenFile(QStringLiteral("/bin/sh"), QStringLiteral("-c \"touch '%1'\"").arg(quick), 10000));
    EXPECT_TRUE(QFileInfo::exists(quick));  // it waited for the end
    // The limit of 100 ms runs out during the sleep of 2 s, and the call still gives true: the
    // result tells that the program started, not that it ended.
    EXPECT_TRUE(
        TShellUtils::OpenFile(QStringLiteral("/bin/sh"), QStringLiteral("-c \"sleep 2; touch '%1'\"").arg(slow), 100));
    EXPECT_FALSE(QFileInfo::exists(slow));  // it returned while the program still ran
    EXPECT_FALSE(TShellUtils::OpenFile(FDir + "/no-such-program", {}, 1000));
}

TEST(MailToLinkTest, EscapesSubjectAndBody)
{
    struct TCase {
        QString Subject, Body, Link;
    };
    // Empty fields are left out; the first one present follows ? and the next &. A \r\n becomes
    // one %0A. In the last case %, <, >, ?, & and # are escaped, since a raw & or # would end the
    // subject early, while spaces stay as they are.
    const std::vector<TCase> cases = {
        {{}, {}, QStringLiteral("mailto:help@example.org")},
        {{}, QStringLiteral("Hi!\r\nThe file"), QStringLiteral("mailto:help@example.org?body=Hi!%0AThe file")},
        {QStringLiteral("Repair"), {}, QStringLiteral("mailto:help@example.org?subject=Repair")},
        {QStringLiteral("100% <sure>? a&b #5"), QStringLiteral("x"),
         QStringLiteral("mailto:help@example.org?subject=100%25 %3Csure%3E%3F a%26b %235&body=x")},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TShellUtils::MailToLink(QStringLiteral("help@example.org"), c.Subject, c.Body), c.Link);
}

TEST_F(ShellUtilsTest, StartupEntryStartsTheProgramWithItsSwitch)
{
    const QString target = QStringLiteral("/opt/Tarvin Apps/run$1");
    ASSERT_TRUE(
        TShellUtils::CreateShellLink(slkStartup, target, QStringLiteral("TarvinCalendar"), QStringLiteral("/startup")));
    const QString file = FDir + "/config/autostart/TarvinCalendar.desktop";
    EXPECT_EQ(TShellUtils::ShellLinkFile(slkStartup, QStringLiteral("TarvinCalendar")), file);
    const QString text = QString::fromUtf8(TestSupport::ReadFile(file));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // The space calls for quotes, and $ is escaped in two steps: as \$ inside the quotes, then
    // with that backslash doubled, so the file holds run\\$1.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/Tarvin Apps/run\\\\$1\" /startup\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nPath=/opt/Tarvin Apps\n")));
    EXPECT_TRUE(TShellUtils::ShellLinkExists(slkStartup, QStringLiteral("TarvinCalendar")));
    EXPECT_FALSE(TShellUtils::ShellLinkExists(slkStartMenu, QStringLiteral("TarvinCalendar")));
    TShellUtils::DeleteShellLink(slkStartup, QStringLiteral("TarvinCalendar"));
    EXPECT_FALSE(TShellUtils::ShellLinkExists(slkStartup, QStringLiteral("TarvinCalendar")));

    // A name with a path would lead out of the autostart folder, so it gives false, and so does
    // the quick-launch kind even with a plain name.
    EXPECT_FALSE(TShellUtils::CreateShellLink(slkStartup, target, QStringLiteral("../escape"), {}));
    EXPECT_FALSE(TShellUtils::CreateShellLink(slkQuickLaunch, target, QStringLiteral("TarvinCalendar"), {}));
}

TEST_F(ShellUtilsTest, FileAssociationGoesIntoTheMimeDatabase)
{
    const QString program = QStringLiteral("/opt/tarvin/TarvinCalendar");
    const QString globs = FDir + "/data/mime/globs2";
    TShellUtils::CreateFileAssociation(QStringLiteral(".tcfw"), program);
    EXPECT_TRUE(TShellUtils::FileAssociationExists(QStringLiteral(".tcfw"), program));
    // globs2 is the compiled list of the MIME database, so the pattern here shows that the
    // database was rebuilt and not just a package file added.
    EXPECT_TRUE(TestSupport::ReadFile(globs).contains("application/x-tarvincalendar-tcfw:*.tcfw"));
    const QString entry =
        QString::fromUtf8(TestSupport::ReadFile(FDir + "/data/applications/tarvincalendar-tcfw.desktop"));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=/opt/tarvin/TarvinCalendar %f\n"))) << entry.toStdString();
    EXPECT_TRUE(TestSupport::ReadFile(FDir + "/config/mimeapps.list")
                    .contains("application/x-tarvincalendar-tcfw=tarvincalendar-tcfw.desktop"));

    TShellUtils::DeleteFileAssociation(QStringLiteral(".tcfw"), program);
    EXPECT_FALSE(TShellUtils::FileAssociationExists(QStringLiteral(".tcfw"), program));
    EXPECT_FALSE(TestSupport::ReadFile(globs).contains("tcfw"));
    EXPECT_FALSE(TestSupport::ReadFile(FDir + "/config/mimeapps.list").contains("tcfw"));

    // A type needs its leading dot and may hold neither a slash nor a quote. Refusal is silent, so
    // it is checked by asking whether the association exists.
    for (const QString& bad : {QStringLiteral("tcfw"), QStringLiteral(".a/b"), QStringLiteral(".a\"b")}) {
        TShellUtils::CreateFileAssociation(bad, program);
        EXPECT_FALSE(TShellUtils::FileAssociationExists(bad, program));
    }
    // This also covers .tcfw, whose package file must have gone with the deletion above.
    EXPECT_FALSE(QDir(FDir + "/data/mime/packages").exists() && !QDir(FDir + "/data/mime/packages").isEmpty());
}

TEST_F(ShellUtilsTest, HelpOpensTheTopicOrTheFirstPage)
{
    const QString help = FDir + "/help";
    Make(QStringLiteral("help/index.html"), "<html/>");
    Make(QStringLiteral("help/topics/connect.html"), "<html/>");
    // This page has to exist, so that ../outside.html is turned down for its place and not for
    // being missing.
    Make(QStringLiteral("outside.html"), "<html/>");
    // The files must exist by now, as canonicalFilePath gives an empty string for a missing one.
    const QUrl index = QUrl::fromLocalFile(QFileInfo(help + "/index.html").canonicalFilePath());
    QUrl anchored = QUrl::fromLocalFile(QFileInfo(help + "/topics/connect.html").canonicalFilePath());
    // Set apart from the path, since fromLocalFile would encode a # as part of the file name.
    anchored.setFragment(QStringLiteral("server"));
    struct TCase {
        QString Topic;
        QUrl Opened;
    };
    const std::vector<TCase> cases = {
        {QString(), index},
        {QStringLiteral("topics/connect.html"),
         QUrl::fromLocalFile(QFileInfo(help + "/topics/connect.html").canonicalFilePath())},
        {QStringLiteral("topics/connect.html#server"), anchored},
        {QStringLiteral("topics/missing.html"), index},
        {QStringLiteral("../outside.html"), index},
    };
    for (const TCase& c : cases) {
        FOpened.clear();
        THelpUtils::ShowHtmlHelp(help, c.Topic);
        ASSERT_EQ(FOpened.size(), 1) << c.Topic.toStdString();
        EXPECT_EQ(FOpened.first(), c.Opened) << c.Topic.toStdString();
    }
    FOpened.clear();
    // Without a first page there is nothing to fall back to, so nothing is opened.
    THelpUtils::ShowHtmlHelp(FDir + "/no-help", QStringLiteral("topics/connect.html"));
    EXPECT_TRUE(FOpened.isEmpty());
}
