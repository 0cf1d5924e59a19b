#include "EditorsRegistration.h"

#include "EditEventFrm.h"
#include "EditTaskFrm.h"

void RegisterEditors()
{
    TEditInfoBaseForm::RegisterEditInfoForm<TEditEventForm>();
    TEditInfoBaseForm::RegisterEditInfoForm<TEditTaskForm>();
}
