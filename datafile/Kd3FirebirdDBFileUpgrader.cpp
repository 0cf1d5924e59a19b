/*
 * Copies an older data file table by table into a newly created current one, converting ids, texts
 * and secrets on the way. StartUpgrade runs DoStartUpgrade, which prepares the new file, copies
 * the basic tables, then eleven groups of items, then the link tables, and restores generators and
 * constraints at the end. CopyTable drives each table: CopyRow fills a row by column name and an
 * optional row procedure corrects it. Values that had to be changed or dropped are collected in
 * FReport. Any failure or cancel deletes the new file; the old one is only read.
 */
#include "Kd3FirebirdDBFileUpgrader.h"

#include "CustomFields.h"
#include "DataFileLog.h"
#include "FirebirdKeyGenerator.h"
#include "GeneralFileOptions.h"
#include "Kd5FirebirdDBFile.h"
#include "KdRSStore.h"
#include "PasswordObject.h"
#include "UserRights.h"
#include "qxAnsi.h"
#include "qxFIBDB.h"
#include "qxValueUtils.h"

#include <QFile>
#include <QScopeGuard>
#include <cmath>
#include <new>

namespace {

// In capitals, like the two columns' lists below it, because CopyRow compares them with the field
// name after toUpper.
const QString InfoTypeIDColumn = QStringLiteral("C_INFOTYPEID");
const QStringList CalendarIDColumns = {QStringLiteral("C_CALENDARID"), QStringLiteral("C_BIRTHDAYCALENDARID"),
                                       QStringLiteral("C_ANNIVERSARYCALENDARID")};
// Read whole: they have no key column of their own.
const QStringList LinkTables = {QStringLiteral("T_InfoFolder"), QStringLiteral("T_InfoContact"),
                                QStringLiteral("T_ContactEvent"), QStringLiteral("T_UserStickyNote")};
// The tables whose C_ID generator SetGenerators moves; each is expected to have a C_ID column.
const QStringList GeneratorTables = {
    QStringLiteral("T_User"),         QStringLiteral("T_FileOptions"),  QStringLiteral("T_Folder"),
    QStringLiteral("T_ViewSetting"),  QStringLiteral("T_Attachment"),   QStringLiteral("T_Contact"),
    QStringLiteral("T_ContactPhoto"), QStringLiteral("T_Event"),        QStringLiteral("T_EventItem"),
    QStringLiteral("T_Task"),         QStringLiteral("T_Reminder"),     QStringLiteral("T_Diary"),
    QStringLiteral("T_StickyNote"),   QStringLiteral("T_Note"),         QStringLiteral("T_Password"),
    QStringLiteral("T_SoftRegCode"),  QStringLiteral("T_EmailAccount"), QStringLiteral("T_FTPAccount"),
    QStringLiteral("T_FavoriteURL")};
// The enciphered columns of the password-like tables.
const QHash<QString, QStringList> SecretColumns = {
    {QStringLiteral("T_PASSWORD"), {QStringLiteral("C_Password")}},
    {QStringLiteral("T_SOFTREGCODE"), {QStringLiteral("C_RegCode")}},
    {QStringLiteral("T_EMAILACCOUNT"), {QStringLiteral("C_IncomingPassword"), QStringLiteral("C_OutgoingPassword")}},
    {QStringLiteral("T_FTPACCOUNT"), {QStringLiteral("C_Password")}},
    {QStringLiteral("T_FAVORITEURL"), {QStringLiteral("C_Password")}}};
// The item names, in item order (tasks before events).
const char* const ItemKeys[] = {"Contacts",  "Tasks",        "Events",        "Diaries",     "StickyNotes", "Notes",
                                "Passwords", "SoftRegCodes", "EmailAccounts", "FTPAccounts", "FavoriteURLs"};
constexpr int ContactInfoTypeID = 1;
// The column width at which CopyRow's rules for overlong texts apply, and also the length of the
// slices MergeColumns writes.
constexpr int ShortTextSize = 64;

QString Text(const char* AKey) { return TKdRSStore::Sole().Get(QString::fromLatin1(AKey)); }

// A column the table lacks is passed over silently, so row procedures need not know which columns
// exist.
void SetIfPresent(TqxDataSet& ADataSet, const QString& AFieldName, const QVariant& AValue)
{
    if (TqxField* field = ADataSet.FindField(AFieldName))
        field->SetValue(AValue);
}

// The source's value of a column, NULL when the source has no such column.
QVariant SourceValue(TqxDataSet& ASource, const QString& AFieldName)
{
    const TqxField* field = ASource.FindField(AFieldName);
    return field ? field->Value() : QVariant();
}

// Each pair is target name first, source name second. Where the source has no such column, the
// target keeps what CopyRow put there; where it has one, its value replaces that, NULL included.
void Rename(TqxDataSet& ASource, TqxDataSet& ATarget, const QList<QPair<QString, QString>>& APairs)
{
    for (const auto& [target, source] : APairs)
        if (ASource.FindField(source))
            SetIfPresent(ATarget, target, SourceValue(ASource, source));
}

// Shared by the task, event, event item and reminder procedures; a pair whose columns a table
// lacks does nothing there.
const QList<QPair<QString, QString>> EventRenames = {
    {QStringLiteral("C_Subject"), QStringLiteral("C_Content")},
    {QStringLiteral("C_Location"), QStringLiteral("C_Place")},
    {QStringLiteral("C_AllDayFlag"), QStringLiteral("C_WholeDayFlag")},
    {QStringLiteral("C_RemindSound"), QStringLiteral("C_RemindSoundFile")}};

int ReadCount(TqxConnectionBase& AConn, const QString& ASql)
{
    return AConn.ExecuteReader(ASql)->Fields()[0].AsInteger();
}

}  // namespace

