#include "EditorsRegistration.h"

#include "EditContactFrm.h"
#include "EditEventFrm.h"
#include "EditTaskFrm.h"

void RegisterEditors()
{
    TEditInfoBaseForm::RegisterEditInfoForm<TEditEventForm>();
    TEditInfoBaseForm::RegisterEditInfoForm<TEditTaskForm>();
    TEditInfoBaseForm::RegisterEditInfoForm<TEditContactForm>();
}
