#pragma once
// TListViewUtils: the list views of the system are QTableWidgets, one row per item; an item's data (a pointer kept
// as a number) sits in the first cell under Qt::UserRole.

class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace TListViewUtils {

// The first cell of the first row whose data equals AData, null if none.
QTableWidgetItem* FindItemByData(const QTableWidget* AListItems, const void* AData);
void SetItemData(QTableWidgetItem* AItem, const void* AData);
// True when the first cell of any row is checked.
bool HasCheckedItem(const QTableWidget* AListItems);
// Sizes the columns to their contents again.
void ForceDoAutoSize(QWidget* ACtrl);

}  // namespace TListViewUtils
