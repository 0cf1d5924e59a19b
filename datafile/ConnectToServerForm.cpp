/*
 * Collects the server, database file, user name and password for a connection and lets the dialog
 * close with OK only after a test connection succeeds. The combo boxes are the shared state: the
 * constructor fills them from the stored recent lists, the browse buttons and the server lookup
 * write into them, and the getters read them back trimmed. Each edit runs UpdateButtons, and an
 * edit of the user name also looks up a remembered password. Execute seeds the boxes, shows the
 * form, copies the values out and passes on the password to remember; the destructor then saves
 * the recent lists.
 */
#include "ConnectToServerForm.h"

#include "DataFileLog.h"
#include "DialogFactory.h"
#include "KdDBFileBase.h"
#include "KdDBFileMgr.h"
#include "KdDialogFactory.h"
#include "KdOpPrompts.h"
#include "KdRememberedPasswordManager.h"
#include "MRUItemsManager.h"
#include "MsgBoxUtils.h"
#include "Options.h"
#include "UIUtils.h"
#include "cxUtils.h"
#include "qxAnsi.h"
#include "qxDB.h"
#include "qxFileUtils.h"
#include "qxInternetUtils.h"
#include "qxRSStore.h"
#include "qxStrUtils.h"
#include "qxTarvinSoftwareOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

// NoInsert keeps Enter from adding typed text to the list by itself; new entries are left to
// btnOKClick, after the connection test.
QComboBox* MRUBox(QWidget* AParent, const char* AName)
{
    auto* box = Named(new QComboBox(AParent), AName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(260);
    return box;
}

// Blanks and control characters at either end go.
QString Trimmed(const QString& AText)
{
    // A character counts as blank up to and including the space, so tabs and line breaks go, while
    // a non-breaking space stays. For a space, a tab, abc and a space, begin stops at 2 and end at
    // 5, and mid(2, 3) gives abc. A text of blanks alone gives an empty one.
    qsizetype begin = 0, end = AText.size();
    while (begin < end && AText.at(begin) <= QLatin1Char(' '))
        ++begin;
    while (end > begin && AText.at(end - 1) <= QLatin1Char(' '))
        --end;
    return AText.mid(begin, end - begin);
}

QStringList Items(const QComboBox* ABox)
{
    QStringList items;
    for (int i = 0; i < ABox->count(); ++i)
        items << ABox->itemText(i);
    return items;
}

// The server id as the address service's path takes it: unchanged when it holds only ASCII letters, digits and
// "-"; else the upper-case hexadecimal form of its ANSI bytes.
QString RequestID(const QString& AServerID)
{
    // A single other character turns the whole id into hexadecimal, not just that character: A 1
    // with its space becomes 412031, while A-1 stays as it is.
    const bool plain = std::all_of(AServerID.cbegin(), AServerID.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
    });
    return plain ? AServerID : QString::fromLatin1(TAnsiCodePage::FromUnicode(AServerID).toHex().toUpper());
}

// A published address as it may go into the server box: an IP address, else nothing.
QString AddressOnly(const QString& AText)
{
    const QString text = AText.trimmed();
    // QHostAddress parses without a name lookup, so a host name or an empty text gives a null
    // address and is dropped.
    return QHostAddress(text).isNull() ? QString() : text;
}

bool HasControlChars(const QString& AText)
{
    return std::any_of(AText.cbegin(), AText.cend(), [](QChar c) { return c < QLatin1Char(' '); });
}

}  // namespace

