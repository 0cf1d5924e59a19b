/*
 * Gives typed access to the columns of a user record and looks users up by name. The accessors
 * read and write the record's fields directly and keep no copy; the exception is the rights
 * record, which is built once and then held by the object. The gateway functions query the view
 * through TKdDataGateway, and the two lookups by name answer with a key or the null identifier.
 * Columns used in several places are named once at the top, so that accessors and queries agree.
 */
#include "User.h"

#include "KdDataGatewayBase.h"

namespace {

const QString UserTable = QStringLiteral("V_User");
const QString FullNameColumn = QStringLiteral("C_FullName");
const QString DepartmentColumn = QStringLiteral("C_Department");
const QString JobTitleColumn = QStringLiteral("C_JobTitle");
const QString ActiveColumn = QStringLiteral("C_Active");
const QString SuperColumn = QStringLiteral("C_Super");
const QString ReadOnlyColumn = QStringLiteral("C_ReadOnly");
const QString CanEditFolderColumn = QStringLiteral("C_CanEditFolder");
const QString CanEditLabelTypeColumn = QStringLiteral("C_CanEditLabelType");
const QString RightsColumn = QStringLiteral("C_Rights");
const QString LevelColumn = QStringLiteral("C_Level");

// The first row's key, or the null identifier.
int FirstKey(IDataSetSource& ARows)
{
    // Reads the row the cursor stands on, which is the first only until Next is called.
    // GetUserIDByFullName depends on this to get the key of its matching row, and C_ID must be
    // among the selected columns.
    return ARows.Eof() ? TqxUtils::InvalidID : ARows.FieldByName(QStringLiteral("C_ID")).AsInteger();
}

}  // namespace

QX_DEFINE_DOMAIN_CLASS(TUser, TDomainObject)

QString TUser::TMeta::GetTableName() const { return QStringLiteral("V_") + GetTableNameWithoutPrefix(); }

QString TUser::TMeta::GetActualTableName() const { return GetPhysicalTableName(); }

bool TUser::IsSYSDBA(const QString& AUsername)
{
    return AUsername.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0;
}

QString TUser::FullName() const { return FieldByName(FullNameColumn).AsString(); }
void TUser::SetFullName(const QString& AValue) { FieldByName(FullNameColumn).SetAsString(AValue); }

QString TUser::Department() const { return FieldByName(DepartmentColumn).AsString(); }
void TUser::SetDepartment(const QString& AValue) { FieldByName(DepartmentColumn).SetAsString(AValue); }
QString TUser::JobTitle() const { return FieldByName(JobTitleColumn).AsString(); }
void TUser::SetJobTitle(const QString& AValue) { FieldByName(JobTitleColumn).SetAsString(AValue); }
bool TUser::Active() const { return FieldByName(ActiveColumn).AsBoolean(); }
void TUser::SetActive(bool AValue) { FieldByName(ActiveColumn).SetAsBoolean(AValue); }
bool TUser::Super() const { return FieldByName(SuperColumn).AsBoolean(); }
void TUser::SetSuper(bool AValue) { FieldByName(SuperColumn).SetAsBoolean(AValue); }
void TUser::SetReadOnly(bool AValue) { FieldByName(ReadOnlyColumn).SetAsBoolean(AValue); }
void TUser::SetCanEditFolder(bool AValue) { FieldByName(CanEditFolderColumn).SetAsBoolean(AValue); }
void TUser::SetCanEditLabelType(bool AValue) { FieldByName(CanEditLabelTypeColumn).SetAsBoolean(AValue); }

// The column is a signed 32-bit INTEGER: all bits set (the administrator's rights) is stored as -1.
quint32 TUser::Rights() const { return quint32(FieldByName(RightsColumn).AsInteger()); }
void TUser::SetRights(quint32 AValue) { FieldByName(RightsColumn).SetAsInteger(qint32(AValue)); }

