/*
 * Plugs the shell's navigators and one help callback into the registries of other layers at start,
 * and withdraws them at the end before freeing the sole objects. The two functions are a pair:
 * what the first installs, the second takes out.
 */
#include "ShellRegistration.h"

#include "EditInfoFormRegistry.h"
#include "HelpManager.h"
#include "KdDBFileMgr.h"
#include "MultiTypesInfoNavigatorFrame.h"
#include "NavigatorFactory.h"
#include "RecycleBinNavigatorFrame.h"
#include "WorkPageBaseForm.h"

void RegisterShell()
{
    TNavigatorFactory::RegisterNavigatorCreator(
        TCreateNavigatorKind::cnkRecycleBin,
        [](QWidget* AOwner, const TNavBarPanelInfo&) { return new TRecycleBinNavigatorFrame(AOwner); });
    RegisterInfoNavigatorCreators(true);
    // The data-file layer's connect-to-server dialog opens its help topic here.
    TKdDBFileMgr::Seams().ShowConnectToServerHelp = [] {
        THelpManager::ShowHelp(THelpManager::GetConnectToServerHelpTopic());
    };
}

void FinalizeShell()
{
    TKdDBFileMgr::Seams().ShowConnectToServerHelp = nullptr;
    RegisterInfoNavigatorCreators(false);
    // The empty maker is registered under the same kind as the lambda above.
    TNavigatorFactory::RegisterNavigatorCreator(TCreateNavigatorKind::cnkRecycleBin, {});
    TEditInfoFormRegistry::FreeSole();
    TNullWorkPageForm::FreeSole();
}
