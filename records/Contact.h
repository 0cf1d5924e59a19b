#pragma once
// Contacts: the info object of record type 1 (T_Contact, read and written through V_Contact). TContactRec gives
// typed access to the columns; TContact adds the defaults of a new contact, the cleaning before a save, the photo
// list (C_Photos, the serializer's XML of TContactPhotos; the images are rows of T_ContactPhoto) and the snapshot
// the mapper compares to keep the birthday and anniversary events in step. The name automation (full name, its
// parts, title, abbreviations) is ContactNames.h, wired to the column changes by TContactFieldRelations.

#include "ContactTypes.h"
#include "InfoObjectBase.h"
#include "qxXmlSerializer.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class TContact;
class TContactFieldRelations;
class TContactPhotos;
class QImage;

// One photo of a contact: its row of T_ContactPhoto (Key) and the file it came from (a bare name stands for a
// file in the data file's attachment folder).
class TContactPhoto : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Key READ Key WRITE SetKey)
    Q_PROPERTY(QString PhotoFilePathName READ PhotoFilePathName WRITE SetPhotoFilePathName)
    Q_PROPERTY(QString Comment READ Comment WRITE SetComment)
public:
    TContactPhoto(TContactPhotos* APhotos, const QString& AFilePathName);

    int Key() const { return FKey; }
    void SetKey(int AValue) { FKey = AValue; }
    const QString& PhotoFilePathName() const { return FPhotoFilePathName; }
    // A different name (letter case ignored) marks the photo replaced and the list modified.
    void SetPhotoFilePathName(const QString& AValue);
    const QString& Comment() const { return FComment; }
    void SetComment(const QString& AValue);
    // The stored photo of another contact this one copies; the null identifier for none.
    int SourcePhotoKey() const { return FSourcePhotoKey; }
    void SetSourcePhotoKey(int AValue) { FSourcePhotoKey = AValue; }
    bool PhotoModified() const { return FPhotoModified; }
    void SetPhotoModified(bool AValue) { FPhotoModified = AValue; }
    // The file's extension without its dot.
    QString PhotoType() const;
    // The file the stored name stands for.
    QString PhotoFileFullPathName() const;
    // The picture: from the file for a photo not stored yet, else from its row. False when there is none; never
    // raises (the reason is logged).
    bool ShowPhoto(QImage& APicture) const;

private:
    friend class TContactPhotos;

    TContactPhotos* FPhotos;
    int FKey;
    QString FPhotoFilePathName;
    QString FComment;
    int FSourcePhotoKey;
    bool FPhotoModified = false;
};

// The photos of one contact in their order. Removing a stored photo keeps its key in DeletedKeys until the list
// is marked unchanged (after a save).
class TContactPhotos : public QObject, public ISerializableObjectList {
    Q_OBJECT
public:
    // Reads a stored contact's C_Photos; a damaged text raises EConvertError naming the contact.
    explicit TContactPhotos(TContact* AContact = nullptr, bool ALoad = true);
    ~TContactPhotos() override;

    TContact* Contact() const { return FContact; }
    TContactPhoto* GetPhoto(int AIndex) const { return FItems.at(std::size_t(AIndex)).get(); }
    // A photo for the file's absolute path.
    TContactPhoto* Add(const QString& AFilePathName);
    // The file copied into the attachment folder when the attachment options ask for it, and named as stored.
    TContactPhoto* Add(const QString& AFilePathName, const QString& AAttachFilePath);
    void Update(int AIndex, const QString& AFilePathName);
    void Update(int AIndex, const QString& AFilePathName, const QString& AAttachFilePath);
    void Delete(int AIndex);
    // Copies of the source's photos (their rows are copied at the next save); DeletedKeys emptied.
    void Assign(const TContactPhotos& ASource);

    QString AsString() const;
    // Replaces the items; an empty text gives none, a text that is not a photo list raises EConvertError and
    // leaves the list as it was.
    void SetAsString(const QString& AValue);
    const QList<int>& DeletedKeys() const { return FDeletedKeys; }
    bool Modified() const { return FModified; }
    // False empties DeletedKeys and clears every photo's PhotoModified.
    void SetModified(bool AValue);
    // An exact copy of the list (keys, marks, DeletedKeys), which Restore puts back after a failed save.
    std::unique_ptr<TContactPhotos> Backup() const;
    void Restore(const TContactPhotos& ABackup);

    // ISerializableObjectList
    QObject* Add() override;
    void Clear() override;
    int Count() const override { return int(FItems.size()); }
    QObject* Items(int AIndex) const override { return GetPhoto(AIndex); }

private:
    TContact* FContact;
    std::vector<std::unique_ptr<TContactPhoto>> FItems;
    QList<int> FDeletedKeys;
    bool FModified = false;
};

