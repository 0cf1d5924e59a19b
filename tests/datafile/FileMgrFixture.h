#pragma once
// The current-file manager over a file layer that fails on demand: the persistence tests' generation over the
// embedded engine (".tcfw" here), whose files can be given a password or a missing clean-close mark, in the
// settings fixture's program, data and documents folders. A recording client stands in for the main window, and
// every dialog the manager shows is answered by the test's script.

#include "AppParamInfo.h"
#include "AppSettingsTestSupport.h"
#include "DataFileFixture.h"
#include "KdDBFileMgr.h"
#include "KdRememberedPasswordManager.h"
#include "LoginForm.h"
#include "RecentFileList.h"
#include "StartupForm.h"
#include "qxTarvinSoftwareOptions.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <map>
#include <set>

class TFaultyDBFile : public TTestDBFile {
public:
    // By file name (no folder): the password a file asks for, and the files not closed properly last time.
    static inline std::map<QString, QString> Passwords;
    static inline std::set<QString> NotClosedOK;
    static inline int Repairs = 0;
    // By file name: the files whose creation fails.
    static inline std::set<QString> CannotCreate;

    QString GetDefaultFileExt() const override { return QStringLiteral(".tcfw"); }

protected:
    std::unique_ptr<TqxConnectionBase> DoNew(const QString& AFilePathName, const QString& APassword) override
    {
        if (CannotCreate.count(QFileInfo(AFilePathName).fileName()))
            throw Exception(QStringLiteral("The disk is full."));
        return TTestDBFile::DoNew(AFilePathName, APassword);
    }
    std::unique_ptr<TqxConnectionBase> DoOpen(const QString& AFilePathName, const QString& APassword) override
    {
        const QString name = QFileInfo(AFilePathName).fileName();
        if (const auto it = Passwords.find(name); it != Passwords.end() && it->second != APassword)
            throw EqxDBInvalidPassword(QStringLiteral("Invalid password."));
        if (NotClosedOK.count(name))
            throw EKdDBFileNotCloseOK(QStringLiteral("The file was not closed properly."));
        return TTestDBFile::DoOpen(AFilePathName, APassword);
    }
    void DoRepair(const QString& AFilePathName, const QString&, const QString&, const QString&, const QString&) override
    {
        ++Repairs;
        NotClosedOK.erase(QFileInfo(AFilePathName).fileName());
    }
};

// Answers a message box (noted in AShown and confirmed; a question by the next of AReplies) or a login dialog (the
// passwords typed in turn while it refuses them, cancelled when none is left); false for any other window.
inline bool AnswerMessageOrLogin(QWidget* AWindow, QStringList& APasswords, QStringList& AShown,
                                 QList<bool>* AReplies = nullptr)
{
    if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
        AShown << QStringLiteral("message: ") + box->text();
        // A question takes the next reply when there is one; a message is confirmed.
        if (QAbstractButton* yes = box->button(QMessageBox::Yes); yes && AReplies && !AReplies->isEmpty())
            (AReplies->takeFirst() ? yes : box->button(QMessageBox::No))->click();
        else
            box->accept();
        return true;
    }
    auto* login = qobject_cast<TLoginForm*>(AWindow);
    if (!login)
        return false;
    AShown << QStringLiteral("password asked");
    const QPointer<TLoginForm> open = login;
    while (open && open->isVisible() && !APasswords.isEmpty()) {
        open->PasswordEdit()->setText(APasswords.takeFirst());
        open->OkButton()->click();
    }
    if (open && open->isVisible())
        open->SetModalResult(mrCancel);
    return true;
}

// The main window's side: a log of what the manager asked, and the recent-files list.
class TRecordingClient : public IKdDBFileMgrClient {
public:
    TRecentFileList& RecentFiles() override { return FRecent; }
    bool CanCloseCurrentFile() override
    {
        Log << QStringLiteral("can close?");
        return AllowClose;
    }
    void BeforeCloseFile() override { Log << QStringLiteral("before close"); }
    void FileOpened() override
    {
        Log << QStringLiteral("opened ") + QFileInfo(TKdDBFileBase::Sole().FilePathName()).fileName();
    }
    QWidget* Owner() override { return nullptr; }

