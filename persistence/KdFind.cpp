#include "KdFind.h"

#include "KdDataMapperBase.h"
#include "KdRSStore.h"
#include "qxDB.h"

#include <atomic>

namespace {

std::atomic<TDomainClass> GContactClass = nullptr;

bool Contains(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

QStringList Without(const QStringList& names, const QStringList& excluded)
{
    QStringList result;
    for (const QString& name : names)
        if (!Contains(excluded, name))
            result << name;
    return result;
}

const QStringList& NeverSearched()
{
    static const QStringList names{"C_GUID",        "C_Attachments",   "C_Folders",  "C_Photos",
                                   "C_RemindSound", "C_RemindActions", "C_Settings", "C_FormBounds"};
    return names;
}

}  // namespace

namespace TFindFieldGroupInfo {

void SetContactClass(TDomainClass contactClass)
{
    GContactClass = contactClass;
}

TFindFieldInfoDynArray GetFindFieldGroups(TDomainClass infoClass, TFieldDataKind fieldDataKind)
{
    TFindFieldInfoDynArray groups;
    if (fieldDataKind != fdkText)
        return groups;
    const QStringList columns =
        KdConnection().GetTableColumns(infoClass->GetTableName(), gtckAllTextColumns).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Whole names only: a column that merely ends like one of these stays searchable.
    groups.append({TKdRSStore::Sole().Get(QStringLiteral("FieldGroupKind_Any")),
                   Without(columns, {"C_Folders", "C_Attachments", "C_Photos"})});
    if (infoClass == GContactClass.load())
        groups += TContactFieldGroupInfo::GetFindFieldGroups(fieldDataKind);
    return groups;
}

}  // namespace TFindFieldGroupInfo

namespace TContactFieldGroupInfo {

TFindFieldInfoDynArray GetFindFieldGroups(TFieldDataKind fieldDataKind)
{
    struct TGroup {
        const char* Key;
        QStringList Columns;
    };
    static const TGroup groups[] = {
        {"ContactFieldGroupKind_Name", {"C_Title", "C_TitleAbbr", "C_FullName", "C_FullNameAbbr"}},
        {"ContactFieldGroupKind_Company",
         {"C_Company", "C_JobTitle", "C_Department", "C_Office", "C_Supervisor", "C_Assistant"}},
        {"ContactFieldGroupKind_Address",
         {"C_HomeStreet", "C_HomeCity", "C_HomeState", "C_HomeZipcode", "C_HomeCountry", "C_BusinessStreet",
          "C_BusinessCity", "C_BusinessState", "C_BusinessZipcode", "C_BusinessCountry"}},
        {"ContactFieldGroupKind_PhoneOrMobile",
         {"C_HomePhone", "C_HomePhone2", "C_HomePhone3", "C_HomePhone4", "C_HomeFax", "C_BusinessPhone",
          "C_BusinessPhone2", "C_BusinessPhone3", "C_BusinessPhone4", "C_BusinessFax", "C_Mobile", "C_Mobile2",
          "C_Mobile3", "C_Mobile4"}},
        {"ContactFieldGroupKind_Email", {"C_Email", "C_Email2", "C_Email3", "C_Email4"}},
        {"ContactFieldGroupKind_Webpage", {"C_PersonalWebPage", "C_BusinessWebPage"}},
        {"ContactFieldGroupKind_IM", {"C_IM", "C_IM2", "C_IM3", "C_IM4"}},
    };
    TFindFieldInfoDynArray result;
    if (fieldDataKind != fdkText)
        return result;
    for (const TGroup& g : groups)
        result.append({TKdRSStore::Sole().Get(QString::fromLatin1(g.Key)), g.Columns});
    return result;
}

}  // namespace TContactFieldGroupInfo

namespace TKdFindUtils {

QStringList GetFindableTextFieldNames(const QStringList& names)
{
    return names.size() > 1 ? Without(names, NeverSearched()) : names;
}

QStringList GetFindableDateFieldNames(const QStringList& names)
{
    return Without(names, NeverSearched());
}

}  // namespace TKdFindUtils
