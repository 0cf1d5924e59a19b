#pragma once
// The main window's list of recently used data files: newest first, each name once (letter case ignored), at
// most MaxCount names. The options load and save it; the main window shows it as its menu.

#include <QString>
#include <QStringList>

class TRecentFileList {
public:
    int MaxCount() const { return FMaxCount; }
    // Drops the oldest names beyond the new count.
    void SetMaxCount(int AValue);
    int Count() const { return int(FItems.size()); }
    const QString& Item(int AIndex) const { return FItems.at(AIndex); }
    const QStringList& Items() const { return FItems; }
    // Puts the name on top, removing an equal name further down.
    void Add(const QString& AFileName);
    void Remove(const QString& AFileName);
    void Clear() { FItems.clear(); }

private:
    void Trim();

    int FMaxCount = 5;
    QStringList FItems;
};
