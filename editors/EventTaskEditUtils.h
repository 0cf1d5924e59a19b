#pragma once
// The event and task editors' small combo-box helpers: values carried under the image combo's value role, and
// lists filled through the record layer's string-list fillers.

#include <QVariant>
#include <functional>

class QComboBox;
class TStrings;

namespace TEventTaskEditUtils {

// The value of the current item; AEmpty when none is selected.
int ComboValue(const QComboBox* ACombo, int AEmpty);
void SelectComboValue(QComboBox* ACombo, const QVariant& AValue);
// Replaces the items by what AFill gives; an editable box keeps its text.
void FillStrings(QComboBox* ACombo, const std::function<void(TStrings&)>& AFill);

}  // namespace TEventTaskEditUtils
