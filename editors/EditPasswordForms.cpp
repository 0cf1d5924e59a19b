/*
 * Lays out the editors of the credential records on the pages that TEditPasswordObjectBaseForm
 * provides. Each constructor makes its boxes with the base's New... helpers, which tie them to a
 * field name, and stacks them with AddRow in the order they appear on the page. Where passwords
 * can be masked, the constructor ends its password setup with SetHidePasswordBoxes, and the base
 * does the rest. The registration code is masked here instead, and the e-mail editor adds a second
 * page and a list of authentication types that it refills when the language changes.
 */
#include "EditPasswordForms.h"

#include "EventTaskEditUtils.h"
#include "PasswordRecords.h"
#include "PasswordUtils.h"
#include "qxDBColorImageComboBox.h"
#include "qxDBPasswordEdit.h"
#include "qxForms.h"
#include "qxStrings.h"
#include "qxStringsUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using TEventTaskEditUtils::Named;

// ---- TEditPasswordForm ----

TEditPasswordForm::TEditPasswordForm(QWidget* AOwner) : TEditPasswordObjectBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditPasswordForm"));
    QGridLayout* grid = GeneralGrid();
    // The column name given here is what connects the box to the record; the object name only
    // identifies the widget.
    edtTitle = NewTextBox(tsGeneral, "edtTitle", QStringLiteral("C_Title"));
    AddRow(grid, "lblTitle", QStringLiteral("T&itle:"), edtTitle);
    edtLocation = NewTextBox(tsGeneral, "edtLocation", QStringLiteral("C_Location"));
    // The button needs the box it reads, so the box is created first. False asks for a web link,
    // true for a mail message.
    btnLocation = NewLinkButton(tsGeneral, "btnLocation", edtLocation, false);
    AddRow(grid, "lblLocation", QStringLiteral("&Location:"), edtLocation, btnLocation);
    edtUserName = NewTextBox(tsGeneral, "edtUserName", QStringLiteral("C_UserName"));
    AddRow(grid, "lblUserName", QStringLiteral("&User name:"), edtUserName);
    edtAccountID = NewTextBox(tsGeneral, "edtAccountID", QStringLiteral("C_AccountID"));
    AddRow(grid, "lblAccountID", QStringLiteral("&Account ID:"), edtAccountID);
    edtPassword = NewPasswordBox(tsGeneral, "edtPassword", QStringLiteral("C_Password"));
    AddRow(grid, "lblPassword", QStringLiteral("&Password:"), edtPassword);
    // Made with a plain new and not with NewCheckBox, because the tick is the user's display
    // choice and not a field of the record: changing it must not edit the password record.
    cbHidePassword = Named(new QCheckBox(QStringLiteral("&Hide password"), tsGeneral), "cbHidePassword");
    // Column 1 puts the tick under the password box, as the check box brings its own caption and
    // needs no label in column 0.
    grid->addWidget(cbHidePassword, grid->rowCount(), 1);
    // This must follow the creation of both widgets, as it stores their pointers. It sets no tick
    // and no mask yet; InitActions does that through ShowHideChoice.
    SetHidePasswordBoxes({cbHidePassword}, {edtPassword});
}

// Static, so the record class can be asked for without building a window.
TInfoClass TEditPasswordForm::GetInfoClass() { return AsInfoClass(TPassword::ClassType()); }

QWidget* TEditPasswordForm::GetInitialFocusControl() { return edtTitle; }

// ---- TEditSoftRegCodeForm ----

