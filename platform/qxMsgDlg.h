#pragma once
// The class library's message-dialog kinds and button kinds: the message form, the message boxes and the library
// string store (button captions) name dialogs and buttons by these.

#include <QList>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};
// A set of buttons; the order of the list does not matter, buttons are always made in the order above.
using TMsgDlgButtons = QList<TMsgDlgBtn>;