// Only stores its arguments and looks up the item names; no file is opened before StartUpgrade.
// FUpgradeItemTypes gets its names in ItemKeys order, and the item numbers 0 to 10 in
// DoStartUpgrade index it.
TKd3FirebirdDBFileUpgrader::TKd3FirebirdDBFileUpgrader(TCreateKdDBFileProc AOriginalDBFile, QString AOriginalFile,
                                                       QString ATargetFile, bool ARepairMode)
    : FCreateKdDBFileProc(std::move(AOriginalDBFile)),
      FOriginalFile(std::move(AOriginalFile)),
      FTargetFile(std::move(ATargetFile)),
      FRepairMode(ARepairMode)
{
    for (const char* key : ItemKeys)
        FUpgradeItemTypes << Text(key);
}

// Closes the new file first, then the old one. Errors are logged and not passed on, since an
// exception leaving a destructor would end the program. After a failed upgrade the new file's
// pointer is already null and is skipped.
TKd3FirebirdDBFileUpgrader::~TKd3FirebirdDBFileUpgrader()
{
    for (std::unique_ptr<TKdDBFileBase>* file : {&FKd5FirebirdDBFile, &FKd3FirebirdDBFile}) {
        if (!*file)
            continue;
        try {
            (*file)->Close({}, true, false);
        } catch (const std::exception& AError) {
            qCWarning(lcDataFile) << "Closing a file of the upgrade failed:" << AError.what();
        }
        file->reset();
    }
}

TKd3FirebirdDBFileUpgraderHooks& TKd3FirebirdDBFileUpgrader::Hooks()
{
    static TKd3FirebirdDBFileUpgraderHooks hooks;
    return hooks;
}

// The second attempt can start from nothing because DoStartUpgrade deletes the half-made file
// before it rethrows. Running out of memory again, now with one row per batch, reaches the caller.
void TKd3FirebirdDBFileUpgrader::StartUpgrade()
{
    FMaxRecordCountsInCache = 100;
    try {
        DoStartUpgrade();
    } catch (const std::bad_alloc&) {
        qCWarning(lcDataFile) << "The upgrade ran out of memory; it starts again one row at a time.";
        FMaxRecordCountsInCache = 1;
        DoStartUpgrade();
    }
}

