/*
 * Builds the password dialogs and decides when they may close. The OK button leads to Accept(),
 * which calls the virtual CheckPassword(); a wrong password arrives there as EqxDBInvalidPassword
 * and becomes a message, and the dialog stays open. The module and server forms replace only the
 * check and the prompt, and reuse the rest. The static functions show a form modally and act on
 * the typed text only after mrOk.
 */
#include "LoginForm.h"

#include "KdDBFileBase.h"
#include "KdModulePasswords.h"
#include "KdRSStore.h"
#include "KdRememberedPasswordManager.h"
#include "KdUtils.h"
#include "MsgBoxUtils.h"
#include "Options.h"
#include "UIUtils.h"
#include "qxDB.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Returns the widget it was given, so that members can be created and named within the
// constructor's initializer list.
template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

EqxDBInvalidPassword InvalidPassword()
{
    return EqxDBInvalidPassword(TKdRSStore::Sole().Get(QStringLiteral("InvalidPassword")));
}

}  // namespace

TLoginForm::TLoginForm(QWidget* AOwner, const QString& AFilePathName, TKdDBFileBase* ADBFile,
                       const QString& ADisplayFilePathName, TCheckPasswordFunc ACheckPasswordFunc,
                       bool AAllowRememberPassword)
    : TqxBaseForm(AOwner),
      FCheckPasswordFunc(std::move(ACheckPasswordFunc)),
      lblPrompt(Named(new QLabel(this), "lblPrompt")),
      lblPassword(Named(new QLabel(QStringLiteral("&Password:"), this), "lblPassword")),
      edtPassword(Named(new QLineEdit(this), "edtPassword")),
      cbRememberPassword(Named(new QCheckBox(QStringLiteral("&Remember password"), this), "cbRememberPassword")),
      btnOK(Named(new QPushButton(QStringLiteral("OK"), this), "btnOK")),
      btnCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel"))
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("Password"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // TLoginModuleForm passes an empty path too and so sets this flag, but its own CheckPassword()
    // does not look at it.
    FReLogin = AFilePathName.isEmpty();
    TKdDBFileBase* sole = TKdDBFileBase::Sole(false);
    FFilePathName = FReLogin && sole ? sole->FilePathName() : AFilePathName;
    FDBFile = ADBFile ? ADBFile : sole;
    FDisplayFilePathName = ADisplayFilePathName.isEmpty() ? FFilePathName : ADisplayFilePathName;

    lblPrompt->setWordWrap(true);
    lblPrompt->setTextFormat(Qt::PlainText);
    lblPrompt->setFont(QApplication::font("QMenu"));
    lblPrompt->setMinimumWidth(340);
    lblPassword->setBuddy(edtPassword);
    edtPassword->setEchoMode(QLineEdit::Password);
    // This limit belongs to the data file's password; the module and server forms lift it again in
    // their constructors.
    if (FDBFile)
        edtPassword->setMaxLength(FDBFile->GetMaxPasswordLen());
    cbRememberPassword->setVisible(AAllowRememberPassword);
    if (AAllowRememberPassword)
        cbRememberPassword->setChecked(TOptions::Sole().RememberFilePassword());
    btnOK->setDefault(true);

    auto* fields = new QGridLayout;
    fields->addWidget(lblPassword, 0, 0);
    fields->addWidget(edtPassword, 0, 1);
    fields->addWidget(cbRememberPassword, 1, 1);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(lblPrompt);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The dialog keeps to the layout's size hint: it grows with a longer prompt, and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Exceptions must not travel through Qt's signal delivery, and Accept() leaves by one when the
    // password is wrong, so the click runs inside Guarded().
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // During this constructor the call reaches TLoginForm::Prompt(), even for a derived form.
    // Derived constructors therefore call EndLocalize() again.
    EndLocalize();
}

void TLoginForm::EndLocalize() { lblPrompt->setText(Prompt()); }

