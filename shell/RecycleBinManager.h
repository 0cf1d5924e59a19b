#pragma once
// TRecycleBinManager: empties the recycle bin of the open data file: the deleted records of one record type, or of
// every type the recycle bin lists (the edition's types), each in one transaction. A failure rolls everything
// back and passes to the caller, which shows it.

#include <QList>

class TRecycleBinManager {
public:
    // The record types the recycle bin lists, in id order: those the edition offers.
    static QList<int> InfoTypeIDs();
    static void EmptyDeletedInfos(int AInfoTypeID);
    static void EmptyAllDeletedInfos();
};
