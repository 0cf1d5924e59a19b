#pragma once
// The data-set layer: rows of typed fields with NULL, current and stored values, a cursor with browse, edit and
// insert states, a client-side filter, locate, bookmarks and an in-memory sort. A TqxDataSet on its own is an
// in-memory table; a provider (TFbDataSet) fills it from a query and writes posted rows back.

#include "qxDateTime.h"
#include "qxException.h"
#include "qxMethod.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class TqxDataSet;
class TqxField;
class TqxFilterExpr;

// An error of the data-set layer: a missing field, an operation the state or kind does not allow, a value that
// does not fit its field, a filter that does not parse.
// An error of the database under a data set; the engine's own error (EFbError) tells the two a writer may recover
// from, and the one that ends a batch of writes.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
    // Another transaction changed or holds the row.
    virtual bool IsUpdateConflict() const { return false; }
    // An insert or update gave a unique or primary key a value another row holds.
    virtual bool IsKeyViolation() const { return false; }
    // The file could not be read or written (a full disk, a failing device): no later write can be trusted to land.
    virtual bool IsStorageFailure() const { return false; }
};

enum TFieldType {
    ftUnknown,
    ftString,     // variable-length text
    ftFixedChar,  // fixed-length text, padded with blanks
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftBoolean,
    ftFloat,
    ftBCD,  // scaled decimal, held as a double
    ftDate,
    ftTime,
    ftDateTime,
    ftMemo,  // text large object
    ftBlob   // binary large object
};

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// Filter options: the bits of the class library's set.
enum TFilterOption : unsigned { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = unsigned;

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

// A row's identity, stable across sorting and filtering; invalid once the row is gone.
using TBookmark = QByteArray;

struct TqxSortField {
    QString FieldName;
    bool Descending = false;
    bool operator==(const TqxSortField&) const = default;
};

using TDataSetNotifyEvent = TqxMethod<TqxDataSet&>;
using TFieldNotifyEvent = TqxMethod<TqxField&>;

// What a bound control or model hears from its data set.
enum TDataEvent {
    deFieldChange,    // a field of the current row changed (field given)
    deRecordChange,   // the current row's values changed as a whole
    deDataSetChange,  // rows came, went or were reordered
    deDataSetScroll,  // the cursor moved
    deLayoutChange,   // fields were added or removed
    deUpdateRecord,   // a post begins: write pending control values into the fields now
    deUpdateState     // the state (browse, edit, insert, inactive) or a read-only flag changed
};

// Observer of a data set (the binding layer and item models); not owned, removed before it dies. A data set that
// dies first detaches its links and tells each one, which must then forget it.
class TqxDataLink {
public:
    virtual ~TqxDataLink() = default;
    virtual void DataEvent(TDataEvent AEvent, TqxField* AField) = 0;
    // The data set is being freed; no event follows.
    virtual void DataSetFreed() {}
};

// Date-time values travel in a QVariant as a QDateTime in UTC, which has no daylight-saving gaps, so every wall-clock
// time survives; dates as QDate and times of day as QTime.
QVariant VarFromDateTime(TDateTime AValue);
// Accepts QDateTime, QDate, QTime, numbers (a TDateTime) and texts "yyyy-mm-dd[ hh:nn[:ss[.zzz]]]"; NULL gives 0.
// Throws EConvertError for anything else.
TDateTime VarToDateTime(const QVariant& AValue);

// One column of a data set. The data set owns its fields; a field reads and writes the data set's current row.
class TqxField {
public:
    TqxField(TqxDataSet& ADataSet, QString AFieldName, TFieldType ADataType, int ASize, int AIndex);

    TqxDataSet& DataSet() const { return FDataSet; }
    const QString& FieldName() const { return FFieldName; }
    TFieldType DataType() const { return FDataType; }
    int Size() const { return FSize; }  // characters of a text field, 0 for other kinds
    int Index() const { return FIndex; }
    bool Required() const { return FRequired; }
    void SetRequired(bool AValue) { FRequired = AValue; }
    bool ReadOnly() const { return FReadOnly; }
    // Bound controls hear of a change (deUpdateState).
    void SetReadOnly(bool AValue);
    bool IsBlob() const { return FDataType == ftMemo || FDataType == ftBlob; }
    bool IsText() const { return FDataType == ftString || FDataType == ftFixedChar || FDataType == ftMemo; }

