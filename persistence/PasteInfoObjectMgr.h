#pragma once
// TPasteInfoObjectMgr: what a pasted info object needs before it is saved as a new record: fresh times, out of
// the recycle bin, a folder that exists (the target folder, its surviving folders, or the type's default folder),
// a parent that exists and is not in the recycle bin (else it becomes a root record) and a fresh user order.
// One per process (Sole); the list pages set DefaultFolderID around a paste, main thread only.

#include "qxUtils.h"

class TDomainObject;

class TPasteInfoObjectMgr {
public:
    static TPasteInfoObjectMgr* Sole(bool ACreate = true);
    static void FreeSole();

    // The folder pasted records go into; the null id keeps their own folders.
    int DefaultFolderID() const { return FDefaultFolderID; }
    void SetDefaultFolderID(int AValue) { FDefaultFolderID = AValue; }

    // The before-paste step of the record clipboard, for an info object.
    void BeforePaste(TDomainObject& AObject);

private:
    int FDefaultFolderID = TqxUtils::InvalidID;
};