    QStringList Log;
    bool AllowClose = true;
    TRecentFileList FRecent;
};

class FileMgrTest : public AppSettingsTest::AppSettingsFixture {
protected:
    void SetUp() override
    {
        AppSettingsFixture::SetUp();
        RegisterPersistence();
        TKdDBFileBase::RegisterSoleClass<TFaultyDBFile>();
        TKdDBFileBase::Hooks() = {};
        TFaultyDBFile::Passwords.clear();
        TFaultyDBFile::NotClosedOK.clear();
        TFaultyDBFile::Repairs = 0;
        TFaultyDBFile::CannotCreate.clear();
        TKdDBFileMgr::Seams() = {};
        RegisterRememberedPasswordManager();
        FFiles = FHome + QStringLiteral("/files/");
        QDir().mkpath(FFiles);
        QDir().mkpath(DocumentsFolder());
    }
    void TearDown() override
    {
        FManager.reset();
        UnregisterRememberedPasswordManager();
        TKdDBFileMgr::Seams() = {};
        TAppParamInfo::SetArguments({});
        FinalizePersistence();
        TKdDBFileBase::Hooks() = {};
        TTwOptions::FreeSole();
        AppSettingsFixture::TearDown();
    }

    TKdDBFileMgr& Manager()
    {
        if (!FManager)
            FManager = std::make_unique<TKdDBFileMgr>(&FClient);
        return *FManager;
    }
    // A closed data file of the test generation, made apart from the sole file (which stays as it is).
    QString MakeFile(const QString& APath)
    {
        std::unique_ptr<TKdDBFileBase> file = TKdDBFileBase::CreateOfSoleClass();
        file->New(APath, QString());
        file->TempClose();
        return APath;
    }
    QString OpenName() const
    {
        TKdDBFileBase* file = TKdDBFileBase::Sole(false);
        return file && file->Active() ? QFileInfo(file->FilePathName()).fileName() : QString();
    }

    // Answers the dialogs: a message box is noted and confirmed (a question answered by the next reply); the login
    // dialog takes the next password of the queue (cancelled when none is left); the start-up chooser takes the next
    // choice ("exit", "new:<path>", or "recent:<n>"); a file dialog selects the next file name.
    void Answer(QWidget* AWindow)
    {
        if (AnswerMessageOrLogin(AWindow, Passwords, Shown, &Replies))
            return;
        if (auto* chooser = qobject_cast<TStartupForm*>(AWindow)) {
            Shown << QStringLiteral("chooser");
            const QString choice = Choices.isEmpty() ? QStringLiteral("exit") : Choices.takeFirst();
            if (choice.startsWith(QStringLiteral("new:"))) {
                FileNames << choice.mid(4);
                chooser->NewFileButton()->click();
            } else if (choice.startsWith(QStringLiteral("recent:"))) {
                chooser->RecentFilesPopupMenu()->actions().at(choice.mid(7).toInt())->trigger();
            } else {
                chooser->ExitButton()->click();
            }
        } else if (auto* dialog = qobject_cast<QFileDialog*>(AWindow)) {
            Shown << QStringLiteral("file dialog");
            if (FileNames.isEmpty()) {
                dialog->reject();
                return;
            }
            const QFileInfo file(FileNames.takeFirst());
            dialog->setDirectory(file.absolutePath());
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file.fileName());
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            Shown << QStringLiteral("unexpected ") + AWindow->metaObject()->className();
            AWindow->close();
        }
    }

    TRecordingClient FClient;
    std::unique_ptr<TKdDBFileMgr> FManager;
    QString FFiles;
    QStringList Shown;
    QStringList Passwords;
    QStringList Choices;
    QStringList FileNames;
    QList<bool> Replies;
};
