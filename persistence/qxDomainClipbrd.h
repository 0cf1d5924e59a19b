#pragma once
// TDomainClipboard: the cut, copy and paste of records (not text) inside the process. Each record class has one
// entry, a record or a list of records read again from the database at copy time, kept after a paste so the same
// records paste again; a cut copies and then deletes (an info object goes to the recycle bin); a paste saves
// clones as new records. Checks run through the data checker, which shows a refusal. A list that stops part-way
// says how many records were pasted or cut and which one failed. One per process (Sole), main thread only.

#include "qxDomainClass.h"
#include "qxMethod.h"

#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class IDataEditor;

// Runs on each clone once it became a new record, before it is checked and saved.
using TBeforePasteDomainObjectProc = TqxMethod<TDomainObject&>;

class TDomainClipboard {
public:
    // Made on the first call with ACreate; FreeSole frees it with its contents.
    static TDomainClipboard* Sole(bool ACreate = true);
    static void FreeSole();

    bool CanPaste(TDomainClass ADomainClass) const;
    // The record read again by its key.
    void Copy(TDomainObject& AObject);
    // The records read by key in list order; an empty list changes nothing.
    void Copy(TDomainClass ADomainClass, const QList<int>& AKeys);
    void Clear(TDomainClass ADomainClass);
    // After the record's delete check: copied, then deleted. False when the check refused.
    bool Cut(TDomainObject& AObject, IDataEditor* AEditor);
    // Every record's delete check first (one refusal cuts none), then the copy and the deletes in list order. A
    // delete that fails is told with the number cut before it; the clipboard then holds the records cut.
    bool Cut(TDomainClass ADomainClass, const QList<int>& AKeys, IDataEditor* AEditor);
    // Clones of the stored records saved as new records, a list behind the busy window when it holds more than
    // nine. The first record whose check or save fails ends a list (those before it stay saved), told with the
    // number pasted and the record's name, and the answer is false.
    bool Paste(TDomainClass ADomainClass, const TBeforePasteDomainObjectProc& ABeforePaste, IDataEditor* AEditor);

private:
    struct TEntry {
        std::vector<TDomainObjectPtr> Objects;
        bool IsList = false;
    };
    static TDomainObjectPtr ReadAgain(TDomainClass ADomainClass, int AKey);
    // One clone pasted; false when its check refused (shown).
    static bool PasteOne(TDomainObject& AObject, const TBeforePasteDomainObjectProc& ABeforePaste,
                         IDataEditor* AEditor);

    std::map<QString, TEntry> FDomainObjs;
};
