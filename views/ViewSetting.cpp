/*
 * Keeps how a list page looks, as one database row per info type, kind of view and, for folder
 * views, folder. The row holds two texts, general and grid settings, which are parsed into objects
 * on first use. From then on the objects lead: changes made to them reach the fields only through
 * WriteBack, when the text is read or the setting is prepared for saving. Create loads a row or
 * fills a new setting with defaults, and TViewSettingManager copies one view's setting to others
 * through Create and Save.
 */
#include "ViewSetting.h"

#include "FolderGateway.h"
#include "InfoTypeMgr.h"
#include "KdDBFileBase.h"
#include "KdDataGatewayBase.h"
#include "qxXmlSerializer.h"

QX_DEFINE_DOMAIN_CLASS(TViewSetting, TDomainObject)

namespace {

const QString GeneralColumn = QStringLiteral("C_GeneralViewSetting");
const QString GridColumn = QStringLiteral("C_GridViewSetting");

// A static inside the function is built on first use, so a provider can be installed whatever the
// order in which other statics are set up.
TDefaultGridViewSettingProvider& Provider()
{
    static TDefaultGridViewSettingProvider provider;
    return provider;
}

// An unknown info type has no class; it gets the record's own initial values.
TGeneralViewSettingRec DefaultsOf(TInfoClass AInfoClass)
{
    return AInfoClass ? AInfoClass->DefaultGeneralViewSetting() : TGeneralViewSettingRec();
}

}  // namespace

// ---- TGeneralViewSetting ----

TGeneralViewSetting::TGeneralViewSetting(const TGeneralViewSettingRec& ADefault, const QString& AGeneralViewSetting)
{
    // The defaults have to come first, because a blank text changes nothing and would otherwise
    // leave the fields without the info class's values.
    SetAsDefault(ADefault);
    SetAsString(AGeneralViewSetting);
}

void TGeneralViewSetting::SetAsDefault(const TGeneralViewSettingRec& ADefault)
{
    FAllowToggleShowDetails = ADefault.AllowToggleShowDetails;
    FShowDetails = ADefault.ShowDetails;
    FShowDetailsAtLeft = ADefault.ShowDetailsAtLeft;
    FAllowToggleShowComment = ADefault.AllowToggleShowComment;
    FShowComment = ADefault.ShowComment;
    FDetailsCommentHeightPercent = ADefault.DetailsCommentHeightPercent;
    FCommentWidthPercent = ADefault.CommentWidthPercent;
    FAllowSetShowDetailsFieldRange = ADefault.AllowSetShowDetailsFieldRange;
    FShowDetailsFieldRange = ADefault.ShowDetailsFieldRange;
    FLocateOrFilterType = ADefault.LocateOrFilterType;
    FShowRecordsOfSubFolders = ADefault.ShowRecordsOfSubFolders;
    // The record of defaults has no selected record, so a reset forgets the last one.
    FLastSelectedRecordID = TqxUtils::InvalidID;
}

QString TGeneralViewSetting::AsString() const
{
    QString text;
    TXmlSerializer::Serialize(this, text);
    return text;
}

void TGeneralViewSetting::SetAsString(const QString& AValue)
{
    if (!AValue.trimmed().isEmpty())
        TXmlSerializer::Deserialize(this, AValue);
}

// Builds a temporary setting from the defaults and a blank text and serializes it, so default
// texts have the same form as stored ones.
QString TGeneralViewSetting::GetDefaultAsString(const TGeneralViewSettingRec& ADefault)
{
    return TGeneralViewSetting(ADefault, QString()).AsString();
}

// Only 1 means filter; any other stored number, such as 0, 2 or -1, reads as locate.
void TGeneralViewSetting::SetLocateOrFilterTypeOrdinal(int AValue)
{
    FLocateOrFilterType = AValue == 1 ? TLocateOrFilterType::loftFilter : TLocateOrFilterType::loftLocate;
}

// ---- TViewSetting ----

TViewSetting::TViewSetting() = default;
TViewSetting::~TViewSetting() = default;

