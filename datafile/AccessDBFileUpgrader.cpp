/*
 * Copies an older data file, row by row, into a newly created Firebird file. The constructor opens
 * the source and creates the target; StartUpgrade then loads id maps, secrets and the first
 * generation's side tables, copies options, folders, view settings and labels, then the record
 * types, and last the link tables and generators. The order matters, because row procedures read
 * the lookups and an event's reminder reads event items already copied. CopyTable does the work
 * common to the tables and calls procedures for what one table needs. A row the target refuses is
 * noted and left out, while an unreadable source table ends the run.
 */
#include "AccessDBFileUpgrader.h"

#include "DataFileLog.h"
#include "Event.h"
#include "EventTaskTypes.h"
#include "EventTaskUtils.h"
#include "GeneralFileOptions.h"
#include "InsertLargeAttachFilePromptForm.h"
#include "KdAccessDBFile.h"
#include "KdDBFileUpgrader.h"
#include "KdFirebirdDBFile.h"
#include "KdRSStore.h"
#include "KdSerializedPasswords.h"
#include "qxAES.h"
#include "qxAnsi.h"
#include "qxAttachmentList.h"
#include "qxAttachmentListEx.h"
#include "qxRichView.h"
#include "qxRichViewUtils.h"
#include "qxStrUtils.h"
#include "qxValueUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cmath>

namespace {

// The position in this array is the item index that RunItem, CopyTable and the progress reporter
// work with. ItemTables and ItemInfoTypeIDs use the same positions, so the three arrays must be
// changed together.
const char* const ItemKeys[] = {"Contacts",  "Events",       "Tasks",         "Diaries",     "StickyNotes", "Notes",
                                "Passwords", "SoftRegCodes", "EmailAccounts", "FTPAccounts", "FavoriteURLs"};
// Item index to record table and record-type id.
const char* const ItemTables[] = {"T_Contact",      "T_Event",      "T_Task",       "T_Diary",
                                  "T_StickyNote",   "T_Note",       "T_Password",   "T_SoftRegCode",
                                  "T_EmailAccount", "T_FTPAccount", "T_FavoriteURL"};
// These are type ids of the source file, which MapInfoTypeID turns into those of the target. They
// do not simply count up: item 4, T_StickyNote, has type 6, and item 5, T_Note, has type 5.
const int ItemInfoTypeIDs[] = {1, 2, 3, 4, 6, 5, 7, 8, 9, 10, 11};
// The six sets of secrets: record table, its column, the blob of the second generation.
struct TSecretSet {
    const char* Table;
    const char* Column;
    const char* Blob;
};
// LoadLookups fills FSecretStores in this order, so a set and its store share one index.
// T_EmailAccount appears twice, because one account row holds two secrets.
const TSecretSet SecretSets[] = {{"T_Password", "C_Password", "C_P1"},
                                 {"T_SoftRegCode", "C_RegCode", "C_P2"},
                                 {"T_EmailAccount", "C_IncomingPassword", "C_P3"},
                                 {"T_EmailAccount", "C_OutgoingPassword", "C_P4"},
                                 {"T_FTPAccount", "C_Password", "C_P5"},
                                 {"T_FavoriteURL", "C_Password", "C_P6"}};
// Positions in SecretSets and so in FSecretStores; they must follow when a set is added before
// them or the order changes.
constexpr size_t IncomingMailSecrets = 2;
constexpr size_t OutgoingMailSecrets = 3;
// Tables whose rows keep the ids of the source, so that SetGenerators has to raise their
// generators afterwards. Reminders, attachments and contact photos are not listed, because their
// rows take new ids from NextID.
const QStringList GeneratorTables = {"T_Folder",      "T_ViewSetting",  "T_Contact",    "T_Event",      "T_EventItem",
                                     "T_Task",        "T_Diary",        "T_StickyNote", "T_Note",       "T_Password",
                                     "T_SoftRegCode", "T_EmailAccount", "T_FTPAccount", "T_FavoriteURL"};
// The user of the new file to whom the copied records, view settings, file options and reminders
// are assigned.
constexpr int LoginUserID = 1;
constexpr int TaskCompleted = 2;
// The system's smallest and largest dates, as day numbers.
constexpr double MinDate = -657434.0;
// The fraction keeps a time late on the last day within the range.
constexpr double MaxDate = 2958465.99999;
// The null date of older files, as a day number.
constexpr double OldNullDate = -700000.0;
// Used where the target requires a priority and the source row gives none.
constexpr int NormalPriority = 2;
// The first generation's event label types to today's (the label row of type t has the id t + 1).
constexpr int NewEventLabelTypes[] = {0, 1, 2, 3, 11, 8, 9, 4, 6, 7, 10};

QString Text(const char* AKey) { return TKdRSStore::Sole().Get(QString::fromLatin1(AKey)); }

// Takes a copy of the row, keyed by column names in upper case. QHash distinguishes letter case,
// so lookups must use keys such as C_ID. A missing column gives an invalid QVariant, which
// converts to 0, false or an empty text, and so lets callers read columns that an older file
// lacks.
QHash<QString, QVariant> RowValues(TqxDataSet& ARow)
{
    QHash<QString, QVariant> values;
    for (const auto& field : ARow.Fields())
        values.insert(field->FieldName().toUpper(), field->Value());
    return values;
}

// A column the row lacks gives a null value instead of an error, so one row procedure can serve
// source files of several generations.
QVariant ValueOf(TqxDataSet& ARow, const QString& AFieldName)
{
    const TqxField* field = ARow.FindField(AFieldName);
    return field ? field->Value() : QVariant();
}

// Does nothing when the table lacks the column, which lets CommonLinks and the row procedures run
// against tables of different shape.
void SetIfPresent(TqxDataSet& ADataSet, const QString& AFieldName, const QVariant& AValue)
{
    if (TqxField* field = ADataSet.FindField(AFieldName))
        field->SetValue(AValue);
}

// A text for a column of the target, cut to its size; empty is NULL.
void SetCut(TqxDataSet& ADataSet, const QString& AFieldName, const QString& AText)
{
    TqxField* field = ADataSet.FindField(AFieldName);
    if (!field)
        return;
    // A size of 0 is taken as no limit, and the text then goes in whole.
    if (AText.isEmpty())
        field->Clear();
    else
        field->SetAsString(field->Size() > 0 ? AText.left(field->Size()) : AText);
}

// Older files lack the plain text of a diary entry's or note's document, and the first generation its brief: both
// derived from the document, as saving the record would.
void PlainTextOfDocument(TqxDataSet& ASource, TqxDataSet& ATarget)
{
    const QByteArray document = ValueOf(ASource, "C_Content").toByteArray();
    TqxField* plain = ATarget.FindField("C_ContentPlainText");
    TqxField* brief = ATarget.FindField("C_ContentBrief");
    // CopyTable has already copied the columns of the same name, so a column that is still null
    // here was absent or empty in the source. The document is converted only if at least one of
    // the two needs its text, and a text the source brought along is kept.
    if (document.isEmpty() || !TRichViewDocument::IsOurs(document) ||
        !((plain && plain->IsNull()) || (brief && brief->IsNull())))
        return;
    const QString text = TRichViewUtils::GetPlainText(document, true);
    if (plain && plain->IsNull())
        SetCut(ATarget, "C_ContentPlainText", text);
    if (brief && brief->IsNull())
        SetCut(ATarget, "C_ContentBrief", TStrUtils::GetFirstLine(text));
}

}  // namespace

// One set of hooks for the whole program, created at the first call. The code here tests a hook
// before calling it and has a fallback for an empty one, so the upgrade also runs with none set.
TAccessDBFileUpgraderHooks& TAccessDBFileUpgrader::Hooks()
{
    static TAccessDBFileUpgraderHooks hooks;
    return hooks;
}

