#pragma once
// TInfoObject: the base of every record the user sees in a list, an editor or the recycle bin (contacts, events,
// tasks, diary entries, notes, desktop notes, passwords, registration codes, e-mail and FTP accounts, favourite
// URLs). It adds what they share to the tracked record: privacy, the recycle-bin flag, priority, the attachment
// list, the rich-text comment with its plain-text copy, the folder, category and contact summaries, the links to
// folders and contacts (loaded on first use), an optional user order and parent. Info objects are read and
// written through the privacy views ("V_Event" for T_Event). Its mapper is TInfoObjectMapper.
//
// TAssociatedInfos and its two kinds, TInfoContacts and TInfoFolders, are an info object's links as it edits
// them: owned by the record, filled from the link tables on first use, written whole by the mapper when changed.

#include "KdModificationTrackObjectBase.h"
#include "KdTypes.h"
#include "qxClasses.h"
#include "qxObjectList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TInfoObject;
class TInfoObjectMeta;
class TInfoContacts;
class TInfoFolders;

// A record class of an info type.
using TInfoClass = const TInfoObjectMeta*;
using TInfoClassDynArray = QList<TInfoClass>;
// Told with the record whose folder or contact list changed.
using TOnAssociatedInfosModifiedEvent = TqxMethod<TInfoObject&>;

// How a record type's list page starts out.
struct TGeneralViewSettingRec {
    bool AllowToggleShowDetails = true;
    bool ShowDetails = false;
    bool ShowDetailsAtLeft = true;
    bool AllowToggleShowComment = true;
    bool ShowComment = false;
    double DetailsCommentHeightPercent = 25.0;
    double CommentWidthPercent = 50.0;
    bool AllowSetShowDetailsFieldRange = true;
    int ShowDetailsFieldRange = 0;
    bool AllowLocateOrFilter = false;
    TLocateOrFilterType LocateOrFilterType = TLocateOrFilterType::loftLocate;
    bool ShowRecordsOfSubFolders = true;
};

// What the info objects ask of the record types and application settings, which stand above them. The record
// layer installs these at start-up; each one left empty gives the least behaviour written beside it.
struct TInfoObjectHooks {
    // The user rights' checks; with AShowMessage a refusal is shown. Empty: allowed.
    std::function<bool(TDomainObject& AInfoObject, bool AShowMessage)> CanDeleteInfoObject;
    std::function<bool(TDomainObject& AInfoObject, bool AShowMessage)> CanUnDeleteInfoObject;
    // The per-file setting that makes new records of the class private. Empty: public.
    std::function<bool(TDomainClass AInfoClass)> InfoDefaultPrivate;
    // The columns of the type's custom fields of the Boolean kind, which start false. Empty: no custom fields.
    std::function<QStringList(int AInfoTypeID)> BooleanCustomFieldNames;
    // The folder tree (records/ TFolderUtils): the type's default folder, and whether a folder lies below another
    // (a parent chain that loops ends). Empty: the info-type manager and the folder queries answer.
    std::function<bool(int AInfoTypeID, int AFolderID)> IsDefaultFolder;
    std::function<bool(int AInfoTypeID, int AChildFolderID, int AParentFolderID)> IsOneOfChildFolders;
    // The contact record class, whose renames and deletes the contact lists follow and which the searches give
    // the contact column groups. Null: none.
    TDomainClass ContactClass = nullptr;
};

// The class operations of info objects. A record type derives its own from this one and answers its GUID,
// names, titles and images; the base answers none.
class TInfoObjectMeta : public TKdModificationTrackMeta {
public:
    using TKdModificationTrackMeta::TKdModificationTrackMeta;

    // "V" and the table name from its second character on: the privacy view.
    QString GetTableName() const override;
    int RecordTypeID() const override { return InfoTypeID(); }
    QString RecordTypePluralName() const override { return InfoTypePluralName(); }

    // The place of exactly this class (not a subclass) among the eleven info types, 1 to 11; -1 for any other.
    int InfoTypeID() const;
    // The class's records form a tree (it has a parent column).
    bool CanShowAsTreeView() const { return !GetParentIDFieldName().isEmpty(); }