int TUser::Level() const { return FieldByName(LevelColumn).AsInteger(); }
void TUser::SetLevel(int AValue) { FieldByName(LevelColumn).SetAsInteger(AValue); }

// The returned record belongs to this user and lives as long as it does. Changing it does not
// touch C_Rights here; a caller that wants the change stored passes its Value to SetRights.
TUserRightsRecord& TUser::UserRightsRecord() const
{
    if (!FUserRightsRecord) {
        quint32 rights = Rights();
        // A value counts only with bit 0 set: a stored 6 has the bits for editing data and public
        // data but not the basic one, so it is replaced by the defaults. The administrator is
        // tested before the super flag, so that account gets the full set even when it is also
        // marked super.
        if (!TUserRightsRecord::IsValidUserRightsValue(rights))
            rights = SYSDBA()  ? TUserRightsRecord::DefaultSYSDBARights()
                     : Super() ? TUserRightsRecord::DefaultSuperUserRights()
                               : TUserRightsRecord::DefaultCommonUserRights();
        FUserRightsRecord = std::make_unique<TUserRightsRecord>(rights);
    }
    return *FUserRightsRecord;
}

void TUser::InitNew()
{
    // The base goes first, so that whatever it initialises cannot replace the values set below.
    TDomainObject::InitNew();
    SetActive(true);
    SetSuper(false);
    SetReadOnly(false);
    SetCanEditFolder(false);
    SetCanEditLabelType(false);
    // Zero lacks the basic bit, so UserRightsRecord falls back to the defaults of the user's kind.
    // The kind is looked at on the first read: a new user has to be made super before that to get
    // the super user's set.
    SetRights(0);
    SetLevel(0);
}

namespace TUserGateway {

IDataSetSourcePtr FindActiveUsers(TqxDataSetType ADataSetType, const QString& AColumns, const QString& AOrderByColumns)
{
    // The connection writes the literal for true, so the condition does not depend on how the
    // database spells a boolean.
    const QString where = ActiveColumn + QStringLiteral(" = ") + TKdDataGateway::GetConn().BoolToSQL(true);
    return TKdDataGateway::FindByWhere(UserTable, where, ADataSetType, AColumns, AOrderByColumns);
}

// The name is raised to upper case to meet the stored form: "anna" is looked up as "ANNA". No row
// gives the null identifier.
int GetUserIDByName(const QString& AUsername)
{
    // Login names are ASCII; Unicode's upper-case mapping, the same in every locale, as the server login uses.
    IDataSetSourcePtr rows =
        TKdDataGateway::FindByFieldValue(UserTable, QStringLiteral("C_Name"), AUsername.toUpper(), dstReader);
    return FirstKey(*rows);
}

int GetUserIDByFullName(const QString& AFullName)
{
    // The engine's "=" ignores trailing blanks; the display name must match as typed.
    IDataSetSourcePtr rows = TKdDataGateway::FindByFieldValue(UserTable, FullNameColumn, AFullName, dstReader,
                                                              QStringLiteral("C_ID, C_FullName"));
    // The query may return both "Ann" and "Ann " for either spelling, so the rows are compared
    // again in memory. If several users share the exact name, the first row returned wins.
    for (; !rows->Eof(); rows->Next())
        if (rows->FieldByName(FullNameColumn).AsString() == AFullName)
            return FirstKey(*rows);
    return TqxUtils::InvalidID;
}

// The key is found first, so the name may be in any letter case here as well.
bool IsSuperUser(const QString& AUsername) { return TDomainObject::Create<TUser>(GetUserIDByName(AUsername))->Super(); }

// Inactive users are counted too, since the query has no condition.
int UserCount()
{
    IDataSetSourcePtr rows =
        TKdDataGateway::GetConn().ExecuteReader(QStringLiteral("SELECT Count(*) AS UserCount FROM V_User"));
    // Reading the count by name works because the query gives it the alias UserCount.
    return rows->Eof() ? 0 : rows->FieldByName(QStringLiteral("UserCount")).AsInteger();
}

}  // namespace TUserGateway