TAccessDBFileUpgrader::TAccessDBFileUpgrader(const TCreateKdDBFileProc& AOriginalDBFile, QString AOriginalFile,
                                             QString ATargetFile)
    : FOriginalFile(std::move(AOriginalFile)), FTargetFile(std::move(ATargetFile))
{
    for (const char* key : ItemKeys)
        FUpgradeItemTypes << Text(key);
    FAccessDBFile = AOriginalDBFile ? AOriginalDBFile() : nullptr;
    // Without a source file the constructor gives up before a target is created; EAbort is also
    // what a cancelled upgrade throws.
    if (!FAccessDBFile)
        throw EAbort();
    FAttachFolder = TKdDBFileBase::GetDefaultAttachFilePath(FOriginalFile, false);
    FFirebirdDBFile = std::make_unique<TKdFirebirdDBFile>();
    TKdFirebirdDBFile* target = FFirebirdDBFile.get();
    // The new file takes over the password of the old one. The callback writes the first records
    // of the new file in the third generation's form; it holds a plain pointer, valid because
    // FFirebirdDBFile owns the object throughout the call.
    target->NewForPrevVer(FTargetFile, FAccessDBFile->Password(),
                          [target](TqxConnectionBase& AConn, const QString& APassword) {
                              target->InitThirdGenerationFileRecords(AConn, APassword);
                          });
}

TAccessDBFileUpgrader::~TAccessDBFileUpgrader()
{
    // The stores were created with the source connection, so they go before that connection is
    // closed.
    FSecretStores.clear();
    for (TKdDBFileBase* file : {static_cast<TKdDBFileBase*>(FFirebirdDBFile.get()), FAccessDBFile.get()}) {
        if (!file)
            continue;
        // Each file has its own try, so a failure to close the target still lets the source be
        // closed, and the error is logged instead of leaving the destructor.
        try {
            file->Close({}, true, false);
        } catch (const std::exception& AError) {
            qCWarning(lcDataFile) << "Closing a file of the upgrade failed:" << AError.what();
        }
    }
}

// The choice concerns files with a password; CopyFileOptions later asks the reporter for the
// answer.
bool TAccessDBFileUpgrader::OffersPureFirebirdFileOption() { return !FAccessDBFile->Password().isEmpty(); }

TqxConnectionBase& TAccessDBFileUpgrader::Source() { return *FAccessDBFile->Conn(); }
TqxConnectionBase& TAccessDBFileUpgrader::Target() { return *FFirebirdDBFile->Conn(); }

// Runs the upgrade and passes a failure on to the caller after rolling back what is still open and
// telling the reporter. Steps that had already committed stay in the target, so after a failure
// the new file can be partly filled.
void TAccessDBFileUpgrader::StartUpgrade()
{
    try {
        DoStartUpgrade();
    } catch (...) {
        try {
            // CopyTable nests a row's transaction inside the table's, so more than one level may
            // be open; the loop goes on until none is left.
            while (Target().InTransaction())
                Target().RollbackTrans();
        } catch (const std::exception& AError) {
            qCWarning(lcDataFile) << "Rolling back a failed upgrade failed:" << AError.what();
        }
        // A cancel arrives here as well, since Progress throws EAbort, and is reported like a
        // failure.
        if (FProgressReporter)
            FProgressReporter->UpgradeFailed();
        throw;
    }
}

// Reports a percentage and then lets a cancel take effect: once FCancel is set, the run ends at
// the next call. A step that makes no call in between therefore runs to its end first. The
// fraction is clamped and rounded, so 0.256 is shown as 26 and 1.2 as 100.
void TAccessDBFileUpgrader::Progress(const QString& ACaption, double AFraction)
{
    if (FProgressReporter)
        FProgressReporter->SetProgress(ACaption, int(std::lround(std::clamp(AFraction, 0.0, 1.0) * 100)));
    if (FCancel)
        throw EAbort();
}

void TAccessDBFileUpgrader::Exec(const QString& ASql) { Target().ExecuteNonQueryInTrans(ASql); }

