/*
 * Provides the display side of secrets and the texts of the outgoing server authentication types.
 * The texts come from the string store, and the list filler and the parser both go through the
 * same description function, so a text shown in a list can be read back.
 */
#include "PasswordUtils.h"

#include "KdRSStore.h"
#include "qxStrings.h"
#include "qxStringsUtils.h"

#include <QLineEdit>

namespace TPasswordUtils {

void ConfigPasswordCtrl(QLineEdit& AEdit, bool AHidePassword)
{
    AEdit.setEchoMode(AHidePassword ? QLineEdit::Password : QLineEdit::Normal);
}

QString ConvertToPasswordString(const QString& AText)
{
    // A text of 3 characters and one of 30 both become eight asterisks. An empty text stays empty,
    // so a missing secret can be told from a hidden one.
    return AText.isEmpty() ? QString() : QString(PasswordMaskLength, QLatin1Char('*'));
}

void FillEmailAccountOutgoingServerAuthenticationTypeList(TStrings& AItems)
{
    // Declared before Clear so that its scope spans both the clearing and the refilling.
    TStringsUpdate update(AItems);
    AItems.Clear();
    for (TAuthenticationType type : {TAuthenticationType::atNone, TAuthenticationType::atLogin})
        TStringsUtils::AddObject(AItems, GetDescriptionOfEmailAccountOutgoingServerAuthenticationType(int(type)),
                                 int(type));
}

// Takes an int instead of the enum, so a number without a matching type can be passed and gives an
// empty text.
QString GetDescriptionOfEmailAccountOutgoingServerAuthenticationType(int AType)
{
    switch (AType) {
    case int(TAuthenticationType::atNone):
        return TKdRSStore::Sole().Get(QStringLiteral("OutgoingServerAuthenticationType_None"));
    case int(TAuthenticationType::atLogin):
        return TKdRSStore::Sole().Get(QStringLiteral("OutgoingServerAuthenticationType_Login"));
    default: return {};
    }
}

TAuthenticationType StrToEmailAccountOutgoingServerAuthenticationType(const QString& AText)
{
    const QString login =
        GetDescriptionOfEmailAccountOutgoingServerAuthenticationType(int(TAuthenticationType::atLogin));
    // The second test also accepts texts that are not in the current language: "Use Login" gives
    // atLogin. Anything unrecognised, an empty text included, normally ends as atNone.
    if (AText.compare(login, Qt::CaseInsensitive) == 0 || AText.contains(QLatin1String("Login")))
        return TAuthenticationType::atLogin;
    return TAuthenticationType::atNone;
}

}  // namespace TPasswordUtils
