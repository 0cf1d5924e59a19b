#pragma once
// TPasswordUtils: how the password-like records show their secrets (lists, details, quick actions, editors) and
// the outgoing-server authentication texts of e-mail accounts (also read by the CSV import).

#include "PasswordRecords.h"

#include <QString>

class QLineEdit;
class TStrings;

namespace TPasswordUtils {

// A hidden secret shows as this many "*" whatever its length, so the mask tells nothing of it.
constexpr int PasswordMaskLength = 8;

// Password echo while the secret is hidden, normal echo otherwise.
void ConfigPasswordCtrl(QLineEdit& AEdit, bool AHidePassword);
// The fixed-length mask; empty for an empty text.
QString ConvertToPasswordString(const QString& AText);
// atNone "Not Require Authentication", atLogin "Require Authentication", the value in each item's object.
void FillEmailAccountOutgoingServerAuthenticationTypeList(TStrings& AItems);
// Empty for a value outside the type.
QString GetDescriptionOfEmailAccountOutgoingServerAuthenticationType(int AType);
// atLogin when the text equals the localized login text ignoring case or contains "Login" (case-sensitive).
TAuthenticationType StrToEmailAccountOutgoingServerAuthenticationType(const QString& AText);

}  // namespace TPasswordUtils