// Typed access to the contact columns.
class TContactRec : public TInfoObject {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TInfoObject::TMeta {
    public:
        using TInfoObject::TMeta::TMeta;
        QString GetNameFieldName() const override { return QStringLiteral("C_FullName"); }
    };

    QString Salutation() const { return Str("C_Salutation"); }
    void SetSalutation(const QString& AValue) { SetStr("C_Salutation", AValue); }
    QString FirstName() const { return Str("C_FirstName"); }
    void SetFirstName(const QString& AValue) { SetStr("C_FirstName", AValue); }
    QString MiddleName() const { return Str("C_MiddleName"); }
    void SetMiddleName(const QString& AValue) { SetStr("C_MiddleName", AValue); }
    QString LastName() const { return Str("C_LastName"); }
    void SetLastName(const QString& AValue) { SetStr("C_LastName", AValue); }
    QString FullName() const { return Str("C_FullName"); }
    void SetFullName(const QString& AValue) { SetStr("C_FullName", AValue); }
    QString FullNameAbbr() const { return Str("C_FullNameAbbr"); }
    void SetFullNameAbbr(const QString& AValue) { SetStr("C_FullNameAbbr", AValue); }
    QString Title() const { return Str("C_Title"); }
    void SetTitle(const QString& AValue) { SetStr("C_Title", AValue); }
    QString TitleAbbr() const { return Str("C_TitleAbbr"); }
    void SetTitleAbbr(const QString& AValue) { SetStr("C_TitleAbbr", AValue); }
    QString Nickname() const { return Str("C_Nickname"); }
    void SetNickname(const QString& AValue) { SetStr("C_Nickname", AValue); }
    TFullNameOrder FullNameOrder() const { return TFullNameOrder(Int("C_FullNameOrder")); }
    void SetFullNameOrder(TFullNameOrder AValue) { SetInt("C_FullNameOrder", AValue); }
    TContactTitleOrder TitleOrder() const { return TContactTitleOrder(Int("C_TitleOrder")); }
    void SetTitleOrder(TContactTitleOrder AValue) { SetInt("C_TitleOrder", AValue); }
    TGenderType Gender() const { return TGenderType(Int("C_Gender")); }
    void SetGender(TGenderType AValue) { SetInt("C_Gender", AValue); }
    // The null date for NULL, both ways.
    TDateTime Birthday() const;
    void SetBirthday(TDateTime AValue);
    TDateTime Anniversary() const;
    void SetAnniversary(TDateTime AValue);
    int BirthdayCalendarID() const { return GetIDValue(QStringLiteral("C_BirthdayCalendarID")); }
    void SetBirthdayCalendarID(int AValue) { SetIDValue(QStringLiteral("C_BirthdayCalendarID"), AValue); }
    int AnniversaryCalendarID() const { return GetIDValue(QStringLiteral("C_AnniversaryCalendarID")); }
    void SetAnniversaryCalendarID(int AValue) { SetIDValue(QStringLiteral("C_AnniversaryCalendarID"), AValue); }
    bool RemindBirthday() const { return Bool("C_RemindBirthday"); }
    void SetRemindBirthday(bool AValue) { SetBool("C_RemindBirthday", AValue); }
    bool RemindAnniversary() const { return Bool("C_RemindAnniversary"); }
    void SetRemindAnniversary(bool AValue) { SetBool("C_RemindAnniversary", AValue); }
    QString Spouse() const { return Str("C_Spouse"); }
    void SetSpouse(const QString& AValue) { SetStr("C_Spouse", AValue); }
    QString Family() const { return Str("C_Family"); }
    void SetFamily(const QString& AValue) { SetStr("C_Family", AValue); }
    QString Hobby() const { return Str("C_Hobby"); }
    void SetHobby(const QString& AValue) { SetStr("C_Hobby", AValue); }
    QString Specialty() const { return Str("C_Specialty"); }
    void SetSpecialty(const QString& AValue) { SetStr("C_Specialty", AValue); }
    QString Strength() const { return Str("C_Strength"); }
    void SetStrength(const QString& AValue) { SetStr("C_Strength", AValue); }
    QString Personality() const { return Str("C_Personality"); }
    void SetPersonality(const QString& AValue) { SetStr("C_Personality", AValue); }
    TMailingAddressType MailingAddressType() const { return TMailingAddressType(Int("C_MailingAddressType")); }
    void SetMailingAddressType(TMailingAddressType AValue) { SetInt("C_MailingAddressType", AValue); }
    QString HomeStreet() const { return Str("C_HomeStreet"); }
    void SetHomeStreet(const QString& AValue) { SetStr("C_HomeStreet", AValue); }
    QString HomeCity() const { return Str("C_HomeCity"); }
    void SetHomeCity(const QString& AValue) { SetStr("C_HomeCity", AValue); }
    QString HomeState() const { return Str("C_HomeState"); }
    void SetHomeState(const QString& AValue) { SetStr("C_HomeState", AValue); }
    QString HomeZipcode() const { return Str("C_HomeZipcode"); }
    void SetHomeZipcode(const QString& AValue) { SetStr("C_HomeZipcode", AValue); }
    QString HomeCountry() const { return Str("C_HomeCountry"); }
    void SetHomeCountry(const QString& AValue) { SetStr("C_HomeCountry", AValue); }
    QString HomePhone() const { return Str("C_HomePhone"); }
    void SetHomePhone(const QString& AValue) { SetStr("C_HomePhone", AValue); }
    QString HomePhone2() const { return Str("C_HomePhone2"); }
    void SetHomePhone2(const QString& AValue) { SetStr("C_HomePhone2", AValue); }
    QString HomePhone3() const { return Str("C_HomePhone3"); }
    void SetHomePhone3(const QString& AValue) { SetStr("C_HomePhone3", AValue); }
    QString HomePhone4() const { return Str("C_HomePhone4"); }
    void SetHomePhone4(const QString& AValue) { SetStr("C_HomePhone4", AValue); }
    QString HomeFax() const { return Str("C_HomeFax"); }
    void SetHomeFax(const QString& AValue) { SetStr("C_HomeFax", AValue); }
    QString PersonalWebPage() const { return Str("C_PersonalWebPage"); }
    void SetPersonalWebPage(const QString& AValue) { SetStr("C_PersonalWebPage", AValue); }
    QString Company() const { return Str("C_Company"); }
    void SetCompany(const QString& AValue) { SetStr("C_Company", AValue); }
    QString Department() const { return Str("C_Department"); }
    void SetDepartment(const QString& AValue) { SetStr("C_Department", AValue); }
    QString Office() const { return Str("C_Office"); }
    void SetOffice(const QString& AValue) { SetStr("C_Office", AValue); }
    QString Assistant() const { return Str("C_Assistant"); }
    void SetAssistant(const QString& AValue) { SetStr("C_Assistant", AValue); }
    // C_JobTitle, as the current schema names the column.
    QString WorkPosition() const { return Str("C_JobTitle"); }
    void SetWorkPosition(const QString& AValue) { SetStr("C_JobTitle", AValue); }
    QString Chief() const { return Str("C_Supervisor"); }
    void SetChief(const QString& AValue) { SetStr("C_Supervisor", AValue); }
    QString BusinessStreet() const { return Str("C_BusinessStreet"); }
    void SetBusinessStreet(const QString& AValue) { SetStr("C_BusinessStreet", AValue); }
    QString BusinessCity() const { return Str("C_BusinessCity"); }
    void SetBusinessCity(const QString& AValue) { SetStr("C_BusinessCity", AValue); }
    QString BusinessState() const { return Str("C_BusinessState"); }
    void SetBusinessState(const QString& AValue) { SetStr("C_BusinessState", AValue); }
    QString BusinessZipcode() const { return Str("C_BusinessZipcode"); }
    void SetBusinessZipcode(const QString& AValue) { SetStr("C_BusinessZipcode", AValue); }
    QString BusinessCountry() const { return Str("C_BusinessCountry"); }
    void SetBusinessCountry(const QString& AValue) { SetStr("C_BusinessCountry", AValue); }
    QString BusinessPhone() const { return Str("C_BusinessPhone"); }
    void SetBusinessPhone(const QString& AValue) { SetStr("C_BusinessPhone", AValue); }
    QString BusinessPhone2() const { return Str("C_BusinessPhone2"); }
    void SetBusinessPhone2(const QString& AValue) { SetStr("C_BusinessPhone2", AValue); }
    QString BusinessPhone3() const { return Str("C_BusinessPhone3"); }
    void SetBusinessPhone3(const QString& AValue) { SetStr("C_BusinessPhone3", AValue); }
    QString BusinessPhone4() const { return Str("C_BusinessPhone4"); }
    void SetBusinessPhone4(const QString& AValue) { SetStr("C_BusinessPhone4", AValue); }
    QString BusinessFax() const { return Str("C_BusinessFax"); }
    void SetBusinessFax(const QString& AValue) { SetStr("C_BusinessFax", AValue); }
    QString BusinessWebPage() const { return Str("C_BusinessWebPage"); }
    void SetBusinessWebPage(const QString& AValue) { SetStr("C_BusinessWebPage", AValue); }
    QString Email() const { return Str("C_Email"); }
    void SetEmail(const QString& AValue) { SetStr("C_Email", AValue); }
    QString Email2() const { return Str("C_Email2"); }
    void SetEmail2(const QString& AValue) { SetStr("C_Email2", AValue); }
    QString Email3() const { return Str("C_Email3"); }
    void SetEmail3(const QString& AValue) { SetStr("C_Email3", AValue); }
    QString Email4() const { return Str("C_Email4"); }
    void SetEmail4(const QString& AValue) { SetStr("C_Email4", AValue); }
    QString Mobile() const { return Str("C_Mobile"); }
    void SetMobile(const QString& AValue) { SetStr("C_Mobile", AValue); }
    QString Mobile2() const { return Str("C_Mobile2"); }
    void SetMobile2(const QString& AValue) { SetStr("C_Mobile2", AValue); }
    QString Mobile3() const { return Str("C_Mobile3"); }
    void SetMobile3(const QString& AValue) { SetStr("C_Mobile3", AValue); }
    QString Mobile4() const { return Str("C_Mobile4"); }
    void SetMobile4(const QString& AValue) { SetStr("C_Mobile4", AValue); }
    QString IM() const { return Str("C_IM"); }
    void SetIM(const QString& AValue) { SetStr("C_IM", AValue); }
    QString IM2() const { return Str("C_IM2"); }
    void SetIM2(const QString& AValue) { SetStr("C_IM2", AValue); }
    QString IM3() const { return Str("C_IM3"); }
    void SetIM3(const QString& AValue) { SetStr("C_IM3", AValue); }
    QString IM4() const { return Str("C_IM4"); }
    void SetIM4(const QString& AValue) { SetStr("C_IM4", AValue); }
    bool PhotoFlag() const { return Bool("C_PhotoFlag"); }
    void SetPhotoFlag(bool AValue) { SetBool("C_PhotoFlag", AValue); }

