/*
 * Builds the row sets that record lists show and keeps them current. A Create function picks the
 * row source, Make asks the registry for the maker of the record class, and Loaded finishes the
 * new object once its constructor has returned. From then on broadcasts drive the contents:
 * ObjectBelongsToView holds the membership rule, folder changes adjust the sub-folder list kept in
 * FParams, and removals by key run through RemoveRows. Row, post, filter and sort changes end in
 * NotifyChanged, which calls the registered listeners. Type-ahead and the navigator methods work
 * on the same cursor as the list, so the probing ones put it back afterwards.
 */
#include "InfoViewDataSet.h"

#include "Folder.h"
#include "FolderGateway.h"
#include "InfoTypeMgr.h"
#include "InfoObjectGatewayBase.h"
#include "KdDataGatewayBase.h"
#include "KdOtherUserDeletedRecordMgr.h"
#include "PersistenceLog.h"
#include "qxDBDataSetUtils.h"
#include "qxFind.h"
#include "qxOtherUserDeletedRecordMgr.h"
#include "qxStrUtils.h"

#include <QHash>
#include <QScopeGuard>
#include <mutex>

namespace {

// Makers of views, keyed by record class name. Lock guards Classes, so the register, unregister
// and lookup functions take it before they touch the hash.
struct TClassRegistry {
    std::mutex Lock;
    QHash<QString, TInfoViewDataSetClass> Classes;
};

// The function-local static is built on the first call, so a registration made during static
// initialization of another source finds it ready, whatever the initialization order.
TClassRegistry& Registry()
{
    static TClassRegistry registry;
    return registry;
}

// The folder tree's answers (the record layer installs them); without them the folder queries answer.
bool IsDefaultFolder(int AInfoTypeID, int AFolderID)
{
    if (const auto& hook = TInfoObject::Hooks().IsDefaultFolder)
        return hook(AInfoTypeID, AFolderID);
    return TInfoTypeMgr::Sole()->GetDefaultFolderID(AInfoTypeID) == AFolderID;
}

bool IsOneOfChildFolders(int AInfoTypeID, int AChildFolderID, int AParentFolderID)
{
    if (const auto& hook = TInfoObject::Hooks().IsOneOfChildFolders)
        return hook(AInfoTypeID, AChildFolderID, AParentFolderID);
    // The argument order turns round here: the hook takes the child before the parent, the gateway
    // takes the ancestor first. Swapping them would still compile, as both are plain ints.
    return TFolderGateway::IsAncestorFolder(AParentFolderID, AChildFolderID);
}

}  // namespace

// ---- making views ----

void TInfoViewDataSet::RegisterInfoViewDataSetClass(TInfoClass AInfoClass, TInfoViewDataSetClass AClass)
{
    TClassRegistry& registry = Registry();
    std::lock_guard guard(registry.Lock);
    // QHash::insert replaces the value of a key that is already present, so the last registration
    // for a class name wins.
    registry.Classes.insert(AInfoClass->ClassName(), std::move(AClass));
}

void TInfoViewDataSet::UnregisterInfoViewDataSetClass(TInfoClass AInfoClass)
{
    TClassRegistry& registry = Registry();
    std::lock_guard guard(registry.Lock);
    registry.Classes.remove(AInfoClass->ClassName());
}

TInfoViewDataSetClass TInfoViewDataSet::GetInfoViewDataSetClass(TInfoClass AInfoClass)
{
    TClassRegistry& registry = Registry();
    std::lock_guard guard(registry.Lock);
    const auto it = registry.Classes.constFind(AInfoClass->ClassName());
    // The maker is copied out while the lock is still held. The caller then runs its copy without
    // the lock, so a maker may itself use the registry without a deadlock.
    return it != registry.Classes.cend() ? *it : InfoViewDataSetClassOf<TInfoViewDataSet>();
}

std::unique_ptr<TInfoViewDataSet> TInfoViewDataSet::Make(TInfoViewDataSetParams AParams)
{
    // Copied out first, so the lookup does not depend on AParams, which is moved into the maker in
    // the same expression.
    const TInfoClass infoClass = AParams.InfoClass;
    std::unique_ptr<TInfoViewDataSet> view = GetInfoViewDataSetClass(infoClass)(std::move(AParams));
    // Loaded calls virtual functions such as AfterLoaded. From inside the base constructor they
    // would not reach a descendant's override, so this waits until the object is complete.
    view->Loaded();
    return view;
}