// One full attempt. The steps depend on each other: Prepare loads the id maps and empties the
// tables before a row is copied, and the parent constraints come back only when all rows are in.
void TKd3FirebirdDBFileUpgrader::DoStartUpgrade()
{
    FReport.clear();
    FBatchesRead.clear();
    try {
        FKd3GlobalFileOptions.reset();
        // Left over from an earlier attempt; the old file is closed and then opened afresh through
        // the callback.
        if (FKd3FirebirdDBFile) {
            FKd3FirebirdDBFile->TempClose();
            FKd3FirebirdDBFile.reset();
        }
        FKd3FirebirdDBFile = FCreateKdDBFileProc ? FCreateKdDBFileProc() : nullptr;
        // Without an opened file there is nothing to upgrade. The new file does not exist at this
        // point, so the handler below removes nothing.
        if (!FKd3FirebirdDBFile)
            throw EAbort();
        // An old file that is already of the current generation needs no conversion: row
        // procedures, new custom columns and the rules for overlong short texts are all skipped
        // for it.
        FOriginalIsKd5Firebird = dynamic_cast<TKd5FirebirdDBFile*>(FKd3FirebirdDBFile.get()) != nullptr;
        FKd5FirebirdDBFile = std::make_unique<TKd5FirebirdDBFile>();
        FKd5FirebirdDBFile->SetRepairMode(FRepairMode);
        // The initial rows of a new file, never a template's records.
        FKd5FirebirdDBFile->NewForPrevVer(FTargetFile, FKd3FirebirdDBFile->Password(), {});
        TqxConnectionBase& target = *FKd5FirebirdDBFile->Conn();

        const QString initializing = Text("InitializingUpgrade");
        Progress(initializing, 0);
        Prepare();
        Progress(initializing, 1.0 / 6);
        CopyTable(QStringLiteral("T_User"), &TKd3FirebirdDBFileUpgrader::UserRowProc, 0, -1, false);
        Progress(initializing, 2.0 / 6);
        CopyTable(QStringLiteral("T_GlobalFileOptions"), nullptr, 0, -1, false);
        CopyTable(QStringLiteral("T_FileOptions"), nullptr, 0, -1, false);
        Progress(initializing, 3.0 / 6);
        CopyTable(QStringLiteral("T_Folder"), &TKd3FirebirdDBFileUpgrader::FolderRowProc, 0, -1, false);
        Progress(initializing, 4.0 / 6);
        CopyTable(QStringLiteral("T_ViewSetting"), nullptr, 0, -1, false);
        Progress(initializing, 5.0 / 6);
        // Has its place between two copies: it writes into the T_GlobalFileOptions row copied
        // above, and it adds the columns that the T_Contact copy below has to find.
        if (!FOriginalIsKd5Firebird)
            AddContactCustomFields();
        Progress(initializing, 1);

        // The number with each table is the part of the item's progress that its rows make up.
        // RunItem sets 100 % at the end, so the parts may add up to less than 1.
        const auto item = [this](int AIndex, const QList<std::tuple<QString, TRowProc, double>>& ATables) {
            RunItem(AIndex, [&] {
                for (const auto& [table, proc, share] : ATables)
                    CopyTable(table, proc, share, AIndex, ShowsItemProgress(AIndex));
            });
        };
        const TRowProc secrets = &TKd3FirebirdDBFileUpgrader::SecretRowProc;
        item(0, {{QStringLiteral("T_Contact"), &TKd3FirebirdDBFileUpgrader::ContactRowProc, 0.6},
                 {QStringLiteral("T_ContactPhoto"), &TKd3FirebirdDBFileUpgrader::ContactPhotoRowProc, 0.2}});
        item(1, {{QStringLiteral("T_TaskLabel"), nullptr, 0.1},
                 {QStringLiteral("T_Task"), &TKd3FirebirdDBFileUpgrader::TaskRowProc, 0.7}});
        item(2, {{QStringLiteral("T_EventLabel"), nullptr, 0.1},
                 {QStringLiteral("T_Event"), &TKd3FirebirdDBFileUpgrader::EventRowProc, 0.5},
                 {QStringLiteral("T_EventItem"), &TKd3FirebirdDBFileUpgrader::EventItemRowProc, 0.1},
                 {QStringLiteral("T_ContactEvent"), nullptr, 0.1},
                 {QStringLiteral("T_Reminder"), &TKd3FirebirdDBFileUpgrader::ReminderRowProc, 0.1}});
        item(3, {{QStringLiteral("T_Diary"), nullptr, 0.8}});
        item(4, {{QStringLiteral("T_StickyNote"), nullptr, 0.4}, {QStringLiteral("T_UserStickyNote"), nullptr, 0.4}});
        item(5, {{QStringLiteral("T_Note"), nullptr, 0.8}});
        item(6, {{QStringLiteral("T_Password"), secrets, 0.8}});
        item(7, {{QStringLiteral("T_SoftRegCode"), secrets, 0.8}});
        item(8, {{QStringLiteral("T_EmailAccount"), secrets, 0.8}});
        item(9, {{QStringLiteral("T_FTPAccount"), secrets, 0.8}});
        item(10, {{QStringLiteral("T_FavoriteURL"), secrets, 0.8}});

        const QString finalizing = Text("FinalizingUpgrade");
        Progress(finalizing, 0);
        // The link tables and attachments come last, when folders and items are already in the new
        // file.
        CopyTable(QStringLiteral("T_InfoFolder"), nullptr, 0, -1, false);
        Progress(finalizing, 0.2);
        CopyTable(QStringLiteral("T_Attachment"), nullptr, 0, -1, false);
        Progress(finalizing, 0.4);
        CopyTable(QStringLiteral("T_InfoContact"), nullptr, 0, -1, false);
        Progress(finalizing, 0.6);
        // The second call, now that the copied rows have brought their own keys; Prepare made the
        // first on the emptied tables.
        SetGenerators();
        Progress(finalizing, 0.8);
        // As the upgrade always made them: without a delete action, unlike a new file's.
        target.ExecuteNonQueryInTrans(QStringLiteral(
            "ALTER TABLE T_Folder ADD CONSTRAINT FK_Folder_ParentID FOREIGN KEY (C_ParentID) REFERENCES T_Folder"));
        target.ExecuteNonQueryInTrans(QStringLiteral(
            "ALTER TABLE T_Task ADD CONSTRAINT FK_Task_ParentID FOREIGN KEY (C_ParentID) REFERENCES T_Task"));
        target.SchemaChanged();
        Progress(finalizing, 1);
        // Transactions can be nested, so commits are repeated until none is open.
        while (target.InTransaction())
            target.CommitTrans();
        // Reached only by a finished upgrade; the notes of a failed attempt are not logged.
        for (const QString& line : FReport)
            qCWarning(lcDataFile).noquote() << "Upgrade of" << FOriginalFile << ":" << line;
        if (FProgressReporter)
            FProgressReporter->UpgradeFinished();
    } catch (...) {
        // Also serves a cancel, which arrives as EAbort. Problems while closing are logged so that
        // the original exception is the one rethrown.
        if (FKd5FirebirdDBFile) {
            try {
                if (FKd5FirebirdDBFile->Active())
                    while (FKd5FirebirdDBFile->Conn()->InTransaction())
                        FKd5FirebirdDBFile->Conn()->RollbackTrans();
                FKd5FirebirdDBFile->TempClose();
            } catch (const std::exception& AError) {
                qCWarning(lcDataFile) << "Closing the new file of a failed upgrade failed:" << AError.what();
            }
            // The file object has to be gone before the remove, as an open file may refuse to be
            // deleted.
            FKd5FirebirdDBFile.reset();
            QFile::remove(FTargetFile);
        }
        if (FProgressReporter)
            FProgressReporter->UpgradeFailed();
        throw;
    }
}

// Loads what the row conversion needs from the old file and clears the initial rows of the new
// one, so that copied rows do not meet them.
void TKd3FirebirdDBFileUpgrader::Prepare()
{
    TqxConnectionBase& source = *FKd3FirebirdDBFile->Conn();
    TqxConnectionBase& target = *FKd5FirebirdDBFile->Conn();
    // The same type or calendar may have different ids in the two files, so the maps are loaded by
    // the GUID columns. CopyRow relies on them for each id column.
    FInfoTypeIDs.Load(source, target, QStringLiteral("T_InfoType"), QStringLiteral("C_InfoTypeGUID"));
    FCalendarIDs.Load(source, target, QStringLiteral("T_Calendar"), QStringLiteral("C_CalendarGUID"));
    {
        // The braces release the reader as soon as its text is taken. A file without an options
        // row yields options parsed from an empty text.
        IDataSetSourcePtr row =
            source.ExecuteReader(QStringLiteral("SELECT C_GeneralFileOptions FROM T_GlobalFileOptions"));
        FKd3GlobalFileOptions =
            std::make_unique<TGlobalGeneralFileOptions>(row->Eof() ? QString() : row->Fields()[0].AsString());
    }
    // User 1 stays, and CopyTable skips that user in turn. The parent constraints go because rows
    // are copied in C_ID order and a child may come first: folder 5 under folder 9 would be
    // refused while 9 is still missing.
    for (const char* sql : {"DELETE FROM T_GlobalFileOptions", "DELETE FROM T_FileOptions", "DELETE FROM T_Folder",
                            "DELETE FROM T_User WHERE C_ID <> 1", "DELETE FROM T_EventLabel", "DELETE FROM T_TaskLabel",
                            "ALTER TABLE T_Folder DROP CONSTRAINT FK_Folder_ParentID",
                            "ALTER TABLE T_Task DROP CONSTRAINT FK_Task_ParentID"})
        target.ExecuteNonQueryInTrans(QString::fromLatin1(sql));
    target.SchemaChanged();
    SetGenerators();
}

