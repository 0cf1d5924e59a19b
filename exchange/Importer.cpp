#include "Importer.h"

#include "EventTaskBase.h"
#include "ExchangeLog.h"
#include "Folder.h"
#include "FolderGateway.h"
#include "ImportInfoHelper.h"
#include "InfoTypeMgr.h"
#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "Options.h"
#include "Reminder.h"
#include "UserRights.h"
#include "qxDataSet.h"
#include "qxDomainNotificationMgr.h"
#include "qxException.h"
#include "qxIniFile.h"
#include "qxRSStore.h"
#include "qxTransaction.h"
#include "qxUntoldChanges.h"
#include "qxValueUtils.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

using TqxUtils::InvalidID;

// The rows saved under one save point. A failed row costs the redo of its batch's good rows, so the batches stay
// short enough for a file with many bad rows.
constexpr int MaxBatchRows = 64;

// A file that cannot be written (a full disk) fails every later row too: the import ends and rolls back as a whole.
bool IsStorageFailure(const Exception& AError)
{
    const auto* failure = dynamic_cast<const EDatabaseError*>(&AError);
    return failure && failure->IsStorageFailure();
}

bool SkippedField(const QString& AFieldName)
{
    return AFieldName.isEmpty() || AFieldName.compare(QLatin1String("C_Creator"), Qt::CaseInsensitive) == 0 ||
           AFieldName.compare(QLatin1String("C_Modifier"), Qt::CaseInsensitive) == 0 ||
           AFieldName.compare(QLatin1String("C_AssignedTo"), Qt::CaseInsensitive) == 0;
}

// A Yes/No word for a 0/1 column (the schema's Boolean domain is a small integer): the catalogue's and the
// English words, letter case ignored.
bool BooleanWord(const QString& AText, int& AValue)
{
    const QString text = AText.trimmed();
    if (TqxUtils::StrToBool(text) && !text.isEmpty() && !text.at(0).isDigit()) {
        AValue = 1;
        return true;
    }
    const TqxRSStore& store = TqxRSStore::Sole();
    for (const QString& no : {store.Get(QStringLiteral("No")), store.Get(QStringLiteral("False")), QStringLiteral("No"),
                              QStringLiteral("False"), QStringLiteral("N"), QStringLiteral("F")})
        if (!no.isEmpty() && text.compare(no, Qt::CaseInsensitive) == 0) {
            AValue = 0;
            return true;
        }
    return false;
}

// The cell converted for its column; false when it does not parse (the column keeps its value).
bool Convert(const IImportOriginalDataParser& AParser, const TqxField& AField, const QVariant& ACell, QVariant& AValue)
{
    switch (AField.DataType()) {
    case ftString:
    case ftFixedChar:
    case ftMemo: {
        QString text;
        const bool ok = AParser.ParseString(ACell, text);
        AValue = text;
        return ok;
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
        TDateTime value = 0;
        const bool ok = AParser.ParseDateTime(ACell, value);
        AValue = double(value);
        return ok;
    }
    case ftBoolean: {
        bool value = false;
        const bool ok = AParser.ParseBoolean(ACell, value);
        AValue = value;
        return ok;
    }
    case ftSmallint:
    case ftInteger: {
        int value = 0;
        // A text the parser does not know goes to the column as it is.
        const bool known = AParser.ParseInteger(AField.FieldName(), ACell, value) ||
                           (AField.DataType() == ftSmallint && BooleanWord(ACell.toString(), value));
        AValue = known ? QVariant(value) : ACell;
        return true;
    }
    case ftLargeint: {
        qint64 value = 0;
        const bool ok = AParser.ParseInt64(ACell, value);
        AValue = value;
        return ok;
    }
    case ftFloat:
    case ftBCD: {
        double value = 0;
        const bool ok = AParser.ParseFloat(ACell, value);
        AValue = value;
        return ok;
    }
    default: AValue = ACell; return true;
    }
}

}  // namespace