void TViewSetting::SetDefaultGridViewSettingProvider(TDefaultGridViewSettingProvider AProvider)
{
    Provider() = std::move(AProvider);
}

// Without a provider the text is empty.
QString TViewSetting::DefaultGridViewSetting(TInfoClass AInfoClass)
{
    return Provider() ? Provider()(AInfoClass) : QString();
}

TDomainPtr<TViewSetting> TViewSetting::Create(int AInfoTypeID, TViewSettingType AViewSettingType, int AFolderID,
                                              bool AOnline)
{
    // InvalidID, the answer when there is no row yet, leads to a new setting that is filled with
    // defaults below.
    const int key = TViewSettingGateway::GetViewSettingID(AInfoTypeID, AViewSettingType, AFolderID);
    TDomainPtr<TViewSetting> setting = TDomainObject::Create<TViewSetting>(key, AOnline);
    TInfoClass infoClass = TInfoTypeMgr::GetInfoClass(AInfoTypeID);
    if (setting->IsNew()) {
        // The info type has to be set before the setting objects are first asked for, since they
        // look up their defaults through InfoClass. The folder counts only for vstInfoFolder, just
        // as in Condition.
        setting->SetInfoTypeID(AInfoTypeID);
        setting->SetViewSettingType(AViewSettingType);
        setting->SetFolderID(AViewSettingType == vstInfoFolder ? AFolderID : TqxUtils::InvalidID);
        setting->SetGridViewSetting(DefaultGridViewSetting(infoClass));
        setting->SetGeneralViewSetting(TGeneralViewSetting::GetDefaultAsString(DefaultsOf(infoClass)));
        // Find results start without the details and comment panes. This changes the object, not
        // the text stored just above; WriteBack carries it over later.
        if (AViewSettingType == vstFindResults) {
            setting->GeneralViewSettingObj().SetShowDetails(false);
            setting->GeneralViewSettingObj().SetShowComment(false);
        }
    }
    // The automatic type is settled for loaded settings as well as new ones, so callers get a
    // definite type: the tree if the info class can show one, else the table, also when there is
    // no class.
    TGridViewSetting& grid = setting->GridViewSettingObj();
    if (grid.GridViewType() == gvtAuto)
        grid.SetGridViewType(infoClass && infoClass->CanShowAsTreeView() ? gvtTree : gvtTable);
    // Only what the page changes later is worth a row.
    setting->SetModified(false);
    return setting;
}

TViewSettingType TViewSetting::ViewSettingType() const
{
    return TViewSettingType(FieldByName(QStringLiteral("C_ViewSettingType")).AsInteger());
}

void TViewSetting::SetViewSettingType(TViewSettingType AValue)
{
    FieldByName(QStringLiteral("C_ViewSettingType")).SetAsInteger(int(AValue));
}

TInfoClass TViewSetting::InfoClass() const { return TInfoTypeMgr::GetInfoClass(InfoTypeID()); }

// Reading can write: if the object has moved away from the stored text, WriteBack puts the setting
// into edit mode and updates the field first.
QString TViewSetting::GeneralViewSetting()
{
    if (FGeneralViewSettingObj)
        WriteBack(GeneralColumn, FGeneralViewSettingObj->AsString());
    return FieldByName(GeneralColumn).AsString();
}

void TViewSetting::SetGeneralViewSetting(const QString& AValue)
{
    EnsureEditMode();
    FieldByName(GeneralColumn).SetAsString(AValue);
    if (FGeneralViewSettingObj) {
        // An existing object is reset and refilled in place, in the same order as in its
        // constructor. Nothing of the former setting survives a blank text, and references handed
        // out earlier stay valid.
        FGeneralViewSettingObj->SetAsDefault(DefaultsOf(InfoClass()));
        FGeneralViewSettingObj->SetAsString(AValue);
    }
}

QString TViewSetting::GridViewSetting()
{
    if (FGridViewSettingObj)
        WriteBack(GridColumn, FGridViewSettingObj->AsString());
    return FieldByName(GridColumn).AsString();
}

void TViewSetting::SetGridViewSetting(const QString& AValue)
{
    EnsureEditMode();
    FieldByName(GridColumn).SetAsString(AValue);
    if (FGridViewSettingObj)
        FGridViewSettingObj->SetAsString(AValue);
}

