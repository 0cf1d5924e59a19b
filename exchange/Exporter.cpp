/*
 * Runs an export as one forward pass over the data set and turns each value into text. For a row,
 * the helper names the source column and derives the value, the formatter makes the text, and the
 * writer receives all texts of the row together. Helper and walk share one data set source, so the
 * cursor decides which record is read. Progress is reported before the first row, after each row
 * and once more at the end; a stop at any of these points leaves SaveToFile uncalled.
 */
#include "Exporter.h"

#include "ContactTypes.h"
#include "DiaryUtils.h"
#include "EventTaskUtils.h"
#include "ExportInfoHelper.h"
#include "InfoTypeMgr.h"
#include "KdDataGatewayBase.h"
#include "KdUtils.h"
#include "PasswordUtils.h"
#include "qxDBDataSetUtils.h"
#include "qxDataSet.h"
#include "qxDateUtils.h"
#include "qxValueUtils.h"
#include "qxVariants.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// A table name of the formatter's tables matches the formatter's from the second character on, so "T_Task" stands
// for the read view "V_Task"; an empty name matches any.
bool SameTable(const QString& ATableOfEntry, const QString& ATableName)
{
    // With an empty formatter table every table test passes, so "C_State" is then named as a task
    // state whatever the record class.
    if (ATableOfEntry.isEmpty() || ATableName.isEmpty())
        return true;
    // Only the first character is dropped: "T_Task" and "V_Task" both compare as "_Task".
    return ATableOfEntry.mid(1).compare(ATableName.mid(1), Qt::CaseInsensitive) == 0;
}

bool Is(const QString& AName, const char* AField)
{
    return AName.compare(QLatin1String(AField), Qt::CaseInsensitive) == 0;
}

QString UserFullName(int AUserID)
{
    // Runs one query per call and keeps no result. An id without a row comes back as its digits.
    IDataSetSourcePtr rows = TKdDataGateway::GetConn().ExecuteReader(
        QStringLiteral("SELECT C_FullName FROM V_User WHERE C_ID=%1").arg(AUserID));
    return rows->Eof() ? QString::number(AUserID) : rows->Fields()[0].AsString();
}

// The text of an enumeration value, or none when no entry names the field.
bool OrdinalText(const QString& ATableName, const QString& AFieldName, int AValue, QString& AText)
{
    // Tested without a table, so the field gets a priority name in every record class.
    if (Is(AFieldName, "C_Priority")) {
        AText = TPriorityUtils::GetPriorityName(AValue);
        return true;
    }
    if (SameTable(QStringLiteral("T_Contact"), ATableName) && Is(AFieldName, "C_Gender")) {
        // A number outside the range is never cast to the enumeration; false makes the caller
        // write the plain number.
        if (AValue < gtMale || AValue > gtUnknown)
            return false;
        AText = TContactTypesUtils::GenderTypeToStr(TGenderType(AValue));
        return true;
    }
    if (SameTable(QStringLiteral("T_Task"), ATableName) && Is(AFieldName, "C_State")) {
        AText = TEventTaskUtils::GetTaskStateName(AValue);
        return true;
    }
    if (SameTable(QStringLiteral("T_Diary"), ATableName) &&
        (Is(AFieldName, "C_IconKind") || Is(AFieldName, "C_IconKind2"))) {
        AText = TDiaryUtils::GetDiaryIconKindName(AValue);
        return true;
    }
    if (SameTable(QStringLiteral("T_EmailAccount"), ATableName) && Is(AFieldName, "C_OutgoingAuthenticationType")) {
        AText = TPasswordUtils::GetDescriptionOfEmailAccountOutgoingServerAuthenticationType(AValue);
        return true;
    }
    if (SameTable(QStringLiteral("T_Task"), ATableName) && Is(AFieldName, "C_Modifier")) {
        AText = UserFullName(AValue);
        return true;
    }
    return false;
}

}  // namespace

