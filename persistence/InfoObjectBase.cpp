/*
 * Implements the shared behaviour of info records over a data row: typed access to columns, two
 * link lists built on first use, and summary columns derived from those lists. An edited list
 * tells the record's listeners and makes the record count as modified. PrepareForSave turns edited
 * lists into the contact and folder summaries, so it has to run before the row is written. Moving
 * to another row drops both lists, and the next use builds them afresh. Notices about other
 * records rename or remove entries only in lists already built.
 */
#include "InfoObjectBase.h"

#include "Folder.h"
#include "ImagesStore.h"
#include "InfoObjectMapperBase.h"
#include "InfoTypeMgr.h"
#include "InfoTypeRegistry.h"
#include "KdDBFileBase.h"
#include "KdDataGatewayBase.h"
#include "KdInfoTypeGUIDs.h"
#include "KdOtherUserDeletedRecordMgr.h"
#include "KdRSStore.h"
#include "qxAttachmentListEx.h"
#include "qxDataSchema.h"
#include "qxDomainNotificationMgr.h"
#include "qxRSStore.h"
#include "qxRichView.h"
#include "qxRichViewUtils.h"

#include <QCollator>
#include <cfloat>

namespace {

// These columns have the same name in all info types; columns whose name depends on the class are
// asked of TInfoObjectMeta instead.
const QString PrivateColumn = QStringLiteral("C_Private");
const QString DeletedFlagColumn = QStringLiteral("C_DeletedFlag");
const QString AttachmentFlagColumn = QStringLiteral("C_AttachmentFlag");
const QString PriorityColumn = QStringLiteral("C_Priority");
const QString FoldersColumn = QStringLiteral("C_Folders");
const QString CategoriesColumn = QStringLiteral("C_Categories");
const QString ContactsColumn = QStringLiteral("C_Contacts");
const QString MobileCommentColumn = QStringLiteral("C_MobileComment");

// Counts parsed entries instead of testing the text for emptiness, so text that yields no entry
// does not raise the flag.
bool HasAttachmentLines(const QString& AText)
{
    TqxAttachmentListEx list;
    list.SetAsString(AText);
    return list.Count() > 0;
}

}  // namespace

// ---- class operations ----

QString TInfoObjectMeta::GetTableName() const
{
    const TqxDataSchema* schema = TqxDataSchema::Sole();
    // The schema's prefix is passed along with the name builder, and is empty while no schema
    // exists. The builder calls the base GetTableName by its qualified name, since a virtual call
    // would come back into this override. It swaps the first character: "T_Event" becomes
    // "V_Event".
    return KeptName(knView, schema ? schema->TableNamePrefix() : QString(), [](const TDomainMeta& AMeta) {
        return u'V' +
               static_cast<const TKdModificationTrackMeta&>(AMeta).TKdModificationTrackMeta::GetTableName().mid(1);
    });
}

int TInfoObjectMeta::InfoTypeID() const { return TInfoTypeRegistry::InfoTypeIDOf(this); }

QString TInfoObjectMeta::GetCommentFieldDisplayName() const
{
    return TKdRSStore::Sole().Get(QStringLiteral("Comment"));
}

// These six give the images store's shared defaults; a record type with images of its own
// overrides them.
int TInfoObjectMeta::ImageIndexOfDeleted() const { return TImagesStore::DefaultImageIndexOfDeletedInfos(); }
int TInfoObjectMeta::SelectedIndexOfDeleted() const { return TImagesStore::DefaultSelectedIndexOfDeletedInfos(); }
int TInfoObjectMeta::ImageIndexOfRootFolder() const { return TImagesStore::DefaultImageIndexOfRootFolder(); }
int TInfoObjectMeta::SelectedIndexOfRootFolder() const { return TImagesStore::DefaultSelectedIndexOfRootFolder(); }
int TInfoObjectMeta::ImageIndexOfSubFolder() const { return TImagesStore::DefaultImageIndexOfSubFolder(); }
int TInfoObjectMeta::SelectedIndexOfSubFolder() const { return TImagesStore::DefaultSelectedIndexOfSubFolder(); }