    // The current row's value; while the row is edited, the edited value. A null QVariant is NULL.
    QVariant Value() const;
    bool IsNull() const;
    // Converts to the field's type; EConvertError when the value does not fit. Needs edit or insert state.
    void SetValue(const QVariant& AValue);
    void Clear();
    // The value as stored: as read from the database or last written to it; NULL on a row not stored yet.
    QVariant OldValue() const;
    // The value differs from the stored one.
    bool IsModified() const;
    // An SQL expression the database computes the column from when a new row is written with the field NULL (a
    // key drawn from a generator); the provider puts what the database computed into the row. Empty: none.
    const QString& InsertExpression() const { return FInsertExpression; }
    void SetInsertExpression(const QString& AValue) { FInsertExpression = AValue; }

    QString AsString() const;  // NULL gives ""
    void SetAsString(const QString& AValue);
    int AsInteger() const;  // NULL gives 0
    void SetAsInteger(int AValue);
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 AValue);
    double AsFloat() const;
    void SetAsFloat(double AValue);
    bool AsBoolean() const;
    void SetAsBoolean(bool AValue);
    TDateTime AsDateTime() const;  // NULL gives 0
    void SetAsDateTime(TDateTime AValue);
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& AValue);

    // Called after the field's value was set.
    TFieldNotifyEvent OnChange;

private:
    TqxDataSet& FDataSet;
    QString FFieldName;
    TFieldType FDataType;
    int FSize;
    int FIndex;
    bool FRequired = false;
    bool FReadOnly = false;
    QString FInsertExpression;
};

// Field, table and column names compared as the fields find them: ignoring letter case.
bool SameFieldName(QStringView AA, QStringView AB);

// The fields of a data set in column order; names are found ignoring letter case.
class TqxFields {
public:
    int Count() const { return int(FItems.size()); }
    void Reserve(int ACount) { FItems.reserve(size_t(ACount)); }
    TqxField& operator[](int AIndex) const;
    TqxField* FindField(const QString& AFieldName) const;
    // Throws EDatabaseError "Field '%s' not found".
    TqxField& FieldByName(const QString& AFieldName) const;
    int IndexOf(const QString& AFieldName) const;
    // These fields find their names through the index of `source`'s, which holds the same names in the same order
    // (a table's empty copy of its template): the index is made once for all of them, then only read, so the
    // copies may live on other threads. Fields that differ from the source's keep their own look-up.
    void ShareIndexOf(const TqxFields& ASource);

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    friend class TqxDataSet;
    struct TIndex;
    int SearchIndexOf(const QString& AFieldName) const;
    void FieldsChanged()
    {
        FIndexBySpelling.clear();
        FIndex.reset();
        FLayout = 0;
    }
    // Stands for these names in this order: fields of one layout answer every name alike. Made on first use, never
    // given twice, and shared by a copy of the same names.
    quint64 Layout() const;

    std::vector<std::unique_ptr<TqxField>> FItems;
    // Records read their columns by name on every access: the index of each spelling asked for (-1: none), kept
    // until the fields change.
    mutable QHash<QString, int> FIndexBySpelling;
    // Every name by its letters ignoring case, shared with the fields of the same names; made on first sharing.
    mutable std::shared_ptr<const TIndex> FIndex;
    mutable quint64 FLayout = 0;
};

// A cursor over rows of fields. Owned by one owner (an IDataSetSource above this layer); used by one thread at a time.
// Kinds: uni-directional (read once, forward only, read-only), cached updates (posted rows stay local until
// ApplyUpdates), or immediate (a provider writes each posted row at once).
class TqxDataSet {
public:
    TqxDataSet();
    virtual ~TqxDataSet();
    TqxDataSet(const TqxDataSet&) = delete;
    TqxDataSet& operator=(const TqxDataSet&) = delete;

    // Structure. An in-memory data set gets its fields here before Open; a provider adds them itself.
    TqxField& AddField(const QString& AFieldName, TFieldType ADataType, int ASize = 0);
    TqxFields& Fields() { return FFields; }
    const TqxFields& Fields() const { return FFields; }
    int FieldCount() const { return FFields.Count(); }
    TqxField* FindField(const QString& AFieldName) const { return FFields.FindField(AFieldName); }
    TqxField& FieldByName(const QString& AFieldName) const { return FFields.FieldByName(AFieldName); }

    // The key columns (";"-separated) that identify a row to its provider and to FullRefresh.
    const QString& KeyFields() const { return FKeyFields; }
    void SetKeyFields(const QString& AValue) { FKeyFields = AValue; }

