#include "DataFileRegistration.h"

#include "ConnectToServerFrm.h"
#include "FileRepairFrm.h"
#include "Kd5FirebirdDBFile.h"
#include "KdDBFileEncryption.h"
#include "KdDBFileMgr.h"
#include "KdDataFileEnvironment.h"
#include "KdModulePasswords.h"
#include "KdRememberedPasswordManager.h"
#include "KdSerializedPasswordsManager.h"
#include "LocalServerSetup.h"
#include "qxFIBDB.h"
#include "qxTarvinSoftwareOptions.h"

void RegisterDataFile()
{
    TKdDBFileBase::RegisterSoleClass<TKd5FirebirdDBFile>();
    TKdDataFileEnvironment environment;
    environment.DefaultFileExt = [] { return QString::fromLatin1(TKd5FirebirdDBFile::DefaultFileExt); };
    environment.UserPasswordCipherKey = &TKdFirebirdDBFile::UserPasswordCipherKey;
    TKdDataFileEnvironment::Set(std::move(environment));
    RegisterRememberedPasswordManager();
    RegisterKdDBFileEncryption();
    TKdDBFileBase::Hooks().AutoBackupFile = &TKdDBFileMgr::AutoBackup;
    TKdDBFileMgr::Seams().FileRepairWizard = [](const QString& AFile, const QString& APassword) {
        QString password = APassword;
        return TFileRepairForm::Execute(AFile, password, nullptr);
    };
    // The server's installation-default administrator password is a setting of the shared options.
    TqxFIBConnection::SetDefaultAdminPassword(TTwOptions::Sole().DefaultSYSDBAPassword());
    // Made now, so they hear of every open.
    TKdModulePasswords3X::Sole();
    TKdSerializedPasswordsManager::Sole();
    TKdDBFileMgr::Seams().ConnectToServerDialog = &TConnectToServerForm::Execute;
    TKdFirebirdDBFile::FirebirdHooks().SetUpLocalServer = &TLocalServerSetup::Run;
}

void FinalizeDataFile()
{
    // The file closes while the record layer's hooks still stand.
    TKdDBFileBase::FreeSole();
    TKdSerializedPasswordsManager::FreeSole();
    TKdModulePasswords3X::FreeSole();
    UnregisterKdDBFileEncryption();
    TKdDBFileBase::Hooks().AutoBackupFile = nullptr;
    TKdDBFileMgr::Seams().FileRepairWizard = nullptr;
    UnregisterRememberedPasswordManager();
    TKdDBFileMgr::Seams().ConnectToServerDialog = nullptr;
    TKdFirebirdDBFile::FirebirdHooks().SetUpLocalServer = nullptr;
    TKdDataFileEnvironment::Reset();
}
