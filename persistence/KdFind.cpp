#include "KdFind.h"

#include "InfoObjectBase.h"
#include "KdDataMapperBase.h"
#include "KdRSStore.h"
#include "qxDB.h"

namespace {

bool Contains(const QStringList& ANames, const QString& AName) { return ANames.contains(AName, Qt::CaseInsensitive); }

QStringList Without(const QStringList& ANames, const QStringList& AExcluded)
{
    QStringList result;
    for (const QString& name : ANames)
        if (!Contains(AExcluded, name))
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

TFindFieldInfoDynArray GetFindFieldGroups(TDomainClass AInfoClass, TFieldDataKind AFieldDataKind)
{
    TFindFieldInfoDynArray groups;
    if (AFieldDataKind != fdkText)
        return groups;
    const QStringList columns = KdConnection()
                                    .GetTableColumns(AInfoClass->GetTableName(), gtckAllTextColumns)
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Whole names only: a column that merely ends like one of these stays searchable.
    groups.append({TKdRSStore::Sole().Get(QStringLiteral("FieldGroupKind_Any")),
                   Without(columns, {"C_Folders", "C_Attachments", "C_Photos"})});
    if (AInfoClass && AInfoClass == TInfoObject::Hooks().ContactClass)
        groups += TContactFieldGroupInfo::GetFindFieldGroups(AFieldDataKind);
    return groups;
}

}  // namespace TFindFieldGroupInfo

namespace TContactFieldGroupInfo {

TFindFieldInfoDynArray GetFindFieldGroups(TFieldDataKind AFieldDataKind)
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
    if (AFieldDataKind != fdkText)
        return result;
    for (const TGroup& g : groups)
        result.append({TKdRSStore::Sole().Get(QString::fromLatin1(g.Key)), g.Columns});
    return result;
}

}  // namespace TContactFieldGroupInfo

namespace TKdFindUtils {

QStringList GetFindableTextFieldNames(const QStringList& ANames)
{
    return ANames.size() > 1 ? Without(ANames, NeverSearched()) : ANames;
}

QStringList GetFindableDateFieldNames(const QStringList& ANames) { return Without(ANames, NeverSearched()); }

}  // namespace TKdFindUtils
