// Quick actions of records on a real data file: the items a record gives, links opened only through the safe
// route (asked for anything but http, https and mailto), a copied password taken off the clipboard after the
// delay unless the clipboard changed.
#include "FirebirdFileFixture.h"
#include "TestSupport.h"

#include "Contact.h"
#include "Event.h"
#include "InfoActions.h"
#include "PasswordRecords.h"
#include "ViewsRegistration.h"
#include "qxShellUtils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QScopeGuard>

namespace {

using TqxUtils::InvalidID;

class InfoActionsTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterViews();
        File().Open(CopyOfNewFile("actions.tcfw"), QString());
        FSeparator = FMenu.addAction(QStringLiteral("Before"));
        FSeparator->setSeparator(true);
    }
    void TearDown() override
    {
        TShellUtils::SetDesktopOpener({});
        TShellUtils::SetConfirmOpenHook({});
        File().TempClose();
        FinalizeViews();
        FirebirdFileFixture::TearDown();
    }
    // The captions and shortcuts after the separator.
    QStringList Build(TInfoObject* AInfoObject)
    {
        TInfoActionsBuilder::BuildInfoActions(AInfoObject, FMenu, FSeparator, &FActionList);
        QStringList items;
        const QList<QAction*> all = FMenu.actions();
        for (qsizetype i = all.indexOf(FSeparator) + 1; i < all.size(); ++i)
            items << all.at(i)->text() + QLatin1Char('|') + all.at(i)->shortcut().toString();
        return items;
    }
    QAction* Item(int AIndex) const { return FMenu.actions().at(FMenu.actions().indexOf(FSeparator) + 1 + AIndex); }

    QMenu FMenu;
    QWidget FActionList;
    QAction* FSeparator = nullptr;
};

TEST_F(InfoActionsTest, EachRecordGivesItsPresentActionsInOrder)
{
    TDomainPtr<TContact> contact = TDomainObject::Create<TContact>(InvalidID, true);
    contact->SetEmail("ann@example.org");
    contact->SetEmail3("a&b@example.org");
    contact->SetBusinessWebPage("https://acme.example");
    EXPECT_EQ(Build(contact.get()),
              (QStringList{"Send E-mail to: ann@example.org|", "Send E-mail to: a&&b@example.org|",
                           "Visit Web Page: https://acme.example|"}));

    TDomainPtr<TPassword> password = TDomainObject::Create<TPassword>(InvalidID, true);
    password->SetUserName("ann");
    password->SetLocation("https://bank.example");
    EXPECT_EQ(Build(password.get()),
              (QStringList{"Copy to Clipboard: ann|Ctrl+U", "Visit Web Page: https://bank.example|Ctrl+B"}));
    // The earlier build's actions left the action list with their items.
    EXPECT_EQ(FActionList.actions().size(), 2);

    // The password's caption is the fixed-length mask; the clipboard gets the password itself.
    TDomainPtr<TPassword> onlySecret = TDomainObject::Create<TPassword>(InvalidID, true);
    onlySecret->SetPassword("hunter2!");
    EXPECT_EQ(Build(onlySecret.get()), QStringList{"Copy to Clipboard: ********|Ctrl+W"});
    Item(0)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "hunter2!");

    // Types without actions, and no record (several selected), leave only what comes before the separator.
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(InvalidID, true);
    EXPECT_EQ(Build(event.get()), QStringList());
    EXPECT_EQ(Build(nullptr), QStringList());
    EXPECT_EQ(FMenu.actions().size(), 1);
}

TEST_F(InfoActionsTest, LinksOpenOnlyThroughTheSafeRoute)
{
    QStringList opened, asked;
    TShellUtils::SetDesktopOpener([&opened](const QUrl& AUrl) {
        opened << AUrl.toString();
        return true;
    });
    TShellUtils::SetConfirmOpenHook([&asked](const QString& ATarget) {
        asked << ATarget;
        return false;
    });
    const struct {
        const char* Link;
        bool Opened;
        bool Asked;
    } cases[] = {
        {"https://shop.example/login", true, false},
        {"mailto:ann@example.org", true, false},
        {"file:///etc/passwd", false, true},
        {"javascript:alert(1)", false, true},
        {"/usr/bin/xterm", false, true},
    };
    for (const auto& c : cases) {
        opened.clear();
        asked.clear();
        TDomainPtr<TFavoriteURL> url = TDomainObject::Create<TFavoriteURL>(InvalidID, true);
        url->SetURL(c.Link);
        ASSERT_EQ(Build(url.get()).size(), 1) << c.Link;
        Item(0)->trigger();
        EXPECT_EQ(!opened.isEmpty(), c.Opened) << c.Link << " opened " << opened.join(' ').toStdString();
        EXPECT_EQ(!asked.isEmpty(), c.Asked) << c.Link;
    }
}

TEST_F(InfoActionsTest, ACopiedPasswordLeavesTheClipboardAfterTheDelayUnlessItChanged)
{
    const int delay = TCopyToClipboardAction::SecretClearDelay();
    EXPECT_EQ(delay, 30000);
    TCopyToClipboardAction::SetSecretClearDelay(50);
    const auto restore = qScopeGuard([delay] { TCopyToClipboardAction::SetSecretClearDelay(delay); });
    QClipboard* clipboard = QGuiApplication::clipboard();

    TDomainPtr<TFavoriteURL> url = TDomainObject::Create<TFavoriteURL>(InvalidID, true);
    url->SetUserName("ann");
    url->SetPassword("s3cret");
    ASSERT_EQ(Build(url.get()), (QStringList{"Copy to Clipboard: ann|Ctrl+U", "Copy to Clipboard: ********|Ctrl+W"}));
    Item(1)->trigger();
    EXPECT_EQ(clipboard->text(), "s3cret");
    EXPECT_TRUE(TestSupport::WaitFor([clipboard] { return clipboard->text().isEmpty(); }));

    // Text copied since stays, as does a user name, which is no secret.
    TCopyToClipboardAction::SetSecretClearDelay(0);
    Item(1)->trigger();
    clipboard->setText("mine");
    Item(0)->trigger();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(clipboard->text(), "ann");
}

}  // namespace
