/*
 * Keeps the one set of hooks, made on first call.
 */
#include "InfoViewPageHooks.h"

TInfoViewPageHooks& InfoViewPageHooks()
{
    static TInfoViewPageHooks hooks;
    return hooks;
}
