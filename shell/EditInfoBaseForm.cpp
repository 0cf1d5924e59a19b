/*
 * Runs the common life of a record editor window: finding or making the form, loading a record,
 * saving, deleting, navigating and closing. Execute takes a form from the registry or makes one,
 * and Make builds it in two steps, constructor then Construct. Loads go through LoadInfo and
 * Adopt, which swap the record while its data set and the form's change events are quiet and then
 * link the controls again. Saving runs CheckData before Save, and closing asks QuerySaveChanges
 * first. A closed form may stay hidden in the pool without a record, so FInfoObject can be null in
 * nearly every method.
 */
#include "EditInfoBaseForm.h"

#include "EditInfoAllFieldsFrame.h"
#include "EditInfoFormRegistry.h"
#include "Folder.h"
#include "FolderUtils.h"
#include "InfoTypeMgr.h"
#include "KdDBFileBase.h"
#include "KdOpPrompts.h"
#include "KdOtherUserDeletedRecordMgr.h"
#include "KdRSStore.h"
#include "HelpManager.h"
#include "MainFormLifeCycle.h"
#include "OptionsForm.h"
#include "SelectCategoriesForm.h"
#include "SelectContactsForm.h"
#include "SelectFolderForm.h"
#include "SelectFoldersForm.h"
#include "MsgBoxUtils.h"
#include "OnChangedEventManager.h"
#include "Options.h"
#include "PriorityMenuManager.h"
#include "ShellLog.h"
#include "UIUtils.h"
#include "UserRights.h"
#include "qxDB.h"
#include "qxDBBinding.h"
#include "qxDBRichViewEdit.h"
#include "qxDomainNotificationMgr.h"
#include "qxException.h"
#include "qxFormat.h"
#include "qxMessages.h"
#include "qxOtherUserDeletedRecordMgr.h"

#include <QAction>
#include <QCloseEvent>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

using TqxUtils::InvalidID;

// BindInfoObject posts this to the form itself and PrivateMessage answers it, so the focus is set
// after the load is over.
constexpr int WM_FOCUSINITIALCONTROL = 3997;

QHash<QString, TEditInfoFormClass>& FormClasses()
{
    // A local static exists from its first use, so editor classes can register during start-up in
    // whatever order.
    static QHash<QString, TEditInfoFormClass> classes;
    return classes;
}

// Local files keep the record's row online (each post writes it); a shared file caches it until the save.
bool OnlineRecords()
{
    // Without a file the record counts as local and is created online.
    const TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    return !(file && file->NetworkMode());
}

TDomainPtr<TInfoObject> CreateInfoObject(TInfoClass AInfoClass, int AKey)
{
    TDomainObjectPtr object = AInfoClass->Create(AKey, OnlineRecords());
    auto* info = dynamic_cast<TInfoObject*>(object.get());
    if (!info)
        throw Exception(Format(QStringLiteral("%s is no record class of an info type"), {AInfoClass->ClassName()}));
    // Released only after the cast has succeeded: on the throw above, object still owns the
    // instance and frees it.
    object.release();
    return TDomainPtr<TInfoObject>(info);
}

TqxDataSet* DataSetOf(TDomainObject* AObject)
{
    return AObject && AObject->DataHolder() ? &AObject->DataHolder()->DataSet() : nullptr;
}

// The data set quiet for a load: its controls told nothing, its column handlers suspended.
class TQuietRecord {
public:
    // A null object is allowed and makes the guard do nothing, which is the case for the first
    // record of a form. The object must outlive the guard, because the destructor calls it again.
    explicit TQuietRecord(TDomainObject* AObject) : FObject(AObject), FDataSet(DataSetOf(AObject))
    {
        if (FDataSet)
            FDataSet->DisableControls();
        if (FObject)
            FObject->DisableFieldOnChange();
    }
    ~TQuietRecord()
    {
        if (FObject)
            FObject->EnableFieldOnChange();
        if (FDataSet)
            FDataSet->EnableControls();
    }
    TQuietRecord(const TQuietRecord&) = delete;
    TQuietRecord& operator=(const TQuietRecord&) = delete;

private:
    TDomainObject* FObject;
    TqxDataSet* FDataSet;
};

}  // namespace

// Null when there is no main form or it is no navigator, so callers check it.
IInfoRecordNavigator* GetInfoRecordNavigator() { return dynamic_cast<IInfoRecordNavigator*>(Application::MainForm()); }

// --- the registry of editor classes

void TEditInfoBaseForm::RegisterEditInfoForm(TEditInfoFormClass AFormClass)
{
    // A second registration for the same record class replaces the first.
    FormClasses().insert(AFormClass->InfoClass()->ClassName(), AFormClass);
}

TEditInfoFormClass TEditInfoBaseForm::GetEditInfoFormClass(TDomainClass AInfoClass)
{
    // Climbs from the class to its ancestors, so a record class without an editor of its own opens
    // in that of its nearest registered ancestor. The overload by name looks up just the exact
    // name.
    for (TDomainClass cls = AInfoClass; cls; cls = cls->ClassParent())
        if (TEditInfoFormClass formClass = FormClasses().value(cls->ClassName()))
            return formClass;
    return nullptr;
}

TEditInfoFormClass TEditInfoBaseForm::GetEditInfoFormClass(const QString& AInfoClassName)
{
    return FormClasses().value(AInfoClassName);
}

void TEditInfoBaseForm::ClearEditInfoFormClasses() { FormClasses().clear(); }

// --- opening

TEditInfoBaseForm* TEditInfoBaseForm::ExecuteForEdit(QWidget* AOwner, TDomainClass AInfoClass, int AFolderID,
                                                     int AInfoID)
{
    return ExecuteForEdit(AOwner, AInfoClass, AFolderID, QVariant(), AInfoID);
}

TEditInfoBaseForm* TEditInfoBaseForm::ExecuteForEdit(QWidget* AOwner, TDomainClass AInfoClass, int AFolderID,
                                                     const QVariant& AExtData, int AInfoID)
{
    return Execute(AOwner, AInfoClass, {}, AExtData, AInfoID, AFolderID);
}

TEditInfoBaseForm* TEditInfoBaseForm::ExecuteForNew(QWidget* AOwner, TDomainClass AInfoClass,
                                                    const TInitNewInfoObjectProc& AInitNewInfoObjectProc, int AFolderID)
{
    return ExecuteForNew(AOwner, AInfoClass, AInitNewInfoObjectProc, QVariant(), AFolderID);
}

