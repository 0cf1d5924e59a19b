/*
 * Carries a contact's edits from its photo list and columns into a record ready to store, and back
 * to the unchanged state. A photo reports a change to the list that owns it, the list's flag feeds
 * the contact's GetModified, and PrepareForSave then writes the list, the photo flag, the
 * reminders and the packed phone and e-mail slots into the columns. SetModified(false) closes the
 * cycle by dropping deleted keys and photo marks and renewing the snapshot, so comparisons with
 * the old values must come before it. The photo list is loaded on demand and discarded when the
 * record scrolls, so pointers into it must not be kept across rows.
 */
#include "Contact.h"

#include "CalendarMgr.h"
#include "ContactMapper.h"
#include "ContactNames.h"
#include "KdRSStore.h"
#include "Options.h"
#include "RecordsLog.h"
#include "qxAttachmentUtils.h"
#include "qxDateUtils.h"
#include "qxException.h"
#include "qxFileUtils.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QImage>

namespace {

using TqxUtils::InvalidID;

QString Text(const char* AKey) { return TKdRSStore::Sole().Get(QString::fromLatin1(AKey)); }

// The four slots of each group packed on save, so that no empty slot precedes a filled one.
const char* const BusinessPhones[] = {"C_BusinessPhone", "C_BusinessPhone2", "C_BusinessPhone3", "C_BusinessPhone4"};
const char* const HomePhones[] = {"C_HomePhone", "C_HomePhone2", "C_HomePhone3", "C_HomePhone4"};
const char* const Mobiles[] = {"C_Mobile", "C_Mobile2", "C_Mobile3", "C_Mobile4"};
const char* const Emails[] = {"C_Email", "C_Email2", "C_Email3", "C_Email4"};

}  // namespace

// ---- TContactPhoto ----

TContactPhoto::TContactPhoto(TContactPhotos* APhotos, const QString& AFilePathName)
    : FPhotos(APhotos), FKey(InvalidID), FPhotoFilePathName(AFilePathName), FSourcePhotoKey(InvalidID)
{
}

void TContactPhoto::SetPhotoFilePathName(const QString& AValue)
{
    // Returning here also keeps the old spelling: "A.JPG" given for "a.jpg" changes nothing, not
    // even the letter case.
    if (FPhotoFilePathName.compare(AValue, Qt::CaseInsensitive) == 0)
        return;
    FPhotoFilePathName = AValue;
    FPhotoModified = true;
    if (FPhotos)
        FPhotos->SetModified(true);
}

void TContactPhoto::SetComment(const QString& AValue)
{
    if (FComment == AValue)
        return;
    // Only the list is marked. FPhotoModified stays as it is because the comment belongs to the
    // list's XML, while that mark tells ShowPhoto to prefer the file over the stored picture.
    FComment = AValue;
    if (FPhotos)
        FPhotos->SetModified(true);
}

// Only the part after the last dot counts: "portrait.final.jpg" gives "jpg", and a name without a
// dot gives an empty text.
QString TContactPhoto::PhotoType() const { return QFileInfo(FPhotoFilePathName).suffix(); }

QString TContactPhoto::PhotoFileFullPathName() const
{
    return TqxAttachmentUtils::GetAttachFileLocation(FPhotoFilePathName);
}

bool TContactPhoto::ShowPhoto(QImage& APicture) const
{
    try {
        // A replaced photo still has its old key, but its row holds the previous picture, so the
        // file is read until the mark is cleared. A copy made by Assign has no key and takes the
        // same path.
        if (FKey == InvalidID || FPhotoModified) {
            const QString file = PhotoFileFullPathName();
            return QFileInfo(file).isFile() && APicture.load(file);
        }
        TDomainPtr<TContactPhotoObject> row = TDomainObject::Create<TContactPhotoObject>(FKey);
        return !row->IsNew() && APicture.loadFromData(row->DataField().AsBytes());
    } catch (const std::exception& AError) {
        qCWarning(lcRecords) << "The photo" << FPhotoFilePathName << "cannot be shown:" << AError.what();
        return false;
    }
}