TImportResult TImporter::Execute(const IImportFieldMapping& AFieldMapping, IImportDataProvider& ADataProvider,
                                 const IImportOriginalDataParser& ADataParser, int AImportToInfoTypeID,
                                 int AImportToFolderID, bool AInfoIsPrivate, TImportOptions AOptions,
                                 const TOnProgressEvent& AOnProgress)
{
    TImporter importer(AFieldMapping, ADataProvider, ADataParser, AImportToInfoTypeID, AImportToFolderID,
                       AInfoIsPrivate, AOptions, AOnProgress);
    return importer.Execute();
}

TImporter::TImporter(const IImportFieldMapping& AFieldMapping, IImportDataProvider& ADataProvider,
                     const IImportOriginalDataParser& ADataParser, int AImportToInfoTypeID, int AImportToFolderID,
                     bool AInfoIsPrivate, TImportOptions AOptions, TOnProgressEvent AOnProgress)
    : FDataProvider(ADataProvider),
      FDataParser(ADataParser),
      FImportToFolderID(AImportToFolderID),
      FInfoIsPrivate(AInfoIsPrivate),
      FOptions(AOptions),
      FOnProgress(std::move(AOnProgress)),
      FInfoClass(TInfoTypeMgr::GetInfoClass(AImportToInfoTypeID)),
      FInfoTypeID(FInfoClass->InfoTypeID()),
      FImportInfoHelper(TImportInfoHelper::Create(FInfoClass, ADataParser)),
      FInfoTypeDefaultFolderID(TInfoTypeMgr::Sole()->GetDefaultFolderID(FInfoTypeID)),
      FDefaultFolderName(TInfoTypeMgr::GetDefaultFolderName(FInfoTypeID).toLower())
{
    for (int i = 0; i < FDataProvider.GetFieldCount(); ++i) {
        TTarget target;
        target.Name = AFieldMapping.GetTargetFieldName(FDataProvider.GetFieldName(i));
        target.Folder = target.Name.compare(QLatin1String("C_FolderID"), Qt::CaseInsensitive) == 0;
        target.Skipped = !target.Folder && SkippedField(target.Name);
        if (!target.Folder && !target.Skipped) {
            target.Actual = FImportInfoHelper->GetActualFieldName(target.Name);
            target.Pseudo = target.Actual.compare(target.Name, Qt::CaseInsensitive) != 0;
        }
        FTargets.push_back(std::move(target));
    }
    for (IDataSetSourcePtr rows = TFolderGateway::FindAllByInfoTypeID(FInfoTypeID, dstOffline); !rows->Eof();
         rows->Next()) {
        const TqxField& parent = rows->FieldByName(QStringLiteral("C_ParentID"));
        FInfoTypeFolders.push_back({rows->FieldByName(QStringLiteral("C_ID")).AsInteger(),
                                    parent.IsNull() ? InvalidID : parent.AsInteger(),
                                    rows->FieldByName(QStringLiteral("C_Name")).AsString()});
    }
}

TImporter::~TImporter() = default;

bool TImporter::Progress(int ACurrent) const
{
    bool abort = false;
    if (FOnProgress)
        FOnProgress(nullptr, ACurrent, FDataProvider.GetRecordCount(), abort);
    return !abort;
}

