#pragma once
// What saving, deleting and restoring a contact touches besides its row: the photo images (T_ContactPhoto), the
// links to other records (T_InfoContact) and the reminding birthday and anniversary events (through the event
// mapper, linked by T_ContactEvent). TContactGateway reads the contacts linked to a record.
//
// The photo files are read before the save's transaction opens, so the question about a file another program
// holds never waits inside it; a file that is no picture or cannot be read fails the save with its name, and a
// failed save leaves the photo list as it was. A contact in the recycle bin keeps its links until it is purged.

#include "Contact.h"
#include "InfoObjectMapperBase.h"
#include "KdDataMapperBase.h"

#include <QByteArray>
#include <QHash>

// One row of T_ContactPhoto: the image file's bytes, unchanged. Read and written through V_ContactPhoto, which
// shows the photos of the contacts the login user may see.
class TContactPhotoObject : public TDomainObject {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TDomainMeta {
    public:
        using TDomainMeta::TDomainMeta;
        QString GetTableNameWithoutPrefix() const override { return QStringLiteral("ContactPhoto"); }
        QString GetTableName() const override { return u'V' + TDomainMeta::GetTableName().mid(1); }
    };

    int ContactID() const { return GetIDValue(QStringLiteral("C_ContactID")); }
    void SetContactID(int AValue) { SetIDValue(QStringLiteral("C_ContactID"), AValue); }
    TqxField& DataField() const { return FieldByName(QStringLiteral("C_Data")); }

protected:
    void InitNew() override;
};

class TContactPhotoMapper : public TKdDataMapper {};

class TContactMapper : public TInfoObjectMapper {
public:
    void Save(TDomainObject& AObject) override;

protected:
    void DoSave(TDomainObject& AObject, QString& AWaitMessage, std::function<void()>& ADoBeforeCommitTrans) override;
    void DoDelete(TDomainObject& AObject) override;
    void DoUnDelete(TDomainObject& AObject) override;

private:
    void ReadPhotoFiles(TContactPhotos& APhotos);
    void SavePhotos(TContact& AContact);
    void DeleteEvents(TContact& AContact);

    // The files' bytes of the save in progress, by photo; a photo left out has no entry.
    QHash<const TContactPhoto*, QByteArray> FPhotoData;
};

namespace TContactGateway {
// The contacts linked to the record, with their keys and names.
IDataSetSourcePtr FindByInfoID(int AInfoTypeID, int AInfoID, TqxDataSetType ADataSetType);
}  // namespace TContactGateway

// Registers the contact record type, its mappers and the contact class of the info objects and searches;
// Unregister takes the class back.
void RegisterContacts();
void UnregisterContacts();
