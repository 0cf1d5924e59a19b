/*
 * Finds, tags and checks table rows through the cell in column 0, which carries a pointer stored
 * as a number.
 */
#include "ListViewUtils.h"

#include <QTableWidget>

namespace TListViewUtils {

QTableWidgetItem* FindItemByData(const QTableWidget* AListItems, const void* AData)
{
    if (!AListItems)
        return nullptr;
    // Rows without a first cell are skipped. A cell without data reads as 0, so a null AData
    // matches the first such cell.
    for (int row = 0; row < AListItems->rowCount(); ++row)
        if (QTableWidgetItem* item = AListItems->item(row, 0);
            item && item->data(Qt::UserRole).value<quintptr>() == quintptr(AData))
            return item;
    return nullptr;
}

void SetItemData(QTableWidgetItem* AItem, const void* AData)
{
    // Stored as quintptr, the type FindItemByData reads back.
    if (AItem)
        AItem->setData(Qt::UserRole, QVariant::fromValue(quintptr(AData)));
}

bool HasCheckedItem(const QTableWidget* AListItems)
{
    if (!AListItems)
        return false;
    for (int row = 0; row < AListItems->rowCount(); ++row)
        if (QTableWidgetItem* item = AListItems->item(row, 0); item && item->checkState() == Qt::Checked)
            return true;
    return false;
}

void ForceDoAutoSize(QWidget* ACtrl)
{
    // Null and widgets of other kinds are left alone.
    if (auto* table = qobject_cast<QTableWidget*>(ACtrl))
        table->resizeColumnsToContents();
}

}  // namespace TListViewUtils