TEditSoftRegCodeForm::TEditSoftRegCodeForm(QWidget* AOwner) : TEditPasswordObjectBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditSoftRegCodeForm"));
    QGridLayout* grid = GeneralGrid();
    edtSoftwareName = NewTextBox(tsGeneral, "edtSoftwareName", QStringLiteral("C_SoftwareName"));
    AddRow(grid, "lblSoftwareName", QStringLiteral("Software n&ame:"), edtSoftwareName);
    edtSoftwareURL = NewTextBox(tsGeneral, "edtSoftwareURL", QStringLiteral("C_SoftwareURL"));
    btnSoftwareURL = NewLinkButton(tsGeneral, "btnSoftwareURL", edtSoftwareURL, false);
    AddRow(grid, "lblSoftwareURL", QStringLiteral("Software UR&L:"), edtSoftwareURL, btnSoftwareURL);
    edtRegUserName = NewTextBox(tsGeneral, "edtRegUserName", QStringLiteral("C_RegUserName"));
    AddRow(grid, "lblRegUserName", QStringLiteral("&User name:"), edtRegUserName);
    edtSoftwareVersion = NewTextBox(tsGeneral, "edtSoftwareVersion", QStringLiteral("C_SoftwareVersion"));
    AddRow(grid, "lblSoftwareVersion", QStringLiteral("Vers&ion:"), edtSoftwareVersion);
    // An ordinary text box, not a password box, so it is missing from the lists the base masks and
    // binds. Its masking is therefore done in this class.
    edtRegCode = NewTextBox(tsGeneral, "edtRegCode", QStringLiteral("C_RegCode"));
    AddRow(grid, "lblRegCode", QStringLiteral("&Registration code:"), edtRegCode);
    cbHideRegCode = Named(new QCheckBox(QStringLiteral("Hide registration code"), tsGeneral), "cbHideRegCode");
    cbHideRegCode->setVisible(false);
    grid->addWidget(cbHideRegCode, grid->rowCount(), 1);
    // Connected directly and not through SetHidePasswordBoxes, so a change here masks this one box
    // and leaves the choice stored in the file options untouched.
    connect(cbHideRegCode, &QCheckBox::toggled, this,
            [this](bool AChecked) { TPasswordUtils::ConfigPasswordCtrl(*edtRegCode, AChecked); });
}

TInfoClass TEditSoftRegCodeForm::GetInfoClass() { return AsInfoClass(TSoftRegCode::ClassType()); }

QWidget* TEditSoftRegCodeForm::GetInitialFocusControl() { return edtSoftwareName; }

void TEditSoftRegCodeForm::InitActions()
{
    TEditPasswordObjectBaseForm::InitActions();
    // The toggled signal comes only with a change, so a box that has kept its first state has
    // never run the handler above. This call applies that state explicitly.
    TPasswordUtils::ConfigPasswordCtrl(*edtRegCode, cbHideRegCode->isChecked());
}

// ---- TEditEmailAccountForm ----

