#include "EditorsRegistration.h"

#include "Contact.h"
#include "ContactAllFieldsFram.h"
#include "CustomFieldManagerFrm.h"
#include "EditContactFrm.h"
#include "EditDiaryFrm.h"
#include "EditEventFrm.h"
#include "EditNoteFrm.h"
#include "EditPasswordFrms.h"
#include "EditStickyNoteFrm.h"
#include "EditTaskFrm.h"
#include "InfoDetailsFrame.h"
#include "ShellHooks.h"

void RegisterEditors()
{
    TEditInfoBaseForm::RegisterEditInfoForm<TEditContactForm>();
    TInfoDetailsFrame::RegisterInfoDetailsFrame(TContact::ClassType(), &TContactAllFieldsFrame::staticMetaObject);
    TEditInfoBaseForm::RegisterEditInfoForm<TEditDiaryForm>();
    TEditInfoBaseForm::RegisterEditInfoForm<TEditEventForm>();
    TEditInfoBaseForm::RegisterEditInfoForm<TEditTaskForm>();
    TEditInfoBaseForm::RegisterEditInfoForm<TEditNoteForm>();
    TEditInfoBaseForm::RegisterEditInfoForm<TEditPasswordForm>();
    TEditInfoBaseForm::RegisterEditInfoForm<TEditSoftRegCodeForm>();
    TEditInfoBaseForm::RegisterEditInfoForm<TEditEmailAccountForm>();
    TEditInfoBaseForm::RegisterEditInfoForm<TEditFTPAccountForm>();
    TEditInfoBaseForm::RegisterEditInfoForm<TEditFavoriteURLForm>();
    TEditInfoBaseForm::RegisterEditInfoForm<TEditStickyNoteForm>();
    ShellHooks().ExecuteCustomFields = &TCustomFieldManagerForm::Execute;
}