    virtual QString GetOrderFieldName() const { return {}; }
    virtual QString GetParentIDFieldName() const { return {}; }
    virtual QString GetCommentFieldName() const { return QStringLiteral("C_Comment"); }
    virtual QString GetCommentFieldDisplayName() const;
    // Empty for a class that keeps its plain text itself.
    virtual QString GetCommentPlainTextFieldName() const { return QStringLiteral("C_CommentPlainText"); }
    virtual QString GetAttachmentsFieldName() const { return QStringLiteral("C_Attachments"); }
    // The braced upper-case GUID text of the info type.
    virtual QString InfoTypeGUID() const { return {}; }
    virtual QString InfoTypeName() const { return {}; }
    virtual QString InfoTypePluralName() const { return {}; }
    virtual QString TitleOfAll() const { return {}; }
    virtual QString TitleOfDeleted() const { return {}; }
    virtual QString TitleOfMyInfos() const { return {}; }
    virtual int ImageIndex() const { return -1; }
    virtual int ImageIndexOfAll() const { return -1; }
    virtual int SelectedIndexOfAll() const { return -1; }
    virtual int ImageIndexOfDeleted() const;
    virtual int SelectedIndexOfDeleted() const;
    virtual int ImageIndexOfRootFolder() const;
    virtual int SelectedIndexOfRootFolder() const;
    virtual int ImageIndexOfSubFolder() const;
    virtual int SelectedIndexOfSubFolder() const;
    virtual QString GotoShortCut() const { return {}; }
    virtual QString NewInfoShortCut() const { return {}; }
    virtual TGeneralViewSettingRec DefaultGeneralViewSetting() const { return {}; }
    virtual QString DefaultStretchColumnFieldName() const { return GetNameFieldName(); }
    virtual bool AllowSetContacts() const { return true; }
    virtual bool AllowSetPriority() const { return true; }
    // Columns that hold pinyin abbreviations.
    virtual QStringList GetAbbrFieldNames() const { return {}; }
};

// The info-object class of a record class; null for any other.
inline TInfoClass AsInfoClass(TDomainClass AClass) { return dynamic_cast<TInfoClass>(AClass); }

class TInfoObject : public TKdModificationTrackObjectBase {
    QX_DOMAIN_OBJECT
public:
    using TMeta = TInfoObjectMeta;
    static TInfoObjectHooks& Hooks();
    // The default user order of a record with this key: the key times the largest double over 2147483647, so
    // newer records sort later and consecutive keys lie far apart.
    static double GetDefaultOrder(int AKey);

    TInfoObject();
    ~TInfoObject() override;

    TInfoClass InfoClassType() const { return static_cast<TInfoClass>(DomainClassType()); }
    int InfoTypeID() const { return InfoClassType()->InfoTypeID(); }

    bool IsPrivate() const;
    void SetIsPrivate(bool AValue);
    // C_Private as it was loaded or last marked unchanged: what the rights checks compare an edit with.
    bool OldPrivate() const { return FOldPrivate; }
    // The order column (tasks only; a caller error for other classes).
    double Order() const;
    void SetOrder(double AValue);
    bool DeletedFlag() const;
    void SetDeletedFlag(bool AValue);
    bool AttachmentFlag() const;
    void SetAttachmentFlag(bool AValue);
    // The null identifier for a class without a parent column or a NULL parent.
    int ParentID() const;
    void SetParentID(int AValue);
    QString FolderIDs() const;
    QString Categories() const;
    QString ContactNames() const;
    QString Attachments() const;
    // Trimmed; nothing left writes NULL.
    void SetAttachments(const QString& AValue);
    TKdPriority Priority() const;
    void SetPriority(TKdPriority AValue);
    QString CommentPlainText() const;
    void SetCommentPlainText(const QString& AValue);
    QString MobileComment() const;
    void SetMobileComment(const QString& AValue);

    // Created, and loaded for a stored record, on first use.
    TInfoContacts& Contacts();
    TInfoFolders& Folders();
    // Null while not loaded.
    TInfoContacts* ContactsObject() const { return FContacts.get(); }
    TInfoFolders* FoldersObject() const { return FFolders.get(); }
    bool ContactsModified() const;
    bool FoldersModified() const;

    // The holder's fields of those columns; null when it has none.
    TqxField* CommentField() const;
    TqxField* ParentIDField() const;

    // The summaries: whole items only, as many as the column holds.
    void SetCategories(const QStringList& AValues);
    void SetContactNames(const QStringList& AValues);
    void SetFolderIDs(const QList<int>& AValues);

    void AttachContactsModifiedEvent(const TOnAssociatedInfosModifiedEvent& AEvent);
    void DetachContactsModifiedEvent(const TOnAssociatedInfosModifiedEvent& AEvent);
    void AttachFoldersModifiedEvent(const TOnAssociatedInfosModifiedEvent& AEvent);
    void DetachFoldersModifiedEvent(const TOnAssociatedInfosModifiedEvent& AEvent);
    // Told by the lists: every change outside loading, and a move to another row.
    void ContactsChanged();
    void FoldersChanged();

    // Lets the user pick files to attach (or to link); false when the attachment text stays as it was.
    bool InsertAttachFile();
    bool InsertLinkToFile();
    // "Copy of" and the current display name.
    virtual void SetNameAsCopy();