// Gives T_Contact one text column per custom field of the old file, titled as the old options name
// it. CopyRow goes by the target's columns, so the values would be lost if these were not there in
// time.
void TKd3FirebirdDBFileUpgrader::AddContactCustomFields()
{
    TqxConnectionBase& target = *FKd5FirebirdDBFile->Conn();
    QStringList titles;
    for (int i = 1; i <= TGlobalGeneralFileOptions::ContactCustomFieldCount; ++i)
        titles << FKd3GlobalFileOptions->ContactCustomFieldName(i);
    // A hook takes over the whole job, including the stored field list; just the schema refresh
    // below remains.
    if (Hooks().AddContactCustomFields) {
        Hooks().AddContactCustomFields(target, titles);
    } else {
        TCustomFieldInfos fields;
        for (int i = 1; i <= titles.size(); ++i) {
            // Numbering starts at 1 in both places: title 2, at index 1 of the list, belongs to
            // C_Custom2.
            const QString column = QStringLiteral("C_Custom%1").arg(i);
            target.ExecuteNonQueryInTrans(QStringLiteral("ALTER TABLE T_Contact ADD %1 VARCHAR(256)").arg(column));
            fields.AddField(ContactInfoTypeID, titles[i - 1], column, cftText);
        }
        // Ids up to the number of fields are now taken, and the stored list has to say so for
        // fields added later.
        fields.SetMaxID(int(titles.size()));
        target.ExecuteNonQueryInTrans(QStringLiteral("UPDATE T_GlobalFileOptions SET C_CustomFields = %1")
                                          .arg(target.StrToSQL(fields.AsString())));
    }
    target.SchemaChanged();
}

// Wraps the copying of one item with its progress display. If ACopy throws, the item stays marked
// as in progress, because the completed state is set only after it returns.
void TKd3FirebirdDBFileUpgrader::RunItem(int AItemIndex, const std::function<void()>& ACopy)
{
    CheckCancel();
    const QString caption =
        TKdRSStore::Sole().Fmt(QStringLiteral("UpgradingItemsCaptionFmt"), {FUpgradeItemTypes[AItemIndex]});
    const bool shown = ShowsItemProgress(AItemIndex);
    if (shown && FProgressReporter)
        FProgressReporter->SetItemState(AItemIndex, Text("InProgressStateName"));
    if (shown)
        Progress(caption, 0);
    ACopy();
    if (shown)
        Progress(caption, 1);
    if (shown && FProgressReporter)
        FProgressReporter->SetItemState(AItemIndex, Text("CompletedStateName"));
}