TEditEmailAccountForm::TEditEmailAccountForm(QWidget* AOwner) : TEditPasswordObjectBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditEmailAccountForm"));
    QGridLayout* grid = GeneralGrid();
    edtEmailAddress = NewTextBox(tsGeneral, "edtEmailAddress", QStringLiteral("C_EmailAddress"));
    btnEmailAddress = NewLinkButton(tsGeneral, "btnEmailAddress", edtEmailAddress, true);
    AddRow(grid, "lblEmailAddress", QStringLiteral("E-mail &address:"), edtEmailAddress, btnEmailAddress);
    edtWebmailURL = NewTextBox(tsGeneral, "edtWebmailURL", QStringLiteral("C_WebmailURL"));
    btnWebmailURL = NewLinkButton(tsGeneral, "btnWebmailURL", edtWebmailURL, false);
    AddRow(grid, "lblWebmailURL", QStringLiteral("&Webmail URL:"), edtWebmailURL, btnWebmailURL);

    // The boxes below take the group as parent, and AddRow gives each label the parent of its
    // control, so captions and boxes both end up inside the frame.
    gbIncomingServer = Named(new QGroupBox(QStringLiteral("Incoming Server"), tsGeneral), "gbIncomingServer");
    // Passing the group to the constructor installs the layout on it. The rows of this grid are
    // counted apart from those of the General grid.
    auto* incoming = new QGridLayout(gbIncomingServer);
    incoming->setColumnStretch(1, 1);
    edtIncomingHost = NewTextBox(gbIncomingServer, "edtIncomingHost", QStringLiteral("C_IncomingHost"));
    AddRow(incoming, "lblIncomingHost", QStringLiteral("&Incoming host:"), edtIncomingHost);
    edtIncomingUserName = NewTextBox(gbIncomingServer, "edtIncomingUserName", QStringLiteral("C_IncomingUserName"));
    AddRow(incoming, "lblIncomingUserName", QStringLiteral("&User name:"), edtIncomingUserName);
    edtIncomingPassword = NewPasswordBox(gbIncomingServer, "edtIncomingPassword", QStringLiteral("C_IncomingPassword"));
    AddRow(incoming, "lblIncomingPassword", QStringLiteral("&Password:"), edtIncomingPassword);
    cbHideIncomingPassword =
        Named(new QCheckBox(QStringLiteral("Hide password"), gbIncomingServer), "cbHideIncomingPassword");
    // The tick shares column 1 with the password box above it, like the one in the simpler
    // editors.
    incoming->addWidget(cbHideIncomingPassword, incoming->rowCount(), 1);
    // The frame spans columns 0 to 2 of the General grid, which are the caption, the box and the
    // link button of the rows above.
    grid->addWidget(gbIncomingServer, grid->rowCount(), 0, 1, 3);

    gbOutgoingServer = Named(new QGroupBox(QStringLiteral("Outgoing Server"), tsGeneral), "gbOutgoingServer");
    auto* outgoing = new QGridLayout(gbOutgoingServer);
    outgoing->setColumnStretch(1, 1);
    edtOutgoingHost = NewTextBox(gbOutgoingServer, "edtOutgoingHost", QStringLiteral("C_OutgoingHost"));
    AddRow(outgoing, "lblOutgoingHost", QStringLiteral("&Outgoing host:"), edtOutgoingHost);
    // The box starts without items. FillAuthenticationTypes supplies them from InitActions and
    // again after a language change.
    cbOutgoingAuthenticationType =
        NewComboBox(gbOutgoingServer, "cbOutgoingAuthenticationType", QStringLiteral("C_OutgoingAuthenticationType"));
    AddRow(outgoing, "lblOutgoingAuthenticationType", QStringLiteral("Aut&hentication type:"),
           cbOutgoingAuthenticationType);
    cbOutgoingSameAsIncoming = NewCheckBox(gbOutgoingServer, "cbOutgoingSameAsIncoming",
                                           QStringLiteral("Use same settings as the Incoming Server"),
                                           QStringLiteral("C_OutgoingSameAsIncoming"));
    // The check box carries its caption itself, so it starts in column 0 and runs on over the box
    // column.
    outgoing->addWidget(cbOutgoingSameAsIncoming, outgoing->rowCount(), 0, 1, 2);
    edtOutgoingUserName = NewTextBox(gbOutgoingServer, "edtOutgoingUserName", QStringLiteral("C_OutgoingUserName"));
    AddRow(outgoing, "lblOutgoingUserName", QStringLiteral("Use&r name:"), edtOutgoingUserName);
    edtOutgoingPassword = NewPasswordBox(gbOutgoingServer, "edtOutgoingPassword", QStringLiteral("C_OutgoingPassword"));
    AddRow(outgoing, "lblOutgoingPassword", QStringLiteral("Passwor&d:"), edtOutgoingPassword);
    cbHideOutgoingPassword =
        Named(new QCheckBox(QStringLiteral("Hide password"), gbOutgoingServer), "cbHideOutgoingPassword");
    outgoing->addWidget(cbHideOutgoingPassword, outgoing->rowCount(), 1);
    grid->addWidget(gbOutgoingServer, grid->rowCount(), 0, 1, 3);
    // Both pairs go in with one call because they share one choice: ticking the incoming box also
    // ticks the outgoing one and masks both passwords.
    SetHidePasswordBoxes({cbHideIncomingPassword, cbHideOutgoingPassword}, {edtIncomingPassword, edtOutgoingPassword});

    // The Advanced page: ports and the secure logon of both servers.
    tsAdvanced = Named(new QWidget, "tsAdvanced");
    // The two server groups are stacked in this layout in the order of the calls below, with the
    // stretch added last to hold them at the top.
    auto* advanced = new QVBoxLayout(tsAdvanced);
    // Each server's names and columns carry its prefix ("Incoming", "Outgoing").
    const auto server = [&](const char* APrefix, const QString& AGroupCaption, const QString& APortCaption,
                            const QString& ASpaCaption, const QString& ASslCaption, QLineEdit*& APort, QCheckBox*& ASpa,
                            QCheckBox*& ASsl) {
        // The two helpers below capture this array by reference, which is fine because they are
        // used only inside this call.
        const QByteArray prefix(APrefix);
        // Joins kind, prefix and suffix. With the prefix "Incoming", name("edt", "Port") gives
        // "edtIncomingPort" and name("gbAdvanced", "Server") gives "gbAdvancedIncomingServer".
        const auto name = [&prefix](const char* AKind, const char* ASuffix) {
            return QByteArray(AKind) + prefix + ASuffix;
        };
        // Gives the column in the same way: field("Port") is "C_IncomingPort" for the first server
        // and "C_OutgoingPort" for the second. A changed prefix would therefore bind the boxes to
        // other columns.
        const auto field = [&prefix](const char* ASuffix) { return QString::fromLatin1("C_" + prefix + ASuffix); };
        auto* group = Named(new QGroupBox(AGroupCaption, tsAdvanced), name("gbAdvanced", "Server").constData());
        auto* layout = new QGridLayout(group);
        // APort, ASpa and ASsl are references to the form's own pointers, so these assignments set
        // the members. The array returned by name() lives until the end of the statement, which
        // keeps constData() valid during the call.
        APort = NewPortBox(group, name("edt", "Port").constData(), field("Port"));
        APort->setMaximumWidth(100);
        AddRow(layout, name("lbl", "Port").constData(), APortCaption, APort);
        layout->setColumnStretch(2, 1);
        ASpa = NewCheckBox(group, name("cb", "UseSecurePasswordAuth").constData(), ASpaCaption,
                           field("UseSecurePasswordAuth"));
        layout->addWidget(ASpa, layout->rowCount(), 0, 1, 3);
        ASsl = NewCheckBox(group, name("cb", "RequireSSL").constData(), ASslCaption, field("RequireSSL"));
        layout->addWidget(ASsl, layout->rowCount(), 0, 1, 3);
        advanced->addWidget(group);
    };
    server("Incoming", QStringLiteral("Incoming Server"), QStringLiteral("&Port:"),
           QStringLiteral("&Log on using Secure Password Authentication (SPA)"),
           QStringLiteral("T&his server requires an encrypted connection (SSL)"), edtIncomingPort,
           cbIncomingUseSecurePasswordAuth, cbIncomingRequireSSL);
    server("Outgoing", QStringLiteral("Outgoing Server"), QStringLiteral("P&ort:"),
           QStringLiteral("Log on &using Secure Password Authentication (SPA)"),
           QStringLiteral("Th&is server requires an encrypted connection (SSL)"), edtOutgoingPort,
           cbOutgoingUseSecurePasswordAuth, cbOutgoingRequireSSL);
    advanced->addStretch(1);
    // Index 1 puts the page between "General" and "All Fields", which the base constructor has
    // already added. The tab widget also becomes the parent of the page, which was created without
    // one.
    pcMain->insertTab(1, tsAdvanced, QStringLiteral("Advanced"));
}