    // Kind. Set while closed.
    bool UniDirectional() const { return FUniDirectional; }
    void SetUniDirectional(bool AValue);
    bool CachedUpdates() const { return FCachedUpdates; }
    void SetCachedUpdates(bool AValue);
    bool ReadOnly() const { return FReadOnly; }
    // Bound controls hear of a change (deUpdateState).
    void SetReadOnly(bool AValue);
    // Neither read-only nor uni-directional.
    bool CanModify() const;

    void Open();
    void Close();
    bool Active() const { return FState != dsInactive; }
    TDataSetState State() const { return FState; }

    void First();
    void Next();
    void Prior();
    void Last();
    int MoveBy(int ADistance);
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    bool IsEmpty() const;
    // Rows that the filter lets through; for a uni-directional data set the rows read so far.
    int RecordCount() const;
    // 1-based position among the visible rows; 0 when there is no current row.
    int RecNo() const;
    void SetRecNo(int AValue);

    // Insert puts a new row before the current one, Append after the last; both take effect on Post.
    void Insert();
    void Append();
    // Edit of an empty data set inserts.
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a pending edit.
    void CheckBrowseMode();
    // Set by every field write while editing, cleared by Edit, Post and Cancel.
    bool Modified() const { return FModified; }
    void SetModified(bool AValue) { FModified = AValue; }

    // The client-side filter: comparisons (= <> < <= > >=), LIKE with % and _ (%% and __ stand for the characters
    // themselves), IS [NOT] NULL, IN (...), NOT, AND, OR, parentheses, + - * / ||, UPPER() and LOWER() (letter by
    // letter, as the database maps them), TRIM(),
    // POWER() and CAST(x AS type), quoted texts with '' for a quote, numbers, TRUE/FALSE and NULL. A text compared
    // with a date column is read as a date.
    // Throws EDatabaseError when the text does not parse or names a missing field.
    const QString& Filter() const { return FFilter; }
    void SetFilter(const QString& AValue);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool AValue);
    TFilterOptions FilterOptions() const { return FFilterOptions; }
    void SetFilterOptions(TFilterOptions AValue);
    // Move to a row that matches the filter text, whether or not the data set is filtered.
    bool FindFirst();
    bool FindLast();
    bool FindNext();
    bool FindPrior();

    // Moves to the first visible row whose fields (";"-separated) hold the values (one value, or a list with one
    // per field); NULL matches NULL. The cursor stays when nothing matches.
    bool Locate(const QString& AKeyFields, const QVariant& AKeyValues, TLocateOptions AOptions = 0);

    TBookmark GetBookmark() const;
    // The row still exists and the filter lets it through.
    bool BookmarkValid(const TBookmark& ABookmark) const;
    // Throws EDatabaseError "Record not found" for an invalid bookmark.
    void GotoBookmark(const TBookmark& ABookmark);

    // Orders the rows in memory (NULL first when ascending); kept across FullRefresh. An empty list keeps the
    // rows as they are.
    void SortBy(const QList<TqxSortField>& AFields);
    const QList<TqxSortField>& SortFields() const { return FSortFields; }
    // Moves the current row (in browse state, its values changed since the sort) to where the sort puts it among
    // the other rows, which keep their order; the cursor stays on it. Nothing without a sort.
    void KeepCurrentRowSorted();

    // Reads the rows again from the provider, keeping the sort and, where the key still exists, the current row.
    void FullRefresh();
    // Takes over every row of `source` (same fields in the same order) as stored rows after the last one: the rows
    // of several queries read as one. `source` is left empty.
    void AppendRows(TqxDataSet& ASource);

    // The current row's values now count as stored, as if they had just been written, but nothing is written:
    // old values become the current ones and no change of the row stays pending. An edit stays open; an insert
    // becomes a stored row that stays open for editing (the row was written by other means, e.g. a mapper).
    void MarkRowStored();
    // Writes the row in insert state, or the changes of the row in edit state (its values against its stored
    // ones), at once where the provider can, leaving the row's state and stored values as they are; an insert
    // fills in what the database computed (InsertExpression). The rows the database changed (0: the row is gone),
    // or -1 when nothing was written: nothing changed, or the provider writes rows only when posted or applied.
    qint64 WriteEditedRow();
    // Puts back the stored values (one per field) that a MarkRowStored replaced, once the write it stood for was
    // rolled back: the current values stay, and the columns that differ count as modified again.
    void RestoreStoredValues(const std::vector<QVariant>& AValues);

    // Pending changes of a data set with cached updates.
    bool UpdatesPending() const;
    void ApplyUpdates();
    void CancelUpdates();

    // Controls are told nothing while disabled; the outermost EnableControls tells them the data set changed.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }
    void AddDataLink(TqxDataLink* ALink);
    void RemoveDataLink(TqxDataLink* ALink);

    // Reading rows without moving the cursor (item models): the rows the filter lets through, as indexes into the
    // row store in their order; a row's value (the edit buffer for the row being edited); the store's index of the
    // current row, -1 for none (also while a new row is inserted). An index is valid until rows come, go or are
    // reordered (deDataSetChange).
    std::vector<int> VisibleRowIndexes() const;
    QVariant RowValue(int ARowIndex, int AFieldIndex) const;
    // A row's identity, the same while it lives whatever its place.
    qint64 RowId(int ARowIndex) const;
    int CurrentRowIndex() const;
    // The store's index of the first row whose field holds AValue (among the visible rows only, or all); -1 for none.
    int FindRowIndex(int AFieldIndex, const QVariant& AValue, bool AVisibleOnly) const;
    // Replaces the values of a row that is not being edited as its stored values (the row was written elsewhere);
    // the cursor and an edit of another row stay.
    void SetStoredRowValues(int ARowIndex, std::vector<QVariant> AValues);

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh, OnNewRecord;

