/*
 * Runs the modal dialog that adds a database user or changes an existing one, covering both the
 * server account and the program's user record. Execute builds the form, whose constructor loads
 * the record, settles between add and edit mode and fills the controls. FillRights stores a bit
 * and a text key in each item of the rights list, and RightsValue and EndLocalize read them back
 * from there. On OK the account goes through TUserManager first, then rights and details are saved
 * to the record under the id it returned. A refusal shows a message and aborts, which keeps the
 * dialog open.
 */
#include "EditUserForm.h"

#include "DataFileLog.h"
#include "KdDBFileBase.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "User.h"
#include "UserManager.h"
#include "qxDB.h"
#include "qxMultiLang.h"
#include "qxRSStore.h"
#include "qxStrUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Hands the widget back with its own type, so the constructor can create and name each control
// within one initializer.
template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

// The rights the list offers, in its order, with their bits of the stored value.
struct TRightItem {
    const char* Key;  // the catalogue's text
    quint32 Bit;
};
// RightsValue adds these bits up, so each may stand here only once. The bits are stored with the
// user: a changed number would give existing values another meaning, while the order of the rows
// affects only the display.
constexpr TRightItem RightItems[] = {
    {"UserRights_EditPublicData", 4},
    {"UserRights_EditOtherUsersData", 8},
    {"UserRights_AssignTaskToOtherUsers", 16},
    {"UserRights_EditTaskAssignedByOtherUser", 8192},
    {"UserRights_EditGroup", 32},
    {"UserRights_EditCategory", 4096},
    {"UserRights_EditEventLabel", 64},
    {"UserRights_EditTaskLabel", 128},
    {"UserRights_ImportData", 256},
    {"UserRights_ExportData", 512},
    {"UserRights_PrintData", 1024},
    {"UserRights_DeleteRecycleBinData", 2048},
};
// This right is offered for users with access to all data only; FillRights leaves its row out for
// the others.
constexpr quint32 OtherUsersDataBit = 8;
// Has no row in the list: the read-only box stands for it, inverted.
constexpr quint32 CanEditDataBit = 2;

// Null while no data file is open or the open one is not active, so callers test the result before
// asking about accounts.
IDBUserManager* Accounts()
{
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    return file && file->Active() ? file->Conn()->UserManager() : nullptr;
}

}  // namespace

