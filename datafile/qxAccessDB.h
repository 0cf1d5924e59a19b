#pragma once
// TqxAccessConnection: the connection of the two Access generations of data files, read through a Jet reader
// (libmdb, read only). The engine password is checked against the database password of the file's header, as the
// Jet engine checks it; the second generation's check record guards the file besides. Tests may feed the
// connection a reader of their own.

#include "qxADODB.h"

#include <functional>
#include <memory>

class IJetReader;

class TqxAccessConnection : public TqxADOConnection {
public:
    using TReaderFactory = std::function<std::unique_ptr<IJetReader>(const QString& AFileName)>;
    // The reader of every Access connection made from now on; an empty factory restores libmdb's.
    static void SetReaderFactory(TReaderFactory AFactory);

    // The provider's connection text of the file, as the Access generations named their files: the engine
    // password in single quotes with inner quotes doubled, "Mode=12;" when exclusive.
    static QString GetConnString(const QString& AFileName, const QString& APassword, bool AExclusive);
    // "= NULL", Jet's comparison for a NULL in a filter.
    QString GetFilterOfIsNull() override { return QStringLiteral("= NULL"); }

protected:
    // Opens the reader; a file that does not read raises "Invalid file format." with the reader's cause, a password
    // other than the header's "Invalid password." (EqxDBInvalidPassword), and no table is read then.
    void DoOpen(const QString& ADataSource, const QString& AUserName, const QString& APassword,
                bool AExclusive) override;
};