TInfoClass TEditEmailAccountForm::GetInfoClass() { return AsInfoClass(TEmailAccount::ClassType()); }

QWidget* TEditEmailAccountForm::GetInitialFocusControl() { return edtEmailAddress; }

void TEditEmailAccountForm::FillAuthenticationTypes()
{
    // The texts are fetched anew on each call, so a refill picks up whatever the list offers at
    // that moment.
    TStringList items;
    TPasswordUtils::FillEmailAccountOutgoingServerAuthenticationTypeList(items);
    TqxDBColorImageComboBox* box = cbOutgoingAuthenticationType;
    // Read before the list is cleared, since clearing takes the selection with it. It is -1 when
    // nothing is chosen, and restoring that leaves the box without a choice.
    const int index = box->currentIndex();
    TInfoObject* record = InfoObject();
    // Clearing and choosing again happen on a box bound to the record, so they can look like an
    // edit. The state from before is kept to tell the two apart; without a record it is simply
    // false.
    const bool wasModified = record && record->Modified();
    {
        box->setUpdatesEnabled(false);
        // The guard turns painting on again when the block ends, also when an exception leaves it.
        // Until then the emptied list is not drawn.
        const auto enable = qScopeGuard([box] { box->setUpdatesEnabled(true); });
        box->Properties()->Clear();
        // Each text is added with the object stored at the same index of the list, so the two stay
        // paired.
        for (int i = 0; i < items.Count(); ++i)
            box->Properties()->AddItem(items.Get(i), TStringsUtils::GetObject(items, i), -1);
        // The choice is restored by position, not by text, because the captions may differ after a
        // language change. With the third entry chosen, index is 2 before the refill and 2 again
        // here. This relies on the list keeping its order.
        box->setCurrentIndex(index);
    }
    // Only a record that was unmodified before is reset. One with pending edits keeps its mark,
    // otherwise those edits would pass for saved.
    if (record && !wasModified)
        record->SetModified(false);
}

