#include "ShellHooks.h"

TShellHooks& ShellHooks()
{
    static TShellHooks hooks;
    return hooks;
}
