#include "ViewsRegistration.h"

#include "GlobalSearchResultGridLayout.h"
#include "KdDBFileBase.h"

void RegisterViews()
{
    TKdDBFileBase::Hooks().DefaultGlobalSearchResultGridViewSetting = &TGlobalSearchResultGridLayout::DefaultGridViewSetting;
}

void FinalizeViews()
{
    TKdDBFileBase::Hooks().DefaultGlobalSearchResultGridViewSetting = nullptr;
}
