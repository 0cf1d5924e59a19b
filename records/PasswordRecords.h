/*
 * Declares record classes that act as typed views over named columns: a getter reads a column
 * through the parent's accessors and the setter writes the same column back. The nested TMeta of a
 * class answers for the type as a whole, giving its GUID, secret columns, images and shortcuts
 * without needing a record. TEmailAccount and TFavoriteURL add private change handlers that keep
 * one column in step with another. The mapper classes at the end give each record type a mapper
 * type of its own to register.
 */
#pragma once
// The five record types that hold credentials, on TPasswordObject: passwords (T_Password), the user's software
// registration codes (T_SoftRegCode), e-mail accounts (T_EmailAccount), FTP accounts (T_FTPAccount) and favourite
// URLs (T_FavoriteURL). Their mappers are the info-object mapper as it is. Every text column reads NULL as the
// empty text; the ports read NULL as the null id and write the null id as NULL.

#include "InfoObjectMapperBase.h"
#include "PasswordObject.h"

#include <QList>

// How the outgoing server of an e-mail account logs in; stored as its number.
enum class TAuthenticationType { atNone = 0, atLogin = 1 };
// A stored number that is one of the values (the importer's check).
inline bool AuthenticationTypeInRange(int AValue)
{
    // 0 and 1 pass; 2 or -1 do not. A new enumerator has to be added here as well, or its number
    // would be refused.
    return AValue == int(TAuthenticationType::atNone) || AValue == int(TAuthenticationType::atLogin);
}

// A plain login record. It overrides neither InitNew nor RegisterFieldOnChanges, so a new one
// starts with the parent's defaults and its fields do not influence each other here.
class TPassword : public TPasswordObject {
    QX_DOMAIN_OBJECT
public:
    // Describes the type rather than one record. Fixed answers are given inline, while the five
    // localized texts are generated by a macro in the .cpp file.
    class TMeta : public TPasswordObject::TMeta {
    public:
        using TPasswordObject::TMeta::TMeta;
        // Lists the columns that hold secrets. It is a list because a type can have more than one,
        // as TEmailAccount does. A new secret column belongs here too, or code that works from
        // this list would miss it.
        QStringList GetPasswordFieldNames() const override { return {QStringLiteral("C_Password")}; }
        // Names the column that Title reads, so a record is called by its title. The literal must
        // stay equal to the one in the accessors.
        QString GetNameFieldName() const override { return QStringLiteral("C_Title"); }
        // Identifies the type by a fixed text. RegisterRecords installs a lookup that turns such a
        // GUID back into its class through the registry, so two types must not share one.
        QString InfoTypeGUID() const override { return QStringLiteral("{A1120A99-F390-4D3A-A399-873D53A42E07}"); }
        QString InfoTypeName() const override;
        QString InfoTypePluralName() const override;
        QString TitleOfAll() const override;
        QString TitleOfDeleted() const override;
        QString TitleOfMyInfos() const override;
        // The three image methods return the same index, so the picture does not change between a
        // single record, the entry for the whole type and that entry when selected.
        int ImageIndex() const override { return 37; }
        int ImageIndexOfAll() const override { return 37; }
        int SelectedIndexOfAll() const override { return 37; }
        // The five types take Ctrl+1 to Ctrl+5 in registration order, and their shortcuts for a
        // new record differ by letter: P, C, E, A and U. A further type needs a free combination
        // for both.
        QString GotoShortCut() const override { return QStringLiteral("Ctrl+1"); }
        QString NewInfoShortCut() const override { return QStringLiteral("Shift+Ctrl+P"); }
    };

    // Getter and setter each spell the column name, and the two have to match or a written value
    // would not be read back. The same goes for the accessor pairs of the other classes.
    QString Title() const { return StringValue(QStringLiteral("C_Title")); }
    void SetTitle(const QString& AValue) { SetStringValue(QStringLiteral("C_Title"), AValue); }
    QString Location() const { return StringValue(QStringLiteral("C_Location")); }
    void SetLocation(const QString& AValue) { SetStringValue(QStringLiteral("C_Location"), AValue); }
    QString UserName() const { return StringValue(QStringLiteral("C_UserName")); }
    void SetUserName(const QString& AValue) { SetStringValue(QStringLiteral("C_UserName"), AValue); }
    // Kept as text, so letters and leading zeros survive: "007" does not turn into 7.
    QString AccountID() const { return StringValue(QStringLiteral("C_AccountID")); }
    void SetAccountID(const QString& AValue) { SetStringValue(QStringLiteral("C_AccountID"), AValue); }
    QString Password() const { return StringValue(QStringLiteral("C_Password")); }
    void SetPassword(const QString& AValue) { SetStringValue(QStringLiteral("C_Password"), AValue); }
};

