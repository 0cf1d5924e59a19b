#pragma once
// The dialogs the list page's record commands open that live in other parts of the program: the folder choice
// of a copy and the folders of several records at once. The parts that own those dialogs
// install them at start-up; without one the command does nothing and says so in the log.

#include "InfoObjectBase.h"

#include <QList>
#include <functional>

class QWidget;

struct TInfoViewCommandHooks {
    // Copies of one record, or of the records by key, into a folder the user picks, starting at ADefaultFolderID;
    // true when copies were made.
    std::function<bool(TInfoObject& ARecord, int ADefaultFolderID, QWidget* AOwner)> CopyInfoTo;
    std::function<bool(TInfoClass AInfoClass, const QList<int>& AIDs, int ADefaultFolderID, QWidget* AOwner)>
        CopyInfosTo;
    // The folders of the records by key, chosen and saved; true on OK.
    std::function<bool(TInfoClass AInfoClass, const QList<int>& AIDs, QWidget* AOwner)> SetFoldersOf;
};

TInfoViewCommandHooks& InfoViewCommandHooks();