QString NumericMonthDateFormat(const QString& AShortDateFormat)
{
    QString format = AShortDateFormat;
    // The longer pattern has to go first: replacing "mmm" in "mmmm" would leave "mmm", still a
    // month name. In this order "dd mmmm yyyy" becomes "dd mm yyyy", and the second pass finds
    // nothing.
    format.replace(QRegularExpression(QStringLiteral("mmmm"), QRegularExpression::CaseInsensitiveOption),
                   QStringLiteral("mm"));
    format.replace(QRegularExpression(QStringLiteral("mmm"), QRegularExpression::CaseInsensitiveOption),
                   QStringLiteral("mm"));
    return format;
}

// ---- TExportFieldFormatter ----

TExportFieldFormatter::TExportFieldFormatter(const QString& ATableName, bool ANumericMonths)
    : FTableName(ATableName), FFormatSettings(FormatSettings())
{
    if (ANumericMonths)
        FFormatSettings.ShortDateFormat = NumericMonthDateFormat(FFormatSettings.ShortDateFormat);
}

QString TExportFieldFormatter::FormatFieldValue(const QString& AFieldName, const QVariant& AValue)
{
    // Comes before the type tests, so a missing Boolean gives an empty text and not "No".
    if (VarIsEmptyOrNull(AValue))
        return {};
    if (AValue.typeId() == QMetaType::Bool)
        return TqxUtils::BoolToLocalYesNoStr(AValue.toBool());
    if (VarIsInteger(AValue)) {
        QString text;
        if (OrdinalText(FTableName, AFieldName, AValue.toInt(), text))
            return text;
        return AValue.toString();
    }
    if (VarIsDate(AValue)) {
        const TDateTime value = VarToDateTime(AValue);
        const bool event = SameTable(QStringLiteral("T_Event"), FTableName);
        const bool task = SameTable(QStringLiteral("T_Task"), FTableName);
        // The field name decides here, before the midnight test below. Without these branches a
        // "StartTime_Time" of 00:00 would come out as a date, and a "StartTime_Date" whose value
        // still carries 09:30 would show the time too.
        if ((event &&
             (Is(AFieldName, "StartTime_Date") || Is(AFieldName, "EndTime_Date") || Is(AFieldName, "ReminderDate"))) ||
            (task && Is(AFieldName, "ReminderDate")))
            return DateToStr(value, FFormatSettings);
        if ((event &&
             (Is(AFieldName, "StartTime_Time") || Is(AFieldName, "EndTime_Time") || Is(AFieldName, "ReminderTime"))) ||
            (task && Is(AFieldName, "ReminderTime")))
            return FormatDateTime(FFormatSettings.ShortTimeFormat, value, FFormatSettings);
        // A value equal to its own date part lies at midnight and is written as a date alone; one
        // at 09:30 gets date and time. Both sides are compared as milliseconds.
        if (DateTimeToLinearMSecs(value) == DateTimeToLinearMSecs(DatePart(value)))
            return DateToStr(value, FFormatSettings);
        return DateTimeToStr(value, FFormatSettings);
    }
    return AValue.toString();
}

// ---- TExporter ----

bool TExporter::Execute(int AInfoTypeID, IDataSetSourcePtr ADataSetSource, TGridViewSetting* AGridViewSetting,
                        TExportableFieldInfoDynArray AExportFields, IExportFileWriter& AFileWriter,
                        IExportFieldFormatter& AFieldFormatter, TOnProgressEvent AOnProgress)
{
    TExporter exporter(AInfoTypeID, std::move(ADataSetSource), AGridViewSetting, std::move(AExportFields), AFileWriter,
                       AFieldFormatter, std::move(AOnProgress));
    return exporter.Execute();
}