// A software licence entry. It has no field called a password; the registration code takes that
// role in its TMeta.
class TSoftRegCode : public TPasswordObject {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TPasswordObject::TMeta {
    public:
        using TPasswordObject::TMeta::TMeta;
        // Marks the registration code as the secret of this type. The registered user name is not
        // listed and so counts as an ordinary field.
        QStringList GetPasswordFieldNames() const override { return {QStringLiteral("C_RegCode")}; }
        // The record is called by the name of the software, as there is no separate title
        // accessor.
        QString GetNameFieldName() const override { return QStringLiteral("C_SoftwareName"); }
        QString InfoTypeGUID() const override { return QStringLiteral("{EB6503F3-D358-4BA4-A870-65608EEEDFBB}"); }
        QString InfoTypeName() const override;
        QString InfoTypePluralName() const override;
        QString TitleOfAll() const override;
        QString TitleOfDeleted() const override;
        QString TitleOfMyInfos() const override;
        int ImageIndex() const override { return 46; }
        int ImageIndexOfAll() const override { return 46; }
        int SelectedIndexOfAll() const override { return 46; }
        QString GotoShortCut() const override { return QStringLiteral("Ctrl+2"); }
        QString NewInfoShortCut() const override { return QStringLiteral("Shift+Ctrl+C"); }
    };

    QString SoftwareName() const { return StringValue(QStringLiteral("C_SoftwareName")); }
    void SetSoftwareName(const QString& AValue) { SetStringValue(QStringLiteral("C_SoftwareName"), AValue); }
    // Text rather than a number, so that "1.1" and "1.10" remain different versions.
    QString SoftwareVersion() const { return StringValue(QStringLiteral("C_SoftwareVersion")); }
    void SetSoftwareVersion(const QString& AValue) { SetStringValue(QStringLiteral("C_SoftwareVersion"), AValue); }
    QString SoftwareURL() const { return StringValue(QStringLiteral("C_SoftwareURL")); }
    void SetSoftwareURL(const QString& AValue) { SetStringValue(QStringLiteral("C_SoftwareURL"), AValue); }
    QString RegUserName() const { return StringValue(QStringLiteral("C_RegUserName")); }
    void SetRegUserName(const QString& AValue) { SetStringValue(QStringLiteral("C_RegUserName"), AValue); }
    QString RegCode() const { return StringValue(QStringLiteral("C_RegCode")); }
    void SetRegCode(const QString& AValue) { SetStringValue(QStringLiteral("C_RegCode"), AValue); }
};

// An e-mail account. While "outgoing same as incoming" is on, the outgoing user name, password and secure password
// authentication follow the incoming ones.
class TEmailAccount : public TPasswordObject {
    QX_DOMAIN_OBJECT
public:
    // Besides the usual answers this one replaces the default view setting, so that e-mail
    // accounts start with their details shown.
    class TMeta : public TPasswordObject::TMeta {
    public:
        using TPasswordObject::TMeta::TMeta;
        // Both columns have to be listed: while the outgoing login follows the incoming one, the
        // outgoing column holds a copy of the same password.
        QStringList GetPasswordFieldNames() const override
        {
            return {QStringLiteral("C_IncomingPassword"), QStringLiteral("C_OutgoingPassword")};
        }
        // The address itself serves as the record's name.
        QString GetNameFieldName() const override { return QStringLiteral("C_EmailAddress"); }
        QString InfoTypeGUID() const override { return QStringLiteral("{522D427E-5C2E-4062-9801-F8527A965D6D}"); }
        QString InfoTypeName() const override;
        QString InfoTypePluralName() const override;
        QString TitleOfAll() const override;
        QString TitleOfDeleted() const override;
        QString TitleOfMyInfos() const override;
        int ImageIndex() const override { return 47; }
        int ImageIndexOfAll() const override { return 47; }
        int SelectedIndexOfAll() const override { return 47; }
        QString GotoShortCut() const override { return QStringLiteral("Ctrl+3"); }
        QString NewInfoShortCut() const override { return QStringLiteral("Shift+Ctrl+E"); }
        TGeneralViewSettingRec DefaultGeneralViewSetting() const override;
    };

