#pragma once
// TEditInfoBaseForm: the base of every record editor, a top-level window of its own that edits one record: it
// loads the record, binds it to the editor's controls, checks and saves it in one step, deletes it, steps through
// the records of the list it came from, follows saves made elsewhere, asks before changes are dropped, and hides
// when closed so that the pool (EditInfoFormRegistry) can reuse it.
//
// Editors are opened only through ExecuteForEdit and ExecuteForNew. Each editor class is registered at start-up
// under the class name of the record class it edits (RegisterEditInfoForm<T>); a class T derives from this one,
// has a constructor T(QWidget* AOwner) that builds its controls, and a class function
// `static TInfoClass GetInfoClass()`. The framework then loads the first record (the two-step construction lets
// the editor's overrides take part). An editor is owned by its owner window (freed with it) and stays in the pool
// from its construction to its destruction.

#include "InfoObjectBase.h"
#include "InfoRecordNavigator.h"
#include "DataEditorBaseForm.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QVBoxLayout;
class TEditInfoAllFieldsFrame;
class TEditInfoBaseForm;
class TOnChangedEventManager;
class TPriorityMenuManager;
class TqxDBRichViewEdit;
class TqxDataSet;

// Initialises a new record after the framework has put it into its folder.
using TInitNewInfoObjectProc = std::function<void(TEditInfoBaseForm& AForm, TInfoObject& AInfoObject)>;

// The class of an editor: its record class and its constructor.
class TEditInfoFormMeta {
public:
    virtual ~TEditInfoFormMeta() = default;
    virtual const QMetaObject* FormMetaObject() const = 0;
    virtual TInfoClass InfoClass() const = 0;
    // A new editor with its controls and no record; the framework loads it (TEditInfoBaseForm::CreateFor...).
    virtual TEditInfoBaseForm* NewInstance(QWidget* AOwner) const = 0;
};
using TEditInfoFormClass = const TEditInfoFormMeta*;

template <class T>
class TEditInfoFormMetaOf : public TEditInfoFormMeta {
public:
    const QMetaObject* FormMetaObject() const override { return &T::staticMetaObject; }
    TInfoClass InfoClass() const override { return T::GetInfoClass(); }
    TEditInfoBaseForm* NewInstance(QWidget* AOwner) const override { return new T(AOwner); }
};

template <class T>
TEditInfoFormClass EditInfoFormClassOf()
{
    static const TEditInfoFormMetaOf<T> meta;
    return &meta;
}

// The navigator of the list the editors were opened from: the main window's; null without one.
IInfoRecordNavigator* GetInfoRecordNavigator();

class TEditInfoBaseForm : public TDataEditorBaseForm, public IDomainObserver, public IDomainObserverEx {
    Q_OBJECT
public:
    ~TEditInfoBaseForm() override;

    // The editor class of a record class, under the record class's name; a second registration replaces it.
    static void RegisterEditInfoForm(TEditInfoFormClass AFormClass);
    template <class T>
    static void RegisterEditInfoForm()
    {
        RegisterEditInfoForm(EditInfoFormClassOf<T>());
    }
    // Null when no editor is registered for the class (or a parent class).
    static TEditInfoFormClass GetEditInfoFormClass(TDomainClass AInfoClass);
    static TEditInfoFormClass GetEditInfoFormClass(const QString& AInfoClassName);
    // Forgets every registration (the shell's end step).
    static void ClearEditInfoFormClasses();

    // The only ways to open an editor. A stored record: the editor that shows it with equal extra data comes to
    // the front, else a hidden editor of the type or a new one loads it. A new record (AInfoID the null id) needs
    // the right to edit data. Null when nothing opened; errors (a record that cannot be read) propagate.
    static TEditInfoBaseForm* ExecuteForEdit(QWidget* AOwner, TDomainClass AInfoClass, int AFolderID, int AInfoID);
    static TEditInfoBaseForm* ExecuteForEdit(QWidget* AOwner, TDomainClass AInfoClass, int AFolderID,
                                             const QVariant& AExtData, int AInfoID);
    static TEditInfoBaseForm* ExecuteForNew(QWidget* AOwner, TDomainClass AInfoClass,
                                            const TInitNewInfoObjectProc& AInitNewInfoObjectProc, int AFolderID);
    static TEditInfoBaseForm* ExecuteForNew(QWidget* AOwner, TDomainClass AInfoClass,
                                            const TInitNewInfoObjectProc& AInitNewInfoObjectProc,
                                            const QVariant& AExtData, int AFolderID);

