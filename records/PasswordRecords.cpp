/*
 * Supplies the behaviour behind the credential record types: their localized names, the starting
 * values of new accounts, and the rules by which one field follows another. RegisterFieldOnChanges
 * ties a column to a handler; when that column changes, the handler runs and writes the columns
 * that depend on it. TFavoriteURL also remembers the last URL in memory, which lets it tell a
 * title that merely echoes the URL from one typed by hand. RegisterPasswordRecords enters the
 * classes in the type registry and pairs them with their mappers.
 */
#include "PasswordRecords.h"

#include "InfoTypeRegistry.h"
#include "KdRSStore.h"
#include "qxDataMapperBase.h"
#include "qxDataSet.h"

namespace {

QString Text(const char* AKey) { return TKdRSStore::Sole().Get(QString::fromLatin1(AKey)); }

// The inline accessors in the header spell C_IncomingUserName and C_IncomingPassword as literals
// of their own. A renamed column has to change in both places, or the change handlers would be
// bound to a column that the setters no longer write.
const QString IncomingUserNameColumn = QStringLiteral("C_IncomingUserName");
const QString IncomingPasswordColumn = QStringLiteral("C_IncomingPassword");
const QString IncomingUseSecurePasswordAuthColumn = QStringLiteral("C_IncomingUseSecurePasswordAuth");
const QString IncomingRequireSSLColumn = QStringLiteral("C_IncomingRequireSSL");
// The schema spells it C_OutgoingAuTHENticationType; column names ignore letter case.
const QString OutgoingAuthenticationTypeColumn = QStringLiteral("C_OutgoingAuthenticationType");
const QString OutgoingSameAsIncomingColumn = QStringLiteral("C_OutgoingSameAsIncoming");
const QString OutgoingUseSecurePasswordAuthColumn = QStringLiteral("C_OutgoingUseSecurePasswordAuth");
const QString OutgoingRequireSSLColumn = QStringLiteral("C_OutgoingRequireSSL");

}  // namespace

// Key must be a string literal, because the other keys are built by joining literals: "Password"
// gives the keys "Password", "Passwords", "AllPasswords", "DeletedPasswords" and "MyPasswords".
// The lookup runs on each call, so nothing is cached here.
#define QX_PASSWORD_RECORD_NAMES(Class, Key)                                         \
    QString Class::TMeta::InfoTypeName() const { return Text(Key); }                 \
    QString Class::TMeta::InfoTypePluralName() const { return Text(Key "s"); }       \
    QString Class::TMeta::TitleOfAll() const { return Text("All" Key "s"); }         \
    QString Class::TMeta::TitleOfDeleted() const { return Text("Deleted" Key "s"); } \
    QString Class::TMeta::TitleOfMyInfos() const { return Text("My" Key "s"); }

QX_DEFINE_DOMAIN_CLASS(TPassword, TPasswordObject)
QX_PASSWORD_RECORD_NAMES(TPassword, "Password")
QX_DEFINE_DOMAIN_CLASS(TSoftRegCode, TPasswordObject)
QX_PASSWORD_RECORD_NAMES(TSoftRegCode, "SoftRegCode")
QX_DEFINE_DOMAIN_CLASS(TEmailAccount, TPasswordObject)
QX_PASSWORD_RECORD_NAMES(TEmailAccount, "EmailAccount")
QX_DEFINE_DOMAIN_CLASS(TFTPAccount, TPasswordObject)
QX_PASSWORD_RECORD_NAMES(TFTPAccount, "FTPAccount")
QX_DEFINE_DOMAIN_CLASS(TFavoriteURL, TPasswordObject)
QX_PASSWORD_RECORD_NAMES(TFavoriteURL, "FavoriteURL")

#undef QX_PASSWORD_RECORD_NAMES

// ---- TEmailAccount ----

TGeneralViewSettingRec TEmailAccount::TMeta::DefaultGeneralViewSetting() const
{
    // Starting from the parent's setting keeps its defaults for whatever is not assigned below.
    TGeneralViewSettingRec setting = TPasswordObject::TMeta::DefaultGeneralViewSetting();
    setting.ShowDetails = true;
    setting.ShowDetailsFieldRange = 1;
    setting.DetailsCommentHeightPercent = 50;
    return setting;
}

