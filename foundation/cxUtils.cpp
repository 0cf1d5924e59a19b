/*
 * Stateless conversions between the program's settings and the values the editor controls use,
 * plus small helpers that read spin boxes and fill a recent-entries combo box.
 */
#include "cxUtils.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

namespace TcxUtils {

TEditorDays GetCxDays(TDaysOfWeek ADaysOfWeek)
{
    TEditorDays days = 0;
    for (int iso = 1; iso <= 7; ++iso)
        if (ADaysOfWeek.Contains(iso))
            days |= 1u << (iso % 7);  // Monday..Saturday keep their numbers, Sunday is 0
    return days;
}

// The second modulo keeps negative input in 0..6: 7 gives 0 (Sunday) and -1 gives 6.
TEditorStartOfWeek GetCxStartOfWeek(int AStartOfWeek) { return TEditorStartOfWeek(((AStartOfWeek % 7) + 7) % 7); }

TEditorFirstWeekOfYear GetCxFirstWeekOfYear(TFirstWeekOfYear AFirstWeekOfYear)
{
    switch (AFirstWeekOfYear) {
    case fwoyJan1: return fwyJan1;
    case fwoyFirstFullWeek: return fwyFirstFullWeek;
    case fwoyFirstFourDays: return fwyFirstFourDays;
    default: return fwySystem;
    }
}

int GetMinValue(const QDoubleSpinBox* AEdit) { return int(std::trunc(AEdit->minimum())); }

int GetMaxValue(const QDoubleSpinBox* AEdit) { return int(std::trunc(AEdit->maximum())); }

int GetValue(const QDoubleSpinBox* AEdit)
{
    // The value and both bounds are truncated toward zero alike, so bounds of 0.5 and 9.9 act as 0
    // and 9.
    return std::clamp(int(std::trunc(AEdit->value())), GetMinValue(AEdit), GetMaxValue(AEdit));
}

int GetValue(const QSpinBox* AEdit) { return std::clamp(AEdit->value(), AEdit->minimum(), AEdit->maximum()); }

bool IsCxNullDate(double ADateTime) { return ADateTime == EditorNullDate; }

bool IsCxInvalidDate(double ADateTime) { return ADateTime == EditorInvalidDate; }

void SetTextForMRUEdit(QComboBox* AEdit, const QString& AText)
{
    if (!AText.isEmpty() && AEdit->findText(AText, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        AEdit->insertItem(0, AText);
    // Set last, because inserting into an empty combo box can change the current entry and its
    // edit text.
    AEdit->setEditText(AText);
}

}  // namespace TcxUtils
