#include "FoundationRegistration.h"

void RegisterFoundation()
{
}
