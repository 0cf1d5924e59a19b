#pragma once
// A CSV import file read whole into memory: the first line names the columns, every later line gives records,
// offered through IImportDataProvider. Nothing is written anywhere while the file is read.

#include "ImportDataProvider.h"

#include <QString>
#include <QStringList>

class TCSVFileReader : public IImportDataProvider {
public:
    // Reads and parses the file. Raises EFOpenError (an EInOutError) when the file cannot be opened (missing, no
    // access, a folder), EInOutError when it cannot be read or is too large to hold in memory.
    explicit TCSVFileReader(const QString& ACSVFile);
    static IImportDataProviderPtr Create(const QString& ACSVFile);

    // The text of a file as the import reads it: after a UTF-8 or UTF-16 byte-order mark in that encoding;
    // without a mark as UTF-8 when the bytes are well-formed UTF-8, else in the ANSI code page. Bytes that do not
    // decode become U+FFFD (marked UTF-8) or '?' (ANSI), so every file gives a text. Raises as the constructor.
    static QString ReadCSVText(const QString& ACSVFile);

    int GetFieldCount() const override;
    QString GetFieldName(int AIndex) const override;
    int GetRecordCount() const override;
    void First() override;
    bool Eof() const override;
    void Next() override;
    QVariant GetFieldValue(int AIndex) const override;

private:
    void LoadFromText(const QString& AText);

    QStringList FFields;
    // Every data value of the file, row after row: a whole number of records once parsed.
    QStringList FValues;
    qsizetype FCurrValueIndex = 0;
};
