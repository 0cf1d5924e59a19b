/*
 * Maps the checked one of five radio buttons to a data set, a grid setting and a caption. The
 * constructor enables the buttons whose range exists and checks a default. Both data getters call
 * Rebuild first, which does its work only when the checked button differs from the one it last
 * built for. Where Rebuild creates no object of its own, the getters hand out the current view's
 * data set or grid setting given to the constructor.
 */
#include "InfoRecordRangeSelectionController.h"

#include "FolderUtils.h"
#include "GridViewSetting.h"
#include "InfoTypeMgr.h"
#include "InfoViewDataSet.h"
#include "KdDataGatewayBase.h"
#include "ViewSetting.h"
#include "qxStrUtils.h"

namespace {

// The title with a hotkey: the first "A", else the first "a", else "(&A)" after it.
QString WithHotkey(const QString& ATitle)
{
    // "All Contacts" becomes "&All Contacts" and "Tasks" becomes "T&asks"; a title without the
    // letter, such as one in another script, gets "(&A)" appended.
    QString title = ATitle;
    qsizetype at = title.indexOf(QLatin1Char('A'));
    if (at < 0)
        at = title.indexOf(QLatin1Char('a'));
    if (at < 0)
        return title + QStringLiteral("(&A)");
    return title.insert(at, QLatin1Char('&'));
}

}  // namespace

TInfoRecordRangeSelectionController::TInfoRecordRangeSelectionController(
    QRadioButton* ACurrentView, QRadioButton* ASelectedRecords, QRadioButton* ACurrentFolder,
    QRadioButton* ACurrentFolderAndSubFolders, QRadioButton* AAllInfo, int AInfoTypeID, int ACurrFolderID,
    IDataSetSourcePtr ADataSetOfCurrView, TGridViewSetting* AGridViewSettingOfCurrView,
    const QList<int>& ASelectedRecordIDs)
    : FCurrentViewOption(ACurrentView),
      FSelectedRecordsOption(ASelectedRecords),
      FCurrentFolderOption(ACurrentFolder),
      FCurrentFolderAndSubFoldersOption(ACurrentFolderAndSubFolders),
      FAllInfoOption(AAllInfo),
      FInfoClass(TInfoTypeMgr::GetInfoClass(AInfoTypeID)),
      FCurrFolderID(ACurrFolderID),
      FDataSetOfCurrView(std::move(ADataSetOfCurrView)),
      FGridViewSettingOfCurrView(AGridViewSettingOfCurrView),
      FSelectedRecordIDs(ASelectedRecordIDs)
{
    FAllInfoOption->setText(
        WithHotkey(TStrUtils::TransformStrByCase(FInfoClass->TitleOfAll(), sckUpperCaseFirstCharOnly)));
    // Without a valid folder ID neither folder range can be built, so both buttons go together.
    const bool hasFolder = !TqxUtils::IsInvalidID(FCurrFolderID);
    FCurrentFolderOption->setEnabled(hasFolder);
    FCurrentFolderAndSubFoldersOption->setEnabled(hasFolder);
    FCurrentViewOption->setEnabled(FDataSetOfCurrView != nullptr);
    FSelectedRecordsOption->setEnabled(!FSelectedRecordIDs.isEmpty());
    // The default is the first enabled of current view, current folder and all records. Selected
    // records are never preselected, even when there are some.
    if (FCurrentViewOption->isEnabled())
        FCurrentViewOption->setChecked(true);
    else if (FCurrentFolderOption->isEnabled())
        FCurrentFolderOption->setChecked(true);
    else
        FAllInfoOption->setChecked(true);
}

TInfoRecordRangeSelectionController::~TInfoRecordRangeSelectionController() = default;

QRadioButton* TInfoRecordRangeSelectionController::CheckedOption() const
{
    // A QPointer turns null once its button is destroyed, hence the test before the button is
    // asked.
    for (QRadioButton* option : {FCurrentViewOption.data(), FSelectedRecordsOption.data(), FCurrentFolderOption.data(),
                                 FCurrentFolderAndSubFoldersOption.data(), FAllInfoOption.data()})
        if (option && option->isChecked())
            return option;
    // With no button checked, the range counts as all records.
    return FAllInfoOption;
}

