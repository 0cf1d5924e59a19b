// The network installation end to end on loopback: the server manager publishes its server to the address service,
// a desktop client looks the server up by its id in the connect dialog and logs in as a user the administrator
// made through the user manager, and the administrator's client sees that user connected.

#include "ServerUsersFixture.h"

#include "AddressServiceTestServer.h"
#include "ConnectToServerForm.h"
#include "ServerInfoPublisher.h"
#include "TestSupport.h"
#include "UserManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace ServerUsersTest;
using NetworkInstallationTest = ServerUsersFixture;

TEST_F(NetworkInstallationTest, AClientFindsTheServerByItsIdAndLogsInAsANewUser)
{
    TAddressServiceTestServer service;
    TTwOptions& shared = TTwOptions::Sole();
    shared.SetAddressServiceURL(service.Url());
    TServerInfo info;
    info.LocalIP = QStringLiteral("127.0.0.1");
    info.DBPort = FServer->Port();
    info.DBFile = FPath;
    info.FirstRun = true;
    TServerInfoPublisher::PublishServerInfo(info);
    ASSERT_EQ(service.Published.value(shared.ID()).value(QStringLiteral("LocalIP")), QStringLiteral("127.0.0.1"));

    const int alice = TUserManager::AddUser(Alice, QStringLiteral("Alice"), QStringLiteral("pw-a"), true, false);

    QString found;
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* form = qobject_cast<TConnectToServerForm*>(AWindow);
        ASSERT_NE(form, nullptr);
        form->ServerIDBox()->setEditText(shared.ID());
        form->btnGetServerInfoClick();
        found = form->Server() + QLatin1Char(':') + form->DatabaseFile();
        form->UsernameBox()->setEditText(Alice.toLower());
        form->PasswordEdit()->setText(QStringLiteral("pw-a"));
        form->OkButton()->click();
        if (form->isVisible())
            form->CancelButton()->click();
    });
    QString server, file, user, password;
    ASSERT_TRUE(TConnectToServerForm::Execute(server, file, user, password, nullptr));
    EXPECT_EQ(found, FServer->Host() + QLatin1Char(':') + FPath);
    EXPECT_EQ(user, Alice);

    TqxFIBConnection client;
    client.Open(server + QLatin1Char(':') + file, user, password);
    EXPECT_TRUE(TUserManager::GetUser(alice).Connected);
    client.Close();
    EXPECT_FALSE(TUserManager::GetUser(alice).Connected);
}

}  // namespace
