#pragma once
// TGlobalSearchResultForm: the page of the Search group's "Global Search": the condition panel at its top and one
// grid of the hits of every chosen record type below it (type, title, time stamps). As the panel's find executor it
// runs one SELECT per record type, with the panel's condition rebuilt on that type's columns ("Any" and "Title"
// stand for the type's text columns and its name column). A hit opens in its editor; the rows follow later saves
// and deletes of the records they show. The grid layout lives in the per-file options. Made by the page factory
// (PageClass); the Search navigator hands it its folder and type choice.

#include "AdvancedFindForm.h"
#include "OptionsNotificationMgr.h"
#include "WorkPageBaseForm.h"
#include "qxDomainClass.h"

class QStandardItemModel;
class TqxGrid;
class TqxGridTableView;
class QAction;
class QMenu;

class TGlobalSearchResultForm : public TWorkPageBaseForm,
                                public IFindExecutor,
                                public IFindFieldInfoProvider,
                                public IDomainObserver,
                                public IDomainObserverEx,
                                public IOptionsObserver {
    Q_OBJECT
public:
    explicit TGlobalSearchResultForm(QWidget* AOwner);
    // Stores the grid layout in the per-file options while a data file is open; a failure is logged.
    ~TGlobalSearchResultForm() override;

    static const TWorkPageClass& PageClass();
    // The layout of the grid as designed, as a grid-view setting text (new data files store it).
    static QString GetDefaultGridViewSetting();
    QString GetGridViewSetting();

    TAdvancedFindForm* AdvancedFindForm() const { return FAdvancedFindForm; }
    void SetFindInfoFoldersConditionInfo(IFindInfoFoldersConditionInfo* AValue)
    {
        FFindInfoFoldersConditionInfo = AValue;
    }

    // The hits in the grid's order.
    int RowCount() const;
    int RowInfoID(int ARow) const;
    int RowInfoTypeID(int ARow) const;
    QString RowTitle(int ARow) const;

    bool CanEditInfo();
    // Opens the focused hit in its editor (nothing when another user deleted it: the user is told).
    void EditInfo();

    // IFindExecutor
    int ExecuteFind(const QString& AConditionSQL, const TFindCondition& ACondition,
                    const TFindConditionBuilder& AConditionBuilder) override;
    void NewSearch() override;
    // IFindFieldInfoProvider: "[Any]" and "Title", "Creation Time" and "Last Modification Time".
    void GetFindFieldInfos(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields) override;
    // IDomainObserver, IDomainObserverEx: listed rows follow their records.
    void DomainInserted(TDomainObject* AObject) override { Q_UNUSED(AObject); }
    void DomainUpdated(TDomainObject* AObject) override;
    void DomainDeleted(TDomainObject* AObject) override;
    void DeletedFlagChanged(TDomainClass ADomainClass, const QList<int>& AKeys, bool ANewDeletedFlag) override;
    void RecordDeleted(TDomainClass ADomainClass, const QList<int>& AKeys) override;
    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

    void SetActiveControl() override;
    void AppLanguageChanged() override;

    TqxGrid* grdList;
    TqxGridTableView* grdListMainView;
    QAction* actEdit;
    QMenu* pmList;

private:
    struct TBare {};
    // Only the page and its grid: no panel, no stored layout, no observers.
    TGlobalSearchResultForm(QWidget* AOwner, TBare);

    void BuildGrid();
    void ApplyRecordListFont();
    void RegisterObservers(bool ARegister);
    void SearchInfoType(TDomainClass AInfoClass, const TFindCondition& ACondition,
                        const TFindConditionBuilder& AConditionBuilder);
    void SetRow(int ARow, int AInfoID, int AInfoTypeID, const QString& ATitle, TDateTime ACreationTime,
                TDateTime ALastModificationTime);
    int RowOf(int AInfoTypeID, int AInfoID) const;
    void RemoveRows(TDomainClass ADomainClass, const QList<int>& AKeys);
    void SortRows();
    int FocusedRow() const;

    TAdvancedFindForm* FAdvancedFindForm = nullptr;
    IFindInfoFoldersConditionInfo* FFindInfoFoldersConditionInfo = nullptr;
    QStandardItemModel* FModel = nullptr;
    bool FObserving = false;
};
