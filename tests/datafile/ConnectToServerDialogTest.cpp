// The connect-to-server dialog offscreen: the lookup by server id against an address service on loopback, the
// buttons, the test login against the loopback database server and what is remembered.

#include "FirebirdFileFixture.h"

#include "ConnectToServerForm.h"
#include "HttpTestServer.h"
#include "KdRememberedPasswordManager.h"
#include "MRUItemsManager.h"
#include "Options.h"
#include "TestSupport.h"
#include "qxRSStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

using namespace FirebirdFileTest;
using TestSupport::TFirebirdServer;

// Runs the connect dialog against two loopback servers: an HTTP one that stands in for the address
// service and a database server for real logins. SetUp points the options at the HTTP server,
// whose handler replies with whatever FStatus and FReply hold, so a test sets both before it
// starts a lookup. The first two tests work on a dialog from Dialog() that is never shown; the
// last runs Execute modally and answers its windows from a callback.
class ConnectToServerDialogTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        TTwOptions::Sole().SetAddressServiceURL(FService.Url("/svc/"));
        // The handler reads FStatus and FReply when a request arrives, so a test can change the
        // reply between cases without installing a new handler.
        FService.Handler = [this](const QByteArray&) -> THttpTestServer::TScript {
            return {{THttpTestServer::Head(FStatus, "text/plain", FReply.size()) + FReply}};
        };
    }

    // A new dialog with the server and file boxes filled.
    std::unique_ptr<TConnectToServerForm> Dialog(const QString& AServer = QStringLiteral("keep"),
                                                 const QString& AFile = QStringLiteral("/keep.tcfw"))
    {
        auto form = std::make_unique<TConnectToServerForm>();
        // The default texts are markers: a lookup that must change nothing has to leave "keep" and
        // "/keep.tcfw" standing.
        form->ServerBox()->setEditText(AServer);
        form->DatabaseFileBox()->setEditText(AFile);
        return form;
    }

    THttpTestServer FService;
    int FStatus = 200;
    QByteArray FReply;
};

}  // namespace

