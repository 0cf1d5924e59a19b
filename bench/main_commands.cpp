// Recomputing every command of the main window on a selection change (the states from the context, then the
// states and live shortcuts onto the actions, which sit in their menus) beside a bare loop that sets the same
// actions' visible and enabled flags from a ready table.
#include "BenchApplication.h"
#include "MainCommands.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

struct TCommandsInMenus {
    QWidget Owner;
    TMainCommands Commands{&Owner};
    QMenu Menus[4];
    TCommandsInMenus()
    {
        Commands.BuildMenu(&Menus[0], TMainCommandLayouts::EditMenu());
        Commands.BuildMenu(&Menus[1], TMainCommandLayouts::ViewMenu());
        Commands.BuildMenu(&Menus[2], TMainCommandLayouts::ActionsMenu());
        Commands.BuildMenu(&Menus[3], TMainCommandLayouts::RecordPopup());
    }
};

TMainCommandContext TaskList(int ASelected)
{
    TMainCommandContext c;
    c.FileOpen = c.HasPage = c.LoginIsSYSDBA = c.SuperUser = true;
    c.Rights = 0xFFFFFFFFu;
    c.ListKind = TCommandListKind::lkTask;
    c.SelectedCount = ASelected;
    c.CanInsertInfo = c.CanOpenEditForms = c.CanEditInfo = c.CanDeleteInfo = ASelected > 0;
    c.TreeCapable = true;
    c.ViewType = 3;
    return c;
}

void BM_RecomputeEveryCommandOnASelectionChange(benchmark::State& AState)
{
    TCommandsInMenus menus;
    const TMainCommandContext contexts[] = {TaskList(0), TaskList(1)};
    TMainCommandStates states;
    int turn = 0;
    for (auto _ : AState) {
        ComputeMainCommandStates(contexts[turn ^= 1], states, false);
        menus.Commands.Apply(states);
        menus.Commands.ApplyUserRights(contexts[turn], true);
    }
    AState.SetItemsProcessed(AState.iterations() * menus.Commands.Count());
}

void BM_BareLoopOverTheSameActions(benchmark::State& AState)
{
    TCommandsInMenus menus;
    TMainCommandStates tables[2];
    ComputeMainCommandStates(TaskList(0), tables[0]);
    ComputeMainCommandStates(TaskList(1), tables[1]);
    int turn = 0;
    for (auto _ : AState) {
        const TMainCommandStates& states = tables[turn ^= 1];
        for (int i = 0; i < menus.Commands.Count(); ++i) {
            menus.Commands.Action(i)->setVisible(states[size_t(i)].Visible);
            menus.Commands.Action(i)->setEnabled(states[size_t(i)].Enabled);
        }
    }
    AState.SetItemsProcessed(AState.iterations() * menus.Commands.Count());
}

BENCHMARK(BM_RecomputeEveryCommandOnASelectionChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareLoopOverTheSameActions)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksInApplication(argc, argv); }
