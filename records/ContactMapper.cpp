/*
 * Saves, deletes and restores contacts together with the records that depend on them. On a save,
 * the changed photo files are first read into FPhotoData; DoSave then writes the photo rows, the
 * contact's own row and last the birthday and anniversary events. The photo rows come first
 * because they settle two fields of the contact's row, and the events come last because they need
 * its key. A delete drops the events and a restore creates them again from the contact's reminder
 * flags.
 */
#include "ContactMapper.h"

#include "AssociatedInfoType.h"
#include "Event.h"
#include "InfoTypeRegistry.h"
#include "KdDataGatewayBase.h"
#include "KdRSStore.h"
#include "Options.h"
#include "qxDataMapperBase.h"
#include "qxException.h"
#include "qxFileUtils.h"
#include "qxFormat.h"
#include "qxRSStore.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

using TqxUtils::InvalidID;

// The mapper interface hands over plain domain objects. One of another class ends here with an
// exception that names the class, so the callers can use the result without a test.
TContact& AsContact(TDomainObject& AObject)
{
    auto* contact = dynamic_cast<TContact*>(&AObject);
    if (!contact)
        throw EqxDBException(QStringLiteral("%1 is no contact.").arg(AObject.DomainClassType()->ClassName()));
    return *contact;
}

// Copies what the event mapper needs at the moment of the call. The copy does not follow later
// changes to the contact, so build it once the key and the dates are final.
TAnniversaryEventSource EventSourceOf(TContact& AContact)
{
    TAnniversaryEventSource source;
    source.ContactID = AContact.Key();
    source.Name = AContact.DisplayName();
    source.IsPrivate = AContact.IsPrivate();
    source.BirthdayCalendarID = AContact.BirthdayCalendarID();
    source.Birthday = AContact.Birthday();
    source.AnniversaryCalendarID = AContact.AnniversaryCalendarID();
    source.Anniversary = AContact.Anniversary();
    return source;
}

// Runs AWork with the mapper registered for TEvent. The source is held until AWork returns, so the
// mapper reference must not be kept beyond that. A mapper of another class raises an exception,
// which fails the save, delete or restore that asked for it.
template <class F>
void WithEventMapper(F&& AWork)
{
    IDataMapperSourcePtr source = TDataMapper::GetDataMapper(TEvent::ClassType());
    auto* mapper = dynamic_cast<TEventMapper*>(&source->DataMapper());
    if (!mapper)
        throw EqxDBException(QStringLiteral("No event mapper is registered."));
    AWork(*mapper);
}

// The options count in days, the event mapper in minutes: 3 days become 3 * 1440 = 4320. The cast
// stands before the multiplication so that the product is computed in 64 bits.
qint64 BirthdayMinutes() { return qint64(TOptions::Sole().DefaultRemindBirthdayBeforeDays()) * 1440; }
qint64 AnniversaryMinutes() { return qint64(TOptions::Sole().DefaultRemindAnniversaryBeforeDays()) * 1440; }

}  // namespace

// ---- TContactPhotoObject ----

QX_DEFINE_DOMAIN_CLASS(TContactPhotoObject, TDomainObject)

void TContactPhotoObject::InitNew()
{
    TDomainObject::InitNew();
    FieldByName(QStringLiteral("C_PhotoType")).SetAsInteger(0);
}

// ---- TContactMapper ----

void TContactMapper::Save(TDomainObject& AObject)
{
    TContact& contact = AsContact(AObject);
    FPhotoData.clear();
    // The entries are keyed by photo addresses, which mean nothing once the list changes hands, so
    // they are dropped on every way out, exceptions included.
    const auto done = qScopeGuard([this] { FPhotoData.clear(); });
    std::unique_ptr<TContactPhotos> backup;
    if (contact.PhotosModified()) {
        ReadPhotoFiles(*contact.PhotosObject());
        // Taken after the files are read and before SavePhotos sets keys and removes entries. If
        // reading throws, the list has not been touched and needs no restore.
        backup = contact.PhotosObject()->Backup();
    }
    try {
        TInfoObjectMapper::Save(AObject);
    } catch (...) {
        // The keys of rows that rolled back must not stay on the photos, or the next save would skip them.
        if (backup && contact.PhotosObject())
            contact.PhotosObject()->Restore(*backup);
        throw;
    }
}

