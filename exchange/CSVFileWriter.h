#pragma once
// TCSVFileWriter: the export's comma-separated file: the captions, then one line per record; every exported field,
// visible or not. UTF-8 after a byte-order mark, lines ended by CR LF; an item holding a double quote, a comma or
// a character from 1 to 32 goes in double quotes with its quotes doubled (the import's TCommaTextParser and
// common spreadsheets read it back). Collected in memory; SaveToFile replaces the target only once it is whole.

#include "Exporter.h"

#include <QStringList>

class TCSVFileWriter : public IExportFileWriter {
public:
    explicit TCSVFileWriter(const QString& ACSVFile);

    bool IsForReport() const override { return false; }
    void SetGridViewSetting(TGridViewSetting*) override {}
    void WriteFieldNames(const TExportableFieldInfoDynArray& AFields) override;
    void WriteRecord(const QStringList& AValues) override;
    void SaveToFile() override;

    // One line of items; a line of one empty item is two double quotes, so the line is not lost.
    static QString CommaText(const QStringList& AItems);

private:
    QString FCSVFile;
    QStringList FFileLines;
};

// Writes the bytes to a new file beside the target and renames it over the target once written; a failure
// raises EFCreateError naming the target and leaves an old target as it was.
void ReplaceFileWith(const QString& AFileName, const QByteArray& ABytes);
