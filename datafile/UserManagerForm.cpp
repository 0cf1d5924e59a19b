/*
 * Lists the users in a table and runs the commands on the selected one. The user's key, stored in
 * the first cell of its row, ties everything together: a command takes it from the selection, lets
 * TUserManager or a dialog do the work, then finds the row by key again and redraws or removes it.
 * The table is filled once, in the constructor, so the other rows keep the state they had at
 * opening. Actions hold the enabled state and the buttons copy it. A change of selection refreshes
 * both the actions and the connection text.
 */
#include "UserManagerForm.h"

#include "ChangeUserPasswordForm.h"
#include "ConnectToServerForm.h"
#include "EditUserForm.h"
#include "KdDBFileBase.h"
#include "KdOpPrompts.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "Options.h"
#include "UIUtils.h"
#include "User.h"
#include "qxFIBDB.h"
#include "qxHostUtils.h"
#include "qxMessages.h"
#include "qxTarvinSoftwareOptions.h"
#include "qxValueUtils.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// Hands the widget back, so it can be created, named and stored within one member initializer.
template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

QAction* NamedAction(const QString& AText, QObject* AOwner, const char* AName)
{
    auto* action = new QAction(AText, AOwner);
    action->setObjectName(QLatin1String(AName));
    return action;
}

}  // namespace