void TAccessDBFileUpgrader::DoStartUpgrade()
{
    FReport.clear();
    // Each step commits its own work: the structure statements take effect for the rows that follow them.
    const QString initializing = Text("InitializingUpgrade");
    // LoadLookups must be first, because the later steps depend on the file version and the id
    // maps it reads. The event labels must be done before the events, whose label ids are
    // translated with the map that CopyLabels fills.
    const std::vector<std::function<void()>> steps = {[this] { LoadLookups(); },
                                                      [this] { CopyFileOptions(); },
                                                      [this] { CopyFolders(); },
                                                      [this] { CopyViewSettings(); },
                                                      [this] { CopyLabels(QStringLiteral("T_EventLabel")); },
                                                      [this] { CopyLabels(QStringLiteral("T_TaskLabel")); }};
    Progress(initializing, 0);
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i]();
        // With six steps, the bar stands at 33 after the second one.
        Progress(initializing, double(i + 1) / double(steps.size()));
    }

    RunItem(0, [this] {
        CopyTable("T_Contact", 0, [this](TqxDataSet& ASource, TqxDataSet& ATarget) {
            // These two columns of the old contact continue in the custom fields 7 and 8,
            // replacing what the general copy put there.
            SetIfPresent(ATarget, "C_Custom7", ValueOf(ASource, "C_PAS"));
            SetIfPresent(ATarget, "C_Custom8", ValueOf(ASource, "C_Pager"));
            // Photos of the attachment folder become rows, from the last to the first; the others are dropped.
            const int contact = ASource.FieldByName("C_ID").AsInteger();
            TqxAttachmentList photos;
            photos.SetAsString(SourceList(ASource, "C_Photos", FOldPhotos));
            for (int i = photos.Count() - 1; i >= 0; --i) {
                bool link = false;
                const std::optional<QByteArray> bytes =
                    ReadAttachFile(photos.Line(i), link, QStringLiteral("T_Contact %1").arg(contact));
                // No bytes means a missing file, but also a path that ReadAttachFile would keep as
                // a link. The link flag is not looked at here, so a photo is either stored in the
                // new file or dropped.
                if (!bytes) {
                    photos.Delete(i);
                    continue;
                }
                // The -1 leaves C_InfoTypeID unset, since a photo row is tied to its contact by
                // C_ContactID alone.
                InsertBlobRow("T_ContactPhoto", "C_ContactID", contact, -1, *bytes);
            }
            SetIfPresent(ATarget, "C_Photos", photos.Count() ? QVariant(photos.AsString()) : QVariant());
            SetIfPresent(ATarget, "C_PhotoFlag", photos.Count() ? 1 : 0);
        });
    });
    RunItem(1, [this] {
        // The items are copied before their events, because ReminderRow looks up an occurrence's
        // own settings in the target while the event is being copied. Until the events are in, the
        // items refer to rows that do not exist yet, so the foreign key is taken away and added
        // again at the end.
        Exec("ALTER TABLE T_EventItem DROP CONSTRAINT FK_EventItem_EventID");
        CopyTable("T_EventItem", -1, [this](TqxDataSet& ASource, TqxDataSet& ATarget) {
            SetIfPresent(ATarget, "C_UseOwnRemindActions", 0);
            FirstGenerationEventTaskValues(ASource, ATarget, true);
        });
        const auto anniversary = [this](TqxDataSet& ASource, TqxDataSet&) {
            // The link refers to the event row, so it follows it.
            const QVariant contact = ValueOf(ASource, "C_AnniversaryContactID");
            if (!contact.isNull())
                Target().ExecuteNonQuery(
                    QStringLiteral("INSERT INTO T_ContactEvent (C_ContactID,C_EventID,C_AnniversaryType) "
                                   "VALUES (%1,%2,%3)")
                        .arg(contact.toInt())
                        .arg(ASource.FieldByName("C_ID").AsInteger())
                        .arg(ValueOf(ASource, "C_AnniversaryType").toInt()));
        };
        CopyTable(
            "T_Event", 1,
            [this](TqxDataSet& ASource, TqxDataSet& ATarget) {
                FirstGenerationEventTaskValues(ASource, ATarget, true);
                // A copy that can be added to: the deleted occurrences go into it as well as into
                // the target row, so that the NextOccurrence hook, which gets this map from
                // ReminderRow, also sees them for a first-generation file.
                QHash<QString, QVariant> event = RowValues(ASource);
                // The first generation kept the deleted occurrences in a table of their own.
                if (!event.contains(QStringLiteral("C_DELETEDEVENTITEMS"))) {
                    TDeletedEventItems deleted;
                    // An event without deleted occurrences gets an empty list here, and then
                    // neither the map nor the target row is changed.
                    for (const QVariant& occurrence : FOldDeletedOccurrences.value(event.value("C_ID").toInt()))
                        deleted.DeleteItem(VarToDateTime(occurrence));
                    if (deleted.Count()) {
                        event.insert(QStringLiteral("C_DELETEDEVENTITEMS"), deleted.AsString());
                        SetIfPresent(ATarget, "C_DeletedEventItems", deleted.AsString());
                    }
                }
                // An event marked as deleted gets no reminder. The 2 is the source's type id for
                // events; ReminderRow maps it itself.
                if (!event.value("C_DELETEDFLAG").toBool())
                    ReminderRow(event, 2, false);
            },
            anniversary);
        Exec(
            "ALTER TABLE T_EventItem ADD CONSTRAINT FK_EventItem_EventID FOREIGN KEY (C_EventID) REFERENCES T_Event ON "
            "DELETE CASCADE");
    });
    RunItem(2, [this] {
        // A task may be read before its parent or before the regular task it came from, so both
        // references within the table are off during the copy.
        Exec("ALTER TABLE T_Task DROP CONSTRAINT FK_Task_ParentID");
        Exec("ALTER TABLE T_Task DROP CONSTRAINT FK_Task_RegularTaskID");
        CopyTable("T_Task", 2, [this](TqxDataSet& ASource, TqxDataSet& ATarget) {
            FirstGenerationEventTaskValues(ASource, ATarget, false);
            const QHash<QString, QVariant> task = RowValues(ASource);
            // Deleted and completed tasks get no reminder, nor do tasks without a remind type.
            // ReminderRow then checks the type and the dates more closely.
            if (!task.value("C_DELETEDFLAG").toBool() && task.value("C_REMINDTYPE").toInt() != 0 &&
                task.value("C_STATE").toInt() != TaskCompleted)
                ReminderRow(task, 3, true);
        });
        // Firebird checks the rows already in the table when a foreign key is added, so a parent
        // id without its task makes this statement fail.
        Exec(
            "ALTER TABLE T_Task ADD CONSTRAINT FK_Task_ParentID FOREIGN KEY (C_ParentID) REFERENCES T_Task ON DELETE CASCADE");
        Exec(
            "ALTER TABLE T_Task ADD CONSTRAINT FK_Task_RegularTaskID FOREIGN KEY (C_RegularTaskID) REFERENCES T_Task ON "
            "DELETE SET NULL");
    });
    RunItem(3, [this] {
        CopyTable("T_Diary", 3, [](TqxDataSet& ASource, TqxDataSet& ATarget) {
            PlainTextOfDocument(ASource, ATarget);
            // The single icon column of the source is spread over two. A weather kind stays in
            // C_IconKind with 0 in C_IconKind2; another kind, say 5, ends as 0 in C_IconKind and 5
            // in C_IconKind2. Without the hook, each kind is treated as not being weather.
            const int kind = ValueOf(ASource, "C_IconKind").toInt();
            const auto& weather = Hooks().IsWeatherIconKind;
            if (weather && weather(kind)) {
                SetIfPresent(ATarget, "C_IconKind2", 0);
            } else {
                SetIfPresent(ATarget, "C_IconKind2", kind);
                SetIfPresent(ATarget, "C_IconKind", 0);
            }
        });
    });
    RunItem(4, [this] {
        CopyTable("T_StickyNote", 4, [this](TqxDataSet& ASource, TqxDataSet& ATarget) {
            // The hook builds two texts from the old row, first the settings and then the window
            // bounds. Without it the note itself is still copied, and the report names what it
            // loses.
            if (const auto& settings = Hooks().StickyNoteSettings) {
                const QPair<QString, QString> texts = settings(RowValues(ASource));
                SetIfPresent(ATarget, "C_Settings", texts.first);
                SetIfPresent(ATarget, "C_FormBounds", texts.second);
            } else {
                Note(QStringLiteral("T_StickyNote %1: its colours, font and window bounds are not carried over")
                         .arg(ASource.FieldByName("C_ID").AsString()));
            }
        });
    });
    RunItem(5, [this] { CopyTable("T_Note", 5, &PlainTextOfDocument); });
    for (int item = 6; item <= 10; ++item)
        RunItem(item, [this, item] {
            CopyTable(QString::fromLatin1(ItemTables[item]), item, [this, item](TqxDataSet&, TqxDataSet& ATarget) {
                // Finds the sets that belong to this table. Most items match one set, but item 8,
                // T_EmailAccount, matches two, so its incoming and outgoing passwords are written
                // in one pass.
                for (size_t s = 0; s < std::size(SecretSets); ++s)
                    if (QLatin1String(SecretSets[s].Table) == QLatin1String(ItemTables[item]))
                        Secrets(ATarget, QString::fromLatin1(SecretSets[s].Column), *FSecretStores[s]);
            });
        });

    const QString finalizing = Text("FinalizingUpgrade");
    Progress(finalizing, 0);
    // The link tables come after the folders, contacts and records their rows refer to.
    InsertLinks("T_InfoFolder", "C_FolderID");
    Progress(finalizing, 1.0 / 3);
    InsertLinks("T_InfoContact", "C_ContactID");
    Progress(finalizing, 2.0 / 3);
    SetGenerators();
    Progress(finalizing, 1);
    // The report is written to the log at the end of the run, so an upgrade that stops earlier
    // does not get here.
    for (const QString& line : FReport)
        qCWarning(lcDataFile).noquote() << "Upgrade of" << FOriginalFile << ":" << line;
    if (FProgressReporter)
        FProgressReporter->UpgradeFinished();
}

void TAccessDBFileUpgrader::LoadLookups()
{
    LoadOlderFormat();
    // The same record type or calendar can have different ids in the two files, so they are
    // matched by GUID. MapInfoTypeID and MapCalendarID answer from these maps.
    FInfoTypeIDs.Load(Source(), Target(), "T_InfoType", "C_InfoTypeGUID");
    FCalendarIDs.Load(Source(), Target(), "T_Calendar", "C_CalendarGUID");
    // Files from before the blobs keep each secret scrambled in its record's column.
    const bool inColumns = !Source().TableFieldExists("T_FileOptions", "C_P1");
    FSecretStores.clear();
    for (const TSecretSet& set : SecretSets) {
        auto store = std::make_unique<TKdSerializedPasswords>(&Source(), QString::fromLatin1(set.Blob),
                                                              FAccessDBFile->Password());
        if (inColumns)
            store->Load(Source(), QString::fromLatin1(set.Table), QString::fromLatin1(set.Column),
                        TKdAccessDBFile::EncryptionSeed1());
        else
            store->Load(Source(), QString::fromLatin1(set.Blob));
        // A set that does not load is noted and the run goes on, so one unreadable set does not
        // cost the user the other five or the records themselves.
        if (store->State() != TSerializedPasswordsState::spsLoaded)
            Note(QStringLiteral("%1.%2: the stored secrets do not read with the file's password, left empty")
                     .arg(QLatin1String(set.Table), QLatin1String(set.Column)));
        // The store is added even if it did not load, because Secrets finds it by the index of its
        // set.
        FSecretStores.push_back(std::move(store));
    }
    // Files from before the blobs may hold an outgoing mail password that is the incoming one's stored form
    // scrambled once more: it is the incoming password.
    if (inColumns)
        for (IDataSetSourcePtr rows =
                 Source().ExecuteReader(QStringLiteral("SELECT C_ID, C_IncomingPassword FROM T_EmailAccount"));
             !rows->Eof(); rows->Next()) {
            const int id = rows->Fields()[0].AsInteger();
            const QString stored = rows->Fields()[1].AsString();
            // The outgoing store has already undone one scrambling. If the incoming password "abc"
            // is stored as "x7" and the outgoing one reads as "x7", the outgoing password is
            // really "abc". Empty stored texts are skipped, as two empty passwords would match
            // without meaning this.
            if (!stored.isEmpty() && FSecretStores[OutgoingMailSecrets]->GetPassword(id) == stored)
                FSecretStores[OutgoingMailSecrets]->SetPassword(id,
                                                                FSecretStores[IncomingMailSecrets]->GetPassword(id));
        }
}

