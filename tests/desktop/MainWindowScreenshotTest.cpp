// The main window as a desktop shows it after the first start, taken on a real X server.

#include "DesktopFixture.h"
#include "qxDxSkins.h"

#include <QFile>

#include <QGuiApplication>
#include <QTest>

TEST_F(DesktopTest, MainWindowScreenshot)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "taken under Xvfb by its own test (MainWindowScreenshotUnderXvfb)";
    // The installation's skins beside the program, as the build puts them there.
    QDir().mkpath(FProgram + QStringLiteral("Skins"));
    for (const QString& name : QDir(QStringLiteral(TARVIN_SOURCE_DIR "/resources/skins")).entryList(QDir::Files))
        QFile::copy(QStringLiteral(TARVIN_SOURCE_DIR "/resources/skins/") + name,
                    FProgram + QStringLiteral("Skins/") + name);
    TQxDxSkins::InitializeSkins();
    TMainForm form(true);
    Application::SetMainForm(&form);
    form.resize(1100, 720);
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(form.StartupFinished(), TestSupport::EventDeadlineMs);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(300);
    ASSERT_TRUE(form.grab().save(TestSupport::ArtifactsDir() + QStringLiteral("/main-window.png")));
    EXPECT_TRUE(form.ShutDown(false, true));
    Application::SetMainForm(nullptr);
    TQxDxSkins::ResetSkin();
}