bool TEmailAccount::IncomingUseSecurePasswordAuth() const
{
    return FieldByName(IncomingUseSecurePasswordAuthColumn).AsBoolean();
}
void TEmailAccount::SetIncomingUseSecurePasswordAuth(bool AValue)
{
    FieldByName(IncomingUseSecurePasswordAuthColumn).SetAsBoolean(AValue);
}
bool TEmailAccount::IncomingRequireSSL() const { return FieldByName(IncomingRequireSSLColumn).AsBoolean(); }
void TEmailAccount::SetIncomingRequireSSL(bool AValue) { FieldByName(IncomingRequireSSLColumn).SetAsBoolean(AValue); }
TAuthenticationType TEmailAccount::OutgoingAuthenticationType() const
{
    // The cast does no range check; code that holds a raw number can test it with
    // AuthenticationTypeInRange first.
    return TAuthenticationType(FieldByName(OutgoingAuthenticationTypeColumn).AsInteger());
}
void TEmailAccount::SetOutgoingAuthenticationType(TAuthenticationType AValue)
{
    FieldByName(OutgoingAuthenticationTypeColumn).SetAsInteger(int(AValue));
}
bool TEmailAccount::OutgoingSameAsIncoming() const { return FieldByName(OutgoingSameAsIncomingColumn).AsBoolean(); }
void TEmailAccount::SetOutgoingSameAsIncoming(bool AValue)
{
    FieldByName(OutgoingSameAsIncomingColumn).SetAsBoolean(AValue);
}
bool TEmailAccount::OutgoingUseSecurePasswordAuth() const
{
    return FieldByName(OutgoingUseSecurePasswordAuthColumn).AsBoolean();
}
void TEmailAccount::SetOutgoingUseSecurePasswordAuth(bool AValue)
{
    FieldByName(OutgoingUseSecurePasswordAuthColumn).SetAsBoolean(AValue);
}
bool TEmailAccount::OutgoingRequireSSL() const { return FieldByName(OutgoingRequireSSLColumn).AsBoolean(); }
void TEmailAccount::SetOutgoingRequireSSL(bool AValue) { FieldByName(OutgoingRequireSSLColumn).SetAsBoolean(AValue); }

void TEmailAccount::InitNew()
{
    // The parent's defaults go in first so that the values set below win.
    TPasswordObject::InitNew();
    // 110 and 25 are the standard POP3 and SMTP ports, which goes with both SSL flags starting
    // off.
    SetIncomingPort(110);
    SetIncomingUseSecurePasswordAuth(false);
    SetIncomingRequireSSL(false);
    SetOutgoingPort(25);
    SetOutgoingAuthenticationType(TAuthenticationType::atNone);
    // A new account starts with its outgoing login following the incoming one. Ports, the
    // authentication type and the SSL flags are not part of this and stay independent.
    SetOutgoingSameAsIncoming(true);
    SetOutgoingUseSecurePasswordAuth(false);
    SetOutgoingRequireSSL(false);
}

void TEmailAccount::RegisterFieldOnChanges()
{
    // The parent registers its own handlers here; leaving the call out would lose them.
    TPasswordObject::RegisterFieldOnChanges();
    RegisterFieldOnChange(IncomingUserNameColumn, TFieldOnChangeProc(this, &TEmailAccount::IncomingUserNameChanged));
    RegisterFieldOnChange(IncomingPasswordColumn, TFieldOnChangeProc(this, &TEmailAccount::IncomingPasswordChanged));
    RegisterFieldOnChange(IncomingUseSecurePasswordAuthColumn,
                          TFieldOnChangeProc(this, &TEmailAccount::IncomingUseSecurePasswordAuthChanged));
    RegisterFieldOnChange(OutgoingSameAsIncomingColumn,
                          TFieldOnChangeProc(this, &TEmailAccount::OutgoingSameAsIncomingChanged));
}

// The flag is read at the moment of the change. With it on, an incoming name of "box1" makes the
// outgoing name "box1" too; if the flag is then turned off and the incoming name becomes "box2",
// the outgoing one stays "box1".
void TEmailAccount::IncomingUserNameChanged()
{
    if (OutgoingSameAsIncoming())
        SetOutgoingUserName(IncomingUserName());
}

void TEmailAccount::IncomingPasswordChanged()
{
    if (OutgoingSameAsIncoming())
        SetOutgoingPassword(IncomingPassword());
}