// ---- the record ----

QX_DEFINE_DOMAIN_CLASS(TInfoObject, TKdModificationTrackObjectBase)

TInfoObjectHooks& TInfoObject::Hooks()
{
    // Constructed at the first call and shared by all records. The reference lets the caller
    // install or clear hooks in place.
    static TInfoObjectHooks hooks;
    return hooks;
}

// Spreads the int key range over the double range. Key 1 gives about 8.37e298, key 2 about
// 1.67e299, and the largest key, 2147483647, lands at about the largest double.
double TInfoObject::GetDefaultOrder(int AKey)
{
    // In extended precision, so the product rounds once.
    static const long double factor = static_cast<long double>(DBL_MAX) / 2147483647.0L;
    return static_cast<double>(static_cast<long double>(AKey) * factor);
}

TInfoObject::TInfoObject() = default;
// Defined here because the header only forward-declares TInfoContacts and TInfoFolders ahead of
// the class, and unique_ptr needs the complete types to delete them.
TInfoObject::~TInfoObject() = default;

bool TInfoObject::IsPrivate() const { return FieldByName(PrivateColumn).AsBoolean(); }
void TInfoObject::SetIsPrivate(bool AValue) { FieldByName(PrivateColumn).SetAsBoolean(AValue); }
double TInfoObject::Order() const { return FieldByName(InfoClassType()->GetOrderFieldName()).AsFloat(); }
void TInfoObject::SetOrder(double AValue) { FieldByName(InfoClassType()->GetOrderFieldName()).SetAsFloat(AValue); }
bool TInfoObject::DeletedFlag() const { return FieldByName(DeletedFlagColumn).AsBoolean(); }
void TInfoObject::SetDeletedFlag(bool AValue) { FieldByName(DeletedFlagColumn).SetAsBoolean(AValue); }
bool TInfoObject::AttachmentFlag() const { return FieldByName(AttachmentFlagColumn).AsBoolean(); }
void TInfoObject::SetAttachmentFlag(bool AValue) { FieldByName(AttachmentFlagColumn).SetAsBoolean(AValue); }
QString TInfoObject::FolderIDs() const { return FieldByName(FoldersColumn).AsString(); }
QString TInfoObject::Categories() const { return FieldByName(CategoriesColumn).AsString(); }
QString TInfoObject::ContactNames() const { return FieldByName(ContactsColumn).AsString(); }
QString TInfoObject::MobileComment() const { return FieldByName(MobileCommentColumn).AsString(); }
void TInfoObject::SetMobileComment(const QString& AValue) { FieldByName(MobileCommentColumn).SetAsString(AValue); }

// The empty column name is tested first, so a class without a tree never gets as far as a field
// lookup.
int TInfoObject::ParentID() const
{
    const QString column = InfoClassType()->GetParentIDFieldName();
    return column.isEmpty() ? TqxUtils::InvalidID : GetIDValue(column);
}

// Only for classes with a parent column: unlike ParentID, this does not test for an empty column
// name.
void TInfoObject::SetParentID(int AValue) { SetIDValue(InfoClassType()->GetParentIDFieldName(), AValue); }

QString TInfoObject::Attachments() const { return FieldByName(InfoClassType()->GetAttachmentsFieldName()).AsString(); }

void TInfoObject::SetAttachments(const QString& AValue)
{
    TqxField& field = FieldByName(InfoClassType()->GetAttachmentsFieldName());
    const QString text = AValue.trimmed();
    if (text.isEmpty())
        field.Clear();
    else
        field.SetAsString(text);
}

TKdPriority TInfoObject::Priority() const
{
    const int value = FieldByName(PriorityColumn).AsInteger();
    return IsValidPriority(std::uint8_t(value)) && value >= 0 ? TKdPriority(value) : TKdPriority::kdpNormal;
}