std::unique_ptr<TInfoViewDataSet> TInfoViewDataSet::Create(TInfoClass AInfoClass, int AFolderID, bool AShowAllInfos,
                                                           bool AShowDeletedInfos, const QString& ASort,
                                                           bool AShowRecordsOfSubFolders,
                                                           const QList<int>& ASubFolderIDs)
{
    // Without this check a null folder with both flags off would fall through to the FindDeleted
    // branch below and show the recycle bin unasked.
    if (TqxUtils::IsInvalidID(AFolderID) && !AShowAllInfos && !AShowDeletedInfos)
        throw Exception(QStringLiteral("A view without a folder shows all records or the recycle bin"));
    TInfoViewDataSetParams params;
    params.InfoClass = AInfoClass;
    params.FolderID = AFolderID;
    params.ShowAllInfos = AShowAllInfos;
    params.ShowDeletedInfos = AShowDeletedInfos;
    params.Sort = ASort;
    params.ShowRecordsOfSubFolders = AShowRecordsOfSubFolders;
    params.SubFolderIDs = ASubFolderIDs;

    // The query reads in the default order; an order the user picks is applied to the fetched rows.
    const QString table = AInfoClass->GetTableName();
    const QString order =
        AInfoClass->GetOrderFieldName().isEmpty() ? QString() : " ORDER BY " + AInfoClass->GetOrderFieldName();
    const int infoTypeID = AInfoClass->InfoTypeID();
    // The first matching case decides. With a null folder, ShowAllInfos beats ShowDeletedInfos
    // when both are set, the same precedence as in ObjectBelongsToView. With folder 7 and
    // sub-folders 8 and 9, the query asks for the ids 8, 9 and 7, unless 7 is the default folder
    // and the whole table is read instead.
    if (TqxUtils::IsInvalidID(AFolderID) && AShowAllInfos) {
        params.Source = TInfoObjectGateway::FindAllExcludeDeleted(table, dstOffline, order);
    } else if (TqxUtils::IsInvalidID(AFolderID)) {
        params.Source = TInfoObjectGateway::FindDeleted(table, dstOffline, order);
    } else if (AShowRecordsOfSubFolders && !ASubFolderIDs.isEmpty()) {
        // Every record of the type lies below its default folder.
        if (IsDefaultFolder(infoTypeID, AFolderID))
            params.Source = TInfoObjectGateway::FindAllExcludeDeleted(table, dstOffline, order);
        else
            params.Source = TInfoObjectGateway::FindByFolderIDs(
                table, infoTypeID, QList<int>(ASubFolderIDs) << AFolderID, dstOffline, order);
    } else {
        // Also reached when sub-folders are wanted but the list is still empty. The flag stays set
        // in params, so FolderChanged can add sub-folders to the list later.
        params.Source = TInfoObjectGateway::FindByFolderID(table, infoTypeID, AFolderID, dstOffline, order);
    }
    return Make(std::move(params));
}

std::unique_ptr<TInfoViewDataSet> TInfoViewDataSet::Create(IDataSetSourcePtr ADSSource, TInfoClass AInfoClass,
                                                           const QString& ASort, TAcceptObj ACustomAcceptObj,
                                                           bool AReadOnly)
{
    // FolderID and the two flags keep their defaults (null id, false), so membership comes down to
    // the custom test, or to the rows already present when there is none.
    TInfoViewDataSetParams params;
    params.InfoClass = AInfoClass;
    params.Sort = ASort;
    params.Source = std::move(ADSSource);
    params.CustomAcceptObj = std::move(ACustomAcceptObj);
    params.ReadOnly = AReadOnly;
    return Make(std::move(params));
}

std::unique_ptr<TInfoViewDataSet> TInfoViewDataSet::Create(const QString& ACondition, TInfoClass AInfoClass,
                                                           const QString& ASort)
{
    // The condition comes from the find conditions, whose values the connection's literal builders wrote.
    IDataSetSourcePtr rows = TKdDataGateway::FindByWhere(
        AInfoClass->GetTableName(), ACondition.trimmed().isEmpty() ? QStringLiteral("1=1") : ACondition, dstOffline);
    // The empty membership test marks a search result: ObjectBelongsToView then reaches its last
    // line and accepts records that already have a row.
    return Create(std::move(rows), AInfoClass, ASort, {}, false);
}

