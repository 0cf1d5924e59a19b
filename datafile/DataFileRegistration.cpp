#include "DataFileRegistration.h"

#include "ConnectToServerFrm.h"
#include "CustomFieldManager.h"
#include "FileRepairFrm.h"
#include "Kd3FirebirdDBFileUpgrader.h"
#include "Kd2AccessDBFile.h"
#include "Kd5FirebirdDBFile.h"
#include "KdDBFileEncryption.h"
#include "KdDBFileMgr.h"
#include "KdDBFileUpgrader.h"
#include "KdDataFileEnvironment.h"
#include "KdModulePasswords.h"
#include "KdRememberedPasswordManager.h"
#include "KdSerializedPasswordsManager.h"
#include "LocalServerSetup.h"
#include "PasswordObject.h"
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
    TKdFirebirdDBFile::FirebirdHooks().ReEncipherRecordSecrets = &TPasswordDataSetConverter::ReEncipherRecordSecrets;
    // An upgraded file's contact custom fields go through the custom-field manager, which also shows their columns
    // in the privacy view.
    TKd3FirebirdDBFileUpgrader::Hooks().AddContactCustomFields = [](TqxConnectionBase& AConn, const QStringList& ATitles) {
        constexpr int contactInfoTypeID = 1;
        TCustomFieldManager fields(&AConn);
        for (const QString& title : ATitles)
            fields.Add(contactInfoTypeID, title, cftText);
    };
    // The generations the upgrade driver opens, and the open road's upgrade seams.
    using G = TKdDBFileGeneration;
    TKdDBFileUpgrader::RegisterDBFileClass(G::Access1, [] { return std::make_unique<TKdAccessDBFile>(); });
    TKdDBFileUpgrader::RegisterDBFileClass(G::Access2, [] { return std::make_unique<TKd2AccessDBFile>(); });
    TKdDBFileUpgrader::RegisterDBFileClass(G::Firebird3, [] { return std::make_unique<TKdFirebirdDBFile>(); });
    TKdDBFileUpgrader::RegisterDBFileClass(G::Current, [] { return std::make_unique<TKd5FirebirdDBFile>(); });
    TKdDBFileMgrSeams& seams = TKdDBFileMgr::Seams();
    seams.IsCurrentGenerationFile = [](const QString& AFile) {
        return TKdDBFileUpgrader::AutoDetectFileType(AFile) == G::Current;
    };
    seams.UpgradeFile = [](const QString& AFile) { return TKdDBFileUpgrader::Upgrade(AFile); };
    seams.KdDBFileFilter = &TKdDBFileUpgrader::GetKdDBFileFilter;
    seams.AdjustNewFileName = &TKdDBFileUpgrader::AdjustNewFileName;
    // The repairer's test open of a legacy copy goes through the Access connection.
    TKdDBFileRepairer::TestOpen() = [](const QString& AFile, const QString& APassword) {
        const bool first = TKdDBFileUpgrader::AutoDetectFileType(AFile) == G::Access1;
        std::unique_ptr<TKdDBFileBase> file = TKdDBFileUpgrader::CreateDBFile(first ? G::Access1 : G::Access2);
        try {
            file->Open(AFile, APassword);
            file->TempClose();
            return TFileRepairResult::frrSuccess;
        } catch (const EqxDBInvalidPassword&) {
            return TFileRepairResult::frrInvalidPassword;
        } catch (const Exception&) {
            return TFileRepairResult::frrFailure;
        }
    };
}

void FinalizeDataFile()
{
    // The file closes while the record layer's hooks still stand.
    TKdDBFileBase::FreeSole();
    TKdDBFileMgrSeams& seams = TKdDBFileMgr::Seams();
    seams.IsCurrentGenerationFile = {};
    seams.UpgradeFile = {};
    seams.KdDBFileFilter = {};
    seams.AdjustNewFileName = {};
    TKdDBFileRepairer::TestOpen() = {};
    TKdSerializedPasswordsManager::FreeSole();
    TKdModulePasswords3X::FreeSole();
    UnregisterKdDBFileEncryption();
    TKdDBFileBase::Hooks().AutoBackupFile = nullptr;
    TKdDBFileMgr::Seams().FileRepairWizard = nullptr;
    UnregisterRememberedPasswordManager();
    TKdDBFileMgr::Seams().ConnectToServerDialog = nullptr;
    TKdFirebirdDBFile::FirebirdHooks().SetUpLocalServer = nullptr;
    TKdFirebirdDBFile::FirebirdHooks().ReEncipherRecordSecrets = nullptr;
    TKd3FirebirdDBFileUpgrader::Hooks().AddContactCustomFields = nullptr;
    TKdDataFileEnvironment::Reset();
}