// Members are initialized in the order the class declares them, not the order written here.
// gbAccessRights must therefore stay declared before the two radio buttons and btnAdvanced, which
// take it as their parent.
TEditUserForm::TEditUserForm(QWidget* AOwner, int AUserID, bool ACanSetActive)
    : TqxBaseForm(AOwner),
      FUserID(AUserID),
      lblUsername(Named(new QLabel(QStringLiteral("&Username:"), this), "lblUsername")),
      edtUsername(Named(new QLineEdit(this), "edtUsername")),
      lblFullName(Named(new QLabel(QStringLiteral("&Full name:"), this), "lblFullName")),
      edtFullName(Named(new QLineEdit(this), "edtFullName")),
      lblPassword(Named(new QLabel(QStringLiteral("&Password:"), this), "lblPassword")),
      edtPassword(Named(new QLineEdit(this), "edtPassword")),
      lblConfirm(Named(new QLabel(QStringLiteral("&Confirm:"), this), "lblConfirm")),
      edtConfirm(Named(new QLineEdit(this), "edtConfirm")),
      lblDepartment(Named(new QLabel(this), "lblDepartment")),
      edtDepartment(Named(new QLineEdit(this), "edtDepartment")),
      lblJobTitle(Named(new QLabel(this), "lblJobTitle")),
      edtJobTitle(Named(new QLineEdit(this), "edtJobTitle")),
      cbActive(Named(new QCheckBox(QStringLiteral("&Active"), this), "cbActive")),
      gbAccessRights(Named(new QGroupBox(QStringLiteral("Access rights"), this), "gbAccessRights")),
      rbStandardAccess(
          Named(new QRadioButton(QStringLiteral("Access to p&rivate data only"), gbAccessRights), "rbStandardAccess")),
      rbSuperAccess(
          Named(new QRadioButton(QStringLiteral("Access to all &users' data"), gbAccessRights), "rbSuperAccess")),
      btnAdvanced(Named(new QPushButton(QStringLiteral("A&dvanced >>"), gbAccessRights), "btnAdvanced")),
      cbReadOnly(Named(new QCheckBox(QStringLiteral("Read &only"), this), "cbReadOnly")),
      lblUserRights(Named(new QLabel(QStringLiteral("U&ser rights:"), this), "lblUserRights")),
      lbUserRights(Named(new QListWidget(this), "lbUserRights")),
      btnOK(Named(new QPushButton(QStringLiteral("OK"), this), "btnOK")),
      btnCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel"))
{
    setObjectName(QStringLiteral("EditUserForm"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    for (QLineEdit* edit : {edtPassword, edtConfirm})
        edit->setEchoMode(QLineEdit::Password);
    lblUsername->setBuddy(edtUsername);
    lblFullName->setBuddy(edtFullName);
    lblPassword->setBuddy(edtPassword);
    lblConfirm->setBuddy(edtConfirm);
    lblDepartment->setBuddy(edtDepartment);
    lblJobTitle->setBuddy(edtJobTitle);
    lblUserRights->setBuddy(lbUserRights);
    btnOK->setDefault(true);

    auto* fields = new QGridLayout;
    const std::pair<QLabel*, QLineEdit*> rows[] = {{lblUsername, edtUsername},     {lblFullName, edtFullName},
                                                   {lblPassword, edtPassword},     {lblConfirm, edtConfirm},
                                                   {lblDepartment, edtDepartment}, {lblJobTitle, edtJobTitle}};
    int row = 0;
    for (const auto& [label, edit] : rows) {
        fields->addWidget(label, row, 0);
        fields->addWidget(edit, row++, 1);
    }
    fields->setColumnMinimumWidth(1, 220);
    auto* access = new QVBoxLayout(gbAccessRights);
    access->addWidget(rbStandardAccess);
    access->addWidget(rbSuperAccess);
    access->addWidget(btnAdvanced, 0, Qt::AlignRight);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(cbActive);
    left->addWidget(gbAccessRights);
    left->addWidget(cbReadOnly);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(lblUserRights);
    right->addWidget(lbUserRights, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(body);
    layout->addLayout(buttons);
    // The window follows its size hint and cannot be resized by hand, so showing or hiding the
    // rights list changes its width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Hidden explicitly, because btnAdvancedClick reads isHidden to decide whether its first click
    // shows the list.
    lblUserRights->hide();
    lbUserRights->hide();

    const TDomainPtr<TUser> user = TDomainObject::Create<TUser>(AUserID);
    // Edit mode takes a valid id and also a server account of that name. A record whose account
    // does not exist is handled as an addition: the password boxes show and OK creates the
    // account.
    if (!TqxUtils::IsInvalidID(AUserID))
        if (IDBUserManager* accounts = Accounts())
            FEditMode = accounts->UserExists(user->Name());
    FSYSDBA = user->SYSDBA();
    edtUsername->setText(user->Name());
    edtFullName->setText(user->FullName());
    edtDepartment->setText(user->Department());
    edtJobTitle->setText(user->JobTitle());
    const bool super = user->Super();
    (super ? rbSuperAccess : rbStandardAccess)->setChecked(true);
    cbActive->setChecked(user->Active());
    // Without ACanSetActive an inactive user cannot be switched on here, but an active one can
    // still be switched off.
    cbActive->setEnabled(ACanSetActive || user->Active());
    const TUserRightsRecord& rights = user->UserRightsRecord();
    cbReadOnly->setChecked(!rights.CanEditData());
    FillRights(rights.Value(), super);
    // Asks about the record, not FEditMode: a user already stored keeps the name even when the
    // server account has yet to be created.
    if (!user->IsNew()) {
        edtUsername->setReadOnly(true);
        edtFullName->setFocus();
    }
    // The administrator's kind, state and rights are fixed. btnAdvanced stays enabled, so the list
    // can still be looked at.
    if (FSYSDBA)
        for (QWidget* control :
             std::initializer_list<QWidget*>{rbStandardAccess, rbSuperAccess, cbActive, cbReadOnly, lbUserRights})
            control->setEnabled(false);
    for (QWidget* control : std::initializer_list<QWidget*>{lblPassword, edtPassword, lblConfirm, edtConfirm})
        control->setVisible(!FEditMode);

    // textEdited fires for typing only, so the setText in UsernameEdited does not call it again.
    // The textChanged connections below do fire then and refresh the OK button.
    connect(edtUsername, &QLineEdit::textEdited, this,
            [this](const QString& AText) { Application::Guarded([this, AText] { UsernameEdited(AText); }); });
    for (QLineEdit* edit : {edtUsername, edtPassword, edtConfirm})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    // A change of kind starts from that kind's rights: the single choices go.
    connect(rbStandardAccess, &QRadioButton::clicked, this,
            [this] { FillRights(TUserRightsRecord::DefaultCommonUserRights(), false); });
    connect(rbSuperAccess, &QRadioButton::clicked, this,
            [this] { FillRights(TUserRightsRecord::DefaultSuperUserRights(), true); });
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { Application::Guarded([this] { btnAdvancedClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    EndLocalize();
    UpdateButtons();
}

void TEditUserForm::EndLocalize()
{
    const TqxMultiLang& language = TqxMultiLang::Sole();
    // The contact editor's texts, without their hot keys.
    lblDepartment->setText(TStrUtils::StripHotkey(language.GetSectionValue(
        QStringLiteral("TEditContactForm"), QStringLiteral("lblDepartment1"), QStringLiteral("Department:"))));
    lblJobTitle->setText(TStrUtils::StripHotkey(language.GetSectionValue(
        QStringLiteral("TEditContactForm"), QStringLiteral("lblWorkPosition"), QStringLiteral("Job Title:"))));
    setWindowTitle(
        TKdRSStore::Sole().Get(FEditMode ? QStringLiteral("EditUserCaption") : QStringLiteral("AddUserCaption")));
    // Texts are fetched again by the key kept in each item, which leaves the check marks as they
    // are.
    for (int i = 0; i < lbUserRights->count(); ++i) {
        QListWidgetItem* item = lbUserRights->item(i);
        item->setText(TKdRSStore::Sole().Get(item->data(Qt::UserRole + 1).toString()));
    }
}

// Rebuilds the list from a rights value, dropping the current check marks. A value that fails the
// validity check is replaced by the defaults for the kind of user, so a damaged record still shows
// a usable set.
void TEditUserForm::FillRights(quint32 AValue, bool ASuper)
{
    const quint32 value =
        TUserRightsRecord::IsValidUserRightsValue(AValue)
            ? AValue
            : (ASuper ? TUserRightsRecord::DefaultSuperUserRights() : TUserRightsRecord::DefaultCommonUserRights());
    lbUserRights->clear();
    for (const TRightItem& right : RightItems) {
        if (right.Bit == OtherUsersDataBit && !ASuper)
            continue;
        auto* item = new QListWidgetItem(TKdRSStore::Sole().Get(QLatin1String(right.Key)), lbUserRights);
        item->setData(Qt::UserRole, right.Bit);
        item->setData(Qt::UserRole + 1, QLatin1String(right.Key));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState((value & right.Bit) ? Qt::Checked : Qt::Unchecked);
    }
}

// Puts the stored value together from the controls. With only the group right (32) and the import
// right (256) checked and read-only off, the result is the basic value + 32 + 256 + 2. Adding
// works like setting bits only while no listed bit is part of the basic value.
quint32 TEditUserForm::RightsValue() const
{
    quint32 value = TUserRightsRecord::BasicRightsValue();
    for (int i = 0; i < lbUserRights->count(); ++i)
        if (lbUserRights->item(i)->checkState() == Qt::Checked)
            value += lbUserRights->item(i)->data(Qt::UserRole).toUInt();
    if (!cbReadOnly->isChecked())
        value += CanEditDataBit;
    return value;
}

QString TEditUserForm::Name() const { return edtUsername->text().trimmed().toUpper(); }

// Account names of the server: no blanks, ASCII only, upper case.
void TEditUserForm::UsernameEdited(const QString& AText)
{
    QString name;
    // The cursor moves back by one for each dropped character before it. With "jo hn" and the
    // cursor at 3, just after the blank, the blank at index 2 goes, and the cursor lands at 2 in
    // "JOHN".
    int cursor = edtUsername->cursorPosition();
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        if (c == QLatin1Char(' ') || c.unicode() > 127) {
            if (i < cursor)
                --cursor;
            continue;
        }
        name += c.toUpper();
    }
    // An unchanged text is left alone, since setText would send the cursor to the end; after a
    // real change the position is put back below.
    if (name == AText)
        return;
    edtUsername->setText(name);
    edtUsername->setCursorPosition(cursor);
}

// OK needs a name and, when adding, a non-empty password typed the same twice. Passwords are
// compared untrimmed, so a trailing blank counts.
void TEditUserForm::UpdateButtons()
{
    bool ok = !Name().isEmpty();
    if (!FEditMode)
        ok = ok && !edtPassword->text().isEmpty() && edtPassword->text() == edtConfirm->text();
    btnOK->setEnabled(ok);
}

void TEditUserForm::btnAdvancedClick()
{
    const bool show = lbUserRights->isHidden();
    // Taken before the list changes, to compare with the width after adjustSize. Growing from 300
    // to 500 moves the window 100 to the left.
    const int before = width();
    lblUserRights->setVisible(show);
    lbUserRights->setVisible(show);
    adjustSize();
    // It grows and shrinks about its centre.
    move(x() - (width() - before) / 2, y());
}

void TEditUserForm::btnOKClick()
{
    const QString name = Name();
    const bool super = rbSuperAccess->isChecked();
    const bool active = cbActive->isChecked();
    if (!FEditMode) {
        IDBUserManager* accounts = Accounts();
        // Refused only when the name has both a user record and a server account. With just one of
        // them the addition goes on and supplies the other.
        if (!TqxUtils::IsInvalidID(TUserGateway::GetUserIDByName(name)) && accounts && accounts->UserExists(name)) {
            TMsgBoxUtils::ShowInfo(TqxRSStore::Sole().Fmt(QStringLiteral("DupFieldValueFmt"), {QStringLiteral("Name")}),
                                   this);
            TUIUtils::FocusAndSelectAll(edtUsername);
            Abort();
        }
    } else {
        // The state is asked for at OK, as the user may have connected while the dialog was open.
        // Only the active state and the kind are barred for a connected user; name details and
        // rights may still change.
        const TKdUserInfo stored = TUserManager::GetUser(FUserID);
        if (stored.Connected && (stored.Active != active || stored.Super != super)) {
            TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Get(QStringLiteral("CannotModifyOrDeleteConnectedUser")), this);
            Abort();
        }
    }
    const bool editing = FEditMode;
    try {
        const QString fullName = edtFullName->text().trimmed();
        // Must come before the record is loaded, which needs the id returned here. An edit passes
        // no password.
        FUserID = editing ? TUserManager::ModifyUser(name, fullName, active, super)
                          : TUserManager::AddUser(name, fullName, edtPassword->text(), active, super);
        TDomainPtr<TUser> user = TDomainObject::Create<TUser>(FUserID);
        // The administrator keeps every right, whatever the disabled list shows.
        if (!FSYSDBA)
            user->SetRights(RightsValue());
        user->SetDepartment(edtDepartment->text().trimmed());
        user->SetJobTitle(edtJobTitle->text().trimmed());
        user->Save();
    } catch (const EAbort&) {
        // Caught ahead of Exception so that a silent abort is passed on and not reported as a
        // refusal.
        throw;
    } catch (const Exception& e) {
        // The reason follows the refusal, so the administrator can act on it (a refused grant names its statement).
        const QString refusal = TKdRSStore::Sole().Fmt(
            editing ? QStringLiteral("CannotModifyUserFmt") : QStringLiteral("CannotCreateUserFmt"), {name});
        qCWarning(lcDataFile) << refusal << e.Message();
        TMsgBoxUtils::ShowInfo(refusal + QLatin1Char('\n') + e.Message(), this);
        TUIUtils::FocusAndSelectAll(edtUsername);
        Abort();
    }
    SetModalResult(mrOk);
}

// AUserID goes in as the user to edit, or an invalid id to add one, and is overwritten only after
// OK; on cancel the caller's value stays.
bool TEditUserForm::Execute(int& AUserID, QWidget* AOwner, bool ACanSetActive)
{
    auto form =
        std::make_unique<TEditUserForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AUserID, ACanSetActive);
    if (form->ShowModal() != mrOk)
        return false;
    AUserID = form->UserID();
    return true;
}
