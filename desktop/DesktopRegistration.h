#pragma once
// The registration of the desktop program: every library it links, in one order, and their end steps in exactly
// the reverse order. Called by main() and by the tests of the whole program.

// RegisterFoundation() to RegisterExchange(), lowest layer first.
void RegisterDesktopProgram();
// FinalizeExchange() to FinalizeFoundation(), after the windows are gone.
void FinalizeDesktopProgram();
