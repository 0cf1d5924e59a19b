#pragma once
// A small writer of Jet 4 (Access 2000 and later) database files, for tests only: the tables and rows an older data
// file holds, with or without a database password. Written after the format's public description (the page
// layout, table definition pages, data and long-value pages, and the header with its masked password); it writes
// no index, relationship or property. Tests prove its files with readers we did not write (mdbtools).

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <deque>
#include <vector>

class TJetFileWriter {
public:
    // Jet's column types that the older data files use.
    enum class TType : quint8 {
        Bool = 0x01,
        Byte = 0x02,
        Integer = 0x03,      // 16 bits
        LongInteger = 0x04,  // 32 bits
        Double = 0x07,
        DateTime = 0x08,
        Text = 0x0A,
        OLE = 0x0B,  // long binary
        Memo = 0x0C  // long text
    };
    struct TColumn {
        QString Name;
        TType Type = TType::Text;
        int Size = 255;  // characters of a text column
    };
    struct TTable {
        QString Name;
        std::vector<TColumn> Columns;
        // One value per column, a null QVariant for NULL: numbers, bool, QString, QByteArray (OLE), and dates as a
        // QDateTime (its wall-clock time) or a day number.
        std::vector<std::vector<QVariant>> Rows;

        int ColumnIndex(const QString& AName) const;
        // Appends a row of NULLs (false flags) and sets the named values; raises for an unknown column.
        std::vector<QVariant>& AddRow(const std::vector<std::pair<QString, QVariant>>& AValues);
    };

    // The database password, at most 20 characters; empty for none.
    QString Password;
    // Texts and memos in Jet 4's compressed form where it is shorter (a character with a zero low byte keeps a
    // text as it is), as Access writes columns with Unicode compression; else in UCS-2.
    bool CompressTexts = false;
    // The header's creation time as a day number: its whole part keys the password's mask.
    double CreationDate = 45123.625;
    // A deque: the tables stay where they are while more are added.
    std::deque<TTable> Tables;

    TTable& AddTable(const QString& AName, std::vector<TColumn> AColumns);
    // By name, ignoring case; raises for a table not added.
    TTable& Table(const QString& AName);

    // The file's bytes; raises std::invalid_argument for what Jet cannot hold (a text longer than its column, a
    // password over 20 characters, a row larger than a page).
    QByteArray Bytes() const;
    void Write(const QString& AFileName) const;
};