    // A new editor of the class, loaded and in the pool, not shown.
    static TEditInfoBaseForm* CreateForEdit(TEditInfoFormClass AFormClass, QWidget* AOwner, int AInfoID);
    static TEditInfoBaseForm* CreateForEdit(TEditInfoFormClass AFormClass, QWidget* AOwner, const QVariant& AExtData,
                                            int AInfoID);
    static TEditInfoBaseForm* CreateForNew(TEditInfoFormClass AFormClass, QWidget* AOwner,
                                           const TInitNewInfoObjectProc& AInitNewInfoObjectProc, int AFolderID);
    static TEditInfoBaseForm* CreateForNew(TEditInfoFormClass AFormClass, QWidget* AOwner,
                                           const TInitNewInfoObjectProc& AInitNewInfoObjectProc,
                                           const QVariant& AExtData, int AFolderID);

    // Another stored record into this editor (the null folder), or a new record.
    void EditInfo(int AInfoID);
    void EditInfo(int AInfoID, const QVariant& AExtData);
    void NewInfo(int AFolderID, const TInitNewInfoObjectProc& AInitNewInfoObjectProc);
    void NewInfo(int AFolderID, const QVariant& AExtData, const TInitNewInfoObjectProc& AInitNewInfoObjectProc);

    TEditInfoFormClass FormClass() const { return FFormClass; }
    TInfoClass InfoClass() const;
    TInfoObject* InfoObject() const { return FInfoObject.get(); }
    // The record's key; the null id without a record.
    int InfoID() const;
    int FolderID() const { return FFolderID; }
    const QVariant& ExtData() const { return FExtData; }
    // No record: the editor is hidden in the pool.
    bool Hided() const { return !FInfoObject; }
    bool ToBeClosed() const { return FToBeClosed; }
    QWidget* Owner() const { return FOwner; }
    // The data set the controls are bound to (the record's row); null without a record.
    TqxDataSet* InfoDataSet() const;

    // Whether the editor may close: asks to save its changes (Yes, No, and Cancel unless the session ends).
    bool QuerySaveChanges();
    // The close question as a close asks it: once answered yes it is not asked again until the next close.
    bool CloseQuery();
    // The pool frees editors without asking them.
    void RemoveCloseQueryHandler() { FNoCloseQuery = true; }

    // Suspends the change handlers of the controls registered in RegisterOnChangedEvents (nesting).
    void DisableOnChangedEvents();
    void EnableOnChangedEvents();
    void UpdateCaption();
    // Frees the record (the editor is then hidden); the controls are unbound first.
    virtual void FreeInfoObject();

    // Shows the editor at its stored bounds and brings it to the front.
    void ShowAndActivate();

    // IDataEditor: by data field only.
    TCtrlFindOptions GetCtrlFindOptions() override;

    // Saves made elsewhere (IDomainObserver, IDomainObserverEx).
    void DomainInserted(TDomainObject* AObject) override;
    void DomainUpdated(TDomainObject* AObject) override;
    void DomainDeleted(TDomainObject* AObject) override;
    void DeletedFlagChanged(TDomainClass ADomainClass, const QList<int>& AKeys, bool ANewDeletedFlag) override;
    void RecordDeleted(TDomainClass ADomainClass, const QList<int>& AKeys) override;

    // The menu bar and tool bar of the form, for the concrete editor's own entries.
    QMenuBar* MainMenu() const { return FMainMenu; }
    QToolBar* ToolBar() const { return FToolBar; }
    // The area below the bars that holds the concrete editor's controls.
    QWidget* ClientArea() const { return FClientArea; }

    QAction* actFileSaveAndClose;
    QAction* actFileSaveAndNew;
    QAction* actFileSave;
    QAction* actFileDelete;
    QAction* actFileClose;
    QAction* actEditCopyTo;
    QAction* actEditFolder;
    QAction* actEditCategory;
    QAction* actEditContact;
    QAction* actEditAttachFile;
    QAction* actEditAddLinkToFile;
    QAction* actViewFirstRecord;
    QAction* actViewPriorRecord;
    QAction* actViewNextRecord;
    QAction* actViewLastRecord;
    QAction* actToolsOptions;
    QAction* actHelpContents;
    QMenu* siEditPriority;

signals:
    // The record's data set changed (a load, or null when the record is freed): bound controls that take a data
    // set themselves (rich-text and date editors) follow it here.
    void InfoDataSetChanged(TqxDataSet* ADataSet);

protected:
    explicit TEditInfoBaseForm(QWidget* AOwner);