void TEmailAccount::IncomingUseSecurePasswordAuthChanged()
{
    if (OutgoingSameAsIncoming())
        SetOutgoingUseSecurePasswordAuth(IncomingUseSecurePasswordAuth());
}

// Turning the flag on overwrites three outgoing values with the incoming ones, since changes made
// while it was off were not copied. Turning it off changes nothing, so the copied values remain as
// a starting point for separate ones.
void TEmailAccount::OutgoingSameAsIncomingChanged()
{
    if (!OutgoingSameAsIncoming())
        return;
    SetOutgoingUserName(IncomingUserName());
    SetOutgoingPassword(IncomingPassword());
    SetOutgoingUseSecurePasswordAuth(IncomingUseSecurePasswordAuth());
}

// ---- TFTPAccount ----

void TFTPAccount::InitNew()
{
    TPasswordObject::InitNew();
    // 21 is the standard FTP control port.
    SetPort(21);
}

// ---- TFavoriteURL ----

TGeneralViewSettingRec TFavoriteURL::TMeta::DefaultGeneralViewSetting() const
{
    TGeneralViewSettingRec setting = TPasswordObject::TMeta::DefaultGeneralViewSetting();
    setting.ShowComment = true;
    return setting;
}

void TFavoriteURL::RegisterFieldOnChanges()
{
    TPasswordObject::RegisterFieldOnChanges();
    RegisterFieldOnChange(QStringLiteral("C_URL"), TFieldOnChangeProc(this, &TFavoriteURL::URLChanged));
    // Remembers the URL before the first edit, so that URLChanged has an old value to compare
    // with. Without an effective record there is no URL to read and the remembered one is empty.
    FFollowedURL = IsEffective() ? URL() : QString();
}

// The object now stands on another record. If the remembered URL were not reloaded, URLChanged
// would compare this record's title with the previous record's URL.
void TFavoriteURL::DataHolderScrolled()
{
    TPasswordObject::DataHolderScrolled();
    FFollowedURL = IsEffective() ? URL() : QString();
}

// The title follows the URL while it is empty or still the URL it followed (letter case aside), so typing a URL
// keeps its title in step and a title the user typed stays.
void TFavoriteURL::URLChanged()
{
    // With the old URL "a.com" and the title "A.com", a change to "b.com" finds the title equal to
    // FFollowedURL apart from case, so the title becomes "b.com". A title "My site" matches
    // neither URL and is kept.
    const QString title = Title();
    if (title.isEmpty() || title.compare(URL(), Qt::CaseInsensitive) == 0 ||
        title.compare(FFollowedURL, Qt::CaseInsensitive) == 0)
        SetTitle(URL());
    // Updated even when the title was kept, and after the comparison, which still needs the old
    // value.
    FFollowedURL = URL();
}

// ---- registration ----

QList<TDomainClass> PasswordRecordClasses()
{
    // RegisterPasswordRecords walks this list, so its order is the order in which the types enter
    // the registry.
    return {TPassword::ClassType(), TSoftRegCode::ClassType(), TEmailAccount::ClassType(), TFTPAccount::ClassType(),
            TFavoriteURL::ClassType()};
}

void RegisterPasswordRecords()
{
    // The mappers are not derived from the list: a class added to PasswordRecordClasses also needs
    // a RegisterMapperClass line of its own below.
    for (const TDomainClass cls : PasswordRecordClasses())
        TInfoTypeRegistry::RegisterInfoType(AsInfoClass(cls));
    TMapperRegistry::RegisterMapperClass(TPassword::ClassType(), TMapperRegistry::MapperClass<TPasswordMapper>());
    TMapperRegistry::RegisterMapperClass(TSoftRegCode::ClassType(), TMapperRegistry::MapperClass<TSoftRegCodeMapper>());
    TMapperRegistry::RegisterMapperClass(TEmailAccount::ClassType(),
                                         TMapperRegistry::MapperClass<TEmailAccountMapper>());
    TMapperRegistry::RegisterMapperClass(TFTPAccount::ClassType(), TMapperRegistry::MapperClass<TFTPAccountMapper>());
    TMapperRegistry::RegisterMapperClass(TFavoriteURL::ClassType(), TMapperRegistry::MapperClass<TFavoriteURLMapper>());
}