protected:
    // A provider's part. DoOpenCursor adds the fields (first opening) and starts reading; FetchRow gives the next
    // row (false at the end); DoCloseCursor stops reading.
    virtual void DoOpenCursor() {}
    virtual bool FetchRow(std::vector<QVariant>& AValues);
    virtual void DoCloseCursor() {}
    // Writes one row: `oldValues` empty for an insert, `newValues` empty for a delete. An insert fills the values
    // the database computed (InsertExpression) into `newValues`. The in-memory data set writes nothing.
    virtual void WriteRow(const std::vector<QVariant>& AOldValues, std::vector<QVariant>& ANewValues);
    // The write of WriteEditedRow: the rows changed, -1 where the provider writes nothing (the default).
    virtual qint64 WriteRowNow(const std::vector<QVariant>& AOldValues, std::vector<QVariant>& ANewValues);
    // Reads every row still waiting in the cursor, so the rows outlive it.
    void FetchAll();
    void NotifyLinks(TDataEvent AEvent, TqxField* AField = nullptr);
    void ClearRows();
    // Removes every field (a provider whose columns changed); only while the data set is inactive or opening.
    void ClearFields();
    // AddField for a name known to be new (a copy of another data set's fields): no search for a duplicate.
    TqxField& AddDistinctField(const QString& AFieldName, TFieldType ADataType, int ASize);
    // Apart from its rows, values and state, the data set is as `like` is (the same fields with the same flags, kind,
    // key fields, filter and sort) and nothing is bound to it (no control, no handler, controls not disabled): a new
    // copy of `like` would be the same.
    bool ShapedLike(const TqxDataSet& ALike) const;
    // Drops every row and pending edit and opens again; nothing is told, as nothing is bound (ShapedLike).
    void ReopenEmpty(bool ACachedUpdates);

private:
    friend class TqxField;
    struct TRow;
    struct TImpl;

    std::vector<std::pair<int, bool>> SortKeys(const QList<TqxSortField>& AFields) const;
    QVariant CurrentValue(int AIndex) const;
    QVariant StoredValue(int AIndex) const;
    void SetCurrentValue(TqxField& AField, QVariant AValue);
    bool RowVisible(int AIndex) const;
    void FilterChanged();
    bool FindRow(int AKind);
    void CheckActive() const;
    void CheckCanModify() const;
    void Fire(const TDataSetNotifyEvent& AEvent);

    std::unique_ptr<TImpl> FImpl;
    TqxFields FFields;
    TDataSetState FState = dsInactive;
    QString FKeyFields;
    QString FFilter;
    TFilterOptions FFilterOptions = 0;
    QList<TqxSortField> FSortFields;
    bool FFiltered = false;
    bool FUniDirectional = false;
    bool FCachedUpdates = false;
    bool FReadOnly = false;
    bool FModified = false;
    bool FBof = true;
    bool FEof = true;
    int FDisableCount = 0;
};
