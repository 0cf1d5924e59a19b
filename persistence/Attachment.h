#pragma once
// TAttachment: the record of a T_Attachment row, a file stored in the data file for one info object (C_InfoTypeID
// and C_InfoID name the record; C_Data holds the bytes). Its mapper TAttachmentMapper is the plain product
// mapper, registered by RegisterPersistence().

#include "KdDataMapperBase.h"
#include "qxDomainBase.h"

class TAttachment : public TDomainObject {
    QX_DOMAIN_OBJECT
public:
    int InfoTypeID() const;
    void SetInfoTypeID(int AValue);
    int InfoID() const;
    void SetInfoID(int AValue);
    // Null when the holder has no C_Data.
    TqxField* DataField() const;
};

class TAttachmentMapper : public TKdDataMapper {};
