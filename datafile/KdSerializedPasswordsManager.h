#pragma once
// The seven sets of secrets of an open second-generation Access file, each made and loaded from its column of
// "T_FileOptions" on first request. Made on first use (Sole), when it registers as an observer of the data file;
// freed at the end of the program (FreeSole).

#include "KdModulePasswords.h"

#include <array>
#include <memory>

class TKdSerializedPasswordsManager : public IKdDBFileObserver {
public:
    ~TKdSerializedPasswordsManager() override;
    static TKdSerializedPasswordsManager* Sole(bool ACreate = true);
    static void FreeSole();

    // The accessors raise EKdSerializedPasswordsError while no file is open.
    TKdSerializedPasswords& GetPasswordSerializedPasswords() { return Get(0); }              // C_P1
    TKdSerializedPasswords& GetSoftRegSerializedRegCodes() { return Get(1); }                // C_P2
    TKdSerializedPasswords& GetEmailAccountSerializedIncomingPasswords() { return Get(2); }  // C_P3
    TKdSerializedPasswords& GetEmailAccountSerializedOutgoingPasswords() { return Get(3); }  // C_P4
    TKdSerializedPasswords& GetFTPAccountSerializedPasswords() { return Get(4); }            // C_P5
    TKdSerializedPasswords& GetFavoriteURLSerializedPasswords() { return Get(5); }           // C_P6
    TKdModulePasswords& GetModulePasswords();                                                // C_P7

    // The sets already loaded encipher their next save with the new password; sets loaded later use it too.
    void DBFilePasswordChanged(const QString& ANewPassword);

    void DBFileOpened(TqxConnectionBase& AConn, const QString& AFilePassword);
    // Frees the sets.
    void DBFileClosing();

    // The same for the sole data file; other data-file objects are ignored.
    void DBFileOpened(TKdDBFileBase* AFile) override;
    void DBFileClosing(TKdDBFileBase* AFile) override;

private:
    static constexpr int SetCount = 7;
    TKdSerializedPasswords& Get(int AIndex);

    TqxConnectionBase* FConn = nullptr;
    QString FFilePassword;
    std::array<std::unique_ptr<TKdSerializedPasswords>, SetCount> FSets;
};