// Fills FPhotoData for SavePhotos without changing the list. A photo that gets no entry here is
// not an error; SavePhotos decides what becomes of it.
void TContactMapper::ReadPhotoFiles(TContactPhotos& APhotos)
{
    for (int i = 0; i < APhotos.Count(); ++i) {
        const TContactPhoto* photo = APhotos.GetPhoto(i);
        // Two kinds need no file: a stored photo whose image did not change, and a photo copied
        // from another photo row, whose bytes come from the database.
        if ((photo->Key() != InvalidID && !photo->PhotoModified()) || photo->SourcePhotoKey() != InvalidID)
            continue;
        const QString file = photo->PhotoFileFullPathName();
        // A file that is gone leaves the photo out; so does the user's cancel while another program holds it.
        if (!QFileInfo(file).isFile() || !TFileUtils::WaitForReadFile(file))
            continue;
        QFile source(file);
        QByteArray data;
        if (source.open(QIODevice::ReadOnly))
            data = source.readAll();
        // readAll cannot report a failure itself and returns what it got so far, so the error
        // state is checked too; otherwise half an image could be stored.
        if (!source.isOpen() || source.error() != QFileDevice::NoError)
            throw EInOutError(TqxRSStore::Sole().Fmt(QStringLiteral("CannotOpenFileFmt"), {file}) + u' ' +
                              source.errorString());
        // The decoding is only a test. The bytes go to the row as they were read, and since empty
        // data does not decode either, an entry is never empty.
        if (QImage::fromData(data).isNull())
            throw EConvertError(TKdRSStore::Sole().Fmt(QStringLiteral("ContactPhotoNotPictureFmt"), {file}));
        FPhotoData.insert(photo, data);
    }
}

void TContactMapper::SavePhotos(TContact& AContact)
{
    // Must run before the inherited DoSave, because it sets the photo list text and the photo flag
    // on the contact, and these have to be written with the contact's row.
    TContactPhotos& photos = *AContact.PhotosObject();
    GetConnection().ExecuteNonQueryForKeys(QStringLiteral("DELETE FROM V_ContactPhoto WHERE C_ID IN (%s)"),
                                           photos.DeletedKeys());
    // The rows name their contact by its key: a new contact gets its key reserved now, and its insert uses it.
    const auto contactKey = [&] {
        if (!AContact.IsNew())
            return AContact.Key();
        // A key that is already reserved is used again, so several photos of one new contact all
        // name the same contact.
        if (AContact.PreGeneratedKey() == InvalidID) {
            const TDomainClass cls = AContact.DomainClassType();
            AContact.SetPreGeneratedKey(TKeyGeneratorBase::Sole()->NextID(cls->GetTableName(), cls->GetKeyFieldName()));
        }
        return AContact.PreGeneratedKey();
    };
    const auto insertRow = [&](const QByteArray& AData) {
        TDomainPtr<TContactPhotoObject> row = TDomainObject::Create<TContactPhotoObject>(InvalidID, true);
        row->SetContactID(contactKey());
        row->DataField().SetAsBytes(AData);
        row->Save();
        return row->Key();
    };
    // The index moves on only past a photo that stays. After Delete(i) the next photo has moved to
    // i: when the second of three is dropped, the former third is looked at next, again with i =
    // 1.
    for (int i = 0; i < photos.Count();) {
        TContactPhoto* photo = photos.GetPhoto(i);
        if (photo->Key() != InvalidID && !photo->PhotoModified()) {
            ++i;
            continue;
        }
        int key = InvalidID;
        if (photo->SourcePhotoKey() != InvalidID) {
            // A copied photo gets a row of its own with the same bytes. If the source row no
            // longer exists, the object comes back as new, the key stays InvalidID and the photo
            // is dropped below.
            TDomainPtr<TContactPhotoObject> source =
                TDomainObject::Create<TContactPhotoObject>(photo->SourcePhotoKey());
            if (!source->IsNew())
                key = insertRow(source->DataField().AsBytes());
        } else if (const auto data = FPhotoData.constFind(photo); data == FPhotoData.cend()) {
            // Nothing was read: a new photo is left out, a stored one keeps its image.
            key = photo->Key();
        } else if (photo->Key() == InvalidID) {
            key = insertRow(*data);
        } else {
            TDomainPtr<TContactPhotoObject> row = TDomainObject::Create<TContactPhotoObject>(photo->Key(), true);
            // The stored row has disappeared in the meantime, so the image is inserted again and
            // the photo takes the new row's key.
            if (row->IsNew()) {
                key = insertRow(*data);
            } else {
                row->DataField().SetAsBytes(*data);
                row->Save();
                key = photo->Key();
            }
        }
        if (key == InvalidID) {
            photos.Delete(i);
            continue;
        }
        photo->SetKey(key);
        ++i;
    }
    // Done after the loop, when dropped photos are gone and the new keys are set. An empty list
    // clears the field instead of storing an empty text.
    if (photos.Count() > 0)
        AContact.PhotosField().SetAsString(photos.AsString());
    else
        AContact.PhotosField().Clear();
    AContact.SetPhotoFlag(photos.Count() > 0);
}