TEditInfoBaseForm* TEditInfoBaseForm::ExecuteForNew(QWidget* AOwner, TDomainClass AInfoClass,
                                                    const TInitNewInfoObjectProc& AInitNewInfoObjectProc,
                                                    const QVariant& AExtData, int AFolderID)
{
    return Execute(AOwner, AInfoClass, AInitNewInfoObjectProc, AExtData, InvalidID, AFolderID);
}

TEditInfoBaseForm* TEditInfoBaseForm::Execute(QWidget* AOwner, TDomainClass AInfoClass,
                                              const TInitNewInfoObjectProc& AInitNewInfoObjectProc,
                                              const QVariant& AExtData, int AInfoID, int AFolderID)
{
    // InvalidID stands for a new record, which needs the right to edit data. Opening a stored
    // record is not refused here: ApplyUserRights hides what the user may not do.
    if (AInfoID == InvalidID && !TUserRights::CanEditData())
        return nullptr;
    const TInfoClass infoClass = AsInfoClass(AInfoClass);
    if (!infoClass)
        return nullptr;
    TEditInfoBaseForm* form = TEditInfoFormRegistry::Sole().EditInfo(infoClass->InfoTypeID(), AFolderID,
                                                                     AInitNewInfoObjectProc, AExtData, AInfoID);
    if (form) {
        // The form's EditInfo loads with no folder and so falls back to the default one; the
        // caller's folder is put in afterwards. A newly made form gets it through LoadInfo.
        form->SetFolderID(AFolderID);
    } else {
        TEditInfoFormClass formClass = GetEditInfoFormClass(infoClass);
        if (!formClass) {
            qCWarning(lcShell) << "No editor is registered for" << infoClass->ClassName();
            return nullptr;
        }
        form = Make(formClass, AOwner, AInitNewInfoObjectProc, AExtData, AInfoID, AFolderID);
    }
    form->ShowAndActivate();
    return form;
}

TEditInfoBaseForm* TEditInfoBaseForm::CreateForEdit(TEditInfoFormClass AFormClass, QWidget* AOwner, int AInfoID)
{
    return Make(AFormClass, AOwner, {}, QVariant(), AInfoID, InvalidID);
}

TEditInfoBaseForm* TEditInfoBaseForm::CreateForEdit(TEditInfoFormClass AFormClass, QWidget* AOwner,
                                                    const QVariant& AExtData, int AInfoID)
{
    return Make(AFormClass, AOwner, {}, AExtData, AInfoID, InvalidID);
}

TEditInfoBaseForm* TEditInfoBaseForm::CreateForNew(TEditInfoFormClass AFormClass, QWidget* AOwner,
                                                   const TInitNewInfoObjectProc& AInitNewInfoObjectProc, int AFolderID)
{
    return Make(AFormClass, AOwner, AInitNewInfoObjectProc, QVariant(), InvalidID, AFolderID);
}

TEditInfoBaseForm* TEditInfoBaseForm::CreateForNew(TEditInfoFormClass AFormClass, QWidget* AOwner,
                                                   const TInitNewInfoObjectProc& AInitNewInfoObjectProc,
                                                   const QVariant& AExtData, int AFolderID)
{
    return Make(AFormClass, AOwner, AInitNewInfoObjectProc, AExtData, InvalidID, AFolderID);
}

TEditInfoBaseForm* TEditInfoBaseForm::Make(TEditInfoFormClass AFormClass, QWidget* AOwner,
                                           const TInitNewInfoObjectProc& AInitNewInfoObjectProc,
                                           const QVariant& AExtData, int AInfoID, int AFolderID)
{
    // Construct runs on the finished object, so the steps that an editor class overrides take
    // part, which they would not inside the base constructor. If it throws, the form is freed here
    // and the destructor undoes what was set up so far.
    std::unique_ptr<TEditInfoBaseForm> form(AFormClass->NewInstance(AOwner));
    form->Construct(AFormClass, AInitNewInfoObjectProc, AExtData, AInfoID, AFolderID);
    return form.release();
}

// --- life

TEditInfoBaseForm::TEditInfoBaseForm(QWidget* AOwner)
    : TDataEditorBaseForm(nullptr),
      FOwner(AOwner),
      FFolderID(InvalidID),
      FOnChangedEventManager(std::make_unique<TOnChangedEventManager>())
{
    // A window of its own with its own taskbar entry, freed with its owner all the same.
    setWindowFlags(Qt::Window);
    // The base gets no Qt parent, so the owner's end has to be caught by hand. With the form as
    // context, the connection disappears if the form is freed first.
    if (AOwner)
        connect(AOwner, &QObject::destroyed, this, [this] { delete this; });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FMainMenu = new QMenuBar(this);
    FMainMenu->setObjectName(QStringLiteral("mnuMain"));
    layout->setMenuBar(FMainMenu);
    FToolBar = new QToolBar(this);
    FToolBar->setObjectName(QStringLiteral("tbMain"));
    layout->addWidget(FToolBar);
    FClientArea = new QWidget(this);
    FClientArea->setObjectName(QStringLiteral("pnlClient"));
    layout->addWidget(FClientArea, 1);
    BuildActions();
}

TEditInfoBaseForm::~TEditInfoBaseForm()
{
    // An exception must not leave a destructor, so a failure to save the bounds is only logged.
    try {
        if (FInPool && isVisible())
            TOptions::Sole().SaveFormBoundsToOptions(this);
    } catch (...) {
        qCWarning(lcShell) << "The bounds of an editor were not saved:" << ExceptionMessage(std::current_exception());
    }
    // Each flag was set when its step in Construct was done, so a form that failed halfway takes
    // back just what it had registered. The registry may no longer exist, hence the null check.
    if (FInPool)
        if (TEditInfoFormRegistry* registry = TEditInfoFormRegistry::Sole(false))
            registry->UnRegister(this);
    if (FListening)
        if (IInfoRecordNavigator* navigator = GetInfoRecordNavigator())
            navigator->RemoveInfoRecordChangedListener(
                TInfoRecordChangedEvent(this, &TEditInfoBaseForm::InfoRecordNavigatorChanged));
    // The mirror of the five subscriptions in Construct; one added there has to be removed here,
    // or broadcasts would reach a freed form.
    if (FObserving && FFormClass) {
        TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
        const TDomainClass cls = FFormClass->InfoClass();
        mgr.RemoveInsertNotification(this, cls);
        mgr.RemoveUpdateNotification(this, cls);
        mgr.RemoveDeleteNotification(this, cls);
        mgr.RemoveDeletedFlagChangedNotification(this, cls);
        mgr.RemoveRecordDeletedNotification(this, cls);
    }
    FBindings.clear();
    FInfoObject.reset();
}