// The reply only fills the boxes, and only with values of their kind; the id goes as hex unless it is plain.
TEST_F(ConnectToServerDialogTest, TheLookupFillsTheBoxesWithWhatTheServiceFound)
{
    // The service sends the file path as hex of its bytes, so "/srv/a.tcfw" travels as
    // 2f7372762f612e74636677. The text ends after DBFile so that a case can append its own DBPort
    // line.
    const QByteArray published =
        "[General]\r\nIP=203.0.113.7\r\nLocalIP=192.168.1.5\r\nDBFile=" + QByteArray("/srv/a.tcfw").toHex() + "\r\n";
    struct TCase {
        const char* Name;
        QString ServerID;
        bool Remote;
        int Status;
        QByteArray Reply;
        QByteArray Path;
        QString Server;
        QString File;
    };
    // Port 3050 is left out of the server box while 3051 is appended as "/3051"; a reply without
    // DBPort gives the bare address. In "Büro" the ü goes out as the single byte FC, not as the
    // UTF-8 pair C3 BC. DBPort=70000 lies above the highest port, 65535, and that reply's DBFile
    // is not hex.
    const std::vector<TCase> cases = {
        {"a plain id, the local address on the default port", "0a1b-C9", false, 200, published + "DBPort=3050\r\n",
         "/svc/u/info_0a1b-C9", "192.168.1.5", "/srv/a.tcfw"},
        {"an id with a blank, the router's address on another port", "my server", true, 200,
         published + "DBPort=3051\r\n", "/svc/u/info_6D7920736572766572", "203.0.113.7/3051", "/srv/a.tcfw"},
        {"an id beyond ASCII", QString::fromUtf8("B\xC3\xBCro"), false, 200, published, "/svc/u/info_42FC726F",
         "192.168.1.5", "/srv/a.tcfw"},
        {"garbage", "srv", false, 200, "<html>\x01\x02 not an answer", "/svc/u/info_srv", "keep", "/keep.tcfw"},
        {"values of the wrong kind", "srv", false, 200,
         "[General]\r\nLocalIP=evil.example;rm\r\nDBPort=70000\r\nDBFile=/srv/a\x01.tcfw\r\n", "/svc/u/info_srv",
         "keep", "/keep.tcfw"},
        {"a failed lookup", "srv", false, 404, "gone", "/svc/u/info_srv", "keep", "/keep.tcfw"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FStatus = c.Status;
        FReply = c.Reply;
        // The server lives through all cases, so earlier requests are dropped to let the path
        // check see just this case's one.
        FService.Requests.clear();
        auto form = Dialog();
        form->ServerIDBox()->setEditText(c.ServerID);
        form->RemoteAccessBox()->setChecked(c.Remote);
        ASSERT_TRUE(form->GetServerInfoButton()->isEnabled());
        // The handler is called directly, and the checks below rely on the lookup being finished
        // when it returns.
        form->btnGetServerInfoClick();
        EXPECT_EQ(FService.Paths(), QList<QByteArray>{c.Path});
        EXPECT_EQ(form->Server(), c.Server);
        EXPECT_EQ(form->DatabaseFile(), c.File);
        EXPECT_FALSE(TKdDBFileBase::Sole().Active()) << "the lookup connected";
    }
}

TEST_F(ConnectToServerDialogTest, OkNeedsAllFourAndTheUserNameIsUpperCase)
{
    auto form = Dialog(QStringLiteral("  pc1 \t"), QStringLiteral("/srv/a.tcfw"));
    // A blank id disables the lookup but not OK: the four needed values are server, file, user
    // name and password.
    form->ServerIDBox()->setEditText(QStringLiteral(" "));
    EXPECT_FALSE(form->GetServerInfoButton()->isEnabled());
    form->UsernameBox()->setEditText(QStringLiteral("alice"));
    EXPECT_EQ(form->UsernameBox()->currentText(), QStringLiteral("ALICE"));
    EXPECT_FALSE(form->OkButton()->isEnabled());
    // A single blank counts as a password, whereas the file box further down counts as empty when
    // it holds just blanks.
    form->PasswordEdit()->setText(QStringLiteral(" "));
    EXPECT_TRUE(form->OkButton()->isEnabled());
    EXPECT_EQ(form->Server(), QStringLiteral("pc1"));
    form->DatabaseFileBox()->setEditText(QStringLiteral("  "));
    EXPECT_FALSE(form->OkButton()->isEnabled());
}

// A refused login keeps the dialog open with the server's message; a login that works closes it and is remembered,
// its password only with the box checked. Cancel remembers nothing; the recent lists and the id are saved either way.
TEST_F(ConnectToServerDialogTest, OkTriesTheLoginOnceAndRemembersIt)
{
    TFirebirdServer& server = TestSupport::Server();
    TTwOptions::Sole().SetDBPort(server.Port());
    const QString path = server.DataFolder() + QStringLiteral("/dialog.tcfw");
    // QFile::copy does not overwrite, so a file left by an earlier run has to go first.
    QFile::remove(path);
    QFile::copy(CopyOfNewFile(QStringLiteral("dialog.tcfw")), path);

    struct TCase {
        const char* Name;
        QString Password;
        bool Remember;
        bool Closes;
        QString Remembered;
    };
    const std::vector<TCase> cases = {
        {"a wrong password", "wrong", true, false, QString()},
        {"the right one, remembered", server.AdminPassword(), true, true, server.AdminPassword()},
        {"the right one, not remembered", server.AdminPassword(), false, true, QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears the stored password before each case; otherwise the third would still find the
        // one the second saved.
        TKdRememberedPasswordManager::SavePasswordForUser(server.Host(), path, QStringLiteral("SYSDBA"), {});
        QStringList shown;
        const TestSupport::TModalAnswerer answerer([&](QWidget* AWindow) {
            if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                shown << box->text();
                box->accept();
                return;
            }
            auto* form = qobject_cast<TConnectToServerForm*>(AWindow);
            // A failed assertion here leaves just the callback, not the test.
            ASSERT_NE(form, nullptr);
            form->ServerIDBox()->setEditText(QStringLiteral("server-1"));
            form->PasswordEdit()->setText(c.Password);
            form->RememberPasswordBox()->setChecked(c.Remember);
            form->OkButton()->click();
            // After a refused login the dialog is still open, and Execute would not return without
            // this Cancel.
            if (form->isVisible())
                form->CancelButton()->click();
        });
        QString host = server.Host(), file = path, user = QStringLiteral("sysdba"), password;
        EXPECT_EQ(TConnectToServerForm::Execute(host, file, user, password, nullptr), c.Closes);
        EXPECT_EQ(shown.isEmpty(), c.Closes) << shown.join('\n').toStdString();
        // The wrong password is tried with the box checked, yet nothing may be stored, because the
        // login failed.
        EXPECT_EQ(TKdRememberedPasswordManager::GetPasswordForUser(server.Host(), path, QStringLiteral("SYSDBA")),
                  c.Remembered);
        if (c.Closes) {
            EXPECT_EQ(user, QStringLiteral("SYSDBA"));
            EXPECT_EQ(password, c.Password);
            EXPECT_EQ(TOptions::Sole().RememberServerPassword(), c.Remember);
        } else {
            EXPECT_EQ(password, QString());
        }
        EXPECT_EQ(TOptions::Sole().ServerID(), QStringLiteral("server-1"));
        QStringList servers;
        TMRUItemsManager::LoadMRUServers(servers);
        EXPECT_TRUE(servers.contains(server.Host()));
        // Reset so that the next case has to save the id itself to pass the check above.
        TOptions::Sole().SetServerID({});
    }
}
