#pragma once
// The synchronisation of the open data file with a peer on the local network (another desktop copy or a companion
// app): the messages both sides speak over the app profile's string resources, the table packets in JSON, the
// rules that apply a peer's rows and the T_SyncInfo bookkeeping of earlier runs. Every message name, JSON member,
// column name and number is the peers' shared wire format (protocol version 4). One run is one transaction of the
// file's connection: committed after "Done", rolled back when the run is cancelled, fails or is freed before.
// The data file's password never leaves this computer: the secret columns of password-like records go deciphered,
// inside the LAN layer's sealed channel only, and the receiver enciphers them under its own file's password
// (version 3 sent the file password itself, enciphered under the file's GUID that travelled beside it).

#include "qxAppTethering.h"
#include "qxDateTime.h"
#include "qxException.h"
#include "qxTetheringAppProfile.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class TqxConnectionBase;
class TqxDataSet;
class TqxTransaction;

// The sender's steps; 0 to 13 send the tables of SyncTables() in order.
enum class TSyncStep {
    Folder,
    Contact,
    Event,
    EventItem,
    Task,
    Reminder,
    Diary,
    StickyNote,
    Note,
    Password,
    SoftRegCode,
    EmailAccount,
    FTPAccount,
    FavoriteURL,
    Other,
    Done
};

// Seen from the side that starts the run.
enum class TSynchronizeDirection { Bidirectional, LocalToRemote, RemoteToLocal };

enum class TReconcileResult { AutoDetect, UseLocal, UseRemote, Ignore };

// What a peer's device reports as its kind of program: 0 the desktop programs, 1 the companion apps.
enum class TProgType { VCL, FMX };

// A peer's message that breaks the protocol: malformed JSON, a missing member, a bad GUID.
class ESyncPeerError : public Exception {
public:
    using Exception::Exception;
};

// The cells of a received data-set object read by column name (letter case ignored). A JSON null reads as false,
// 0, the null id, the null date or the empty text; a column that is not in "Fields" raises ESyncPeerError.
class TJSONDataSetFields {
public:
    explicit TJSONDataSetFields(const QJsonArray& AFields);

    // -1 when the column is not there.
    int GetFieldIndex(const QString& AFieldName) const;
    bool HasField(const QString& AFieldName) const { return GetFieldIndex(AFieldName) >= 0; }
    const QStringList& FieldNames() const { return FNames; }

    bool IsNullValue(const QString& AFieldName, const QJsonArray& ARecord) const;
    bool GetBoolValue(const QString& AFieldName, const QJsonArray& ARecord) const;
    int GetIntValue(const QString& AFieldName, const QJsonArray& ARecord) const;
    int GetIDValue(const QString& AFieldName, const QJsonArray& ARecord) const;
    qint64 GetInt64Value(const QString& AFieldName, const QJsonArray& ARecord) const;
    quint32 GetLongWordValue(const QString& AFieldName, const QJsonArray& ARecord) const;
    double GetFloatValue(const QString& AFieldName, const QJsonArray& ARecord) const;
    TDateTime GetDateTimeValue(const QString& AFieldName, const QJsonArray& ARecord) const;
    QString GetStrValue(const QString& AFieldName, const QJsonArray& ARecord) const;

private:
    QJsonValue Cell(const QString& AFieldName, const QJsonArray& ARecord) const;

    QStringList FNames;
    QHash<QString, int> FIndexes;  // lower-case name -> position
};

// The data file a run works on: the open one in the program (OpenFile), a file of its own in tests.
class TKdDBSyncFile {
public:
    virtual ~TKdDBSyncFile() = default;
    // The open data file, its login user and rights.
    static TKdDBSyncFile& OpenFile();

