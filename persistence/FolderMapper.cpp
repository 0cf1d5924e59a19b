/*
 * Swaps the positions of two folders by loading both, exchanging their order values in memory and
 * saving them together.
 */
#include "FolderMapper.h"

#include "Folder.h"
#include "qxDomainNotificationMgr.h"
#include "qxRSStore.h"

void TFolderMapper::ExchangeOrder(int AFirstFolderID, int ASecondFolderID)
{
    TDomainPtr<TFolder> first = TDomainObject::Create<TFolder>(AFirstFolderID, true);
    TDomainPtr<TFolder> second = TDomainObject::Create<TFolder>(ASecondFolderID, true);
    // A key without a row loads as a new folder, which the save would insert.
    if (first->IsNew() || second->IsNew())
        throw EqxDBException(TqxRSStore::Sole().Get(QStringLiteral("RecordHasDeletedByOtherUser")));
    // Kept because the next line overwrites it: orders 3 and 8 become 8 and 3.
    const int order = first->Order();
    first->SetOrder(second->Order());
    second->SetOrder(order);
    // Declared outside the transaction's block so that it outlives the commit; if a save raises,
    // Send is not reached.
    TDomainNotificationMgr::THeldChanges held;
    {
        TqxTransaction transaction(TFolderMapper().GetConnection());
        first->Save();
        second->Save();
        transaction.Commit();
    }
    held.Send();
}
