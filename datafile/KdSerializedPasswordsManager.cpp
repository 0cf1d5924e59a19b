/*
 * Hands out the sets of secrets of the open data file. Opening the file stores the connection and
 * the password; Get() needs both to build a set, which it loads on first request and keeps in its
 * slot. Closing the file frees the sets and forgets both, so a reference obtained from an accessor
 * must not be kept past that point.
 */
#include "KdSerializedPasswordsManager.h"

#include "KdDBFileObserverSole.h"

TKdSerializedPasswordsManager::~TKdSerializedPasswordsManager() { TKdDBFileBase::UnregisterObserver(this); }

TKdSerializedPasswordsManager* TKdSerializedPasswordsManager::Sole(bool ACreate)
{
    return TKdDBFileObserverSole<TKdSerializedPasswordsManager>::Get(ACreate,
                                                                     [] { return new TKdSerializedPasswordsManager; });
}

void TKdSerializedPasswordsManager::FreeSole() { TKdDBFileObserverSole<TKdSerializedPasswordsManager>::Free(); }

TKdSerializedPasswords& TKdSerializedPasswordsManager::Get(int AIndex)
{
    std::unique_ptr<TKdSerializedPasswords>& set = FSets[AIndex];
    if (!set) {
        if (!FConn)
            throw EKdSerializedPasswordsError(QStringLiteral("No data file is open."));
        // Columns count from 1, so index 0 reads "C_P1" and index 6 reads "C_P7".
        const QString field = QStringLiteral("C_P%1").arg(AIndex + 1);
        // The last slot must hold a TKdModulePasswords, because GetModulePasswords() casts it
        // without a check.
        std::unique_ptr<TKdSerializedPasswords> made =
            AIndex == SetCount - 1 ? std::make_unique<TKdModulePasswords>(FConn, field, FFilePassword)
                                   : std::make_unique<TKdSerializedPasswords>(FConn, field, FFilePassword);
        // Loaded before it enters the slot: if the query raises, the slot stays empty and the next
        // request tries again.
        made->Load(*FConn, field);
        set = std::move(made);
    }
    return *set;
}

TKdModulePasswords& TKdSerializedPasswordsManager::GetModulePasswords()
{
    return static_cast<TKdModulePasswords&>(Get(SetCount - 1));
}

void TKdSerializedPasswordsManager::DBFilePasswordChanged(const QString& ANewPassword)
{
    // Changes only the key in memory. Nothing is written here, so a column stays enciphered with
    // its old key until its set is saved.
    FFilePassword = ANewPassword;
    for (const std::unique_ptr<TKdSerializedPasswords>& set : FSets)
        if (set)
            set->SetMainPassword(ANewPassword);
}

void TKdSerializedPasswordsManager::DBFileOpened(TqxConnectionBase& AConn, const QString& AFilePassword)
{
    // Sets loaded from an earlier file must not be served for the new one.
    DBFileClosing();
    FConn = &AConn;
    FFilePassword = AFilePassword;
}

void TKdSerializedPasswordsManager::DBFileClosing()
{
    // The sets hold the connection as a plain pointer, so they go before it is forgotten.
    for (std::unique_ptr<TKdSerializedPasswords>& set : FSets)
        set.reset();
    FConn = nullptr;
    FFilePassword.clear();
}

void TKdSerializedPasswordsManager::DBFileOpened(TKdDBFileBase* AFile)
{
    if (AFile && AFile == TKdDBFileBase::Sole(false) && AFile->Conn())
        DBFileOpened(*AFile->Conn(), AFile->Password());
}

void TKdSerializedPasswordsManager::DBFileClosing(TKdDBFileBase* AFile)
{
    if (AFile && AFile == TKdDBFileBase::Sole(false))
        DBFileClosing();
}
