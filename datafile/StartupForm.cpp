/*
 * Collects what to open at start-up and leaves the opening to the caller. Each choice fills the
 * same result fields and then sets mrOk, while a cancelled sub-dialog returns early and leaves the
 * chooser on screen. A non-empty FServer marks a server connection, so the handlers for local
 * files clear it. When asked to connect at once, the form posts itself a message on its first
 * show, and PrivateMessage then takes the same path as the Connect button.
 */
#include "StartupForm.h"

#include "AppInfo.h"
#include "KdDBFileMgr.h"
#include "KdRSStore.h"
#include "KdUtils.h"
#include "Options.h"
#include "qxDBUtils.h"
#include "qxFileUtils.h"
#include "qxMessages.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The chooser opens the connect-to-server dialog of its own accord.
constexpr int WM_STARTUP_CONNECTTOSERVER = 4006;
// The options number their recent files from 1, so the loop in BuildRecentFilesMenu runs from 1 to
// 5 inclusive.
constexpr int RecentEntryCount = 5;

// Gives the widget its object name and hands it back unchanged in type for the member being
// initialized.
template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

// A template because the choices mix a tool button and push buttons; this gives them the same icon
// size, minimum height and full width, so they line up as one column.
template <typename T>
T* ChoiceButton(T* AButton, QStyle::StandardPixmap AIcon)
{
    AButton->setIcon(AButton->style()->standardIcon(AIcon));
    AButton->setIconSize(QSize(24, 24));
    AButton->setMinimumHeight(40);
    AButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return AButton;
}

}  // namespace

