#pragma once
// The users of a data file: TUser is one row of T_User (in the network installation the row of the database
// server's account of the same name) with the user's rights; TUserGateway answers the queries on the table that
// the calendar page, the synchronisation and the user dialogs ask. User 1 is the built-in administrator "SYSDBA".

#include "KdDataMapperBase.h"
#include "UserRights.h"
#include "qxDomainBase.h"

#include <QString>
#include <memory>

class TUser : public TDomainObject {
    QX_DOMAIN_OBJECT
public:
    // Read through V_User, which shows C_Password to super users only; written to T_User.
    class TMeta : public TDomainObject::TMeta {
    public:
        using TDomainObject::TMeta::TMeta;
        QString GetTableName() const override;
        QString GetActualTableName() const override;
    };

    // The administrator account's name, letter case ignored; a longer name is another account.
    static bool IsSYSDBA(const QString& AUsername);

    // Login names are upper-case ASCII without blanks (the server's account names).
    QString FullName() const;
    void SetFullName(const QString& AValue);
    QString Department() const;
    void SetDepartment(const QString& AValue);
    QString JobTitle() const;
    void SetJobTitle(const QString& AValue);
    // An inactive user cannot work with the file.
    bool Active() const;
    void SetActive(bool AValue);
    // Sees every user's private data.
    bool Super() const;
    void SetSuper(bool AValue);
    // Columns that older programs read; this one only writes them. SetReadOnly writes C_ReadOnly: ReadOnly() stays
    // the record object's own state.
    void SetReadOnly(bool AValue);
    void SetCanEditFolder(bool AValue);
    void SetCanEditLabelType(bool AValue);
    // The rights bits; NULL reads as 0.
    quint32 Rights() const;
    void SetRights(quint32 AValue);
    // NULL reads as 0.
    int Level() const;
    void SetLevel(int AValue);

    bool SYSDBA() const { return IsSYSDBA(Name()); }
    // Made from Rights on first read; a stored value without the basic bit gives the defaults of the user's kind.
    // Later changes of Rights leave it as it is.
    TUserRightsRecord& UserRightsRecord() const;

protected:
    // Active, no rights stored (the defaults of its kind) and level 0; not super, and the columns it only writes
    // cleared, so that a new row fills every column the table requires.
    void InitNew() override;

private:
    mutable std::unique_ptr<TUserRightsRecord> FUserRightsRecord;
};

// Users are read and written the product's default way; registered for TUser by RegisterRecords().
class TUserMapper : public TKdDataMapper {
protected:
    const std::type_info& OneStatementSaveClass() const override { return typeid(TUserMapper); }
};

// Queries on T_User through the calling thread's connection; every value goes through the connection's literals.
namespace TUserGateway {

// The active users' rows with those columns, in that order, as a data set of that kind.
IDataSetSourcePtr FindActiveUsers(TqxDataSetType ADataSetType, const QString& AColumns, const QString& AOrderByColumns);
// The key of the user with that login name in any letter case; the null identifier when there is none.
int GetUserIDByName(const QString& AUsername);
// The key of the user whose display name is exactly that text, letter case included; the null identifier else.
int GetUserIDByFullName(const QString& AFullName);
// False as well when there is no such user.
bool IsSuperUser(const QString& AUsername);
int UserCount();

}  // namespace TUserGateway