void TInfoObject::SetPriority(TKdPriority AValue) { FieldByName(PriorityColumn).SetAsInteger(int(AValue)); }

QString TInfoObject::CommentPlainText() const
{
    return FieldByName(InfoClassType()->GetCommentPlainTextFieldName()).AsString();
}

void TInfoObject::SetCommentPlainText(const QString& AValue)
{
    FieldByName(InfoClassType()->GetCommentPlainTextFieldName()).SetAsString(AValue);
}

// The list is assigned only after its constructor has finished loading, so FContacts is still null
// while the links are read.
TInfoContacts& TInfoObject::Contacts()
{
    if (!FContacts)
        FContacts = std::make_unique<TInfoContacts>(this);
    return *FContacts;
}

TInfoFolders& TInfoObject::Folders()
{
    if (!FFolders)
        FFolders = std::make_unique<TInfoFolders>(this);
    return *FFolders;
}

// A list that was never built cannot hold edits, so asking does not load it.
bool TInfoObject::ContactsModified() const { return FContacts && FContacts->Modified(); }

bool TInfoObject::FoldersModified() const { return FFolders && FFolders->Modified(); }

// Looks with FindField and returns null for a missing holder or column, so callers can probe
// without an exception.
TqxField* TInfoObject::CommentField() const
{
    const QString column = InfoClassType()->GetCommentFieldName();
    return DataHolder() && !column.isEmpty() ? DataHolder()->DataSet().FindField(column) : nullptr;
}

TqxField* TInfoObject::ParentIDField() const
{
    const QString column = InfoClassType()->GetParentIDFieldName();
    return DataHolder() && !column.isEmpty() ? DataHolder()->DataSet().FindField(column) : nullptr;
}

// Joins items until the next one would overrun the column, so no item is cut in half. With size 10
// and ", ", the items "Work", "Home", "Play" give "Work, Home" (10 characters); adding "Play"
// would need 16. It stops at the first item that does not fit, even if a later one is shorter. A
// size of 0 means no limit. If nothing fits, the column is cleared.
void TInfoObject::SetJoined(const QString& AFieldName, const QStringList& AItems, const QString& ASeparator)
{
    TqxField& field = FieldByName(AFieldName);
    const int size = field.Size();
    QString text;
    for (const QString& item : AItems) {
        const QString longer = text.isEmpty() ? item : text + ASeparator + item;
        if (size > 0 && longer.size() > size)
            break;
        text = longer;
    }
    if (text.isEmpty())
        field.Clear();
    else
        field.SetAsString(text);
}

void TInfoObject::SetCategories(const QStringList& AValues)
{
    SetJoined(CategoriesColumn, AValues, QStringLiteral(", "));
}

void TInfoObject::SetContactNames(const QStringList& AValues)
{
    SetJoined(ContactsColumn, AValues, QStringLiteral(", "));
}

// Keys are joined without a space, so folders 3 and 17 are stored as "3,17"; keys that do not fit
// are left out whole.
void TInfoObject::SetFolderIDs(const QList<int>& AValues)
{
    QStringList keys;
    for (int key : AValues)
        keys << QString::number(key);
    SetJoined(FoldersColumn, keys, QStringLiteral(","));
}

// The listener list is made at the first attach, so records nobody watches carry only a null
// pointer.
void TInfoObject::AttachContactsModifiedEvent(const TOnAssociatedInfosModifiedEvent& AEvent)
{
    if (!FContactsModifiedListeners)
        FContactsModifiedListeners = std::make_unique<TMethodList<TInfoObject&>>();
    FContactsModifiedListeners->Add(AEvent);
}

// Detaching when nothing was ever attached does nothing.
void TInfoObject::DetachContactsModifiedEvent(const TOnAssociatedInfosModifiedEvent& AEvent)
{
    if (FContactsModifiedListeners)
        FContactsModifiedListeners->Remove(AEvent);
}