// ---- TContactPhotos ----

TContactPhotos::TContactPhotos(TContact* AContact, bool ALoad) : FContact(AContact)
{
    // A list without a contact, or for a new one, starts empty. SetAsString uses such a list as
    // its scratch copy, which is why constructing it does not read C_Photos again.
    if (ALoad && AContact && !AContact->IsNew()) {
        SetAsString(AContact->PhotosField().AsString());
        // Reading marks the list modified, and setting each name marks its photo replaced. Without
        // this reset a contact merely opened would look edited.
        SetModified(false);
    }
}

TContactPhotos::~TContactPhotos() = default;

TContactPhoto* TContactPhotos::Add(const QString& AFilePathName)
{
    // The list owns the photo. The returned pointer survives later additions, since the vector
    // moves only the owning pointers, but not the photo's removal or a reload of the list.
    FItems.push_back(std::make_unique<TContactPhoto>(this, TFileUtils::GetFullPathFileName(AFilePathName)));
    SetModified(true);
    return FItems.back().get();
}

TContactPhoto* TContactPhotos::Add(const QString& AFilePathName, const QString& AAttachFilePath)
{
    const QString file = TqxAttachmentUtils::AutoCopyAttachFileIfRequirement(AFilePathName, AAttachFilePath);
    // The name is built from the path the copy step returned, not from AFilePathName, so a photo
    // copied into the folder is recorded by its copy.
    FItems.push_back(
        std::make_unique<TContactPhoto>(this, TqxAttachmentUtils::FormatAttachFileNameForSave(file, AAttachFilePath)));
    SetModified(true);
    return FItems.back().get();
}

void TContactPhotos::Update(int AIndex, const QString& AFilePathName)
{
    GetPhoto(AIndex)->SetPhotoFilePathName(TFileUtils::GetFullPathFileName(AFilePathName));
}

void TContactPhotos::Update(int AIndex, const QString& AFilePathName, const QString& AAttachFilePath)
{
    const QString file = TqxAttachmentUtils::AutoCopyAttachFileIfRequirement(AFilePathName, AAttachFilePath);
    GetPhoto(AIndex)->SetPhotoFilePathName(TqxAttachmentUtils::FormatAttachFileNameForSave(file, AAttachFilePath));
}

void TContactPhotos::Delete(int AIndex)
{
    // The key has to be read before the erase destroys the photo. A bad index, negative ones
    // included, raises std::out_of_range here, before anything has changed. A photo without a key
    // has no row to remove, so nothing is remembered for it.
    const int key = GetPhoto(AIndex)->Key();
    if (key != InvalidID)
        FDeletedKeys << key;
    FItems.erase(FItems.begin() + AIndex);
    SetModified(true);
}

void TContactPhotos::Assign(const TContactPhotos& ASource)
{
    // ASource must be another list, because the items are emptied before it is read.
    FItems.clear();
    for (int i = 0; i < ASource.Count(); ++i) {
        const TContactPhoto* source = ASource.GetPhoto(i);
        auto copy = std::make_unique<TContactPhoto>(this, source->PhotoFilePathName());
        // The copy's own Key stays null, so it never shares a row with its source. Copying a copy
        // passes on the first origin: a source stored as 12 gives 12, and an unsaved source that
        // itself copies 12 gives 12 as well.
        copy->SetSourcePhotoKey(source->Key() != InvalidID ? source->Key() : source->SourcePhotoKey());
        FItems.push_back(std::move(copy));
    }
    FDeletedKeys.clear();
    SetModified(true);
}

QString TContactPhotos::AsString() const
{
    QString text;
    TXmlSerializer::Serialize(this, text);
    return text;
}

