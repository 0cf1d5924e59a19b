#include "KdFirebirdDBFile.h"

#include "AccessDBFileUpgrader.h"
#include "DataFileLog.h"
#include "FileOptions.h"
#include "FirebirdKeyGenerator.h"
#include "GeneralFileOptions.h"
#include "KdDBFileSchema.h"
#include "KdInfoTypeGUIDs.h"
#include "KdModulePasswords.h"
#include "KdRememberedPasswordManager.h"
#include "KdSerializedPasswords.h"
#include "KdUtils.h"
#include "qxDBUtils.h"
#include "qxEncryption.h"
#include "qxFIBDB.h"
#include "qxFileUtils.h"
#include "qxPasswordHash.h"
#include "qxRSStore.h"
#include "qxSHA1Facade.h"
#include "qxTarvinSoftwareOptions.h"
#include "qxTransaction.h"
#include "qxValueUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Fixed values of the Firebird generations' stored formats.
const QString FirebirdFileFlag = QStringLiteral("{6B1E3F5A-2C84-4D97-A0E3-5F7C19B4D2E8}");
// The scrambler seed of the password check record.
constexpr int CheckRecordSeed = 0x4B;
// The generation's scrambler seed; the file cipher does not use it.
constexpr int GenerationSeed = 0x5D;
const QString SYSDBA = QStringLiteral("SYSDBA");

QString& UserPasswordCipherKeySetting()
{
    static QString key = FirebirdFileFlag;
    return key;
}

// The columns that name a row of the link tables and of the views over them; every other table is keyed by C_ID.
QString KeyFieldsOf(const QString& ATableName)
{
    const auto is = [&ATableName](const char* AName) {
        return ATableName.mid(1).compare(QLatin1String(AName), Qt::CaseInsensitive) == 0 &&
               (ATableName.startsWith(u'T', Qt::CaseInsensitive) || ATableName.startsWith(u'V', Qt::CaseInsensitive));
    };
    if (is("_InfoFolder"))
        return QStringLiteral("C_InfoTypeID;C_InfoID;C_FolderID");
    if (is("_InfoContact"))
        return QStringLiteral("C_InfoTypeID;C_InfoID;C_ContactID");
    if (is("_ContactEvent"))
        return QStringLiteral("C_ContactID;C_EventID;C_AnniversaryType");
    if (is("_UserStickyNote"))
        return QStringLiteral("C_StickyNoteID;C_UserID");
    return QStringLiteral("C_ID");
}

TqxFIBConnection& FirebirdConnection(TqxConnectionBase& AConn)
{
    auto* conn = dynamic_cast<TqxFIBConnection*>(&AConn);
    if (!conn)
        throw EqxDBException(QStringLiteral("A Firebird data file needs a Firebird connection."));
    return *conn;
}

// The null id and the salted, slow hash of the password; files of older versions hold its SHA-1 digest instead.
// The empty password guards nothing, so a file without one keeps the digest every version reads: no open of it
// pays for a derivation.
QByteArray CheckRecordOf(const QString& APassword)
{
    TSerializedPasswordsStream stream;
    stream.WriteID(TqxUtils::InvalidID);
    stream.WritePassword(APassword.isEmpty() ? SHA1DigestHex(APassword) : TqxPasswordHash::Make(APassword));
    QByteArray bytes = stream.Bytes();
    TqxEncryption::Encode(bytes.data(), int(bytes.size()), CheckRecordSeed);
    return bytes;
}

// One of the engine's tools on files of this computer; raises with what it printed when it fails.
void RunEngineTool(const QString& ATool, const QStringList& AArguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(ATool, AArguments);
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw EInOutError(QStringLiteral("%1: %2").arg(ATool, QString::fromLocal8Bit(tool.readAll()).trimmed()));
}

}  // namespace

QString TKdFirebirdDBFile::FileFlag() { return FirebirdFileFlag; }

QString TKdFirebirdDBFile::UserPasswordCipherKey() { return UserPasswordCipherKeySetting(); }

void TKdFirebirdDBFile::SetUserPasswordCipherKey(const QString& AKey) { UserPasswordCipherKeySetting() = AKey; }