void TEditInfoBaseForm::Construct(TEditInfoFormClass AFormClass, const TInitNewInfoObjectProc& AInitNewInfoObjectProc,
                                  const QVariant& AExtData, int AInfoID, int AFolderID)
{
    // Must come first: InfoClass() is read from it, and the actions and the load below depend on
    // that.
    FFormClass = AFormClass;
    EnsureLocalized();
    TOptions::Sole().LoadFormBoundsByOptions(this);
    RegisterOnChangedEvents(*FOnChangedEventManager);
    TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
    const TDomainClass cls = AFormClass->InfoClass();
    mgr.InsertNotification(this, cls);
    mgr.UpdateNotification(this, cls);
    mgr.DeleteNotification(this, cls);
    mgr.DeletedFlagChangedNotification(this, cls);
    mgr.RecordDeletedNotification(this, cls);
    FObserving = true;
    // A chosen level goes into the editor's record, saved with it.
    FPriorityMenuManager = std::make_unique<TPriorityMenuManager>(
        QList<QMenu*>{siEditPriority},
        [this](TInfoObjectSelection& ASelection, bool) {
            ASelection.Kind = TInfoObjectSelection::skObjects;
            ASelection.InfoClass = InfoClass();
            // Asked when the selection is needed, since each load replaces the record and a stored
            // pointer would go stale. Without a record no object is filled in.
            if (FInfoObject)
                ASelection.Objects = {FInfoObject.get()};
        },
        false);
    InitActions();
    LoadInfo(AFolderID, AInfoID, AInitNewInfoObjectProc, AExtData);
    // Registered only after the load, so a form whose first record could not be loaded does not
    // enter the pool.
    TEditInfoFormRegistry::Sole().Register(this);
    FInPool = true;
    if (IInfoRecordNavigator* navigator = GetInfoRecordNavigator()) {
        navigator->AddInfoRecordChangedListener(
            TInfoRecordChangedEvent(this, &TEditInfoBaseForm::InfoRecordNavigatorChanged));
        FListening = true;
    }
}

void TEditInfoBaseForm::BuildActions()
{
    // The slot type is left open, so members with different results fit: the bool of SaveData is
    // simply dropped.
    const auto make = [this](QAction*& AAction, const char* AName, const QString& AText, auto ASlot) {
        AAction = new QAction(AText, this);
        AAction->setObjectName(QLatin1String(AName));
        connect(AAction, &QAction::triggered, this, [this, ASlot] { Application::Guarded([&] { (this->*ASlot)(); }); });
    };
    make(actFileSaveAndClose, "actFileSaveAndClose", QStringLiteral("&Save and Close"),
         &TEditInfoBaseForm::SaveAndClose);
    make(actFileSaveAndNew, "actFileSaveAndNew", QStringLiteral("Save and &New"), &TEditInfoBaseForm::SaveAndNew);
    make(actFileSave, "actFileSave", QStringLiteral("S&ave"), &TEditInfoBaseForm::SaveData);
    make(actFileDelete, "actFileDelete", QStringLiteral("&Delete"), &TEditInfoBaseForm::DeleteAndClose);
    make(actFileClose, "actFileClose", QStringLiteral("&Close"), &TEditInfoBaseForm::FormClose);
    actFileSaveAndClose->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    actFileSave->setShortcut(QKeySequence::Save);
    // Escape takes the same way as closing the window, with the question about unsaved changes.
    actFileClose->setShortcut(QKeySequence(Qt::Key_Escape));

    // The pickers on the record: an editor's record gets its links changed in memory, saved with it.
    const auto picker = [this](QAction*& AAction, const char* AName, const QString& AText,
                               bool (*AExecute)(TInfoObject&, QWidget*)) {
        AAction = new QAction(AText, this);
        AAction->setObjectName(QLatin1String(AName));
        connect(AAction, &QAction::triggered, this, [this, AExecute] {
            Application::Guarded([&] {
                // The action outlives the record: a form kept in the pool has none.
                if (FInfoObject)
                    AExecute(*FInfoObject, this);
            });
        });
    };
    // Not made with the picker helper, because this dialog also needs the folder the editor was
    // opened from.
    actEditCopyTo = new QAction(QStringLiteral("&Copy to Group..."), this);
    actEditCopyTo->setObjectName(QStringLiteral("actEditCopyTo"));
    connect(actEditCopyTo, &QAction::triggered, this, [this] {
        Application::Guarded([&] {
            if (FInfoObject)
                TSelectFolderForm::ExecuteForCopyInfoTo(*FInfoObject, FFolderID, this);
        });
    });
    picker(actEditFolder, "actEditFolder", QStringLiteral("&Owning Groups..."), &TSelectFoldersForm::Execute);
    picker(actEditCategory, "actEditCategory", QStringLiteral("&Belong to Categories..."),
           &TSelectCategoriesForm::Execute);
    picker(actEditContact, "actEditContact", QStringLiteral("&Related Contacts..."), &TSelectContactsForm::Execute);

    const auto attach = [this](QAction*& AAction, const char* AName, const QString& AText, bool ALink) {
        AAction = new QAction(AText, this);
        AAction->setObjectName(QLatin1String(AName));
        connect(AAction, &QAction::triggered, this, [this, ALink] {
            Application::Guarded([&] {
                if (FInfoObject)
                    ALink ? FInfoObject->InsertLinkToFile() : FInfoObject->InsertAttachFile();
            });
        });
    };
    attach(actEditAttachFile, "actEditAttachFile", QStringLiteral("Add &Attachment..."), false);
    attach(actEditAddLinkToFile, "actEditAddLinkToFile", QStringLiteral("Add File &Link..."), true);

    const auto navigate = [this](QAction*& AAction, const char* AName, const QString& AText, TNavigation AWhere) {
        AAction = new QAction(AText, this);
        AAction->setObjectName(QLatin1String(AName));
        connect(AAction, &QAction::triggered, this,
                [this, AWhere] { Application::Guarded([&] { Navigate(AWhere); }); });
    };
    navigate(actViewFirstRecord, "actViewFirstRecord", QStringLiteral("&First"), TNavigation::First);
    navigate(actViewPriorRecord, "actViewPriorRecord", QStringLiteral("&Previous"), TNavigation::Prior);
    navigate(actViewNextRecord, "actViewNextRecord", QStringLiteral("&Next"), TNavigation::Next);
    navigate(actViewLastRecord, "actViewLastRecord", QStringLiteral("&Last"), TNavigation::Last);

    actToolsOptions = new QAction(QStringLiteral("&Options..."), this);
    actToolsOptions->setObjectName(QStringLiteral("actToolsOptions"));
    connect(actToolsOptions, &QAction::triggered, this, [this] {
        Application::Guarded([&] { TOptionsForm::Execute(TWorkPageKind::wpkInfo, InfoClass()->InfoTypeID(), this); });
    });
    actHelpContents = new QAction(QStringLiteral("Help"), this);
    actHelpContents->setObjectName(QStringLiteral("actHelpContents"));
    actHelpContents->setShortcut(QKeySequence::HelpContents);
    connect(actHelpContents, &QAction::triggered, this, [this] {
        Application::Guarded([&] {
            // The help of the record type's list page.
            const QString topic = THelpManager::GetHelpTopic(TWorkPageKind::wpkInfo, InfoClass()->InfoTypeID());
            THelpManager::ShowHelp(topic.isEmpty() ? THelpManager::GetDefaultHelpTopic() : topic);
        });
    });

    QMenu* file = FMainMenu->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("siFile"));
    file->addActions({actFileSaveAndClose, actFileSaveAndNew, actFileSave});
    file->addSeparator();
    file->addAction(actFileDelete);
    file->addSeparator();
    file->addAction(actFileClose);
    QMenu* edit = FMainMenu->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("siEdit"));
    edit->addActions({actEditCopyTo, actEditFolder, actEditCategory, actEditContact});
    edit->addSeparator();
    edit->addActions({actEditAttachFile, actEditAddLinkToFile});
    edit->addSeparator();
    // Left empty here. Construct hands the menu to the priority manager, so it must exist by then.
    siEditPriority = edit->addMenu(QStringLiteral("&Importance"));
    siEditPriority->setObjectName(QStringLiteral("siEditPriority"));
    QMenu* view = FMainMenu->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("siView"));
    view->addActions({actViewFirstRecord, actViewPriorRecord, actViewNextRecord, actViewLastRecord});
    QMenu* tools = FMainMenu->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("siTools"));
    tools->addAction(actToolsOptions);
    QMenu* help = FMainMenu->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("siHelp"));
    help->addAction(actHelpContents);

    FToolBar->addActions({actFileSaveAndClose, actFileSave});
    FToolBar->addSeparator();
    FToolBar->addAction(actFileDelete);
    FToolBar->addSeparator();
    FToolBar->addActions({actViewFirstRecord, actViewPriorRecord, actViewNextRecord, actViewLastRecord});
}