// Base classes are initialized before members, so the base reads Source, InfoClass and ReadOnly
// before the struct is moved into FParams.
TInfoViewDataSet::TInfoViewDataSet(TInfoViewDataSetParams AParams)
    : TLiveDomainDataSet(AParams.Source, AParams.InfoClass, nullptr, AParams.ReadOnly), FParams(std::move(AParams))
{
    // The base registered its three; a base constructor cannot reach this class's override.
    TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
    // These five registrations are matched by five removals in the destructor and five switches in
    // RegisterNotifications. A new kind of broadcast has to be added in all three places, or a
    // destroyed view could still be called.
    mgr.InsertNotification(this, TFolder::ClassType());
    mgr.UpdateNotification(this, TFolder::ClassType());
    mgr.DeleteNotification(this, TFolder::ClassType());
    mgr.DeletedFlagChangedNotification(this, DomainClass());
    mgr.RecordDeletedNotification(this, DomainClass());
}

// The removals are spelled out because a virtual call made by the base destructor would no longer
// reach this class's RegisterNotifications.
TInfoViewDataSet::~TInfoViewDataSet()
{
    TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
    mgr.RemoveInsertNotification(this, TFolder::ClassType());
    mgr.RemoveUpdateNotification(this, TFolder::ClassType());
    mgr.RemoveDeleteNotification(this, TFolder::ClassType());
    mgr.RemoveDeletedFlagChangedNotification(this, DomainClass());
    mgr.RemoveRecordDeletedNotification(this, DomainClass());
}

void TInfoViewDataSet::RegisterNotifications(bool ARegister)
{
    TLiveDomainDataSet::RegisterNotifications(ARegister);
    TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
    mgr.InsertNotification(this, TFolder::ClassType(), ARegister);
    mgr.UpdateNotification(this, TFolder::ClassType(), ARegister);
    mgr.DeleteNotification(this, TFolder::ClassType(), ARegister);
    mgr.DeletedFlagChangedNotification(this, DomainClass(), ARegister);
    mgr.RecordDeletedNotification(this, DomainClass(), ARegister);
}

void TInfoViewDataSet::Loaded()
{
    // ApplySort is called directly here. FParams.Sort already holds the wanted text, so SetSort
    // would see no difference and return without ordering anything.
    AfterLoaded();
    ApplySort();
    // Records in the recycle bin are restored or purged, never edited.
    SetAlwaysReadOnly(FParams.ShowDeletedInfos);
}

// ---- order ----

QString TInfoViewDataSet::DefaultOrder() const
{
    const QString column = InfoClass()->GetOrderFieldName();
    return column.isEmpty() ? QString() : " ORDER BY " + column;
}

void TInfoViewDataSet::ApplySort()
{
    // An empty Sort means the class's own order field. When the class has none either, ReSort
    // receives an empty order text.
    const QString order = FParams.Sort.isEmpty() ? DefaultOrder() : FParams.Sort;
    TKdDataGateway::GetConn().ReSort(*DataSetSource(), order, ReQueryOnSort());
}

void TInfoViewDataSet::SetSort(const QString& AValue)
{
    // The comparison ignores case, so " order by c_name" after " ORDER BY C_Name" neither sorts
    // again nor bothers the listeners.
    if (AValue.compare(FParams.Sort, Qt::CaseInsensitive) == 0)
        return;
    FParams.Sort = AValue;
    ApplySort();
    NotifyChanged();
}

// ---- membership and broadcasts ----

bool TInfoViewDataSet::ObjectBelongsToView(TDomainObject& AObject)
{
    auto* info = dynamic_cast<TInfoObject*>(&AObject);
    if (!info)
        return false;
    const bool deleted = info->DeletedFlag();
    // The first mode that applies decides, so a folder view never looks at the flags further down.
    // With folder 7 and sub-folders 8 and 9, a record filed in 9 fails the first folder test and
    // is accepted by the second if ShowRecordsOfSubFolders is set. A deleted record is refused
    // even while it still names the folder.
    if (!TqxUtils::IsInvalidID(FParams.FolderID)) {
        if (deleted)
            return false;
        if (info->Folders().ContainsID(FParams.FolderID))
            return true;
        return FParams.ShowRecordsOfSubFolders && info->Folders().ContainsID(FParams.SubFolderIDs);
    }
    if (FParams.ShowAllInfos)
        return !deleted;
    if (FParams.ShowDeletedInfos)
        return deleted;
    // The deleted flag is tested first, so the caller's function is not run for records in the
    // recycle bin.
    if (FParams.CustomAcceptObj)
        return !deleted && FParams.CustomAcceptObj(AObject);
    // Search results never gain records: they only refresh or lose the rows they have.
    return !deleted && FindObj(AObject);
}

