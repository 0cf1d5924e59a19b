/*
 * Keeps two rows of options in memory, one of the current user and one for the whole data file,
 * and writes them back when they changed. Both classes follow the sole data file: opening it loads
 * the row, closing it saves and forgets the row. Getters build option objects from the row's text
 * on demand, and Save turns these back into text before WriteRow copies the row to the database.
 * The file-wide row is shared between users, so its text getters read it again first, and entries
 * kept per user or group are changed through ChangeEntry.
 */
#include "FileOptions.h"

#include "KdDBFileObserverSole.h"
#include "PersistenceLog.h"
#include "qxDataMapperBase.h"
#include "qxException.h"
#include "qxXmlSerializer.h"

#include <functional>
#include <memory>

namespace {

TFileOptionsObjectFactory& Factory()
{
    static TFileOptionsObjectFactory factory;
    return factory;
}

std::unique_ptr<TFileOptionsObject> MakeObject(TFileOptionsObjectKind AKind, const QString& AText)
{
    // Without an installed factory the result is null, so callers must cope with a missing object.
    return Factory() ? Factory()(AKind, AText) : nullptr;
}

// Each save writes back what an option object holds when its text differs, letter case included (a name or a
// caption may change only in case).
template <class T>
bool WriteBack(const std::unique_ptr<T>& AObj, TqxField& AField)
{
    // An object that was not asked for cannot have changed, so the field already holds the current
    // text.
    if (!AObj)
        return false;
    const QString text = AObj->AsString();
    if (text == AField.AsString())
        return false;
    AField.SetAsString(text);
    return true;
}

bool Editing(const IDataSetSourcePtr& ASource)
{
    // A null source counts as not editing, which lets callers test before anything is loaded.
    return ASource && (ASource->DataSet().State() == dsEdit || ASource->DataSet().State() == dsInsert);
}

// Copies the cached row into the stored one through an online data set, in one transaction; a failure rolls
// back and reaches the caller.
void WriteRow(TqxConnectionBase& AConn, IDataSetSource& ACached, const QString& ASelect)
{
    TqxTransaction transaction(AConn);
    IDataSetSourcePtr online = AConn.ExecuteOnline(ASelect + QStringLiteral(" WHERE C_ID = ") +
                                                   AConn.IDToSQL(ACached.FieldByName("C_ID").AsInteger()));
    // When the row no longer exists, nothing is written and the empty transaction is committed.
    if (!online->Eof()) {
        online->Edit();
        // The loop runs over the online columns, so the column list in ASelect decides what gets
        // stored. With "SELECT C_ID,C_Categories" only the categories are written, whatever else
        // the cached row holds. Each column selected must also exist in the cached row.
        for (int i = 0; i < online->FieldCount(); ++i) {
            TqxField& dest = online->Fields()[i];
            if (QString::compare(dest.FieldName(), QLatin1String("C_ID"), Qt::CaseInsensitive) != 0)
                dest.SetValue(ACached.FieldByName(dest.FieldName()).Value());
        }
        online->Post();
    }
    transaction.Commit();
}

// The close goes on when the options cannot be stored (a lost connection, a refused column); the reason is logged.
void SaveOnClose(const char* AWhat, const std::function<void()>& ASave)
{
    // Catches everything because a destructor calls this too, and an exception leaving a
    // destructor would end the process.
    try {
        ASave();
    } catch (...) {
        qCWarning(lcPersistence) << AWhat << "were not saved:" << ExceptionMessage(std::current_exception());
    }
}

// "id=value" entries joined with ","; a value holding a comma, a quote or a space is quoted, quotes doubled.
QStringList SplitEntries(const QString& AText)
{
    QStringList entries;
    QString current;
    bool quoted = false;
    for (int i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        if (c == QLatin1Char('"')) {
            // Inside quotes a doubled quote stands for one quote character: one is kept and the
            // other skipped. A single quote only switches the quoted state and is dropped from the
            // entry.
            if (quoted && i + 1 < AText.size() && AText[i + 1] == QLatin1Char('"')) {
                current += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == QLatin1Char(',') && !quoted) {
            entries << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // Empty text gives no entries at all, but a comma at the end gives a last empty one: "1=a,"
    // yields "1=a" and "".
    if (!current.isEmpty() || !entries.isEmpty())
        entries << current;
    return entries;
}

QString JoinEntries(const QStringList& AEntries)
{
    QStringList out;
    for (QString e : AEntries) {
        // The quotes go around the whole entry, id included: 2=Lab, East is stored as "2=Lab,
        // East", which SplitEntries reads back as one entry. Without them the comma would cut it
        // in two.
        if (e.contains(QLatin1Char(',')) || e.contains(QLatin1Char('"')) || e.contains(QLatin1Char(' ')))
            e = QLatin1Char('"') + e.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
        out << e;
    }
    return out.join(QLatin1Char(','));
}

QString EntryOf(const QString& AText, int AID)
{
    // The "=" belongs to the prefix so that id 1 does not match the entry "12=x". The first match
    // wins, and a missing entry looks the same as one with an empty value.
    const QString prefix = QString::number(AID) + QLatin1Char('=');
    for (const QString& e : SplitEntries(AText))
        if (e.startsWith(prefix))
            return e.mid(prefix.size());
    return {};
}

// Replaces the value of the id in place, or appends an entry when there is none. With the text
// 1=a,2=b, setting id 2 to c gives 1=a,2=c, and setting id 3 to c gives 1=a,2=b,3=c.
QString WithEntry(const QString& AText, int AID, const QString& AValue)
{
    const QString prefix = QString::number(AID) + QLatin1Char('=');
    QStringList entries = SplitEntries(AText);
    bool found = false;
    for (QString& e : entries)
        if (e.startsWith(prefix)) {
            e = prefix + AValue;
            found = true;
        }
    if (!found)
        entries << prefix + AValue;
    return JoinEntries(entries);
}

const QString FileOptionsSelect = QStringLiteral(
    "SELECT C_ID,C_GeneralFileOptions,C_CalendarTaskPaneGVSetting,C_GlobalSearchResultGVSetting FROM V_FileOptions");
// Indexed by TColumn, so the order here must follow that enum.
const char* const FileOptionsColumns[] = {"C_GeneralFileOptions", "C_CalendarTaskPaneGVSetting",
                                          "C_GlobalSearchResultGVSetting"};
const QString GlobalSelectColumns = QStringLiteral("C_ID,C_GeneralFileOptions,C_Categories");

// The name column of tasks, which the task pane stretches unless its stored setting says otherwise.
const QString TaskNameColumn = QStringLiteral("C_Subject");

// A null file is not the sole file, even when none is open.
bool IsSoleFile(TKdDBFileBase* AFile) { return AFile && AFile == TKdDBFileBase::Sole(false); }

}  // namespace

void SetFileOptionsObjectFactory(TFileOptionsObjectFactory AFactory) { Factory() = std::move(AFactory); }

QString TFileOptionsObject::AsString() const
{
    QString text;
    TXmlSerializer::Serialize(this, text);
    return text;
}

void TFileOptionsObject::SetAsString(const QString& AText) { TXmlSerializer::Deserialize(this, AText); }

// --- TFileOptions

TFileOptions* TFileOptions::Sole(bool ACreate)
{
    return TKdDBFileObserverSole<TFileOptions>::Get(ACreate, [] { return new TFileOptions(); });
}

void TFileOptions::FreeSole() { TKdDBFileObserverSole<TFileOptions>::Free(); }

TFileOptions::~TFileOptions()
{
    // After DBFileClosing the row is already forgotten and Save returns at once; this call matters
    // when the object goes while its row is still loaded.
    SaveOnClose("The per-user file options", [this] { Save(); });
    TKdDBFileBase::UnregisterObserver(this);
}

QString TFileOptions::Column(TColumn AColumn) const
{
    // Before a load, or without a row, the text is empty, and the option objects are then built
    // from empty text.
    if (!FDataSetSource || FDataSetSource->Eof())
        return {};
    return FDataSetSource->FieldByName(FileOptionsColumns[AColumn]).AsString();
}

void TFileOptions::SetColumn(TColumn AColumn, const QString& AValue)
{
    // Must come first: it may load the row again, which frees the option objects tested below.
    EnsureEditable();
    FDataSetSource->FieldByName(FileOptionsColumns[AColumn]).SetAsString(AValue);
    // An object already built has to take the new text as well. Otherwise the next Save would find
    // its old text different from the field and write the old text back over the new value.
    if (AColumn == GeneralColumn && FGeneralFileOptionsObj)
        FGeneralFileOptionsObj->SetAsString(AValue);
    if (AColumn == TaskPaneColumn && FCalendarTaskPaneGridViewSettingObj)
        FCalendarTaskPaneGridViewSettingObj->SetAsString(AValue);
    if (AColumn == SearchResultColumn && FGlobalSearchResultGridViewSettingObj)
        FGlobalSearchResultGridViewSettingObj->SetAsString(AValue);
}

TFileOptionsObject* TFileOptions::GeneralFileOptionsObj()
{
    // Built on first use and kept until FreeObjects. The caller gets a borrowed pointer, which
    // becomes invalid when the row is loaded again or forgotten.
    if (!FGeneralFileOptionsObj)
        FGeneralFileOptionsObj = MakeObject(TFileOptionsObjectKind::GeneralFileOptions, Column(GeneralColumn));
    return FGeneralFileOptionsObj.get();
}

TGridViewSetting* TFileOptions::CalendarTaskPaneGridViewSettingObj()
{
    if (!FCalendarTaskPaneGridViewSettingObj)
        FCalendarTaskPaneGridViewSettingObj =
            std::make_unique<TGridViewSetting>(TaskNameColumn, Column(TaskPaneColumn));
    return FCalendarTaskPaneGridViewSettingObj.get();
}

TGridViewSetting* TFileOptions::GlobalSearchResultGridViewSettingObj()
{
    if (!FGlobalSearchResultGridViewSettingObj)
        FGlobalSearchResultGridViewSettingObj =
            std::make_unique<TGridViewSetting>(QString(), Column(SearchResultColumn));
    return FGlobalSearchResultGridViewSettingObj.get();
}

void TFileOptions::FreeObjects()
{
    FGeneralFileOptionsObj.reset();
    FCalendarTaskPaneGridViewSettingObj.reset();
    FGlobalSearchResultGridViewSettingObj.reset();
}

void TFileOptions::EnsureEditable()
{
    // A row no longer in edit mode is replaced by a fresh read. Values and option objects not yet
    // saved are lost with it, and pointers handed out earlier become invalid.
    if (!Editing(FDataSetSource)) {
        FDataSetSource.reset();
        Load();
    }
}

void TFileOptions::Load()
{
    TqxConnectionBase& conn = *TKdDBFileBase::Sole().Conn();
    FDataSetSource = conn.ExecuteOffline(FileOptionsSelect);
    // A user without a row gets one here, with the defaults the hooks supply, or NULL for a hook
    // that is not set. The general options start as NULL.
    if (FDataSetSource->Eof()) {
        const auto& hooks = TKdDBFileBase::Hooks();
        const auto text = [&conn](const std::function<QString()>& AGetter) {
            return AGetter ? conn.StrToSQL(AGetter()) : QStringLiteral("NULL");
        };
        {
            TqxTransaction transaction(conn);
            const int key = TKeyGeneratorBase::Sole()->NextID(QStringLiteral("V_FileOptions"), QStringLiteral("C_ID"));
            // The INSERT names no columns, so the values must follow the column order of
            // V_FileOptions. Passing all strings in one arg call fills the places in a single
            // pass, so a "%1" inside a default setting stays as it is.
            conn.ExecuteNonQuery(QStringLiteral("INSERT INTO V_FileOptions VALUES(%1, %2, NULL, %3, %4)")
                                     .arg(conn.IDToSQL(key), conn.IDToSQL(TKdDBFileBase::Sole().UserID()),
                                          text(hooks.DefaultCalendarTaskPaneGridViewSetting),
                                          text(hooks.DefaultGlobalSearchResultGridViewSetting)));
            transaction.Commit();
        }
        // The first result was read before the insert and is still empty, so the row is fetched
        // again.
        FDataSetSource = conn.ExecuteOffline(FileOptionsSelect);
        FDataSetSource->First();
    }
    // Edit mode is what the setters and Save expect; Editing tests for it.
    FDataSetSource->Edit();
    // The objects were built from the previous row and must not be written into this one.
    FreeObjects();
}

void TFileOptions::Save()
{
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    // Covers the time before a load and after Forget, when there is nothing to store.
    if (!FDataSetSource || !file || FDataSetSource->DataSet().IsEmpty())
        return;
    if (!file->Active())
        throw EqxDBConnectionLost();  // the connection died under the open file and could not be restored
    EnsureEditable();
    bool changed = FDataSetSource->DataSet().Modified();
    // WriteBack stands to the left of "|| changed" on purpose: the other way round, a change
    // already found would skip the call and leave that object's text out of the row.
    changed =
        WriteBack(FGeneralFileOptionsObj, FDataSetSource->FieldByName(FileOptionsColumns[GeneralColumn])) || changed;
    changed = WriteBack(FCalendarTaskPaneGridViewSettingObj,
                        FDataSetSource->FieldByName(FileOptionsColumns[TaskPaneColumn])) ||
              changed;
    changed = WriteBack(FGlobalSearchResultGridViewSettingObj,
                        FDataSetSource->FieldByName(FileOptionsColumns[SearchResultColumn])) ||
              changed;
    if (changed)
        WriteRow(*file->Conn(), *FDataSetSource, FileOptionsSelect);
    // Reached only when the write succeeded, so after a failure the row still counts as modified.
    FDataSetSource->DataSet().SetModified(false);
}

void TFileOptions::Forget()
{
    FreeObjects();
    FDataSetSource.reset();
}

void TFileOptions::DBFileOpened(TKdDBFileBase* AFile)
{
    if (IsSoleFile(AFile))
        Load();
}

void TFileOptions::DBFileClosing(TKdDBFileBase* AFile)
{
    if (!IsSoleFile(AFile))
        return;
    // SaveOnClose swallows a failure, so the row is forgotten either way and cannot be carried
    // over to the next file.
    SaveOnClose("The per-user file options", [this] { Save(); });
    Forget();
}

// --- TGlobalFileOptions

TGlobalFileOptions* TGlobalFileOptions::Sole(bool ACreate)
{
    return TKdDBFileObserverSole<TGlobalFileOptions>::Get(ACreate, [] { return new TGlobalFileOptions(); });
}

void TGlobalFileOptions::FreeSole() { TKdDBFileObserverSole<TGlobalFileOptions>::Free(); }

TGlobalFileOptions::~TGlobalFileOptions() { TKdDBFileBase::UnregisterObserver(this); }

TqxConnectionBase* TGlobalFileOptions::Connection() const
{
    // The connection given to Init takes precedence over the open file's until Load or Forget
    // clears it.
    if (FInitConn)
        return FInitConn;
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    return file ? file->Conn() : nullptr;
}

void TGlobalFileOptions::Init(TqxConnectionBase& AConn)
{
    FInitConn = &AConn;
    LoadThrough(AConn);
}

void TGlobalFileOptions::Load()
{
    // Cleared before Connection is asked, so that the row comes from the open file and not from
    // the connection given to Init.
    FInitConn = nullptr;
    TqxConnectionBase* conn = Connection();
    if (!conn)
        throw EqxDBException(QStringLiteral("No data file is open."));
    LoadThrough(*conn);
}

void TGlobalFileOptions::LoadThrough(TqxConnectionBase& AConn)
{
    FDataSetSource = AConn.ExecuteOffline(QStringLiteral("SELECT ") + GlobalSelectColumns +
                                          QStringLiteral(" FROM T_GlobalFileOptions"));
    // Unlike the per-user row, a missing file-wide row is not created. The source then stays out
    // of edit mode, and EnsureEditable throws when a change is tried.
    if (!FDataSetSource->Eof())
        FDataSetSource->Edit();
    FGeneralFileOptionsObj.reset();
}

void TGlobalFileOptions::EnsureEditable()
{
    if (!Editing(FDataSetSource)) {
        FDataSetSource.reset();
        if (TqxConnectionBase* conn = Connection())
            LoadThrough(*conn);
    }
    // Still not editing after the reload means that there is no connection or that the table has
    // no row.
    if (!Editing(FDataSetSource))
        throw EqxDBException(QStringLiteral("The file-wide options row is missing."));
}

// Re-reads the stored row, keeping what this user changed and has not saved.
void TGlobalFileOptions::Refresh()
{
    TqxConnectionBase* conn = Connection();
    if (!conn || !FDataSetSource)
        return;
    IDataSetSourcePtr stored = conn->ExecuteReader(QStringLiteral("SELECT ") + GlobalSelectColumns +
                                                   QStringLiteral(" FROM T_GlobalFileOptions"));
    if (stored->Eof())
        return;
    EnsureEditable();
    TDataSetUtils::SyncUnChangedFieldValues(stored->DataSet(), FDataSetSource->DataSet());
}

QString TGlobalFileOptions::GeneralFileOptions()
{
    // Each call reads the database, so callers in a loop should keep the result.
    Refresh();
    return FDataSetSource && !FDataSetSource->Eof() ? FDataSetSource->FieldByName("C_GeneralFileOptions").AsString()
                                                    : QString();
}

void TGlobalFileOptions::SetGeneralFileOptions(const QString& AValue)
{
    EnsureEditable();
    FDataSetSource->FieldByName("C_GeneralFileOptions").SetAsString(AValue);
    if (FGeneralFileOptionsObj)
        FGeneralFileOptionsObj->SetAsString(AValue);
}

TGlobalGeneralFileOptionsBase* TGlobalFileOptions::GeneralFileOptionsObj()
{
    // Stays null before a load, without a factory, or when the factory makes an object of another
    // class.
    if (!FGeneralFileOptionsObj && FDataSetSource) {
        std::unique_ptr<TFileOptionsObject> obj =
            MakeObject(TFileOptionsObjectKind::GlobalGeneralFileOptions, GeneralFileOptions());
        if (auto* general = dynamic_cast<TGlobalGeneralFileOptionsBase*>(obj.get())) {
            // The cast pointer names the same object, so obj gives up ownership before the member
            // takes it; otherwise it would be deleted twice. When the cast fails, obj deletes it.
            obj.release();
            FGeneralFileOptionsObj.reset(general);
        }
    }
    return FGeneralFileOptionsObj.get();
}

QString TGlobalFileOptions::Categories()
{
    Refresh();
    return FDataSetSource && !FDataSetSource->Eof() ? FDataSetSource->FieldByName("C_Categories").AsString()
                                                    : QString();
}

void TGlobalFileOptions::SetCategories(const QString& AValue)
{
    EnsureEditable();
    FDataSetSource->FieldByName("C_Categories").SetAsString(AValue);
}

QStringList TGlobalFileOptions::CategoryArray()
{
    const QString text = Categories();
    // Splitting an empty string would give a list with one empty category, hence the test.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

// Deletes first, then appends the added names not yet present. From A,B,C with B deleted and C and
// D added comes A,C,D. A name in both lists is kept and moves to the end.
void TGlobalFileOptions::ModifyCategories(const QStringList& AAdded, const QStringList& ADeleted)
{
    QStringList result;
    for (const QString& c : CategoryArray())
        if (!ADeleted.contains(c))
            result << c;
    for (const QString& c : AAdded)
        if (!result.contains(c))
            result << c;
    SetCategoryArray(result);
}

void TGlobalFileOptions::Save(bool ASaveHiddenGroupIDs)
{
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    // With a connection from Init the row can be saved while no file is open.
    if (!FDataSetSource || (!FInitConn && !file) || FDataSetSource->DataSet().IsEmpty())
        return;
    if (!FInitConn && !file->Active())
        throw EqxDBConnectionLost();  // the connection died under the open file and could not be restored
    TqxConnectionBase* conn = Connection();
    EnsureEditable();
    bool changed = FDataSetSource->DataSet().Modified();
    changed = WriteBack(FGeneralFileOptionsObj, FDataSetSource->FieldByName("C_GeneralFileOptions")) || changed;
    if (changed) {
        // The general options are stored only on request or for SYSDBA. For others the column is
        // left out of the SELECT, so WriteRow does not touch it and only the categories are
        // stored.
        const bool withGeneral = ASaveHiddenGroupIDs || (file && file->LoginUserIsSYSDBA());
        const QString columns = withGeneral ? GlobalSelectColumns : QStringLiteral("C_ID,C_Categories");
        WriteRow(*conn, *FDataSetSource,
                 QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM T_GlobalFileOptions"));
    }
    FDataSetSource->DataSet().SetModified(false);
}

void TGlobalFileOptions::Forget()
{
    FGeneralFileOptionsObj.reset();
    FDataSetSource.reset();
    FInitConn = nullptr;
}

QString TGlobalGeneralFileOptionsBase::Entry(const QString& AEntries, int AID) { return EntryOf(AEntries, AID); }

void TGlobalFileOptions::DBFileOpened(TKdDBFileBase* AFile)
{
    if (IsSoleFile(AFile))
        Load();
}

void TGlobalFileOptions::DBFileClosing(TKdDBFileBase* AFile)
{
    if (!IsSoleFile(AFile))
        return;
    SaveOnClose("The file-wide options", [this] { Save(false); });
    Forget();
}

void TGlobalFileOptions::ChangeEntry(const std::function<void(TGlobalGeneralFileOptionsBase&)>& AChange)
{
    TGlobalFileOptions& self = Sole();
    // Saving has to precede the load, which replaces the cached row and drops the option object.
    // The change is then made to freshly read text, because each list is stored whole and an older
    // copy would overwrite entries other users have added since.
    self.Save(false);
    self.Load();
    TGlobalGeneralFileOptionsBase* general = self.GeneralFileOptionsObj();
    if (!general)
        return;
    AChange(*general);
    // Passes true so that the general options, which hold these lists, are written for a user
    // other than SYSDBA too.
    self.Save(true);
}

bool TGlobalFileOptions::GroupIsHidden(int AGroupID)
{
    // Uses the option object as last built, so a change made by another user shows only after the
    // row is loaded again.
    TGlobalGeneralFileOptionsBase* general = Sole().GeneralFileOptionsObj();
    return general &&
           general->HiddenGroupIDs().split(QLatin1Char(','), Qt::SkipEmptyParts).contains(QString::number(AGroupID));
}

void TGlobalFileOptions::SetGroupHidden(int AGroupID, bool AHidden)
{
    ChangeEntry([&](TGlobalGeneralFileOptionsBase& AG) {
        QStringList ids = AG.HiddenGroupIDs().split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QString id = QString::number(AGroupID);
        // With "3,7" stored, hiding 9 gives "3,7,9" and showing 7 gives "3". Hiding a group that
        // is already listed adds no duplicate.
        if (AHidden && !ids.contains(id))
            ids << id;
        else if (!AHidden)
            ids.removeAll(id);
        AG.SetHiddenGroupIDs(ids.join(QLatin1Char(',')));
    });
}

int TGlobalFileOptions::GetUserRights(int AUserID)
{
    TGlobalGeneralFileOptionsBase* general = Sole().GeneralFileOptionsObj();
    if (!general)
        return 0;
    bool ok = false;
    // Rights are stored as an unsigned number, so a set top bit survives: -1 is written as
    // 4294967295 and read back as -1. A missing entry or one that is not a number gives 0.
    const int rights = int(EntryOf(general->UserRights(), AUserID).toUInt(&ok));
    return ok ? rights : 0;
}

void TGlobalFileOptions::SetUserRights(int AUserID, int ARights)
{
    ChangeEntry([&](TGlobalGeneralFileOptionsBase& AG) {
        AG.SetUserRights(WithEntry(AG.UserRights(), AUserID, QString::number(quint32(ARights))));
    });
}

QString TGlobalFileOptions::GetUserDepartment(int AUserID)
{
    TGlobalGeneralFileOptionsBase* general = Sole().GeneralFileOptionsObj();
    return general ? EntryOf(general->UserDepartments(), AUserID) : QString();
}

void TGlobalFileOptions::SetUserDepartment(int AUserID, const QString& ADepartment)
{
    ChangeEntry([&](TGlobalGeneralFileOptionsBase& AG) {
        // The department may hold commas, quotes or spaces, since WithEntry quotes such entries.
        AG.SetUserDepartments(WithEntry(AG.UserDepartments(), AUserID, ADepartment));
    });
}

QString TGlobalFileOptions::GetUserJobTitle(int AUserID)
{
    TGlobalGeneralFileOptionsBase* general = Sole().GeneralFileOptionsObj();
    return general ? EntryOf(general->UserJobTitles(), AUserID) : QString();
}

void TGlobalFileOptions::SetUserJobTitle(int AUserID, const QString& AJobTitle)
{
    ChangeEntry([&](TGlobalGeneralFileOptionsBase& AG) {
        AG.SetUserJobTitles(WithEntry(AG.UserJobTitles(), AUserID, AJobTitle));
    });
}