void TAccessDBFileUpgrader::LoadOlderFormat()
{
    IDataSetSourcePtr common = Source().ExecuteReader(QStringLiteral("SELECT * FROM T_Common"));
    // With an empty T_Common the version members keep the values they had.
    if (!common->Eof()) {
        FSourceMajorVer = ValueOf(common->DataSet(), "C_MajorVer").toInt();
        FSourceRevisionVer = ValueOf(common->DataSet(), "C_RevisionVer").toInt();
    }
    // Later generations keep these lists in columns of the record, as SourceList expects. The four
    // tables are therefore read for a first-generation file only, and an unreadable one ends the
    // upgrade before records are copied.
    if (!FirstGeneration())
        return;
    FOldPhotos = ReadOldTable("T_ContactPhoto", "C_ContactID", "C_FileName");
    FOldEventAttachments = ReadOldTable("T_EventAttachment", "C_EventID", "C_FileName");
    FOldTaskAttachments = ReadOldTable("T_TaskAttachment", "C_TaskID", "C_FileName");
    FOldDeletedOccurrences = ReadOldTable("T_DeletedEventItem", "C_EventID", "C_ScheduledTime");
}

// Reads the whole table once and groups its values by owner, which saves a query per record later.
// Sorting by C_ID keeps the order of the rows: the owner and value pairs (7, a.jpg), (9, b.jpg),
// (7, c.jpg) give 7 the list a.jpg, c.jpg and 9 the list b.jpg. Rows with a null value are left
// out.
QHash<int, QVariantList> TAccessDBFileUpgrader::ReadOldTable(const QString& ATable, const QString& AOwnerColumn,
                                                             const QString& AValueColumn)
{
    IDataSetSourcePtr rows;
    try {
        rows = Source().ExecuteReader(
            QStringLiteral("SELECT C_ID, %1, %2 FROM %3 ORDER BY C_ID").arg(AOwnerColumn, AValueColumn, ATable));
    } catch (const EqxDBException& AError) {
        throw EKdDBFileException(
            QStringLiteral("The table %1 of the file cannot be read: %2").arg(ATable, AError.Message()));
    }
    QHash<int, QVariantList> owners;
    for (; !rows->Eof(); rows->Next())
        if (!rows->Fields()[2].IsNull())
            owners[rows->Fields()[1].AsInteger()] << rows->Fields()[2].Value();
    return owners;
}

// Returns a record's list as text with one entry per line, whichever way the source keeps it. If
// the source has the column, its value counts even when it is empty; otherwise the rows from
// ReadOldTable are joined, so a.jpg and c.jpg give two lines, each ended by CR LF.
QString TAccessDBFileUpgrader::SourceList(TqxDataSet& ASource, const char* AColumn,
                                          const QHash<int, QVariantList>& AOldRows) const
{
    if (ASource.FindField(QString::fromLatin1(AColumn)))
        return ValueOf(ASource, QString::fromLatin1(AColumn)).toString();
    QString list;
    for (const QVariant& line : AOldRows.value(ASource.FieldByName("C_ID").AsInteger()))
        list += line.toString() + QStringLiteral("\r\n");
    return list;
}

// Corrects values that the general copy has already put into the target row, so it has to run from
// a row procedure, after the columns are copied. Later generations pass unchanged. AEventLabels is
// false for tasks, whose label ids are not translated.
void TAccessDBFileUpgrader::FirstGenerationEventTaskValues(TqxDataSet& ASource, TqxDataSet& ATarget, bool AEventLabels)
{
    if (!FirstGeneration())
        return;
    // The old priorities counted from one lower.
    const QVariant priority = ValueOf(ASource, "C_Priority");
    // An old priority of 1 becomes 2, the normal one; results outside 0 to kdpHighest are moved to
    // the nearer end.
    if (!priority.isNull())
        SetIfPresent(ATarget, "C_Priority", std::clamp(priority.toInt() + 1, 0, int(TKdPriority::kdpHighest)));
    const QVariant label = ValueOf(ASource, "C_LabelID");
    // CopyLabels has filled FEventLabelIDs by now; an id it does not know is kept.
    if (AEventLabels && !label.isNull())
        SetIfPresent(ATarget, "C_LabelID", FEventLabelIDs.value(label.toInt(), label.toInt()));
    const QVariant start = ValueOf(ASource, "C_StartTime");
    const QVariant end = ValueOf(ASource, "C_EndTime");
    // The flag is derived from the two times. When they do not make a whole day, or one is
    // missing, the flag stays as copied.
    if (!start.isNull() && !end.isNull() &&
        TEventTaskUtils::IsWholeDayEventOrTask(VarToDateTime(start), VarToDateTime(end)))
        SetIfPresent(ATarget, "C_WholeDayFlag", 1);
}

// The old file has one options text for everything, the new one separates options of the file from
// those of a user. Both objects read the same text, and each writes its own part to its own table.
void TAccessDBFileUpgrader::CopyFileOptions()
{
    IDataSetSourcePtr source = Source().ExecuteReader("SELECT * FROM T_FileOptions");
    // Without an options row the target keeps the options it was created with.
    if (source->Eof())
        return;
    const QHash<QString, QVariant> options = RowValues(source->DataSet());
    const QString general = options.value("C_GENERALFILEOPTIONS").toString();
    TGlobalGeneralFileOptions global(general);
    // Without a reporter there is nobody to choose the pure form, so it is switched off.
    global.SetIsPureFirebirdFile(FProgressReporter && FProgressReporter->IsPureFirebirdFile());
    TGeneralFileOptions own(general);
    TqxConnectionBase& target = Target();
    // Gives the column as an SQL literal, or NULL where it is null or the source lacks it. The
    // name must be in upper case, as RowValues stores it.
    const auto text = [&](const char* AColumn) {
        const QVariant value = options.value(QString::fromLatin1(AColumn));
        return value.isNull() ? QStringLiteral("NULL") : target.StrToSQL(value.toString());
    };
    Exec(QStringLiteral("UPDATE T_GlobalFileOptions SET C_GeneralFileOptions = %1, C_ModuleOptions = %2")
             .arg(target.StrToSQL(global.AsString()), text("C_P7")));
    Exec(QStringLiteral("UPDATE T_FileOptions SET C_GeneralFileOptions = %1, C_CalendarTaskPaneGVSetting = %2, "
                        "C_GlobalSearchResultGVSetting = %3 WHERE C_UserID = %4")
             .arg(target.StrToSQL(own.AsString()), text("C_CALENDARTASKPANEGRIDVIEWSETTING"),
                  text("C_GLOBALSEARCHRESULTGRIDVIEWSETTING"))
             .arg(LoginUserID));
}

void TAccessDBFileUpgrader::CopyFolders()
{
    // The new file is created with folders of its own. They are removed first, since the copied
    // folders keep their ids and could meet the same ones.
    Exec("DELETE FROM T_Folder");
    // A subfolder may be read before its parent, so the reference within the table is off until
    // the folders are in.
    Exec("ALTER TABLE T_Folder DROP CONSTRAINT FK_Folder_ParentID");
    // The first generation's root folders are its default folders; in files older than that flag's revision
    // folders stood under a default folder, and are root folders now.
    const bool older = FirstGeneration() || FSourceRevisionVer < 1;
    const auto isDefault = [this](TqxDataSet& ARow) {
        return FirstGeneration() ? ValueOf(ARow, "C_ParentID").isNull() : ValueOf(ARow, "C_IsDefault").toBool();
    };
    // Collected before the copy, because a folder may be read before the default folder it stands
    // under. For newer files the set stays empty, and their folders keep their parents.
    QSet<int> defaults;
    if (older)
        for (IDataSetSourcePtr rows = Source().ExecuteReader(QStringLiteral("SELECT * FROM T_Folder")); !rows->Eof();
             rows->Next())
            if (isDefault(rows->DataSet()))
                defaults.insert(rows->FieldByName("C_ID").AsInteger());
    // Names in use per record type and parent, without letter case.
    QHash<QString, QSet<QString>> used;
    CopyTable("T_Folder", -1, [&](TqxDataSet& ASource, TqxDataSet& ATarget) {
        SetIfPresent(ATarget, "C_Creator", LoginUserID);
        SetIfPresent(ATarget, "C_Modifier", LoginUserID);
        // A default folder is stored without a name in the new file, so it takes no part in the
        // numbering of names below.
        if (isDefault(ASource)) {
            ATarget.FieldByName("C_Name").Clear();
            SetIfPresent(ATarget, "C_IsDefault", 1);
            return;
        }
        // If folder 5 stood under the default folder 2, it becomes a root folder. A folder 8 under
        // 5 still has 5 as its parent, so deeper levels are kept.
        if (defaults.contains(ValueOf(ASource, "C_ParentID").toInt()))
            ATarget.FieldByName("C_ParentID").Clear();
        const QVariant parent = ATarget.FieldByName("C_ParentID").Value();
        // The type and parent are read from the target row, after the type is mapped and the
        // parent possibly cleared, so names are compared where the folders will really stand. A
        // root folder of type 3 has the key 3/-, one under folder 12 the key 3/12.
        QSet<QString>& names = used[ATarget.FieldByName("C_InfoTypeID").AsString() + QLatin1Char('/') +
                                    (parent.isNull() ? QStringLiteral("-") : parent.toString())];
        const QString name = ASource.FieldByName("C_Name").AsString();
        QString chosen = name;
        // The number is added to the original name, not to the last attempt: Work, work and WORK
        // in one place become Work, work1 and WORK2.
        for (int n = 1; names.contains(chosen.toUpper()) && n <= 9999; ++n)
            chosen = name + QString::number(n);
        // Reached when the 9999 numbered names are taken too; a new GUID then serves as the name.
        if (names.contains(chosen.toUpper()))
            chosen = TqxUtils::GetNewGUIDAsString();
        names.insert(chosen.toUpper());
        SetCut(ATarget, "C_Name", chosen);
    });
    Exec("ALTER TABLE T_Folder ADD CONSTRAINT FK_Folder_ParentID FOREIGN KEY (C_ParentID) REFERENCES T_Folder");
}

