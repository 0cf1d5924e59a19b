#pragma once
// TInfoViewBaseForm: the generic list page of one record type: the records of a folder, of all folders, of the
// recycle bin or of a find condition, as a table, cards or a tree, with the details pane (the record class's
// registered details frame) and the comment pane below the list. The rows come from the type's live data set,
// which follows the change broadcast, so records saved, changed or deleted anywhere appear, change or vanish
// without a reload. The page chooses and builds that data set, binds the views to it, keeps the view in its view
// setting, lays out the panes, keeps focus and selection consistent and runs the record commands through its list
// controller. Each record type's page derives from it, names its record class and registers itself
// (RegisterInfoViewForm); the main window's page factory makes pages through WorkPageClassOf.

#include "AdvancedFindForm.h"
#include "GridViewCustomizer.h"
#include "InfoFieldProviders.h"
#include "InfoListPage.h"
#include "InfoObjectBase.h"
#include "InfoRecordNavigator.h"
#include "InfoViewController.h"
#include "InfoViewDataSet.h"
#include "OptionsNotificationMgr.h"
#include "ViewSetting.h"
#include "WorkPageBaseForm.h"
#include "qxContnrs.h"
#include "qxDBTreeList.h"
#include "qxDomainNotificationMgr.h"

#include <QFont>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

class QMenu;
class QSplitter;
class TqxImageComboBoxProperties;
class TStrings;
class TInfoDetailsFrame;
class TInfoViewBaseForm;
class TqxDataSetModel;
class TInfoCommentFrame;

// A list page class: its record class and its constructor with an owner.
struct TInfoViewFormClass : public TObject {
    TInfoViewFormClass(TInfoClass AInfoClass, std::function<TInfoViewBaseForm*(QWidget* AOwner)> ACreate)
        : InfoClass(AInfoClass), Create(std::move(ACreate))
    {
    }
    TInfoClass InfoClass;
    std::function<TInfoViewBaseForm*(QWidget* AOwner)> Create;
};