TKdFirebirdDBFileHooks& TKdFirebirdDBFile::FirebirdHooks()
{
    static TKdFirebirdDBFileHooks hooks;
    return hooks;
}

QString TKdFirebirdDBFile::GetEncryptionSeed() const { return QString::number(GenerationSeed); }

// --- the password check record

TKdFirebirdDBFile::TPasswordCheck TKdFirebirdDBFile::CheckPassword(TqxConnectionBase& AConn, const QString& APassword)
{
    IDataSetSourcePtr row = AConn.ExecuteReader(QStringLiteral("SELECT * FROM T_GlobalFileOptions"));
    if (row->Eof())
        return TPasswordCheck::Accepted;
    TqxField* field = row->DataSet().FindField(QStringLiteral("C_OtherOptions"));
    if (!field || field->IsNull() || field->AsBytes().isEmpty())
        return TPasswordCheck::Accepted;
    try {
        TSerializedPasswordsStream stream(field->AsBytes());
        TqxEncryption::Decode(stream.Bytes().data(), int(stream.Bytes().size()), CheckRecordSeed);
        stream.Rewind();
        stream.ReadID();
        const QString stored = stream.ReadPassword();
        if (!TqxPasswordHash::IsHash(stored))
            return stored == SHA1DigestHex(APassword) ? TPasswordCheck::Accepted : TPasswordCheck::Refused;
        if (!TqxPasswordHash::Matches(stored, APassword))
            return TPasswordCheck::Refused;
        return APassword.isEmpty() ? TPasswordCheck::AcceptedSlowHashOfNoPassword : TPasswordCheck::Accepted;
    } catch (const std::exception&) {
        // A record that does not read opens with no password.
        return TPasswordCheck::Refused;
    }
}

bool TKdFirebirdDBFile::PasswordMatches(TqxConnectionBase& AConn, const QString& APassword)
{
    return CheckPassword(AConn, APassword) != TPasswordCheck::Refused;
}

void TKdFirebirdDBFile::WritePasswordCheckRecord(TqxConnectionBase& AConn, const QString& APassword)
{
    IDataSetSourcePtr row = AConn.ExecuteOnline(QStringLiteral("SELECT * FROM T_GlobalFileOptions"));
    TqxField* field = row->DataSet().FindField(QStringLiteral("C_OtherOptions"));
    if (row->Eof() || !field)
        return;
    row->Edit();
    field->SetAsBytes(CheckRecordOf(APassword));
    row->Post();
}

// --- creating a file

void TKdFirebirdDBFile::FillDBParams(TKdDBCreateParams& AParams) const
{
    AParams = TKdDBCreateParams();
    AParams.UserName = SYSDBA;
    AParams.Password = TqxFIBConnection::DefaultAdminPassword();
}