    void EnsureLoadOtherInfo() override;
    void DomainUpdated(TDomainObject* AObject) override;
    void DomainDeleted(TDomainObject* AObject) override;
    void PrepareForSave() override;
    void SetKey(int AValue) override;
    bool GetModified() const override;
    void SetModified(bool AValue) override;

protected:
    void InitNew() override;
    void AssignOtherInfo(TDomainObject& ASource) override;
    void DataHolderScrolled() override;
    void RegisterFieldOnChanges() override;
    void RegisterObservers(bool ADoRegister) override;

private:
    bool InsertFiles(bool ALinks);
    void SetJoined(const QString& AFieldName, const QStringList& AItems, const QString& ASeparator);
    void AttachmentsChanged();
    void CommentChanged();
    void UpdateAttachmentFlag();

    std::unique_ptr<TInfoContacts> FContacts;
    std::unique_ptr<TInfoFolders> FFolders;
    // The contact class its observers were registered for, which they leave even when the hook changed since.
    TDomainClass FObservedContactClass = nullptr;
    bool FOldPrivate = false;
    std::unique_ptr<TMethodList<TInfoObject&>> FContactsModifiedListeners;
    std::unique_ptr<TMethodList<TInfoObject&>> FFoldersModifiedListeners;
};

// One link entry: the linked record's key and display name.
class TAssociatedInfo : public TObject {
public:
    TAssociatedInfo(int AID, QString AName) : FID(AID), FName(std::move(AName)) {}
    int ID() const { return FID; }
    void SetID(int AValue) { FID = AValue; }
    const QString& Name() const { return FName; }
    void SetName(const QString& AValue) { FName = AValue; }

private:
    int FID;
    QString FName;
};

class TInfoFolder : public TAssociatedInfo {
public:
    TInfoFolder(int AID, QString AName, bool AIsDefault)
        : TAssociatedInfo(AID, std::move(AName)), FIsDefault(AIsDefault)
    {
    }
    bool IsDefault() const { return FIsDefault; }
    void SetIsDefault(bool AValue) { FIsDefault = AValue; }

private:
    bool FIsDefault;
};

// An owning list of link entries of one record; every change marks it modified and, outside loading, tells the
// owner's listeners of this list.
class TAssociatedInfos : public TqxObjectListEx {
public:
    explicit TAssociatedInfos(TInfoObject* AInfoObject) : TqxObjectListEx(true), FInfoObject(AInfoObject) {}

    TInfoObject* InfoObject() const { return FInfoObject; }
    TAssociatedInfo* GetAssociatedInfo(int AIndex) const { return GetItemAs<TAssociatedInfo>(AIndex); }
    QList<int> IDs() const;
    // Sorted ignoring letter case, joined by ", ".
    QString Names() const;
    // In list order.
    QStringList NameArray() const;
    static QString GetDelimitedNames(QStringList ANames);

    int IndexOfID(int AID) const;
    bool ContainsID(int AID) const { return IndexOfID(AID) >= 0; }
    bool ContainsID(const QList<int>& AIDs) const;
    void DeleteByID(int AID);
    void ReplaceName(int AID, const QString& AName);
    // One notification for the whole clearing.
    void Clear() override;
    // Drops the entries whose records other users deleted.
    virtual void CheckIfRecordsDeletedByOtherUser() = 0;

    std::unique_ptr<TObject> CloneItem(int AIndex) const override;

protected:
    // Fills a stored record's list from the database, then marks it unchanged.
    void LoadFromDatabase();
    virtual void DoLoad() = 0;
    // The entry of a new key; its name "Untitled" when empty.
    int AddEntry(std::unique_ptr<TAssociatedInfo> AEntry);
    virtual void TellListeners() = 0;
    void Changed() override;

private:
    TInfoObject* FInfoObject;
    bool FLoading = false;
    bool FClearing = false;
};

class TInfoContacts : public TAssociatedInfos {
public:
    // Loads the links of a stored record unless told not to.
    explicit TInfoContacts(TInfoObject* AInfoObject, bool ALoad = true);
    using TAssociatedInfos::Add;
    // The index of the entry with that key, added when new.
    int Add(int AID, const QString& AName);
    // Contacts deleted by other users, or in the recycle bin, leave the list (network installation only).
    void CheckIfRecordsDeletedByOtherUser() override;

protected:
    void DoLoad() override;
    void TellListeners() override;
};

class TInfoFolders : public TAssociatedInfos {
public:
    explicit TInfoFolders(TInfoObject* AInfoObject, bool ALoad = true);
    using TAssociatedInfos::Add;
    TInfoFolder* GetInfoFolder(int AIndex) const { return GetItemAs<TInfoFolder>(AIndex); }
    int Add(int AID, const QString& AName, bool AIsDefault);
    // The folder read by key, with its display name and default mark.
    int Add(int AID);
    void Add(const QList<int>& AIDs);
    // Folders deleted by other users leave the list; an empty list then holds the type's default folder.
    void CheckIfRecordsDeletedByOtherUser() override;

    std::unique_ptr<TObject> CloneItem(int AIndex) const override;

protected:
    void DoLoad() override;
    void TellListeners() override;
};
