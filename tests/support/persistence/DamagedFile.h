#pragma once
// A closed data file damaged as a failing disk leaves one: 12 KB zeroed from the first data page of a table. The
// engine still attaches the file and fails on reading that table.

#include "FirebirdServer.h"
#include "TestSupport.h"
#include "qxFIBDB.h"

#include <gtest/gtest.h>

namespace TestSupport {

inline void DamageTable(const QString& APath, const QString& ATable)
{
    int relation = 0;
    {
        TqxFIBConnection conn;
        conn.Open(APath, EmbeddedUser, QString());
        relation = conn.ExecuteReader(QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE "
                                                     "RDB$RELATION_NAME = '%1'")
                                          .arg(ATable.toUpper()))
                       ->Fields()[0]
                       .AsInteger();
        conn.Close();
    }
    QByteArray bytes = ReadFile(APath);
    const auto word = [&bytes](qsizetype AAt) { return int(quint8(bytes[AAt])) | int(quint8(bytes[AAt + 1])) << 8; };
    // The page size is the header page's word at 16; a data page has type 5 and its table's id at 20.
    const int pageSize = word(16);
    for (qsizetype page = 0; pageSize > 0 && page + pageSize <= bytes.size(); page += pageSize)
        if (bytes[page] == 5 && word(page + 20) == relation) {
            bytes.replace(page, 12288, QByteArray(12288, '\0'));
            WriteFile(APath, bytes);
            return;
        }
    ADD_FAILURE() << "no data page of " << ATable.toStdString();
}

}  // namespace TestSupport