// Parses the stored text on the first call and returns the same object afterwards. The defaults
// are fixed at that moment, so the info type has to be known by then.
TGeneralViewSetting& TViewSetting::GeneralViewSettingObj()
{
    if (!FGeneralViewSettingObj)
        FGeneralViewSettingObj =
            std::make_unique<TGeneralViewSetting>(DefaultsOf(InfoClass()), FieldByName(GeneralColumn).AsString());
    return *FGeneralViewSettingObj;
}

TGridViewSetting& TViewSetting::GridViewSettingObj()
{
    if (!FGridViewSettingObj) {
        TInfoClass infoClass = InfoClass();
        FGridViewSettingObj = std::make_unique<TGridViewSetting>(
            infoClass ? infoClass->DefaultStretchColumnFieldName() : QString(), FieldByName(GridColumn).AsString());
    }
    return *FGridViewSettingObj;
}

bool TViewSetting::WriteBack(const QString& AFieldName, const QString& AText)
{
    TqxField& field = FieldByName(AFieldName);
    // Equal text ends here, so merely looking at a setting does not put it into edit mode.
    if (field.AsString() == AText)
        return false;
    EnsureEditMode();
    field.SetAsString(AText);
    return true;
}

void TViewSetting::PrepareForSave()
{
    // The objects are written back before Modified is tested, because their changes may be what
    // makes the setting a modified one. The owner is filled in only when there is none yet and a
    // data file is open.
    TDomainObject::PrepareForSave();
    if (FGeneralViewSettingObj)
        WriteBack(GeneralColumn, FGeneralViewSettingObj->AsString());
    if (FGridViewSettingObj)
        WriteBack(GridColumn, FGridViewSettingObj->AsString());
    // The owner alone is no change: a setting only defaulted stays unsaved.
    if (Modified() && UserID() == TqxUtils::InvalidID)
        if (TKdDBFileBase* file = TKdDBFileBase::Sole(false))
            SetUserID(file->UserID());
}

// ---- TViewSettingGateway ----

namespace TViewSettingGateway {

namespace {

// Builds the filter that identifies one view's row. For types other than vstInfoFolder the folder
// argument is ignored and C_FolderID has to be NULL. The three values go into a single arg call,
// which replaces them in one pass, so a percent sign within one of them is not taken for a
// placeholder.
QString Condition(int AInfoTypeID, TViewSettingType AViewSettingType, int AFolderID)
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    const QString folder = AViewSettingType == vstInfoFolder
                               ? QStringLiteral("C_FolderID = %1").arg(conn.IDToSQL(AFolderID))
                               : QStringLiteral("C_FolderID IS NULL");
    return QStringLiteral("C_InfoTypeID = %1 AND C_ViewSettingType = %2 AND %3")
        .arg(conn.IntToSQL(AInfoTypeID), conn.IntToSQL(int(AViewSettingType)), folder);
}

}  // namespace

IDataSetSourcePtr Find(int AInfoTypeID, TViewSettingType AViewSettingType, int AFolderID, TqxDataSetType ADataSetType)
{
    return TKdDataGateway::FindByWhere(TViewSetting::ClassType()->GetTableName(),
                                       Condition(AInfoTypeID, AViewSettingType, AFolderID), ADataSetType);
}

IDataSetSourcePtr FindForAllInfos(int AInfoTypeID, TqxDataSetType ADataSetType)
{
    // Condition does not use the folder for this type, so InvalidID only fills the place.
    return Find(AInfoTypeID, vstAllInfos, TqxUtils::InvalidID, ADataSetType);
}

IDataSetSourcePtr FindForDeletedInfos(int AInfoTypeID, TqxDataSetType ADataSetType)
{
    return Find(AInfoTypeID, vstDeletedInfos, TqxUtils::InvalidID, ADataSetType);
}

IDataSetSourcePtr FindForInfoFolder(int AInfoTypeID, int AFolderID, TqxDataSetType ADataSetType)
{
    return Find(AInfoTypeID, vstInfoFolder, AFolderID, ADataSetType);
}