// --- properties

TInfoClass TEditInfoBaseForm::InfoClass() const { return FFormClass ? FFormClass->InfoClass() : nullptr; }

int TEditInfoBaseForm::InfoID() const { return FInfoObject ? FInfoObject->Key() : InvalidID; }

TqxDataSet* TEditInfoBaseForm::InfoDataSet() const { return DataSetOf(FInfoObject.get()); }

TCtrlFindOptions TEditInfoBaseForm::GetCtrlFindOptions() { return CtrlFindOptionBit(cfoDataField); }

void TEditInfoBaseForm::BindInfoControl(QWidget* AControl, const QString& AFieldName)
{
    // The pair is remembered because each load brings another data set and BindInfoObject has to
    // link the control anew. The link is made at once only if a record is already loaded.
    FBindings.append({AControl, AFieldName});
    if (TqxDataSet* dataSet = InfoDataSet())
        new TqxFieldLink(AControl, dataSet, AFieldName);
}

void TEditInfoBaseForm::DisableOnChangedEvents() { FOnChangedEventManager->DisableEvents(); }

void TEditInfoBaseForm::EnableOnChangedEvents() { FOnChangedEventManager->EnableEvents(); }

void TEditInfoBaseForm::ShowAndActivate()
{
    // A hidden form takes its place from the options again, which other editors may have changed
    // in the meantime. A visible one stays where the user put it.
    if (!isVisible())
        TOptions::Sole().LoadFormBoundsByOptions(this);
    show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// --- loading

void TEditInfoBaseForm::EditInfo(int AInfoID) { LoadInfo(InvalidID, AInfoID, {}, QVariant()); }

void TEditInfoBaseForm::EditInfo(int AInfoID, const QVariant& AExtData) { LoadInfo(InvalidID, AInfoID, {}, AExtData); }

void TEditInfoBaseForm::NewInfo(int AFolderID, const TInitNewInfoObjectProc& AInitNewInfoObjectProc)
{
    LoadInfo(AFolderID, InvalidID, AInitNewInfoObjectProc, QVariant());
}

void TEditInfoBaseForm::NewInfo(int AFolderID, const QVariant& AExtData,
                                const TInitNewInfoObjectProc& AInitNewInfoObjectProc)
{
    LoadInfo(AFolderID, InvalidID, AInitNewInfoObjectProc, AExtData);
}

void TEditInfoBaseForm::SetFolderID(int AFolderID)
{
    int folderID = AFolderID;
    // No folder, or one that another user has deleted, becomes the default folder of the record
    // type. The replacement is made here once, so FFolderID is fit for new records and for
    // copying.
    if (folderID == InvalidID ||
        TKdOtherUserDeletedRecordMgr::RecordHasDeletedByOtherUser(TFolder::ClassType(), folderID, false))
        folderID = TInfoTypeMgr::Sole()->GetDefaultFolderID(InfoClass()->InfoTypeID());
    FFolderID = folderID;
}

void TEditInfoBaseForm::LoadInfo(int AFolderID, int AInfoID, const TInitNewInfoObjectProc& AInitNewInfoObjectProc,
                                 const QVariant& AExtData)
{
    SetFolderID(AFolderID);
    FExtData = AExtData;
    // Created before the old record is touched: if this throws, the editor still holds the record
    // it had.
    TDomainPtr<TInfoObject> loaded = CreateInfoObject(InfoClass(), AInfoID);
    // The previous record lives until its controls and handlers are back.
    TDomainPtr<TInfoObject> previous;
    {
        // The guards end at the closing brace, in reverse order, and quietPrevious then calls the
        // old record once more. That is why previous is declared outside the block.
        TQuietRecord quietPrevious(FInfoObject.get());
        TQuietRecord quietLoaded(loaded.get());
        TOnChangedEventsSuspension quietControls(*FOnChangedEventManager);
        if (loaded->IsNew()) {
            const int infoTypeID = InfoClass()->InfoTypeID();
            if (TFolderUtils::IsDefaultFolder(infoTypeID, FFolderID))
                loaded->Folders().Add(FFolderID, TInfoTypeMgr::GetDefaultFolderName(infoTypeID), true);
            else
                loaded->Folders().Add(FFolderID);
            // A record of a tree goes where the one before it was. Its private flag and modifier are its own
            // (the login user's), never the previous record's: a new record must not hide from its author.
            if (FInfoObject && InfoClass()->CanShowAsTreeView()) {
                // The previous record's links replace the folder added above: after a record with
                // parent 12 in folders 4 and 9, the new one also gets parent 12 and folders 4 and
                // 9, whatever FFolderID is. A form without a previous record keeps FFolderID.
                loaded->SetParentID(FInfoObject->ParentID());
                loaded->Folders().Clear();
                loaded->Folders().Add(FInfoObject->Folders().IDs());
            }
            // Runs last, so the caller's values win over the defaults. Adopt clears the modified
            // flag afterwards, so a new record that was only filled in this way closes without a
            // question.
            if (AInitNewInfoObjectProc)
                AInitNewInfoObjectProc(*this, *loaded);
        }
        // Adopt gives the old record back instead of freeing it, so that its guard can still
        // finish.
        previous = Adopt(std::move(loaded), false);
    }
    previous.reset();
}

TDomainPtr<TInfoObject> TEditInfoBaseForm::Adopt(TDomainPtr<TInfoObject> AInfoObject, bool AModified)
{
    // The caption handler has to move with the record: off the old one, onto the new one. The
    // caller owns the result, which is null on the first load, and must keep it until its quiet
    // guards are gone.
    TDomainPtr<TInfoObject> previous = std::move(FInfoObject);
    const TFieldOnChangeProc caption(this, &TEditInfoBaseForm::UpdateCaption);
    if (previous)
        previous->UnRegisterFieldOnChange(InfoClass()->GetNameFieldName(), caption);
    AInfoObject->RegisterFieldOnChange(InfoClass()->GetNameFieldName(), caption);
    FInfoObject = std::move(AInfoObject);
    BindInfoObject();
    // Set after the binding, so nothing written while linking or applying defaults counts as the
    // user's change. A load passes false; the copy kept of a deleted record passes true.
    FInfoObject->SetModified(AModified);
    // Rights depend on the record, so they are applied again for each one.
    ApplyUserRights();
    return previous;
}

void TEditInfoBaseForm::BindInfoObject()
{
    FInfoObject->BindToDataSource([this](TqxDataSet* ADataSet) {
        for (const TControlBinding& binding : std::as_const(FBindings))
            if (binding.Control) {
                // The old link is removed before the new one is made, so the control never follows
                // two records.
                delete TqxFieldLink::Of(binding.Control);
                new TqxFieldLink(binding.Control, ADataSet, binding.FieldName);
            }
        emit InfoDataSetChanged(ADataSet);
    });
    if (IsNewInfo()) {
        ApplyDefaultCommentFont();
        ApplyDefaultParaAttributes();
    }
    UpdateAllFieldsFrame();
    UpdateCaption();
    UpdateNavigationActions();
    UpdateCopyToAction();
    // Posted rather than called, because at this point the data set and the change events are
    // still quiet.
    PostPrivateMessage(this, WM_FOCUSINITIALCONTROL);
}

void TEditInfoBaseForm::FreeInfoObject()
{
    if (!FInfoObject)
        return;
    // Everything that points to the record lets go before it is freed: the control links, the
    // listeners of the signal, the all-fields grid and the caption handler. The form itself
    // remains usable, and the next load links the controls again from FBindings.
    for (const TControlBinding& binding : std::as_const(FBindings))
        if (binding.Control)
            delete TqxFieldLink::Of(binding.Control);
    emit InfoDataSetChanged(nullptr);
    if (FEditInfoAllFieldsFrame)
        FEditInfoAllFieldsFrame->SetInfoObject(nullptr);
    FInfoObject->UnRegisterFieldOnChange(InfoClass()->GetNameFieldName(),
                                         TFieldOnChangeProc(this, &TEditInfoBaseForm::UpdateCaption));
    FInfoObject.reset();
    UpdateNavigationActions();
}

void TEditInfoBaseForm::UpdateAllFieldsFrame()
{
    QWidget* parent = GetAllFieldsFrameParent();
    // Editors without a place for the grid return null and go without one. The frame is made for
    // the first record and afterwards only given the next.
    if (!parent || !FInfoObject)
        return;
    if (FEditInfoAllFieldsFrame)
        FEditInfoAllFieldsFrame->SetInfoObject(FInfoObject.get());
    else
        FEditInfoAllFieldsFrame = TEditInfoAllFieldsFrame::ShowEditInfoAllFieldsFrame(parent, FInfoObject.get());
}

void TEditInfoBaseForm::UpdateCaption()
{
    // Localizing can call this before the first load, and a language change can reach a form whose
    // record was freed. The old title then stays.
    if (!FInfoObject)
        return;
    setWindowTitle(TKdRSStore::Sole().Fmt(QStringLiteral("EditInfoCaptionFmt"),
                                          {GetInfoDisplayName(), InfoClass()->InfoTypeName()}));
}

QString TEditInfoBaseForm::GetInfoDisplayName() { return FInfoObject ? FInfoObject->DisplayName() : QString(); }

bool TEditInfoBaseForm::IsNewInfo() { return FInfoObject && FInfoObject->IsNew(); }

bool TEditInfoBaseForm::IsModified()
{
    // Asking has a side effect: pending input is written to the record first, as otherwise text
    // still being typed would not count as a change.
    PostEditValues();
    return FInfoObject && (FInfoObject->Modified() || IsOtherDataModified());
}

void TEditInfoBaseForm::PostEditValues()
{
    // The focused control goes first, so that its pending input is in place before the links write
    // the control values to the record. The rich text editors are not among those links and are
    // told separately.
    if (QWidget* focused = focusWidget())
        TUIUtils::PostEditValue(focused);
    for (const TControlBinding& binding : std::as_const(FBindings))
        if (TqxFieldLink* link = TqxFieldLink::Of(binding.Control))
            link->UpdateRecord();
    for (TqxDBRichViewEdit* edit : GetRichViewEdits())
        edit->UpdateRecord();
}

// By default the control that had the focus keeps it from record to record.
QWidget* TEditInfoBaseForm::GetInitialFocusControl() { return focusWidget(); }

QList<TqxDBRichViewEdit*> TEditInfoBaseForm::GetRichViewEdits() { return {}; }

void TEditInfoBaseForm::CloseRichViewDialogs()
{
    for (TqxDBRichViewEdit* edit : GetRichViewEdits())
        edit->CloseDialogs();
}

void TEditInfoBaseForm::ApplyDefaultCommentFont()
{
    const QList<TqxDBRichViewEdit*> edits = GetRichViewEdits();
    if (edits.isEmpty())
        return;
    TFont font;
    TOptions::Sole().GetDefaultCommentFont(font);
    for (TqxDBRichViewEdit* edit : edits)
        edit->SetDefaultFont(font);
}

void TEditInfoBaseForm::ApplyDefaultParaAttributes()
{
    for (TqxDBRichViewEdit* edit : GetRichViewEdits())
        edit->SetDefaultParaAttributes();
}

void TEditInfoBaseForm::InitActions()
{
    // Only the state before the first record; ApplyUserRights decides on this action and the
    // priority menu again at each load.
    actEditContact->setVisible(false);
    siEditPriority->menuAction()->setVisible(InfoClass()->AllowSetPriority());
    ApplyDefaultCommentFont();
}

void TEditInfoBaseForm::RegisterOnChangedEvents(TOnChangedEventManager& AManager) { Q_UNUSED(AManager); }

void TEditInfoBaseForm::AppLanguageChanged() { UpdateCaption(); }

void TEditInfoBaseForm::EndLocalize()
{
    TDataEditorBaseForm::EndLocalize();
    AppLanguageChanged();
}

void TEditInfoBaseForm::ApplyUserRights()
{
    // Both are false without a record. The commands are hidden rather than disabled, so a user who
    // may only read sees just what works for him.
    const bool canEdit = FInfoObject && TUserRights::CanEditInfoObject(FInfoObject.get(), false);
    const bool canDelete = FInfoObject && TUserRights::CanDeleteInfoObject(FInfoObject.get(), false);
    actEditCopyTo->setVisible(TUserRights::CanEditData());
    for (QAction* action :
         {actFileSaveAndClose, actFileSaveAndNew, actFileSave, actEditAttachFile, actEditAddLinkToFile})
        action->setVisible(canEdit);
    actEditFolder->setVisible(canEdit);
    actEditCategory->setVisible(canEdit);
    actEditContact->setVisible(canEdit && InfoClass()->AllowSetContacts());
    actFileDelete->setVisible(canDelete);
    siEditPriority->menuAction()->setVisible(canEdit && InfoClass()->AllowSetPriority());
    for (TqxDBRichViewEdit* edit : GetRichViewEdits())
        edit->SetReadOnly(!canEdit);
    // Hiding the save commands does not stop input, so the fields of the record are marked
    // read-only as well.
    if (TqxDataSet* dataSet = InfoDataSet(); dataSet && !canEdit)
        for (int i = 0; i < dataSet->FieldCount(); ++i)
            dataSet->Fields()[i].SetReadOnly(true);
}

// --- checking and saving

bool TEditInfoBaseForm::CheckData()
{
    // False means do not save, and the callers stop there without a message of their own.
    if (!FInfoObject || !TUserRights::CanEditInfoObject(FInfoObject.get(), false))
        return false;
    PostEditValues();
    // Links given while loading, such as the starting folder, are marked as changed so that the
    // first save writes them. An untouched new record is not modified and skips this.
    if (IsNewInfo() && FInfoObject->Modified()) {
        if (TInfoFolders* folders = FInfoObject->FoldersObject(); folders && folders->Count() > 0)
            folders->SetModified(true);
        if (TInfoContacts* contacts = FInfoObject->ContactsObject(); contacts && contacts->Count() > 0)
            contacts->SetModified(true);
    }
    if (FInfoObject->Modified() &&
        !TqxDataChecker::Check([this] { FInfoObject->CheckForSave(); }, static_cast<IDataEditor*>(this)))
        return false;
    // Runs even for an unmodified record, since an editor may hold other data that
    // IsOtherDataModified reports. Its outcome is not tested here, so it can stop the save only by
    // throwing.
    DoCheckData();
    return true;
}

void TEditInfoBaseForm::Save()
{
    if (!FInfoObject || !TUserRights::CanEditInfoObject(FInfoObject.get(), false))
        return;
    // Expects CheckData to have passed. An unmodified record is not written, but the steps after
    // the save still run for data the editor keeps outside it.
    if (FInfoObject->Modified()) {
        if (!FInfoObject->IsNew() && TKdOtherUserDeletedRecordMgr::RecordHasDeletedByOtherUser(*FInfoObject, false)) {
            TOtherUserDeletedRecordMgr::ShowInfoOfRecordHasDeletedByOtherUser();
            // Thrown rather than returned, so that SaveAndClose and SaveAndNew do not go on to
            // close the form or load a new record.
            throw EAbort();
        }
        TqxDataSet* dataSet = InfoDataSet();
        dataSet->DisableControls();
        // Turns the controls on again also when Save throws; the editor stays open then.
        const auto enable = qScopeGuard([dataSet] { dataSet->EnableControls(); });
        FInfoObject->Save();
        // The first save makes a new record a stored one, and only a stored one can be copied.
        UpdateCopyToAction();
    }
    DoAfterSave();
    RefreshAfterSave();
}

bool TEditInfoBaseForm::SaveData()
{
    if (!CheckData())
        return false;
    Save();
    return true;
}

void TEditInfoBaseForm::SaveAndClose()
{
    if (!CheckData())
        return;
    Save();
    // The data has just been saved, so CloseQuery need not ask again.
    FToBeClosed = true;
    close();
}

void TEditInfoBaseForm::SaveAndNew()
{
    if (!CheckData())
        return;
    Save();
    // The next record starts in the same folder with the same extra data. The initializing
    // procedure of the first one was not kept and does not run again.
    LoadInfo(FFolderID, InvalidID, {}, FExtData);
}

void TEditInfoBaseForm::DeleteInfo()
{
    // A new record has nothing stored to delete; dropping the object is enough.
    if (FInfoObject && !FInfoObject->IsNew())
        FInfoObject->Delete();
}

void TEditInfoBaseForm::DeleteAndClose()
{
    if (!FInfoObject)
        return;
    // The command is hidden without the right, but a caller may still reach it: refuse with the reason and keep
    // the editor open, rather than asking and then closing as if the record were gone.
    if (!TUserRights::CanDeleteInfoObject(FInfoObject.get(), true))
        return;
    // A stored record always asks, a new one only if something was entered. An untouched new
    // record closes at once.
    if (!IsNewInfo() || IsModified()) {
        if (!TKdOpPrompts::ConfirmDeleteRecordInEditForm(GetInfoDisplayName()))
            return;
        DeleteInfo();
    }
    // The record goes before the window closes, and with FToBeClosed set no question about changes
    // follows. The second call in closeEvent finds nothing and returns.
    FreeInfoObject();
    FToBeClosed = true;
    close();
}

void TEditInfoBaseForm::UpdateCopyToAction() { actEditCopyTo->setEnabled(FInfoObject && !FInfoObject->IsNew()); }

// --- closing

bool TEditInfoBaseForm::QuerySaveChanges()
{
    // True means the caller may go on: nothing to save, changes given up, or changes saved. False
    // means the editor must stay as it is.
    if (!FInfoObject || !TUserRights::CanEditInfoObject(FInfoObject.get(), false))
        return true;
    if (!IsModified())
        return true;
    // Several editors may be open when the program ends, so the one in question is brought to the
    // front before asking.
    ShowAndActivate();
    const auto* mainForm = dynamic_cast<const IMainFormLifeCycle*>(Application::MainForm());
    const QString question = TKdRSStore::Sole().Fmt(QStringLiteral("QuerySaveDataChangesFmt"), {GetInfoDisplayName()});
    TMsgBoxResult answer;
    // While the session is ending there is no Cancel to choose, just saving or giving up the
    // changes.
    if (mainForm && mainForm->EndSession())
        answer = TMsgBoxUtils::ShowYesNo(question, mbrYes, this) ? mbrYes : mbrNo;
    else
        answer = TMsgBoxUtils::ShowYesNoCancel(question, mbrYes, this);
    if (answer == mbrNo)
        return true;
    // Cancel, or an answer other than Yes and No, keeps the editor open.
    if (answer != mbrYes)
        return false;
    try {
        return SaveData();
    } catch (...) {
        // A failed save is reported here and turned into false, so closing or navigating stops and
        // the input is not lost.
        Application::HandleException(std::current_exception());
        return false;
    }
}

bool TEditInfoBaseForm::CloseQuery()
{
    if (FNoCloseQuery || FToBeClosed)
        return true;
    // A positive answer is remembered, so a repeated query does not ask twice. closeEvent clears
    // it when the form goes to the pool.
    FToBeClosed = QuerySaveChanges();
    return FToBeClosed;
}

void TEditInfoBaseForm::closeEvent(QCloseEvent* AEvent)
{
    // Starts as false: if the query throws, the window stays open.
    bool mayClose = false;
    Application::Guarded([&] { mayClose = CloseQuery(); });
    if (!mayClose) {
        AEvent->ignore();
        return;
    }
    AEvent->accept();
    const TEditInfoFormRegistry& registry = TEditInfoFormRegistry::Sole();
    // The form is kept while its class is below the limit: with a limit of 3, a count of 2 keeps
    // it hidden for the next record and a count of 3 lets it go. FNoCloseQuery rules out keeping
    // it as well as asking.
    const bool keep = !FNoCloseQuery && registry.GetFormCountInPool(FFormClass) < GetMaxFormCountInPool();
    if (keep) {
        try {
            // Needed here because a pooled form is hidden, and the destructor saves the bounds
            // only of a visible one. A failure must not hold up the closing and is only logged.
            TOptions::Sole().SaveFormBoundsToOptions(this);
        } catch (...) {
            qCWarning(lcShell) << "The bounds of an editor were not saved:"
                               << ExceptionMessage(std::current_exception());
        }
        CloseRichViewDialogs();
        // Must be reset, or the next record shown in this form would close without asking about
        // its changes.
        FToBeClosed = false;
        FreeInfoObject();
        return;
    }
    FreeInfoObject();
    if (TEditInfoFormRegistry* pool = TEditInfoFormRegistry::Sole(false))
        pool->UnRegister(this);
    // Already taken off the registry, so the destructor must not do it again.
    FInPool = false;
    // The form is still handling its own close event, so it is freed only when control is back in
    // the event loop.
    deleteLater();
}

void TEditInfoBaseForm::FormClose() { close(); }

// --- navigation

void TEditInfoBaseForm::UpdateNavigationActions()
{
    IInfoRecordNavigator* navigator = GetInfoRecordNavigator();
    // The navigator must list the same record type, as keys of another type would mean nothing to
    // it. The test comes first in each line below, so a null navigator is not called.
    const bool usable = FInfoObject && navigator && navigator->GetInfoTypeID() == InfoClass()->InfoTypeID();
    const int key = InfoID();
    actViewFirstRecord->setEnabled(usable && navigator->CanGotoFirst(key));
    actViewPriorRecord->setEnabled(usable && navigator->CanGotoPrior(key));
    actViewNextRecord->setEnabled(usable && navigator->CanGotoNext(key));
    actViewLastRecord->setEnabled(usable && navigator->CanGotoLast(key));
}

void TEditInfoBaseForm::InfoRecordNavigatorChanged(IInfoRecordNavigator* ASender)
{
    Q_UNUSED(ASender);
    UpdateNavigationActions();
}

void TEditInfoBaseForm::Navigate(TNavigation AWhere)
{
    // Asked before the navigator moves: after Cancel or a failed save the list and the editor
    // still agree.
    if (!QuerySaveChanges())
        return;
    IInfoRecordNavigator* navigator = GetInfoRecordNavigator();
    if (!navigator || !FInfoObject)
        return;
    // Read after the question, because saving may have turned a new record into a stored one.
    const int key = InfoID();
    int target = InvalidID;
    switch (AWhere) {
    case TNavigation::First: target = navigator->GotoFirst(); break;
    case TNavigation::Prior: target = navigator->GotoPrior(key); break;
    case TNavigation::Next: target = navigator->GotoNext(key); break;
    case TNavigation::Last: target = navigator->GotoLast(); break;
    }
    // There is no record to go to. The changes were already dealt with above, so the editor closes
    // without asking a second time.
    if (target == InvalidID) {
        FToBeClosed = true;
        close();
        return;
    }
    if (target == key)
        return;
    // A record already open in another editor is shown there and this one closes, so that two
    // windows do not edit the same record.
    if (TEditInfoBaseForm* other =
            TEditInfoFormRegistry::Sole().FindEditingForm(InfoClass()->InfoTypeID(), target, QVariant())) {
        other->ShowAndActivate();
        FToBeClosed = true;
        close();
        return;
    }
    EditInfo(target);
}

// --- saves made elsewhere

bool TEditInfoBaseForm::IsEditedRecord(TDomainObject* AObject) const
{
    // The editor's own object is left out because its own saves are broadcast too. A new record
    // has no stored counterpart to match.
    return AObject && FInfoObject && AObject != FInfoObject.get() && !FInfoObject->IsNew() &&
           AObject->Key() == FInfoObject->Key();
}

void TEditInfoBaseForm::DomainInserted(TDomainObject* AObject) { Q_UNUSED(AObject); }

void TEditInfoBaseForm::DomainUpdated(TDomainObject* AObject)
{
    if (IsEditedRecord(AObject))
        SyncFrom(*AObject);
}

void TEditInfoBaseForm::SyncFrom(TDomainObject& ASaved)
{
    TqxDataSet* from = DataSetOf(&ASaved);
    TqxDataSet* to = InfoDataSet();
    if (!from || !to)
        return;
    // Values typed but not yet posted are the user's changes too.
    PostEditValues();
    // Read after the posting, so fresh input counts as a change, and before the values are taken
    // over, which may set the flag.
    const bool wasModified = FInfoObject->Modified();
    {
        TOnChangedEventsSuspension quietControls(*FOnChangedEventManager);
        TDataSetUtils::SyncUnChangedFieldValues(*from, *to);
        // What was saved is what is stored now: the user's own changes stay changes against it, and the values
        // just taken over follow the next save elsewhere too.
        std::vector<QVariant> stored;
        stored.reserve(size_t(to->FieldCount()));
        // Suppose A is stored as 1 and B as 2, the user has typed 5 into A, and elsewhere A was
        // saved as 3 and B as 7. The row then shows A 5 and B 7, with 3 and 7 as the stored
        // values, so A alone remains a change. A field the saved record lacks keeps its old stored
        // value.
        for (int i = 0; i < to->FieldCount(); ++i) {
            const TqxField& field = to->Fields()[i];
            const TqxField* saved = from->FindField(field.FieldName());
            stored.push_back(saved ? saved->Value() : field.OldValue());
        }
        to->MarkRowStored();
        to->RestoreStoredValues(stored);
        DoAfterSyncInfoObject();
    }
    // Taking over values is no change by the user, so a record that had none stays unmodified and
    // closes without a question.
    if (!wasModified)
        FInfoObject->SetModified(false);
    UpdateCaption();
}

void TEditInfoBaseForm::DomainDeleted(TDomainObject* AObject)
{
    if (IsEditedRecord(AObject))
        RecordDeletedElsewhere(AObject->Key());
}

void TEditInfoBaseForm::DeletedFlagChanged(TDomainClass ADomainClass, const QList<int>& AKeys, bool ANewDeletedFlag)
{
    Q_UNUSED(ADomainClass);
    // One message can carry many keys, so the edited one is looked for among them. Taking the flag
    // back needs no action here.
    if (ANewDeletedFlag && FInfoObject && !FInfoObject->IsNew() && AKeys.contains(FInfoObject->Key()))
        RecordDeletedElsewhere(FInfoObject->Key());
}

void TEditInfoBaseForm::RecordDeleted(TDomainClass ADomainClass, const QList<int>& AKeys)
{
    // A record removed for good is treated like one newly flagged as deleted.
    DeletedFlagChanged(ADomainClass, AKeys, true);
}

void TEditInfoBaseForm::RecordDeletedElsewhere(int AInfoID)
{
    // The broadcast is still being told to others: the question waits for the event loop.
    QTimer::singleShot(0, this, [this, AInfoID] {
        Application::Guarded([&] {
            // By now the editor may hold another record or none. It also stops a second notice of
            // the same deletion: if the user kept a copy, the record is new and the question does
            // not come again.
            if (!FInfoObject || FInfoObject->IsNew() || FInfoObject->Key() != AInfoID)
                return;
            const QString name = GetInfoDisplayName();
            // With changes and the right to edit, the user may keep them as a new record.
            // Otherwise there is only the message, and the editor closes in either case unless a
            // copy was kept.
            if (IsModified() && TUserRights::CanEditData()) {
                if (TMsgBoxUtils::ShowYesNo(
                        TKdRSStore::Sole().Fmt(QStringLiteral("EditInfoKeepDeletedAsNewFmt"), {name}), mbrYes, this)) {
                    // A copy of the edited values that the next save inserts as a record of its own.
                    TDomainObjectPtr copy = FInfoObject->Clone(false);
                    copy->SetAsNew();
                    TDomainPtr<TInfoObject> kept(static_cast<TInfoObject*>(copy.release()));
                    // The clone may carry the deleted flag along, and the record saved from it has
                    // to be visible again.
                    kept->SetDeletedFlag(false);
                    TDomainPtr<TInfoObject> previous;
                    {
                        TQuietRecord quietPrevious(FInfoObject.get());
                        TQuietRecord quietKept(kept.get());
                        TOnChangedEventsSuspension quietControls(*FOnChangedEventManager);
                        // Adopted as modified, since the copy exists nowhere else yet: closing
                        // must ask and saving must insert it.
                        previous = Adopt(std::move(kept), true);
                    }
                    return;
                }
            } else {
                TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("EditInfoDeletedElsewhereFmt"), {name}),
                                       this);
            }
            // Freed first and closed without a query, as there is nothing left that could be
            // saved.
            FreeInfoObject();
            FToBeClosed = true;
            close();
        });
    });
}

// --- messages and the wheel

bool TEditInfoBaseForm::PrivateMessage(TqxMessageEvent& AMessage)
{
    if (AMessage.Msg() == WM_FOCUSINITIALCONTROL) {
        // The message arrives later than it was posted, and the form may have gone back to the
        // pool without a record by then.
        if (QWidget* control = GetInitialFocusControl(); control && FInfoObject)
            control->setFocus();
        return true;
    }
    return TDataEditorBaseForm::PrivateMessage(AMessage);
}

void TEditInfoBaseForm::AfterMouseWheelForwarded(QWidget* AControl)
{
    // Combo boxes are recognized by their class name, so both QComboBox and
    // TqxDBColorImageComboBox match without a common base class.
    TDataEditorBaseForm::AfterMouseWheelForwarded(AControl);
    // A combo box turned by the wheel posts its value at once.
    if (AControl &&
        QString::fromLatin1(AControl->metaObject()->className()).contains(QLatin1String("Combo"), Qt::CaseInsensitive))
        TUIUtils::PostEditValue(AControl);
}
