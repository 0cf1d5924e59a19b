/*
 * Checks how a skin is chosen, applied, announced and remembered, using skin files written to
 * temporary folders. The fixture points the language environment at those folders, and the tests
 * then call the static skin functions. Listening forms, frames and widgets add their object names
 * to one shared list when the skin message reaches them, so the list shows both who was told and
 * in what order. The applied skin and that list outlive a single test, so set-up and tear-down
 * reset them.
 */
#include "FoundationTest.h"
#include "TestSupport.h"
#include "qxBaseForm.h"
#include "qxBaseFrame.h"
#include "qxDxSkins.h"
#include "qxException.h"
#include "qxFileStream.h"
#include "qxIniFile.h"
#include "qxLanguageEnvironment.h"
#include "qxMessages.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStyle>
#include <memory>

namespace {

using TestSupport::WriteFile;

// One list for the whole process, in order of arrival. A test that looks only at later messages
// has to clear it first.
QStringList& Heard()
{
    static QStringList heard;
    return heard;
}

// Other events pass through here too, as the plain widget hands over all it receives; From gives
// null for those that are not messages.
void Hear(QObject* receiver, QEvent* event)
{
    if (TqxMessageEvent* m = TqxMessageEvent::From(event); m && m->Msg() == QXM_SKIN_CHANGED)
        Heard() << receiver->objectName();
}

// A form whose answer to AllowSkin is fixed when it is built, so one test can hold a skinned and
// an unskinned window side by side.
class TListeningForm : public TqxBaseForm {
public:
    explicit TListeningForm(bool AAllowSkin) : FAllowSkin(AAllowSkin) {}
    bool AllowSkin() const override { return FAllowSkin; }

protected:
    bool PrivateMessage(TqxMessageEvent& AMessage) override
    {
        Hear(this, &AMessage);
        return true;
    }

private:
    bool FAllowSkin;
};

class TListeningFrame : public TqxBaseFrame {
public:
    using TqxBaseFrame::TqxBaseFrame;

protected:
    bool PrivateMessage(TqxMessageEvent& AMessage) override
    {
        Hear(this, &AMessage);
        return true;
    }
};

// A plain QWidget has no PrivateMessage to override, so this one listens in event() and then
// passes the event on for its normal handling.
class TListeningWidget : public QWidget {
public:
    TListeningWidget(const char* AName, QWidget* AParent) : QWidget(AParent) { setObjectName(AName); }

protected:
    bool event(QEvent* AEvent) override
    {
        Hear(this, AEvent);
        return QWidget::event(AEvent);
    }
};

// A program folder with a "Skins" folder and a user folder of its own.
class SkinsTest : public FoundationTest {
protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        FProgramDir = TestSupport::NewTempDir(FProgram);
        FAppDataDir = TestSupport::NewTempDir(FAppData);
        UseEnvironment(false);
        Heard().clear();
    }
    void TearDown() override
    {
        // The skin is reset while the environment still points at the test's folders; ending the
        // scope first would let the reset run against another environment.
        TQxDxSkins::ResetSkin();
        FScope.reset();
    }

    void UseEnvironment(bool APortable)
    {
        // The old scope must end before the next is built. Assignment alone would construct the
        // new one first and destroy the old one after it, so the old one's clean-up would come
        // last.
        FScope.reset();
        TqxLanguageEnvironment env;
        // The functions capture this and read the folder when they are called, so the scope must
        // not outlive the fixture.
        env.ProgramDir = [this] { return FProgramDir; };
        env.AppDataDir = [this] { return FAppDataDir; };
        env.IsPortableEdition = [APortable] { return APortable; };
        env.ProductName = [] { return QStringLiteral("TarvinCalendar"); };
        FScope = std::make_unique<TqxLanguageEnvironmentScope>(env);
    }
    QString SkinsDir() const { return FProgramDir + QStringLiteral("/Skins/"); }
    void AddSkin(const QString& name, const QByteArray& text = "[Palette]\nWindow=#102030\n")
    {
        WriteFile(SkinsDir() + name + QStringLiteral(".skn"), text);
    }
    // Reads the file directly instead of asking the skin code, so it shows what was really stored
    // under the user folder and product name.
    QString UserChoice() const
    {
        return TqxIniFile(FAppDataDir + QStringLiteral("/TarvinCalendar/Skins/Skins.ini"))
            .ReadString(QStringLiteral("General"), QStringLiteral("Skin"));
    }

