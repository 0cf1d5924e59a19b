#pragma once
// A user's stored view of a list page: one V_ViewSetting row per user, record type, view kind and (for a folder
// view) folder, holding the general view setting (panes, field range, type-ahead, sub-folders, last record) and
// the grid layout as two XML texts. The page loads it when it shows a view and saves it when it leaves; a setting
// only defaulted, or whose objects did not change, writes nothing. V_ViewSetting shows each user only their own
// rows; the login user becomes the owner of a new row. TViewSettingManager resets a setting and copies it to other
// views of the same record type (the customize dialog).

#include "GridViewSetting.h"
#include "InfoObjectBase.h"
#include "KdDataMapperBase.h"
#include "qxDomainBase.h"

#include <QObject>
#include <functional>
#include <memory>

enum TViewSettingType : quint8 { vstAllInfos, vstDeletedInfos, vstInfoFolder, vstFindResults, vstDefaultReserved };

class TGeneralViewSetting : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool AllowToggleShowDetails MEMBER FAllowToggleShowDetails)
    Q_PROPERTY(bool ShowDetails MEMBER FShowDetails)
    Q_PROPERTY(bool AllowSetShowDetailsFieldRange MEMBER FAllowSetShowDetailsFieldRange)
    Q_PROPERTY(int ShowDetailsFieldRange MEMBER FShowDetailsFieldRange)
    Q_PROPERTY(bool ShowDetailsAtLeft MEMBER FShowDetailsAtLeft)
    Q_PROPERTY(bool AllowToggleShowComment MEMBER FAllowToggleShowComment)
    Q_PROPERTY(bool ShowComment MEMBER FShowComment)
    Q_PROPERTY(double CommentWidthPercent MEMBER FCommentWidthPercent)
    Q_PROPERTY(double DetailsCommentHeightPercent MEMBER FDetailsCommentHeightPercent)
    // The enumeration travels as its ordinal.
    Q_PROPERTY(int LocateOrFilterType READ LocateOrFilterTypeOrdinal WRITE SetLocateOrFilterTypeOrdinal)
    Q_PROPERTY(bool ShowRecordsOfSubFolders MEMBER FShowRecordsOfSubFolders)
    Q_PROPERTY(int LastSelectedRecordID MEMBER FLastSelectedRecordID)
public:
    // The defaults, then what the text stores.
    TGeneralViewSetting(const TGeneralViewSettingRec& ADefault, const QString& AGeneralViewSetting);

    void SetAsDefault(const TGeneralViewSettingRec& ADefault);
    QString AsString() const;
    // A blank or malformed text changes nothing.
    void SetAsString(const QString& AValue);
    static QString GetDefaultAsString(const TGeneralViewSettingRec& ADefault);

    bool AllowToggleShowDetails() const { return FAllowToggleShowDetails; }
    bool ShowDetails() const { return FShowDetails; }
    void SetShowDetails(bool AValue) { FShowDetails = AValue; }
    bool AllowSetShowDetailsFieldRange() const { return FAllowSetShowDetailsFieldRange; }
    int ShowDetailsFieldRange() const { return FShowDetailsFieldRange; }
    void SetShowDetailsFieldRange(int AValue) { FShowDetailsFieldRange = AValue; }
    bool ShowDetailsAtLeft() const { return FShowDetailsAtLeft; }
    void SetShowDetailsAtLeft(bool AValue) { FShowDetailsAtLeft = AValue; }
    bool AllowToggleShowComment() const { return FAllowToggleShowComment; }
    bool ShowComment() const { return FShowComment; }
    void SetShowComment(bool AValue) { FShowComment = AValue; }
    double CommentWidthPercent() const { return FCommentWidthPercent; }
    void SetCommentWidthPercent(double AValue) { FCommentWidthPercent = AValue; }
    double DetailsCommentHeightPercent() const { return FDetailsCommentHeightPercent; }
    void SetDetailsCommentHeightPercent(double AValue) { FDetailsCommentHeightPercent = AValue; }
    TLocateOrFilterType LocateOrFilterType() const { return FLocateOrFilterType; }
    void SetLocateOrFilterType(TLocateOrFilterType AValue) { FLocateOrFilterType = AValue; }
    bool ShowRecordsOfSubFolders() const { return FShowRecordsOfSubFolders; }
    void SetShowRecordsOfSubFolders(bool AValue) { FShowRecordsOfSubFolders = AValue; }
    int LastSelectedRecordID() const { return FLastSelectedRecordID; }
    void SetLastSelectedRecordID(int AValue) { FLastSelectedRecordID = AValue; }