void TContactPhotos::SetAsString(const QString& AValue)
{
    // Everything is parsed into a separate list, so an error raised below leaves the current items
    // in place.
    TContactPhotos read;
    if (!AValue.trimmed().isEmpty()) {
        // The serializer passes over text it cannot read; a damaged list must not read as an empty one, or the
        // next save would forget the stored photos.
        QDomDocument document;
        const auto damaged = [&] {
            return EConvertError(TKdRSStore::Sole().Fmt(QStringLiteral("ContactPhotosDamagedFmt"),
                                                        {FContact ? FContact->DisplayName() : QString()}));
        };
        // Three things count as damage before any photo is read: a text beyond the size limit,
        // malformed XML, and a root element not named after this class.
        if (AValue.size() > TXmlSerializer::MaxTextSize / 2 || !document.setContent(AValue) ||
            document.documentElement().tagName() != QLatin1String(metaObject()->className()))
            throw damaged();
        try {
            TXmlSerializer::Deserialize(&read, document.documentElement());
        } catch (const EConvertError&) {
            throw damaged();
        }
    }
    FItems = std::move(read.FItems);
    // The moved photos still point at the local list, which is destroyed on return; their later
    // changes must be reported to this one.
    for (auto& photo : FItems)
        photo->FPhotos = this;
    SetModified(true);
}

void TContactPhotos::SetModified(bool AValue)
{
    FModified = AValue;
    if (AValue)
        return;
    // Only the unchanged state resets anything. Setting true leaves the deleted keys and photo
    // marks alone, so repeated edits keep adding to them until the save.
    FDeletedKeys.clear();
    for (auto& photo : FItems)
        photo->SetPhotoModified(false);
}

std::unique_ptr<TContactPhotos> TContactPhotos::Backup() const
{
    // Loading is switched off because Restore fills the list from memory, including edits that
    // C_Photos does not hold yet.
    auto backup = std::make_unique<TContactPhotos>(FContact, false);
    backup->Restore(*this);
    return backup;
}

void TContactPhotos::Restore(const TContactPhotos& ABackup)
{
    // Photos are built anew, so pointers to the earlier ones are dead afterwards. ABackup must be
    // a different list.
    FItems.clear();
    for (const auto& source : ABackup.FItems) {
        auto photo = std::make_unique<TContactPhoto>(this, source->FPhotoFilePathName);
        photo->FKey = source->FKey;
        photo->FComment = source->FComment;
        photo->FSourcePhotoKey = source->FSourcePhotoKey;
        photo->FPhotoModified = source->FPhotoModified;
        FItems.push_back(std::move(photo));
    }
    FDeletedKeys = ABackup.FDeletedKeys;
    // Set last and directly, because SetModified(false) would empty the deleted keys just
    // restored.
    FModified = ABackup.FModified;
}

QObject* TContactPhotos::Add()
{
    // The serializer's way to add an item: the photo starts nameless and gets its values through
    // its properties.
    FItems.push_back(std::make_unique<TContactPhoto>(this, QString()));
    return FItems.back().get();
}

void TContactPhotos::Clear()
{
    for (const auto& photo : FItems)
        if (photo->Key() != InvalidID)
            FDeletedKeys << photo->Key();
    FItems.clear();
    SetModified(true);
}

// ---- TContactRec ----

QX_DEFINE_DOMAIN_CLASS(TContactRec, TInfoObject)

QString TContactRec::Str(const char* AColumn) const { return FieldByName(QLatin1String(AColumn)).AsString(); }

void TContactRec::SetStr(const char* AColumn, const QString& AValue)
{
    TqxField& field = FieldByName(QLatin1String(AColumn));
    if (AValue.isEmpty())
        field.Clear();
    else
        field.SetAsString(AValue);
}

int TContactRec::Int(const char* AColumn) const { return FieldByName(QLatin1String(AColumn)).AsInteger(); }

void TContactRec::SetInt(const char* AColumn, int AValue) { FieldByName(QLatin1String(AColumn)).SetAsInteger(AValue); }

bool TContactRec::Bool(const char* AColumn) const { return FieldByName(QLatin1String(AColumn)).AsBoolean(); }

void TContactRec::SetBool(const char* AColumn, bool AValue)
{
    FieldByName(QLatin1String(AColumn)).SetAsBoolean(AValue);
}