void TKdFirebirdDBFile::CreateDatabaseFile(const QString& AFilePathName, const QString& APassword)
{
    Q_UNUSED(APassword);
    // The callers asked the user before a file is replaced.
    if (QFileInfo::exists(AFilePathName) && !QFile::remove(AFilePathName))
        throw EInOutError(QStringLiteral("Cannot replace the file %1").arg(AFilePathName));
    TKdDBCreateParams params;
    FillDBParams(params);
    TqxFIBConnection::CreateDatabase(AFilePathName, params.UserName, params.Password, params.PageSize,
                                     params.DefaultCharSet);
    // The engine makes it by the umask (often readable by the group or everyone): a data file is its user's alone.
    if (!QFile::setPermissions(AFilePathName, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw EInOutError(QStringLiteral("Cannot make the file %1 private").arg(AFilePathName));
}

void TKdFirebirdDBFile::CreateTables(TqxConnectionBase& AConn)
{
    TKdDBFileSchema::CreateTables(FirebirdConnection(AConn), TKdDBFileSQLVer::v3);
}

void TKdFirebirdDBFile::InitNewFile(TqxConnectionBase& AConn, const QString& APassword)
{
    TKdDBFileBase::InitNewFile(AConn, APassword);
    WritePasswordCheckRecord(AConn, APassword);
}

std::unique_ptr<TqxConnectionBase> TKdFirebirdDBFile::CreateConnection()
{
    auto conn = std::make_unique<TqxFIBConnection>(UseUTF8Connection());
    conn->SetOnGetKeyFields(&KeyFieldsOf);
    return conn;
}

int TKdFirebirdDBFile::NextID(TqxConnectionBase& AConn, const QString& ATableName)
{
    return TFirebirdKeyGenerator::NextKey(FirebirdConnection(AConn),
                                          TFirebirdKeyGenerator::GeneratorName(ATableName, QStringLiteral("C_ID")));
}

int TKdFirebirdDBFile::NextID(TqxConnectionBase& AConn, const QString& ATableName, int)
{
    return NextID(AConn, ATableName);
}

void TKdFirebirdDBFile::SetGenerator(TqxConnectionBase& AConn, const QString& ATableName, int AValue)
{
    AConn.ExecuteNonQuery(QStringLiteral("SET GENERATOR G_%1_ID TO %2").arg(ATableName.mid(2)).arg(AValue));
}

std::unique_ptr<TqxConnectionBase> TKdFirebirdDBFile::DoNew(const QString& AFilePathName, const QString& APassword)
{
    std::unique_ptr<TqxConnectionBase> conn = TKdDBFileBase::DoNew(AFilePathName, APassword);
    conn->Close();
    // Moved away and back: the new file is whole and nobody holds it.
    const QString away = TFileUtils::GetUniqueFileName(AFilePathName + QStringLiteral(".new"));
    if (!QFile::rename(AFilePathName, away) || !QFile::rename(away, AFilePathName))
        throw EInOutError(QStringLiteral("Cannot create the file %1").arg(AFilePathName));
    conn->Open(AFilePathName, QString(), GetRealPassword(APassword), true);
    return conn;
}

void TKdFirebirdDBFile::InitThirdGenerationFileRecords(TqxConnectionBase& AConn, const QString& APassword)
{
    const auto& hooks = Hooks();
    const auto exec = [&AConn](const QString& ASql) { AConn.ExecuteNonQuery(ASql); };
    const auto text = [&AConn](const std::function<QString()>& AGetter) {
        return AGetter ? AConn.StrToSQL(AGetter()) : QStringLiteral("NULL");
    };
    const QString yes = AConn.BoolToSQL(true), no = AConn.BoolToSQL(false);
    const QString now = AConn.DateTimeToSQL(Now());

    exec(QStringLiteral("INSERT INTO T_Common VALUES (1, %1, 3, 0, 0, %2)").arg(AConn.StrToSQL(FileFlag()), no));
    const int admin = NextID(AConn, QStringLiteral("T_User"));
    exec(QStringLiteral("INSERT INTO T_User VALUES (%1, %2, NULL, %3, %3, %4, %3, %3)")
             .arg(admin)
             .arg(AConn.StrToSQL(SYSDBA), yes, no));
    exec(QStringLiteral("INSERT INTO T_GlobalFileOptions VALUES (1, NULL, NULL, NULL, NULL)"));
    exec(QStringLiteral("INSERT INTO T_FileOptions VALUES (%1, %2, NULL, %3, %4)")
             .arg(NextID(AConn, QStringLiteral("T_FileOptions")))
             .arg(admin)
             .arg(text(hooks.DefaultCalendarTaskPaneGridViewSetting),
                  text(hooks.DefaultGlobalSearchResultGridViewSetting)));
    const QList<QPair<QString, bool>> calendars =
        hooks.CalendarGUIDs ? hooks.CalendarGUIDs() : QList<QPair<QString, bool>>();
    for (const auto& calendar : calendars)
        exec(QStringLiteral("INSERT INTO T_Calendar VALUES (%1, %2, NULL, %3)")
                 .arg(NextID(AConn, QStringLiteral("T_Calendar")))
                 .arg(AConn.StrToSQL(calendar.first), AConn.BoolToSQL(calendar.second)));
    for (int k = 1; k <= int(TKdInfoTypeGUIDs::InIDOrder.size()); ++k) {
        exec(QStringLiteral("INSERT INTO T_InfoType VALUES (%1, %2)")
                 .arg(k)
                 .arg(AConn.StrToSQL(QString::fromLatin1(TKdInfoTypeGUIDs::InIDOrder[std::size_t(k - 1)]))));
        exec(QStringLiteral("INSERT INTO T_Folder VALUES (%1, %2, %2, %3, %3, NULL, %1, %1, NULL, %4)")
                 .arg(k)
                 .arg(admin)
                 .arg(now, yes));
    }
    SetGenerator(AConn, QStringLiteral("T_InfoType"), 11);
    SetGenerator(AConn, QStringLiteral("T_Folder"), 11);
    InsertDefaultLabelRows(AConn);
    WritePasswordCheckRecord(AConn, APassword);
}

// --- opening

void TKdFirebirdDBFile::CheckFile(TqxConnectionBase& AConn, const QString& APassword, const QString& AUserName,
                                  const QString& AServer)
{
    TKdDBFileBase::CheckFile(AConn, APassword, AUserName, AServer);
    const TPasswordCheck check = CheckPassword(AConn, APassword);
    if (check == TPasswordCheck::Refused)
        throw EqxDBInvalidPassword(TqxRSStore::Sole().Get(QStringLiteral("InvalidPassword")));
    // A file of this computer made without a password by an earlier version: its record gets the form without a
    // derivation (a server's file keeps its record, which its users may not write).
    if (check == TPasswordCheck::AcceptedSlowHashOfNoPassword && AServer.isEmpty()) {
        try {
            TqxTransaction transaction(AConn);
            WritePasswordCheckRecord(AConn, APassword);
            transaction.Commit();
        } catch (...) {
            // The file opens as it is; the next open tries again.
            qCWarning(lcDataFile) << "The password check record was not rewritten:"
                                  << ExceptionMessage(std::current_exception());
        }
    }
}

void TKdFirebirdDBFile::AfterOpen()
{
    TKdDBFileBase::AfterOpen();
    if (Password().isEmpty())
        return;
    try {
        // The file-wide options load when the observers hear of the open, which comes after this step.
        TGlobalFileOptions& options = TGlobalFileOptions::Sole();
        options.Load();
        const auto* general = dynamic_cast<TGlobalGeneralFileOptions*>(options.GeneralFileOptionsObj());
        // An older version's P goes out of the file (where the administrator may write the file-wide options).
        const bool inFile = general && !general->P().isEmpty() && LoginUserIsSYSDBA();
        if (inFile || TKdRememberedPasswordManager::GetRememberedFilePassword(GUID()).isEmpty())
            RememberFilePassword(Password());
    } catch (...) {
        // The file is open; the password is remembered at a later open.
        qCWarning(lcDataFile) << "The file password was not remembered:" << ExceptionMessage(std::current_exception());
    }
}

void TKdFirebirdDBFile::RememberFilePassword(const QString& APassword)
{
    TKdRememberedPasswordManager::RememberFilePassword(GUID(), APassword);
    TGlobalFileOptions& options = TGlobalFileOptions::Sole();
    auto* general = dynamic_cast<TGlobalGeneralFileOptions*>(options.GeneralFileOptionsObj());
    if (!general)
        return;
    general->SetT(TKdUtils::EncryptPassword(FormatDateTime(QStringLiteral("yyyymmddhhnnss"), Now())));
    general->SetP(QString());
    options.Save(false);
}

void TKdFirebirdDBFile::DoChangePassword(const QString& AOldPassword, const QString& ANewPassword)
{
    TqxConnectionBase& conn = *Conn();
    TqxTransaction transaction(conn);
    WritePasswordCheckRecord(conn, ANewPassword);
    if (FirebirdHooks().ReEncipherRecordSecrets)
        FirebirdHooks().ReEncipherRecordSecrets(conn, AOldPassword, ANewPassword);
    TKdModulePasswords3X& modules = *TKdModulePasswords3X::Sole();
    modules.SetMainPassword(ANewPassword);
    modules.Save(conn, modules.SerializedPasswordsFieldName());
    if (AOldPassword != ANewPassword)
        RememberFilePassword(ANewPassword);
    transaction.Commit();
}

void TKdFirebirdDBFile::TryConnectToServer(TqxConnectionBase& AConn, const QString& AServer,
                                           const QString& AFilePathName, const QString& AUsername,
                                           const QString& APassword, QString& AActualServer)
{
    const QString userName = AUsername.toUpper();
    if (!TDBUtils::IsLocalHostServer(AServer)) {
        AConn.Open(TDBUtils::GenerateDataSource(AServer, AFilePathName), userName, APassword, false);
        AActualServer = AServer;
        return;
    }
    // This computer's server: on the port the user named, if any, else (or when nothing answers there) on the
    // port the server manager configured. A server that answered and refused is the one reported, else the last.
    const auto open = [&](const QString& AUser, const QString& APass) {
        QStringList hosts;
        QString host;
        int port = 0;
        TDBUtils::ExtractServerPort(AServer, host, port);
        if (host != AServer)
            hosts << AServer;
        const QString configured = TDBUtils::GetRealLocalHostServer(AServer);
        if (!hosts.contains(configured, Qt::CaseInsensitive))
            hosts << configured;
        std::exception_ptr refused;
        bool answered = false;
        for (const QString& candidate : hosts) {
            try {
                AConn.Open(TDBUtils::GenerateDataSource(candidate, AFilePathName), AUser, APass, false);
                return candidate;
            } catch (const EqxDBCannotConnectToServer&) {
                if (!answered)
                    refused = std::current_exception();
            } catch (const EqxDBException&) {
                if (!answered)
                    refused = std::current_exception();
                answered = true;
            }
        }
        std::rethrow_exception(refused);
    };
    bool setUpRun = false;
    for (;;) {
        try {
            AActualServer = open(userName, APassword);
            return;
        } catch (const EqxDBException&) {
            const TKdFirebirdDBFileHooks& hooks = FirebirdHooks();
            if (!setUpRun && hooks.SetUpLocalServer && hooks.SetUpLocalServer()) {
                setUpRun = true;
                continue;
            }
            if (userName != SYSDBA)
                throw;
            const std::exception_ptr refused = std::current_exception();
            // A freshly installed server still has its factory password: it takes over the administrator password
            // kept in the shared options the first time the administrator logs in with that one. Any other
            // password stays refused.
            if (APassword != TTwOptions::Sole().SYSDBAPassword())
                std::rethrow_exception(refused);
            const QString host = open(SYSDBA, TqxFIBConnection::DefaultAdminPassword());
            AConn.UserManager()->ChangePassword(SYSDBA, APassword);
            AConn.Close();
            AConn.Open(TDBUtils::GenerateDataSource(host, AFilePathName), SYSDBA, APassword, false);
            AActualServer = host;
            return;
        }
    }
}

std::unique_ptr<IDBFileUpgrader> TKdFirebirdDBFile::UpgradeFromFileOfPreviousVer(
    const TCreateKdDBFileProc& AOriginalDBFile, const QString& AOriginalFile, const QString& ATargetFile)
{
    return std::make_unique<TAccessDBFileUpgrader>(AOriginalDBFile, AOriginalFile, ATargetFile);
}

void TKdFirebirdDBFile::DoRepair(const QString& AFilePathName, const QString&, const QString&, const QString&,
                                 const QString&)
{
    QTemporaryDir dir(QDir(TFileUtils::GetTempPath()).filePath(QStringLiteral("repair-XXXXXX")));
    if (!dir.isValid())
        throw EInOutError(QStringLiteral("Cannot make a temporary folder"));
    const QString damaged = dir.filePath(QStringLiteral("damaged.fdb"));
    const QString backup = dir.filePath(QStringLiteral("damaged.fbk"));
    const QString mended = dir.filePath(QStringLiteral("mended.fdb"));
    TFileUtils::CopyFileOver(AFilePathName, damaged);
    // The mend marks broken records and pages so that the backup passes them; the backup ignores checksums and
    // collects no garbage, keeping every version it can read.
    RunEngineTool(QStringLiteral("gfix"),
                  {QStringLiteral("-mend"), QStringLiteral("-full"), QStringLiteral("-ignore"), damaged});
    RunEngineTool(QStringLiteral("gbak"),
                  {QStringLiteral("-b"), QStringLiteral("-g"), QStringLiteral("-ig"), damaged, backup});
    RunEngineTool(QStringLiteral("gbak"), {QStringLiteral("-c"), backup, mended});
    TFileUtils::CopyFileOver(mended, AFilePathName);
}
