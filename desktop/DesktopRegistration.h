#pragma once
// The desktop program's own registration, called by main() after RegisterExchange() and by test fixtures.

// The main window's command handlers of the list pages, the calendar pages and the exchange layer, in that order.
void RegisterDesktop();
// The reverse of RegisterDesktop().
void FinalizeDesktop();
