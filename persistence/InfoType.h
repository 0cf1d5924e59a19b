#pragma once
// TInfoType: the record of one T_InfoType row (C_ID the info type's id, C_InfoTypeGUID its GUID), with the record
// class the registry knows for that GUID. TInfoTypeMgr keeps the open file's rows.

#include "InfoObjectBase.h"

#include <QUuid>

class TInfoType : public TDomainObject {
    QX_DOMAIN_OBJECT
public:
    // Reads the braced, bare or hyphenless 32-digit form; the null GUID for an unreadable text.
    QUuid InfoTypeGUID() const;
    void SetInfoTypeGUID(const QUuid& AValue);
    QString InfoTypeGUIDString() const;
    // Null when the registry does not know the GUID; follows every change of the GUID column.
    TInfoClass InfoClass() const { return FInfoClass; }

protected:
    void RegisterFieldOnChanges() override;

private:
    void ResolveInfoClass();

    TInfoClass FInfoClass = nullptr;
};
