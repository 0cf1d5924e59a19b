/*
 * Keeps a list of registered record editors and uses it as a pool: a request is met by the editor
 * that already shows the record, or else by a hidden one loaded anew. Editors join and leave the
 * list through Register and UnRegister. The methods that free editors are written to bear the list
 * shrinking while they run, and where an editor may still be visible its close-query handler is
 * removed before the delete.
 */
#include "EditInfoFormRegistry.h"

#include "EditInfoAssociatedInfosFrame.h"
#include "qxSoleSlot.h"
#include "qxValueUtils.h"

TEditInfoFormRegistry& TEditInfoFormRegistry::Sole() { return *Sole(true); }

TEditInfoFormRegistry* TEditInfoFormRegistry::Sole(bool ACreate)
{
    return TqxSoleSlot<TEditInfoFormRegistry>::Get(ACreate, [] { return new TEditInfoFormRegistry; });
}

void TEditInfoFormRegistry::FreeSole() { TqxSoleSlot<TEditInfoFormRegistry>::Free(); }

TEditInfoFormRegistry::~TEditInfoFormRegistry()
{
    // Works on a copy with the list already emptied, so an UnRegister call during a delete finds
    // nothing and cannot disturb the loop. Editors with an owner are left for that owner to free.
    const QList<TEditInfoBaseForm*> forms = FForms;
    FForms.clear();
    for (TEditInfoBaseForm* form : forms)
        if (!form->Owner()) {
            form->RemoveCloseQueryHandler();
            delete form;
        }
}

void TEditInfoFormRegistry::Register(TEditInfoBaseForm* AForm)
{
    if (!FForms.contains(AForm))
        FForms.append(AForm);
}

void TEditInfoFormRegistry::UnRegister(TEditInfoBaseForm* AForm) { FForms.removeOne(AForm); }

namespace {

bool OfType(const TEditInfoBaseForm* AForm, int AInfoTypeID) { return AForm->InfoClass()->InfoTypeID() == AInfoTypeID; }

}  // namespace

TEditInfoBaseForm* TEditInfoFormRegistry::EditInfo(int AInfoTypeID, int AFolderID,
                                                   const TInitNewInfoObjectProc& AInitNewInfoObjectProc,
                                                   const QVariant& AExtData, int AInfoID)
{
    // A match on id and extra data wins at once, hidden or not, and is returned without reloading.
    // Otherwise the scan runs on and each later hidden editor replaces the earlier one: with
    // hidden editors of the type at places 1 and 3, the one at 3 is loaded.
    TEditInfoBaseForm* hidden = nullptr;
    for (TEditInfoBaseForm* form : std::as_const(FForms)) {
        if (!OfType(form, AInfoTypeID))
            continue;
        if (AInfoID != TqxUtils::InvalidID && form->InfoID() == AInfoID &&
            TqxUtils::SameValue(form->ExtData(), AExtData))
            return form;
        if (form->Hided())
            hidden = form;
    }
    if (!hidden)
        return nullptr;
    if (AInfoID == TqxUtils::InvalidID)
        hidden->NewInfo(AFolderID, AExtData, AInitNewInfoObjectProc);
    else
        hidden->EditInfo(AInfoID, AExtData);
    return hidden;
}

TEditInfoBaseForm* TEditInfoFormRegistry::FindEditingForm(int AInfoTypeID, int AInfoID, const QVariant& AExtData) const
{
    for (TEditInfoBaseForm* form : FForms)
        if (OfType(form, AInfoTypeID) && form->InfoID() == AInfoID && TqxUtils::SameValue(form->ExtData(), AExtData))
            return form;
    return nullptr;
}

int TEditInfoFormRegistry::GetFormCountInPool(TEditInfoFormClass AFormClass) const
{
    int count = 0;
    for (const TEditInfoBaseForm* form : FForms)
        if (form->Hided() && form->FormClass() == AFormClass)
            ++count;
    return count;
}

void TEditInfoFormRegistry::FreeAllFormsInPool()
{
    // Goes from the end and tests the index again, so a delete that takes more than one editor off
    // the list cannot lead to a read past its end.
    for (int i = FForms.size() - 1; i >= 0; --i)
        if (i < FForms.size() && FForms[i]->Hided())
            delete FForms[i];
}

bool TEditInfoFormRegistry::CloseAllQuery()
{
    bool refused = false;
    for (TEditInfoBaseForm* form : std::as_const(FForms))
        if (!form->CloseQuery()) {
            refused = true;
            break;
        }
    if (!refused)
        return true;
    for (int i = FForms.size() - 1; i >= 0; --i)
        if (i < FForms.size() && FForms[i]->ToBeClosed()) {
            FForms[i]->RemoveCloseQueryHandler();
            delete FForms[i];
        }
    return false;
}

void TEditInfoFormRegistry::CloseAll()
{
    while (!FForms.isEmpty()) {
        // Taken off the list before the delete, so the loop ends whether or not the editor
        // unregisters itself.
        TEditInfoBaseForm* form = FForms.takeLast();
        form->RemoveCloseQueryHandler();
        delete form;
    }
}

void TEditInfoFormRegistry::Refresh()
{
    for (TEditInfoBaseForm* form : std::as_const(FForms))
        if (auto* frame = form->findChild<TEditInfoAssociatedInfosFrame*>(QStringLiteral("fraContactsCategories")))
            frame->Refresh();
}
