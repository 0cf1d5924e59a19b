/*
 * Gives editing forms their default control lookup routes and a field map that stays empty unless
 * a subclass overrides FillCtrlFieldMap.
 */
#include "DataEditorBaseForm.h"

TDataEditorBaseForm::TDataEditorBaseForm(QWidget* AOwner) : TqxBaseForm(AOwner) {}

TCtrlFindOptions TDataEditorBaseForm::GetCtrlFindOptions()
{
    return CtrlFindOptionBit(cfoDataField) | CtrlFindOptionBit(cfoSameName) | CtrlFindOptionBit(cfoNameContains) |
           CtrlFindOptionBit(cfoCtrlFieldMap);
}

void TDataEditorBaseForm::FillCtrlFieldMap(TCtrlFieldMap& AMap) { Q_UNUSED(AMap); }
