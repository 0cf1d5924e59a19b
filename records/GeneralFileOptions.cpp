/*
 * Carries out the option logic that goes beyond a plain field. The settings of a record class are
 * reached through Qt properties whose names are built from the class name, so one getter and one
 * setter serve every listed class. Calendar visibility of event labels is split between an array
 * of flags for low ids and a sorted list for the rest, and both are written as one text of hidden
 * ids. Loading runs the base parser first and then puts back what the text may not decide or left
 * empty: the attachment copying flag and the shared captions.
 */
#include "GeneralFileOptions.h"

#include "AppSplitUtils.h"
#include "FileOptions.h"
#include "KdDataMapperBase.h"
#include "KdInfoTypeGUIDs.h"
#include "KdRSStore.h"
#include "Options.h"
#include "UserRights.h"

#include <algorithm>
#include <optional>

namespace {

// The eleven record classes that have per-type options, by name.
const char* const InfoClassNames[] = {"TContact",      "TEvent",      "TTask",       "TDiary",
                                      "TNote",         "TStickyNote", "TPassword",   "TSoftRegCode",
                                      "TEmailAccount", "TFTPAccount", "TFavoriteURL"};

// A static inside a function, built at the first call, so installing the lookup does not depend on
// the order in which source files initialise their globals. It is an empty function until then.
TGeneralFileOptions::TInfoClassOfGUID& InfoClassOfGUID()
{
    static TGeneralFileOptions::TInfoClassOfGUID lookup;
    return lookup;
}

// The edition's default record type, the event (id 2).
QString DefaultInfoTypeGUIDString() { return QString::fromLatin1(TKdInfoTypeGUIDs::InIDOrder[1]); }

// The older stored form's Boolean texts: "True"/"False" in any case, or a number, 0 meaning false.
std::optional<bool> ParseBool(const QString& AText)
{
    // Surrounding blanks do not matter: " TRUE " and "2" give true, "0" gives false, and "x" gives
    // no value, which callers can tell apart from false.
    const QString text = AText.trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? std::optional<bool>(number != 0) : std::nullopt;
}

}  // namespace

// --- TGeneralFileOptions

TGeneralFileOptions::TGeneralFileOptions(const QString& AGeneralFileOptions)
{
    // The array has no initialiser of its own, so it is filled before a text is loaded; labels the
    // text does not mention then show.
    FEventLabelShown.fill(true);
    // Called from a constructor, SetAsString is this class's own version even if an object of a
    // derived class is being made.
    if (!AGeneralFileOptions.isEmpty())
        SetAsString(AGeneralFileOptions);
}

void TGeneralFileOptions::SetAsString(const QString& AText)
{
    TFileOptionsObject::SetAsString(AText);
    // Attached files are always copied, whatever the text says.
    FAutoCopyAttachFiles = true;
}

void TGeneralFileOptions::SetInfoClassOfGUID(TInfoClassOfGUID AInfoClassOfGUID)
{
    InfoClassOfGUID() = std::move(AInfoClassOfGUID);
}

// A getter that may change the object: a replaced type goes into the field, and the property reads
// through here, so saving the options writes the replacement too.
QString TGeneralFileOptions::StartupShowInfoTypeGUIDString()
{
    // For other start pages the text is handed back untouched, even if it is empty or names a type
    // the edition lacks.
    if (FStartupShowWorkPageKind != TWorkPageKind::wpkInfo)
        return FStartupShowInfoTypeGUIDString;
    if (FStartupShowInfoTypeGUIDString.isEmpty())
        FStartupShowInfoTypeGUIDString = DefaultInfoTypeGUIDString();
    else if (InfoClassOfGUID() && !TAppSplitUtils::SupportsInfoType(InfoClassOfGUID()(FStartupShowInfoTypeGUIDString)))
        FStartupShowInfoTypeGUIDString = DefaultInfoTypeGUIDString();
    return FStartupShowInfoTypeGUIDString;
}

