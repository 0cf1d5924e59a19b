/*
 * Brings the open data file and another device's file into step by exchanging named JSON messages
 * within one database transaction per run. The initiator announces the run's times and, unless it
 * only receives, sends its changed and deleted records table by table, going on at each
 * "NextStep"; unless it only sends, it then hands over, and the peer sends its changes the same
 * way until "Done". Records are matched by GUID, since numeric IDs belong to one file, and the
 * later modification time wins. C_SyncFlag marks rows taken over during the run so that they are
 * not sent back; Finish resets it, stores the times the next run starts from and commits. An
 * error, a timeout, a dropped connection or a cancel goes through EndRun, which drops the
 * transaction uncommitted.
 */
#include "KdDBSynchronizer.h"

#include "Contact.h"
#include "DiaryNote.h"
#include "Event.h"
#include "EventItem.h"
#include "ExchangeLog.h"
#include "Folder.h"
#include "InfoTypeMgr.h"
#include "KdDBFileBase.h"
#include "KdFirebirdDBFile.h"
#include "KdRSStore.h"
#include "PasswordObject.h"
#include "PasswordRecords.h"
#include "Reminder.h"
#include "StickyNote.h"
#include "Task.h"
#include "UserRights.h"
#include "qxDBRichViewUtils.h"
#include "qxDataSet.h"
#include "qxDateUtils.h"
#include "qxFormat.h"
#include "qxForms.h"
#include "qxHostUtils.h"
#include "qxTransaction.h"
#include "qxTetheringSettings.h"
#include "qxUtils.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>
#include <cmath>

namespace {

// The cast is not checked at run time: AClass must be the class of an info object, as TEvent and
// TTask are here.
int InfoTypeIDOf(TDomainClass AClass) { return static_cast<const TInfoObjectMeta*>(AClass)->InfoTypeID(); }
int EventTypeID() { return InfoTypeIDOf(TEvent::ClassType()); }
int TaskTypeID() { return InfoTypeIDOf(TTask::ClassType()); }

bool IsNullDate(TDateTime AValue) { return TDateUtils::InvalidDateTime(AValue); }

// To the second: the pairing of T_SyncInfo rows ignores milliseconds; a null date never matches.
bool SameToTheSecond(TDateTime A_, TDateTime AB)
{
    // Both null checks are needed: without them two records that were never synchronised would
    // compare as equal and pass for a matching pair.
    return !IsNullDate(A_) && !IsNullDate(AB) && TDateUtils::CompareDateTime(A_, AB, false) == 0;
}

// A member that is present but null counts as found and is returned; only a missing one throws.
// APath serves the message alone, so that a nested member is reported with its full path, such as
// "Identifier.GUID".
QJsonValue Member(const QJsonObject& AObject, const QString& AName, const QString& APath)
{
    const auto it = AObject.find(AName);
    if (it == AObject.end())
        throw ESyncPeerError(Format(QStringLiteral("Value '%s' not found"), {APath}));
    return it.value();
}

// A member of the wrong type is reported like a missing one, so callers may use the result as an
// object without looking at its type again.
QJsonObject ObjectMember(const QJsonObject& AObject, const QString& AName, const QString& APath)
{
    const QJsonValue value = Member(AObject, AName, APath);
    if (!value.isObject())
        throw ESyncPeerError(Format(QStringLiteral("Value '%s' not found"), {APath}));
    return value.toObject();
}

// Like ObjectMember, for arrays. An empty array is accepted: a packet with deletions only has an
// empty "Updated.Data".
QJsonArray ArrayMember(const QJsonObject& AObject, const QString& AName, const QString& APath)
{
    const QJsonValue value = Member(AObject, AName, APath);
    if (!value.isArray())
        throw ESyncPeerError(Format(QStringLiteral("Value '%s' not found"), {APath}));
    return value.toArray();
}

// A scalar as text: a number in full precision, "true" or "false"; null, arrays and objects give the empty text.
QString ValueText(const QJsonValue& AValue)
{
    if (AValue.isString())
        return AValue.toString();
    // Seventeen significant digits are enough to get the same double back from the text; whole
    // numbers stay short. 5 gives "5", 0.1 gives "0.10000000000000001".
    if (AValue.isDouble())
        return QString::number(AValue.toDouble(), 'g', 17);
    if (AValue.isBool())
        return AValue.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

QString Text(const QString& AKey) { return TKdRSStore::Sole().Get(AKey); }
QString TextFmt(const QString& AKey, const QVariantList& AArgs) { return TKdRSStore::Sole().Fmt(AKey, AArgs); }

// Goes by the column name's ending, so it also covers the joined columns C_ParentGUID,
// C_FolderGUID, C_EventGUID and C_InfoGUID. Values of such columns are trimmed and cut to 38
// characters: 32 digits, 4 hyphens and 2 braces.
bool IsGUIDColumn(const TqxField& AField)
{
    return AField.FieldName().endsWith(QLatin1String("GUID"), Qt::CaseInsensitive);
}

// The program's one identity for this run of it.
QString InstanceGUID()
{
    // Created at the first call and kept until the process ends; a restart gives another one,
    // unlike the data file's GUID, which is sent beside it.
    static const QString guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    return guid;
}

// The open data file of the program.
class TOpenSyncFile : public TKdDBSyncFile {
public:
    // Each call asks for the current file anew and nothing is kept here, so the one shared object
    // stays usable when the program opens another file. The connection is dereferenced unchecked:
    // a data file must be open.
    TqxConnectionBase& Conn() override { return *TKdDBFileBase::Sole().Conn(); }
    QString GUID() override { return TKdDBFileBase::Sole().GUID(); }
    int Timezone() override { return TKdDBFileBase::Sole().Timezone(); }
    QString Password() override { return TKdDBFileBase::Sole().Password(); }
    // Only the name goes to the peer, without the folder it lies in.
    QString FileName() override { return QFileInfo(TKdDBFileBase::Sole().FilePathName()).fileName(); }
    int LoginUserID() override { return TKdDBFileBase::Sole().UserID(); }
    bool MayChange(bool APrivate, int AModifier) override
    {
        // A local file has one user, who may change everything in it.
        if (!TKdDBFileBase::Sole().NetworkMode())
            return true;
        // From here on the rights build on each other: editing at all comes first, then a public
        // record needs the right for public data, and a private one needs either the login user as
        // its last modifier or the right to other users' data.
        if (!TUserRights::CanEditData())
            return false;
        if (!APrivate)
            return TUserRights::CanEditPublicData();
        return AModifier == LoginUserID() || TUserRights::CanEditOtherUsersData();
    }
    int DefaultFolderID(int AInfoTypeID) override { return TInfoTypeMgr::Sole()->GetDefaultFolderID(AInfoTypeID); }
    int NextID(const QString& ATableName) override { return TKdFirebirdDBFile::NextID(Conn(), ATableName); }
    TDateTime AdjustedCreationTime(TDateTime ANow) override
    {
        return TKdDBFileBase::Sole().GetAdjustedCreationTimeOfInfo(ANow);
    }
    void UpdateLastSyncTime() override { TKdDBFileBase::Sole().UpdateLastSyncTime(); }
};

}  // namespace

// ---- TJSONDataSetFields

TJSONDataSetFields::TJSONDataSetFields(const QJsonArray& AFields)
{
    // The position in the peer's list is the cell's position in each row, so an entry that is no
    // string must still take its place: it becomes an empty name and the columns after it keep
    // their indexes.
    for (int i = 0; i < AFields.size(); ++i) {
        const QString name = AFields[i].toString();
        FNames << name;
        FIndexes.insert(name.toLower(), i);
    }
}

// Gives -1 for an unknown column. Names are compared in lower case, so files whose databases
// report column names in different case still understand each other.
int TJSONDataSetFields::GetFieldIndex(const QString& AFieldName) const
{
    return FIndexes.value(AFieldName.toLower(), -1);
}

// The one access to a cell for the typed getters below. A column the peer did not list and a row
// shorter than the column list both throw, which ends the run instead of storing a made-up value.
QJsonValue TJSONDataSetFields::Cell(const QString& AFieldName, const QJsonArray& ARecord) const
{
    const int index = GetFieldIndex(AFieldName);
    if (index < 0 || index >= ARecord.size())
        throw ESyncPeerError(Format(QStringLiteral("Value '%s' not found"), {AFieldName}));
    return ARecord[index];
}

bool TJSONDataSetFields::IsNullValue(const QString& AFieldName, const QJsonArray& ARecord) const
{
    return Cell(AFieldName, ARecord).isNull();
}

// Takes a Boolean or a number, because DataSetToJSON writes a Boolean column as true or false but
// a small integer column as a number. 1 and -1 give true; 0, null and text give false.
bool TJSONDataSetFields::GetBoolValue(const QString& AFieldName, const QJsonArray& ARecord) const
{
    const QJsonValue cell = Cell(AFieldName, ARecord);
    return cell.isBool() ? cell.toBool() : cell.toDouble() != 0;
}

// true becomes 1 and false 0, for a column that is Boolean in the peer's file and an integer here.
// Other numbers are rounded to the nearest whole one; null and text give 0.
int TJSONDataSetFields::GetIntValue(const QString& AFieldName, const QJsonArray& ARecord) const
{
    const QJsonValue cell = Cell(AFieldName, ARecord);
    return cell.isBool() ? int(cell.toBool()) : int(std::llround(cell.toDouble()));
}

// Tells null from 0, which GetIntValue alone cannot do: a null cell is "no record", not the record
// with ID 0.
int TJSONDataSetFields::GetIDValue(const QString& AFieldName, const QJsonArray& ARecord) const
{
    return IsNullValue(AFieldName, ARecord) ? TqxUtils::InvalidID : GetIntValue(AFieldName, ARecord);
}

// The value passes through a double, so whole numbers are exact only up to 2 to the power of 53,
// which is also what the sender's conversion keeps.
qint64 TJSONDataSetFields::GetInt64Value(const QString& AFieldName, const QJsonArray& ARecord) const
{
    return std::llround(Cell(AFieldName, ARecord).toDouble());
}

// Rounds in 64 bits before narrowing, so that values above 2147483647, which do not fit an int,
// come through up to 4294967295.
quint32 TJSONDataSetFields::GetLongWordValue(const QString& AFieldName, const QJsonArray& ARecord) const
{
    return quint32(std::llround(Cell(AFieldName, ARecord).toDouble()));
}

double TJSONDataSetFields::GetFloatValue(const QString& AFieldName, const QJsonArray& ARecord) const
{
    return Cell(AFieldName, ARecord).toDouble();
}

// Dates travel as plain TDateTime numbers. Anything else, null or a date written as text, gives
// the null date and is not parsed.
TDateTime TJSONDataSetFields::GetDateTimeValue(const QString& AFieldName, const QJsonArray& ARecord) const
{
    const QJsonValue cell = Cell(AFieldName, ARecord);
    return cell.isDouble() ? cell.toDouble() : TDateUtils::NullDateTime;
}

// A number or Boolean is turned into text, so a column that is numeric in the peer's file can fill
// a text column here; null gives the empty text.
QString TJSONDataSetFields::GetStrValue(const QString& AFieldName, const QJsonArray& ARecord) const
{
    return ValueText(Cell(AFieldName, ARecord));
}

// ---- the file

TKdDBSyncFile& TKdDBSyncFile::OpenFile()
{
    // Created at the first call and shared by all callers afterwards.
    static TOpenSyncFile file;
    return file;
}

// ---- tables

enum class TSyncTableKind { Folder, EventItem, Task, Reminder, Info };

// What the run must know about one table. SkipFields are the columns CopyRow must not take from
// the peer: numbers that mean something only in the peer's file, the run's own flag, and contents
// that are rebuilt or kept here.
struct TKdDBSynchronizer::TSyncTable {
    TSyncStep Step;
    TDomainClass Class;
    TSyncTableKind Kind;
    QStringList SkipFields;

