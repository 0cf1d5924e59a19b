#pragma once
// The product's knowledge of which columns a search may use: named groups of columns per record class, with the
// contact columns in groups of their own, and the columns that are never searched.

#include "qxDomainClass.h"
#include "qxFindTypes.h"

namespace TFindFieldGroupInfo {

// For texts: "[Any]" (every text column of the class's table on the calling thread's connection, without the
// folder, attachment and photo columns), then the contact groups when the class is the contact class
// (TInfoObject::Hooks().ContactClass). For dates: no groups.
TFindFieldInfoDynArray GetFindFieldGroups(TDomainClass AInfoClass, TFieldDataKind AFieldDataKind);

}  // namespace TFindFieldGroupInfo

namespace TContactFieldGroupInfo {

// Seven groups for texts (name, company, address, phone, e-mail, web page, IM); none for dates.
TFindFieldInfoDynArray GetFindFieldGroups(TFieldDataKind AFieldDataKind);

}  // namespace TContactFieldGroupInfo

namespace TKdFindUtils {

// Of several names, those that may be searched; a single name the user picked is searched whatever it is.
QStringList GetFindableTextFieldNames(const QStringList& ANames);
// Always only those that may be searched.
QStringList GetFindableDateFieldNames(const QStringList& ANames);

}  // namespace TKdFindUtils