TDateTime TContactRec::Birthday() const { return GetDateTimeValue(QStringLiteral("C_Birthday")); }
void TContactRec::SetBirthday(TDateTime AValue) { SetDateTimeValue(QStringLiteral("C_Birthday"), AValue); }
TDateTime TContactRec::Anniversary() const { return GetDateTimeValue(QStringLiteral("C_Anniversary")); }
void TContactRec::SetAnniversary(TDateTime AValue) { SetDateTimeValue(QStringLiteral("C_Anniversary"), AValue); }

// ---- TContact ----

QX_DEFINE_DOMAIN_CLASS(TContact, TContactRec)

QString TContact::TMeta::InfoTypeName() const { return Text("Contact"); }
QString TContact::TMeta::InfoTypePluralName() const { return Text("Contacts"); }
QString TContact::TMeta::TitleOfAll() const { return Text("AllContacts"); }
QString TContact::TMeta::TitleOfDeleted() const { return Text("DeletedContacts"); }
QString TContact::TMeta::TitleOfMyInfos() const { return Text("MyContacts"); }

TGeneralViewSettingRec TContact::TMeta::DefaultGeneralViewSetting() const
{
    // Starting from the inherited setting keeps its value for whatever is not set below.
    TGeneralViewSettingRec setting = TContactRec::TMeta::DefaultGeneralViewSetting();
    setting.ShowDetails = true;
    setting.ShowDetailsFieldRange = 1;
    setting.ShowComment = true;
    setting.CommentWidthPercent = 60;
    setting.AllowLocateOrFilter = true;
    return setting;
}

QStringList TContact::TMeta::GetAbbrFieldNames() const
{
    return {QStringLiteral("C_FullNameAbbr"), QStringLiteral("C_TitleAbbr")};
}

// Defined here because the header only forward-declares TContactFieldRelations, and its unique_ptr
// needs the full type to delete it.
TContact::TContact() = default;
TContact::~TContact() = default;

TContactPhotos& TContact::Photos()
{
    // If reading a damaged text raises, FPhotos stays null and the next call tries again.
    if (!FPhotos)
        FPhotos = std::make_unique<TContactPhotos>(this);
    return *FPhotos;
}

// A list never asked for counts as unchanged and is not loaded just to find out.
bool TContact::PhotosModified() const { return FPhotos && FPhotos->Modified(); }

TqxField& TContact::PhotosField() const { return FieldByName(QStringLiteral("C_Photos")); }

// Letter case is ignored: "ann lee" becoming "Ann Lee" is no change of name.
bool TContact::NameModified() const { return FullName().compare(FOldName, Qt::CaseInsensitive) != 0; }

bool TContact::BirthdayModified() const
{
    // Moving the same date to another calendar counts as a change too.
    return !TDateUtils::SameDate(Birthday(), FOldBirthday) || BirthdayCalendarID() != FOldBirthdayCalendarID;
}

bool TContact::AnniversaryModified() const
{
    return !TDateUtils::SameDate(Anniversary(), FOldAnniversary) ||
           AnniversaryCalendarID() != FOldAnniversaryCalendarID;
}

void TContact::EnsureLoadOtherInfo()
{
    TContactRec::EnsureLoadOtherInfo();
    // Called for its effect: it loads the list now, so a damaged text raises here.
    Photos();
}

bool TContact::GetModified() const { return TContactRec::GetModified() || PhotosModified(); }

void TContact::SetModified(bool AValue)
{
    TContactRec::SetModified(AValue);
    if (FPhotos)
        FPhotos->SetModified(AValue);
    // From here on the comparisons run against the values just stored. The photos need no place in
    // the snapshot, as the list keeps its own flag.
    if (!AValue && !ReadOnly() && IsEffective())
        TakeSnapshot();
}

void TContact::TakeSnapshot()
{
    // A column compared by a new ...Modified test needs its old value taken here as well.
    FOldName = FullName();
    FOldBirthday = Birthday();
    FOldBirthdayCalendarID = BirthdayCalendarID();
    FOldAnniversary = Anniversary();
    FOldAnniversaryCalendarID = AnniversaryCalendarID();
    FOldRemindBirthday = RemindBirthday();
    FOldRemindAnniversary = RemindAnniversary();
}