// The recent lists are filled before the signals are connected, so filling them neither looks up a
// password nor updates the buttons; the UpdateButtons at the end sets their first state. Values
// that Execute sets later do pass through the handlers.
TConnectToServerForm::TConnectToServerForm(QWidget* AOwner)
    : TqxBaseForm(AOwner),
      lblServer(Named(new QLabel(QStringLiteral("&Server:"), this), "lblServer")),
      edtServer(MRUBox(this, "edtServer")),
      btnServer(Named(new QToolButton(this), "btnServer")),
      lblDatabaseFile(Named(new QLabel(QStringLiteral("&Database file:"), this), "lblDatabaseFile")),
      edtDatabaseFile(MRUBox(this, "edtDatabaseFile")),
      btnDatabaseFile(Named(new QToolButton(this), "btnDatabaseFile")),
      lblServerID(Named(new QLabel(QStringLiteral("Server &ID:"), this), "lblServerID")),
      edtServerID(MRUBox(this, "edtServerID")),
      cbRemoteAccess(Named(new QCheckBox(QStringLiteral("Remote &access"), this), "cbRemoteAccess")),
      btnGetServerInfo(Named(new QPushButton(QStringLiteral("&Get Server Info"), this), "btnGetServerInfo")),
      gbAuthentication(Named(new QGroupBox(QStringLiteral("Authentication"), this), "gbAuthentication")),
      lblUsername(Named(new QLabel(QStringLiteral("&Username:"), gbAuthentication), "lblUsername")),
      edtUsername(MRUBox(gbAuthentication, "edtUsername")),
      lblPassword(Named(new QLabel(QStringLiteral("&Password:"), gbAuthentication), "lblPassword")),
      edtPassword(Named(new QLineEdit(gbAuthentication), "edtPassword")),
      cbRememberPassword(
          Named(new QCheckBox(QStringLiteral("&Remember password"), gbAuthentication), "cbRememberPassword")),
      btnOK(Named(new QPushButton(QStringLiteral("OK"), this), "btnOK")),
      btnCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel")),
      btnHelp(Named(new QPushButton(QStringLiteral("&Help"), this), "btnHelp"))
{
    setObjectName(QStringLiteral("ConnectToServerForm"));
    setWindowTitle(QStringLiteral("Connect to Server"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    btnServer->setText(QStringLiteral("..."));
    btnDatabaseFile->setText(QStringLiteral("..."));
    lblServer->setBuddy(edtServer);
    lblDatabaseFile->setBuddy(edtDatabaseFile);
    lblServerID->setBuddy(edtServerID);
    lblUsername->setBuddy(edtUsername);
    lblPassword->setBuddy(edtPassword);
    edtPassword->setEchoMode(QLineEdit::Password);
    btnOK->setDefault(true);
    btnHelp->setEnabled(bool(TKdDBFileMgr::Seams().ShowConnectToServerHelp));

    auto* top = new QGridLayout;
    top->addWidget(lblServer, 0, 0);
    top->addWidget(edtServer, 0, 1);
    top->addWidget(btnServer, 0, 2);
    top->addWidget(lblDatabaseFile, 1, 0);
    top->addWidget(edtDatabaseFile, 1, 1);
    top->addWidget(btnDatabaseFile, 1, 2);
    top->addWidget(lblServerID, 2, 0);
    top->addWidget(edtServerID, 2, 1);
    auto* lookup = new QHBoxLayout;
    lookup->addWidget(cbRemoteAccess);
    lookup->addStretch(1);
    lookup->addWidget(btnGetServerInfo);
    top->addLayout(lookup, 3, 1);
    top->setColumnStretch(1, 1);
    auto* login = new QGridLayout(gbAuthentication);
    login->addWidget(lblUsername, 0, 0);
    login->addWidget(edtUsername, 0, 1);
    login->addWidget(lblPassword, 1, 0);
    login->addWidget(edtPassword, 1, 1);
    login->addWidget(cbRememberPassword, 2, 1);
    login->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addWidget(gbAuthentication);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The recent entries, the server id and the remember choice of the last time.
    const std::pair<QComboBox*, const QString*> lists[] = {{edtServer, &TMRUItemsManager::MRUServers},
                                                           {edtDatabaseFile, &TMRUItemsManager::MRUDatabaseFiles},
                                                           {edtUsername, &TMRUItemsManager::MRUUsernames},
                                                           {edtServerID, &TMRUItemsManager::MRUServerIDs}};
    for (const auto& list : lists) {
        QStringList items;
        TMRUItemsManager::LoadMRUItems(*list.second, items);
        list.first->addItems(items);
        // Adding items to an empty combo box selects the first one, so the edit text is cleared to
        // start blank.
        list.first->setEditText(QString());
    }
    const TOptions& options = TOptions::Sole();
    QString serverID = options.ServerID();
    // With no id stored, the network version falls back to the id from TTwOptions.
    if (serverID.isEmpty() && options.NetworkVersion())
        serverID = TTwOptions::Sole().ID();
    TcxUtils::SetTextForMRUEdit(edtServerID, serverID);
    cbRememberPassword->setChecked(options.RememberServerPassword());

    for (QComboBox* box : {edtServer, edtDatabaseFile, edtServerID})
        connect(box, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
    // Login names are the server's upper-case account names.
    connect(edtUsername, &QComboBox::editTextChanged, this, [this](const QString& AText) {
        Application::Guarded([this, AText] {
            // setEditText sends editTextChanged again, this time in upper case, so the nested call
            // does the lookup and the button update and this one returns. The cursor is put back
            // because setting the text moves it to the end: typing b between A and C gives ABC
            // with the cursor still at 2, after the B.
            if (AText != AText.toUpper()) {
                const int cursor = edtUsername->lineEdit()->cursorPosition();
                edtUsername->setEditText(AText.toUpper());
                edtUsername->lineEdit()->setCursorPosition(cursor);
                return;
            }
            UsernameChanged();
            UpdateButtons();
        });
    });
    connect(edtPassword, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(cbRemoteAccess, &QCheckBox::clicked, this, [](bool AChecked) {
        Application::Guarded([AChecked] {
            if (AChecked)
                TKdOpPrompts::PromptRemoteAccess();
        });
    });
    connect(btnServer, &QToolButton::clicked, this, [this] { Application::Guarded([this] { btnServerClick(); }); });
    connect(btnDatabaseFile, &QToolButton::clicked, this,
            [this] { Application::Guarded([this] { btnDatabaseFileClick(); }); });
    connect(btnGetServerInfo, &QPushButton::clicked, this,
            [this] { Application::Guarded([this] { btnGetServerInfoClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(btnHelp, &QPushButton::clicked, this, [] {
        Application::Guarded([] {
            if (const auto& help = TKdDBFileMgr::Seams().ShowConnectToServerHelp)
                help();
        });
    });
    edtServer->setFocus();
    UpdateButtons();
}

// Runs after OK and after Cancel alike. A destructor is noexcept by default, so an exception let
// out here would end the program; hence the catch for everything, which logs and goes on. The
// boxes still exist at this point, as the QWidget base destructor deletes the children later.
TConnectToServerForm::~TConnectToServerForm()
{
    try {
        SaveMRULists();
    } catch (...) {
        qCWarning(lcDataFile) << "The connect dialog's recent entries were not saved:"
                              << ExceptionMessage(std::current_exception());
    }
}

void TConnectToServerForm::SaveMRULists()
{
    TMRUItemsManager::SaveMRUServers(Items(edtServer), false);
    TMRUItemsManager::SaveMRUDatabaseFiles(Items(edtDatabaseFile), false);
    TMRUItemsManager::SaveMRUUsernames(Items(edtUsername), false);
    TMRUItemsManager::SaveMRUServerIDs(Items(edtServerID), false);
    // An empty box keeps the id stored earlier. The id is taken from the edit text, so it is
    // stored even after Cancel, whereas the lists above hold only the boxes' entries and not text
    // that was merely typed.
    if (!ServerID().isEmpty())
        TOptions::Sole().SetServerID(ServerID());
}

QString TConnectToServerForm::Server() const { return Trimmed(edtServer->currentText()); }
QString TConnectToServerForm::DatabaseFile() const { return Trimmed(edtDatabaseFile->currentText()); }
QString TConnectToServerForm::ServerID() const { return Trimmed(edtServerID->currentText()); }
QString TConnectToServerForm::Username() const { return Trimmed(edtUsername->currentText()).toUpper(); }
// Not trimmed like the other getters, because blanks may be part of a password.
QString TConnectToServerForm::Password() const { return edtPassword->text(); }

QString TConnectToServerForm::ServerCaption() const { return TStrUtils::StripHotkey(lblServer->text()); }
QString TConnectToServerForm::DatabaseFileCaption() const { return TStrUtils::StripHotkey(lblDatabaseFile->text()); }
QString TConnectToServerForm::ServerIDCaption() const { return TStrUtils::StripHotkey(lblServerID->text()); }
QString TConnectToServerForm::UsernameCaption() const { return TStrUtils::StripHotkey(lblUsername->text()); }
QString TConnectToServerForm::PasswordCaption() const { return TStrUtils::StripHotkey(lblPassword->text()); }

void TConnectToServerForm::UpdateButtons()
{
    // The server id enables only the lookup; OK does not need it, since the connection is made
    // from the other four values. An empty password keeps OK disabled.
    btnGetServerInfo->setEnabled(!ServerID().isEmpty());
    btnOK->setEnabled(!Server().isEmpty() && !DatabaseFile().isEmpty() && !Username().isEmpty() &&
                      !Password().isEmpty());
}

// Runs when the user name changes, not when the server or file does, so those two must be filled
// in first for the lookup to use them. If nothing is remembered, a password already typed is left
// alone.
void TConnectToServerForm::UsernameChanged()
{
    if (!cbRememberPassword->isChecked())
        return;
    const QString remembered = TKdRememberedPasswordManager::GetPasswordForUser(Server(), DatabaseFile(), Username());
    if (!remembered.isEmpty())
        edtPassword->setText(remembered);
}

void TConnectToServerForm::btnServerClick()
{
    QString computer = Server();
    if (TFileUtils::SelectComputer(ServerCaption(), computer, this))
        edtServer->setEditText(computer);
}

void TConnectToServerForm::btnDatabaseFileClick()
{
    // A filter supplied through Seams wins over the factory's default.
    const auto& filter = TKdDBFileMgr::Seams().KdDBFileFilter;
    auto dialog = TDialogFactory::CreateDialog<TqxOpenDialog>(
        this, {}, filter ? filter(true) : TKdDialogFactory::KdDBFileFilter(), TDialogFactory::StandardOpenOptions);
    if (dialog->Execute())
        edtDatabaseFile->setEditText(dialog->FileName);
}

void TConnectToServerForm::btnGetServerInfoClick()
{
    const QString serverID = ServerID();
    const QString base = TTwOptions::Sole().AddressServiceURL();
    if (serverID.isEmpty() || base.isEmpty())
        return;
    QString reply;
    {
        // The inner block ends the busy cursor as soon as the request returns, also if it throws.
        TUIUtils::TBusyCursor busy;
        reply = TInternetUtils::TryGetHttpURL(base + QStringLiteral("u/info_") + RequestID(serverID));
    }
    if (reply.trimmed().isEmpty())
        return;
    // Outside input: it only fills the boxes, and only with values of their kind.
    const TTwOptions info(reply);
    const QString address = AddressOnly(cbRemoteAccess->isChecked() ? info.IP() : info.LocalIP());
    const int port = info.DBPort();
    // The port is written after a slash unless it is 3050: 3051 gives the address followed by
    // /3051, 3050 the address alone. A bad address or a port outside 1 to 65535 leaves the server
    // box alone, while the file below is still considered.
    if (!address.isEmpty() && port > 0 && port <= 65535)
        edtServer->setEditText(port == 3050 ? address : address + QLatin1Char('/') + QString::number(port));
    const QString file = Trimmed(info.DBFile());
    if (!file.isEmpty() && !HasControlChars(file))
        edtDatabaseFile->setEditText(file);
}

// A failed test shows its message and aborts before SetModalResult, so the dialog stays open for
// another try. The Abort in a handler is not caught by the catch blocks beside it, since those
// cover just the try block.
void TConnectToServerForm::btnOKClick()
{
    const QString server = Server();
    try {
        QString actualServer;
        TKdDBFileBase::CreateOfSoleClass()->TestConnectToServer(server, DatabaseFile(), Username(), Password(),
                                                                actualServer);
        // The test may report a different server name; putting it in the box makes the recent list
        // and Execute use it.
        if (!actualServer.isEmpty() && actualServer != server)
            edtServer->setEditText(actualServer);
    } catch (const EqxDBInvalidFileFormat& e) {
        TMsgBoxUtils::ShowInfo(e.Message(), this);
        if (const auto& help = TKdDBFileMgr::Seams().ShowConnectToServerHelp)
            help();
        Abort();
    } catch (const EqxDBException& e) {
        TMsgBoxUtils::ShowInfo(e.Message(), this);
        Abort();
    } catch (const EKdDBFileException& e) {
        TMsgBoxUtils::ShowInfo(e.Message(), this);
        Abort();
    } catch (const EAbort&) {
        // An abort carries no message for the user, so it passes on here before the general
        // handler could report it as a failed connection.
        throw;
    } catch (const Exception&) {
        // Other errors get a general text with the server as it was when OK was clicked.
        TMsgBoxUtils::ShowInfo(TqxRSStore::Sole().Fmt(QStringLiteral("CannotConnectToServerFmt"), {server}), this);
        Abort();
    }
    // What reached the server is offered again next time.
    for (QComboBox* box : {edtServer, edtDatabaseFile, edtUsername, edtServerID})
        TcxUtils::SetTextForMRUEdit(box, Trimmed(box->currentText()));
    // Reached only after a successful test, so a failed or cancelled attempt does not change the
    // stored choice.
    TOptions::Sole().SetRememberServerPassword(cbRememberPassword->isChecked());
    SetModalResult(mrOk);
}

// AServer, AFilePathName and AUsername go in and out, AUserPassword only out; on Cancel all four
// stay untouched.
bool TConnectToServerForm::Execute(QString& AServer, QString& AFilePathName, QString& AUsername, QString& AUserPassword,
                                   QWidget* AOwner)
{
    auto form = std::make_unique<TConnectToServerForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm));
    TcxUtils::SetTextForMRUEdit(form->edtServer, AServer);
    TcxUtils::SetTextForMRUEdit(form->edtDatabaseFile, AFilePathName);
    // The user name is set last, because its change starts the password lookup, which reads the
    // server and file boxes.
    TcxUtils::SetTextForMRUEdit(form->edtUsername, AUsername.toUpper());
    if (form->ShowModal() != mrOk)
        return false;
    AServer = form->Server();
    AFilePathName = form->DatabaseFile();
    AUsername = form->Username();
    AUserPassword = form->Password();
    // With the box unticked an empty password is passed on, so both calls below are made either
    // way. The second uses the same three values as the lookup in UsernameChanged, so they must be
    // the final ones read back from the form.
    const QString remembered = form->cbRememberPassword->isChecked() ? AUserPassword : QString();
    TKdRememberedPasswordManager::SaveUsernameAndPasswordForConnectServer(AServer, AFilePathName, AUsername,
                                                                          remembered);
    TKdRememberedPasswordManager::SavePasswordForUser(AServer, AFilePathName, AUsername, remembered);
    return true;
}