TImportResult TImporter::Execute()
{
    if (!TUserRights::CanEditData() || (!FInfoIsPrivate && !TUserRights::CanEditPublicData()))
        throw Exception(TKdRSStore::Sole().Fmt(QStringLiteral("EditDenyMsgFmt"), {FInfoClass->InfoTypePluralName()}));
    TImportResult result;
    result.Total = FDataProvider.GetRecordCount();
    result.Aborted = true;
    // The records and their reminders are not told one by one: the caller refreshes its pages and the reminders once
    // the import is done (row by row, each page would read the new rows again after the commit). New folders are
    // told, so the navigators show them.
    const TUntoldChanges untold({FInfoClass, TReminder::ClassType()});
    TqxTransaction transaction(TKdDataGateway::GetConn());
    if (!Progress(0))
        return result;
    // Each new record reads its defaults from the options: the file is checked once for the whole import.
    const TqxIniFile::TReadBatch options(TOptions::Sole().IniFile());
    int count = 0;
    int batchRows = MaxBatchRows;
    FDataProvider.First();
    while (!FDataProvider.Eof()) {
        // The rows of a batch share one save point. When one fails, the batch is undone and its rows are saved
        // again one by one, each in a save point of its own, so the good ones are kept and the bad one is named
        // with its own error. After a failure the batches grow again from one row.
        std::vector<QVariantList> rows;
        TBatchResult saved;
        bool failed = false;
        bool cancelled = false;
        {
            TDomainNotificationMgr::THeldChanges held;
            TqxTransaction savePoint(TKdDataGateway::GetConn(), TqxTransaction::tkBatch);
            FNewFolders.clear();
            while (!FDataProvider.Eof() && int(rows.size()) < batchRows) {
                rows.push_back(CurrentRow());
                try {
                    saved.UnreadValues << ImportRecord(count + 1, rows.back());
                } catch (const Exception& e) {
                    if (IsStorageFailure(e))
                        throw;
                    failed = true;
                    break;
                }
                ++count;
                ++saved.Saved;
                FDataProvider.Next();
                if (!Progress(count)) {
                    cancelled = true;
                    break;
                }
            }
            if (!failed && !cancelled) {
                try {
                    savePoint.Commit();
                    held.Send();
                } catch (const Exception& e) {
                    if (IsStorageFailure(e))
                        throw;
                    failed = true;
                }
            }
        }
        if (cancelled) {
            // The whole import rolls back; the result counts the rows as far as they went.
            result.Saved += saved.Saved;
            result.UnreadValues << saved.UnreadValues;
            return result;
        }
        if (!failed) {
            FInfoTypeFolders.insert(FInfoTypeFolders.end(), FNewFolders.begin(), FNewFolders.end());
            result.Saved += saved.Saved;
            result.UnreadValues << saved.UnreadValues;
            batchRows = std::min(batchRows * 2, MaxBatchRows);
            continue;
        }
        // The rows before `count` were told to the progress handler already; a row that failed in the batch is
        // counted now.
        const int first = count - saved.Saved + 1;
        for (int i = 0; i < int(rows.size()); ++i) {
            const int row = first + i;
            SaveRowAlone(row, rows[size_t(i)], result);
            if (row > count) {
                count = row;
                FDataProvider.Next();
                if (!Progress(count))
                    return result;
            }
        }
        batchRows = 1;
    }
    if (!Progress(result.Total))
        return result;
    transaction.Commit();
    result.Aborted = false;
    return result;
}

QVariantList TImporter::CurrentRow() const
{
    QVariantList cells;
    cells.reserve(FDataProvider.GetFieldCount());
    for (int i = 0; i < FDataProvider.GetFieldCount(); ++i)
        cells << FDataProvider.GetFieldValue(i);
    return cells;
}

void TImporter::SaveRowAlone(int ARow, const QVariantList& ACells, TImportResult& AResult)
{
    FNewFolders.clear();
    try {
        // A record that fails takes back all it wrote: its row, links, reminders, events, new folders and their
        // broadcasts.
        TDomainNotificationMgr::THeldChanges held;
        TqxTransaction savePoint(TKdDataGateway::GetConn());
        const QStringList unread = ImportRecord(ARow, ACells);
        savePoint.Commit();
        held.Send();
        FInfoTypeFolders.insert(FInfoTypeFolders.end(), FNewFolders.begin(), FNewFolders.end());
        ++AResult.Saved;
        AResult.UnreadValues << unread;
    } catch (const Exception& e) {
        // The caller shows the system's message of a storage failure.
        if (IsStorageFailure(e))
            throw;
        AResult.FailedRows << TKdRSStore::Sole().Fmt(QStringLiteral("ImportFailedRowFmt"), {ARow, e.Message()});
        qCWarning(lcExchange) << "Import row" << ARow << "not saved:" << e.Message();
    }
}