// Rights are asked on every call and the field is left alone, so the stored mode applies again as
// soon as the rights allow it.
TInfoViewMode TGeneralFileOptions::InfoViewMode() const
{
    using namespace TUserRights;
    if (CanEditData() && CanEditPublicData() && (!CanAccessOtherUsersData() || CanEditOtherUsersData()))
        return FInfoViewMode;
    return TInfoViewMode::ivmBrowse;
}

// "TContact" with "FolderSortKind" loses its first letter and becomes "ContactFolderSortKind". The
// result has to match a declared property exactly.
QByteArray TGeneralFileOptions::InfoTypePropertyName(TDomainClass AInfoClass, const char* ASuffix)
{
    if (!AInfoClass)
        return {};
    const QString& name = AInfoClass->ClassName();
    // The list keeps out other classes; for an undeclared name setProperty would quietly create a
    // dynamic property on the object.
    for (const char* known : InfoClassNames)
        if (name == QLatin1String(known))
            return name.mid(1).toLatin1() + ASuffix;
    return {};
}

TInfoFolderSortKind TGeneralFileOptions::GetInfoFolderSortKind(TDomainClass AInfoClass) const
{
    const QByteArray name = InfoTypePropertyName(AInfoClass, "FolderSortKind");
    const int value = name.isEmpty() ? 0 : property(name).toInt();
    // Anything but the by-order number counts as by name, including 0 for an unlisted class and
    // numbers outside the enumeration.
    return value == int(TInfoFolderSortKind::ifskByOrder) ? TInfoFolderSortKind::ifskByOrder
                                                          : TInfoFolderSortKind::ifskByName;
}

void TGeneralFileOptions::SetInfoFolderSortKind(TDomainClass AInfoClass, TInfoFolderSortKind AValue)
{
    const QByteArray name = InfoTypePropertyName(AInfoClass, "FolderSortKind");
    if (!name.isEmpty())
        setProperty(name, int(AValue));
}

bool TGeneralFileOptions::GetInfoFolderShowHidden(TDomainClass AInfoClass) const
{
    const QByteArray name = InfoTypePropertyName(AInfoClass, "FolderShowHidden");
    return !name.isEmpty() && property(name).toBool();
}

void TGeneralFileOptions::SetInfoFolderShowHidden(TDomainClass AInfoClass, bool AValue)
{
    const QByteArray name = InfoTypePropertyName(AInfoClass, "FolderShowHidden");
    if (!name.isEmpty())
        setProperty(name, AValue);
}

int TGeneralFileOptions::GetInfoViewLastSelectedFolderID(TDomainClass AInfoClass) const
{
    const QByteArray name = InfoTypePropertyName(AInfoClass, "ViewLastSelectedFolderID");
    return name.isEmpty() ? 0 : property(name).toInt();
}

void TGeneralFileOptions::SetInfoViewLastSelectedFolderID(TDomainClass AInfoClass, int AValue)
{
    const QByteArray name = InfoTypePropertyName(AInfoClass, "ViewLastSelectedFolderID");
    if (!name.isEmpty())
        setProperty(name, AValue);
}

int TGeneralFileOptions::GetInfoViewVerticalGridRowHeaderWidth(TDomainClass AInfoClass) const
{
    const QByteArray name = InfoTypePropertyName(AInfoClass, "ViewVerticalGridRowHeaderWidth");
    return name.isEmpty() ? 0 : property(name).toInt();
}

void TGeneralFileOptions::SetInfoViewVerticalGridRowHeaderWidth(TDomainClass AInfoClass, int AValue)
{
    const QByteArray name = InfoTypePropertyName(AInfoClass, "ViewVerticalGridRowHeaderWidth");
    if (!name.isEmpty())
        setProperty(name, AValue);
}

bool TGeneralFileOptions::GetInfoDefaultPrivate(TDomainClass AInfoClass) const
{
    const QByteArray name = InfoTypePropertyName(AInfoClass, "DefaultPrivate");
    return !name.isEmpty() && property(name).toBool();
}

void TGeneralFileOptions::SetInfoDefaultPrivate(TDomainClass AInfoClass, bool AValue)
{
    const QByteArray name = InfoTypePropertyName(AInfoClass, "DefaultPrivate");
    if (!name.isEmpty())
        setProperty(name, AValue);
}