    QTemporaryDir FProgram, FAppData;
    QString FProgramDir, FAppDataDir;
    std::unique_ptr<TqxLanguageEnvironmentScope> FScope;
};

TEST_F(SkinsTest, TheActiveSkinIsTheUsersThenTheDefaultThenTheFirstWithAFile)
{
    struct Case {
        const char* Name;
        QStringList Files;
        const char* UserChoice;
        const char* DefaultSkin;  // null: no default-skin file
        const char* Expected;
    };
    // For example, with Blue and Black present, the choice Gone has no file, so the default Blue
    // wins; with only Blue left and the default Lost, the search ends at the first file found.
    const Case cases[] = {
        {"the user's choice", {"Blue", "Black"}, "Black", "Blue", "Black"},
        {"the user's skin was deleted", {"Blue", "Black"}, "Gone", "Blue", "Blue"},
        {"the default skin was deleted too", {"Blue"}, "Gone", "Lost", "Blue"},
        {"no default-skin file", {"Blue"}, "", nullptr, "Blue"},
        {"no skin files", {}, "Black", "Black", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Removing the folder also removes the Skins.ini of the case before. Otherwise the case
        // with no default-skin file would still find DefaultSkin=Lost.
        QDir(SkinsDir()).removeRecursively();
        QDir().mkpath(SkinsDir());
        for (const QString& file : c.Files)
            AddSkin(file);
        // Written even when the choice is empty, so that the choice of the case before does not
        // carry over.
        TqxIniFile(TQxDxSkins::GetUserSkinFile(), TIniMode::tiomWriteThrough)
            .WriteString(QStringLiteral("General"), QStringLiteral("Skin"), QString::fromLatin1(c.UserChoice));
        if (c.DefaultSkin)
            WriteFile(SkinsDir() + QStringLiteral("Skins.ini"),
                      QByteArray("[General]\nDefaultSkin=") + c.DefaultSkin + "\n");
        EXPECT_EQ(TQxDxSkins::GetActiveSkinName(), QString::fromLatin1(c.Expected));
    }
    // The last case left Skins.ini in the folder. Neither that file nor notes.txt may be listed as
    // a skin, and the names are sorted because their order is not part of the check.
    AddSkin(QStringLiteral("Blue"));
    AddSkin(QStringLiteral("Silver"));
    WriteFile(SkinsDir() + QStringLiteral("notes.txt"), "not a skin");
    QStringList names = TQxDxSkins::GetSkinNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"Blue", "Silver"}));
}