    virtual TqxConnectionBase& Conn() = 0;
    virtual QString GUID() = 0;
    virtual int Timezone() = 0;
    virtual QString Password() = 0;
    // Without its folder.
    virtual QString FileName() = 0;
    virtual int LoginUserID() = 0;
    // Whether the login user may change or delete a row with these values (tables without them: any row).
    virtual bool MayChange(bool APrivate, int AModifier) = 0;
    virtual int DefaultFolderID(int AInfoTypeID) = 0;
    virtual int NextID(const QString& ATableName) = 0;
    virtual TDateTime AdjustedCreationTime(TDateTime ANow) = 0;
    // Reloads the file's newest synchronisation time after a run.
    virtual void UpdateLastSyncTime() = 0;
};

class TKdDBSynchronizer {
public:
    // AStatus is a line for the user; ASyncDone is true once, after a run that completed.
    using TUpdateSyncStatusProc = std::function<void(const QString& AStatus, bool ASyncDone)>;
    using TUpdateSyncProgressProc = std::function<void(int AProgressMax, int AProgressPosition)>;

    static constexpr int SyncVersion = 4;
    // What T_SyncInfo rows are written with: the bookkeeping is that of version 3.
    static constexpr int SyncInfoVersion = 3;
    // A run that hears nothing from its peer this long ends with an error.
    static constexpr int DefaultReplyTimeout = 60000;

    // Raises ESyncPeerError when the peer's device JSON lacks "Identifier.ProgType" or its GUID is no GUID.
    TKdDBSynchronizer(TqxTetheringAppProfile* ALocalProfile, const TTetheringProfileInfo& ARemoteProfile,
                      TSynchronizeDirection ADirection, const QJsonObject& ARemoteDeviceInfoJSON, bool AParticipant,
                      TUpdateSyncStatusProc AUpdateSyncStatusProc, TUpdateSyncProgressProc AUpdateSyncProgressProc,
                      TKdDBSyncFile& AFile = TKdDBSyncFile::OpenFile());
    // Gives the profile its previous handler back; a run still open rolls back.
    ~TKdDBSynchronizer();
    TKdDBSynchronizer(const TKdDBSynchronizer&) = delete;
    TKdDBSynchronizer& operator=(const TKdDBSynchronizer&) = delete;

    void Synchronize();
    // Rolls an open run back.
    void Cancel();
    // Gives the profile and its manager their previous handlers back and sends nothing more; the dialog does so
    // before its profile goes.
    void Detach();
    // The profile's handler: a message of the peer (others are ignored).
    void ResourceReceived(TRemoteResource& AResource);
    // The manager's handler: a dropped connection with the peer's manager lost messages of the run, which ends.
    void ConnectionDropped(const TTetheringManagerInfo& AManager, const QString& AReason);
    // The user stopped the run here ("CancelSync" goes to the peer from the dialog): rolled back, reported.
    void Terminate();
    bool Terminated() const { return FTerminated; }
    bool Synchronizing() const { return FSynchronizing; }
    void SetReplyTimeout(int AMilliseconds) { FReplyTimer.setInterval(AMilliseconds); }

    TDateTime LastSyncLocalToRemoteTime() const { return FLastSyncLocalToRemoteTime; }
    TDateTime LastSyncRemoteToLocalTime() const { return FLastSyncRemoteToLocalTime; }

    // The device JSON for the peer of ARemoteGUID: "Identifier" and "SyncInfo".
    static QJsonObject GetLocalDeviceInfoJSON(const QString& ARemoteGUID,
                                              TKdDBSyncFile& AFile = TKdDBSyncFile::OpenFile());
    // The computer (its host name, system and platform code), the file (GUID, name, time zone) and the protocol:
    // for the paired peer only, never a profile text. Nothing that unlocks the file.
    static QJsonObject GetDeviceIdentifierJSON(TKdDBSyncFile& AFile = TKdDBSyncFile::OpenFile());
    static QString GetDeviceName();
    // Every row when the peer's GUID is not known yet (a request: the profile text every device sees holds no GUID).
    static QJsonObject GetSyncInfoJSON(const QString& ARemoteGUID, TKdDBSyncFile& AFile = TKdDBSyncFile::OpenFile());
    static QString GetJSONAsString(const QJsonObject& AValue);
    // The value at a dotted path ("Identifier.Name") as text; empty when the text is no JSON or the path is missing.
    static QString GetJSONValue(const QString& AJSONString, const QString& APath);
    // A braced GUID text of 38 characters; raises ESyncPeerError naming AWhat for anything else.
    static QString CheckedGUID(const QString& AText, const QString& AWhat);

