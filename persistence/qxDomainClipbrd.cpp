/*
 * Holds records in a map keyed by class name and moves them between that map and the database.
 * Copy and cut both fill an entry from fresh reads of the stored rows, and a new copy of a class
 * replaces its old entry. Paste walks the entry and hands each record to PasteOne, which works on
 * a clone, so the entry stays as it was. Refusals come back as false, while a list that stops on
 * an exception is logged and shown here.
 */
#include "qxDomainClipbrd.h"

#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "PersistenceLog.h"
#include "qxBusyForm.h"
#include "qxDataChecker.h"
#include "qxDomainBase.h"
#include "qxSysUtils.h"

#include <QScopeGuard>

namespace {

// Returned by reference so that Sole can fill the slot and FreeSole can empty it; a later
// Sole(true) then starts with an empty clipboard.
std::unique_ptr<TDomainClipboard>& SoleSlot()
{
    static std::unique_ptr<TDomainClipboard> sole;
    return sole;
}

// Lists of more than this many records paste behind the busy window.
constexpr int QuietListSize = 9;

// Text for the stop messages: a nameless record with key 42 is shown as "42".
QString NameOf(TDomainObject& AObject)
{
    const QString name = AObject.Name();
    return name.isEmpty() ? QString::number(AObject.Key()) : name;
}

}  // namespace

// With ACreate false the answer is null until a creating call was made, and again after FreeSole,
// so such callers must test it.
TDomainClipboard* TDomainClipboard::Sole(bool ACreate)
{
    std::unique_ptr<TDomainClipboard>& sole = SoleSlot();
    if (!sole && ACreate)
        sole = std::make_unique<TDomainClipboard>();
    return sole.get();
}

void TDomainClipboard::FreeSole() { SoleSlot().reset(); }

// Matches the exact class name only: a record copied as a descendant class is not offered for its
// parent.
bool TDomainClipboard::CanPaste(TDomainClass ADomainClass) const
{
    return FDomainObjs.count(ADomainClass->ClassName()) > 0;
}

// An offline object loaded by key, so columns changed in the caller's record but not yet saved do
// not reach the clipboard.
TDomainObjectPtr TDomainClipboard::ReadAgain(TDomainClass ADomainClass, int AKey)
{
    return ADomainClass->Create(AKey, false);
}

void TDomainClipboard::Copy(TDomainObject& AObject)
{
    TEntry entry;
    entry.Objects.push_back(ReadAgain(AObject.DomainClassType(), AObject.Key()));
    // Stored only once the read succeeded; an exception above leaves the previous entry in place.
    FDomainObjs[AObject.DomainClassType()->ClassName()] = std::move(entry);
}

void TDomainClipboard::Copy(TDomainClass ADomainClass, const QList<int>& AKeys)
{
    if (AKeys.isEmpty())
        return;
    TEntry entry;
    entry.IsList = true;
    for (int key : AKeys)
        entry.Objects.push_back(ReadAgain(ADomainClass, key));
    FDomainObjs[ADomainClass->ClassName()] = std::move(entry);
}

void TDomainClipboard::Clear(TDomainClass ADomainClass) { FDomainObjs.erase(ADomainClass->ClassName()); }

bool TDomainClipboard::Cut(TDomainObject& AObject, IDataEditor* AEditor)
{
    if (!TqxDataChecker::Check(TProc([&] { AObject.CheckForDelete(); }), AEditor))
        return false;
    // The copy must precede the delete, because it reads the row from the database.
    Copy(AObject);
    AObject.Delete();
    return true;
}