QString TLoginForm::Prompt() const
{
    return TKdRSStore::Sole().Fmt(QStringLiteral("InputPasswordPromptFmt"),
                                  {QFileInfo(FDisplayFilePathName).fileName()});
}

QString TLoginForm::TypedPassword() const { return edtPassword->text(); }

// 32767 is QLineEdit's own default, so this undoes the limit set by the constructor.
void TLoginForm::SetUnlimitedLength() { edtPassword->setMaxLength(32767); }

// The first source that applies decides alone: the caller's function, then the open file's
// password for a re-login, then the data file object. Returning normally means the password is
// accepted.
void TLoginForm::CheckPassword()
{
    const QString typed = TypedPassword();
    if (FCheckPasswordFunc) {
        if (!FCheckPasswordFunc(typed))
            throw InvalidPassword();
        return;
    }
    if (FReLogin) {
        // A re-login compares with the password held in memory and does not touch the file. With
        // no file open, every text is refused.
        const TKdDBFileBase* sole = TKdDBFileBase::Sole(false);
        if (!sole || typed != sole->Password())
            throw InvalidPassword();
        return;
    }
    // With neither a function nor a file object there is nothing to compare with, so the text is
    // accepted.
    if (!FDBFile)
        return;
    // Only a wrong password keeps the dialog open; any other failure is for the open that follows to report.
    try {
        FDBFile->Check(FFilePathName, typed);
    } catch (const EqxDBInvalidPassword&) {
        // Passed on ahead of the general handler below, which swallows what it catches.
        throw;
    } catch (const Exception&) {
    }
}

void TLoginForm::Accept()
{
    try {
        CheckPassword();
    } catch (const EqxDBInvalidPassword&) {
        // Selecting the old text lets the user type over it once the message is closed.
        TUIUtils::FocusAndSelectAll(edtPassword);
        TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Get(QStringLiteral("InvalidPassword")), this);
        // Leaves the method here, so a wrong password is neither remembered nor closes the dialog.
        Abort();
    }
    // isHidden() tells whether the constructor hid the box itself; isVisible() would also depend
    // on whether the dialog is on screen.
    if (!cbRememberPassword->isHidden()) {
        const bool remember = cbRememberPassword->isChecked();
        TOptions::Sole().SetRememberFilePassword(remember);
        // Filed under the real path, not the display path. A clear box passes an empty text, which
        // drops a password remembered earlier.
        TKdRememberedPasswordManager::SavePasswordForOpenFile(FFilePathName, remember ? TypedPassword() : QString());
    }
    SetModalResult(mrOk);
}

void TLoginForm::btnOKClick() { Accept(); }

bool TLoginForm::Execute(const QString& AFilePathName, QString& APassword, TKdDBFileBase* ADBFile,
                         const QString& ADisplayFilePathName, TCheckPasswordFunc ACheckPasswordFunc, QWidget* AOwner,
                         bool AAllowRememberPassword)
{
    APassword.clear();
    auto form =
        std::make_unique<TLoginForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AFilePathName, ADBFile,
                                     ADisplayFilePathName, std::move(ACheckPasswordFunc), AAllowRememberPassword);
    if (form->ShowModal() != mrOk)
        return false;
    // The form outlives ShowModal(), so its edit can still be read here; it is freed on return.
    APassword = form->TypedPassword();
    return true;
}

bool TLoginForm::ExecuteForReLogin(QWidget* AOwner)
{
    // The empty path is what selects the re-login in the constructor. No password is handed back,
    // since an accepted one equals that of the open file.
    auto form = std::make_unique<TLoginForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), QString(), nullptr,
                                             QString(), TCheckPasswordFunc(), false);
    return form->ShowModal() == mrOk;
}

// --- module passwords