void TInfoObject::AttachFoldersModifiedEvent(const TOnAssociatedInfosModifiedEvent& AEvent)
{
    if (!FFoldersModifiedListeners)
        FFoldersModifiedListeners = std::make_unique<TMethodList<TInfoObject&>>();
    FFoldersModifiedListeners->Add(AEvent);
}

void TInfoObject::DetachFoldersModifiedEvent(const TOnAssociatedInfosModifiedEvent& AEvent)
{
    if (FFoldersModifiedListeners)
        FFoldersModifiedListeners->Remove(AEvent);
}

void TInfoObject::ContactsChanged()
{
    if (FContactsModifiedListeners)
        FContactsModifiedListeners->Call(*this);
}

void TInfoObject::FoldersChanged()
{
    if (FFoldersModifiedListeners)
        FFoldersModifiedListeners->Call(*this);
}

// Works on a parsed copy of the attachment text, and the record is touched only once a real change
// is known.
bool TInfoObject::InsertFiles(bool ALinks)
{
    TqxAttachmentListEx list;
    list.SetAsString(Attachments());
    // A negative result means nothing was added, so the record stays out of edit mode.
    if ((ALinks ? list.AddLink() : list.Add()) < 0)
        return false;
    const QString text = list.AsString();
    // Letter case is ignored here: a list that differs from the stored text only in case counts as
    // unchanged.
    if (text.compare(Attachments(), Qt::CaseInsensitive) == 0)
        return false;
    // Edit mode has to be on before the column is written.
    EnsureEditMode();
    SetAttachments(text);
    return true;
}

bool TInfoObject::InsertAttachFile() { return InsertFiles(false); }

bool TInfoObject::InsertLinkToFile() { return InsertFiles(true); }

void TInfoObject::SetNameAsCopy() { SetName(TKdRSStore::Sole().Fmt(QStringLiteral("CopiedNameFmt"), {DisplayName()})); }

// Called for their side effect: both lists are built now, so later reads of the links need no
// loading.
void TInfoObject::EnsureLoadOtherInfo()
{
    TKdModificationTrackObjectBase::EnsureLoadOtherInfo();
    Contacts();
    Folders();
}

// Follows renames of linked folders and contacts. Lists not yet built are skipped, because they
// will read current names when first used. ReplaceName marks the list modified, so the next
// PrepareForSave also rewrites its summary.
void TInfoObject::DomainUpdated(TDomainObject* AObject)
{
    TKdModificationTrackObjectBase::DomainUpdated(AObject);
    if (!AObject)
        return;
    const TDomainClass cls = AObject->DomainClassType();
    if (cls == TFolder::ClassType() && FFolders)
        FFolders->ReplaceName(AObject->Key(), AObject->DisplayName());
    else if (cls == Hooks().ContactClass && FContacts)
        FContacts->ReplaceName(AObject->Key(), AObject->DisplayName());
}

void TInfoObject::DomainDeleted(TDomainObject* AObject)
{
    TKdModificationTrackObjectBase::DomainDeleted(AObject);
    if (!AObject)
        return;
    const TDomainClass cls = AObject->DomainClassType();
    // Unlike a contact, a folder leaves the list at once. If it was the last one, the next
    // PrepareForSave files the record in its type's default folder.
    if (cls == TFolder::ClassType() && FFolders) {
        FFolders->DeleteByID(AObject->Key());
    } else if (cls == Hooks().ContactClass && FContacts) {
        // A contact moved to the recycle bin stays linked, so that its restore finds the links again: only a
        // contact removed for good leaves the list (and with it, at the next save, the link rows).
        const auto* contact = dynamic_cast<const TInfoObject*>(AObject);
        // Both conditions are needed: the flag says the contact was in the recycle bin, and the
        // gateway check says its row still exists. A purged contact may also carry the flag, but
        // its row is gone, so it falls through to the delete.
        if (contact && contact->DeletedFlag() && TKdDataGateway::ContainsDomainObject(cls, AObject->Key()))
            return;
        FContacts->DeleteByID(AObject->Key());
    }
}

