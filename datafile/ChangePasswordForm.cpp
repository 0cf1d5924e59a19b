/*
 * Asks for an old password, a new one and its confirmation, either for the open data file or for
 * one module. The base class builds the boxes and checks them; the module class changes the title
 * and the test of the old password through virtual methods. Control runs from a static Execute
 * through the constructor and ShowModal to btnOKClick, which sets mrOk only when both checks pass.
 * The file's Execute just hands the new password back to its caller, while the module's Execute
 * stores and saves it.
 */
#include "ChangePasswordForm.h"

#include "FileOptions.h"
#include "KdDBFileBase.h"
#include "KdModulePasswords.h"
#include "KdRSStore.h"
#include "KdUtils.h"
#include "MsgBoxUtils.h"
#include "Options.h"
#include "UIUtils.h"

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

template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

QLineEdit* PasswordEdit(QWidget* AParent, const char* AName)
{
    auto* edit = Named(new QLineEdit(AParent), AName);
    edit->setEchoMode(QLineEdit::Password);
    if (const TKdDBFileBase* file = TKdDBFileBase::Sole(false))
        edit->setMaxLength(file->GetMaxPasswordLen());
    return edit;
}

// Does not return: Abort leaves by an exception, and btnOKClick counts on that, having no return
// of its own after a refusal. The box gets focus and selection before the message, so the user can
// type over the entry once the message is closed.
void RefuseWith(QLineEdit* AEdit, const QString& AKey, QWidget* AOwner)
{
    TUIUtils::FocusAndSelectAll(AEdit);
    TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Get(AKey), AOwner);
    Abort();
}

}  // namespace