void TContact::InitNew()
{
    TContactRec::InitNew();
    const TOptions& options = TOptions::Sole();
    SetPhotoFlag(false);
    const TCalendarMgr* calendars = TCalendarMgr::Sole(false);
    // Without a calendar manager both dates get the null calendar identifier.
    const int gregorian = calendars ? calendars->GregorianCalendarID() : InvalidID;
    SetBirthdayCalendarID(gregorian);
    SetAnniversaryCalendarID(gregorian);
    SetRemindBirthday(false);
    SetRemindAnniversary(false);
    SetFullNameOrder(fnoOther);
    SetTitleOrder(options.DefaultContactTitleOrder());
    SetGender(gtUnknown);
    SetMailingAddressType(matBusiness);
    SetHomeCountry(options.DefaultCountry());
    SetBusinessCountry(options.DefaultCountry());
}

void TContact::AssignOtherInfo(TDomainObject& ASource)
{
    TContactRec::AssignOtherInfo(ASource);
    if (auto* source = dynamic_cast<TContact*>(&ASource)) {
        // Copies of the source's photos, whose rows the copy's first save stores again.
        FPhotos = std::make_unique<TContactPhotos>(this, false);
        // Photos() may first have to load the source's list, so a damaged text there raises here.
        FPhotos->Assign(source->Photos());
    }
}

void TContact::DataHolderScrolled()
{
    TContactRec::DataHolderScrolled();
    // The list belongs to the row just left; the next Photos() call reads the new row's text.
    FPhotos.reset();
    if (!ReadOnly() && IsEffective())
        TakeSnapshot();
}

void TContact::RegisterFieldOnChanges()
{
    TContactRec::RegisterFieldOnChanges();
    // Made once and kept, so registering again reuses the same object.
    if (!FFieldRelations)
        FFieldRelations = std::make_unique<TContactFieldRelations>(*this);
    FFieldRelations->RegisterFieldOnChanges();
}

void TContact::PrepareForSave()
{
    TContactRec::PrepareForSave();
    if (!Modified())
        return;
    // The column is rewritten only for a changed list. An empty list is stored as NULL, and the
    // flag follows it, so C_PhotoFlag tells whether there are photos without parsing the XML.
    if (PhotosModified()) {
        const bool any = FPhotos->Count() > 0;
        if (any)
            PhotosField().SetAsString(FPhotos->AsString());
        else
            PhotosField().Clear();
        SetPhotoFlag(any);
    }
    // A reminder without a valid date has no day to fall on, so it is switched off before storing.
    if (RemindBirthday() && TDateUtils::InvalidDateTime(Birthday()))
        SetRemindBirthday(false);
    if (RemindAnniversary() && TDateUtils::InvalidDateTime(Anniversary()))
        SetRemindAnniversary(false);
    // The arrays are passed as bare pointers without their length; PackColumns relies on each
    // having exactly four names.
    for (const char* const* group : {BusinessPhones, HomePhones, Mobiles, Emails})
        PackColumns(group);
}

void TContact::PackColumns(const char* const* AColumns)
{
    // Each empty slot takes the nearest filled one after it, so the order is kept. With empty, A,
    // empty, B, slot 0 takes A from slot 1, slot 1 takes B from slot 3, and the result is A, B,
    // empty, empty. The last slot has nothing after it to take, hence the limit of 3.
    for (int slot = 0; slot < 3; ++slot) {
        if (!Str(AColumns[slot]).isEmpty())
            continue;
        for (int later = slot + 1; later < 4; ++later) {
            const QString value = Str(AColumns[later]);
            if (value.isEmpty())
                continue;
            SetStr(AColumns[slot], value);
            SetStr(AColumns[later], {});
            // One value fills the slot; going on would overwrite it with a later one and lose it.
            break;
        }
    }
}