void TInfoViewDataSet::DomainInserted(TDomainObject* AObject)
{
    TLiveDomainDataSet::DomainInserted(AObject);
    // Records and folders arrive through the same broadcast, hence the class test. A null object
    // is passed to the base and goes no further here.
    if (AObject && AObject->DomainClassType() == TFolder::ClassType())
        FolderChanged(*AObject, false);
}

void TInfoViewDataSet::DomainUpdated(TDomainObject* AObject)
{
    TLiveDomainDataSet::DomainUpdated(AObject);
    if (AObject && AObject->DomainClassType() == TFolder::ClassType())
        FolderChanged(*AObject, false);
}

void TInfoViewDataSet::DomainDeleted(TDomainObject* AObject)
{
    TLiveDomainDataSet::DomainDeleted(AObject);
    if (AObject && AObject->DomainClassType() == TFolder::ClassType())
        FolderChanged(*AObject, true);
}

void TInfoViewDataSet::FolderChanged(TDomainObject& AFolder, bool ADeleted)
{
    // Rows already loaded stay; later broadcasts are judged against the new list.
    if (!FParams.ShowRecordsOfSubFolders || TqxUtils::IsInvalidID(FParams.FolderID))
        return;
    const int key = AFolder.Key();
    // An update can mean a move, so the position is asked anew each time: folder 9 moved below the
    // view's folder is appended, moved away again it is removed. For a deleted folder the tree is
    // not asked at all. The contains test below keeps a key from being listed twice.
    const bool below = !ADeleted && IsOneOfChildFolders(InfoClass()->InfoTypeID(), key, FParams.FolderID);
    if (below && !FParams.SubFolderIDs.contains(key))
        FParams.SubFolderIDs.append(key);
    else if (!below)
        FParams.SubFolderIDs.removeAll(key);
}

// Nothing is added here, only taken away. In the recycle bin a new flag of false differs from
// ShowDeletedInfos and the rows go; in other views a new flag of true does the same. When the two
// are equal the rows stay.
void TInfoViewDataSet::DeletedFlagChanged(TDomainClass ADomainClass, const QList<int>& AKeys, bool ANewDeletedFlag)
{
    // Records moved to the recycle bin leave the ordinary views; restored ones leave the recycle bin.
    if (ANewDeletedFlag != FParams.ShowDeletedInfos)
        RemoveRows(ADomainClass, AKeys);
}

void TInfoViewDataSet::RecordDeleted(TDomainClass ADomainClass, const QList<int>& AKeys)
{
    RemoveRows(ADomainClass, AKeys);
}

// The common way out for rows known by key. It ends a pending edit, lifts the filter, deletes the
// rows and then puts filter and cursor back, even if a delete throws.
void TInfoViewDataSet::RemoveRows(TDomainClass ADomainClass, const QList<int>& AKeys)
{
    if (ADomainClass != DomainClass() || AKeys.isEmpty())
        return;
    TqxDataSet& ds = DataSet();
    // The walk below moves the cursor, so an open edit has to be posted first. The guard turns the
    // events on again even when Post throws.
    if (ds.State() == dsEdit || ds.State() == dsInsert) {
        EnableDataSetEvents(false);
        const auto again = qScopeGuard([this] { EnableDataSetEvents(true); });
        ds.Post();
    }
    const TDataSetControlsDisabled quiet(ds);
    // Key and filter state are read before the filter is lifted, because that can move the cursor.
    const int current = CurrentKey();
    const bool filtered = ds.Filtered();
    {
        // This guard sits in an inner block so that it runs before quiet is released: the controls
        // wake up to the final filter and row, not to the steps in between.
        const auto restore = qScopeGuard([&] {
            ds.SetFiltered(filtered);
            // Back to the row that was current; when it went too, the cursor stays where the delete left it.
            if (!AKeys.contains(current) && !TqxUtils::IsInvalidID(current))
                LocateKey(current);
        });
        // Rows hidden by the filter have to go too; otherwise they would show up again as soon as
        // the user lifts it.
        ds.SetFiltered(false);
        // A key may have several rows (the occurrences of a range); a row that would not go ends its walk.
        for (int key : AKeys)
            for (int rows = ds.RecordCount(); rows > 0 && LocateKey(key); --rows)
                DeleteCurrRow();
    }
}