// Copies a table in batches of at most FMaxRecordCountsInCache rows, each in its own transaction.
// The next batch begins after the last key seen, so rows already copied are not read again. Link
// tables have no key to continue from and go in a single batch.
void TKd3FirebirdDBFileUpgrader::CopyTable(const QString& ATableName, TRowProc ARowProc, double AShare, int AItemIndex,
                                           bool AReport)
{
    CheckCancel();
    TqxConnectionBase& source = *FKd3FirebirdDBFile->Conn();
    TqxConnectionBase& target = *FKd5FirebirdDBFile->Conn();
    FCurrentTable = ATableName;
    int count = 0;
    try {
        // Catches the library's Exception and not std::bad_alloc, which has to reach StartUpgrade
        // to trigger the second attempt.
        count = ReadCount(source, QStringLiteral("SELECT Count(*) FROM %1").arg(ATableName));
    } catch (const Exception& AError) {
        // The old file is untouched, so stopping loses nothing; skipping the table would.
        throw EKdDBFileException(
            QStringLiteral("The table %1 of the file cannot be read: %2").arg(ATableName, AError.Message()));
    }
    if (count == 0)
        return;
    const QString caption = AItemIndex >= 0 ? TKdRSStore::Sole().Fmt(QStringLiteral("UpgradingItemsCaptionFmt"),
                                                                     {FUpgradeItemTypes[AItemIndex]})
                                            : QString();
    const bool isLink = LinkTables.contains(ATableName);
    const bool isUser = ATableName == QLatin1String("T_User");
    int read = 0;
    int lastID = 0;
    bool more = true;
    while (more) {
        // With 250 rows and batches of 100, the first query has no condition; if it ends at C_ID
        // 130, the next asks for C_ID > 130. The batches hold 100, 100 and 50 rows, and the short
        // one ends the loop. Exactly 200 rows need a third, empty read.
        const QString sql =
            isLink      ? QStringLiteral("SELECT * FROM %1").arg(ATableName)
            : read == 0 ? QStringLiteral("SELECT * FROM %1 ORDER BY C_ID").arg(ATableName)
                        : QStringLiteral("SELECT * FROM %1 WHERE C_ID > %2 ORDER BY C_ID").arg(ATableName).arg(lastID);
        IDataSetSourcePtr rows = source.ExecuteReader(sql);
        FBatchesRead[ATableName.toUpper()] += 1;
        std::unique_ptr<TqxDataSet> rowsOut = target.CreateTableDataSet(ATableName, true);
        TqxDataSet& out = *rowsOut;
        TqxDataSet& in = rows->DataSet();
        TqxTransaction batch(target);
        int inBatch = 0;
        for (; !in.Eof() && (isLink || inBatch < FMaxRecordCountsInCache); in.Next()) {
            // Counted before any skip or refusal, since inBatch tells below whether the batch was
            // full, not how many rows were written.
            ++inBatch;
            ++read;
            // The key is noted before the skip of user 1, so the next batch continues behind that
            // row as well.
            const TqxField* key = in.FindField(QStringLiteral("C_ID"));
            if (key)
                lastID = key->AsInteger();
            // Prepare left this user in the new file, so a second row with key 1 would collide
            // with it.
            if (isUser && key && key->AsInteger() == 1)
                continue;
            out.Append();
            // The order matters: the row procedure corrects what CopyRow has filled in, and some
            // read the target's copied values.
            CopyRow(ATableName, in, out);
            if (ARowProc && !FOriginalIsKd5Firebird)
                (this->*ARowProc)(in, out);
            QString error;
            // Posts within a transaction of its own that is committed only on success, so one
            // refused row need not end the batch. The reason is kept for the report.
            const auto tryPost = [&target, &out, &error] {
                try {
                    TqxTransaction row(target);
                    out.Post();
                    row.Commit();
                    return true;
                } catch (const Exception& AError) {
                    error = AError.Message();
                    return false;
                }
            };
            if (tryPost())
                continue;
            const QString rowName = ATableName + QLatin1Char(' ') + RowKey(in);
            // False means there is no substitute for this table's values. The pending row is then
            // cancelled, the loss is noted, and copying goes on with the next row.
            if (!PrepareSecondPost(ATableName, out)) {
                out.Cancel();
                Note(QStringLiteral("%1: dropped, the new file refused it (%2)").arg(rowName, error.trimmed()));
                continue;
            }
            Note(QStringLiteral("%1: posted with values changed, the new file refused it first (%2)")
                     .arg(rowName, error.trimmed()));
            {
                // The second try is not caught: if the changed row is refused too, the exception
                // ends the upgrade.
                TqxTransaction row(target);
                out.Post();
                row.Commit();
            }
        }
        batch.Commit();
        // A batch that was not full was the last one.
        more = !isLink && inBatch == FMaxRecordCountsInCache;
        // With a share of 0.6 and 250 rows, the first 100 give 0.6 * 100 / 250 = 0.24, shown as 24
        // %. The min keeps the value within the share if more rows turn up than were counted.
        // Progress checks for a cancel itself, so the other branch must do it explicitly.
        if (AReport)
            Progress(caption, AShare * double(std::min(read, count)) / double(count));
        else
            CheckCancel();
    }
}