bool TGeneralFileOptions::GetEventLabelShowInCalendar(int AEventLabelID) const
{
    if (AEventLabelID < 1)
        return true;
    // Ids 1 to 50 map to indexes 0 to 49; 51 is the first id looked up in the hidden list.
    if (AEventLabelID <= FlaggedEventLabelCount)
        return FEventLabelShown[std::size_t(AEventLabelID - 1)];
    // The search by halves relies on the setter keeping the list in ascending order.
    return !std::binary_search(FHiddenEventLabelIDs.cbegin(), FHiddenEventLabelIDs.cend(), AEventLabelID);
}

void TGeneralFileOptions::SetEventLabelShowInCalendar(int AEventLabelID, bool AShow)
{
    if (AEventLabelID < 1)
        return;
    if (AEventLabelID <= FlaggedEventLabelCount) {
        FEventLabelShown[std::size_t(AEventLabelID - 1)] = AShow;
        return;
    }
    // One search gives both the presence and the place to insert, which keeps the list sorted and
    // without duplicates. Hiding 70 in [60, 75] points at 75 and yields [60, 70, 75].
    const auto at = std::lower_bound(FHiddenEventLabelIDs.begin(), FHiddenEventLabelIDs.end(), AEventLabelID);
    const bool present = at != FHiddenEventLabelIDs.end() && *at == AEventLabelID;
    if (!AShow && !present)
        FHiddenEventLabelIDs.insert(at, AEventLabelID);
    else if (AShow && present)
        FHiddenEventLabelIDs.erase(at);
}

QString TGeneralFileOptions::NotShowInCalendarEventLabelIDs() const
{
    QStringList ids;
    for (int id = 1; id <= FlaggedEventLabelCount; ++id)
        if (!FEventLabelShown[std::size_t(id - 1)])
            ids << QString::number(id);
    // These ids are above the flagged range, so appending them keeps the text ascending: flag 3
    // and listed 60 give "3,60".
    for (int id : FHiddenEventLabelIDs)
        ids << QString::number(id);
    return ids.join(QLatin1Char(','));
}

void TGeneralFileOptions::SetNotShowInCalendarEventLabelIDs(const QString& AValue)
{
    // Cleared first because the text names hidden labels only; an id missing from it must end up
    // shown.
    FEventLabelShown.fill(true);
    FHiddenEventLabelIDs.clear();
    for (const QString& part : AValue.split(QLatin1Char(','))) {
        bool ok = false;
        // " 60" reads as 60 and "x" is skipped. An empty text splits into one empty part, which
        // fails here, so no label is hidden.
        const int id = part.trimmed().toInt(&ok);
        if (ok && !TqxUtils::IsInvalidID(id))
            SetEventLabelShowInCalendar(id, false);
    }
}

void TGeneralFileOptions::SetShowInCalendarEventLabels(const QString& AValue)
{
    const QStringList parts = AValue.split(QLatin1Char(','));
    // The empty text that this form is written as splits into one part, not 50, so loading it
    // leaves the flags alone.
    if (parts.size() != FlaggedEventLabelCount)
        return;
    // A part that is no Boolean leaves the flag of its label as it was; the labels above 50 are
    // not touched.
    for (int i = 0; i < FlaggedEventLabelCount; ++i)
        if (const std::optional<bool> shown = ParseBool(parts[i]))
            FEventLabelShown[std::size_t(i)] = *shown;
}

QList<int> TGeneralFileOptions::ShowInCalendarEventLabelIDs() const
{
    TqxConnectionBase& conn = KdConnection();
    IDataSetSourcePtr labels =
        conn.ExecuteReader(QStringLiteral("SELECT C_ID FROM T_EventLabel WHERE C_DeletedFlag = %1 ORDER BY C_Order")
                               .arg(conn.BoolToSQL(false)));
    QList<int> ids;
    for (; !labels->Eof(); labels->Next()) {
        const int id = labels->Fields()[0].AsInteger();
        if (GetEventLabelShowInCalendar(id))
            ids << id;
    }
    return ids;
}