void TAccessDBFileUpgrader::CopyViewSettings()
{
    // The first generation's view settings describe lists of another build: the new file starts from its own.
    if (FirstGeneration())
        return;
    CopyTable("T_ViewSetting", -1,
              [](TqxDataSet&, TqxDataSet& ATarget) { SetIfPresent(ATarget, "C_UserID", LoginUserID); });
}

// The target already has its label rows, so nothing is inserted: the name of each source label is
// written to the target row of the same type.
void TAccessDBFileUpgrader::CopyLabels(const QString& ATable)
{
    // The first generation's event labels come in another order of types; a custom name and the must-attend
    // label take the default name of their new type (an empty name), and a repeated name is numbered.
    const bool reorder = FirstGeneration() && ATable == QLatin1String("T_EventLabel");
    // Label type to row id in the target, needed to turn the label id of an old event into the id
    // of the matching new row.
    QHash<int, int> targetIDs;
    if (reorder)
        for (IDataSetSourcePtr rows =
                 Target().ExecuteReader(QStringLiteral("SELECT C_LabelType, C_ID FROM T_EventLabel"));
             !rows->Eof(); rows->Next())
            targetIDs.insert(rows->Fields()[0].AsInteger(), rows->Fields()[1].AsInteger());
    QSet<QString> names;
    for (IDataSetSourcePtr rows =
             Source().ExecuteReader(QStringLiteral("SELECT C_ID, C_LabelType, C_Name FROM %1").arg(ATable));
         !rows->Eof(); rows->Next()) {
        int type = rows->Fields()[1].AsInteger();
        QString name = rows->Fields()[2].AsString();
        if (reorder) {
            // The type is about to be used as an index into NewEventLabelTypes, so a value outside
            // 0 to 10 is dropped first.
            if (type < 0 || type >= int(std::size(NewEventLabelTypes))) {
                Note(QStringLiteral("%1 %2: the label type %3 is unknown, dropped")
                         .arg(ATable, rows->Fields()[0].AsString())
                         .arg(type));
                continue;
            }
            type = NewEventLabelTypes[type];
            // The old type 4 becomes 11, for example, and events with that old label's id will get
            // the id of the target's row of type 11. If the target has no such row, the old id is
            // kept.
            FEventLabelIDs.insert(rows->Fields()[0].AsInteger(), targetIDs.value(type, rows->Fields()[0].AsInteger()));
            if (type == eltMustAttend || name.contains(QLatin1String("custom"), Qt::CaseInsensitive) ||
                name.contains(QString::fromUtf8("\u81ea\u5b9a\u4e49")))
                name.clear();
            else if (names.contains(name.toUpper()))
                name += QLatin1Char('1');
            names.insert(name.toUpper());
        }
        Exec(QStringLiteral("UPDATE %1 SET C_Name = %2 WHERE C_LabelType = %3")
                 .arg(ATable, name.isEmpty() ? QStringLiteral("NULL") : Target().StrToSQL(name))
                 .arg(type));
    }
}

// Frames the copy of one record type with its progress and state. A type that ShowsItemProgress
// excludes is copied all the same, only its state is not shown. If ACopy throws, the completed
// state is not set.
void TAccessDBFileUpgrader::RunItem(int AItemIndex, const std::function<void()>& ACopy)
{
    const bool shown = ShowsItemProgress(AItemIndex);
    const QString caption =
        TKdRSStore::Sole().Fmt(QStringLiteral("UpgradingItemsCaptionFmt"), {FUpgradeItemTypes[AItemIndex]});
    if (shown && FProgressReporter)
        FProgressReporter->SetItemState(AItemIndex, Text("InProgressStateName"));
    Progress(caption, 0);
    ACopy();
    Progress(caption, 1);
    if (shown && FProgressReporter)
        FProgressReporter->SetItemState(AItemIndex, Text("CompletedStateName"));
}