class TInfoViewBaseForm : public TWorkPageBaseForm,
                          public IInfoListPage,
                          public IInfoRecordNavigator,
                          public IDomainObserver,
                          public IOptionsObserver,
                          public IFindFieldInfoProvider,
                          public IFindExecutor,
                          public IImportableFieldInfoProvider,
                          public IExportableFieldInfoProvider {
    Q_OBJECT
public:
    // Messages the page posts to itself: focus the list after a mouse press; make one record the only selected.
    static constexpr int WM_FOCUS_LIST = 4003;
    static constexpr int WM_SINGLE_SELECTION = 4004;

    // AInfoClass: the page's record class (a descendant passes its own).
    TInfoViewBaseForm(QWidget* AOwner, TInfoClass AInfoClass);
    ~TInfoViewBaseForm() override;

    // The registry: one page class per record class (by class name, case-sensitive); a later registration
    // replaces an earlier one. The class lives for the program.
    static void RegisterInfoViewForm(const TInfoViewFormClass* AInfoViewForm);
    static const TInfoViewFormClass* GetInfoViewForm(TInfoClass AInfoClass);
    static std::unique_ptr<IqxStrObjMapIterator> GetInfoViewForms();
    // The page factory's class of a record type's page: the registered page (the base page when none), with
    // its record type set.
    static TWorkPageClass WorkPageClassOf(TInfoClass AInfoClass);
    // The grid layout as designed, from a throw-away page of the class.
    static QString GetDefaultGridViewSetting(const TInfoViewFormClass& AInfoViewForm);
    static void CopyTableViewFieldsTo(const TInfoViewFormClass& AInfoViewForm, TqxCustomGridView& ATo);
    // The items a fill function of the editors' image combo boxes gives, as grid pick items.
    static std::vector<TqxGridPickItem> ImageComboPickItems(
        const std::function<void(TqxImageComboBoxProperties& AItems)>& AFill);

    TInfoClass GetInfoClass() const { return FInfoClass; }
    int InfoTypeID() const { return FInfoTypeID; }
    void SetInfoTypeID(int AValue);
    int FolderID() const { return FFolderID; }
    bool IsShowDeletedInfos() const { return FShowDeletedInfos; }
    TInfoViewDataSet* InfoViewDataSet() const { return FInfoViewDataSet.get(); }
    TViewSetting* ViewSetting() const { return FViewSetting.get(); }
    TInfoViewController& InfoViewController() const { return *FInfoViewController; }
    TGridViewCustomizer& GridViewCustomizer() const { return *FGridViewCustomizer; }
    TInfoDetailsFrame* InfoDetailsFrame() const { return FInfoDetailsFrame; }
    IInfoViewFilterInfo* InfoViewFilterInfo() const { return FInfoViewFilterInfo; }
    void SetInfoViewFilterInfo(IInfoViewFilterInfo* AValue) { FInfoViewFilterInfo = AValue; }

    // The modes; each saves the view being left first, then reloads.
    void ShowInfos(int AFolderID) override;
    void ShowAllInfos() override;
    void ShowDeletedInfos() override;
    void ShowInfos(const QString& ACondition);

    // The designed columns, custom-field columns and column marks; once, before the first use.
    void EnsureDesigned();
    // The grid layout the customizer reads now, with the view type the record class allows.
    QString GetGridViewSetting();
    virtual TqxGridTableView* GetTableView() const { return grdListMainView; }
    virtual TqxGridTreeList* GetTreeList() const { return tlList; }
    TGridViewType GetViewType() const;
    virtual void SetViewType(TGridViewType AGridViewType);
    // The view shown (table, card or tree).
    TqxCustomGridView* CurrentView() const;

    // The layout commands.
    void ToggleShowDetails();
    void ToggleShowComment();
    void ShowDetailsAtLeft(bool AShowAtLeft);
    // The all-fields details pane's field range (nothing without one).
    void SetShowDetailsFieldRange(int AShowFieldRange);
    void ToggleShowRecordsOfSubFolders();
    virtual void LocateOrFilter(TLocateOrFilterType ALocateOrFilterType, const QString& ALeftStrOfInfoName);
    virtual void CancelLocateOrFilter();
    // Sorting by a column of the table view (the data set re-sorts).
    void SortBy(TqxGridColumn& AColumn);
    void SortDirection(TSortDirection ADirection);
    void RemoveSorting();

    // The main window's questions about the table view's columns: each column in item order with its actual
    // caption; whether one shows, may sort, is sorted; whether some sorted column goes that way.
    QList<QPair<QString, TqxGridColumn*>> GetInfoListColumns() const;
    bool InfoListColumnIsVisible(const TqxGridColumn& AColumn) const { return AColumn.Visible; }
    bool InfoListColumnIsSortable(const TqxGridColumn& AColumn) const { return AColumn.Sorting; }
    bool SortByInfoListColumn(const TqxGridColumn& AColumn) const;
    bool SortByDirection(TSortDirection ADirection) const;
    int SortedItemCount() const { return int(grdListMainView->Columns().SortedItems().size()); }
    // The details pane's field ranges (none without an all-fields pane, where only range 0 counts as current).
    void GetShowInfoFieldRangeTypes(TStrings& ARangeTypes) const;
    bool CurrShowInfoFieldRangeIs(int AShowFieldRange) const;
    // The card view's layout direction in the setting's values (0 horizontal, 1 vertical).
    int GetCardLayoutDirection() const;
    void SetCardLayoutDirection(int AValue);
    void ExpandAll();
    void CollapseAll();
    void CloseRichViewDialogs();

    // Panes: the height of the panes area and the comment pane's width for a page of that size, percentages
    // limited to 10..90 and halves rounded to the even neighbour.
    static int PanesHeight(int APageHeight, double APercent);
    static int CommentWidth(int APanesWidth, int ASplitterWidth, double APercent);
    void ArrangePanes(bool ALock = true);

    void UpdateGeneralViewSetting();
    void UpdateGridViewSetting();
    // Only with a data set; a view nobody changed writes nothing; a failure is logged.
    void SaveViewSetting();

    TInfoObject* FocusedInfoObject() const;
    // The record popup over the list's rows and the details pane's popup: the main window's (not owned), given
    // when the page is made. Without one that place shows no menu.
    void SetListPopupMenu(QMenu* AMenu) { FListPopupMenu = AMenu; }
    void SetDetailsPopupMenu(QMenu* AMenu) { FDetailsPopupMenu = AMenu; }
    QMenu* ListPopupMenu() const { return FListPopupMenu; }
    QMenu* DetailsPopupMenu() const { return FDetailsPopupMenu; }
    // A new record object loaded by the first selected id; null without a selection.
    TDomainPtr<TInfoObject> CreateSelectedInfoObject();
    void CheckIfSelectedRecordsDeletedByOtherUser() { FInfoViewController->CheckIfSelectedRecordsDeletedByOtherUser(); }
    bool HasSelectedRecord() { return FInfoViewController->HasSelectedRecord(); }
    int GetSelectedRecordCount() { return FInfoViewController->GetSelectedRecordCount(); }
    QList<int> GetSelectedRecordIDs() { return FInfoViewController->GetSelectedRecordIDs(); }
    bool SelectedFocusedRecordOnly() { return FInfoViewController->SelectedFocusedRecordOnly(); }
    void AddOnSelectionChangedListener(const TqxMethod<TInfoViewBaseForm&>& AListener);
    void RemoveOnSelectionChangedListener(const TqxMethod<TInfoViewBaseForm&>& AListener);

    // ---- Record commands (InfoViewCommands.cpp): each asks its guard and, when allowed, runs its Do step,
    // which a record type's page may replace. Those on the selection first drop rows other users deleted.
    void InsertInfo();
    void EditInfo();
    void DeleteInfo();
    void UndeleteInfo();
    void InsertChildInfo();
    void InsertSameLevelInfo();
    void Indent();
    void Outdent();
    void MoveUp();
    void MoveDown();
    void CopyInfoTo();
    void SetInfoFolders();
    void SetInfoCategories();
    void SetInfoContacts();
    // The main window asks CanInsertAttachFile first.
    void InsertAttachFile() { InsertAttachOrLink(true); }
    void InsertLinkToFile() { InsertAttachOrLink(false); }
    // The comment as a rich-text file: one record into a chosen file, several into a chosen folder; a file
    // imported into a new record's comment.
    void ImportFromFile() { DoImportFromFile(); }
    void ExportToFile() { DoExportToFile(); }
    virtual bool ShowImportExportFileAction() const;
    // C_Private and C_Modifier of the selected records that differ and that the user may edit.
    void SetInfoAccess(bool APrivate);
    void SetInfoModifier(int AUserID);
    // A drop of the selection onto a folder: moved from the current folder, or with AMapTo added to the target.
    void MoveSelectedInfoObjectToFolder(int ACurrFolderID, int AMoveToFolderID, bool AMapTo) override;

    virtual bool CanInsertInfo();
    virtual bool CanOpenEditForms();
    virtual bool CanEditInfo();
    virtual bool CanDeleteInfo();
    virtual bool CanUndeleteInfo();
    virtual bool CanInsertChildInfo();
    virtual bool CanInsertSameLevelInfo();
    virtual bool CanIndent();
    virtual bool CanOutdent();
    // Not while the table view is sorted by a column.
    virtual bool CanMoveUp();
    virtual bool CanMoveDown();
    virtual bool CanCopyInfoTo();
    virtual bool CanSetInfoFolders();
    virtual bool CanSetInfoCategories();
    virtual bool CanSetInfoContacts();
    virtual bool CanInsertAttachFile();
    bool CanMoveSelectedInfoObjectToFolder(int ACurrFolderID, int AMoveToFolderID) override;

    // Menu captions with the record type's name.
    virtual QString GetInsertInfoCaption() const;
    virtual QString GetImportFromFileCaption() const;
    virtual QString GetExportToFileCaption() const;
    // The first selected record's stored C_Private and C_Modifier.
    bool CurrInfoIsPrivate();
    bool ModifierOfCurrInfoIs(int AUserID);
    // The file a batch export writes a record's comment to: the class name without its "T" and the creation
    // date as "yymmdd" (".rtf" follows).
    virtual QString GetDefaultExportFileName(TInfoObject& ARecord) const;

    // The record clipboard.
    void DoCanEdit(bool& ACut, bool& ACopy, bool& APaste, bool& ADelete, bool& ASelectAll) override;
    void DoCut() override;
    void DoCopy() override;
    void DoPaste() override;
    void DoDelete() override { DeleteInfo(); }
    void DoSelectAll() override;

    // The view dialogs; true on OK.
    bool CustomizeCurrView() override;
    bool SetShowFields();

    // The advanced find: the condition panel below the caption bar, made on first use; the page is its executor
    // and field provider. Every call starts with an empty result.
    void ShowAdvancedFind();
    bool ShowingAdvancedFind() const { return FAdvancedFindForm != nullptr; }
    TAdvancedFindForm* AdvancedFindForm() const { return FAdvancedFindForm; }
    // The Search navigator's folder scope, joined with every search's condition; not owned.
    IFindInfoFoldersConditionInfo* FindInfoFoldersConditionInfo() const { return FFindInfoFoldersConditionInfo; }
    void SetFindInfoFoldersConditionInfo(IFindInfoFoldersConditionInfo* AValue)
    {
        FFindInfoFoldersConditionInfo = AValue;
    }
    // IFindExecutor: the records of the condition and the folder scope; the number shown.
    int ExecuteFind(const QString& AConditionSQL, const TFindCondition& ACondition,
                    const TFindConditionBuilder& AConditionBuilder) override;
    void NewSearch() override;

    // IFindFieldInfoProvider, IImportableFieldInfoProvider, IExportableFieldInfoProvider
    void GetFindFieldInfos(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields) override;
    void GetImportableFields(TFieldNameDisplayNamePairDynArray& APairs) override;
    void GetExportableFields(TGridViewSetting& ASetting, TExportableFieldInfoDynArray& AFields) override;

    // TWorkPageBaseForm
    bool IsInfoWorkPage() const override { return true; }
    bool IsInfoWorkPage(TDomainClass AInfoClass) const override { return AInfoClass == FInfoClass; }
    bool CloseQuery() override;
    bool CheckData(QString& AErrMsg) override;
    void SaveData() override;
    void DoBeforeRefreshView() override;
    void RefreshView() override;
    bool NeedRefreshViewWhenDateChanges() override { return FInfoViewFilterInfo && FInfoViewDataSet; }
    void RefreshViewWhenDateChanges() override;
    QObject* GetComponentToPrint(bool APreview) override;
    void SetActiveControl() override;
    // The pick lists, the column marks and the captions of the card view and the tree in the new language.
    void AppLanguageChanged() override;
    void SetInfoViewBaseFilter(const QString& ABaseFilter) override;

    // IInfoRecordNavigator
    int GetInfoTypeID() override { return FInfoTypeID; }
    bool CanGotoFirst(int AKey) override;
    bool CanGotoPrior(int AKey) override;
    bool CanGotoNext(int AKey) override;
    bool CanGotoLast(int AKey) override;
    int GotoFirst() override;
    int GotoPrior(int AKey) override;
    int GotoNext(int AKey) override;
    int GotoLast() override;
    void AddInfoRecordChangedListener(const TInfoRecordChangedEvent& AListener) override;
    void RemoveInfoRecordChangedListener(const TInfoRecordChangedEvent& AListener) override;

    // IDomainObserver: a deleted folder that the page shows.
    void DomainInserted(TDomainObject* AObject) override { Q_UNUSED(AObject); }
    void DomainUpdated(TDomainObject* AObject) override { Q_UNUSED(AObject); }
    void DomainDeleted(TDomainObject* AObject) override;
    // IOptionsObserver
    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

    QWidget* pnlBorder;
    QSplitter* spltrList;
    QWidget* pnlList;
    TqxGrid* grdList;
    TqxGridTableView* grdListMainView;
    TqxGridCardView* grdListCardView;
    TqxDBTreeList* tlList;
    QSplitter* spltrDetails;
    QWidget* pnlDetailsComment;
    QWidget* pnlDetails;
    QWidget* pnlComment;
    TInfoCommentFrame* FInfoCommentFrame = nullptr;

protected:
    // The list data set: the registered class of the record class, sorted by the stored sort (only the table's
    // own columns); a creation that fails is tried once more without sort, which is then forgotten.
    virtual std::unique_ptr<TInfoViewDataSet> CreateInfoViewDataSet();
    // The designed columns; the base shows the name column and a hidden key.
    virtual void DesignColumns();
    virtual void InitInfoDetailsFrame() {}
    // The comment pane: the rich-text comment frame (a page may show another).
    virtual TInfoCommentFrame* CreateCommentFrame();
    virtual void ApplyRecordListFont();
    virtual void MarkSpecialColumns();
    virtual QString GetPriorityCaption() const;
    // A new card view of the same name in place of the old one, set up as the page's.
    virtual void RecreateCardView();
    // The priority columns of the three views pick among the priorities by name and image.
    void FillPriorityPickLists();
    // The image-combo columns of a field in the three views pick among the items; ADescriptions: the table and
    // the tree name them too (a card always does).
    void FillPickLists(const QString& AFieldName, const std::vector<TqxGridPickItem>& AItems, bool ADescriptions);
    void EndLocalize() override;
    bool PrivateMessage(TqxMessageEvent& AMessage) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

    virtual void DoInsertInfo();
    virtual void DoEditInfo();
    virtual void DoDeleteInfo();
    virtual void DoUndeleteInfo();
    virtual void DoInsertChildInfo();
    virtual void DoInsertSameLevelInfo();
    virtual void DoIndent();
    virtual void DoOutdent();
    virtual void DoMoveUp();
    virtual void DoMoveDown();
    virtual void DoCopyInfoTo();
    virtual void DoSetInfoFolders();
    virtual void DoSetInfoCategories();
    virtual void DoSetInfoContacts();
    virtual void DoImportFromFile();
    virtual void DoExportToFile();
    virtual void GetFindFieldGroups(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields);
    virtual bool IsColumnFindable(const TqxGridColumn& AColumn) const;
    virtual bool IsColumnImportable(const TqxGridColumn& AColumn) const;
    virtual bool IsColumnExportable(const TqxGridColumn& AColumn) const;
    virtual int GetColumnExportWidth(const TqxGridColumn& AColumn) const { return AColumn.Width; }
    // The font a comment imported from a plain file takes.
    virtual QFont GetDefaultCommentFont() const;

    // The focused record as the commands on one record (copy to, folders, categories, contacts) work on it: the
    // row's own object; a page whose rows differ from the stored records gives one loaded from the database.
    virtual TInfoObject& GetActualFocusedInfoObject();

    // One column of the table view bound to the field.
    TqxGridColumn& AddColumn(const QString& AFieldName, const QString& ACaption, int AWidth, bool AVisible = true);

private:
    // The commands' shared steps (InfoViewCommands.cpp).
    void InsertAttachOrLink(bool AAttach);
    void InsertNewInfoRelatedTo(bool AAsChild);
    void ChangeInfoField(const std::function<bool(TInfoObject& ARecord)>& ADiffers,
                         const std::function<void(TInfoObject& ARecord)>& AWrite);
    bool MoveToFolder(TInfoObject& ARecord, int ACurrFolderID, int AMoveToFolderID, bool AMapTo);
    QString CaptionOf(const TqxGridColumn& AColumn) const;
    void ApplyCustomizedViewSetting();
    void FollowTableLayoutInTree();

    void BuildPage();
    void AddCustomFieldColumns();
    // The table view's captions from the page's section of the language file (missing entries keep theirs).
    void LocalizeColumns();
    void SetUpCardView();
    // Editing a cell of a multi-select view selects the focused record.
    void SelectFocusedOnEdit(TqxCustomGridView& AView);
    void ReloadList();
    void LoadViewSetting();
    void ApplyViewSetting();
    void BindViews();
    void ApplyReadOnly();
    bool ReadOnlyState() const;
    void ArrangePanesQuick();
    bool CanShowDetailsCommentCtrls();
    void StorePaneProportions();
    void TellRecordChanged();
    void TellSelectionChanged();
    void TableSortingChanged();
    void FocusedRowChanged();
    void SelectionChanged();
    // The focus moved to a row outside a selection of at most one row, which then narrows to it.
    static bool FocusLeftTheSelection(TqxCustomGridView& AView, int ARow);
    void SingleSelection(int ASourceRow);
    void FreeDataSet();
    // The tree's expanded nodes by record key, kept over a reload (a visit of the page, a refresh) and opened again.
    void RememberExpandedNodes();
    void ExpandRememberedNodes();
    int RowOfKey(int AKey);
    QString SortSQL(TDataSetSortInfo& ASortInfo) const;
    void ConnectView(TqxCustomGridView& AView);
    int CurrentKey() const;
    // The navigator's moves: the row alone focused and selected, then the deleted-by-other-user check.
    int GoToRowAndCheck(int ARow);
    int GotoNeighbour(int AOffset);

    TInfoClass FInfoClass;
    int FInfoTypeID = TqxUtils::InvalidID;
    int FFolderID = TqxUtils::InvalidID;
    QString FCondition;
    bool FShowAllInfos = false;
    bool FShowDeletedInfos = false;
    bool FShowInfosByCondition = false;
    std::unique_ptr<TInfoViewDataSet> FInfoViewDataSet;
    TDomainPtr<TViewSetting> FViewSetting;
    std::unique_ptr<TGridViewCustomizer> FGridViewCustomizer;
    std::unique_ptr<TInfoViewController> FInfoViewController;
    TInfoDetailsFrame* FInfoDetailsFrame = nullptr;
    IInfoViewFilterInfo* FInfoViewFilterInfo = nullptr;
    QMenu* FListPopupMenu = nullptr;
    QMenu* FDetailsPopupMenu = nullptr;
    TAdvancedFindForm* FAdvancedFindForm = nullptr;
    IFindInfoFoldersConditionInfo* FFindInfoFoldersConditionInfo = nullptr;
    TqxDataSetModel* FModel = nullptr;
    QSet<int> FExpandedNodeIDs;
    TMethodList<IInfoRecordNavigator*> FInfoRecordOnChangedListeners;
    TMethodList<TInfoViewBaseForm&> FSelectionChangedListeners;
    bool FLastCanShowDetailsCommentCtrls = false;
    bool FArranging = false;
    bool FSettingView = false;
    bool FDesigned = false;
};