// Registering and leaving must name the same classes, so the contact class is remembered on
// registration and read back on leaving.
void TInfoObject::RegisterObservers(bool ADoRegister)
{
    TKdModificationTrackObjectBase::RegisterObservers(ADoRegister);
    TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
    // A record freed after the records layer took its contact class off the hook would otherwise stay registered
    // for contacts, and the next contact saved would reach the freed record.
    const TDomainClass contactClass = ADoRegister ? Hooks().ContactClass : FObservedContactClass;
    FObservedContactClass = ADoRegister ? contactClass : nullptr;
    for (TDomainClass cls : {TFolder::ClassType(), contactClass})
        if (cls) {
            mgr.UpdateNotification(this, cls, ADoRegister);
            mgr.DeleteNotification(this, cls, ADoRegister);
        }
}

// The order matters: links are marked first, then purged records are dropped, and only then are
// the summaries built, so they match the links about to be saved.
void TInfoObject::PrepareForSave()
{
    TKdModificationTrackObjectBase::PrepareForSave();
    if (!Modified())
        return;
    if (IsNew()) {
        // A new record's links go out with its first save; one filed nowhere goes to its type's default folder.
        if (FContacts)
            FContacts->SetModified(true);
        // Folders() builds the list when it is not there yet, so a new record passes through the
        // folder check below. With no folder chosen, that check adds the default folder and the
        // summary then holds its key.
        Folders().SetModified(true);
    }
    if (ContactsModified()) {
        FContacts->CheckIfRecordsDeletedByOtherUser();
        SetContactNames(FContacts->NameArray());
    }
    if (FoldersModified()) {
        FFolders->CheckIfRecordsDeletedByOtherUser();
        SetFolderIDs(FFolders->IDs());
    }
    // Repeats the work of the change handler just before saving, so the flag agrees with the
    // attachment text even if the handler was not registered.
    if (FieldByName(InfoClassType()->GetAttachmentsFieldName()).IsModified())
        UpdateAttachmentFlag();
}

// Gives a record its default order at the moment it gets its first real key, as the order is
// computed from that key. An order already set is kept, and so is that of a record that had a key
// before.
void TInfoObject::SetKey(int AValue)
{
    const bool wasNew = IsNew();
    TKdModificationTrackObjectBase::SetKey(AValue);
    const QString orderColumn = InfoClassType()->GetOrderFieldName();
    if (wasNew && !IsNew() && !orderColumn.isEmpty() && FieldByName(orderColumn).IsNull())
        SetOrder(GetDefaultOrder(Key()));
}

// An edit to the links alone touches no column, so the lists are asked as well; otherwise such a
// record would not count as changed.
bool TInfoObject::GetModified() const
{
    return TKdModificationTrackObjectBase::GetModified() || ContactsModified() || FoldersModified();
}

void TInfoObject::SetModified(bool AValue)
{
    TKdModificationTrackObjectBase::SetModified(AValue);
    if (FContacts)
        FContacts->SetModified(AValue);
    if (FFolders)
        FFolders->SetModified(AValue);
    // Marking the record unchanged makes the present privacy the new baseline. Until then, a
    // private record just switched to public has IsPrivate false and OldPrivate still true.
    if (!AValue && !ReadOnly() && IsEffective())
        FOldPrivate = IsPrivate();
}

// Writes explicit starting values, so the flags and the priority of a new record are not NULL.
void TInfoObject::InitNew()
{
    TKdModificationTrackObjectBase::InitNew();
    SetDeletedFlag(false);
    SetAttachmentFlag(false);
    SetPriority(TKdPriority::kdpNormal);
    const TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    // Only a shared file knows private records: elsewhere nobody else could see them anyway.
    const bool networkMode = file && file->NetworkMode();
    // Private only when all three hold: the file is in network mode, the hook is installed, and it
    // answers true for this class.
    SetIsPrivate(networkMode && Hooks().InfoDefaultPrivate && Hooks().InfoDefaultPrivate(DomainClassType()));
    // With no database file the creator is 1; the modifier starts out the same as the creator.
    SetCreator(file ? file->UserID() : 1);
    SetModifier(Creator());
    if (Hooks().BooleanCustomFieldNames)
        for (const QString& column : Hooks().BooleanCustomFieldNames(InfoTypeID()))
            FieldByName(column).SetAsBoolean(false);
}