// Copies the rows of a table into the target table of the same name, matching columns by name. For
// each row it copies the columns, fills required ones, adds the common links if AItemIndex is not
// negative, calls ARowProc, posts, and calls AAfterPost. ARowProc can therefore overwrite copied
// values, and AAfterPost can insert rows that refer to the posted one.
void TAccessDBFileUpgrader::CopyTable(const QString& ATable, int AItemIndex, const TRowProc& ARowProc,
                                      const TRowProc& AAfterPost)
{
    IDataSetSourcePtr rows;
    try {
        rows = Source().ExecuteReader(QStringLiteral("SELECT * FROM %1").arg(ATable));
    } catch (const EqxDBException& AError) {
        // The old file is untouched, so stopping loses nothing; skipping the table would.
        throw EKdDBFileException(
            QStringLiteral("The table %1 of the file cannot be read: %2").arg(ATable, AError.Message()));
    }
    TqxDataSet& source = rows->DataSet();
    const int count = source.RecordCount();
    std::unique_ptr<TqxDataSet> out = Target().CreateTableDataSet(ATable, true);
    const int sourceType = AItemIndex >= 0 ? ItemInfoTypeIDs[AItemIndex] : 0;
    const QString caption = AItemIndex >= 0 ? TKdRSStore::Sole().Fmt(QStringLiteral("UpgradingItemsCaptionFmt"),
                                                                     {FUpgradeItemTypes[AItemIndex]})
                                            : QString();
    // The table is committed as a whole at the end, with a transaction for each row inside it. An
    // exception that leaves the loop skips that commit.
    TqxTransaction table(Target());
    int written = 0;
    for (source.First(); !source.Eof(); source.Next()) {
        const QString rowName = ATable + QLatin1Char(' ') + source.Fields()[0].AsString();
        out->Append();
        // The first branch that fits a column decides: null, date out of range, mapped id, text
        // too long, and last the plain copy. Columns the source lacks are passed over here and
        // looked at in the second loop.
        for (const auto& field : out->Fields()) {
            TqxField* from = source.FindField(field->FieldName());
            if (!from)
                continue;
            const QString name = field->FieldName().toUpper();
            if (from->IsNull()) {
                field->Clear();
            } else if ((from->DataType() == ftDateTime || from->DataType() == ftDate) && from->AsDateTime() < MinDate) {
                // Older files stored "no date" as a day number before what the new file can hold (it reads a year
                // off, as calendars before the year 1 differ); any other such date is named.
                field->Clear();
                // A day number within 400 of the old null date, such as -699635, is cleared
                // without a word. One like -660000 is cleared as well but noted, since it may have
                // been a real entry.
                if (std::abs(from->AsDateTime() - OldNullDate) > 400)
                    Note(QStringLiteral("%1, %2: the date %3 lies before the year 100, left empty")
                             .arg(rowName, field->FieldName(), from->AsString()));
            } else if (name == QLatin1String("C_INFOTYPEID") || name.endsWith(QLatin1String("CALENDARID"))) {
                // Type and calendar ids differ between the files and go through the maps. Other
                // ids are copied as they are, which keeps the references between copied rows
                // intact.
                const int mapped = name == QLatin1String("C_INFOTYPEID") ? MapInfoTypeID(from->AsInteger())
                                                                         : MapCalendarID(from->AsInteger());
                if (mapped == TqxUtils::InvalidID) {
                    field->Clear();
                    Note(QStringLiteral("%1, %2: the id %3 has no counterpart in the new file, left empty")
                             .arg(rowName, field->FieldName(), from->AsString()));
                } else {
                    field->SetAsInteger(mapped);
                }
            } else if (field->IsText() && field->Size() > 0 && from->AsString().size() > field->Size()) {
                field->SetAsString(from->AsString().left(field->Size()));
                // The note holds the part that was cut off, so the user can still find it in the
                // log.
                Note(QStringLiteral("%1, %2: cut to %3 characters, \"%4\" dropped")
                         .arg(rowName, field->FieldName())
                         .arg(field->Size())
                         .arg(from->AsString().mid(field->Size())));
            } else {
                // A value that cannot be converted costs its column, not the row.
                try {
                    field->SetValue(from->Value());
                } catch (const EConvertError& AError) {
                    field->Clear();
                    Note(QStringLiteral("%1, %2: \"%3\" does not convert (%4), left empty")
                             .arg(rowName, field->FieldName(), from->AsString(), AError.Message()));
                }
            }
            // The new file holds texts in the ANSI code page, as its generation did: a character the code page
            // lacks becomes '?'.
            if (!from->IsNull() && (from->DataType() == ftString || from->DataType() == ftMemo) &&
                !TAnsiCodePage::CanEncode(from->AsString()))
                Note(QStringLiteral("%1, %2: characters the code page %3 lacks became '?' in \"%4\"")
                         .arg(rowName, field->FieldName(), TAnsiCodePage::Name(), from->AsString().left(64)));
        }
        // A column the old file lacks and the new one requires starts from its type's neutral value; a reference
        // has none and stays empty, so the row is refused and reported.
        for (const auto& field : out->Fields()) {
            if (!field->Required() || !field->IsNull() ||
                field->FieldName().endsWith(QLatin1String("ID"), Qt::CaseInsensitive))
                continue;
            // A date has no neutral value, so the moment of the upgrade is taken. Below, C_Order
            // takes the value of the first column, which keeps such rows in the order of their
            // ids.
            if (field->DataType() == ftDateTime || field->DataType() == ftDate)
                field->SetAsDateTime(Now());
            else if (field->FieldName().compare(QLatin1String("C_Order"), Qt::CaseInsensitive) == 0)
                field->SetValue(source.Fields()[0].Value());
            else if (field->FieldName().compare(QLatin1String("C_Priority"), Qt::CaseInsensitive) == 0)
                field->SetAsInteger(NormalPriority);
            else if (field->FieldName().compare(QLatin1String("C_ExpandedFlag"), Qt::CaseInsensitive) == 0)
                field->SetAsInteger(1);
            else if (!field->IsText())
                field->SetAsInteger(0);
        }
        // The row with what it brings along (attachments, photos, reminder and anniversary rows) as one.
        TqxTransaction row(Target());
        // CommonLinks and the row procedure come before Post because they still change the row.
        // Rows they insert into other tables belong to the same row transaction.
        try {
            if (AItemIndex >= 0)
                CommonLinks(sourceType, source, *out, rowName);
            if (ARowProc)
                ARowProc(source, *out);
            out->Post();
            if (AAfterPost)
                AAfterPost(source, *out);
            row.Commit();
        } catch (const EAbort&) {
            // A cancel has to end the run. Left to the handler below, it could be taken for a
            // refused row, and the copy would go on.
            throw;
        } catch (const Exception& AError) {
            // Takes the data set out of the unfinished append, so the next row can start a new
            // one. The row transaction is left without its commit.
            out->Cancel();
            Note(QStringLiteral("%1: dropped, the new file refused it (%2)").arg(rowName, AError.Message().trimmed()));
        }
        // Refused rows are counted too, as the number measures how far the copy has come.
        ++written;
        // Reports, and so reacts to a cancel, after each 50 rows. The rows take up 80 of the 100
        // per cent: after 250 of 1000 rows the bar stands at 20. RunItem sets the rest when the
        // copy returns.
        if (AItemIndex >= 0 && count > 0 && written % 50 == 0)
            Progress(caption, 0.8 * written / count);
    }
    table.Commit();
}

// Fills columns of the new record that sum up what the source keeps in other tables: folders,
// categories, contacts and attachments, besides the plain text of the comment. The target's
// columns decide which of these apply, so one method serves the different record types.
void TAccessDBFileUpgrader::CommonLinks(int ASourceInfoTypeID, TqxDataSet& ASource, TqxDataSet& ATarget,
                                        const QString& ARowName)
{
    const int id = ASource.FieldByName("C_ID").AsInteger();
    SetIfPresent(ATarget, "C_Creator", LoginUserID);
    SetIfPresent(ATarget, "C_Modifier", LoginUserID);
    SetIfPresent(ATarget, "C_Private", 0);
    // Uses the source's own type id, because the condition runs against the source; for task 17 it
    // is C_InfoTypeID=3 AND C_InfoID=17.
    const QString where = QStringLiteral("C_InfoTypeID=%1 AND C_InfoID=%2").arg(ASourceInfoTypeID).arg(id);
    if (ATarget.FindField("C_Folders")) {
        // The ids are joined as text, such as 4,9. They need no mapping, since CopyFolders keeps
        // folder ids.
        QStringList folders;
        for (IDataSetSourcePtr rows = Source().ExecuteReader("SELECT C_FolderID FROM T_InfoFolder WHERE " + where);
             !rows->Eof(); rows->Next())
            folders << rows->Fields()[0].AsString();
        SetCut(ATarget, "C_Folders", folders.join(QLatin1Char(',')));
    }
    // The names of the record's categories or contacts, through their link table.
    const auto names = [this, &where](const char* ALinkTable, const char* ALinkColumn, const char* ANameTable,
                                      const char* ANameColumn) {
        QStringList result;
        try {
            for (IDataSetSourcePtr links =
                     Source().ExecuteReader(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                                .arg(QLatin1String(ALinkColumn), QLatin1String(ALinkTable), where));
                 !links->Eof(); links->Next()) {
                IDataSetSourcePtr name =
                    Source().ExecuteReader(QStringLiteral("SELECT %1 FROM %2 WHERE C_ID=%3")
                                               .arg(QLatin1String(ANameColumn), QLatin1String(ANameTable))
                                               .arg(links->Fields()[0].AsInteger()));
                // A link whose category or contact no longer exists adds no name.
                if (!name->Eof())
                    result << name->Fields()[0].AsString();
            }
        } catch (const EqxDBException& AError) {
            // Unlike an unreadable record table, this does not stop the upgrade: the column holds
            // names for display, so the record goes on with those read so far.
            qCWarning(lcDataFile) << "The names of" << ALinkTable << "do not read:" << AError.Message();
        }
        return result.join(QStringLiteral(", "));
    };
    if (ATarget.FindField("C_Categories"))
        SetCut(ATarget, "C_Categories", names("T_InfoCategory", "C_CategoryID", "T_Category", "C_Name"));
    if (ATarget.FindField("C_Contacts"))
        SetCut(ATarget, "C_Contacts", names("T_InfoContact", "C_ContactID", "T_Contact", "C_FullName"));
    if (ATarget.FindField("C_Attachments")) {
        // Static, so the reference below has an object to bind to for record types without an old
        // attachment table.
        static const QHash<int, QVariantList> none;
        const QHash<int, QVariantList>& old = ASourceInfoTypeID == 2   ? FOldEventAttachments
                                              : ASourceInfoTypeID == 3 ? FOldTaskAttachments
                                                                       : none;
        // The old rows are chosen by the source's type id, while the stored attachment rows belong
        // to the target and get the mapped one.
        const QString list =
            Attachments(SourceList(ASource, "C_Attachments", old), MapInfoTypeID(ASourceInfoTypeID), id, ARowName);
        SetIfPresent(ATarget, "C_Attachments", list.isEmpty() ? QVariant() : QVariant(list));
        SetIfPresent(ATarget, "C_AttachmentFlag", list.isEmpty() ? 0 : 1);
    }
    if (ATarget.FindField("C_CommentPlainText") && ASource.FindField("C_Comment"))
        SetIfPresent(ATarget, "C_CommentPlainText",
                     TRichViewUtils::GetPlainText(ASource.FieldByName("C_Comment").AsBytes(), true));
}