// ---- records deleted by other users ----

void TInfoViewDataSet::CheckIfRecordDeletedByOtherUser(int ARecordID, bool AAbort)
{
    if (!TKdOtherUserDeletedRecordMgr::RecordHasDeletedByOtherUser(DomainClass(), ARecordID, !FParams.ShowDeletedInfos))
        return;
    TOtherUserDeletedRecordMgr::ShowInfoOfRecordHasDeletedByOtherUser();
    // The row is removed before the abort is thrown, so the list is already right when the
    // caller's operation stops.
    RemoveOtherUserDeletedRecord(ARecordID);
    if (AAbort)
        throw EAbort();
}

void TInfoViewDataSet::CheckIfRecordsDeletedByOtherUser(const QList<int>& ARecordIDs, bool AAbort)
{
    // The result holds just the keys that are gone. The user gets one message for the whole batch,
    // and the remaining records keep their rows.
    const QList<int> gone = TKdOtherUserDeletedRecordMgr::GetDeletedByOtherUserRecordIDs(DomainClass(), ARecordIDs,
                                                                                         !FParams.ShowDeletedInfos);
    if (gone.isEmpty())
        return;
    TOtherUserDeletedRecordMgr::ShowInfoOfSomeRecordsHasDeletedByOtherUser();
    RemoveOtherUserDeletedRecords(gone);
    if (AAbort)
        throw EAbort();
}

void TInfoViewDataSet::RemoveOtherUserDeletedRecord(int ARecordID) { RemoveRows(DomainClass(), {ARecordID}); }

void TInfoViewDataSet::RemoveOtherUserDeletedRecords(const QList<int>& ARecordIDs)
{
    RemoveRows(DomainClass(), ARecordIDs);
}

void TInfoViewDataSet::DoBeforePost(TqxDataSet& ADataSet)
{
    // A row another user deleted is told, removed and its post silently refused; a new row has no key yet.
    CheckIfRecordDeletedByOtherUser(CurrentKey(), true);
    // Reached only if the record still exists: the EAbort thrown above skips the base's work and
    // with it the post.
    TLiveDomainDataSet::DoBeforePost(ADataSet);
}

// ---- change notification ----

void TInfoViewDataSet::NotifyChanged() { FOnChangedListeners.Call(this); }

void TInfoViewDataSet::AfterFilterChange()
{
    // In this group of overrides the base runs first, so listeners that read the view see it after
    // the base has finished its own work.
    TLiveDomainDataSet::AfterFilterChange();
    NotifyChanged();
}

void TInfoViewDataSet::AfterObjectRowAdded()
{
    TLiveDomainDataSet::AfterObjectRowAdded();
    NotifyChanged();
}

void TInfoViewDataSet::AfterObjectRowUpdated()
{
    TLiveDomainDataSet::AfterObjectRowUpdated();
    NotifyChanged();
}

void TInfoViewDataSet::AfterObjectRowDeleted()
{
    TLiveDomainDataSet::AfterObjectRowDeleted();
    NotifyChanged();
}

void TInfoViewDataSet::DoAfterPost(TqxDataSet& ADataSet)
{
    TLiveDomainDataSet::DoAfterPost(ADataSet);
    NotifyChanged();
}

void TInfoViewDataSet::DoAfterDelete(TqxDataSet& ADataSet)
{
    TLiveDomainDataSet::DoAfterDelete(ADataSet);
    NotifyChanged();
}

void TInfoViewDataSet::AddInfoRecordChangedListener(const TInfoRecordChangedEvent& AListener)
{
    // A listener added twice would be called twice for each change, so a second registration is
    // ignored and one removal is enough.
    if (FOnChangedListeners.IndexOf(AListener) < 0)
        FOnChangedListeners.Add(AListener);
}

void TInfoViewDataSet::RemoveInfoRecordChangedListener(const TInfoRecordChangedEvent& AListener)
{
    FOnChangedListeners.Remove(AListener);
}