TEST_F(SkinsTest, ApplyingASkinRecoloursTellsEveryControlParentsFirstAndIsRemembered)
{
    AddSkin(QStringLiteral("Night"),
            "[Palette]\nWindow=#202830\nWindowText=#e0e0e0\n"
            "[Colors]\nContentEven=#303840\nFormStatusBarText=clYellow\nNavPaneHeader=bad colour\n");
    TListeningForm form(true);
    form.setObjectName(QStringLiteral("form"));
    // The tree is form, then frame, with panel and button in the frame and label in the panel.
    auto* frame = new TListeningFrame(&form, &form);
    frame->setObjectName(QStringLiteral("frame"));
    auto* panel = new TListeningWidget("panel", frame);
    new TListeningWidget("label", panel);
    new TListeningWidget("button", frame);
    TListeningForm plain(false);
    plain.setObjectName(QStringLiteral("plain form"));

    TQxDxSkins::SetActiveSkin(QStringLiteral("Night"));
    EXPECT_EQ(TQxDxSkins::AppliedSkinName(), "Night");
    // The filter leaves out the plain form and other receivers, whose place in the order is not
    // fixed here. The label comes before the button, so a branch is finished before the next
    // sibling is told.
    const QStringList mine = Heard().filter(QRegularExpression(QStringLiteral("^(form|frame|panel|label|button)$")));
    EXPECT_EQ(mine, (QStringList{"form", "frame", "panel", "label", "button"}));
    EXPECT_TRUE(Heard().contains("plain form")) << "every window hears of it";
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x20, 0x28, 0x30));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0x20, 0x28, 0x30));
    EXPECT_EQ(plain.palette().color(QPalette::Window), QApplication::style()->standardPalette().color(QPalette::Window))
        << "a window that allows no skin keeps the plain look";

    TqxSkinInfo& info = TQxDxSkins::GetSkinInfo();
    // The skin gives ContentEven as #303840, which must come back as the same three parts, 0x30,
    // 0x38 and 0x40, in the TColor form.
    EXPECT_EQ(info.ContentEvenColor(), QColorToColor(QColor(0x30, 0x38, 0x40)));
    EXPECT_EQ(info.FormStatusBarTextColor(), clYellow);
    EXPECT_EQ(info.FormContentColor(), clBtnFace) << "a colour the skin leaves out";
    EXPECT_FALSE(TQxDxSkins::HasSkinColor(QStringLiteral("NavPaneHeader"))) << "unreadable colours are left out";

    // SetActiveSkin alone has stored the choice; the test makes no separate call to save it.
    EXPECT_EQ(UserChoice(), "Night");
    AddSkin(QStringLiteral("Day"));
    EXPECT_EQ(TQxDxSkins::GetActiveSkinName(), "Night") << "the next run starts with it";
}

TEST_F(SkinsTest, AMissingSkinChangesNothing)
{
    AddSkin(QStringLiteral("Night"));
    TQxDxSkins::SetActiveSkin(QStringLiteral("Night"));
    // Drops the messages of the successful change to Night, so that anything heard below comes
    // from the failed one.
    Heard().clear();
    TListeningForm form(true);
    form.setObjectName(QStringLiteral("form"));
    // The file must be opened before anything is announced, stored or applied, since the three
    // checks below expect the old state after the throw.
    EXPECT_THROW(TQxDxSkins::SetActiveSkin(QStringLiteral("Gone")), EFOpenError);
    EXPECT_TRUE(Heard().isEmpty());
    EXPECT_EQ(UserChoice(), "Night");
    EXPECT_EQ(TQxDxSkins::AppliedSkinName(), "Night");
}

TEST_F(SkinsTest, StartUpAppliesTheActiveSkinOnlyWhenThereIsOne)
{
    TQxDxSkins::InitializeSkins();
    EXPECT_EQ(TQxDxSkins::AppliedSkinName(), "") << "no skins folder: the plain look";
    QDir().mkpath(SkinsDir());
    TQxDxSkins::InitializeSkins();
    EXPECT_EQ(TQxDxSkins::AppliedSkinName(), "") << "no skin files";

    // The portable edition keeps the choice in the "Skins.ini" beside the skins.
    UseEnvironment(true);
    // No choice is stored and no default is named, so Blue is picked as the first skin with a
    // file. Applying it at start-up also records it, and the user folder stays without a choice.
    AddSkin(QStringLiteral("Blue"));
    TQxDxSkins::InitializeSkins();
    EXPECT_EQ(TQxDxSkins::AppliedSkinName(), "Blue");
    EXPECT_EQ(TqxIniFile(SkinsDir() + QStringLiteral("Skins.ini"))
                  .ReadString(QStringLiteral("General"), QStringLiteral("Skin")),
              "Blue");
    EXPECT_EQ(UserChoice(), "");
}

}  // namespace