TStartupForm::TStartupForm(QWidget* AOwner, TKdDBFileMgr* ADBFileMgr, bool AConnectToServer)
    : TqxBaseForm(AOwner),
      FDBFileMgr(ADBFileMgr),
      FConnectToServer(AConnectToServer),
      lblPrompt(Named(new QLabel(this), "lblPrompt")),
      btnOpenFile(Named(new QToolButton(this), "btnOpenFile")),
      btnNewFile(Named(new QPushButton(QStringLiteral("&New File..."), this), "btnNewFile")),
      btnConnectToServer(Named(new QPushButton(QStringLiteral("&Connect to Server..."), this), "btnConnectToServer")),
      btnExit(Named(new QPushButton(QStringLiteral("E&xit"), this), "btnExit"))
{
    setObjectName(QStringLiteral("StartupForm"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    lblPrompt->setWordWrap(true);
    lblPrompt->setTextFormat(Qt::PlainText);
    lblPrompt->setMinimumWidth(380);
    btnOpenFile->setText(QStringLiteral("&Open File..."));
    // A tool button shows only its icon by default, so the text has to be asked for.
    btnOpenFile->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ChoiceButton(btnOpenFile, QStyle::SP_DialogOpenButton);
    ChoiceButton(btnNewFile, QStyle::SP_FileIcon);
    ChoiceButton(btnConnectToServer, QStyle::SP_DriveNetIcon);
    // Push buttons in a dialog can become the default for Enter; this keeps Exit from being
    // triggered that way.
    btnExit->setAutoDefault(false);
    // Connecting needs the connect-to-server dialog of the network installation.
    btnConnectToServer->setEnabled(bool(TKdDBFileMgr::Seams().ConnectToServerDialog));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(lblPrompt);
    layout->addSpacing(8);
    layout->addWidget(btnOpenFile);
    layout->addWidget(btnNewFile);
    layout->addWidget(btnConnectToServer);
    layout->addSpacing(8);
    layout->addWidget(btnExit, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    BuildRecentFilesMenu();
    connect(btnOpenFile, &QToolButton::clicked, this, [this] { Application::Guarded([this] { btnOpenFileClick(); }); });
    connect(btnNewFile, &QPushButton::clicked, this, [this] { Application::Guarded([this] { btnNewFileClick(); }); });
    connect(btnConnectToServer, &QPushButton::clicked, this,
            [this] { Application::Guarded([this] { btnConnectToServerClick(); }); });
    connect(btnExit, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    EndLocalize();
}

// The product name serves both as the window title and as the argument of the prompt.
void TStartupForm::EndLocalize()
{
    const QString product = TAppInfo::ProductName();
    setWindowTitle(product);
    lblPrompt->setText(TKdRSStore::Sole().Fmt(QStringLiteral("OpenOrNewKdDBFilePromptFmt"), {product}));
}

// Gathers the usable entries first and creates the menu only if there are some. Otherwise
// FRecentFilesPopupMenu stays null and the Open button has no arrow.
void TStartupForm::BuildRecentFilesMenu()
{
    QStringList entries;
    const TOptions& options = TOptions::Sole();
    for (int i = 1; i <= RecentEntryCount; ++i) {
        QString entry = options.GetRecentFile(i);
        if (entry.isEmpty())
            continue;
        // A name neither absolute nor "server:path" lies in the program's data folder, as the options store it.
        if (TFileUtils::IsRelativePathFileName(entry))
            entry = TAppInfo::AppDataPath() + entry;
        // A local entry is listed only while its file exists. A server entry is listed without a
        // check, since its path is not one on this machine's disk.
        if (TDBUtils::DataSourceContainsServerInfo(entry) || QFileInfo(entry).isFile())
            entries << entry;
    }
    if (entries.isEmpty())
        return;
    FRecentFilesPopupMenu = new QMenu(this);
    FRecentFilesPopupMenu->setObjectName(QStringLiteral("RecentFilesPopupMenu"));
    for (const QString& entry : entries) {
        QAction* item = FRecentFilesPopupMenu->addAction(entry);
        // The entry is captured by value: the loop's reference is gone by the time the user picks
        // an item.
        connect(item, &QAction::triggered, this,
                [this, entry] { Application::Guarded([this, entry] { RecentFileClick(entry); }); });
    }
    btnOpenFile->setMenu(FRecentFilesPopupMenu);
    // In this mode the button's main part still emits clicked and opens the file dialog, and only
    // the arrow shows the menu.
    btnOpenFile->setPopupMode(QToolButton::MenuButtonPopup);
}

// The result fields are written only after the dialog was accepted, so cancelling changes nothing
// and the chooser stays open.
void TStartupForm::btnOpenFileClick()
{
    QString file;
    if (!FDBFileMgr->ExecuteOpenDialog(file))
        return;
    // The connect dialog is given FServer by reference and may have left a name in it; with one
    // still there, the chosen file would be taken for a server's.
    FServer.clear();
    FFilePathName = file;
    FCreateNewFile = false;
    SetModalResult(mrOk);
}

void TStartupForm::btnNewFileClick()
{
    QString file;
    if (!FDBFileMgr->ExecuteNewDialog(file))
        return;
    FServer.clear();
    FFilePathName = file;
    // This flag is the only difference from opening: the path names a file that is still to be
    // created.
    FCreateNewFile = true;
    SetModalResult(mrOk);
}

// The connect dialog writes its answers straight into the four fields through references.
void TStartupForm::btnConnectToServerClick()
{
    // The hook is tested again although the button is disabled without it, because the posted
    // message gets here without the button.
    const auto& dialog = TKdDBFileMgr::Seams().ConnectToServerDialog;
    if (!dialog || !dialog(FServer, FFilePathName, FUsername, FUserPassword, this))
        return;
    FCreateNewFile = false;
    SetModalResult(mrOk);
}

// The entry is split into server, path and login. If no server comes out of it, the whole entry is
// taken as a local path, replacing whatever the split put there.
void TStartupForm::RecentFileClick(const QString& AEntry)
{
    TKdUtils::ExtractDataSource(AEntry, FServer, FFilePathName, FUsername, FUserPassword);
    if (FServer.isEmpty())
        FFilePathName = AEntry;
    FCreateNewFile = false;
    SetModalResult(mrOk);
}

// A window can be shown more than once, so FConnectPosted limits the request to the first time.
// Posting lets the show event finish before the modal connect dialog opens over the chooser.
void TStartupForm::showEvent(QShowEvent* AEvent)
{
    TqxBaseForm::showEvent(AEvent);
    if (FConnectToServer && !FConnectPosted) {
        FConnectPosted = true;
        PostPrivateMessage(this, WM_STARTUP_CONNECTTOSERVER);
    }
}

// Returning true marks the message as handled; other messages go on to the base class.
bool TStartupForm::PrivateMessage(TqxMessageEvent& AMessage)
{
    if (AMessage.Msg() == WM_STARTUP_CONNECTTOSERVER) {
        btnConnectToServerClick();
        return true;
    }
    return TqxBaseForm::PrivateMessage(AMessage);
}