// Copies links and attachments from another info object; any other kind of source leaves them
// alone.
void TInfoObject::AssignOtherInfo(TDomainObject& ASource)
{
    TKdModificationTrackObjectBase::AssignOtherInfo(ASource);
    auto* source = dynamic_cast<TInfoObject*>(&ASource);
    if (!source)
        return;
    // Built without loading, since the entries come from the source and stored links of this
    // record would only be replaced. Calling Contacts() on the source loads its list if needed.
    FContacts = std::make_unique<TInfoContacts>(this, false);
    FContacts->Assign(source->Contacts());
    FFolders = std::make_unique<TInfoFolders>(this, false);
    FFolders->Assign(source->Folders());
    TqxAttachmentListEx list;
    list.SetAsString(source->Attachments());
    // What is written is the text returned by the list's Clone, not the source's own attachment
    // string.
    SetAttachments(list.Clone());
}

// The lists belong to the row just left, and any edits in them that were not saved go with them.
void TInfoObject::DataHolderScrolled()
{
    TKdModificationTrackObjectBase::DataHolderScrolled();
    FContacts.reset();
    FFolders.reset();
    if (!ReadOnly() && IsEffective())
        FOldPrivate = IsPrivate();
    // Told last, after the lists are dropped and OldPrivate is refreshed, so a listener that asks
    // for Contacts() or Folders() gets those of the new row.
    ContactsChanged();
    FoldersChanged();
}

// Handlers are tied only to columns the current data set has, because a query may select just some
// of them.
void TInfoObject::RegisterFieldOnChanges()
{
    TKdModificationTrackObjectBase::RegisterFieldOnChanges();
    const TInfoClass cls = InfoClassType();
    TqxDataSet& holder = DataHolder()->DataSet();
    if (holder.FindField(cls->GetAttachmentsFieldName()))
        RegisterFieldOnChange(cls->GetAttachmentsFieldName(),
                              TFieldOnChangeProc(this, &TInfoObject::AttachmentsChanged));
    // The comment handler writes the plain-text column, so it is registered only if both columns
    // are present. CommentChanged relies on this and uses CommentField() without a null test.
    if (!cls->GetCommentPlainTextFieldName().isEmpty() && holder.FindField(cls->GetCommentPlainTextFieldName()) &&
        CommentField())
        RegisterFieldOnChange(cls->GetCommentFieldName(), TFieldOnChangeProc(this, &TInfoObject::CommentChanged));
}

void TInfoObject::AttachmentsChanged() { UpdateAttachmentFlag(); }

void TInfoObject::UpdateAttachmentFlag()
{
    const bool flag = HasAttachmentLines(Attachments());
    // Writes only on a difference, so an unchanged flag does not modify the record. The NULL test
    // makes sure a flag never set gets a definite value.
    if (flag != AttachmentFlag() || FieldByName(AttachmentFlagColumn).IsNull())
        SetAttachmentFlag(flag);
}

// Keeps the plain-text copy in step with the rich text: an empty document clears it, and a
// document in this program's format is converted.
void TInfoObject::CommentChanged()
{
    const QByteArray document = CommentField()->AsBytes();
    // A document of an earlier program is never parsed: its stored plain text stays what the record shows.
    if (document.isEmpty())
        FieldByName(InfoClassType()->GetCommentPlainTextFieldName()).Clear();
    else if (TRichViewDocument::IsOurs(document))
        SetCommentPlainText(TRichViewUtils::GetPlainText(document, true));
}

// ---- the link lists ----

QList<int> TAssociatedInfos::IDs() const
{
    QList<int> ids;
    for (int i = 0; i < Count(); ++i)
        ids << GetAssociatedInfo(i)->ID();
    return ids;
}