    // The column's text; NULL reads as the empty text.
    QString Str(const char* AColumn) const;
    // An empty text writes NULL.
    void SetStr(const char* AColumn, const QString& AValue);

protected:
    int Int(const char* AColumn) const;
    void SetInt(const char* AColumn, int AValue);
    bool Bool(const char* AColumn) const;
    void SetBool(const char* AColumn, bool AValue);
};

class TContact : public TContactRec {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TContactRec::TMeta {
    public:
        using TContactRec::TMeta::TMeta;
        QString InfoTypeGUID() const override { return QStringLiteral("{110E1CE1-5702-4992-8160-FE3E9D078F36}"); }
        QString InfoTypeName() const override;
        QString InfoTypePluralName() const override;
        QString TitleOfAll() const override;
        QString TitleOfDeleted() const override;
        QString TitleOfMyInfos() const override;
        int ImageIndex() const override { return 21; }
        int ImageIndexOfAll() const override { return 21; }
        int SelectedIndexOfAll() const override { return 21; }
        QString GotoShortCut() const override { return QStringLiteral("Ctrl+1"); }
        QString NewInfoShortCut() const override { return QStringLiteral("Shift+Ctrl+C"); }
        TGeneralViewSettingRec DefaultGeneralViewSetting() const override;
        QStringList GetAbbrFieldNames() const override;
    };

