#pragma once
// Turns the text of a CSV cell into a value of the target column's type: dates and times in the user's regional
// formats (ISO dates as well), localized Yes/True, integers or the names of a record table's enumerations
// (priority, gender, task state, diary icons, outgoing authentication), 64-bit integers and floats.

#include "qxDateTime.h"

#include <QString>
#include <QVariant>
#include <memory>

class IImportOriginalDataParser {
public:
    virtual ~IImportOriginalDataParser() = default;
    // Each answers whether it produced a value.
    virtual bool ParseString(const QVariant& AValue, QString& AResult) const = 0;
    virtual bool ParseDateTime(const QVariant& AValue, TDateTime& AResult) const = 0;
    virtual bool ParseBoolean(const QVariant& AValue, bool& AResult) const = 0;
    virtual bool ParseInteger(const QString& AFieldName, const QVariant& AValue, int& AResult) const = 0;
    virtual bool ParseInt64(const QVariant& AValue, qint64& AResult) const = 0;
    virtual bool ParseFloat(const QVariant& AValue, double& AResult) const = 0;
};
using IImportOriginalDataParserPtr = std::shared_ptr<IImportOriginalDataParser>;

class TImportOriginalDataParser : public IImportOriginalDataParser {
public:
    // The record table's name ("T_Contact") picks the enumerations that apply.
    explicit TImportOriginalDataParser(QString ATableName);

    bool ParseString(const QVariant& AValue, QString& AResult) const override;
    bool ParseDateTime(const QVariant& AValue, TDateTime& AResult) const override;
    bool ParseBoolean(const QVariant& AValue, bool& AResult) const override;
    bool ParseInteger(const QString& AFieldName, const QVariant& AValue, int& AResult) const override;
    bool ParseInt64(const QVariant& AValue, qint64& AResult) const override;
    bool ParseFloat(const QVariant& AValue, double& AResult) const override;

    // A date (in the order of the short date format, or ISO "yyyy-mm-dd"), optionally followed by a time, or a
    // time alone.
    static bool TryTextToDateTime(const QString& AText, TDateTime& AResult,
                                  const TFormatSettings& ASettings = FormatSettings());

private:
    QString FTableName;
};