// Reads just the key column. If several rows match, the first one returned counts; no row or a
// null key gives InvalidID, which Create takes as a sign to start a new setting.
int GetViewSettingID(int AInfoTypeID, TViewSettingType AViewSettingType, int AFolderID)
{
    IDataSetSourcePtr rows = TKdDataGateway::FindByWhere(TViewSetting::ClassType()->GetTableName(),
                                                         Condition(AInfoTypeID, AViewSettingType, AFolderID), dstReader,
                                                         QStringLiteral("C_ID"));
    if (rows->Eof())
        return TqxUtils::InvalidID;
    const TqxField& key = rows->FieldByName(QStringLiteral("C_ID"));
    return key.IsNull() ? TqxUtils::InvalidID : key.AsInteger();
}

}  // namespace TViewSettingGateway

// ---- TViewSettingManager ----

void TViewSettingManager::RestoreToDefault()
{
    TInfoClass infoClass = FViewSetting.InfoClass();
    // Both setters also refresh objects that already exist, so a page holding references to them
    // sees the defaults at once. The result is saved immediately.
    FViewSetting.SetGridViewSetting(TViewSetting::DefaultGridViewSetting(infoClass));
    FViewSetting.SetGeneralViewSetting(TGeneralViewSetting::GetDefaultAsString(DefaultsOf(infoClass)));
    FViewSetting.Save();
}

void TViewSettingManager::CopyTo(TViewSettingType AViewSettingType, int AFolderID)
{
    TDomainPtr<TViewSetting> target =
        TViewSetting::Create(FViewSetting.InfoTypeID(), AViewSettingType, AFolderID, true);
    // The texts come from the objects, so changes not yet written back are copied too, and the
    // source itself is not put into edit mode.
    target->SetGridViewSetting(FViewSetting.GridViewSettingObj().AsString());
    target->SetGeneralViewSetting(FViewSetting.GeneralViewSettingObj().AsString());
    target->Save();
}

void TViewSettingManager::ApplyToView(int AFolderID)
{
    // The setting's own view is skipped, as Create would load a second copy of the same row and
    // save over it.
    if (FViewSetting.ViewSettingType() == vstInfoFolder && FViewSetting.FolderID() == AFolderID)
        return;
    CopyTo(vstInfoFolder, AFolderID);
}

// Meant for types without a folder, since it passes InvalidID on to CopyTo.
void TViewSettingManager::ApplyToView(TViewSettingType AViewSettingType)
{
    if (FViewSetting.ViewSettingType() == AViewSettingType)
        return;
    CopyTo(AViewSettingType, TqxUtils::InvalidID);
}

void TViewSettingManager::ApplyToAllCongenerViews()
{
    // The ids are collected first, so the reader is released at the end of its loop, before CopyTo
    // starts writing rows.
    QList<int> folders;
    for (IDataSetSourcePtr rows = TFolderGateway::FindAllByInfoTypeID(FViewSetting.InfoTypeID(), dstReader);
         !rows->Eof(); rows->Next())
        folders.append(rows->FieldByName(QStringLiteral("C_ID")).AsInteger());
    for (int folder : folders)
        ApplyToView(folder);
    for (TViewSettingType type : {vstAllInfos, vstDeletedInfos, vstFindResults})
        ApplyToView(type);
}

// Goes down the folder tree depth first and leaves the parent itself alone. If folder 5 contains
// 7, and 7 contains 9, a call with 5 sets 7 and then 9. It stops at folders without children, so
// it relies on the tree having no cycles. Collecting the children first also keeps readers from
// piling up during the recursion.
void TViewSettingManager::ApplyToSubFoldersViews(int AParentFolderID)
{
    QList<int> children;
    for (IDataSetSourcePtr rows = TFolderGateway::FindChildren(FViewSetting.InfoTypeID(), AParentFolderID, dstReader);
         !rows->Eof(); rows->Next())
        children.append(rows->FieldByName(QStringLiteral("C_ID")).AsInteger());
    for (int child : children) {
        ApplyToView(child);
        ApplyToSubFoldersViews(child);
    }
}
