/*
 * Connects the list pages and view settings to code that reaches them through hooks, registries
 * and providers. RegisterViews installs the functions and FinalizeViews later replaces hooks and
 * providers with empty ones. The provider given to TViewSetting supplies a record class's designed
 * grid layout: it asks the page class registered for that record class first and otherwise builds
 * a base page just to read its layout.
 */
#include "ViewsRegistration.h"

#include "AccessDBFileUpgrader.h"
#include "AdvancedFindNavigatorFrame.h"
#include "DiaryUtils.h"
#include "DiaryViewForm.h"
#include "EventViewForm.h"
#include "GlobalSearchResultForm.h"
#include "InfoActions.h"
#include "InfoTypeMgr.h"
#include "InfoViewBaseForm.h"
#include "InfoAllFieldsFrame.h"
#include "InfoListPage.h"
#include "KdDBFileBase.h"
#include "NavigatorFactory.h"
#include "RecordListPages.h"
#include "TaskViewForm.h"
#include "TaskViewEventHandler.h"
#include "ViewSetting.h"
#include "WorkPageShower.h"
#include "qxDataMapperBase.h"

#include <memory>

namespace {

// A record type without a page of its own is shown by the base page.
QString DesignedGridViewSetting(TInfoClass AInfoClass)
{
    // The lookup runs before the null test, so a null class also goes through the page registry;
    // only when no page is found does it give an empty text.
    if (const TInfoViewFormClass* formClass = TInfoViewBaseForm::GetInfoViewForm(AInfoClass))
        return TInfoViewBaseForm::GetDefaultGridViewSetting(*formClass);
    if (!AInfoClass)
        return {};
    // The layout can only be read from a living page here, so one is built without a parent and
    // the unique_ptr destroys it on return.
    std::unique_ptr<TInfoViewBaseForm> page(new TInfoViewBaseForm(nullptr, AInfoClass));
    return page->GetGridViewSetting();
}

}  // namespace

void RegisterViews()
{
    TKdDBFileBase::Hooks().DefaultGlobalSearchResultGridViewSetting =
        &TGlobalSearchResultForm::GetDefaultGridViewSetting;
    // An upgraded Access file's diary icon is a weather icon or becomes the mood.
    TAccessDBFileUpgrader::Hooks().IsWeatherIconKind = &TDiaryUtils::IsWeatherIconKind;
    TNavigatorFactory::RegisterNavigatorCreator(
        TCreateNavigatorKind::cnkAdvancedFind,
        [](QWidget* AOwner, const TNavBarPanelInfo&) { return new TAdvancedFindNavigatorFrame(AOwner); });
    TMapperRegistry::RegisterMapperClass(TViewSetting::ClassType(), TMapperRegistry::MapperClass<TViewSettingMapper>());
    TViewSetting::SetDefaultGridViewSettingProvider(&DesignedGridViewSetting);
    TTaskViewEventHandler::Register();
    SetInfoListPageClassOf(&TInfoViewBaseForm::WorkPageClassOf);
    TEditInfoAllFieldsFrame::CreateInfoAllFieldsFrameHook() = &TInfoAllFieldsFrame::CreateForEditor;
    RegisterRecordListPages();
    RegisterTaskViewForm();
    RegisterDiaryViewForm();
    RegisterEventViewForm();
    TInfoActions::RegisterStandardInfoActions();
    // The record types of the Go menu, the New menus and the start-page list: each with its plural name, its
    // image and its go-to shortcut.
    SetInfoTypeWorkPageDescriber([](int AInfoTypeID, TWorkPageKindInfo& AInfo) {
        const TInfoClass infoClass = TInfoTypeMgr::GetInfoClass(AInfoTypeID);
        // An unknown record type answers false and leaves AInfo as the caller passed it.
        if (!infoClass)
            return false;
        AInfo.InfoClass = infoClass;
        AInfo.WorkPageCaption = infoClass->InfoTypePluralName();
        AInfo.ImageIndex = infoClass->ImageIndex();
        AInfo.GotoShortCut = infoClass->GotoShortCut();
        return true;
    });
}

void FinalizeViews()
{
    // These assignments drop pointers to functions of this library, so that the hooks no longer
    // lead to the pages after this call.
    TKdDBFileBase::Hooks().DefaultGlobalSearchResultGridViewSetting = nullptr;
    TAccessDBFileUpgrader::Hooks().IsWeatherIconKind = nullptr;
    TViewSetting::SetDefaultGridViewSettingProvider(nullptr);
    SetInfoListPageClassOf({});
    TEditInfoAllFieldsFrame::CreateInfoAllFieldsFrameHook() = {};
    TNavigatorFactory::RegisterNavigatorCreator(TCreateNavigatorKind::cnkAdvancedFind, {});
    SetInfoTypeWorkPageDescriber({});
    TInfoActions::UnregisterInfoActionsClasses();
    FinalizeTaskViewForm();
    FinalizeDiaryViewForm();
    FinalizeEventViewForm();
}
