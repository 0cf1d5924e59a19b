/*
 * Locks modules by comparing SHA-1 digests: the stored set holds one digest per module, and an
 * array beside it holds the digest of what the user last typed for that module. A module asks for
 * a login when it has a password and the two digests differ. The 3X class ties this to the open
 * data file: opening clears the typed digests, sets the file password as key and then loads the
 * set, and closing empties all of it.
 */
#include "KdModulePasswords.h"

#include "KdDBFileObserverSole.h"
#include "qxAnsi.h"
#include "DataFileLog.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "qxForms.h"
#include "qxSHA1Facade.h"

namespace {

// The number is both the key in the stored set and the index into the three remembered digests, so
// a kind must be 0, 1 or 2. Renumbering the kinds would make the digests in existing files answer
// for other modules.
int ModuleID(TKdModuleKind AModule) { return int(AModule); }

}  // namespace

// ---- TKdModulePasswords ----

void TKdModulePasswords::ChangePassword(TKdModuleKind AModule, const QString& ANewPassword)
{
    TKdDBFileBase::CheckPasswordChars(ANewPassword);
    SetPassword(ModuleID(AModule), SHA1DigestHex(ANewPassword));
}

bool TKdModulePasswords::Unreadable() const
{
    return State() == TSerializedPasswordsState::spsOtherPassword || State() == TSerializedPasswordsState::spsDamaged;
}

bool TKdModulePasswords::IsValidPassword(TKdModuleKind AModule, const QString& APassword) const
{
    if (Unreadable())
        return false;
    const QString stored = GetPassword(ModuleID(AModule));
    if (stored.isEmpty())
        return APassword.isEmpty();
    // A character the code page lacks would digest as '?' and match a password made of other characters.
    return TAnsiCodePage::CanEncode(APassword) && SHA1DigestHex(APassword) == stored;
}

bool TKdModulePasswords::HasPassword(TKdModuleKind AModule) const
{
    // Tries the empty password instead of looking for an entry: it is valid both when nothing is
    // stored and when the digest of the empty text is stored, and both count as having no
    // password.
    return Unreadable() || !IsValidPassword(AModule, QString());
}

void TKdModulePasswords::SetLastLoginPassword(TKdModuleKind AModule, const QString& APassword)
{
    // Text the code page lacks leaves an empty entry, which differs from any real digest, so a
    // module with a password stays locked.
    FLastLoginPasswords[ModuleID(AModule)] = TAnsiCodePage::CanEncode(APassword) ? SHA1DigestHex(APassword) : QString();
}

bool TKdModulePasswords::AlreadyLoggedIn(TKdModuleKind AModule) const
{
    // The comparison is with the digest stored now. After ChangePassword to a new, non-empty
    // password, an unlocked module therefore asks again until SetLastLoginPassword gets that
    // password.
    return !Unreadable() && FLastLoginPasswords[ModuleID(AModule)] == GetPassword(ModuleID(AModule));
}

bool TKdModulePasswords::NeedsLogIn(TKdModuleKind AModule) const
{
    return HasPassword(AModule) && !AlreadyLoggedIn(AModule);
}

void TKdModulePasswords::ClearLastLoginPasswords() { FLastLoginPasswords.fill(QString()); }

// ---- TKdModulePasswords3X ----

TKdModulePasswords3X::TKdModulePasswords3X() : TKdModulePasswords(nullptr, QStringLiteral("C_ModuleOptions"), QString())
{
    SetSerializedPasswordsTableName(QStringLiteral("T_GlobalFileOptions"));
}

// The observer leaves the list before it is destroyed, or the next open or close would call a dead
// object.
TKdModulePasswords3X::~TKdModulePasswords3X() { TKdDBFileBase::UnregisterObserver(this); }

TKdModulePasswords3X* TKdModulePasswords3X::Sole(bool ACreate)
{
    return TKdDBFileObserverSole<TKdModulePasswords3X>::Get(ACreate, [] { return new TKdModulePasswords3X; });
}

void TKdModulePasswords3X::FreeSole() { TKdDBFileObserverSole<TKdModulePasswords3X>::Free(); }

void TKdModulePasswords3X::DBFileOpened(TqxConnectionBase& AConn, const QString& AFilePassword)
{
    ClearLastLoginPasswords();
    // The key has to be in place before Load, which deciphers the set with it.
    SetMainPassword(AFilePassword);
    Load(AConn, SerializedPasswordsFieldName());
    if (!Unreadable())
        return;
    qCWarning(lcDataFile) << "The module passwords of the file do not read; the modules stay locked.";
    if (Application::MainForm())
        TMsgBoxUtils::ShowWarning(TKdRSStore::Sole().Get(QStringLiteral("ModulePasswordsUnreadable")));
}

void TKdModulePasswords3X::DBFileClosing()
{
    Clear();
    // Without a connection a later Save() does nothing, so the set just emptied cannot be written
    // over the stored one.
    ForgetConn();
    ClearLastLoginPasswords();
    SetMainPassword(QString());
}

void TKdModulePasswords3X::DBFileOpened(TKdDBFileBase* AFile)
{
    if (AFile && AFile == TKdDBFileBase::Sole(false) && AFile->Conn())
        DBFileOpened(*AFile->Conn(), AFile->Password());
}

void TKdModulePasswords3X::DBFileClosing(TKdDBFileBase* AFile)
{
    if (AFile && AFile == TKdDBFileBase::Sole(false))
        DBFileClosing();
}
