#pragma once
// TInfoRecordRangeSelectionController: the record range of an export or report, chosen with five radio buttons
// (the current view, the selected records, the current folder, it with its sub-folders, all records), and the
// data set and grid setting of that range, built anew when the choice changed. The buttons belong to the dialog;
// the data set and view setting built here belong to the controller.

#include "InfoObjectBase.h"
#include "qxDB.h"
#include "qxDomainClass.h"

#include <QList>
#include <QPointer>
#include <QRadioButton>

#include <memory>

class TGridViewSetting;
class TInfoViewDataSet;
class TViewSetting;

class TInfoRecordRangeSelectionController {
public:
    TInfoRecordRangeSelectionController(QRadioButton* ACurrentView, QRadioButton* ASelectedRecords,
                                        QRadioButton* ACurrentFolder, QRadioButton* ACurrentFolderAndSubFolders,
                                        QRadioButton* AAllInfo, int AInfoTypeID, int ACurrFolderID,
                                        IDataSetSourcePtr ADataSetOfCurrView,
                                        TGridViewSetting* AGridViewSettingOfCurrView,
                                        const QList<int>& ASelectedRecordIDs);
    ~TInfoRecordRangeSelectionController();

    IDataSetSourcePtr GetSelectedRecordRangeDataSet();
    TGridViewSetting* GetGridViewSetting();
    // The caption of the checked option, hotkey marker included.
    QString GetSelectedRecordRangeDescription() const;
    void DisableAllOptions();

private:
    QRadioButton* CheckedOption() const;
    void Rebuild();
    QString SortOfView(TGridViewSetting* ASetting) const;

    QPointer<QRadioButton> FCurrentViewOption;
    QPointer<QRadioButton> FSelectedRecordsOption;
    QPointer<QRadioButton> FCurrentFolderOption;
    QPointer<QRadioButton> FCurrentFolderAndSubFoldersOption;
    QPointer<QRadioButton> FAllInfoOption;
    TInfoClass FInfoClass;
    int FCurrFolderID;
    IDataSetSourcePtr FDataSetOfCurrView;
    TGridViewSetting* FGridViewSettingOfCurrView;
    QList<int> FSelectedRecordIDs;
    QRadioButton* FLastSelectedOption = nullptr;
    std::unique_ptr<TInfoViewDataSet> FInfoViewDataSet;
    TDomainPtr<TViewSetting> FViewSetting;
};
