#include "EditorsRegistration.h"

#include "EditEventFrm.h"

void RegisterEditors()
{
    TEditInfoBaseForm::RegisterEditInfoForm<TEditEventForm>();
}