// Has three outcomes: the bytes with AKeepAsLink false; no bytes with AKeepAsLink true, when the
// caller may keep the path as a link; and no bytes with AKeepAsLink false, when the file is
// missing and the entry is dropped. Each failure except a plain link leaves a note.
std::optional<QByteArray> TAccessDBFileUpgrader::ReadAttachFile(const QString& ALine, bool& AKeepAsLink,
                                                                const QString& ARowName)
{
    AKeepAsLink = TqxAttachmentList::HasFolderPart(ALine);
    if (AKeepAsLink)
        return std::nullopt;
    // Only files inside the old file's attachment folder are read: a name or a symbolic link there that leads
    // elsewhere stays a link, so no other readable file is pulled into the new file.
    const QString folder = QFileInfo(FAttachFolder).canonicalFilePath();
    const QString file = QFileInfo(QDir(FAttachFolder).filePath(ALine)).canonicalFilePath();
    // canonicalFilePath gives an empty text for a path that does not exist, so this covers a
    // missing folder as well as a missing file.
    if (folder.isEmpty() || file.isEmpty()) {
        Note(QStringLiteral("%1: the attached file %2 is missing, dropped").arg(ARowName, ALine));
        return std::nullopt;
    }
    // From here on the file exists, so a failure keeps it as a link; the flag is taken back once
    // the file is open.
    AKeepAsLink = true;
    // Both paths are canonical, with symbolic links and ".." resolved, so comparing their
    // beginnings is enough. The added slash matters: without it, /data/att2/x.txt would count as
    // lying inside /data/att.
    if (!file.startsWith(folder + QLatin1Char('/')) || !QFileInfo(file).isFile()) {
        Note(QStringLiteral("%1: %2 lies outside the attachment folder, kept as a link").arg(ARowName, ALine));
        return std::nullopt;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        Note(QStringLiteral("%1: %2 cannot be read, kept as a link").arg(ARowName, ALine));
        return std::nullopt;
    }
    AKeepAsLink = false;
    return in.readAll();
}

// Stores one file's bytes under a new id and returns that id, which Attachments writes into its
// key list. It runs within the row transaction of CopyTable, together with the record that owns
// the file.
int TAccessDBFileUpgrader::InsertBlobRow(const QString& ATable, const QString& AOwnerColumn, int AOwnerID,
                                         int AInfoTypeID, const QByteArray& AData)
{
    const int key = TKdFirebirdDBFile::NextID(Target(), ATable);
    IDataSetSourcePtr row = Target().ExecuteOnline(Target().EmptySelectSQL(ATable));
    row->DataSet().Append();
    row->FieldByName("C_ID").SetAsInteger(key);
    // A negative type id means the table's rows are not tied to a record type, as with
    // T_ContactPhoto.
    if (AInfoTypeID >= 0)
        row->FieldByName("C_InfoTypeID").SetAsInteger(AInfoTypeID);
    row->FieldByName(AOwnerColumn).SetAsInteger(AOwnerID);
    row->FieldByName("C_Data").SetAsBytes(AData);
    row->Post();
    return key;
}