QStringList TAssociatedInfos::NameArray() const
{
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        names << GetAssociatedInfo(i)->Name();
    return names;
}

QString TAssociatedInfos::Names() const { return GetDelimitedNames(NameArray()); }

// Takes the names by value because it sorts them. Names that differ only in case keep their order:
// "bob", "Ann", "ann" give "Ann, ann, bob".
QString TAssociatedInfos::GetDelimitedNames(QStringList ANames)
{
    std::stable_sort(ANames.begin(), ANames.end(),
                     [](const QString& AA, const QString& AB) { return AA.compare(AB, Qt::CaseInsensitive) < 0; });
    return ANames.join(QStringLiteral(", "));
}

int TAssociatedInfos::IndexOfID(int AID) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetAssociatedInfo(i)->ID() == AID)
            return i;
    return -1;
}

// True as soon as one of the keys is in the list; an empty argument gives false.
bool TAssociatedInfos::ContainsID(const QList<int>& AIDs) const
{
    for (int id : AIDs)
        if (ContainsID(id))
            return true;
    return false;
}

// A key not in the list is ignored, so callers need not check first.
void TAssociatedInfos::DeleteByID(int AID)
{
    if (const int index = IndexOfID(AID); index >= 0)
        Delete(index);
}

void TAssociatedInfos::ReplaceName(int AID, const QString& AName)
{
    const int index = IndexOfID(AID);
    if (index < 0)
        return;
    GetAssociatedInfo(index)->SetName(AName);
    // Renaming changes the entry, not the list, so the list has to be marked and its listeners
    // told by hand.
    SetModified(true);
    Changed();
}

// Does nothing for an empty list, so listeners hear nothing when there was nothing to remove.
void TAssociatedInfos::Clear()
{
    if (Count() == 0)
        return;
    FClearing = true;
    // Resets the flag even if the base Clear throws; a flag left on would silence the list from
    // then on.
    const auto done = qScopeGuard([this] { FClearing = false; });
    TqxObjectListEx::Clear();
    // Has to be reset before Changed(), which stays silent while the flag is set.
    FClearing = false;
    Changed();
}

std::unique_ptr<TObject> TAssociatedInfos::CloneItem(int AIndex) const
{
    const TAssociatedInfo* entry = GetAssociatedInfo(AIndex);
    return std::make_unique<TAssociatedInfo>(entry->ID(), entry->Name());
}

// A new record has no stored links, so its list is left empty and no query is made.
void TAssociatedInfos::LoadFromDatabase()
{
    if (!FInfoObject || FInfoObject->IsNew())
        return;
    // Mutes Changed() during the fill. The owner's pointer to this list is still null on first
    // use, so a listener calling Contacts() or Folders() now would start building a second list.
    FLoading = true;
    const auto done = qScopeGuard([this] { FLoading = false; });
    DoLoad();
    FLoading = false;
    // Adding the loaded entries counts as changes to the list, so the mark is taken off once they
    // are in.
    SetModified(false);
}

// A key occurs once at most. For one already present the existing index is returned, its name
// stays as it was, and the new entry is freed with its pointer.
int TAssociatedInfos::AddEntry(std::unique_ptr<TAssociatedInfo> AEntry)
{
    if (const int index = IndexOfID(AEntry->ID()); index >= 0)
        return index;
    if (AEntry->Name().isEmpty())
        AEntry->SetName(TqxRSStore::Sole().Get(QStringLiteral("NoName")));
    // The list was created as an owning one, so it takes over deleting the released entry.
    return TqxObjectListEx::Add(AEntry.release());
}

void TAssociatedInfos::Changed()
{
    if (!FLoading && !FClearing && FInfoObject)
        TellListeners();
}

// Loading is started here and not in the base constructor: DoLoad is virtual and pure there, and
// reaches this class's version only once the base part is built.
TInfoContacts::TInfoContacts(TInfoObject* AInfoObject, bool ALoad) : TAssociatedInfos(AInfoObject)
{
    if (ALoad)
        LoadFromDatabase();
}

