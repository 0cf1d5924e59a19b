#pragma once
// TcxUtils: the program's day, week and value settings in the terms of the editor controls.

#include "qxCalendarUtils.h"
#include "qxEditControls.h"

#include <QString>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace TcxUtils {

// ISO days (bit N for day N) to the month calendar's day set (bit 0 Sunday ... bit 6 Saturday).
TEditorDays GetCxDays(TDaysOfWeek ADaysOfWeek);
// ISO day 1 (Monday) to 7 (Sunday).
TEditorStartOfWeek GetCxStartOfWeek(int AStartOfWeek);
TEditorFirstWeekOfYear GetCxFirstWeekOfYear(TFirstWeekOfYear AFirstWeekOfYear);
// The spin box's value as a whole number within its bounds (both truncated).
int GetValue(const QDoubleSpinBox* AEdit);
int GetMinValue(const QDoubleSpinBox* AEdit);
int GetMaxValue(const QDoubleSpinBox* AEdit);
int GetValue(const QSpinBox* AEdit);
bool IsCxNullDate(double ADateTime);
bool IsCxInvalidDate(double ADateTime);
// Sets the text of an editable combo box that remembers recent entries, adding a new non-empty text to its list.
void SetTextForMRUEdit(QComboBox* AEdit, const QString& AText);

}  // namespace TcxUtils