// The members are built in the order the class declares them, so pnlIsPureFirebirdFile has to stay
// declared before cbIsPureFirebirdFile, which takes it as its parent.
TChangePasswordForm::TChangePasswordForm(QWidget* AOwner, const QString& AOldPassword, bool AFileOptions)
    : TqxBaseForm(AOwner),
      FOldPassword(AOldPassword),
      lblTitle(Named(new QLabel(this), "lblTitle")),
      edtOldPassword(PasswordEdit(this, "edtOldPassword")),
      edtNewPassword(PasswordEdit(this, "edtNewPassword")),
      edtConfireNewPassword(PasswordEdit(this, "edtConfireNewPassword")),
      pnlIsPureFirebirdFile(Named(new QWidget(this), "pnlIsPureFirebirdFile")),
      cbIsPureFirebirdFile(Named(
          new QCheckBox(QStringLiteral("It may be accessed simultaneously by &multiple users"), pnlIsPureFirebirdFile),
          "cbIsPureFirebirdFile")),
      btnOK(Named(new QPushButton(QStringLiteral("OK"), this), "btnOK")),
      btnCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel"))
{
    setObjectName(QStringLiteral("ChangePasswordForm"));
    setWindowTitle(QStringLiteral("Set Password"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    lblTitle->setWordWrap(true);
    // Plain text keeps a file name that looks like markup from being shown as rich text.
    lblTitle->setTextFormat(Qt::PlainText);
    lblTitle->setFont(QApplication::font("QMenu"));
    lblTitle->setMinimumWidth(360);

    auto* lblOld = Named(new QLabel(QStringLiteral("&Old password:"), this), "lblOldPassword");
    auto* lblNew = Named(new QLabel(QStringLiteral("&New password:"), this), "lblNewPassword");
    auto* lblConfirm = Named(new QLabel(QStringLiteral("&Confirm:"), this), "lblConfireNewPassword");
    lblOld->setBuddy(edtOldPassword);
    lblNew->setBuddy(edtNewPassword);
    lblConfirm->setBuddy(edtConfireNewPassword);
    auto* lblTip = Named(new QLabel(QStringLiteral("Tip: To cancel password protection, please clear the new "
                                                   "password box and the confirmation password box."),
                                    this),
                         "lblTip");
    lblTip->setWordWrap(true);
    auto* lblPure = Named(new QLabel(QStringLiteral("If it is a file on the server (it may be accessed "
                                                    "simultaneously by multiple users), please check the option "
                                                    "first, then click \"OK\"."),
                                     pnlIsPureFirebirdFile),
                          "lblIsPureFirebirdFile");
    lblPure->setWordWrap(true);
    auto* pure = new QVBoxLayout(pnlIsPureFirebirdFile);
    pure->setContentsMargins(0, 0, 0, 0);
    pure->addWidget(lblPure);
    pure->addWidget(cbIsPureFirebirdFile);

    if (FOldPassword.isEmpty()) {
        // With no old password the box stays empty and disabled, and for the file the check still
        // passes, since empty equals empty.
        edtOldPassword->setEnabled(false);
        QPalette palette = edtOldPassword->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        edtOldPassword->setPalette(palette);
    }

    auto* fields = new QGridLayout;
    fields->addWidget(lblOld, 0, 0);
    fields->addWidget(edtOldPassword, 0, 1);
    fields->addWidget(lblNew, 1, 0);
    fields->addWidget(edtNewPassword, 1, 1);
    fields->addWidget(lblConfirm, 2, 0);
    fields->addWidget(edtConfireNewPassword, 2, 1);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    btnOK->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(lblTitle);
    layout->addLayout(fields);
    layout->addWidget(lblTip);
    layout->addWidget(pnlIsPureFirebirdFile);
    layout->addLayout(buttons);
    // The window is held at its layout's size hint, so hiding the panel below shrinks it and the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A file on a server, or any file of the network installation, is a shared file whatever the box says.
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    // The options are fetched only for an active file; otherwise both pointers stay null and the
    // box of a local file starts unchecked.
    TGlobalFileOptions* globalOptions = file && file->Active() ? &TGlobalFileOptions::Sole() : nullptr;
    const TGlobalGeneralFileOptionsBase* general = globalOptions ? globalOptions->GeneralFileOptionsObj() : nullptr;
    // Without the choice the fixed-size form is that much shorter.
    if (!AFileOptions) {
        pnlIsPureFirebirdFile->hide();
    } else if (file && !file->NetworkMode() && !TOptions::Sole().NetworkVersion()) {
        cbIsPureFirebirdFile->setChecked(general && general->IsPureFirebirdFile());
    } else {
        // With an active file this saves the option at once, while the form is being built, so it
        // holds even if the dialog is then cancelled.
        SetIsPureFirebirdFile(true);
        pnlIsPureFirebirdFile->hide();
    }
    // The clicked signal comes from the user and not from setChecked, so the setChecked inside
    // SetIsPureFirebirdFile does not start this handler again.
    connect(cbIsPureFirebirdFile, &QCheckBox::clicked, this,
            [this](bool AChecked) { Application::Guarded([this, AChecked] { SetIsPureFirebirdFile(AChecked); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    EndLocalize();
}

void TChangePasswordForm::EndLocalize() { lblTitle->setText(Title()); }

QString TChangePasswordForm::Title() const
{
    const TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    return TKdRSStore::Sole().Fmt(QStringLiteral("ChangePasswordForFilePromptFmt"),
                                  {file ? QFileInfo(file->FilePathName()).fileName() : QString()});
}

// Sets the box and, if a file is active, its stored option. An unchanged value returns before
// Save, so a repeated call writes nothing.
void TChangePasswordForm::SetIsPureFirebirdFile(bool AValue)
{
    cbIsPureFirebirdFile->setChecked(AValue);
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    if (!file || !file->Active())
        return;
    TGlobalFileOptions& options = TGlobalFileOptions::Sole();
    TGlobalGeneralFileOptionsBase* general = options.GeneralFileOptionsObj();
    if (!general || general->IsPureFirebirdFile() == AValue)
        return;
    general->setProperty("IsPureFirebirdFile", AValue);
    options.Save(false);
}

bool TChangePasswordForm::IsValidOldPassword() { return edtOldPassword->text() == FOldPassword; }

QString TChangePasswordForm::NewPassword() const { return edtNewPassword->text(); }

void TChangePasswordForm::btnOKClick()
{
    // The old password is checked first, so a wrong one is reported before a mismatch in the new
    // ones. Two empty new boxes are equal and pass, which is how a password is cleared.
    if (!IsValidOldPassword())
        RefuseWith(edtOldPassword, QStringLiteral("InvalidPassword"), this);
    if (edtNewPassword->text() != edtConfireNewPassword->text())
        RefuseWith(edtConfireNewPassword, QStringLiteral("PasswordNotSame"), this);
    SetModalResult(mrOk);
}

bool TChangePasswordForm::Execute(const QString& AOldPassword, QString& ANewPassword, QWidget* AOwner)
{
    // Cleared up front, so a cancelled dialog leaves it empty. The caller must go by the returned
    // bool, as an empty text with true means that no password is wanted.
    ANewPassword.clear();
    auto form = std::make_unique<TChangePasswordForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AOldPassword);
    if (form->ShowModal() != mrOk)
        return false;
    ANewPassword = form->NewPassword();
    return true;
}

// --- module passwords

namespace {

// The module's stored state stands in for the old password: a non-empty text when it has one.
QString ModuleOldPasswordMark(TKdModuleKind AModule)
{
    // The mark is tested just for being empty, which decides whether the old password box is
    // enabled. Its text is never compared, because the module form overrides IsValidOldPassword.
    const TKdModulePasswords3X* passwords = TKdModulePasswords3X::Sole();
    return passwords && passwords->HasPassword(AModule) ? QStringLiteral("*") : QString();
}

}  // namespace

// Passing false leaves out the multiple-users option, so this form does not touch the file
// options. FModule is set only after the base constructor has finished, so nothing there may
// depend on it.
TChangeModulePasswordForm::TChangeModulePasswordForm(QWidget* AOwner, TKdModuleKind AModule)
    : TChangePasswordForm(AOwner, ModuleOldPasswordMark(AModule), false), FModule(AModule)
{
    setObjectName(QStringLiteral("ChangeModulePasswordForm"));
    // The base constructor's call reached the base Title, since a virtual call does not go down to
    // a class that is not built yet. This second call puts the module's name in the title.
    EndLocalize();
}

QString TChangeModulePasswordForm::Title() const
{
    return TKdRSStore::Sole().Fmt(QStringLiteral("ChangeModulePasswordPromptFmt"), {TKdUtils::GetModuleName(FModule)});
}

bool TChangeModulePasswordForm::IsValidOldPassword()
{
    // Without a password store no entry is accepted. The typed text goes to the store for
    // checking, as the form holds only a mark and not the module's password.
    const TKdModulePasswords3X* passwords = TKdModulePasswords3X::Sole();
    return passwords && passwords->IsValidPassword(FModule, edtOldPassword->text());
}

bool TChangeModulePasswordForm::Execute(TKdModuleKind AModule, QWidget* AOwner)
{
    auto form =
        std::make_unique<TChangeModulePasswordForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AModule);
    if (form->ShowModal() != mrOk)
        return false;
    TKdModulePasswords3X* passwords = TKdModulePasswords3X::Sole();
    passwords->ChangePassword(AModule, form->NewPassword());
    passwords->Save();
    return true;
}