// FDataSetSource is declared before FExportInfoHelper and so is set first. The helper must get the
// member, because the parameter has already been moved from.
TExporter::TExporter(int AInfoTypeID, IDataSetSourcePtr ADataSetSource, TGridViewSetting* AGridViewSetting,
                     TExportableFieldInfoDynArray AExportFields, IExportFileWriter& AFileWriter,
                     IExportFieldFormatter& AFieldFormatter, TOnProgressEvent AOnProgress)
    : FDataSetSource(std::move(ADataSetSource)),
      FGridViewSetting(AGridViewSetting),
      FExportFields(std::move(AExportFields)),
      FFileWriter(AFileWriter),
      FFieldFormatter(AFieldFormatter),
      FOnProgress(std::move(AOnProgress)),
      FExportInfoHelper(
          CreateExportInfoHelper(TInfoTypeMgr::GetInfoClass(AInfoTypeID), AFileWriter.IsForReport(), FDataSetSource))
{
    // The captions are settled here because Execute hands this same array to WriteFieldNames.
    for (TExportableFieldInfo& field : FExportFields)
        field.DisplayName = FExportInfoHelper->GetActualDisplayName(field.FieldName, field.DisplayName);
}

// Defined here, where TExportInfoHelper is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
TExporter::~TExporter() = default;

bool TExporter::DoProgress(int APosition)
{
    // Starts as false, so a handler that leaves it alone lets the export go on.
    bool abort = false;
    FOnProgress(this, APosition, FRecordCount, abort);
    return !abort;
}

void TExporter::WriteCurrentRecord()
{
    QStringList values;
    values.reserve(FExportFields.size());
    for (const TExportableFieldInfo& field : FExportFields) {
        // The column is looked up by its actual name, while helper and formatter get the export
        // name, so several export fields can draw different values from one column.
        TqxField& dataField = FDataSetSource->FieldByName(FExportInfoHelper->GetActualFieldName(field.FieldName));
        const QVariant value = FExportInfoHelper->GetFieldValue(dataField, field.FieldName);
        values << FFieldFormatter.FormatFieldValue(field.FieldName, value);
    }
    FFileWriter.WriteRecord(values);
}

bool TExporter::Execute()
{
    // Counted once: the count walks every row, and the rows stay as they are while the export runs.
    FRecordCount = FDataSetSource->DataSet().RecordCount();
    // A stop here comes before the writer has received any field names or rows.
    if (!DoProgress(0))
        return false;
    FFileWriter.SetGridViewSetting(FGridViewSetting);
    FFileWriter.WriteFieldNames(FExportFields);
    TqxDataSet& dataSet = FDataSetSource->DataSet();
    {
        // The walk moves the cursor: the views over the data set and their scroll handlers hear nothing of it.
        dataSet.DisableControls();
        const TDataSetNotifyEvent beforeScroll = std::exchange(dataSet.BeforeScroll, nullptr);
        const TDataSetNotifyEvent afterScroll = std::exchange(dataSet.AfterScroll, nullptr);
        const TBookmark bookmark = dataSet.GetBookmark();
        // Runs on a normal end, a cancel and an exception alike. The cursor goes back first, while
        // handlers and controls are still off; otherwise the jump back would itself set them off.
        const auto restore = qScopeGuard([&] {
            TDBUtils::SafeSetBookmark(dataSet, bookmark);
            dataSet.BeforeScroll = beforeScroll;
            dataSet.AfterScroll = afterScroll;
            dataSet.EnableControls();
        });
        int written = 0;
        for (FDataSetSource->First(); !FDataSetSource->Eof(); FDataSetSource->Next()) {
            WriteCurrentRecord();
            // Counts finished rows: three rows report 1, 2 and 3 after the initial 0.
            if (!DoProgress(++written))
                return false;
        }
    }
    // The data set is already restored at this point. This is the last chance to cancel; with no
    // rows it reports 0 again, and a file with only the field names is saved.
    if (!DoProgress(FRecordCount))
        return false;
    FFileWriter.SaveToFile();
    return true;
}
