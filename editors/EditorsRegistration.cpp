/*
 * Ties the editor form classes and one details frame to the shared registries, and tears the
 * editors down again. Each form is passed only as a template argument, so no form object is built
 * by the calls here.
 */
#include "EditorsRegistration.h"

#include "Contact.h"
#include "ContactAllFieldsFrame.h"
#include "CustomFieldManagerForm.h"
#include "EditContactForm.h"
#include "EditDiaryForm.h"
#include "EditInfoFormRegistry.h"
#include "EditEventForm.h"
#include "EditNoteForm.h"
#include "EditPasswordForms.h"
#include "EditStickyNoteForm.h"
#include "EditTaskForm.h"
#include "InfoDetailsFrame.h"

void RegisterEditors()
{
    // Contacts get a second registration beside their editor: a details frame, keyed by the
    // contact class and passed as a meta-object.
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
}

void FinalizeEditors()
{
    // The pool pointer may be null, and then there is nothing to close. Open forms are closed
    // before their classes are cleared.
    if (TEditInfoFormRegistry* pool = TEditInfoFormRegistry::Sole(false))
        pool->CloseAll();
    TEditInfoBaseForm::ClearEditInfoFormClasses();
}
