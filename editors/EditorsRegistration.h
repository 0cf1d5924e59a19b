#pragma once
// The record editors of this library in the editor registry, under their record class's name. Called from the
// program's main() after RegisterCalendarLibrary().

void RegisterEditors();
// The reverse of RegisterEditors(): the pooled editors close and the editor classes are forgotten.
void FinalizeEditors();
