#pragma once
// TAttachment: the record of a T_Attachment row, a file stored in the data file for one info object (C_InfoTypeID
// and C_InfoID name the record; C_Data holds the bytes). Its mapper TAttachmentMapper is the plain product
// mapper, registered by RegisterPersistence(). The rows are read and written through V_Attachment, which shows
// only the attachments of records the login user may see.

#include "KdDataMapperBase.h"
#include "qxDomainBase.h"

class TAttachment : public TDomainObject {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TDomainObject::TMeta {
    public:
        using TDomainObject::TMeta::TMeta;
        // "V" and the table name from its second character on.
        QString GetTableName() const override;
    };

    int InfoTypeID() const;
    void SetInfoTypeID(int AValue);
    int InfoID() const;
    void SetInfoID(int AValue);
    // Null when the holder has no C_Data.
    TqxField* DataField() const;
};

class TAttachmentMapper : public TKdDataMapper {};
