#pragma once
// The class library's message-dialog button kinds: the message form, the message boxes and the library string store
// (button captions) name buttons by these.

enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };
