/*
 * Holds the process-wide set of callbacks, built on the first call, and dispatches page commands
 * over the handler list. The order of that list carries the meaning: command state is filled from
 * front to back, and a command is offered from back to front until one handler serves it.
 */
#include "ShellHooks.h"

#include <algorithm>

TShellHooks& ShellHooks()
{
    static TShellHooks hooks;
    return hooks;
}

void TShellHooks::AddPageCommandHandler(TPageCommandHandler AHandler)
{
    const auto same = std::find_if(PageCommandHandlers.begin(), PageCommandHandlers.end(),
                                   [&AHandler](const TPageCommandHandler& AOther) { return AOther.Layer == AHandler.Layer; });
    // A replaced handler keeps its old place in the order, so installing a layer again does not
    // raise it above layers added later.
    if (same != PageCommandHandlers.end())
        *same = std::move(AHandler);
    else
        PageCommandHandlers.push_back(std::move(AHandler));
}

void TShellHooks::RemovePageCommandHandler(const QString& ALayer)
{
    std::erase_if(PageCommandHandlers, [&ALayer](const TPageCommandHandler& AHandler) { return AHandler.Layer == ALayer; });
}

void TShellHooks::FillCommandContext(TWorkPageBaseForm* APage, TMainCommandContext& AContext) const
{
    for (const TPageCommandHandler& handler : PageCommandHandlers)
        if (handler.FillCommandContext)
            handler.FillCommandContext(APage, AContext);
}

bool TShellHooks::RunPageCommand(TWorkPageBaseForm* APage, const QString& ACommand) const
{
    for (auto handler = PageCommandHandlers.rbegin(); handler != PageCommandHandlers.rend(); ++handler)
        if (handler->RunPageCommand && handler->RunPageCommand(APage, ACommand))
            return true;
    return false;
}