TLoginModuleForm::TLoginModuleForm(QWidget* AOwner, TKdModuleKind AModule)
    : TLoginForm(AOwner, QString(), nullptr, QString(), TCheckPasswordFunc(), false), FModule(AModule)
{
    setObjectName(QStringLiteral("LoginModuleForm"));
    // The base constructor has already applied the sole data file's limit if there is one, so this
    // has to come after it.
    SetUnlimitedLength();
    // FModule is set only after the base constructor has run, so the module's prompt can be built
    // no earlier than here.
    EndLocalize();
}

QString TLoginModuleForm::Prompt() const
{
    return TKdRSStore::Sole().Fmt(QStringLiteral("InputModulePasswordPromptFmt"), {TKdUtils::GetModuleName(FModule)});
}

void TLoginModuleForm::CheckPassword()
{
    TKdModulePasswords3X* passwords = TKdModulePasswords3X::Sole();
    // Without the password object the text is refused, while Execute() treats the same case as
    // nothing to ask.
    if (!passwords || !passwords->IsValidPassword(FModule, TypedPassword()))
        throw InvalidPassword();
}

bool TLoginModuleForm::Execute(TKdModuleKind AModule, QWidget* AOwner)
{
    TKdModulePasswords3X* passwords = TKdModulePasswords3X::Sole();
    if (!passwords || !passwords->HasPassword(AModule) || passwords->AlreadyLoggedIn(AModule))
        return true;
    auto form = std::make_unique<TLoginModuleForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AModule);
    if (form->ShowModal() != mrOk)
        return false;
    // Recorded only after OK, so a cancelled dialog leaves the module locked and the next call
    // asks again.
    passwords->SetLastLoginPassword(AModule, form->TypedPassword());
    return true;
}

// --- the data file's own password on a server

TLoginServerForm::TLoginServerForm(QWidget* AOwner, const QString& AServer, const QString& AFilePathName,
                                   const QString& AUsername, const QString& AUserPassword)
    : TLoginForm(AOwner, AFilePathName, nullptr, QString(), TCheckPasswordFunc(), false),
      FServer(AServer),
      FServerFile(AFilePathName),
      FUsername(AUsername),
      FUserPassword(AUserPassword)
{
    setObjectName(QStringLiteral("LoginServerForm"));
    SetUnlimitedLength();
    // Replaces the prompt made by the base constructor, now that FServerFile is set.
    EndLocalize();
}

QString TLoginServerForm::Prompt() const
{
    // The server's path may use either separator.
    QString name = FServerFile;
    // Cuts after the last separator of either kind: in "C:\data\my.dat" it is at index 7, so the
    // name starts at 8 and reads "my.dat". With no separator both searches give -1, and the whole
    // text from index 0 is kept.
    name = name.mid(std::max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
    return TKdRSStore::Sole().Fmt(QStringLiteral("InputPasswordPromptFmt"), {name});
}

void TLoginServerForm::CheckPassword()
{
    try {
        // The trial runs on an object of its own, so the sole data file's connection is not used
        // for it.
        std::unique_ptr<TKdDBFileBase> probe = TKdDBFileBase::CreateOfSoleClass();
        probe->ConnectToServer(FServer, FServerFile, FUsername, FUserPassword, TypedPassword());
        // The connection served only to test the password. An error raised while closing it also
        // ends up as a wrong password.
        probe->TempClose();
    } catch (const Exception&) {
        // A wrong file password and an unreachable server look alike here.
        throw InvalidPassword();
    }
}

bool TLoginServerForm::Execute(const QString& AServer, const QString& AFilePathName, const QString& AUsername,
                               const QString& AUserPassword, QString& AFilePassword, QWidget* AOwner)
{
    AFilePassword.clear();
    auto form = std::make_unique<TLoginServerForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AServer,
                                                   AFilePathName, AUsername, AUserPassword);
    if (form->ShowModal() != mrOk)
        return false;
    // Only the text leaves the dialog; the trial connection is closed by now, so the caller has to
    // make its own.
    AFilePassword = form->TypedPassword();
    return true;
}