void TEditEmailAccountForm::AppLanguageChanged()
{
    TEditPasswordObjectBaseForm::AppLanguageChanged();
    FillAuthenticationTypes();
}

void TEditEmailAccountForm::InitActions()
{
    // This is the first fill of the box. The base call after it brings ticks and masks into line
    // with the stored choice.
    FillAuthenticationTypes();
    TEditPasswordObjectBaseForm::InitActions();
}

// ---- TEditFTPAccountForm ----

TEditFTPAccountForm::TEditFTPAccountForm(QWidget* AOwner) : TEditPasswordObjectBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditFTPAccountForm"));
    QGridLayout* grid = GeneralGrid();
    edtName = NewTextBox(tsGeneral, "edtName", QStringLiteral("C_Name"));
    AddRow(grid, "lblName", QStringLiteral("N&ame:"), edtName);
    edtHost = NewTextBox(tsGeneral, "edtHost", QStringLiteral("C_Host"));
    AddRow(grid, "lblHost", QStringLiteral("&Host:"), edtHost);
    // A port box accepts digits only but is bound like any other text box. Here it sits on the
    // General page, as this record has a single server.
    edtPort = NewPortBox(tsGeneral, "edtPort", QStringLiteral("C_Port"));
    AddRow(grid, "lblPort", QStringLiteral("&Port:"), edtPort);
    edtUserName = NewTextBox(tsGeneral, "edtUserName", QStringLiteral("C_UserName"));
    AddRow(grid, "lblUserName", QStringLiteral("&User name:"), edtUserName);
    edtPassword = NewPasswordBox(tsGeneral, "edtPassword", QStringLiteral("C_Password"));
    AddRow(grid, "lblPassword", QStringLiteral("Pass&word:"), edtPassword);
    cbHidePassword = Named(new QCheckBox(QStringLiteral("Hi&de password"), tsGeneral), "cbHidePassword");
    grid->addWidget(cbHidePassword, grid->rowCount(), 1);
    SetHidePasswordBoxes({cbHidePassword}, {edtPassword});
}

TInfoClass TEditFTPAccountForm::GetInfoClass() { return AsInfoClass(TFTPAccount::ClassType()); }

QWidget* TEditFTPAccountForm::GetInitialFocusControl() { return edtName; }

// ---- TEditFavoriteURLForm ----

TEditFavoriteURLForm::TEditFavoriteURLForm(QWidget* AOwner) : TEditPasswordObjectBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditFavoriteURLForm"));
    QGridLayout* grid = GeneralGrid();
    edtTitle = NewTextBox(tsGeneral, "edtTitle", QStringLiteral("C_Title"));
    AddRow(grid, "lblTitle", QStringLiteral("T&itle:"), edtTitle);
    edtURL = NewTextBox(tsGeneral, "edtURL", QStringLiteral("C_URL"));
    // The button keeps a pointer to the box and reads it at each click, so it opens the address as
    // typed at that moment.
    btnURL = NewLinkButton(tsGeneral, "btnURL", edtURL, false);
    AddRow(grid, "lblURL", QStringLiteral("&URL:"), edtURL, btnURL);
    edtUserName = NewTextBox(tsGeneral, "edtUserName", QStringLiteral("C_UserName"));
    AddRow(grid, "lblUserName", QStringLiteral("Use&r name:"), edtUserName);
    edtPassword = NewPasswordBox(tsGeneral, "edtPassword", QStringLiteral("C_Password"));
    AddRow(grid, "lblPassword", QStringLiteral("&Password:"), edtPassword);
    cbHidePassword = Named(new QCheckBox(QStringLiteral("&Hide password"), tsGeneral), "cbHidePassword");
    grid->addWidget(cbHidePassword, grid->rowCount(), 1);
    SetHidePasswordBoxes({cbHidePassword}, {edtPassword});
}

TInfoClass TEditFavoriteURLForm::GetInfoClass() { return AsInfoClass(TFavoriteURL::ClassType()); }

// The cursor starts in the address, although the title is the first row of the page.
QWidget* TEditFavoriteURLForm::GetInitialFocusControl() { return edtURL; }
