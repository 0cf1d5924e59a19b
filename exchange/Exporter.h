#pragma once
// The export engine: TExporter walks the rows of a data set and hands one text per exportable field and row to a
// file writer (CSV or HTML); the record type's export helper turns the row's columns into export values and the
// field formatter turns those into text. The field names ("StartTime_Date", "ReminderTime", the folder path) are
// the ones the CSV import reads back.

#include "InfoFieldProviders.h"
#include "qxDB.h"
#include "qxDateTime.h"
#include "qxObject.h"
#include "qxTypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class TExportInfoHelper;
class TGridViewSetting;

// A target format. The engine calls, in this order: IsForReport, SetGridViewSetting, WriteFieldNames, WriteRecord
// per row, and SaveToFile once at the end of an export that neither failed nor was cancelled.
class IExportFileWriter {
public:
    virtual ~IExportFileWriter() = default;
    virtual bool IsForReport() const = 0;
    virtual void SetGridViewSetting(TGridViewSetting* AGridViewSetting) = 0;
    virtual void WriteFieldNames(const TExportableFieldInfoDynArray& AFields) = 0;
    // One text per field, in field order.
    virtual void WriteRecord(const QStringList& AValues) = 0;
    virtual void SaveToFile() = 0;
};

class IExportFieldFormatter {
public:
    virtual ~IExportFieldFormatter() = default;
    virtual QString FormatFieldValue(const QString& AFieldName, const QVariant& AValue) = 0;
};

// Texts of export values: enumerations by name, dates and times by field, Booleans as the catalogue's Yes/No.
// Dates go out in a copy of the user's formats; for files (not reports) with numeric months, so a spreadsheet and
// the import read them back. The process-wide formats stay as they are.
class TExportFieldFormatter : public IExportFieldFormatter {
public:
    // ATableName: the record class's read view ("V_Task"); ANumericMonths: "mmmm" and "mmm" become "mm".
    explicit TExportFieldFormatter(const QString& ATableName, bool ANumericMonths = true);
    QString FormatFieldValue(const QString& AFieldName, const QVariant& AValue) override;

private:
    QString FTableName;
    TFormatSettings FFormatSettings;
};

// The short date format with every month name ("mmmm", then "mmm", any case) written as a number ("mm").
QString NumericMonthDateFormat(const QString& AShortDateFormat);

class TExporter : public TObject {
public:
    // Exports every row of the data set; true when saved. On success the writer saves; a cancel through the progress
    // event saves nothing; an error saves nothing and passes on. The data set's position, controls and scroll handlers
    // are restored in every case.
    static bool Execute(int AInfoTypeID, IDataSetSourcePtr ADataSetSource, TGridViewSetting* AGridViewSetting,
                        TExportableFieldInfoDynArray AExportFields, IExportFileWriter& AFileWriter,
                        IExportFieldFormatter& AFieldFormatter, TOnProgressEvent AOnProgress);

    TExporter(int AInfoTypeID, IDataSetSourcePtr ADataSetSource, TGridViewSetting* AGridViewSetting,
              TExportableFieldInfoDynArray AExportFields, IExportFileWriter& AFileWriter,
              IExportFieldFormatter& AFieldFormatter, TOnProgressEvent AOnProgress);
    ~TExporter() override;

    // True when the export ran to its end and the file was saved; false when the user cancelled.
    bool Execute();

private:
    // False when the user asked to stop.
    bool DoProgress(int APosition);
    void WriteCurrentRecord();

    IDataSetSourcePtr FDataSetSource;
    TGridViewSetting* FGridViewSetting;
    TExportableFieldInfoDynArray FExportFields;
    IExportFileWriter& FFileWriter;
    IExportFieldFormatter& FFieldFormatter;
    TOnProgressEvent FOnProgress;
    std::unique_ptr<TExportInfoHelper> FExportInfoHelper;
    int FRecordCount = 0;
};