void TContactMapper::DoSave(TDomainObject& AObject, QString& AWaitMessage, std::function<void()>& ADoBeforeCommitTrans)
{
    TContact& contact = AsContact(AObject);
    // These flags are read before the inherited save, so the choice of event action does not
    // depend on whether that save resets them.
    const bool nameChanged = contact.NameModified();
    const bool birthdayChanged = contact.BirthdayModified();
    const bool anniversaryChanged = contact.AnniversaryModified();
    const bool birthdaySwitched = contact.RemindBirthdayModified();
    const bool anniversarySwitched = contact.RemindAnniversaryModified();
    if (contact.PhotosModified())
        SavePhotos(contact);
    TInfoObjectMapper::DoSave(AObject, AWaitMessage, ADoBeforeCommitTrans);
    // Built after the row is written, when a new contact has its key.
    const TAnniversaryEventSource source = EventSourceOf(contact);
    WithEventMapper([&](TEventMapper& AEvents) {
        // The switch outranks the date: a reminder just turned on inserts an event, one just
        // turned off deletes it. With the switch untouched, a new name or date updates the event
        // if the reminder is on; if it is off, nothing happens.
        const auto follow = [&](TAnniversaryType AType, bool ARemind, bool ASwitched, bool ADateChanged,
                                qint64 AMinutes) {
            if (ASwitched && ARemind)
                AEvents.InsertAnniversaryEvent(source, AType, AMinutes);
            else if (ASwitched)
                AEvents.DeleteAnniversaryEvent(source, AType);
            else if (ARemind && (nameChanged || ADateChanged))
                AEvents.UpdateAnniversaryEvent(source, AType, AMinutes);
        };
        follow(atBirthday, contact.RemindBirthday(), birthdaySwitched, birthdayChanged, BirthdayMinutes());
        follow(atAnniversary, contact.RemindAnniversary(), anniversarySwitched, anniversaryChanged,
               AnniversaryMinutes());
    });
}

void TContactMapper::DeleteEvents(TContact& AContact)
{
    const TAnniversaryEventSource source = EventSourceOf(AContact);
    WithEventMapper([&](TEventMapper& AEvents) {
        if (AContact.RemindBirthday())
            AEvents.DeleteAnniversaryEvent(source, atBirthday);
        if (AContact.RemindAnniversary())
            AEvents.DeleteAnniversaryEvent(source, atAnniversary);
    });
}

void TContactMapper::DoDelete(TDomainObject& AObject)
{
    // The first delete finds DeletedFlag unset and removes just the events; deleting the contact
    // again from the recycle bin removes the links too. The flag is tested before the inherited
    // delete, so it tells the state the contact was in.
    TContact& contact = AsContact(AObject);
    DeleteEvents(contact);
    // A contact in the recycle bin stays linked to its records, so that a restore finds the links again; they go
    // when it is removed for good.
    if (contact.DeletedFlag())
        ExecuteNonQuery(Format(QStringLiteral("DELETE FROM V_InfoContact WHERE C_ContactID = %d"), {contact.Key()}));
    TInfoObjectMapper::DoDelete(AObject);
}

void TContactMapper::DoUnDelete(TDomainObject& AObject)
{
    TInfoObjectMapper::DoUnDelete(AObject);
    TContact& contact = AsContact(AObject);
    // DoDelete removed the events, so they are inserted anew instead of updated. The lead time
    // comes from the present options: if the default went from 3 to 5 days meanwhile, the restored
    // event uses 5.
    const TAnniversaryEventSource source = EventSourceOf(contact);
    WithEventMapper([&](TEventMapper& AEvents) {
        if (contact.RemindBirthday())
            AEvents.InsertAnniversaryEvent(source, atBirthday, BirthdayMinutes());
        if (contact.RemindAnniversary())
            AEvents.InsertAnniversaryEvent(source, atAnniversary, AnniversaryMinutes());
    });
}

// ---- TContactGateway ----

namespace TContactGateway {

IDataSetSourcePtr FindByInfoID(int AInfoTypeID, int AInfoID, TqxDataSetType ADataSetType)
{
    return TKdDataGateway::GetConn().ExecuteQuery(
        TAssociatedInfoTypeUtils::GetFindAssociatedInfosSQL(TAssociatedInfoType::iaitContact,
                                                            QStringLiteral("C_FullName"), AInfoTypeID, AInfoID),
        ADataSetType);
}

}  // namespace TContactGateway

// ---- registration ----

void RegisterContacts()
{
    TInfoTypeRegistry::RegisterInfoType(AsInfoClass(TContact::ClassType()));
    TMapperRegistry::RegisterMapperClass(TContact::ClassType(), TMapperRegistry::MapperClass<TContactMapper>());
    TMapperRegistry::RegisterMapperClass(TContactPhotoObject::ClassType(),
                                         TMapperRegistry::MapperClass<TContactPhotoMapper>());
    // The info objects follow the contacts' renames and deletes; the searches offer the contact column groups.
    TInfoObject::Hooks().ContactClass = TContact::ClassType();
}

// Takes back just the hook; the entries made in the two registries stay.
void UnregisterContacts() { TInfoObject::Hooks().ContactClass = nullptr; }
