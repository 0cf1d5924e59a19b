#include "EditorsRegistration.h"

#include "EditDiaryFrm.h"
#include "EditEventFrm.h"
#include "EditTaskFrm.h"

void RegisterEditors()
{
    TEditInfoBaseForm::RegisterEditInfoForm<TEditDiaryForm>();
    TEditInfoBaseForm::RegisterEditInfoForm<TEditEventForm>();
    TEditInfoBaseForm::RegisterEditInfoForm<TEditTaskForm>();
}