    QString EmailAddress() const { return StringValue(QStringLiteral("C_EmailAddress")); }
    void SetEmailAddress(const QString& AValue) { SetStringValue(QStringLiteral("C_EmailAddress"), AValue); }
    QString WebmailURL() const { return StringValue(QStringLiteral("C_WebmailURL")); }
    void SetWebmailURL(const QString& AValue) { SetStringValue(QStringLiteral("C_WebmailURL"), AValue); }
    QString IncomingHost() const { return StringValue(QStringLiteral("C_IncomingHost")); }
    void SetIncomingHost(const QString& AValue) { SetStringValue(QStringLiteral("C_IncomingHost"), AValue); }
    // Read through the id accessor rather than as a plain integer, which keeps an unset port apart
    // from port 0. Test for the null id before using the result as a number.
    int IncomingPort() const { return GetIDValue(QStringLiteral("C_IncomingPort")); }
    void SetIncomingPort(int AValue) { SetIDValue(QStringLiteral("C_IncomingPort"), AValue); }
    QString IncomingUserName() const { return StringValue(QStringLiteral("C_IncomingUserName")); }
    // Changing this column sets off IncomingUserNameChanged, so the outgoing name may change along
    // with it. SetIncomingPassword and SetIncomingUseSecurePasswordAuth have the same effect on
    // their outgoing counterparts.
    void SetIncomingUserName(const QString& AValue) { SetStringValue(QStringLiteral("C_IncomingUserName"), AValue); }
    QString IncomingPassword() const { return StringValue(QStringLiteral("C_IncomingPassword")); }
    void SetIncomingPassword(const QString& AValue) { SetStringValue(QStringLiteral("C_IncomingPassword"), AValue); }
    // The boolean and enum accessors go through FieldByName, and their bodies sit in the .cpp file
    // beside the column constants they share with the handler registration.
    bool IncomingUseSecurePasswordAuth() const;
    void SetIncomingUseSecurePasswordAuth(bool AValue);
    bool IncomingRequireSSL() const;
    void SetIncomingRequireSSL(bool AValue);
    QString OutgoingHost() const { return StringValue(QStringLiteral("C_OutgoingHost")); }
    void SetOutgoingHost(const QString& AValue) { SetStringValue(QStringLiteral("C_OutgoingHost"), AValue); }
    int OutgoingPort() const { return GetIDValue(QStringLiteral("C_OutgoingPort")); }
    void SetOutgoingPort(int AValue) { SetIDValue(QStringLiteral("C_OutgoingPort"), AValue); }
    // Not mirrored from the incoming side, which has no such setting.
    TAuthenticationType OutgoingAuthenticationType() const;
    void SetOutgoingAuthenticationType(TAuthenticationType AValue);
    bool OutgoingSameAsIncoming() const;
    // Turning this on has a side effect: OutgoingSameAsIncomingChanged replaces the outgoing user
    // name, password and secure authentication flag at once.
    void SetOutgoingSameAsIncoming(bool AValue);
    QString OutgoingUserName() const { return StringValue(QStringLiteral("C_OutgoingUserName")); }
    // Setting this while the outgoing login follows the incoming one does not turn the following
    // off. The value stands until the incoming name next changes or the flag is switched on again.
    void SetOutgoingUserName(const QString& AValue) { SetStringValue(QStringLiteral("C_OutgoingUserName"), AValue); }
    QString OutgoingPassword() const { return StringValue(QStringLiteral("C_OutgoingPassword")); }
    void SetOutgoingPassword(const QString& AValue) { SetStringValue(QStringLiteral("C_OutgoingPassword"), AValue); }
    bool OutgoingUseSecurePasswordAuth() const;
    void SetOutgoingUseSecurePasswordAuth(bool AValue);
    bool OutgoingRequireSSL() const;
    void SetOutgoingRequireSSL(bool AValue);

protected:
    void InitNew() override;
    void RegisterFieldOnChanges() override;

private:
    // These handlers are reached through the member pointers that RegisterFieldOnChanges hands
    // over, not by direct calls. The first three push one incoming value each; the last pushes the
    // three together.
    void IncomingUserNameChanged();
    void IncomingPasswordChanged();
    void IncomingUseSecurePasswordAuthChanged();
    void OutgoingSameAsIncomingChanged();
};

// An FTP login. Its TMeta does not override GetNameFieldName, so unlike the other four types it
// leaves the choice of the name column to the parent.
class TFTPAccount : public TPasswordObject {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TPasswordObject::TMeta {
    public:
        using TPasswordObject::TMeta::TMeta;
        QStringList GetPasswordFieldNames() const override { return {QStringLiteral("C_Password")}; }
        QString InfoTypeGUID() const override { return QStringLiteral("{51D66487-9855-47B3-9A37-F50D1C048641}"); }
        QString InfoTypeName() const override;
        QString InfoTypePluralName() const override;
        QString TitleOfAll() const override;
        QString TitleOfDeleted() const override;
        QString TitleOfMyInfos() const override;
        int ImageIndex() const override { return 48; }
        int ImageIndexOfAll() const override { return 48; }
        int SelectedIndexOfAll() const override { return 48; }
        QString GotoShortCut() const override { return QStringLiteral("Ctrl+4"); }
        QString NewInfoShortCut() const override { return QStringLiteral("Shift+Ctrl+A"); }
    };