// Names a row in the report by its C_ID or, without one, by up to three leading values, such as
// "(3,7,1)".
QString TKd3FirebirdDBFileUpgrader::RowKey(TqxDataSet& ASource) const
{
    if (const TqxField* key = ASource.FindField(QStringLiteral("C_ID")))
        return key->AsString();
    QStringList parts;
    for (int i = 0; i < std::min(3, ASource.FieldCount()); ++i)
        parts << ASource.Fields()[i].AsString();
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Walks the target's fields, so a source column the new table lacks is left behind, and a target
// column the source lacks keeps its state from Append. Special columns are dealt with first; the
// rest go through CopyValue.
void TKd3FirebirdDBFileUpgrader::CopyRow(const QString& ATableName, TqxDataSet& ASource, TqxDataSet& ATarget)
{
    const QString rowName = ATableName + QLatin1Char(' ') + RowKey(ASource);
    bool mergeHome = false, mergeBusiness = false, mergeMobile = false;
    for (const std::unique_ptr<TqxField>& field : ATarget.Fields()) {
        TqxField& f = *field;
        const QString name = f.FieldName().toUpper();
        TqxField* s = ASource.FindField(f.FieldName());
        // These ids are only valid within their own file and are translated. An id without a
        // counterpart is cleared and noted, as its number could mean another entry in the new
        // file.
        if (name == InfoTypeIDColumn || CalendarIDColumns.contains(name)) {
            if (!s || s->IsNull()) {
                f.Clear();
                continue;
            }
            const int mapped = name == InfoTypeIDColumn ? MapInfoTypeID(s->AsInteger()) : MapCalendarID(s->AsInteger());
            if (mapped == TqxUtils::InvalidID) {
                f.Clear();
                Note(QStringLiteral("%1, %2: the id %3 has no counterpart in the new file, left empty")
                         .arg(rowName, f.FieldName(), s->AsString()));
            } else {
                f.SetAsInteger(mapped);
            }
            continue;
        }
        // The old column holds ANSI bytes, so it is decoded here instead of copied. A missing or
        // NULL value becomes an empty text, not NULL.
        if (ATableName == QLatin1String("T_GlobalFileOptions") && name == QLatin1String("C_CATEGORIES")) {
            f.SetAsString(s && !s->IsNull() ? TAnsiCodePage::ToUnicode(s->AsBytes()) : QString());
            continue;
        }
        if (!s)
            continue;
        // Only texts too long for a 64-character column come here. The tests run in order, so a
        // column with both "home" and "name" in its name is merged, not shortened. A name matching
        // none of the four falls through to CopyValue, which cuts the text.
        if (!FOriginalIsKd5Firebird && f.DataType() == ftString && f.Size() == ShortTextSize && !s->IsNull() &&
            s->AsString().size() > ShortTextSize) {
            const QString lower = name.toLower();
            if (lower.contains(QLatin1String("home"))) {
                // Just remembered: the group is merged after the loop, because merging rewrites
                // all its columns, including ones this loop has yet to fill.
                mergeHome = true;
                continue;
            }
            if (lower.contains(QLatin1String("business"))) {
                mergeBusiness = true;
                continue;
            }
            if (lower.contains(QLatin1String("mobile"))) {
                mergeMobile = true;
                continue;
            }
            if (lower.contains(QLatin1String("name"))) {
                // Unique still, and within the column: the name's start and a new GUID's 32 digits.
                const QString shortened = s->AsString().trimmed().left(ShortTextSize - 1 - 32) + QLatin1Char('-') +
                                          TqxUtils::GetNewGUIDAsStringExcludeBraces().remove(QLatin1Char('-'));
                // 31 characters of the old name, one hyphen and 32 digits make exactly 64.
                f.SetAsString(shortened);
                Note(QStringLiteral("%1, %2: \"%3\" shortened to \"%4\"")
                         .arg(rowName, f.FieldName(), s->AsString(), shortened));
                continue;
            }
        }
        CopyValue(rowName, *s, f);
    }
    // Each label belongs to the column at the same position, so a list and its labels must be kept
    // equally long and in step.
    static const QStringList Home = {QStringLiteral("C_HomePhone"), QStringLiteral("C_HomePhone2"),
                                     QStringLiteral("C_HomePhone3"), QStringLiteral("C_HomePhone4"),
                                     QStringLiteral("C_HomeFax")};
    static const QStringList Business = {QStringLiteral("C_BusinessPhone"), QStringLiteral("C_BusinessPhone2"),
                                         QStringLiteral("C_BusinessPhone3"), QStringLiteral("C_BusinessPhone4"),
                                         QStringLiteral("C_BusinessFax")};
    static const QStringList Mobile = {QStringLiteral("C_Mobile"), QStringLiteral("C_Mobile2"),
                                       QStringLiteral("C_Mobile3"), QStringLiteral("C_Mobile4")};
    static const QStringList PhoneLabels = {QString(), QStringLiteral(" P2: "), QStringLiteral(" P3: "),
                                            QStringLiteral(" P4: "), QStringLiteral(" Fax: ")};
    static const QStringList MobileLabels = {QString(), QStringLiteral(" M2: "), QStringLiteral(" M3: "),
                                             QStringLiteral(" M4: ")};
    // Runs after the field loop, so the merged slices replace what was copied one by one.
    if (mergeHome)
        MergeColumns(rowName, ASource, ATarget, Home, PhoneLabels);
    if (mergeBusiness)
        MergeColumns(rowName, ASource, ATarget, Business, PhoneLabels);
    if (mergeMobile)
        MergeColumns(rowName, ASource, ATarget, Mobile, MobileLabels);
    // Rows without a GUID get a fresh one; an existing GUID is kept. FolderRowProc may still
    // replace it for default folders.
    if (TqxField* guid = ATarget.FindField(QStringLiteral("C_GUID")); guid && guid->AsString().trimmed().isEmpty())
        guid->SetAsString(TqxUtils::GetNewGUIDAsString());
    SetIfPresent(ATarget, QStringLiteral("C_SyncFlag"), 0);
}

// Copies one value and keeps the row even if the value does not fit: an overlong text is cut and
// an unconvertible value is left empty, both with a note of what was lost.
void TKd3FirebirdDBFileUpgrader::CopyValue(const QString& AWhere, TqxField& ASource, TqxField& ATarget)
{
    if (ASource.IsNull()) {
        ATarget.Clear();
        return;
    }
    try {
        if (ATarget.IsText() && ATarget.Size() > 0) {
            const QString text =
                ASource.DataType() == ftBlob ? TAnsiCodePage::ToUnicode(ASource.AsBytes()) : ASource.AsString();
            // A text of 70 characters for a column of 64 keeps the first 64, and the report quotes
            // the other 6.
            if (text.size() > ATarget.Size()) {
                ATarget.SetAsString(text.left(ATarget.Size()));
                Note(QStringLiteral("%1, %2: cut to %3 characters, \"%4\" dropped")
                         .arg(AWhere, ATarget.FieldName())
                         .arg(ATarget.Size())
                         .arg(text.mid(ATarget.Size())));
                return;
            }
        }
        ATarget.SetValue(ASource.Value());
    } catch (const EConvertError& AError) {
        ATarget.Clear();
        Note(QStringLiteral("%1, %2: \"%3\" does not convert (%4), left empty")
                 .arg(AWhere, ATarget.FieldName(), ASource.AsString(), AError.Message()));
    }
}

// Joins the old values of a group into one text and spreads it over the same columns in slices of
// 64. A first number of 60 characters and a second of 10 give 60 + 5 for " P2: " + 10 = 75, so the
// first column takes 64, the second 11 and the others are cleared.
void TKd3FirebirdDBFileUpgrader::MergeColumns(const QString& AWhere, TqxDataSet& ASource, TqxDataSet& ATarget,
                                              const QStringList& AColumns, const QStringList& ALabels)
{
    QString merged;
    for (int i = 0; i < AColumns.size(); ++i) {
        // Read from the source, where the values are still uncut.
        const QString value = SourceValue(ASource, AColumns[i]).toString().trimmed();
        if (value.isEmpty())
            continue;
        // The first number found gets no label, whichever column it comes from; a label serves as
        // separator as well.
        if (!merged.isEmpty())
            merged += ALabels[i];
        merged += value;
    }
    for (int i = 0; i < AColumns.size(); ++i) {
        // Past the end of the text mid returns an empty slice, and the column is cleared so that
        // its old number does not appear a second time.
        const QString slice = merged.mid(i * ShortTextSize, ShortTextSize);
        if (TqxField* field = ATarget.FindField(AColumns[i])) {
            if (slice.isEmpty())
                field->Clear();
            else
                field->SetAsString(slice);
        }
    }
    // Five columns hold 320 characters and the four mobile ones 256; what exceeds that is only
    // kept in the report.
    const qsizetype room = qsizetype(AColumns.size()) * ShortTextSize;
    if (merged.size() > room)
        Note(QStringLiteral("%1, %2: the merged numbers are cut, \"%3\" dropped")
                 .arg(AWhere, AColumns.first(), merged.mid(room)));
}

// Called after the new file has refused a row. For six tables it replaces or clears values the row
// can do without and answers true for another try; for the others it answers false and CopyTable
// drops the row.
bool TKd3FirebirdDBFileUpgrader::PrepareSecondPost(const QString& ATableName, TqxDataSet& ATarget)
{
    const auto clear = [&ATarget](const QStringList& AColumns) {
        for (const QString& column : AColumns)
            if (TqxField* field = ATarget.FindField(column))
                field->Clear();
    };
    if (ATableName == QLatin1String("T_User")) {
        // The full name gives way to the login name already in the row.
        ATarget.FieldByName(QStringLiteral("C_FullName"))
            .SetValue(ATarget.FieldByName(QStringLiteral("C_Name")).Value());
    } else if (ATableName == QLatin1String("T_Folder")) {
        ATarget.FieldByName(QStringLiteral("C_Name")).SetAsString(QStringLiteral("Upgrade Error"));
    } else if (ATableName == QLatin1String("T_GlobalFileOptions")) {
        clear({QStringLiteral("C_GeneralFileOptions"), QStringLiteral("C_Categories")});
    } else if (ATableName == QLatin1String("T_FileOptions")) {
        clear({QStringLiteral("C_GeneralFileOptions"), QStringLiteral("C_CalendarTaskPaneGVSetting"),
               QStringLiteral("C_GlobalSearchResultGVSetting")});
    } else if (ATableName == QLatin1String("T_EventLabel") || ATableName == QLatin1String("T_TaskLabel")) {
        clear({QStringLiteral("C_Name")});
    } else {
        return false;
    }
    return true;
}

// Sets each generator to the highest key in its table, so the next key drawn is free: with 57 as
// the highest, a step of 1 gives 58.
void TKd3FirebirdDBFileUpgrader::SetGenerators()
{
    TqxConnectionBase& target = *FKd5FirebirdDBFile->Conn();
    for (const QString& table : GeneratorTables) {
        const int max = ReadCount(target, QStringLiteral("SELECT Max(C_ID) as MaxID FROM %1").arg(table));
        target.ExecuteNonQueryInTrans(QStringLiteral("SET GENERATOR %1 TO %2")
                                          .arg(TFirebirdKeyGenerator::GeneratorName(table, QStringLiteral("C_ID")))
                                          .arg(max));
    }
}

// Limits the fraction to 0..1 and rounds it, so 1.0 / 6 shows as 17 %. The cancel check comes
// after the report, which lets a cancel made during that call take effect at once.
void TKd3FirebirdDBFileUpgrader::Progress(const QString& ACaption, double AFraction)
{
    const int percent = int(std::lround(std::clamp(AFraction, 0.0, 1.0) * 100));
    if (FProgressReporter)
        FProgressReporter->SetProgress(ACaption, percent);
    CheckCancel();
}

// The exception passes through DoStartUpgrade's handler, which removes the new file. Cancelling is
// thus possible only at the points that call this.
void TKd3FirebirdDBFileUpgrader::CheckCancel()
{
    if (FCancel)
        throw EAbort();
}

void TKd3FirebirdDBFileUpgrader::Note(const QString& ALine) { FReport << ALine; }

// CopyRow expects TqxUtils::InvalidID for an id without a counterpart and then leaves the column
// empty.
int TKd3FirebirdDBFileUpgrader::MapInfoTypeID(int AID) const { return FInfoTypeIDs.Map(AID); }

int TKd3FirebirdDBFileUpgrader::MapCalendarID(int AID) const { return FCalendarIDs.Map(AID); }

// --- row procedures

void TKd3FirebirdDBFileUpgrader::UserRowProc(TqxDataSet& ASource, TqxDataSet& ATarget)
{
    // In the old file department, job title and rights are entries of the global options, found by
    // user id; here they move into columns of the user's own row.
    const int id = ASource.FieldByName(QStringLiteral("C_ID")).AsInteger();
    const TGlobalGeneralFileOptions& options = *FKd3GlobalFileOptions;
    SetIfPresent(ATarget, QStringLiteral("C_Department"),
                 TGlobalGeneralFileOptionsBase::Entry(options.UserDepartments(), id));
    SetIfPresent(ATarget, QStringLiteral("C_JobTitle"),
                 TGlobalGeneralFileOptionsBase::Entry(options.UserJobTitles(), id));
    // An absent or non-numeric entry leaves ok false, and the user then gets the default rights
    // for a super or a common user, depending on C_Super.
    bool ok = false;
    const quint32 rights = TGlobalGeneralFileOptionsBase::Entry(options.UserRights(), id).toUInt(&ok);
    const bool super = SourceValue(ASource, QStringLiteral("C_Super")).toInt() != 0;
    SetIfPresent(ATarget, QStringLiteral("C_Rights"),
                 int(ok      ? rights
                     : super ? TUserRightsRecord::DefaultSuperUserRights()
                             : TUserRightsRecord::DefaultCommonUserRights()));
    SetIfPresent(ATarget, QStringLiteral("C_Level"), 0);
}

void TKd3FirebirdDBFileUpgrader::FolderRowProc(TqxDataSet& ASource, TqxDataSet& ATarget)
{
    // The hidden ids are a comma-separated text. It is split before comparing, so with "1,12"
    // folder 12 is hidden and folder 2 is not.
    const int id = ASource.FieldByName(QStringLiteral("C_ID")).AsInteger();
    const bool hidden = FKd3GlobalFileOptions->HiddenGroupIDs()
                            .split(QLatin1Char(','), Qt::SkipEmptyParts)
                            .contains(QString::number(id));
    SetIfPresent(ATarget, QStringLiteral("C_Visible"), hidden ? 0 : 1);
    // A default folder takes the GUID belonging to its info type in the new file. The type is read
    // from the target, where CopyRow has already translated it; the source's id would pick the
    // wrong one.
    if (SourceValue(ASource, QStringLiteral("C_IsDefault")).toInt() != 0) {
        const QString guid = FInfoTypeIDs.TargetGUID(ATarget.FieldByName(QStringLiteral("C_InfoTypeID")).AsInteger());
        if (!guid.isEmpty())
            SetIfPresent(ATarget, QStringLiteral("C_GUID"), guid);
    }
}

void TKd3FirebirdDBFileUpgrader::ContactRowProc(TqxDataSet& ASource, TqxDataSet& ATarget)
{
    // These two columns have new names in the current file; CopyRow matches equal names only and
    // would miss them.
    Rename(ASource, ATarget,
           {{QStringLiteral("C_JobTitle"), QStringLiteral("C_WorkPosition")},
            {QStringLiteral("C_Supervisor"), QStringLiteral("C_Chief")}});
}

void TKd3FirebirdDBFileUpgrader::ContactPhotoRowProc(TqxDataSet&, TqxDataSet& ATarget)
{
    // Set for each photo, whatever CopyRow found.
    SetIfPresent(ATarget, QStringLiteral("C_PhotoType"), 0);
}

void TKd3FirebirdDBFileUpgrader::TaskRowProc(TqxDataSet& ASource, TqxDataSet& ATarget)
{
    Rename(ASource, ATarget, EventRenames);
    // Needs a call of its own, since this pair holds for tasks and not for the tables that share
    // EventRenames.
    Rename(ASource, ATarget, {{QStringLiteral("C_AssignedTo"), QStringLiteral("C_Modifier")}});
}

void TKd3FirebirdDBFileUpgrader::EventRowProc(TqxDataSet& ASource, TqxDataSet& ATarget)
{
    Rename(ASource, ATarget, EventRenames);
}

void TKd3FirebirdDBFileUpgrader::EventItemRowProc(TqxDataSet& ASource, TqxDataSet& ATarget)
{
    Rename(ASource, ATarget, EventRenames);
    // The flags that tell whether an item overrides its event were renamed along with the columns
    // they refer to.
    Rename(ASource, ATarget,
           {{QStringLiteral("C_UseOwnLabel"), QStringLiteral("C_UseOwnLabelAndColor")},
            {QStringLiteral("C_UseOwnSubject"), QStringLiteral("C_UseOwnContent")},
            {QStringLiteral("C_UseOwnLocation"), QStringLiteral("C_UseOwnPlace")},
            {QStringLiteral("C_UseOwnRemindSound"), QStringLiteral("C_UseOwnRemindSoundFile")}});
    SetIfPresent(ATarget, QStringLiteral("C_UseOwnMobileComment"), 0);
    // Both times become the moment of the upgrade, replacing anything CopyRow may have carried
    // over.
    SetIfPresent(ATarget, QStringLiteral("C_CreationTime"), VarFromDateTime(Now()));
    SetIfPresent(ATarget, QStringLiteral("C_LastModificationTime"), VarFromDateTime(Now()));
}

void TKd3FirebirdDBFileUpgrader::ReminderRowProc(TqxDataSet& ASource, TqxDataSet& ATarget)
{
    // Reminders share the renamed columns of events and, like event items, get the time of the
    // upgrade.
    Rename(ASource, ATarget, EventRenames);
    SetIfPresent(ATarget, QStringLiteral("C_CreationTime"), VarFromDateTime(Now()));
    SetIfPresent(ATarget, QStringLiteral("C_LastModificationTime"), VarFromDateTime(Now()));
}

void TKd3FirebirdDBFileUpgrader::SecretRowProc(TqxDataSet&, TqxDataSet& ATarget)
{
    // Third-generation secrets are AES over ANSI texts, current ones over UTF-8, both under the file password.
    const QString key = FKd5FirebirdDBFile->Password();
    // FCurrentTable is set by CopyTable before the first row. A table without an entry yields an
    // empty list, and nothing is changed.
    for (const QString& column : SecretColumns.value(FCurrentTable.toUpper())) {
        TqxField* field = ATarget.FindField(column);
        // An empty secret stays NULL and is not enciphered.
        if (!field || field->IsNull())
            continue;
        // A value that does not decipher is carried over as it is, so the user can still recover it.
        QString plain;
        // The target already holds the stored text from CopyRow, so skipping the column is enough
        // to carry it over. The flag is false for the old ANSI form here and true for UTF-8 when
        // enciphering below.
        if (!TPasswordDataSetConverter::DecodeText(field->AsString(), key, false, plain)) {
            Note(QStringLiteral("%1 %2, %3: does not decipher under the file's password, carried over as stored")
                     .arg(FCurrentTable, RowKey(ATarget), column));
            continue;
        }
        field->SetAsString(TPasswordDataSetConverter::EncodeText(plain, key, true));
    }
}