    // A plain control bound to a column of the record (through its user property); rebound at every load.
    void BindInfoControl(QWidget* AControl, const QString& AFieldName);

    virtual void AppLanguageChanged();
    virtual void CloseRichViewDialogs();
    virtual QList<TqxDBRichViewEdit*> GetRichViewEdits();
    // How many hidden editors of this class the pool keeps.
    virtual int GetMaxFormCountInPool() { return 1; }
    virtual void InitActions();
    virtual void RegisterOnChangedEvents(TOnChangedEventManager& AManager);
    // Where the all-fields frame goes; null for none.
    virtual QWidget* GetAllFieldsFrameParent() { return nullptr; }
    // CheckData, then the save; false when the check refused (its message was shown).
    virtual bool SaveData();
    virtual void UpdateAllFieldsFrame();
    virtual void DoCheckData() {}
    virtual void DoAfterSave() {}
    virtual void RefreshAfterSave() {}
    virtual void DeleteInfo();
    virtual void PostEditValues();
    virtual void DoAfterSyncInfoObject() {}
    virtual QWidget* GetInitialFocusControl();
    virtual QString GetInfoDisplayName();
    virtual bool IsNewInfo();
    virtual bool IsModified();
    virtual bool IsOtherDataModified() { return false; }
    virtual void ApplyDefaultCommentFont();
    virtual void ApplyDefaultParaAttributes();
    virtual void ApplyUserRights();
    virtual void LoadInfo(int AFolderID, int AInfoID, const TInitNewInfoObjectProc& AInitNewInfoObjectProc,
                          const QVariant& AExtData);

    // The first half of a save: false when the record may not be edited or a check failed (shown, focused).
    bool CheckData();
    // The second half: raises what the save raises; the silent abort when another user deleted the record.
    void Save();

    void EndLocalize() override;
    void AfterMouseWheelForwarded(QWidget* AControl) override;
    bool AllowEditHook() const override { return false; }
    bool KeepsModalWindowInFront() const override { return true; }
    bool PrivateMessage(TqxMessageEvent& AMessage) override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    enum class TNavigation { First, Prior, Next, Last };
    struct TControlBinding {
        QPointer<QWidget> Control;
        QString FieldName;
    };

    static TEditInfoBaseForm* Execute(QWidget* AOwner, TDomainClass AInfoClass,
                                      const TInitNewInfoObjectProc& AInitNewInfoObjectProc, const QVariant& AExtData,
                                      int AInfoID, int AFolderID);
    static TEditInfoBaseForm* Make(TEditInfoFormClass AFormClass, QWidget* AOwner,
                                   const TInitNewInfoObjectProc& AInitNewInfoObjectProc, const QVariant& AExtData,
                                   int AInfoID, int AFolderID);
    void Construct(TEditInfoFormClass AFormClass, const TInitNewInfoObjectProc& AInitNewInfoObjectProc,
                   const QVariant& AExtData, int AInfoID, int AFolderID);
    void BuildActions();
    void SetFolderID(int AFolderID);
    // The record into the editor, bound and under the rights; answers the one it held.
    TDomainPtr<TInfoObject> Adopt(TDomainPtr<TInfoObject> AInfoObject, bool AModified);
    void BindInfoObject();
    void UpdateNavigationActions();
    void UpdateCopyToAction();
    void InfoRecordNavigatorChanged(IInfoRecordNavigator* ASender);
    void Navigate(TNavigation AWhere);
    void SaveAndClose();
    void SaveAndNew();
    void DeleteAndClose();
    void FormClose();
    // A save elsewhere took the record away: tells the user, and offers to keep unsaved changes as a new record.
    void RecordDeletedElsewhere(int AInfoID);
    void SyncFrom(TDomainObject& ASaved);
    bool IsEditedRecord(TDomainObject* AObject) const;

    TEditInfoFormClass FFormClass = nullptr;
    QPointer<QWidget> FOwner;
    TDomainPtr<TInfoObject> FInfoObject;
    int FFolderID;
    QVariant FExtData;
    bool FToBeClosed = false;
    bool FNoCloseQuery = false;
    bool FInPool = false;
    bool FObserving = false;
    bool FListening = false;
    std::unique_ptr<TOnChangedEventManager> FOnChangedEventManager;
    std::unique_ptr<TPriorityMenuManager> FPriorityMenuManager;
    TEditInfoAllFieldsFrame* FEditInfoAllFieldsFrame = nullptr;
    QList<TControlBinding> FBindings;
    QMenuBar* FMainMenu;
    QToolBar* FToolBar;
    QWidget* FClientArea;
};