QStringList TImporter::ImportRecord(int ARow, const QVariantList& ACells)
{
    QStringList unread;
    TDomainObjectPtr object = FInfoClass->Create(InvalidID, false);
    TInfoObject& record = dynamic_cast<TInfoObject&>(*object);
    // Freed when this returns.
    if (auto* eventTask = dynamic_cast<TEventTaskBase*>(&record))
        eventTask->SetFreedAfterSave();
    record.SetIsPrivate(FInfoIsPrivate);
    FImportInfoHelper->DoInitNewRecord(record);
    int folderID = FImportToFolderID;
    for (size_t i = 0; i < FTargets.size(); ++i) {
        const TTarget& target = FTargets[i];
        const QVariant& cell = ACells.at(qsizetype(i));
        if (target.Folder) {
            folderID = FolderOfPath(cell.toString());
            continue;
        }
        if (target.Skipped)
            continue;
        TqxField& field = record.DataHolder()->FieldByName(target.Actual);
        QVariant value = cell;
        const bool read = (target.Pseudo || Convert(FDataParser, field, cell, value)) &&
                          FImportInfoHelper->SetFieldValue(record, field, target.Name, value);
        if (read)
            continue;
        const QString text = cell.toString().trimmed();
        if (text.isEmpty())
            continue;
        const QString column = FDataProvider.GetFieldName(int(i));
        if (FOptions & ioSkipRowWithUnreadValue)
            throw Exception(TKdRSStore::Sole().Fmt(QStringLiteral("ImportUnreadValueFmt"), {column, text}));
        unread << TKdRSStore::Sole().Fmt(QStringLiteral("ImportUnreadValueSkippedFmt"), {ARow, column, text});
    }
    FImportInfoHelper->DoPrepareSaveRecord(record);
    record.Folders().Clear();
    record.Folders().Add(folderID, FolderName(folderID), folderID == FInfoTypeDefaultFolderID);
    record.Save();
    FImportInfoHelper->DoAfterSaveRecord(record);
    return unread;
}

QString TImporter::FolderName(int AFolderID) const
{
    for (const std::vector<TFolderRow>* rows : {&FInfoTypeFolders, &FNewFolders})
        for (const TFolderRow& row : *rows)
            if (row.ID == AFolderID)
                return TFolder::DisplayNameOf(AFolderID == FInfoTypeDefaultFolderID, FInfoTypeID, row.Name);
    return {};
}

int TImporter::FolderOfPath(const QString& APath)
{
    // A single bar separates folders; a doubled one is a bar within a name.
    static const QRegularExpression separator(QStringLiteral("(?<!\\|)\\|(?!\\|)"));
    // Most cells name one folder, which needs no split.
    const QStringList parts = APath.contains(QLatin1Char('|')) ? APath.split(separator) : QStringList{APath};
    if (parts.size() == 1) {
        const QString name = parts.first().trimmed().toLower();
        if (name == QStringLiteral("default group") || name == FDefaultFolderName)
            return FInfoTypeDefaultFolderID;
    }
    int parentID = InvalidID;
    for (const QString& part : parts) {
        const QString name = part.trimmed().replace(QStringLiteral("||"), QStringLiteral("|"));
        if (name.isEmpty())
            break;
        parentID = FindOrCreateFolder(parentID, name);
    }
    return parentID == InvalidID ? FInfoTypeDefaultFolderID : parentID;
}

int TImporter::FindOrCreateFolder(int AParentID, const QString& AName)
{
    for (const std::vector<TFolderRow>* rows : {&FInfoTypeFolders, &FNewFolders})
        for (const TFolderRow& row : *rows)
            if (row.ParentID == AParentID && row.Name.compare(AName, Qt::CaseInsensitive) == 0)
                return row.ID;
    TDomainPtr<TFolder> folder = TDomainObject::Create<TFolder>();
    folder->SetInfoTypeID(FInfoTypeID);
    folder->SetParentID(AParentID);
    folder->SetName(AName);
    folder->Save();
    FNewFolders.push_back({folder->Key(), AParentID, AName});
    return folder->Key();
}
