#pragma once
// The passwords that lock whole modules (diary, notes, password manager): a set of secrets holding, under the
// module's number, the digest of its password, and the digests the user unlocked each module with in this run.

#include "KdDBFileBase.h"
#include "KdSerializedPasswords.h"
#include "KdTypes.h"

#include <array>

class TKdModulePasswords : public TKdSerializedPasswords {
public:
    using TKdSerializedPasswords::TKdSerializedPasswords;

    // Stores the digest of the new password (of the empty text when it is empty); the caller saves the set.
    void ChangePassword(TKdModuleKind AModule, const QString& ANewPassword);
    // With a stored digest, whether APassword's digest equals it; without one, whether APassword is empty.
    // While the stored set does not read (another key, damage) no password is valid.
    bool IsValidPassword(TKdModuleKind AModule, const QString& APassword) const;
    // A stored digest of the empty text counts as no password; a set that does not read locks every module.
    bool HasPassword(TKdModuleKind AModule) const;
    // The stored set was there but did not read.
    bool Unreadable() const;
    // Remembers the password the user just unlocked the module with.
    void SetLastLoginPassword(TKdModuleKind AModule, const QString& APassword);
    bool AlreadyLoggedIn(TKdModuleKind AModule) const;
    // The module's pages ask this before they show its records.
    bool NeedsLogIn(TKdModuleKind AModule) const;

protected:
    // Locks every module again.
    void ClearLastLoginPasswords();

private:
    std::array<QString, 3> FLastLoginPasswords;
};

// The module passwords of the current Firebird data file, in "C_ModuleOptions" of "T_GlobalFileOptions". Made on
// first use (Sole), when it registers as an observer of the data file (and loads the file open then); freed at
// the end of the program (FreeSole).
class TKdModulePasswords3X : public TKdModulePasswords, public IKdDBFileObserver {
public:
    TKdModulePasswords3X();
    ~TKdModulePasswords3X() override;

    // Null when there is none and ACreate is false.
    static TKdModulePasswords3X* Sole(bool ACreate = true);
    static void FreeSole();

    // Takes the file password as the key text and loads the set from the file. A set that does not read is
    // reported to the user when a main window shows (and always to the log).
    void DBFileOpened(TqxConnectionBase& AConn, const QString& AFilePassword);
    // Empties the set, forgets the connection and locks every module.
    void DBFileClosing();

    // The same for the sole data file; other data-file objects are ignored.
    void DBFileOpened(TKdDBFileBase* AFile) override;
    void DBFileClosing(TKdDBFileBase* AFile) override;
};