// The sort order as SQL, worked out against the columns of the record type's table; empty when
// there is no setting or its sort info is not a TDataSetSortInfo.
QString TInfoRecordRangeSelectionController::SortOfView(TGridViewSetting* ASetting) const
{
    auto* sortInfo = ASetting ? qobject_cast<TDataSetSortInfo*>(ASetting->SortInfo()) : nullptr;
    if (!sortInfo)
        return {};
    const QStringList columns =
        TKdDataGateway::GetConn().GetTableColumns(FInfoClass->GetTableName(), gtckAll).split(QLatin1Char(','));
    return sortInfo->AsSQL(columns);
}

// The same choice keeps its data set and setting, so repeated getter calls hand out the same
// objects. A changed choice drops both, so a pointer taken from GetGridViewSetting for the earlier
// choice must not be used after that.
void TInfoRecordRangeSelectionController::Rebuild()
{
    QRadioButton* option = CheckedOption();
    if (option == FLastSelectedOption)
        return;
    FInfoViewDataSet.reset();
    FViewSetting.reset();
    const int typeID = FInfoClass->InfoTypeID();
    if (option == FCurrentFolderOption || option == FCurrentFolderAndSubFoldersOption)
        FViewSetting = TViewSetting::Create(typeID, vstInfoFolder, FCurrFolderID, false);
    else if (option == FAllInfoOption)
        FViewSetting = TViewSetting::Create(typeID, vstAllInfos, TqxUtils::InvalidID, false);
    // The folder and all-records ranges sort by the view setting just created; selected records
    // and the current view have none and take the current view's grid setting.
    const QString sort = SortOfView(FViewSetting ? &FViewSetting->GridViewSettingObj() : FGridViewSettingOfCurrView);
    // The current view has no branch here: FInfoViewDataSet stays null, and
    // GetSelectedRecordRangeDataSet falls back to FDataSetOfCurrView.
    if (option == FSelectedRecordsOption) {
        QStringList ids;
        for (const int id : FSelectedRecordIDs)
            ids << QString::number(id);
        // IDs 3 and 7 give a condition ending in "IN (3,7)". The constructor disables this button
        // when no IDs were given, so the user cannot pick an empty list.
        FInfoViewDataSet = TInfoViewDataSet::Create(
            QStringLiteral("%1 IN (%2)").arg(FInfoClass->GetKeyFieldName(), ids.join(QLatin1Char(','))), FInfoClass,
            sort);
    } else if (option == FCurrentFolderOption) {
        FInfoViewDataSet = TInfoViewDataSet::Create(FInfoClass, FCurrFolderID, false, false, sort, false, {});
    } else if (option == FCurrentFolderAndSubFoldersOption) {
        FInfoViewDataSet = TInfoViewDataSet::Create(FInfoClass, FCurrFolderID, false, false, sort, true,
                                                    TFolderUtils::GetSubFolderIDs(typeID, FCurrFolderID, true));
    } else if (option == FAllInfoOption) {
        FInfoViewDataSet = TInfoViewDataSet::Create(FInfoClass, TqxUtils::InvalidID, true, false, sort, false, {});
    }
    FLastSelectedOption = option;
}

IDataSetSourcePtr TInfoRecordRangeSelectionController::GetSelectedRecordRangeDataSet()
{
    Rebuild();
    return FInfoViewDataSet ? FInfoViewDataSet->DataSetSource() : FDataSetOfCurrView;
}

TGridViewSetting* TInfoRecordRangeSelectionController::GetGridViewSetting()
{
    Rebuild();
    return FViewSetting ? &FViewSetting->GridViewSettingObj() : FGridViewSettingOfCurrView;
}

QString TInfoRecordRangeSelectionController::GetSelectedRecordRangeDescription() const
{
    return CheckedOption()->text();
}

// Only the enabled state changes. The checked button stays checked, and as CheckedOption does not
// look at the enabled state, the getters still answer for that range.
void TInfoRecordRangeSelectionController::DisableAllOptions()
{
    for (QRadioButton* option : {FCurrentViewOption.data(), FSelectedRecordsOption.data(), FCurrentFolderOption.data(),
                                 FCurrentFolderAndSubFoldersOption.data(), FAllInfoOption.data()})
        if (option)
            option->setEnabled(false);
}