private:
    int LocateOrFilterTypeOrdinal() const { return int(FLocateOrFilterType); }
    void SetLocateOrFilterTypeOrdinal(int AValue);

    bool FAllowToggleShowDetails = true;
    bool FShowDetails = false;
    bool FAllowSetShowDetailsFieldRange = true;
    int FShowDetailsFieldRange = 0;
    bool FShowDetailsAtLeft = true;
    bool FAllowToggleShowComment = true;
    bool FShowComment = false;
    double FCommentWidthPercent = 50.0;
    double FDetailsCommentHeightPercent = 25.0;
    TLocateOrFilterType FLocateOrFilterType = TLocateOrFilterType::loftLocate;
    bool FShowRecordsOfSubFolders = true;
    int FLastSelectedRecordID = TqxUtils::InvalidID;
};

class TViewSettingMeta : public TDomainMeta {
public:
    using TDomainMeta::TDomainMeta;
    // Read and written through the view, which holds the login user's rows only.
    QString GetTableName() const override { return QStringLiteral("V_ViewSetting"); }
};

// The grid layout a list page class is designed with (its page registry answers it); empty gives no columns.
using TDefaultGridViewSettingProvider = std::function<QString(TInfoClass AInfoClass)>;

class TViewSetting : public TDomainObject {
    QX_DOMAIN_OBJECT
public:
    using TMeta = TViewSettingMeta;

    // The stored setting of that view, or a new one filled with the record class's defaults; marked unchanged.
    static TDomainPtr<TViewSetting> Create(int AInfoTypeID, TViewSettingType AViewSettingType, int AFolderID,
                                           bool AOnline);
    static void SetDefaultGridViewSettingProvider(TDefaultGridViewSettingProvider AProvider);
    static QString DefaultGridViewSetting(TInfoClass AInfoClass);

    TViewSetting();
    ~TViewSetting() override;

    int UserID() const { return GetIDValue(QStringLiteral("C_UserID")); }
    void SetUserID(int AValue) { SetIDValue(QStringLiteral("C_UserID"), AValue); }
    int InfoTypeID() const { return GetIDValue(QStringLiteral("C_InfoTypeID")); }
    void SetInfoTypeID(int AValue) { SetIDValue(QStringLiteral("C_InfoTypeID"), AValue); }
    int FolderID() const { return GetIDValue(QStringLiteral("C_FolderID")); }
    void SetFolderID(int AValue) { SetIDValue(QStringLiteral("C_FolderID"), AValue); }
    TViewSettingType ViewSettingType() const;
    void SetViewSettingType(TViewSettingType AValue);
    TInfoClass InfoClass() const;

    // The texts; reading one first writes its object's pending changes into the column.
    QString GeneralViewSetting();
    void SetGeneralViewSetting(const QString& AValue);
    QString GridViewSetting();
    void SetGridViewSetting(const QString& AValue);
    // Made on first use from the record class's defaults and the column's text; owned by the setting.
    TGeneralViewSetting& GeneralViewSettingObj();
    TGridViewSetting& GridViewSettingObj();

    // Each object's text goes into its column when it differs; a changed setting without owner gets the login
    // user.
    void PrepareForSave() override;

private:
    // Whether the column changed.
    bool WriteBack(const QString& AFieldName, const QString& AText);

    std::unique_ptr<TGeneralViewSetting> FGeneralViewSettingObj;
    std::unique_ptr<TGridViewSetting> FGridViewSettingObj;
};

class TViewSettingMapper : public TKdDataMapper {};

namespace TViewSettingGateway {

// The login user's rows of that view: folder views by their folder, the others with no folder.
IDataSetSourcePtr Find(int AInfoTypeID, TViewSettingType AViewSettingType, int AFolderID, TqxDataSetType ADataSetType);
IDataSetSourcePtr FindForAllInfos(int AInfoTypeID, TqxDataSetType ADataSetType);
IDataSetSourcePtr FindForDeletedInfos(int AInfoTypeID, TqxDataSetType ADataSetType);
IDataSetSourcePtr FindForInfoFolder(int AInfoTypeID, int AFolderID, TqxDataSetType ADataSetType);
// The null id when there is none.
int GetViewSettingID(int AInfoTypeID, TViewSettingType AViewSettingType, int AFolderID);

}  // namespace TViewSettingGateway

// Resets a setting and copies it to other views of its record type; every save raises on failure. Does not own
// the setting.
class TViewSettingManager {
public:
    explicit TViewSettingManager(TViewSetting& AViewSetting) : FViewSetting(AViewSetting) {}

    void RestoreToDefault();
    // Not onto the setting itself.
    void ApplyToView(int AFolderID);
    void ApplyToView(TViewSettingType AViewSettingType);
    // Every folder of the type, then the all-records, deleted-records and find-results views.
    void ApplyToAllCongenerViews();
    // Depth first through the folders below.
    void ApplyToSubFoldersViews(int AParentFolderID);
    void ApplyToAllSubFoldersViews() { ApplyToSubFoldersViews(FViewSetting.FolderID()); }

private:
    void CopyTo(TViewSettingType AViewSettingType, int AFolderID);

    TViewSetting& FViewSetting;
};