TUserManagerForm::TUserManagerForm(QWidget* AOwner)
    : TqxBaseForm(AOwner),
      lblUsers(Named(new QLabel(QStringLiteral("&Users:"), this), "lblUsers")),
      lvUsers(Named(new QTableWidget(0, 4, this), "lvUsers")),
      mmInfoForConnectToServer(Named(new QPlainTextEdit(this), "mmInfoForConnectToServer")),
      actAdd(NamedAction(QStringLiteral("&Add..."), this, "actAdd")),
      actEdit(NamedAction(QStringLiteral("&Edit..."), this, "actEdit")),
      actChangePassword(NamedAction(QStringLiteral("Change &Password..."), this, "actChangePassword")),
      actDelete(NamedAction(QStringLiteral("&Delete"), this, "actDelete")),
      actClose(NamedAction(QStringLiteral("&Close"), this, "actClose")),
      actCopyToClipboard(NamedAction(QStringLiteral("Copy &to Clipboard"), this, "actCopyToClipboard"))
{
    setObjectName(QStringLiteral("UserManagerForm"));
    setWindowTitle(QStringLiteral("User Management"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    lblUsers->setBuddy(lvUsers);
    // Four labels for the four columns made in the initializer list, in the order in which
    // ShowUser fills the cells.
    lvUsers->setHorizontalHeaderLabels({QStringLiteral("Username"), QStringLiteral("Full Name"),
                                        QStringLiteral("Active"), QStringLiteral("Connected")});
    // Whole rows and one at a time: SelectedKey looks at a single selected cell and relies on the
    // others being in the same row.
    lvUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be typed into; a change has to go through a dialog and TUserManager, or the
    // table would differ from the database.
    lvUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvUsers->verticalHeader()->hide();
    lvUsers->horizontalHeader()->setStretchLastSection(true);
    lvUsers->setMinimumSize(460, 200);
    mmInfoForConnectToServer->setReadOnly(true);
    mmInfoForConnectToServer->setMinimumHeight(130);

    auto* commands = new QVBoxLayout;
    for (QAction* action : {actAdd, actEdit, actChangePassword, actDelete}) {
        auto* button = new QPushButton(this);
        // Drops the prefix "act" and puts "btn" in its place: "actAdd" gives "btnAdd". A new
        // action in this list needs a three-letter prefix too.
        button->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
        button->setText(action->text());
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        // A QPushButton does not follow a QAction by itself, so state and text are copied at each
        // change. Without this, UpdateActions would disable the action while its button still
        // looked usable.
        connect(action, &QAction::changed, button, [button, action] {
            button->setEnabled(action->isEnabled());
            button->setText(action->text());
        });
        commands->addWidget(button);
    }
    commands->addStretch(1);
    auto* btnClose = Named(new QPushButton(actClose->text(), this), "btnClose");
    connect(btnClose, &QPushButton::clicked, actClose, &QAction::trigger);
    commands->addWidget(btnClose);
    auto* top = new QHBoxLayout;
    top->addWidget(lvUsers, 1);
    top->addLayout(commands);
    auto* copy = Named(new QPushButton(actCopyToClipboard->text(), this), "btnCopyToClipboard");
    connect(copy, &QPushButton::clicked, actCopyToClipboard, &QAction::trigger);
    // Connected by hand because this button is made outside the loop above; only the enabled state
    // is followed, as its text stays the same.
    connect(actCopyToClipboard, &QAction::changed, copy,
            [copy, this] { copy->setEnabled(actCopyToClipboard->isEnabled()); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(lblUsers);
    layout->addLayout(top);
    layout->addWidget(mmInfoForConnectToServer);
    layout->addWidget(copy, 0, Qt::AlignRight);

    // Builds the slot for a command. The handlers can throw, for instance EqxDBException from
    // TUserManager, and Qt does not support exceptions leaving a slot, so each runs inside
    // Application::Guarded. The member pointer is captured by value because the slot outlives this
    // constructor.
    const auto guard = [this](void (TUserManagerForm::*AHandler)()) {
        return [this, AHandler] { Application::Guarded([this, AHandler] { (this->*AHandler)(); }); };
    };
    connect(actAdd, &QAction::triggered, this, guard(&TUserManagerForm::actAddExecute));
    connect(actEdit, &QAction::triggered, this, guard(&TUserManagerForm::actEditExecute));
    connect(actChangePassword, &QAction::triggered, this, guard(&TUserManagerForm::actChangePasswordExecute));
    connect(actDelete, &QAction::triggered, this, guard(&TUserManagerForm::actDeleteExecute));
    connect(actCopyToClipboard, &QAction::triggered, this, guard(&TUserManagerForm::actCopyToClipboardExecute));
    connect(actClose, &QAction::triggered, this, [this] { SetModalResult(mrCancel); });
    connect(lvUsers, &QTableWidget::itemSelectionChanged, this, [this] {
        Application::Guarded([this] {
            UpdateActions();
            FillInfoForConnectToServer();
        });
    });
    // Goes through the action and not the handler, so a double click gets the same guard and does
    // nothing while editing is disabled.
    connect(lvUsers, &QTableWidget::cellDoubleClicked, actEdit, &QAction::trigger);

    for (const TKdUserInfo& user : TUserManager::GetUsers()) {
        lvUsers->insertRow(lvUsers->rowCount());
        ShowUser(lvUsers->rowCount() - 1, user);
    }
    // Filling the table selects nothing, so the selection handler has not run; the first state is
    // set by hand.
    UpdateActions();
    FillInfoForConnectToServer();
    // A server of this computer that still has its installation password: the administrator is asked to change it.
    if (LoggedInWithFactoryPassword() && TOptions::Sole().ChangeSYSDBAPasswordPrompt())
        PostPrivateMessage(this, WM_CHANGESYSDBAPASSWORD);
}

bool TUserManagerForm::LoggedInWithFactoryPassword()
{
    // The password this login was taken with is the server's own answer; the shared options hold the factory
    // password whenever they were never given another, whatever the server has.
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    // Sole(false) may answer null, so that is tested before the file is asked anything.
    if (!file || !file->Active() || !file->ConnectedToLocalServer())
        return false;
    // The login's name and password are read from the Firebird connection class. For another kind
    // of connection, or none, the cast gives null and the answer is false.
    const auto* conn = dynamic_cast<const TqxFIBConnection*>(file->Conn());
    return conn && TUser::IsSYSDBA(conn->UserName()) && conn->Password() == TTwOptions::Sole().DefaultSYSDBAPassword();
}

bool TUserManagerForm::PrivateMessage(TqxMessageEvent& AMessage)
{
    // Only the form's own message is handled here; the rest must reach the base class, or its
    // messages would be lost.
    if (AMessage.Msg() == WM_CHANGESYSDBAPASSWORD) {
        TKdOpPrompts::PromptChangeSYSDBAPassword();
        return true;
    }
    return TqxBaseForm::PrivateMessage(AMessage);
}

// Serves new and existing rows alike: setItem deletes the item it replaces. The row itself must
// already be there. The table is unsorted; with sorting on, setting a cell could move the row
// halfway through the loop.
void TUserManagerForm::ShowUser(int ARow, const TKdUserInfo& AUser)
{
    const QString texts[] = {AUser.Username, AUser.FullName, TqxUtils::BoolToLocalYesNoStr(AUser.Active),
                             TqxUtils::BoolToLocalYesNoStr(AUser.Connected)};
    for (int column = 0; column < 4; ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        // The key sits in the first column only, which is where RowOfKey and SelectedKey read it.
        if (column == 0)
            item->setData(Qt::UserRole, AUser.Key);
        lvUsers->setItem(ARow, column, item);
    }
}

// With keys 1, 7 and 9 in the table, key 7 gives row 1 and key 8 gives -1. A caller that passes
// the result straight to item() must hold a key known to be listed.
int TUserManagerForm::RowOfKey(int AKey) const
{
    for (int row = 0; row < lvUsers->rowCount(); ++row)
        if (lvUsers->item(row, 0)->data(Qt::UserRole).toInt() == AKey)
            return row;
    return -1;
}

int TUserManagerForm::SelectedKey() const
{
    // Holds one item per selected cell, four for a row, so the first is enough to find the row.
    const QList<QTableWidgetItem*> selected = lvUsers->selectedItems();
    if (selected.isEmpty())
        return TqxUtils::InvalidID;
    return lvUsers->item(selected.first()->row(), 0)->data(Qt::UserRole).toInt();
}

void TUserManagerForm::UpdateActions()
{
    const int key = SelectedKey();
    const bool selected = !TqxUtils::IsInvalidID(key);
    actAdd->setEnabled(true);
    actEdit->setEnabled(selected);
    actChangePassword->setEnabled(selected);
    actCopyToClipboard->setEnabled(selected);
    // The administrator cannot be deleted from here. The name is looked up only when something is
    // selected, so RowOfKey gets a listed key.
    actDelete->setEnabled(selected && !TUser::IsSYSDBA(lvUsers->item(RowOfKey(key), 0)->text()));
}

QString TUserManagerForm::InfoForConnectToServer() const { return mmInfoForConnectToServer->toPlainText(); }

void TUserManagerForm::FillInfoForConnectToServer()
{
    const int key = SelectedKey();
    if (TqxUtils::IsInvalidID(key)) {
        mmInfoForConnectToServer->clear();
        return;
    }
    // The connect dialog's own captions, so the user finds each value in the box of that name.
    if (!FConnectDialog) {
        // The form is its owner and it is kept for later calls, so changing the selection does not
        // build a dialog each time.
        FConnectDialog = new TConnectToServerForm(this);
        FConnectDialog->EnsureLocalized();
    }
    const TConnectToServerForm& captions = *FConnectDialog;
    const TTwOptions& shared = TTwOptions::Sole();
    const int port = shared.DBPort();
    // Firebird's default port is left out, as a client uses it unasked. Port 3051 would add
    // "/3051" to both the host name and the local address.
    const QString portPart = port == 3050 ? QString() : QLatin1Char('/') + QString::number(port);
    const QString file = TKdDBFileBase::Sole(false) ? TKdDBFileBase::Sole(false)->FilePathName() : QString();
    // One entry per line, the empty one separating the title from the values. The password entry
    // is a fixed row of stars and says nothing about the real one, not even its length.
    const QStringList lines = {
        captions.windowTitle() + QLatin1Char(':'),
        QString(),
        captions.ServerIDCaption() + QLatin1Char(' ') + shared.ID(),
        captions.ServerCaption() + QLatin1Char(' ') + TqxUtils::GetHostName() + portPart + QStringLiteral(" or ") +
            TqxUtils::GetLocalIP() + portPart,
        captions.DatabaseFileCaption() + QLatin1Char(' ') + file,
        captions.UsernameCaption() + QLatin1Char(' ') + lvUsers->item(RowOfKey(key), 0)->text(),
        captions.PasswordCaption() + QStringLiteral(" ******"),
    };
    mmInfoForConnectToServer->setPlainText(lines.join(QLatin1Char('\n')));
    // Back to the top, so the title is in view when the text is longer than the box.
    mmInfoForConnectToServer->moveCursor(QTextCursor::Start);
}

void TUserManagerForm::actAddExecute()
{
    // The invalid key asks the dialog for a new user; after OK it holds the key of the saved one.
    int key = TqxUtils::InvalidID;
    if (!TEditUserForm::Execute(key, this, true))
        return;
    // The key may already be listed, since saving under a known name updates that user's row. Then
    // the old table row is redrawn and no duplicate is added.
    const int existing = RowOfKey(key);
    const int row = existing >= 0 ? existing : lvUsers->rowCount();
    if (existing < 0)
        lvUsers->insertRow(row);
    ShowUser(row, TUserManager::GetUser(key));
    // Selecting a newly added row fires the selection handler, which brings the actions and the
    // connection text up to date.
    lvUsers->selectRow(row);
}

void TUserManagerForm::actEditExecute()
{
    int key = SelectedKey();
    if (TqxUtils::IsInvalidID(key) || !TEditUserForm::Execute(key, this, true))
        return;
    // Read again from the database and the server, so the row shows what was saved and whether the
    // user is connected now.
    ShowUser(RowOfKey(key), TUserManager::GetUser(key));
    // The selection has not moved, so its handler does not run and the text is refreshed here.
    FillInfoForConnectToServer();
}

void TUserManagerForm::actDeleteExecute()
{
    const int key = SelectedKey();
    if (TqxUtils::IsInvalidID(key))
        return;
    // Asked afresh, because the Connected column may date from when the form opened.
    const TKdUserInfo user = TUserManager::GetUser(key);
    if (user.Connected) {
        TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Get(QStringLiteral("CannotModifyOrDeleteConnectedUser")), this);
        // Control must not come back from here, or the question and the deletion below would
        // follow for a connected user.
        Abort();
    }
    if (!TMsgBoxUtils::ShowYesNo(TKdRSStore::Sole().Fmt(QStringLiteral("QueryDeleteFmt"), {user.Username}), mbrYes,
                                 this))
        return;
    // The database comes first: if this raises, the table still lists the user.
    TUserManager::DeleteUser(key);
    lvUsers->removeRow(RowOfKey(key));
    // Called directly, so the commands and the text fit whatever selection the removal leaves.
    UpdateActions();
    FillInfoForConnectToServer();
}

void TUserManagerForm::actChangePasswordExecute()
{
    const int key = SelectedKey();
    // The test for a selection comes first, so the name is read from a row that exists.
    if (TqxUtils::IsInvalidID(key) || !TChangeUserPasswordForm::Execute(lvUsers->item(RowOfKey(key), 0)->text(), this))
        return;
    ShowUser(RowOfKey(key), TUserManager::GetUser(key));
    FillInfoForConnectToServer();
}

// Copies the box as it stands, stars included, so the password has to be passed on separately.
void TUserManagerForm::actCopyToClipboardExecute() { QGuiApplication::clipboard()->setText(InfoForConnectToServer()); }

void TUserManagerForm::Execute(QWidget* AOwner)
{
    // ShowModal returns once the form is closed, so the pointer can own it and destroys it here
    // even when an exception passes through.
    auto form = std::make_unique<TUserManagerForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm));
    form->ShowModal();
}