// ---- type-ahead ----

QString TInfoViewDataSet::NameCondition(const QString& AText) const
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    const QString many = conn.GetWildcardOfZeroOrMoreCharacters();
    // The text is upper-cased to match the UPPER(column) in the condition. It is prepared for LIKE
    // before the wildcards are joined to it, so those added below keep their meaning as wildcards.
    const QString text = conn.StrToLikeCondition(TStrUtils::UpperCaseByLetter(AText), cpFilterOfDataSet);
    const auto startsWith = [&](const QString& AColumn, const QString& APattern) {
        return QStringLiteral("UPPER(%1) LIKE %2").arg(AColumn, conn.StrToSQL(APattern));
    };
    const TInfoClass infoClass = InfoClass();
    const QString nameColumn = infoClass->GetNameFieldName();
    // With % as the wildcard and "an" typed, the name part reads UPPER(name) LIKE 'AN%' and the
    // part for an abbreviation column reads UPPER(abbr) LIKE '%;AN%', joined by OR.
    QString condition = startsWith(nameColumn, text + many);
    // Abbreviation columns hold ";"-separated entries; any entry after the first may start with the text too.
    for (const QString& column : infoClass->GetAbbrFieldNames())
        condition += " OR " + startsWith(column, many + ';' + text + many);
    // Contacts are searched by further name columns. The one already serving as the name column is
    // skipped, so it is not tested twice. When no contact class is installed, this adds nothing.
    if (TInfoObject::Hooks().ContactClass && infoClass == TInfoObject::Hooks().ContactClass)
        for (const char* column : {"C_FullName", "C_FirstName", "C_LastName"})
            if (nameColumn.compare(QLatin1String(column), Qt::CaseInsensitive) != 0)
                condition =
                    TFindUtils::CombineCondition(cckOr, condition, startsWith(QLatin1String(column), text + many));
    return condition;
}

void TInfoViewDataSet::LocateOrFilter(TLocateOrFilterType ALocateOrFilterType, const QString& ALeftStrOfInfoName)
{
    if (ALeftStrOfInfoName.isEmpty()) {
        CancelLocateOrFilter();
        return;
    }
    // Read before anything changes: the last test of the method needs to know whether rows were
    // hidden on entry.
    const bool wasFiltered = Filtered();
    const QString condition = NameCondition(ALeftStrOfInfoName);
    const bool locate = ALocateOrFilterType == TLocateOrFilterType::loftLocate;
    TqxDataSet& ds = DataSet();
    {
        const TDataSetControlsDisabled quiet(ds);
        const bool hasBase = !BaseFilter().isEmpty();
        // A repeated text is recognised by comparing the new condition with the filter text that
        // the previous call left behind. For a new text, locating borrows the filter as a search
        // expression: filtering is switched off again and FindFirst goes to the first match.
        if (Filter().compare(condition, Qt::CaseInsensitive) != 0) {
            SetFilter(condition);
            if (locate) {
                SetFiltered(false);
                FindFirst();
                // The base filter alone stays applied; the cursor stays on the row found.
                if (hasBase)
                    SetFilter(QString());
            }
        } else if (!locate) {
            // The same text was left by an earlier locate, which had switched filtering off, so
            // turning it on is enough.
            if (!Filtered())
                SetFiltered(true);
        } else {
            // Going from filtering to locating with the same text: all rows come back, and the
            // search starts at the first match rather than stepping on from the current one.
            if (Filtered()) {
                SetFiltered(false);
                FindFirst();
            } else if (hasBase) {
                FindFirst();
            } else if (!FindNext()) {
                // Repeating the same text walks through the matches and wraps around.
                FindFirst();
            }
            if (hasBase)
                SetFilter(QString());
        }
    }
    // Filtering is always reported. Locating is reported only when it lifted a filter that was on,
    // since merely moving the cursor leaves the set of rows as it was.
    if (!locate || (wasFiltered && !Filtered()))
        NotifyChanged();
}

void TInfoViewDataSet::CancelLocateOrFilter()
{
    // Taken before the text is cleared. After a mere locate no rows were hidden, so the listeners
    // are not called.
    const bool wasFiltered = Filtered();
    SetFilter(QString());
    if (wasFiltered)
        NotifyChanged();
}