void TGeneralFileOptions::SetShowInCalendarEventLabelIDs(const QList<int>& AValue)
{
    TqxConnectionBase& conn = KdConnection();
    IDataSetSourcePtr labels = conn.ExecuteReader(
        QStringLiteral("SELECT C_ID FROM T_EventLabel WHERE C_DeletedFlag = %1").arg(conn.BoolToSQL(false)));
    for (; !labels->Eof(); labels->Next()) {
        const int id = labels->Fields()[0].AsInteger();
        // Labels that the query does not return, such as deleted ones, keep their stored state. An
        // empty list hides every label it does return.
        SetEventLabelShowInCalendar(id, AValue.contains(id));
    }
}

// --- TGlobalGeneralFileOptions

TGlobalGeneralFileOptions::TGlobalGeneralFileOptions(const QString& AGeneralFileOptions)
{
    // SetAsString fills the captions itself, so the direct call is needed just for an empty text,
    // which is not parsed.
    if (AGeneralFileOptions.isEmpty())
        ApplyCaptionDefaults();
    else
        SetAsString(AGeneralFileOptions);
}

void TGlobalGeneralFileOptions::SetAsString(const QString& AText)
{
    TGlobalGeneralFileOptionsBase::SetAsString(AText);
    // After the load, since it is the loaded captions that decide whether defaults are needed.
    ApplyCaptionDefaults();
}

void TGlobalGeneralFileOptions::ApplyCaptionDefaults()
{
    // The first title speaks for the group: when it is empty, the other three are overwritten even
    // if they hold text.
    if (FIM1Title.isEmpty()) {
        const TOptions& options = TOptions::Sole();
        FIM1Title = options.IM1Title();
        FIM2Title = options.IM2Title();
        FIM3Title = options.IM3Title();
        FIM4Title = options.IM4Title();
    }
    // The same rule for the custom fields: an empty first name renews the whole group.
    if (FContactCustomField1Name.isEmpty())
        for (int i = 1; i <= ContactCustomFieldCount; ++i)
            SetContactCustomFieldName(i, TKdRSStore::Sole().Fmt(QStringLiteral("ContactCustomFieldNameFmt"), {i}));
}

// Number 2 reads the property "IM2Title"; the range check keeps the built name among the declared
// ones.
QString TGlobalGeneralFileOptions::IMTitle(int ANumber) const
{
    return ANumber >= 1 && ANumber <= IMTitleCount
               ? property(QByteArray("IM") + QByteArray::number(ANumber) + "Title").toString()
               : QString();
}

void TGlobalGeneralFileOptions::SetIMTitle(int ANumber, const QString& AValue)
{
    if (ANumber >= 1 && ANumber <= IMTitleCount)
        setProperty(QByteArray("IM") + QByteArray::number(ANumber) + "Title", AValue);
}

QString TGlobalGeneralFileOptions::ContactCustomFieldName(int ANumber) const
{
    return ANumber >= 1 && ANumber <= ContactCustomFieldCount
               ? property(QByteArray("ContactCustomField") + QByteArray::number(ANumber) + "Name").toString()
               : QString();
}

void TGlobalGeneralFileOptions::SetContactCustomFieldName(int ANumber, const QString& AValue)
{
    // Without the range check a number such as 9 would create a dynamic property instead of being
    // ignored.
    if (ANumber >= 1 && ANumber <= ContactCustomFieldCount)
        setProperty(QByteArray("ContactCustomField") + QByteArray::number(ANumber) + "Name", AValue);
}

std::unique_ptr<TFileOptionsObject> MakeGeneralFileOptionsObject(TFileOptionsObjectKind AKind, const QString& AText)
{
    // Any kind other than the global one gives the per-user object.
    if (AKind == TFileOptionsObjectKind::GlobalGeneralFileOptions)
        return std::make_unique<TGlobalGeneralFileOptions>(AText);
    return std::make_unique<TGeneralFileOptions>(AText);
}

TGeneralFileOptions* TGeneralFileOptions::Current()
{
    TFileOptions* options = TFileOptions::Sole(false);
    // Null too when the object held there is of another type. The pointer is borrowed, so callers
    // must not delete it.
    return options ? dynamic_cast<TGeneralFileOptions*>(options->GeneralFileOptionsObj()) : nullptr;
}