    // The data-set object of the rows of a query (exposed for the benchmarks).
    static QJsonObject DataSetToJSON(TqxDataSet& ADataSet);
    // One packet of the step's table; empty when the table has nothing to send.
    QString BuildPacket(TSyncStep AStep);

private:
    struct TSyncTable;
    static const QList<TSyncTable>& SyncTables();
    static const TSyncTable* TableByName(const QString& AName);

    void HandleMessage(const QString& AName, const QString& AText);
    void SyncTimeReceived(const QString& AText);
    void RunSteps();
    void Finish();
    void UpdateSyncInfo();
    void Fail(const QString& AMessage);
    void EndRun(const QString& AStatus);
    void Send(const QString& AName, const QString& AText);
    void ComputeLastSyncTimes(const QJsonObject& ALocal, const QJsonObject& ARemote);

    void ApplyPacket(const TSyncTable& ATable, const QString& AText);
    void ApplyDeletion(const TSyncTable& ATable, const QString& AGUID);
    void ApplyRow(const TSyncTable& ATable, const TJSONDataSetFields& AFields, const QJsonArray& ARow,
                  QList<QPair<int, QString>>& AParents);
    // False when the row cannot be applied (its event or owner is unknown); AFolderID the folder to link, or the
    // null id.
    bool CopyRow(const TSyncTable& ATable, const TJSONDataSetFields& AFields, const QJsonArray& ARow,
                 TqxDataSet& ADataSet, bool AInsert, int& AFolderID);
    void RebuildRichText(TqxDataSet& ADataSet);
    void AddFolderLink(const TSyncTable& ATable, int AInfoID, int AFolderID);
    int FindID(const QString& ATable, const QString& AGUID);
    QString PacketQuery(const TSyncTable& ATable, const QString& ATimeFilter, int AReminderTypeID = 0) const;
    // The secret columns of a password-like table's rows, deciphered under this file's password.
    void DecipherSecrets(const TSyncTable& ATable, QJsonObject& AUpdated) const;
    void Progress(int AMax, int APosition);

    TqxTetheringAppProfile* FLocalProfile;
    TqxMethod<TRemoteResource&> FOldResourceUpdatedEvent;
    TTetheringManager* FManager = nullptr;
    TqxMethod<const TTetheringManagerInfo&, const QString&> FOldConnectionDroppedEvent;
    TTetheringProfileInfo FRemoteProfile;
    TSynchronizeDirection FDirection;
    QJsonObject FRemoteDeviceInfoJSON;
    TProgType FRemoteDeviceProgType = TProgType::VCL;
    TDateTime FLastSyncLocalToRemoteTime;
    TDateTime FLastSyncRemoteToLocalTime;
    bool FParticipant;
    TUpdateSyncStatusProc FUpdateSyncStatusProc;
    TUpdateSyncProgressProc FUpdateSyncProgressProc;
    bool FSynchronizing = false;
    bool FTerminated = false;
    QSet<QString> FTableModifiedFlag;
    TDateTime FCurrSyncLocalToRemoteTime;
    TDateTime FCurrSyncRemoteToLocalTime;
    TDateTime FCreationTimeOfNewRecord;
    TSyncStep FCurrStep = TSyncStep::Folder;
    // The initiator told the responder to send its changes.
    bool FHandedOver = false;

    TKdDBSyncFile& FFile;
    QString FRemoteGUID;
    std::unique_ptr<TqxTransaction> FTransaction;
    // Ends a run whose peer went silent.
    QTimer FReplyTimer;
};