    TContact();
    ~TContact() override;

    // Made on first use: read from C_Photos for a stored contact (EConvertError when that text is damaged).
    TContactPhotos& Photos();
    TContactPhotos* PhotosObject() const { return FPhotos.get(); }
    bool PhotosModified() const;
    TqxField& PhotosField() const;

    // Against the snapshot of the stored values.
    bool NameModified() const;
    bool BirthdayModified() const;
    bool AnniversaryModified() const;
    bool RemindBirthdayModified() const { return RemindBirthday() != FOldRemindBirthday; }
    bool RemindAnniversaryModified() const { return RemindAnniversary() != FOldRemindAnniversary; }

    void EnsureLoadOtherInfo() override;
    void PrepareForSave() override;
    bool GetModified() const override;
    void SetModified(bool AValue) override;

protected:
    void InitNew() override;
    void AssignOtherInfo(TDomainObject& ASource) override;
    void DataHolderScrolled() override;
    void RegisterFieldOnChanges() override;

private:
    void TakeSnapshot();
    void PackColumns(const char* const* AColumns);

    std::unique_ptr<TContactPhotos> FPhotos;
    std::unique_ptr<TContactFieldRelations> FFieldRelations;
    QString FOldName;
    TDateTime FOldBirthday = 0;
    int FOldBirthdayCalendarID = 0;
    TDateTime FOldAnniversary = 0;
    int FOldAnniversaryCalendarID = 0;
    bool FOldRemindBirthday = false;
    bool FOldRemindAnniversary = false;
};