    QString Name() const { return Class->GetPhysicalTableName(); }
    // The unchecked cast here and in PluralName holds only while each class in SyncTables is a
    // modification-tracked one; a new entry must be one too.
    int RecordTypeID() const { return static_cast<TModificationTrackClass>(Class)->RecordTypeID(); }
    QString PluralName() const { return static_cast<TModificationTrackClass>(Class)->RecordTypePluralName(); }
    // Info tables link to folders through T_InfoFolder and can carry rich text. Tasks count among
    // them, although they have a kind of their own because of their parent task.
    bool IsInfo() const { return Kind == TSyncTableKind::Info || Kind == TSyncTableKind::Task; }
    // Folders and tasks form trees: C_ParentID points into the same table, so a row can arrive
    // before its parent and ApplyPacket needs a second pass.
    bool HasParent() const { return Kind == TSyncTableKind::Folder || Kind == TSyncTableKind::Task; }
    // Null for a table without protected fields; both the sending and the receiving side use this
    // to decide whether anything has to be deciphered or enciphered.
    const TPasswordObject::TMeta* PasswordMeta() const { return dynamic_cast<const TPasswordObject::TMeta*>(Class); }
};

// The list is indexed by the step's number in RunSteps and BuildPacket, so its order must be that
// of TSyncStep. The order also carries the links: folders come before the records filed in them,
// events before their items, events and tasks before reminders. A record whose event or task is
// not here yet would be refused by CopyRow.
const QList<TKdDBSynchronizer::TSyncTable>& TKdDBSynchronizer::SyncTables()
{
    static const QList<TSyncTable> tables = [] {
        // C_ID is numbered by each file for itself and C_SyncFlag belongs to the local run, so
        // neither may come from the peer. The link columns added below, such as C_EventID, hold
        // the peer's IDs for the same reason; the matching GUID columns replace them.
        const QStringList common{QStringLiteral("C_ID"), QStringLiteral("C_SyncFlag")};
        const QString attachments = QStringLiteral("C_Attachments");
        const QString comment = QStringLiteral("C_Comment");
        const QStringList secret = common + QStringList{attachments, comment};
        return QList<TSyncTable>{
            {TSyncStep::Folder, TFolder::ClassType(), TSyncTableKind::Folder, common + QStringList{"C_ParentID"}},
            {TSyncStep::Contact, TContact::ClassType(), TSyncTableKind::Info,
             common + QStringList{attachments, "C_Photos", comment}},
            {TSyncStep::Event, TEvent::ClassType(), TSyncTableKind::Info, common + QStringList{attachments, comment}},
            {TSyncStep::EventItem, TEventItem::ClassType(), TSyncTableKind::EventItem,
             common + QStringList{"C_EventID", comment}},
            {TSyncStep::Task, TTask::ClassType(), TSyncTableKind::Task,
             common + QStringList{"C_ParentID", attachments, comment}},
            {TSyncStep::Reminder, TReminder::ClassType(), TSyncTableKind::Reminder, common + QStringList{"C_InfoID"}},
            {TSyncStep::Diary, TDiary::ClassType(), TSyncTableKind::Info,
             common + QStringList{attachments, "C_Content"}},
            {TSyncStep::StickyNote, TStickyNote::ClassType(), TSyncTableKind::Info,
             common + QStringList{attachments, "C_Settings", "C_FormBounds"}},
            {TSyncStep::Note, TNote::ClassType(), TSyncTableKind::Info, common + QStringList{attachments, "C_Content"}},
            {TSyncStep::Password, TPassword::ClassType(), TSyncTableKind::Info, secret},
            {TSyncStep::SoftRegCode, TSoftRegCode::ClassType(), TSyncTableKind::Info, secret},
            {TSyncStep::EmailAccount, TEmailAccount::ClassType(), TSyncTableKind::Info, secret},
            {TSyncStep::FTPAccount, TFTPAccount::ClassType(), TSyncTableKind::Info, secret},
            {TSyncStep::FavoriteURL, TFavoriteURL::ClassType(), TSyncTableKind::Info, secret},
        };
    }();
    return tables;
}

// A table message carries the table's name, so this also separates table messages from control
// messages: null means the name is no table, and HandleMessage then tries "SyncTime", "NextStep"
// and the rest.
const TKdDBSynchronizer::TSyncTable* TKdDBSynchronizer::TableByName(const QString& AName)
{
    for (const TSyncTable& table : SyncTables())
        if (table.Name().compare(AName, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

// ---- class functions

QString TKdDBSynchronizer::GetDeviceName() { return TqxUtils::GetHostName(); }

// The constructor on the other side requires "GUID" and "ProgType" of this object and refuses to
// start without them; the GUID must be in braces to pass CheckedGUID there.
QJsonObject TKdDBSynchronizer::GetDeviceIdentifierJSON(TKdDBSyncFile& AFile)
{
    const QString guid = AFile.GUID().trimmed();
    QJsonObject identifier;
    identifier.insert(QStringLiteral("Name"), GetDeviceName());
    identifier.insert(QStringLiteral("GUID"), guid);
    identifier.insert(QStringLiteral("InstanceGUID"), InstanceGUID());
    identifier.insert(QStringLiteral("Timezone"), AFile.Timezone());
    identifier.insert(QStringLiteral("OS"), QSysInfo::prettyProductName());
    identifier.insert(QStringLiteral("Platform"), TqxTetheringSettings::PlatformCode());
    identifier.insert(QStringLiteral("Version"), SyncVersion);
    identifier.insert(QStringLiteral("ProgType"), int(TProgType::VCL));
    identifier.insert(QStringLiteral("FileName"), AFile.FileName());
    return identifier;
}

// With a GUID, only the rows in which that file is sender or receiver; with an empty one, all
// rows, for use before the partner is known. The one argument is used twice through the positional
// "%0:s".
QJsonObject TKdDBSynchronizer::GetSyncInfoJSON(const QString& ARemoteGUID, TKdDBSyncFile& AFile)
{
    TqxConnectionBase& conn = AFile.Conn();
    const IDataSetSourcePtr rows = conn.ExecuteReader(
        ARemoteGUID.isEmpty() ? QStringLiteral("SELECT * FROM T_SyncInfo")
                              : Format(QStringLiteral("SELECT * FROM T_SyncInfo WHERE C_From=%0:s OR C_To=%0:s"),
                                       {conn.StrToSQL(ARemoteGUID)}));
    return DataSetToJSON(rows->DataSet());
}

// This is the shape the peer's information has too, so ComputeLastSyncTimes can read both devices
// with the same code.
QJsonObject TKdDBSynchronizer::GetLocalDeviceInfoJSON(const QString& ARemoteGUID, TKdDBSyncFile& AFile)
{
    QJsonObject info;
    info.insert(QStringLiteral("Identifier"), GetDeviceIdentifierJSON(AFile));
    info.insert(QStringLiteral("SyncInfo"), GetSyncInfoJSON(ARemoteGUID, AFile));
    return info;
}

QString TKdDBSynchronizer::GetJSONAsString(const QJsonObject& AValue)
{
    return QString::fromUtf8(QJsonDocument(AValue).toJson(QJsonDocument::Compact));
}

// Follows a dotted path: "Identifier.GUID" enters the object "Identifier" and takes its "GUID".
// Text that is no JSON object, a missing part, a null and an array all give the empty text, so the
// caller cannot tell them apart. An object comes back as compact JSON.
QString TKdDBSynchronizer::GetJSONValue(const QString& AJSONString, const QString& APath)
{
    const QJsonDocument document = QJsonDocument::fromJson(AJSONString.toUtf8());
    if (!document.isObject())
        return {};
    QJsonValue value = document.object();
    for (const QString& part : APath.split(QLatin1Char('.'))) {
        if (!value.isObject() || !value.toObject().contains(part))
            return {};
        value = value.toObject().value(part);
    }
    return value.isObject() ? GetJSONAsString(value.toObject()) : ValueText(value);
}

// Every GUID from the peer must pass here before it is stored or looked up. Callers go on with the
// returned text, not with what they passed in, because surrounding blanks and anything after the
// 38th character are gone from it.
QString TKdDBSynchronizer::CheckedGUID(const QString& AText, const QString& AWhat)
{
    // Braces and hexadecimal digits only: QUuid also reads a text without its closing brace, and what follows the
    // digits (a zero character, say) would go into the file and into SQL.
    static const QRegularExpression braced(
        QStringLiteral("^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    const QString text = AText.trimmed().left(38);
    if (!braced.match(text).hasMatch()) {
        QString shown = text.left(60);
        // Control characters are replaced, since the text ends up in the log and in the status
        // shown to the user.
        for (QChar& c : shown)
            if (c.unicode() < 0x20)
                c = u'?';
        throw ESyncPeerError(Format(QStringLiteral("The peer sent '%s' as %s, which is no GUID."), {shown, AWhat}));
    }
    return text;
}

// Reads from the current row to the end, so the data set is used up afterwards. Column names go
// once into "Fields" and each row becomes an array in the same order, which is what
// TJSONDataSetFields expects. Both arrays are present even without rows, because ApplyPacket
// insists on them.
QJsonObject TKdDBSynchronizer::DataSetToJSON(TqxDataSet& ADataSet)
{
    QJsonArray fields;
    const int count = ADataSet.FieldCount();
    for (int i = 0; i < count; ++i)
        fields.append(ADataSet.Fields()[i].FieldName());
    QJsonArray data;
    for (; !ADataSet.Eof(); ADataSet.Next()) {
        QJsonArray row;
        for (int i = 0; i < count; ++i) {
            const TqxField& field = ADataSet.Fields()[i];
            // Blob contents do not travel: they go as null, and CopyRow passes over blob columns
            // on the other side, so that this null does not erase what is stored there.
            if (field.IsNull() || field.DataType() == ftBlob) {
                row.append(QJsonValue::Null);
                continue;
            }
            switch (field.DataType()) {
            case ftBoolean: row.append(field.AsBoolean()); break;
            case ftFloat: row.append(field.AsFloat()); break;
            case ftDate:
            case ftTime:
            case ftDateTime: row.append(field.AsDateTime()); break;
            case ftSmallint:
            case ftInteger: row.append(field.AsInteger()); break;
            // A JSON number is handled as a double, which holds whole numbers exactly up to 2 to
            // the power of 53.
            case ftLargeint: row.append(double(field.AsLargeInt())); break;
            // A GUID column can come back padded with blanks; untrimmed, it would not match when
            // the peer compares it.
            default: row.append(IsGUIDColumn(field) ? field.AsString().trimmed().left(38) : field.AsString());
            }
        }
        data.append(row);
    }
    QJsonObject object;
    object.insert(QStringLiteral("HasData"), !data.isEmpty());
    object.insert(QStringLiteral("Fields"), fields);
    object.insert(QStringLiteral("Data"), data);
    return object;
}

// ---- the run

TKdDBSynchronizer::TKdDBSynchronizer(TqxTetheringAppProfile* ALocalProfile, const TTetheringProfileInfo& ARemoteProfile,
                                     TSynchronizeDirection ADirection, const QJsonObject& ARemoteDeviceInfoJSON,
                                     bool AParticipant, TUpdateSyncStatusProc AUpdateSyncStatusProc,
                                     TUpdateSyncProgressProc AUpdateSyncProgressProc, TKdDBSyncFile& AFile)
    : FLocalProfile(ALocalProfile),
      FRemoteProfile(ARemoteProfile),
      FDirection(ADirection),
      FRemoteDeviceInfoJSON(ARemoteDeviceInfoJSON),
      FLastSyncLocalToRemoteTime(TDateUtils::NullDateTime),
      FLastSyncRemoteToLocalTime(TDateUtils::NullDateTime),
      FParticipant(AParticipant),
      FUpdateSyncStatusProc(std::move(AUpdateSyncStatusProc)),
      FUpdateSyncProgressProc(std::move(AUpdateSyncProgressProc)),
      FCurrSyncLocalToRemoteTime(TDateUtils::NullDateTime),
      FCurrSyncRemoteToLocalTime(TDateUtils::NullDateTime),
      FCreationTimeOfNewRecord(TDateUtils::NullDateTime),
      FFile(AFile)
{
    // Whatever can throw over the peer's data comes before the handlers are hooked up below. An
    // exception here means the destructor does not run, and a handler already set would keep
    // pointing to the dead object.
    const QJsonObject identifier = ObjectMember(ARemoteDeviceInfoJSON, QStringLiteral("Identifier"), "Identifier");
    FRemoteDeviceProgType =
        Member(identifier, QStringLiteral("ProgType"), "Identifier.ProgType").toInt() == int(TProgType::FMX)
            ? TProgType::FMX
            : TProgType::VCL;
    // Must be set before the next statement: it selects the local T_SyncInfo rows and
    // ComputeLastSyncTimes compares against it.
    FRemoteGUID = CheckedGUID(Member(identifier, QStringLiteral("GUID"), "Identifier.GUID").toString(),
                              QStringLiteral("its file's GUID"));
    ComputeLastSyncTimes(GetLocalDeviceInfoJSON(FRemoteGUID, FFile), ARemoteDeviceInfoJSON);

    // The timer limits the peer's silence, not the length of the run: Synchronize starts it and
    // each message from the peer starts it anew.
    FReplyTimer.setSingleShot(true);
    FReplyTimer.setInterval(DefaultReplyTimeout);
    QObject::connect(&FReplyTimer, &QTimer::timeout, [this] {
        Application::Guarded([this] {
            // The run may have ended in the meantime; then there is nobody to tell and no
            // transaction to drop.
            if (FSynchronizing && !FTerminated) {
                Send(QStringLiteral("CancelSync"), QStringLiteral("CancelSync"));
                Fail(QStringLiteral("The other device did not answer in time."));
            }
        });
    });

    if (FLocalProfile) {
        // The previous handler is kept both to be called from ResourceReceived and to be put back
        // by Detach. As Detach simply overwrites the current handler, objects that hook themselves
        // in one after another must let go in the reverse order.
        FOldResourceUpdatedEvent = FLocalProfile->OnResourceReceived;
        FLocalProfile->OnResourceReceived = {this, [this](TRemoteResource& AResource) { ResourceReceived(AResource); }};
        FManager = FLocalProfile->Manager();
    }
    if (FManager) {
        FOldConnectionDroppedEvent = FManager->OnConnectionDropped;
        FManager->OnConnectionDropped = {this, [this](const TTetheringManagerInfo& AManager, const QString& AReason) {
                                             ConnectionDropped(AManager, AReason);
                                         }};
    }
}

TKdDBSynchronizer::~TKdDBSynchronizer()
{
    // The handlers go first, so that no message can reach the object while it is being taken down.
    // A run still open then ends uncommitted, without a status call and without a message to the
    // peer.
    Detach();
    Cancel();
}

// May be called more than once: the pointers are null after the first call, so a later one does
// not overwrite handlers set by others since. After it Send does nothing either.
void TKdDBSynchronizer::Detach()
{
    if (FLocalProfile)
        FLocalProfile->OnResourceReceived = FOldResourceUpdatedEvent;
    if (FManager)
        FManager->OnConnectionDropped = FOldConnectionDroppedEvent;
    FLocalProfile = nullptr;
    FOldResourceUpdatedEvent = nullptr;
    FManager = nullptr;
    FOldConnectionDroppedEvent = nullptr;
}

// Finds the moments from which changes have to be exchanged. A time in the local T_SyncInfo counts
// only if a row in the peer's list confirms it to the second; a file restored from an old copy,
// for instance, no longer agrees. A time that is not confirmed stays null, and a null
// local-to-remote time makes BuildPacket send everything.
void TKdDBSynchronizer::ComputeLastSyncTimes(const QJsonObject& ALocal, const QJsonObject& ARemote)
{
    const QString local = ALocal.value("Identifier").toObject().value("GUID").toString();
    const QString remote = FRemoteGUID;
    struct TRow {
        QString From, To;
        TDateTime Time;
    };
    const auto rowsOf = [](const QJsonObject& ADevice) {
        QList<TRow> rows;
        const QJsonObject info = ADevice.value("SyncInfo").toObject();
        const TJSONDataSetFields fields(info.value("Fields").toArray());
        // Without these columns the list is treated as empty, which leads to a first run rather
        // than to an error.
        if (!fields.HasField("C_From") || !fields.HasField("C_To") || !fields.HasField("C_LastSyncTime"))
            return rows;
        for (const QJsonValue& row : info.value("Data").toArray()) {
            const QJsonArray cells = row.toArray();
            rows.append({fields.GetStrValue("C_From", cells).trimmed(), fields.GetStrValue("C_To", cells).trimmed(),
                         fields.GetDateTimeValue("C_LastSyncTime", cells)});
        }
        return rows;
    };
    const QList<TRow> localRows = rowsOf(ALocal);
    const QList<TRow> remoteRows = rowsOf(ARemote);
    const auto same = [](const QString& A_, const QString& AB) { return A_.compare(AB, Qt::CaseInsensitive) == 0; };
    const auto partner = [&](const QString& AFrom, const QString& ATo, TDateTime ATime) {
        for (const TRow& row : remoteRows)
            if (same(row.From, AFrom) && same(row.To, ATo) && SameToTheSecond(row.Time, ATime))
                return true;
        return false;
    };
    // There can be several rows for one pair of files, since UpdateSyncInfo adds a row when it
    // finds none to update. The first confirmed row of each direction is taken, and the loop stops
    // at the next row once both are known.
    for (const TRow& row : localRows) {
        if (IsNullDate(FLastSyncLocalToRemoteTime) && same(row.From, local) && same(row.To, remote)) {
            if (partner(remote, local, row.Time))
                FLastSyncLocalToRemoteTime = row.Time;
        } else if (IsNullDate(FLastSyncRemoteToLocalTime) && same(row.From, remote) && same(row.To, local)) {
            if (partner(local, remote, row.Time))
                FLastSyncRemoteToLocalTime = row.Time;
        } else if (!IsNullDate(FLastSyncLocalToRemoteTime) && !IsNullDate(FLastSyncRemoteToLocalTime)) {
            break;
        }
    }
}

// Starts the run on either side. A participant only opens its transaction and waits; the initiator
// sends "SyncTime" and its first packet, and everything after that is driven by incoming messages.
void TKdDBSynchronizer::Synchronize()
{
    // A run still open is dropped first, so that two transactions of this object never overlap.
    Cancel();
    FTransaction = std::make_unique<TqxTransaction>(FFile.Conn());
    FSynchronizing = true;
    FTerminated = false;
    FTableModifiedFlag.clear();
    FCurrStep = TSyncStep::Folder;
    FHandedOver = false;
    QDateTime now = DateTimeToQDateTime(Now());
    // Milliseconds are cut off and the sync time is put one second after the creation time given
    // to new records. Started at 10:00:05.300, the run creates records as of 10:00:05 (before the
    // file's adjustment) and notes 10:00:06. The next run asks for creation times later than
    // 10:00:06, so records received now do not count as new ones.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    FCreationTimeOfNewRecord = QDateTimeToDateTime(now);
    const TDateTime syncTime = QDateTimeToDateTime(now.addMSecs(1000));
    // Started for the participant too: it would otherwise hold its transaction open without end if
    // the initiator never spoke.
    FReplyTimer.start();
    if (FParticipant)
        return;
    // Only the directions that run get a time. A null time tells the peer that the direction is
    // not used, and UpdateSyncInfo writes no row for it.
    if (FDirection != TSynchronizeDirection::RemoteToLocal)
        FCurrSyncLocalToRemoteTime = syncTime;
    if (FDirection != TSynchronizeDirection::LocalToRemote)
        FCurrSyncRemoteToLocalTime = syncTime;
    QJsonObject times;
    times.insert(QStringLiteral("LocalToRemote"), FCurrSyncLocalToRemoteTime);
    times.insert(QStringLiteral("RemoteToLocal"), FCurrSyncRemoteToLocalTime);
    // Goes out ahead of the data: the peer takes the creation time of its new records from it, so
    // it must have it before the first packet is applied.
    Send(QStringLiteral("SyncTime"), GetJSONAsString(times));
    // With nothing to send, RunSteps goes straight to handing over to the peer.
    if (FDirection == TSynchronizeDirection::RemoteToLocal)
        FCurrStep = TSyncStep::Done;
    // The peer waits for an answer, so it is told before the run ends here; otherwise it would sit
    // until its own time limit.
    try {
        RunSteps();
    } catch (const Exception& e) {
        Send(QStringLiteral("CancelSync"), QStringLiteral("CancelSync"));
        Fail(e.Message());
    } catch (const std::exception& e) {
        Send(QStringLiteral("CancelSync"), QStringLiteral("CancelSync"));
        Fail(QString::fromLocal8Bit(e.what()));
    }
}

// Destroys the transaction without Commit, which Finish alone calls. Reports nothing, so callers
// that owe the user a status go through EndRun. Without a run it merely stops the timer.
void TKdDBSynchronizer::Cancel()
{
    FReplyTimer.stop();
    if (FTransaction) {
        FTransaction.reset();
        FSynchronizing = false;
    }
}

void TKdDBSynchronizer::Terminate()
{
    // Keeps a second call, or one after the run has finished, from reporting a cancellation that
    // did not take place.
    if (!FSynchronizing || FTerminated)
        return;
    EndRun(Text(QStringLiteral("SyncCancelledInfo")));
}

// The flag is set before the transaction goes and before the callback runs. The loops in
// ApplyPacket and RunSteps look at it after each callback, and must see it before they touch the
// database again.
void TKdDBSynchronizer::EndRun(const QString& AStatus)
{
    FTerminated = true;
    Cancel();
    if (FUpdateSyncStatusProc)
        FUpdateSyncStatusProc(AStatus, false);
}

void TKdDBSynchronizer::Fail(const QString& AMessage)
{
    qCWarning(lcExchange) << "synchronisation failed:" << AMessage;
    EndRun(TextFmt(QStringLiteral("SyncFailedFmt"), {AMessage}));
}

void TKdDBSynchronizer::Send(const QString& AName, const QString& AText)
{
    if (FLocalProfile)
        FLocalProfile->SendStringAsync(FRemoteProfile, AName, AText, false);
}

void TKdDBSynchronizer::Progress(int AMax, int APosition)
{
    if (FUpdateSyncProgressProc)
        FUpdateSyncProgressProc(AMax, APosition);
}

// The earlier handler gets each resource first, whether or not it belongs to the run, so hooking
// in here takes nothing away from the rest of the program.
void TKdDBSynchronizer::ResourceReceived(TRemoteResource& AResource)
{
    if (FOldResourceUpdatedEvent)
        FOldResourceUpdatedEvent(AResource);
    // Only the paired peer takes part in the run.
    if (AResource.Profile.ProfileIdentifier != FRemoteProfile.ProfileIdentifier) {
        qCInfo(lcExchange) << "synchronisation: ignored" << AResource.Hint << "from another device";
        return;
    }
    // Late messages of a run that has ended are dropped: there is no transaction any more that
    // could take their changes.
    if (FTerminated || !FSynchronizing)
        return;
    // Restarted before the message is handled, so each sign of life from the peer gives the full
    // interval again.
    FReplyTimer.start();
    const QString name = AResource.Hint;
    // Nothing may escape into the network code that called this. Bad data from the peer and
    // database errors alike end the whole run, so a packet is never kept half applied.
    try {
        HandleMessage(name, TqxTetherUtils::GetResourceStringValue(AResource));
    } catch (const Exception& e) {
        Send(QStringLiteral("CancelSync"), QStringLiteral("CancelSync"));
        Fail(e.Message());
    } catch (const std::exception& e) {
        Send(QStringLiteral("CancelSync"), QStringLiteral("CancelSync"));
        Fail(QString::fromLocal8Bit(e.what()));
    }
}

void TKdDBSynchronizer::ConnectionDropped(const TTetheringManagerInfo& AManager, const QString& AReason)
{
    if (FOldConnectionDroppedEvent)
        FOldConnectionDroppedEvent(AManager, AReason);
    // The manager can have connections to other devices; only the loss of the run's own partner
    // matters here.
    if (AManager.ManagerIdentifier != FRemoteProfile.ManagerIdentifier || FTerminated || !FSynchronizing)
        return;
    // Nothing goes to the peer: it broke the wire format or cannot be reached; its run ends when it hears nothing.
    Fail(Format(QStringLiteral("The connection to the other device was dropped (%s)."), {AReason}));
}

// Each table packet is answered with one "NextStep", and each "NextStep" makes the receiver send
// one more packet or finish, so the two sides take strict turns.
void TKdDBSynchronizer::HandleMessage(const QString& AName, const QString& AText)
{
    if (const TSyncTable* table = TableByName(AName)) {
        if (FUpdateSyncStatusProc)
            FUpdateSyncStatusProc(TextFmt(QStringLiteral("DoingSyncFromRemoteFmt"), {table->PluralName()}), false);
        ApplyPacket(*table, AText);
        // The progress callback may have ended the run during ApplyPacket; asking for the next
        // packet would then keep the peer going on a dead run.
        if (!FTerminated)
            Send(QStringLiteral("NextStep"), QStringLiteral("NextStep"));
    } else if (AName == QLatin1String("SyncTime")) {
        SyncTimeReceived(AText);
    } else if (AName == QLatin1String("NextStep")) {
        RunSteps();
    } else if (AName == QLatin1String("Done")) {
        Finish();
    } else if (AName == QLatin1String("CancelSync")) {
        // The peer left the run: what is still queued for it belongs to the run, and the peer may leave the
        // network next, where a message is retried until the window closes.
        if (FLocalProfile)
            FLocalProfile->CancelUnfinished();
        EndRun(Text(QStringLiteral("SyncCancelledInfo")));
    } else {
        // The sender waits after each packet, so an unknown name must be answered too. A table
        // that exists only in the peer's program is passed over this way instead of stopping the
        // run until the timeout.
        Send(QStringLiteral("NextStep"), QStringLiteral("NextStep"));
    }
}

void TKdDBSynchronizer::SyncTimeReceived(const QString& AText)
{
    const QJsonDocument document = QJsonDocument::fromJson(AText.toUtf8());
    if (!document.isObject())
        throw ESyncPeerError(QStringLiteral("The other device sent a malformed \"SyncTime\"."));
    const QJsonObject times = document.object();
    const QJsonValue localToRemote = Member(times, QStringLiteral("LocalToRemote"), "LocalToRemote");
    const QJsonValue remoteToLocal = Member(times, QStringLiteral("RemoteToLocal"), "RemoteToLocal");
    if (!localToRemote.isDouble() || !remoteToLocal.isDouble())
        throw ESyncPeerError(QStringLiteral("The other device sent a malformed \"SyncTime\"."));
    // The directions are swapped, because what is local to the sender is remote here: its
    // "LocalToRemote" time is this side's remote-to-local time.
    FCurrSyncLocalToRemoteTime = remoteToLocal.toDouble();
    FCurrSyncRemoteToLocalTime = localToRemote.toDouble();
    // Takes whichever direction is in use and goes back the one second that Synchronize added, so
    // both sides give new records the same creation time: 10:00:06 received means 10:00:05 here.
    const TDateTime moment =
        IsNullDate(FCurrSyncLocalToRemoteTime) ? FCurrSyncRemoteToLocalTime : FCurrSyncLocalToRemoteTime;
    if (!IsNullDate(moment))
        FCreationTimeOfNewRecord = QDateTimeToDateTime(DateTimeToQDateTime(moment).addMSecs(-1000));
}

// Sends at most one packet per call and then returns; the peer's "NextStep" calls it again. Tables
// without changes are skipped within the same call, so they cost no round trip.
void TKdDBSynchronizer::RunSteps()
{
    while (!FTerminated) {
        // This step has no entry in SyncTables and must be left before the list is indexed.
        if (FCurrStep == TSyncStep::Other) {
            FCurrStep = TSyncStep::Done;
            continue;
        }
        if (FCurrStep == TSyncStep::Done) {
            if (!FParticipant && FDirection != TSynchronizeDirection::LocalToRemote) {
                // The responder sends its changes now; it ends the run with "Done".
                if (!FHandedOver)
                    Send(QStringLiteral("NextStep"), QStringLiteral("NextStep"));
                FHandedOver = true;
            } else {
                // Reached by the side that sends last: the participant, or the initiator of a run
                // that only goes to the remote device. The other side finishes when it receives
                // this message.
                Send(QStringLiteral("Done"), QStringLiteral("Done"));
                Finish();
            }
            return;
        }
        const TSyncTable& table = SyncTables()[int(FCurrStep)];
        if (FUpdateSyncStatusProc)
            FUpdateSyncStatusProc(TextFmt(QStringLiteral("DoingSyncToRemoteFmt"), {table.PluralName()}), false);
        // The callbacks let the window handle its events, a "CancelSync" among them: an ended run sends nothing more.
        if (FTerminated)
            return;
        const QString packet = BuildPacket(FCurrStep);
        if (FTerminated)
            return;
        // Moved on before the packet leaves, so that the peer's answer continues with the
        // following table and does not send the same one again.
        FCurrStep = TSyncStep(int(FCurrStep) + 1);
        if (!packet.isEmpty()) {
            Send(table.Name(), packet);
            return;
        }
    }
}

// Selects the changed rows of a table together with the GUIDs of the records they link to, since
// the peer can do nothing with this file's IDs. ATimeFilter names the alias t1, which therefore
// has to be the changed table in each query. C_SyncFlag <= 0 leaves out the rows received earlier
// in this run.
QString TKdDBSynchronizer::PacketQuery(const TSyncTable& ATable, const QString& ATimeFilter, int AReminderTypeID) const
{
    TqxConnectionBase& conn = FFile.Conn();
    switch (ATable.Kind) {
    case TSyncTableKind::Folder:
        // The outer join keeps top-level folders, whose parent GUID is then null. Default folders
        // are not sent.
        return QStringLiteral("SELECT t1.*, t2.C_GUID as C_ParentGUID FROM T_Folder t1 LEFT JOIN T_Folder t2 ON "
                              "t1.C_ParentID=t2.C_ID WHERE t1.C_SyncFlag <= 0 AND t1.C_IsDefault = ") +
               conn.BoolToSQL(false) + ATimeFilter;
    case TSyncTableKind::EventItem:
        // Joined strictly: an item whose event is missing would be refused by the peer in any
        // case.
        return QStringLiteral("SELECT t1.*,t2.C_GUID as C_EventGUID FROM T_EventItem t1, T_Event t2 WHERE "
                              "t1.C_SyncFlag <= 0 AND t1.C_EventID = t2.C_ID") +
               ATimeFilter;
    case TSyncTableKind::Reminder:
        // C_InfoID points into T_Event or T_Task depending on C_InfoTypeID, so a query covers one
        // of the two and BuildPacket asks twice.
        return Format(QStringLiteral("SELECT t1.*, t2.C_GUID AS C_InfoGUID FROM T_Reminder t1, %2:s t2 WHERE "
                                     "t1.C_SyncFlag <= 0 AND t1.C_InfoTypeID = %1:d AND t1.C_InfoID=t2.C_ID %0:s"),
                      {ATimeFilter, AReminderTypeID, AReminderTypeID == EventTypeID() ? "T_Event" : "T_Task"});
    case TSyncTableKind::Task:
        // A record in no folder goes with an empty folder GUID: the peer files it in the default folder.
        return Format(QStringLiteral("SELECT t3.*,t5.C_GUID as C_FolderGUID FROM (SELECT t1.*, t2.C_GUID as "
                                     "C_ParentGUID FROM T_Task t1 LEFT JOIN T_Task t2 ON t1.C_ParentID = t2.C_ID "
                                     "WHERE t1.C_SyncFlag <= 0 %s) t3 LEFT JOIN T_InfoFolder t4 ON "
                                     "t4.C_InfoTypeID=%d AND t3.C_ID = t4.C_InfoID LEFT JOIN T_Folder t5 ON "
                                     "t4.C_FolderID = t5.C_ID"),
                      {ATimeFilter, ATable.RecordTypeID()});
    case TSyncTableKind::Info: break;
    }
    // Gives one row per folder link: a contact in two folders goes twice, with the same C_GUID and
    // different C_FolderGUID. The outer joins keep a record that is in no folder.
    return Format(QStringLiteral("SELECT t1.*,t3.C_GUID as C_FolderGUID FROM %s t1 LEFT JOIN T_InfoFolder t2 ON "
                                 "t2.C_InfoTypeID=%d AND t1.C_ID = t2.C_InfoID LEFT JOIN T_Folder t3 ON "
                                 "t2.C_FolderID = t3.C_ID WHERE t1.C_SyncFlag <= 0 %s"),
                  {ATable.Name(), ATable.RecordTypeID(), ATimeFilter});
}

// Returns the empty text if there is nothing to send, which RunSteps takes as the sign to try the
// next table. Otherwise the packet has both parts, "Updated" and "Deleted", even if one of them
// has no rows.
QString TKdDBSynchronizer::BuildPacket(TSyncStep AStep)
{
    const TSyncTable& table = SyncTables()[int(AStep)];
    TqxConnectionBase& conn = FFile.Conn();
    const bool firstRun = IsNullDate(FLastSyncLocalToRemoteTime);
    const QString since = firstRun ? QString() : conn.DateTimeToSQL(FLastSyncLocalToRemoteTime);
    // Both times are tested because a record received from a third device keeps the modification
    // time it had there, which may lie before the last run with this peer; its creation time here
    // is what shows it as new.
    const QString filter =
        firstRun
            ? QString()
            : Format(QStringLiteral(" AND (t1.C_LastModificationTime > %0:s OR t1.C_CreationTime > %0:s)"), {since});
    QJsonObject updated;
    if (table.Kind == TSyncTableKind::Reminder) {
        const int eventType = EventTypeID();
        const int taskType = TaskTypeID();
        updated = DataSetToJSON(conn.ExecuteReader(PacketQuery(table, filter, eventType))->DataSet());
        const QJsonObject tasks = DataSetToJSON(conn.ExecuteReader(PacketQuery(table, filter, taskType))->DataSet());
        // The rows of both queries can share one "Fields" list because both select the same
        // columns in the same order.
        QJsonArray data = updated.value("Data").toArray();
        for (const QJsonValue& row : tasks.value("Data").toArray())
            data.append(row);
        updated.insert(QStringLiteral("Data"), data);
        updated.insert(QStringLiteral("HasData"), !data.isEmpty());
    } else {
        updated = DataSetToJSON(conn.ExecuteReader(PacketQuery(table, filter))->DataSet());
    }
    // Has to happen before the packet becomes text: the cells hold values enciphered with this
    // file's password, which the peer does not use.
    DecipherSecrets(table, updated);
    QString deletedSql =
        Format(QStringLiteral("SELECT C_InfoGUID FROM T_DeleteLog WHERE C_InfoTypeID=%d "), {table.RecordTypeID()});
    // No deletions on a first run.
    if (firstRun)
        deletedSql = conn.EmptySelectSQL(QStringLiteral("T_DeleteLog"), QStringLiteral("C_InfoGUID"));
    else
        deletedSql += QStringLiteral("AND C_DeletedTime > ") + since;
    // Deletions are known only by GUID; the single column is what ApplyPacket reads as the first
    // cell of each row.
    const QJsonObject deleted = DataSetToJSON(conn.ExecuteReader(deletedSql)->DataSet());
    if (!updated.value("HasData").toBool() && !deleted.value("HasData").toBool())
        return {};
    QJsonObject packet;
    packet.insert(QStringLiteral("Updated"), updated);
    packet.insert(QStringLiteral("Deleted"), deleted);
    return GetJSONAsString(packet);
}

// Replaces the protected cells by their clear text, in place. The column positions are looked up
// once in "Fields", and protected columns that the query did not return are left out.
void TKdDBSynchronizer::DecipherSecrets(const TSyncTable& ATable, QJsonObject& AUpdated) const
{
    const TPasswordObject::TMeta* meta = ATable.PasswordMeta();
    if (!meta)
        return;
    const TJSONDataSetFields fields(AUpdated.value(QStringLiteral("Fields")).toArray());
    QList<int> secret;
    for (const QString& name : meta->GetPasswordFieldNames())
        if (const int index = fields.GetFieldIndex(name); index >= 0)
            secret << index;
    const QString password = FFile.Password();
    QJsonArray data = AUpdated.value(QStringLiteral("Data")).toArray();
    for (QJsonValueRef row : data) {
        QJsonArray cells = row.toArray();
        for (const int index : secret) {
            // Null means that the record has no such value, so there is nothing to decipher.
            if (!cells[index].isString())
                continue;
            QString clear;
            if (TPasswordDataSetConverter::DecodeText(cells[index].toString(), password, true, clear)) {
                cells[index] = clear;
            } else {
                // A value this file cannot read itself goes as nothing rather than as its cipher text.
                qCWarning(lcExchange) << "synchronisation: a protected value of" << ATable.Name()
                                      << fields.FieldNames().value(index) << "does not decipher; it goes empty";
                cells[index] = QJsonValue::Null;
            }
        }
        // The arrays were copied out of the JSON value, so the changed row has to be written back
        // here, and the changed rows into AUpdated at the end.
        row = cells;
    }
    AUpdated.insert(QStringLiteral("Data"), data);
}

// Turns a peer's GUID into this file's ID, or InvalidID if the record is not here. The table name
// goes into the SQL as it is and must come from the program; the GUID is quoted.
int TKdDBSynchronizer::FindID(const QString& ATable, const QString& AGUID)
{
    TqxConnectionBase& conn = FFile.Conn();
    const IDataSetSourcePtr rows = conn.ExecuteReader(
        Format(QStringLiteral("SELECT C_ID FROM %s WHERE C_GUID = %s"), {ATable, conn.StrToSQL(AGUID.left(38))}));
    return rows->Eof() ? TqxUtils::InvalidID : rows->Fields()[0].AsInteger();
}

void TKdDBSynchronizer::AddFolderLink(const TSyncTable& ATable, int AInfoID, int AFolderID)
{
    TqxConnectionBase& conn = FFile.Conn();
    // The link may exist already.
    if (!conn.ExecuteReader(Format(QStringLiteral("SELECT 1 FROM T_InfoFolder WHERE C_InfoTypeID=%d AND C_InfoID=%d "
                                                  "AND C_FolderID=%d"),
                                   {ATable.RecordTypeID(), AInfoID, AFolderID}))
             ->Eof())
        return;
    conn.ExecuteNonQuery(Format(QStringLiteral("INSERT INTO T_InfoFolder (C_InfoTypeID,C_InfoID,C_FolderID) VALUES "
                                               "(%d,%d,%d)"),
                                {ATable.RecordTypeID(), AInfoID, AFolderID}));
}

// Applies the deletions, then the changed rows, then the parents that could not be resolved at
// first. Each Progress call can let the user or the peer end the run, which takes the transaction
// away, so the flag is tested before each further database access.
void TKdDBSynchronizer::ApplyPacket(const TSyncTable& ATable, const QString& AText)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(AText.toUtf8(), &error);
    if (!document.isObject())
        throw ESyncPeerError(Format(QStringLiteral("The other device sent malformed data for %s: %s"),
                                    {ATable.Name(), error.errorString()}));
    const QJsonObject root = document.object();
    const QJsonObject updated = ObjectMember(root, QStringLiteral("Updated"), "Updated");
    const TJSONDataSetFields fields(ArrayMember(updated, QStringLiteral("Fields"), "Updated.Fields"));
    const QJsonArray data = ArrayMember(updated, QStringLiteral("Data"), "Updated.Data");
    const QJsonArray deleted =
        ArrayMember(ObjectMember(root, QStringLiteral("Deleted"), "Deleted"), QStringLiteral("Data"), "Deleted.Data");

    int total = int(deleted.size() + data.size());
    // Leaves some room on the progress bar for the parent pass: 25 records make a total of 27, 3
    // records a total of 4.
    if (ATable.HasParent())
        total += std::max(1, total / 10);
    int position = 0;
    for (const QJsonValue& row : deleted) {
        if (FTerminated)
            return;
        const QJsonArray cells = row.toArray();
        if (cells.isEmpty())
            throw ESyncPeerError(Format(QStringLiteral("Value '%s' not found"), {QStringLiteral("Deleted.Data")}));
        ApplyDeletion(ATable, CheckedGUID(cells[0].toString(), QStringLiteral("a deleted record")));
        Progress(total, ++position);
    }
    // Pairs of a new row's ID and its parent's GUID, filled by ApplyRow when a child comes before
    // its parent in the packet.
    QList<QPair<int, QString>> parents;
    for (const QJsonValue& row : data) {
        if (FTerminated)
            return;
        ApplyRow(ATable, fields, row.toArray(), parents);
        Progress(total, ++position);
    }
    // Ended during the last row's progress: the run's transaction is gone.
    if (FTerminated)
        return;
    TqxConnectionBase& conn = FFile.Conn();
    for (const auto& [id, parentGUID] : parents) {
        // By now all rows of the packet are stored, so a parent that came later is found. If it is
        // still unknown, the row keeps its null parent and stands at the top level.
        const int parentID = FindID(ATable.Name(), parentGUID);
        if (!TqxUtils::IsInvalidID(parentID))
            conn.ExecuteNonQuery(
                Format(QStringLiteral("UPDATE %s SET C_ParentID=%d WHERE C_ID=%d"), {ATable.Name(), parentID, id}));
    }
    Progress(total, total);
}

// Does nothing if the record is not here, for instance because it was deleted on both sides.
void TKdDBSynchronizer::ApplyDeletion(const TSyncTable& ATable, const QString& AGUID)
{
    TqxConnectionBase& conn = FFile.Conn();
    const QString guid = conn.StrToSQL(AGUID);
    const IDataSetSourcePtr rows =
        conn.ExecuteReader(Format(QStringLiteral("SELECT * FROM %s WHERE C_GUID = %s"), {ATable.Name(), guid}));
    if (rows->Eof())
        return;
    TqxDataSet& row = rows->DataSet();
    // A default folder holds its record type's records: it stays.
    if (ATable.Kind == TSyncTableKind::Folder && row.FieldByName(QStringLiteral("C_IsDefault")).AsBoolean())
        return;
    if (TqxField* priv = row.FindField(QStringLiteral("C_Private"))) {
        // Decided by the local row's privacy and last modifier. A refusal is logged and the run
        // goes on with the next record.
        if (!FFile.MayChange(priv->AsBoolean(), row.FieldByName(QStringLiteral("C_Modifier")).AsInteger())) {
            qCInfo(lcExchange) << "synchronisation: the login user may not delete" << ATable.Name() << AGUID;
            return;
        }
    }
    if (ATable.Kind == TSyncTableKind::Folder) {
        const int folderID = row.FieldByName(QStringLiteral("C_ID")).AsInteger();
        const int infoTypeID = row.FieldByName(QStringLiteral("C_InfoTypeID")).AsInteger();
        // Moves the folder's records to the default folder of their type before the folder goes,
        // except those that are in another folder as well. With folder 12 deleted, a record only
        // in 12 moves; one in 12 and 15 is still reachable through 15.
        conn.ExecuteNonQuery(Format(
            QStringLiteral("UPDATE T_InfoFolder SET C_FolderID=%0:d WHERE C_InfoTypeID=%1:d AND C_FolderID=%2:d AND "
                           "C_InfoID NOT IN (SELECT C_InfoID FROM T_InfoFolder WHERE C_InfoTypeID=%1:d AND "
                           "C_FolderID<>%2:d)"),
            {FFile.DefaultFolderID(infoTypeID), infoTypeID, folderID}));
    }
    conn.ExecuteNonQuery(Format(QStringLiteral("DELETE FROM %s WHERE C_GUID=%s"), {ATable.Name(), guid}));
}

// Inserts, updates or leaves alone the record with the row's GUID. A new row gets C_SyncFlag 2 and
// an updated one 1, so later packets of this run do not send it back and a repeated row can be
// recognised.
void TKdDBSynchronizer::ApplyRow(const TSyncTable& ATable, const TJSONDataSetFields& AFields, const QJsonArray& ARow,
                                 QList<QPair<int, QString>>& AParents)
{
    TqxConnectionBase& conn = FFile.Conn();
    const QString guid =
        CheckedGUID(AFields.GetStrValue(QStringLiteral("C_GUID"), ARow), QStringLiteral("a record's GUID"));
    const IDataSetSourcePtr source = conn.ExecuteOnline(
        Format(QStringLiteral("SELECT * FROM %s WHERE C_GUID = %s"), {ATable.Name(), conn.StrToSQL(guid)}));
    TqxDataSet& ds = source->DataSet();
    const TDateTime remoteTime = AFields.GetDateTimeValue(QStringLiteral("C_LastModificationTime"), ARow);
    int folderID = TqxUtils::InvalidID;
    if (ds.Eof()) {
        ds.Append();
        // CopyRow refuses an item or reminder whose event or task is not here; the appended row is
        // then thrown away and the packet goes on.
        if (!CopyRow(ATable, AFields, ARow, ds, true, folderID)) {
            ds.Cancel();
            return;
        }
        if (ATable.Kind == TSyncTableKind::Info && ATable.Class == TStickyNote::ClassType()) {
            ds.FieldByName(QStringLiteral("C_Settings"))
                .SetAsString(TStickyNoteSettings::GetDefaultStickyNoteSettings());
            ds.FieldByName(QStringLiteral("C_FormBounds"))
                .SetAsString(TStickyNoteFormBounds::GetDefaultStickyNoteFormBounds());
        }
        FTableModifiedFlag.insert(ATable.Name());
        // The columns from here on are set after CopyRow on purpose: they replace what was copied
        // from the peer by this file's own numbers, users and times.
        const int id = FFile.NextID(ATable.Name());
        ds.FieldByName(QStringLiteral("C_ID")).SetAsInteger(id);
        for (const char* column : {"C_Creator", "C_Modifier"})
            if (TqxField* field = ds.FindField(QLatin1String(column)))
                field->SetAsInteger(FFile.LoginUserID());
        ds.FieldByName(QStringLiteral("C_CreationTime"))
            .SetAsDateTime(FFile.AdjustedCreationTime(FCreationTimeOfNewRecord));
        // The peer's time is kept, not the current one. Both files then hold the same time for the
        // record, and the next comparison does not take either side for newer.
        ds.FieldByName(QStringLiteral("C_LastModificationTime")).SetAsDateTime(remoteTime);
        ds.FieldByName(QStringLiteral("C_GUID")).SetAsString(guid);
        ds.FieldByName(QStringLiteral("C_SyncFlag")).SetAsInteger(2);
        if (ATable.HasParent()) {
            // Cleared first, so a row without a parent, or with one that is still to come, is
            // stored at the top level for now.
            ds.FieldByName(QStringLiteral("C_ParentID")).Clear();
            const QString parentGUID = AFields.GetStrValue(QStringLiteral("C_ParentGUID"), ARow).trimmed();
            if (!parentGUID.isEmpty()) {
                const int parentID = FindID(ATable.Name(), CheckedGUID(parentGUID, QStringLiteral("a parent's GUID")));
                if (TqxUtils::IsInvalidID(parentID))
                    AParents.append({id, parentGUID.left(38)});
                else
                    ds.FieldByName(QStringLiteral("C_ParentID")).SetAsInteger(parentID);
            }
        }
        // The row must be stored before the folder link is added, as the link refers to its ID.
        ds.Post();
        if (!TqxUtils::IsInvalidID(folderID))
            AddFolderLink(ATable, id, folderID);
        return;
    }

    const int id = ds.FieldByName(QStringLiteral("C_ID")).AsInteger();
    const int localFlag = ds.FieldByName(QStringLiteral("C_SyncFlag")).AsInteger();
    if (localFlag == 1) {
        // Taken from the peer in this run already: another folder of the same record.
        if (ATable.IsInfo()) {
            const QString folderGUID = AFields.GetStrValue(QStringLiteral("C_FolderGUID"), ARow).trimmed();
            if (!folderGUID.isEmpty()) {
                const int folder =
                    FindID(QStringLiteral("T_Folder"), CheckedGUID(folderGUID, QStringLiteral("a folder's GUID")));
                if (!TqxUtils::IsInvalidID(folder))
                    AddFolderLink(ATable, id, folder);
            }
        }
        return;
    }
    const TDateTime localTime = ds.FieldByName(QStringLiteral("C_LastModificationTime")).AsDateTime();
    // Compared with milliseconds, unlike the T_SyncInfo times. On equal times the local row stays,
    // so an unchanged record that arrives again causes no write.
    const TReconcileResult result = TDateUtils::CompareDateTime(remoteTime, localTime, true) > 0
                                        ? TReconcileResult::UseRemote
                                        : TReconcileResult::UseLocal;
    if (result != TReconcileResult::UseRemote)
        return;
    // The local row's own privacy and modifier count here, read before anything of the peer's is
    // copied over it.
    if (TqxField* priv = ds.FindField(QStringLiteral("C_Private"))) {
        if (!FFile.MayChange(priv->AsBoolean(), ds.FieldByName(QStringLiteral("C_Modifier")).AsInteger())) {
            qCInfo(lcExchange) << "synchronisation: the login user may not change" << ATable.Name() << guid;
            return;
        }
    }
    ds.Edit();
    if (!CopyRow(ATable, AFields, ARow, ds, false, folderID)) {
        ds.Cancel();
        return;
    }
    FTableModifiedFlag.insert(ATable.Name());
    ds.FieldByName(QStringLiteral("C_LastModificationTime")).SetAsDateTime(remoteTime);
    ds.FieldByName(QStringLiteral("C_SyncFlag")).SetAsInteger(1);
    ds.Post();
    if (!TqxUtils::IsInvalidID(folderID)) {
        // The first row of a known record replaces its folder links. If it is in folders 3 and 5
        // here and the peer sends it for folder 7, it ends up in 7 alone; further rows of it then
        // meet flag 1 and add their folders. With a folder unknown here, the old links are left as
        // they are.
        if (localFlag == 0)
            conn.ExecuteNonQuery(
                Format(QStringLiteral("DELETE FROM T_InfoFolder WHERE C_InfoTypeID=%d AND C_InfoID=%d"),
                       {ATable.RecordTypeID(), id}));
        AddFolderLink(ATable, id, folderID);
    }
}

// Fills the current row of ADataSet, which the caller has put into append or edit state and posts
// or cancels afterwards. Returns false if the record it belongs to is not in this file. AFolderID
// is set for info tables only.
bool TKdDBSynchronizer::CopyRow(const TSyncTable& ATable, const TJSONDataSetFields& AFields, const QJsonArray& ARow,
                                TqxDataSet& ADataSet, bool AInsert, int& AFolderID)
{
    // Who made and last changed a local row, and whether it is private, stay this file's.
    static const QStringList keptOnUpdate{QStringLiteral("C_Creator"), QStringLiteral("C_Modifier"),
                                          QStringLiteral("C_Private"), QStringLiteral("C_GUID")};
    for (const QString& name : AFields.FieldNames()) {
        if (ATable.SkipFields.contains(name, Qt::CaseInsensitive))
            continue;
        if (!AInsert && keptOnUpdate.contains(name, Qt::CaseInsensitive))
            continue;
        // The peer's list is matched by name, so columns that exist in only one of the two files
        // do no harm. The joined GUID columns are passed over here as well, unless the table has a
        // column of that name, and are resolved further down.
        TqxField* field = ADataSet.FindField(name);
        if (!field || field->DataType() == ftBlob)
            continue;
        // A null from the peer empties the column here too; a column missing from its list, in
        // contrast, keeps its value.
        if (AFields.IsNullValue(name, ARow)) {
            field->Clear();
            continue;
        }
        switch (field->DataType()) {
        case ftSmallint:
        case ftInteger: field->SetAsInteger(AFields.GetIntValue(name, ARow)); break;
        case ftLargeint: field->SetAsLargeInt(AFields.GetInt64Value(name, ARow)); break;
        case ftBoolean: field->SetAsBoolean(AFields.GetBoolValue(name, ARow)); break;
        case ftFloat:
        case ftBCD: field->SetAsFloat(AFields.GetFloatValue(name, ARow)); break;
        case ftDate:
        case ftTime:
        case ftDateTime: {
            const TDateTime value = AFields.GetDateTimeValue(name, ARow);
            if (IsNullDate(value))
                field->Clear();
            else
                field->SetAsDateTime(value);
            break;
        }
        default:
            field->SetAsString(IsGUIDColumn(*field) ? AFields.GetStrValue(name, ARow).trimmed().left(38)
                                                    : AFields.GetStrValue(name, ARow));
        }
    }

    const int eventTypeID = EventTypeID();
    switch (ATable.Kind) {
    case TSyncTableKind::EventItem: {
        const QString eventGUID = AFields.GetStrValue(QStringLiteral("C_EventGUID"), ARow).trimmed();
        const int eventID = eventGUID.isEmpty() ? TqxUtils::InvalidID
                                                : FindID(QStringLiteral("T_Event"),
                                                         CheckedGUID(eventGUID, QStringLiteral("an event's GUID")));
        if (TqxUtils::IsInvalidID(eventID))
            return false;
        ADataSet.FieldByName(QStringLiteral("C_EventID")).SetAsInteger(eventID);
        break;
    }
    case TSyncTableKind::Reminder: {
        const QString infoGUID = AFields.GetStrValue(QStringLiteral("C_InfoGUID"), ARow).trimmed();
        // Reads the type from the row being filled, so the copy loop must have run before. It
        // decides in which table the GUID is looked up.
        const bool ofEvent = ADataSet.FieldByName(QStringLiteral("C_InfoTypeID")).AsInteger() == eventTypeID;
        const int infoID = infoGUID.isEmpty()
                               ? TqxUtils::InvalidID
                               : FindID(ofEvent ? QStringLiteral("T_Event") : QStringLiteral("T_Task"),
                                        CheckedGUID(infoGUID, QStringLiteral("a reminder's record GUID")));
        if (TqxUtils::IsInvalidID(infoID))
            return false;
        ADataSet.FieldByName(QStringLiteral("C_InfoID")).SetAsInteger(infoID);
        // Reminders from the peer are the login user's.
        ADataSet.FieldByName(QStringLiteral("C_UserID")).SetAsInteger(FFile.LoginUserID());
        break;
    }
    case TSyncTableKind::Task:
    case TSyncTableKind::Info: {
        // Without a folder GUID the record goes to the default folder of its type. A GUID that is
        // not known here gives InvalidID, and the caller then sets no link.
        const QString folderGUID = AFields.GetStrValue(QStringLiteral("C_FolderGUID"), ARow).trimmed();
        AFolderID = folderGUID.isEmpty() ? FFile.DefaultFolderID(ATable.RecordTypeID())
                                         : FindID(QStringLiteral("T_Folder"),
                                                  CheckedGUID(folderGUID, QStringLiteral("a folder's GUID")));
        break;
    }
    case TSyncTableKind::Folder: break;
    }
    // Works on the plain and mobile texts just copied, so it cannot come before the loop.
    if (ATable.IsInfo() || ATable.Kind == TSyncTableKind::EventItem)
        RebuildRichText(ADataSet);
    // The peer sent its secrets deciphered (inside the sealed channel): they are kept under this file's password.
    if (const TPasswordObject::TMeta* meta = ATable.PasswordMeta())
        TPasswordDataSetConverter::Encode(ADataSet, meta->GetPasswordFieldNames(), true, FFile.Password());
    return true;
}

// Restores the formatted text, which is a blob and did not travel, from the text columns that did.
// A table has one of the two column sets, or neither, and then nothing happens.
void TKdDBSynchronizer::RebuildRichText(TqxDataSet& ADataSet)
{
    for (const auto& [rich, plain, mobile] : {std::tuple{"C_Comment", "C_CommentPlainText", "C_MobileComment"},
                                              std::tuple{"C_Content", "C_ContentPlainText", "C_MobileContent"}}) {
        TqxField* richField = ADataSet.FindField(QLatin1String(rich));
        TqxField* plainField = ADataSet.FindField(QLatin1String(plain));
        if (!richField || !plainField || richField->DataType() != ftBlob)
            continue;
        // The mobile program edits its own text column, so that one is the source. If it is empty,
        // nothing is touched. If it equals the plain text and a formatted text exists, the content
        // has not changed and the formatting is kept.
        if (FRemoteDeviceProgType == TProgType::FMX) {
            TqxField* mobileField = ADataSet.FindField(QLatin1String(mobile));
            if (!mobileField || mobileField->AsString().isEmpty())
                continue;
            const QString text = mobileField->AsString();
            if (plainField->AsString() == text && !richField->IsNull())
                continue;
            plainField->SetAsString(text);
            // A newly inserted row has no formatted text yet; it gets one made from its plain
            // text.
            TRichViewUtils::ImportFromText(text, ADataSet, richField->FieldName(), {}, {});
        } else if (!plainField->AsString().isEmpty() && richField->IsNull()) {
            TRichViewUtils::ImportFromText(plainField->AsString(), ADataSet, richField->FieldName(), {}, {});
        }
    }
}

// Ends a run that succeeded. The flags, the sync times and the received records are committed
// together, so a failure before the commit leaves the old times and the next run exchanges the
// same changes again.
void TKdDBSynchronizer::Finish()
{
    if (!FSynchronizing || FTerminated)
        return;
    TqxConnectionBase& conn = FFile.Conn();
    // Only tables that received rows in this run can have flags to reset; the others are spared a
    // full update.
    for (const TSyncTable& table : SyncTables())
        if (FTableModifiedFlag.contains(table.Name()))
            conn.ExecuteNonQuery(
                Format(QStringLiteral("UPDATE %s SET C_SyncFlag = 0 WHERE C_SyncFlag <> 0"), {table.Name()}));
    UpdateSyncInfo();
    FTransaction->Commit();
    FTransaction.reset();
    FSynchronizing = false;
    FReplyTimer.stop();
    // The data is committed at this point, so a failure here is only logged and the run still
    // counts as successful.
    try {
        FFile.UpdateLastSyncTime();
    } catch (const Exception& e) {
        qCWarning(lcExchange) << "synchronisation: the last synchronisation time was not reloaded:" << e.Message();
    }
    if (FUpdateSyncStatusProc)
        FUpdateSyncStatusProc(Text(QStringLiteral("SyncSuccessInfo")), true);
}

// Moves the stored times of this pair of files forward, for the directions that ran. It updates
// the row ComputeLastSyncTimes agreed on with the peer and adds a new one if there was none, as on
// a first run.
void TKdDBSynchronizer::UpdateSyncInfo()
{
    TqxConnectionBase& conn = FFile.Conn();
    const QString local = FFile.GUID().trimmed();
    const QString remote = FRemoteGUID;
    bool localToRemoteFound = false;
    bool remoteToLocalFound = false;
    const auto same = [](const QString& A_, const QString& AB) { return A_.compare(AB, Qt::CaseInsensitive) == 0; };
    const IDataSetSourcePtr rows = conn.ExecuteOffline(
        Format(QStringLiteral("SELECT * FROM T_SyncInfo WHERE C_From=%0:s OR C_To=%0:s"), {conn.StrToSQL(remote)}));
    for (; !rows->Eof() && !(localToRemoteFound && remoteToLocalFound); rows->Next()) {
        const QString from = rows->FieldByName(QStringLiteral("C_From")).AsString().trimmed();
        const QString to = rows->FieldByName(QStringLiteral("C_To")).AsString().trimmed();
        const TDateTime time = rows->FieldByName(QStringLiteral("C_LastSyncTime")).AsDateTime();
        const int id = rows->FieldByName(QStringLiteral("C_ID")).AsInteger();
        const auto update = [&](TDateTime AValue) {
            conn.ExecuteNonQuery(Format(QStringLiteral("UPDATE T_SyncInfo SET C_LastSyncTime = %s WHERE C_ID=%d"),
                                        {conn.DateTimeToSQL(AValue), id}));
        };
        // The row must still hold the agreed time. Other rows of the same pair are left alone; and
        // as a null time matches nothing, a first run goes to the insert below.
        if (!localToRemoteFound && !IsNullDate(FCurrSyncLocalToRemoteTime) && same(from, local) && same(to, remote) &&
            SameToTheSecond(time, FLastSyncLocalToRemoteTime)) {
            update(FCurrSyncLocalToRemoteTime);
            localToRemoteFound = true;
        } else if (!remoteToLocalFound && !IsNullDate(FCurrSyncRemoteToLocalTime) && same(from, remote) &&
                   same(to, local) && SameToTheSecond(time, FLastSyncRemoteToLocalTime)) {
            update(FCurrSyncRemoteToLocalTime);
            remoteToLocalFound = true;
        }
    }
    // The ID is fetched within each call, so two inserts in a row get different ones.
    const auto insert = [&](const QString& AFrom, const QString& ATo, TDateTime ATime) {
        conn.ExecuteNonQuery(Format(QStringLiteral("INSERT INTO T_SyncInfo (C_ID, C_From, C_To, C_LastSyncTime, "
                                                   "C_SyncVersion, C_SyncInfo) VALUES (%s,%s,%s,%s,%s,NULL)"),
                                    {QString::number(FFile.NextID(QStringLiteral("T_SyncInfo"))), conn.StrToSQL(AFrom),
                                     conn.StrToSQL(ATo), conn.DateTimeToSQL(ATime), QString::number(SyncInfoVersion)}));
    };
    if (!IsNullDate(FCurrSyncLocalToRemoteTime) && !localToRemoteFound)
        insert(local, remote, FCurrSyncLocalToRemoteTime);
    if (!IsNullDate(FCurrSyncRemoteToLocalTime) && !remoteToLocalFound)
        insert(remote, local, FCurrSyncRemoteToLocalTime);
}
