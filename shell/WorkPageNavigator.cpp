/*
 * Shows the blank page in the listener's order: make the page current, clear its caption, finish
 * the switch; without a listener nothing happens.
 */
#include "WorkPageNavigator.h"

#include "WorkPageBaseForm.h"

void TNullWorkPageNavigator::ShowWorkPage()
{
    if (!FListener)
        return;
    FListener->ShowWorkPage(TWorkPageBaseForm::PageClass());
    FListener->SetWorkPageCaption(QString());
    FListener->AfterShowWorkPage();
}

void TNullWorkPageNavigator::GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID)
{
    AWorkPageKind = FWorkPageKind;
    AInfoTypeID = FInfoTypeID;
}
