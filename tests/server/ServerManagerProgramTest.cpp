#include "ServerManagerProgram.h"

#include "TestSupport.h"
#include "qxException.h"
#include "qxForms.h"

#include <gtest/gtest.h>
#include <stdexcept>

// The tray program shows no error, but drops none either: what reaches the guard is logged with its reason, and only
// an abort stays silent.
TEST(ServerManagerProgramTest, ErrorsThatReachTheGuardAreLoggedWithTheirReason)
{
    TestSupport::TLogCapture log("tarvin.server");
    Application::SetExceptionHandler(TServerManagerProgram::HandleException);
    Application::Guarded([] { throw EInOutError(QStringLiteral("disk full")); });
    Application::Guarded([] { throw std::runtime_error("no route to the router"); });
    Application::Guarded([] { Abort(); });
    Application::SetExceptionHandler({});
    ASSERT_EQ(log.Lines.size(), 2) << log.Lines.join('\n').toStdString();
    EXPECT_TRUE(log.Lines[0].contains("disk full")) << log.Lines[0].toStdString();
    EXPECT_TRUE(log.Lines[1].contains("no route to the router")) << log.Lines[1].toStdString();
}