bool TDomainClipboard::Cut(TDomainClass ADomainClass, const QList<int>& AKeys, IDataEditor* AEditor)
{
    if (AKeys.isEmpty())
        return false;
    std::vector<TDomainObjectPtr> records;
    for (int key : AKeys)
        records.push_back(ReadAgain(ADomainClass, key));
    for (const TDomainObjectPtr& record : records)
        if (!TqxDataChecker::Check(TProc([&] { record->CheckForDelete(); }), AEditor))
            return false;
    Copy(ADomainClass, AKeys);
    for (int i = 0; i < int(records.size()); ++i) {
        try {
            records[size_t(i)]->Delete();
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            // The clipboard holds what was cut, so a paste gives back exactly those records.
            TEntry& entry = FDomainObjs[ADomainClass->ClassName()];
            // Records 0 to i - 1 are already deleted, so exactly i entries stay: a failure at
            // index 2 of 5 keeps the first two. With i = 0 the whole entry goes, and CanPaste
            // answers false.
            entry.Objects.resize(size_t(i));
            if (entry.Objects.empty())
                Clear(ADomainClass);
            QString msg = TKdRSStore::Sole().Fmt(QStringLiteral("CutStoppedFmt"),
                                                 {i, int(records.size()), NameOf(*records[size_t(i)])});
            if (!IsAbort(error))
                msg += QStringLiteral("\n\n") + ExceptionMessage(error);
            qCWarning(lcPersistence) << "A cut stopped:" << msg;
            TMsgBoxUtils::ShowWarning(msg);
            return false;
        }
    }
    return true;
}

bool TDomainClipboard::PasteOne(TDomainObject& AObject, const TBeforePasteDomainObjectProc& ABeforePaste,
                                IDataEditor* AEditor)
{
    // All changes, those of ABeforePaste included, go to the clone; changing AObject itself would
    // alter what the next paste gives.
    TDomainObjectPtr clone = AObject.Clone(false);
    clone->SetAsNew();
    clone->SetModified(true);
    if (ABeforePaste)
        ABeforePaste(*clone);
    if (!TqxDataChecker::Check(TProc([&] { clone->CheckForSave(); }), AEditor))
        return false;
    clone->Save();
    return true;
}

bool TDomainClipboard::Paste(TDomainClass ADomainClass, const TBeforePasteDomainObjectProc& ABeforePaste,
                             IDataEditor* AEditor)
{
    const auto it = FDomainObjs.find(ADomainClass->ClassName());
    if (it == FDomainObjs.end())
        return false;
    // The entry outlives the paste: nothing here replaces it.
    std::vector<TDomainObject*> objects;
    for (const TDomainObjectPtr& o : it->second.Objects)
        objects.push_back(o.get());
    // An exception from a single record goes on to the caller; only a list turns it into a
    // message.
    if (!it->second.IsList)
        return PasteOne(*objects.front(), ABeforePaste, AEditor);

    int pasted = 0;
    bool refused = false;
    std::exception_ptr error;
    const int count = int(objects.size());
    TqxBusyForm::Show(
        nullptr, TKdRSStore::Sole().Get(QStringLiteral("PastingRecords")),
        [&] {
            for (TDomainObject* object : objects) {
                try {
                    if (!PasteOne(*object, ABeforePaste, AEditor)) {
                        refused = true;
                        return;
                    }
                } catch (...) {
                    // Kept and reported after the busy window call, so the exception does not pass
                    // through the window's code.
                    error = std::current_exception();
                    return;
                }
                ++pasted;
                TqxBusyForm::UpdateProgress(pasted, count);
            }
        },
        [count] { return count > QuietListSize; });
    if (pasted == count)
        return true;
    // The number pasted is also the index of the record that stopped the list: if the third of
    // five fails, pasted is 2 and objects[2] is named. It is below count here, so the index is
    // valid.
    QString msg =
        TKdRSStore::Sole().Fmt(QStringLiteral("PasteStoppedFmt"), {pasted, count, NameOf(*objects[size_t(pasted)])});
    if (error && !IsAbort(error))
        msg += QStringLiteral("\n\n") + ExceptionMessage(error);
    qCWarning(lcPersistence) << "A paste stopped:" << msg << (refused ? "(refused by its check)" : "");
    TMsgBoxUtils::ShowWarning(msg);
    return false;
}
