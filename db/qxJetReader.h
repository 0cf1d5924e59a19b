#pragma once
// Reading legacy Access (Jet) databases, where the platform once had ADO, beside the fbclient wrapper: IJetReader is
// the read-only view the legacy connection works on, TMdbJetReader reads a real file through libmdb (mdbtools).
// Jet files are never written here. libmdb checks no database password: the reader decodes the one the file's
// header keeps, and the legacy connection compares it.

#include "qxDataSet.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// An error of reading a Jet file: not a Jet database, a table that is missing, a page that does not read.
class EJetReadError : public Exception {
public:
    using Exception::Exception;
};

struct TJetColumn {
    QString Name;
    TFieldType Type = ftString;
    int Size = 0;  // characters of a text column
};

class IJetReader {
public:
    virtual ~IJetReader() = default;
    // The database password the file's header keeps; empty for a file without one.
    virtual QString DatabasePassword() = 0;
    virtual QStringList TableNames() = 0;
    // Raises EJetReadError for a table the file lacks.
    virtual std::vector<TJetColumn> Columns(const QString& ATableName) = 0;
    // Every row in stored order: one value per column (a null QVariant for NULL; texts as QString, memos too,
    // binary columns as QByteArray, dates as QDateTime, flags as bool).
    virtual void ReadRows(const QString& ATableName, const std::function<void(std::vector<QVariant>&)>& ARow) = 0;
};

class TMdbJetReader final : public IJetReader {
public:
    // Reads the header, then the catalogue; raises EJetReadError with the cause when the file does not open as a
    // Jet database.
    explicit TMdbJetReader(const QString& AFileName);
    ~TMdbJetReader() override;
    TMdbJetReader(const TMdbJetReader&) = delete;
    TMdbJetReader& operator=(const TMdbJetReader&) = delete;

    QString DatabasePassword() override;
    QStringList TableNames() override;
    std::vector<TJetColumn> Columns(const QString& ATableName) override;
    void ReadRows(const QString& ATableName, const std::function<void(std::vector<QVariant>&)>& ARow) override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
