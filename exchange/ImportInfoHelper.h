#pragma once
// What the import does per record type between the cells and the save: the column a field or pseudo-field
// writes ("StartTime_Date" into C_StartTime, "BirthdayLunarFlag" into C_BirthdayCalendarID), how a value is
// written (streets joined, a comment or diary content made from plain text, date and time parts), and the record
// made sound before its save (an end before the start, reminders in the past, values outside their ranges). The
// pseudo-fields of the reminder are gathered while the row is read and applied once it is whole, so the order of
// the columns does not matter. One helper per record class, found by the class name.

#include "InfoObjectBase.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class IImportOriginalDataParser;
class TqxField;

class TImportInfoHelper {
public:
    TImportInfoHelper(TInfoClass AInfoClass, const IImportOriginalDataParser& AParser);
    virtual ~TImportInfoHelper() = default;

    // The registered helper of the class, else the base helper.
    static std::unique_ptr<TImportInfoHelper> Create(TInfoClass AInfoClass, const IImportOriginalDataParser& AParser);
    using TFactory = std::function<std::unique_ptr<TImportInfoHelper>(TInfoClass, const IImportOriginalDataParser&)>;
    static void RegisterHelper(const QString& AClassName, TFactory AFactory);

    virtual void DoInitNewRecord(TInfoObject& ARecord);
    // Runs once every cell of the row is written.
    virtual void DoPrepareSaveRecord(TInfoObject& ARecord);
    virtual void DoAfterSaveRecord(TInfoObject& ARecord);
    virtual QString GetActualFieldName(const QString& AOriginalFieldName) const;
    // AValue is the converted cell (text, Boolean, integer, float, or a date-time as a double) or the raw text.
    // False when the value cannot be read as what the field holds (a text that is no date): nothing is written.
    virtual bool SetFieldValue(TInfoObject& ARecord, TqxField& AField, const QString& AOriginalFieldName,
                               const QVariant& AValue);

protected:
    // The value into the column by its type; a text into a date column is parsed first (false when it is none).
    bool Assign(TqxField& AField, const QVariant& AValue) const;
    bool ToDateTime(const QVariant& AValue, TDateTime& AResult) const;

    TInfoClass FInfoClass;
    const IImportOriginalDataParser& FParser;
};

// The record types' own helpers, by class name.
void RegisterImportInfoHelpers();