// ---- navigation ----

int TInfoViewDataSet::CurrentKey() const
{
    TqxDataSet& ds = DataSet();
    // During an edit the index test is skipped, so a row index below zero does not hide the key of
    // the record being edited. A missing key field or a null key also gives InvalidID.
    if (!ds.Active() || ds.IsEmpty() || (ds.State() != dsEdit && ds.CurrentRowIndex() < 0))
        return TqxUtils::InvalidID;
    const TqxField* key = ds.FindField(DomainClass()->GetKeyFieldName());
    return key && !key->IsNull() ? key->AsInteger() : TqxUtils::InvalidID;
}

int TInfoViewDataSet::GetInfoTypeID() { return InfoClass()->InfoTypeID(); }

bool TInfoViewDataSet::TestWithoutMoving(const std::function<bool()>& ATest)
{
    TqxDataSet& ds = DataSet();
    const TDataSetControlsDisabled quiet(ds);
    // Asked often (an editor's buttons): a change that cannot be saved keeps the cursor on its row, quietly.
    if (!SafeSaveCurrRecord(true))
        return false;
    // The save above still runs with events on; they go off just for the probing moves. The guard
    // restores the bookmark first and the events second, so the way back is as quiet as the way
    // out.
    EnableDataSetEvents(false);
    BackupBookmark();
    const auto restore = qScopeGuard([this] {
        RestoreBookmark();
        EnableDataSetEvents(true);
    });
    return ATest();
}

bool TInfoViewDataSet::CanGotoFirst(int AKey)
{
    return TestWithoutMoving([&] {
        DataSet().First();
        // With the rows 3, 5 and 8, AKey 5 gives true and AKey 3 gives false, because that record
        // is already the first. An empty view gives false.
        return !DataSet().IsEmpty() && CurrentKey() != AKey;
    });
}

bool TInfoViewDataSet::CanGotoLast(int AKey)
{
    return TestWithoutMoving([&] {
        DataSet().Last();
        return !DataSet().IsEmpty() && CurrentKey() != AKey;
    });
}

bool TInfoViewDataSet::CanGotoNext(int AKey)
{
    // A false result can mean the last row, an unsaved change or a key that is not in the rows;
    // found singles out the last case. GotoNext goes to the first row for such a key, so
    // CanGotoFirst gives the matching answer. With the rows 3, 5 and 8, AKey 8 ends at Eof and
    // gives false, while AKey 99 gives true.
    bool found = true;
    const bool result = TestWithoutMoving([&] {
        if (!DataSet().Locate(DomainClass()->GetKeyFieldName(), AKey)) {
            found = false;
            return false;
        }
        DataSet().Next();
        return !DataSet().Eof();
    });
    return found ? result : CanGotoFirst(AKey);
}

bool TInfoViewDataSet::CanGotoPrior(int AKey)
{
    // The mirror of CanGotoNext: for a key that is not in the rows GotoPrior goes to the last row,
    // so CanGotoLast answers.
    bool found = true;
    const bool result = TestWithoutMoving([&] {
        if (!DataSet().Locate(DomainClass()->GetKeyFieldName(), AKey)) {
            found = false;
            return false;
        }
        DataSet().Prior();
        return !DataSet().Bof();
    });
    return found ? result : CanGotoLast(AKey);
}

int TInfoViewDataSet::GotoFirst()
{
    // When a pending change cannot be saved, the cursor stays and the key of the unsaved row is
    // returned, so the caller remains on that record. The other Goto methods do the same.
    if (SafeSaveCurrRecord())
        First();
    return CurrentKey();
}

int TInfoViewDataSet::GotoLast()
{
    if (SafeSaveCurrRecord())
        Last();
    return CurrentKey();
}

int TInfoViewDataSet::GotoNext(int AKey)
{
    if (!SafeSaveCurrRecord())
        return CurrentKey();
    // The step starts from AKey, the caller's record, which need not be the row the cursor is on.
    // CanGotoNext follows the same rule, and the two have to be changed together.
    if (LocateKey(AKey))
        Next();
    else
        First();
    return CurrentKey();
}

int TInfoViewDataSet::GotoPrior(int AKey)
{
    if (!SafeSaveCurrRecord())
        return CurrentKey();
    if (LocateKey(AKey))
        Prior();
    else
        Last();
    return CurrentKey();
}
