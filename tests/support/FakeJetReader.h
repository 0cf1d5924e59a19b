#pragma once
// A Jet database for tests, fed with tables of rows, for what is quicker to show without a file (the real road reads
// files of JetFileWriter.h). Counts its reads of each table.

#include "qxJetReader.h"

#include <QHash>
#include <map>

class TFakeJetReader : public IJetReader {
public:
    struct TTable {
        std::vector<TJetColumn> Columns;
        std::vector<std::vector<QVariant>> Rows;
    };
    // Table name (as spelt) to its content.
    std::map<QString, TTable> Tables;
    QHash<QString, int> Reads;
    // The database password of the header; empty for none.
    QString Password;

    QString DatabasePassword() override { return Password; }

    QStringList TableNames() override
    {
        QStringList names;
        for (const auto& [name, table] : Tables)
            names << name;
        return names;
    }
    std::vector<TJetColumn> Columns(const QString& ATableName) override { return Find(ATableName).Columns; }
    void ReadRows(const QString& ATableName, const std::function<void(std::vector<QVariant>&)>& ARow) override
    {
        Reads[ATableName.toUpper()] += 1;
        for (std::vector<QVariant> row : Find(ATableName).Rows)
            ARow(row);
    }

private:
    TTable& Find(const QString& ATableName)
    {
        for (auto& [name, table] : Tables)
            if (name.compare(ATableName, Qt::CaseInsensitive) == 0)
                return table;
        throw EJetReadError(QStringLiteral("The file has no table %1.").arg(ATableName));
    }
};
