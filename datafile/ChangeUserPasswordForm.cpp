/*
 * Shows a dialog with two password boxes for one named user and sets the new password when OK is
 * clicked. Each edit runs UpdateButtons, which enables OK only while the boxes agree, so
 * btnOKClick does no check of its own. Execute builds the form, shows it modally and returns true
 * only if the change went through.
 */
#include "ChangeUserPasswordForm.h"

#include "UIUtils.h"
#include "UserManager.h"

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

}  // namespace

TChangeUserPasswordForm::TChangeUserPasswordForm(QWidget* AOwner, const QString& AUsername)
    : TqxBaseForm(AOwner),
      FUsername(AUsername),
      lblPassword(Named(new QLabel(QStringLiteral("&Password:"), this), "lblPassword")),
      edtPassword(Named(new QLineEdit(this), "edtPassword")),
      lblConfirm(Named(new QLabel(QStringLiteral("&Confirm:"), this), "lblConfirm")),
      edtConfirm(Named(new QLineEdit(this), "edtConfirm")),
      btnOK(Named(new QPushButton(QStringLiteral("OK"), this), "btnOK")),
      btnCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel"))
{
    setObjectName(QStringLiteral("ChangeUserPasswordForm"));
    setWindowTitle(QStringLiteral("Change Password"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    for (QLineEdit* edit : {edtPassword, edtConfirm})
        edit->setEchoMode(QLineEdit::Password);
    lblPassword->setBuddy(edtPassword);
    lblConfirm->setBuddy(edtConfirm);
    btnOK->setDefault(true);
    auto* fields = new QGridLayout;
    fields->addWidget(lblPassword, 0, 0);
    fields->addWidget(edtPassword, 0, 1);
    fields->addWidget(lblConfirm, 1, 0);
    fields->addWidget(edtConfirm, 1, 1);
    fields->setColumnMinimumWidth(1, 200);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Both boxes are watched, since an edit in either can make or break the match.
    for (QLineEdit* edit : {edtPassword, edtConfirm})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // Both boxes start empty, so this first call disables OK.
    UpdateButtons();
}

void TChangeUserPasswordForm::UpdateButtons()
{
    // Two empty boxes match too, so the empty test is needed to keep an empty password out. With
    // abc and ab OK stays disabled until the c is typed.
    btnOK->setEnabled(!edtPassword->text().isEmpty() && edtPassword->text() == edtConfirm->text());
}

void TChangeUserPasswordForm::btnOKClick()
{
    // The change comes before the modal result: if it throws, SetModalResult is not reached and
    // Guarded receives the exception.
    TUserManager::ChangeUserPassword(FUsername, edtPassword->text());
    SetModalResult(mrOk);
}

bool TChangeUserPasswordForm::Execute(const QString& AUsername, QWidget* AOwner)
{
    auto form =
        std::make_unique<TChangeUserPasswordForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AUsername);
    return form->ShowModal() == mrOk;
}