    QString Host() const { return StringValue(QStringLiteral("C_Host")); }
    void SetHost(const QString& AValue) { SetStringValue(QStringLiteral("C_Host"), AValue); }
    // Uses the id accessors like the e-mail ports, so an unset port is the null id and not 0.
    int Port() const { return GetIDValue(QStringLiteral("C_Port")); }
    void SetPort(int AValue) { SetIDValue(QStringLiteral("C_Port"), AValue); }
    QString UserName() const { return StringValue(QStringLiteral("C_UserName")); }
    void SetUserName(const QString& AValue) { SetStringValue(QStringLiteral("C_UserName"), AValue); }
    QString Password() const { return StringValue(QStringLiteral("C_Password")); }
    void SetPassword(const QString& AValue) { SetStringValue(QStringLiteral("C_Password"), AValue); }

protected:
    // Gives a new account its default port after the parent has set its own defaults.
    void InitNew() override;
};

// A favourite URL: its title follows the URL while the user has not typed a title of their own.
class TFavoriteURL : public TPasswordObject {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TPasswordObject::TMeta {
    public:
        using TPasswordObject::TMeta::TMeta;
        QStringList GetPasswordFieldNames() const override { return {QStringLiteral("C_Password")}; }
        // URLChanged fills an empty title from the URL, so a record entered with just a URL still
        // gets a name.
        QString GetNameFieldName() const override { return QStringLiteral("C_Title"); }
        QString InfoTypeGUID() const override { return QStringLiteral("{B3DF3288-F6F2-40F3-A0A9-6A03386083AB}"); }
        QString InfoTypeName() const override;
        QString InfoTypePluralName() const override;
        QString TitleOfAll() const override;
        QString TitleOfDeleted() const override;
        QString TitleOfMyInfos() const override;
        int ImageIndex() const override { return 39; }
        int ImageIndexOfAll() const override { return 39; }
        int SelectedIndexOfAll() const override { return 39; }
        QString GotoShortCut() const override { return QStringLiteral("Ctrl+5"); }
        QString NewInfoShortCut() const override { return QStringLiteral("Shift+Ctrl+U"); }
        TGeneralViewSettingRec DefaultGeneralViewSetting() const override;
    };

    QString Title() const { return StringValue(QStringLiteral("C_Title")); }
    // Setting an empty title hands it back to the URL: the next URL change fills it again.
    void SetTitle(const QString& AValue) { SetStringValue(QStringLiteral("C_Title"), AValue); }
    QString URL() const { return StringValue(QStringLiteral("C_URL")); }
    // The change runs URLChanged, which may rewrite the title. Code that wants the title left
    // empty has to clear it after setting the URL, not before.
    void SetURL(const QString& AValue) { SetStringValue(QStringLiteral("C_URL"), AValue); }
    QString UserName() const { return StringValue(QStringLiteral("C_UserName")); }
    void SetUserName(const QString& AValue) { SetStringValue(QStringLiteral("C_UserName"), AValue); }
    QString Password() const { return StringValue(QStringLiteral("C_Password")); }
    void SetPassword(const QString& AValue) { SetStringValue(QStringLiteral("C_Password"), AValue); }

protected:
    // Reloads FFollowedURL whenever the object moves to another record.
    void DataHolderScrolled() override;
    void RegisterFieldOnChanges() override;

private:
    void URLChanged();

    // The URL as it stood at registration, at the last scroll or after the last URL change,
    // whichever came latest. It is needed because the URL column already holds the new value when
    // URLChanged runs. It lives in memory and is not a column of the record.
    QString FFollowedURL;
};

// These add nothing to the parent, but RegisterPasswordRecords names one for each record class, so
// a single type can later gain its own mapping without affecting the rest.
class TPasswordMapper : public TInfoObjectMapper {};
class TSoftRegCodeMapper : public TInfoObjectMapper {};
class TEmailAccountMapper : public TInfoObjectMapper {};
class TFTPAccountMapper : public TInfoObjectMapper {};
class TFavoriteURLMapper : public TInfoObjectMapper {};

// The five classes in record-type order (password .. favourite URL).
QList<TDomainClass> PasswordRecordClasses();
// Registers the five as record types (in that order) and their mappers.
void RegisterPasswordRecords();