// Turns the old list of names into the new keyed list and stores the files in T_Attachment on the
// way. Entries may be dropped, so the result can be shorter than the input or empty.
QString TAccessDBFileUpgrader::Attachments(const QString& AList, int AInfoTypeID, int AInfoID, const QString& ARowName)
{
    TqxAttachmentList old;
    old.SetAsString(AList);
    // The keyed form's lines and keys: a stored row's key with its bare name, 0 with a link as the old file wrote
    // it (a path of another system stays as it was).
    QStringList lines;
    QStringList keys;
    // Lines and keys are added together, because the keyed form matches them by position.
    const auto add = [&](const QString& ALine, int AKey) {
        lines << ALine;
        keys << QString::number(AKey);
    };
    for (int i = 0; i < old.Count(); ++i) {
        const QString line = old.Line(i);
        const QString inFolder = QDir(FAttachFolder).filePath(line);
        if (!TqxAttachmentList::HasFolderPart(line)) {
            const QFileInfo info(inFolder);
            // The size is checked before reading, so a large file is not loaded merely to be
            // turned into a link. A missing file passes this test and is noted by ReadAttachFile.
            if (info.exists() && info.size() > MaxEmbeddedFileSize) {
                const auto& ask = Hooks().EmbedLargeFile;
                std::optional<bool> embed;
                if (ask) {
                    embed = ask(info.absoluteFilePath());
                } else {
                    bool asAttach = true;
                    // The shift by 20 turns bytes into whole megabytes for the prompt: 10485760
                    // becomes 10.
                    if (TInsertLargeAttachFilePromptForm::Execute(info.absoluteFilePath(),
                                                                  int(MaxEmbeddedFileSize >> 20), asAttach))
                        embed = asAttach;
                }
                // Neither yes nor no was answered, and the entry is left out of the list.
                if (!embed)
                    continue;
                // Kept as a link with its full path, because a bare name with the key 0 would not
                // tell where the file is.
                if (!*embed) {
                    add(inFolder, 0);
                    continue;
                }
            }
        }
        bool link = false;
        const std::optional<QByteArray> bytes = ReadAttachFile(line, link, ARowName);
        if (bytes)
            add(line, InsertBlobRow("T_Attachment", "C_InfoID", AInfoID, AInfoTypeID, *bytes));
        else if (link)
            add(TqxAttachmentList::HasFolderPart(line) ? line : inFolder, 0);
    }
    // CommonLinks turns the empty result into NULL and a flag of 0.
    if (lines.isEmpty())
        return {};
    TqxAttachmentListEx list;
    // A stored a.doc with the key 12 and a link to /docs/b.doc give the lines a.doc, /docs/b.doc
    // and ?Keys=12,0.
    list.SetAsString(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n?Keys=") + keys.join(QLatin1Char(',')));
    return list.AsDBString();
}

// Looks the secret up by the C_ID that the general copy has just put into the target row; ids do
// not change, so it is also the key of the store.
void TAccessDBFileUpgrader::Secrets(TqxDataSet& ATarget, const QString& AColumn, const TKdSerializedPasswords& AStore)
{
    TqxField* field = ATarget.FindField(AColumn);
    if (!field)
        return;
    const QString secret = AStore.GetPassword(ATarget.FieldByName("C_ID").AsInteger());
    if (secret.isEmpty()) {
        // In files that keep secrets in the record's column, the general copy has brought the old
        // stored form along, and it must not remain here.
        field->Clear();
        return;
    }
    // The third generation's form: AES over the ANSI text under the file password, as hexadecimal text.
    QString cipher;
    EncryptString(secret, FFirebirdDBFile->Password(), aesKey128, cipher, false, true);
    field->SetAsString(cipher);
}

// Inserts the reminder of one event or task, worked out from a map of source values. A single
// event or a task uses its own times; a recurring event uses the next occurrence the hook finds,
// with that occurrence's own settings if it has any. It returns without a row when there is no
// reminder type, no occurrence or no usable date.
void TAccessDBFileUpgrader::ReminderRow(const QHash<QString, QVariant>& ARecord, int AInfoTypeID, bool AIsTask)
{
    // The values of the record, or of the occurrence's own event item where it keeps its own.
    int type = ARecord.value("C_REMINDTYPE").toInt();
    double minutes = ARecord.value("C_REMINDBEFOREMINUTES").toDouble();
    bool allDay = ARecord.value("C_WHOLEDAYFLAG").toBool();
    // A missing start counts as 0, and a missing end takes the start, so a record with one date
    // only still has a due time.
    TDateTime start = ARecord.value("C_STARTTIME").isNull() ? 0 : VarToDateTime(ARecord.value("C_STARTTIME"));
    TDateTime end = ARecord.value("C_ENDTIME").isNull() ? start : VarToDateTime(ARecord.value("C_ENDTIME"));
    QString content = ARecord.value("C_CONTENT").toString();
    QString place = ARecord.value("C_PLACE").toString();
    QString sound = ARecord.value("C_REMINDSOUNDFILE").toString();
    const bool hasItems = ARecord.value("C_HASSPECIALITEM").toBool();
    // Holds type by reference, because an occurrence's own item may change it below; the later
    // call then tests the new value. Type 1 counts from the start and type 2 from the end.
    const auto reminds = [&type] { return type == 1 || type == 2; };
    std::optional<TDateTime> scheduled;
    if (!AIsTask && ARecord.value("C_RECURRENCEPATTERN").toInt() != 0) {
        // A series without a reminder is still followed if it has special items, as the next
        // occurrence may have a reminder of its own.
        if (!reminds() && !hasItems)
            return;
        const auto& next = Hooks().NextOccurrence;
        if (!next) {
            Note(QStringLiteral("T_Event %1: a recurring event gets its reminder when it is next saved")
                     .arg(ARecord.value("C_ID").toString()));
            return;
        }
        // After the occurrence last dismissed (when it lies within the series and not after today), else from
        // today on.
        const QVariant dismissed = ARecord.value("C_LASTDISMISSEDSCHEDULEDTIME");
        const QVariant seriesStart = ARecord.value("C_RECURRENCESTARTDATE");
        const TDateTime today = std::floor(Now());
        const TDateTime dismissedAt = dismissed.isNull() ? 0 : VarToDateTime(dismissed);
        // Whole days are compared. With today 105 and a series starting on day 90, a dismissal on
        // day 100 makes the search go on after it; one on day 110 or on day 80 is ignored, and the
        // search starts from 105.
        const bool after = !dismissed.isNull() && std::floor(dismissedAt) <= today &&
                           (seriesStart.isNull() || std::floor(dismissedAt) >= std::floor(VarToDateTime(seriesStart)));
        const int calendar = ARecord.value("C_CALENDARID").isNull()
                                 ? TqxUtils::InvalidID
                                 : MapCalendarID(ARecord.value("C_CALENDARID").toInt());
        scheduled = next(ARecord, FCalendarIDs.TargetGUID(calendar), after ? dismissedAt : today, after);
        if (!scheduled)
            return;
        // The occurrence keeps the length of the series: with 9:00 to 10:30 in the series, one
        // starting at 9:00 next Tuesday ends at 10:30. An end before the start counts as no
        // length.
        const TDateTime duration = std::max(0.0, end - start);
        start = *scheduled;
        end = start + duration;
        if (hasItems) {
            // Reads the target, where the event items were copied before the events, and finds the
            // item by its event and scheduled time.
            IDataSetSourcePtr item =
                Target().ExecuteReader(QStringLiteral("SELECT * FROM T_EventItem WHERE C_EventID=%1 AND "
                                                      "C_ScheduledTime=%2")
                                           .arg(ARecord.value("C_ID").toInt())
                                           .arg(Target().DateTimeToSQL(*scheduled)));
            if (!item->Eof()) {
                const QHash<QString, QVariant> own = RowValues(item->DataSet());
                const auto uses = [&own](const char* AFlag) { return own.value(QString::fromLatin1(AFlag)).toBool(); };
                // Each flag replaces its own group of values, so an occurrence with only its own
                // place keeps the times, text and sound of the series. The scheduled time is not
                // changed by an own start.
                if (uses("C_USEOWNTIMESETTING")) {
                    start = VarToDateTime(own.value("C_STARTTIME"));
                    end = VarToDateTime(own.value("C_ENDTIME"));
                    allDay = own.value("C_WHOLEDAYFLAG").toBool();
                }
                if (uses("C_USEOWNREMINDSETTING")) {
                    type = own.value("C_REMINDTYPE").toInt();
                    minutes = own.value("C_REMINDBEFOREMINUTES").toDouble();
                }
                if (uses("C_USEOWNCONTENT"))
                    content = own.value("C_CONTENT").toString();
                if (uses("C_USEOWNPLACE"))
                    place = own.value("C_PLACE").toString();
                if (uses("C_USEOWNREMINDSOUNDFILE"))
                    sound = own.value("C_REMINDSOUNDFILE").toString();
            }
        }
    } else if (start == 0 && end == 0) {
        // With neither a start nor an end, no due time can be worked out.
        return;
    }
    if (!reminds())
        return;
    TDateTime due = type == 1 ? start : end;
    // An all-day record reminded from its end is due a day before the stored end: an end of 45002
    // gives 45001.
    if (type == 2 && allDay)
        due -= 1;
    // Minutes become a fraction of a day: 90 minutes are 0.0625, so a due time of 45001 gives a
    // reminder at 45000.9375.
    const TDateTime remind = due - minutes / (24.0 * 60.0);
    // Written as a negated range test so that a value that is not a number, for which both
    // comparisons are false, is refused too.
    for (TDateTime d : {due, remind})
        if (!(d >= MinDate && d <= MaxDate))
            return;
    TqxConnectionBase& target = Target();
    // The texts are appended after the last arg call, so a %1 in a title is not taken for a
    // placeholder. The statement runs inside the row transaction, and a refused reminder leads to
    // the whole record being noted as dropped.
    target.ExecuteNonQuery(
        QStringLiteral("INSERT INTO T_Reminder (C_ID,C_UserID,C_InfoTypeID,C_InfoID,C_Content,C_Place,"
                       "C_WholeDayFlag,C_ScheduledTime,C_DueTime,C_RemindTime,C_RemindSoundFile) VALUES "
                       "(%1,%2,%3,%4,")
            .arg(TKdFirebirdDBFile::NextID(target, "T_Reminder"))
            .arg(LoginUserID)
            .arg(MapInfoTypeID(AInfoTypeID))
            .arg(ARecord.value("C_ID").toInt()) +
        // Texts of the record become literals of the connection, never part of the statement.
        QStringList({target.StrToSQL(content), target.StrToSQL(place), target.BoolToSQL(allDay),
                     scheduled ? target.DateTimeToSQL(*scheduled) : QStringLiteral("NULL"), target.DateTimeToSQL(due),
                     target.DateTimeToSQL(remind), target.StrToSQL(sound)})
            .join(QLatin1Char(',')) +
        QLatin1Char(')'));
}

// Copies one link table after the records are in. Record, folder and contact ids are the same in
// both files, so only the type id is mapped.
void TAccessDBFileUpgrader::InsertLinks(const QString& ATable, const QString& AColumn)
{
    IDataSetSourcePtr rows;
    try {
        rows = Source().ExecuteReader(QStringLiteral("SELECT C_InfoTypeID, C_InfoID, %1 FROM %2").arg(AColumn, ATable));
    } catch (const EqxDBException& AError) {
        throw EKdDBFileException(
            QStringLiteral("The table %1 of the file cannot be read: %2").arg(ATable, AError.Message()));
    }
    for (; !rows->Eof(); rows->Next()) {
        // Each link is tried on its own: a refused one is noted with its three values, and the
        // rest still go in.
        try {
            Exec(QStringLiteral("INSERT INTO %1(C_InfoTypeID,C_InfoID,%2) VALUES (%3,%4,%5)")
                     .arg(ATable, AColumn, Target().IDToSQL(MapInfoTypeID(rows->Fields()[0].AsInteger())))
                     .arg(rows->Fields()[1].AsInteger())
                     .arg(rows->Fields()[2].AsInteger()));
        } catch (const Exception& AError) {
            Note(QStringLiteral("%1 (%2, %3, %4): dropped, the new file refused it (%5)")
                     .arg(ATable, rows->Fields()[0].AsString(), rows->Fields()[1].AsString(),
                          rows->Fields()[2].AsString(), AError.Message().trimmed()));
        }
    }
}

// The copied rows brought their ids with them without using the generators. Each generator is
// therefore set to the highest id in its table, or a new record could get an id already taken;
// this has to come after the copying.
void TAccessDBFileUpgrader::SetGenerators()
{
    for (const QString& table : GeneratorTables) {
        const int max = Target()
                            .ExecuteReader(QStringLiteral("SELECT Max(C_ID) as MaxID FROM %1").arg(table))
                            ->Fields()[0]
                            .AsInteger();
        // The generator's name drops the T_ of the table: T_Folder with a highest id of 42 sets
        // G_Folder_ID to 42.
        Exec(QStringLiteral("SET GENERATOR G_%1_ID TO %2").arg(table.mid(2)).arg(max));
    }
}

// Translates a source id with the map loaded in LoadLookups; CopyTable treats InvalidID as having
// no counterpart.
int TAccessDBFileUpgrader::MapInfoTypeID(int AID) const { return FInfoTypeIDs.Map(AID); }

int TAccessDBFileUpgrader::MapCalendarID(int AID) const { return FCalendarIDs.Map(AID); }
