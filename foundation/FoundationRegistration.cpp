#include "FoundationRegistration.h"

#include "HookEditPopupMenu.h"
#include "ModalFormMonitor.h"
#include "qxAccessibility.h"
#include "MsgBoxUtils.h"
#include "qxHintWindow.h"
#include "qxMultiLang.h"
#include "qxRSStore.h"
#include "qxShellUtils.h"
#include "qxWindowLocalizer.h"

void RegisterFoundation()
{
    // The monitor counts modal windows from the moment it exists: make it before any window can show.
    TModalFormMonitor::Sole();
    // A language switch re-translates every base form and data module.
    TqxWindowLocalizer::Install();
    // Text boxes get the shared edit menu from the start (a program with windows only).
    THookEditPopupMenu::Sole();
    // The screen reader takes the main window for a frame and a page for a panel, not every form for a dialog.
    TqxAccessibility::Install();
    // Every tool tip shows in the program's hint window.
    TqxHintWindow::Install();
    // A link from a data file that is neither a web nor a mail link opens only when the user agrees.
    TShellUtils::SetConfirmOpenHook([](const QString& ATarget) {
        return TMsgBoxUtils::ShowYesNo(TqxRSStore::Sole().Fmt(QStringLiteral("ConfirmOpenLinkFmt"), {ATarget}), mbrNo);
    });
}

void FinalizeFoundation()
{
    TShellUtils::SetConfirmOpenHook({});
    FinalizeLocalization();
}