int TInfoContacts::Add(int AID, const QString& AName)
{
    return AddEntry(std::make_unique<TAssociatedInfo>(AID, AName));
}

// The mapper of the record's own class fills this list by reference. Clearing first keeps a
// repeated load from mixing old entries with new.
void TInfoContacts::DoLoad()
{
    Clear();
    TInfoObjectMapper::WithMapperOf(InfoObject()->DomainClassType(),
                                    [&](TInfoObjectMapper& AMapper) { AMapper.GetInfoContacts(*this); });
}

void TInfoContacts::TellListeners() { InfoObject()->ContactsChanged(); }

void TInfoContacts::CheckIfRecordsDeletedByOtherUser()
{
    const TDomainClass contactClass = TInfoObject::Hooks().ContactClass;
    if (!contactClass || Count() == 0)
        return;
    // A contact in the recycle bin keeps its links (a restore brings them back): only a purged one is gone.
    const QList<int> gone = TKdOtherUserDeletedRecordMgr::GetDeletedByOtherUserRecordIDs(contactClass, IDs(), false);
    // Runs from the end, so a deletion does not shift entries still to be looked at.
    for (int i = Count() - 1; i >= 0; --i)
        if (gone.contains(GetAssociatedInfo(i)->ID()))
            Delete(i);
}

TInfoFolders::TInfoFolders(TInfoObject* AInfoObject, bool ALoad) : TAssociatedInfos(AInfoObject)
{
    if (ALoad)
        LoadFromDatabase();
}

int TInfoFolders::Add(int AID, const QString& AName, bool AIsDefault)
{
    return AddEntry(std::make_unique<TInfoFolder>(AID, AName, AIsDefault));
}

// Reads the folder record for its name and default mark; when those are known already, the
// three-argument form saves that read.
int TInfoFolders::Add(int AID)
{
    TDomainPtr<TFolder> folder = TDomainObject::Create<TFolder>(AID);
    return Add(AID, folder->DisplayName(), folder->IsDefault());
}

void TInfoFolders::Add(const QList<int>& AIDs)
{
    for (int id : AIDs)
        Add(id);
}

// Copies must be TInfoFolder too, because GetInfoFolder reads entries as that type; the base
// version would also lose the default mark.
std::unique_ptr<TObject> TInfoFolders::CloneItem(int AIndex) const
{
    const TInfoFolder* entry = GetInfoFolder(AIndex);
    return std::make_unique<TInfoFolder>(entry->ID(), entry->Name(), entry->IsDefault());
}

void TInfoFolders::DoLoad()
{
    Clear();
    TInfoObjectMapper::WithMapperOf(InfoObject()->DomainClassType(),
                                    [&](TInfoObjectMapper& AMapper) { AMapper.GetInfoFolders(*this); });
}

void TInfoFolders::TellListeners() { InfoObject()->FoldersChanged(); }

// Two steps in fixed order: purged folders go first, then a list that is empty gets the default
// folder. A record filed only in folders 3 and 8, both purged, therefore ends up in its type's
// default folder.
void TInfoFolders::CheckIfRecordsDeletedByOtherUser()
{
    if (Count() > 0) {
        const QList<int> gone =
            TKdOtherUserDeletedRecordMgr::GetDeletedByOtherUserRecordIDs(TFolder::ClassType(), IDs(), false);
        for (int i = Count() - 1; i >= 0; --i)
            if (gone.contains(GetInfoFolder(i)->ID()))
                Delete(i);
    }
    if (Count() == 0) {
        const int infoTypeID = InfoObject()->InfoTypeID();
        const TDefaultFolderInfo folder = TInfoTypeMgr::Sole()->GetDefaultFolder(infoTypeID);
        // If the type has no default folder, the list stays empty.
        if (folder.ID != TqxUtils::InvalidID)
            Add(folder.ID, folder.Name, true);
    }
}
