/*
 * Maintains the recent names so that adding a known file moves it to the top: the equal name is
 * removed before the new one is prepended.
 */
#include "RecentFileList.h"

#include <algorithm>

void TRecentFileList::SetMaxCount(int AValue)
{
    // A negative count becomes 0; otherwise Trim would go on removing from an empty list.
    FMaxCount = std::max(AValue, 0);
    Trim();
}

void TRecentFileList::Add(const QString& AFileName)
{
    Remove(AFileName);
    FItems.prepend(AFileName);
    Trim();
}

void TRecentFileList::Remove(const QString& AFileName)
{
    FItems.removeIf([&](const QString& AItem) { return AItem.compare(AFileName, Qt::CaseInsensitive) == 0; });
}

void TRecentFileList::Trim()
{
    while (FItems.size() > FMaxCount)
        FItems.removeLast();
}
