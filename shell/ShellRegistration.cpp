#include "ShellRegistration.h"

#include "EditInfoAllFieldsFrame.h"
#include "EditInfoFormRegistry.h"
#include "EditInfoFormsCreatorThread.h"
#include "InfoTypeMgr.h"
#include "MultiTypesInfoNavigatorFrame.h"
#include "NavigatorFactory.h"
#include "OptionsForm.h"
#include "RecycleBinNavigatorFrame.h"
#include "SelectCategoriesForm.h"
#include "SelectContactsForm.h"
#include "SelectFolderForm.h"
#include "SelectFoldersForm.h"
#include "ShellHooks.h"
#include "WorkPageBaseForm.h"
#include "WorkPageShower.h"
#include "qxForms.h"

void RegisterShell()
{
    TShellHooks& hooks = ShellHooks();
    hooks.EditorsCloseAllQuery = [] { return TEditInfoFormRegistry::Sole().CloseAllQuery(); };
    hooks.CloseAllEditors = [] { TEditInfoFormRegistry::Sole().CloseAll(); };
    hooks.CreateEditorWarmUp = []() -> std::unique_ptr<QObject> { return TEditInfoFormsCreatorThread::StartNew(); };
    hooks.NewRecord = [](int AInfoTypeID) {
        TEditInfoBaseForm::ExecuteForNew(Application::MainForm(), TInfoTypeMgr::GetInfoClass(AInfoTypeID), {},
                                         TqxUtils::InvalidID);
    };
    TNavigatorFactory::RegisterNavigatorCreator(TCreateNavigatorKind::cnkRecycleBin,
                                                [](QWidget* AOwner, const TNavBarPanelInfo&) {
                                                    return new TRecycleBinNavigatorFrame(AOwner);
                                                });
    TEditInfoFormHooks& editorHooks = TEditInfoBaseForm::Hooks();
    editorHooks.EditCategories = [](TInfoObject& AInfoObject, QWidget* AOwner) {
        TSelectCategoriesForm::Execute(AInfoObject, AOwner);
    };
    editorHooks.EditContacts = [](TInfoObject& AInfoObject, QWidget* AOwner) {
        TSelectContactsForm::Execute(AInfoObject, AOwner);
    };
    editorHooks.EditFolders = [](TInfoObject& AInfoObject, QWidget* AOwner) {
        TSelectFoldersForm::Execute(AInfoObject, AOwner);
    };
    editorHooks.ShowOptions = [](int AInfoTypeID) { TOptionsForm::Execute(TWorkPageKind::wpkInfo, AInfoTypeID); };
    editorHooks.CopyToFolder = [](TEditInfoBaseForm& AForm) {
        TSelectFolderForm::ExecuteForCopyInfoTo(*AForm.InfoObject(), AForm.FolderID(), &AForm);
    };
    RegisterInfoNavigatorCreators(true);
}

void FinalizeShell()
{
    RegisterInfoNavigatorCreators(false);
    TEditInfoFormRegistry::FreeSole();
    TEditInfoBaseForm::ClearEditInfoFormClasses();
    TEditInfoBaseForm::Hooks() = {};
    TEditInfoAllFieldsFrame::CreateInfoAllFieldsFrameHook() = {};
    TNullWorkPageForm::FreeSole();
    SetInfoTypeWorkPageDescriber({});
    TNavigatorFactory::RegisterNavigatorCreator(TCreateNavigatorKind::cnkRecycleBin, {});
    ShellHooks() = {};
}
