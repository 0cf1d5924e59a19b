#include "EventTaskEditUtils.h"

#include "qxImagePicker.h"
#include "qxStrings.h"

#include <QComboBox>

namespace TEventTaskEditUtils {

int ComboValue(const QComboBox* ACombo, int AEmpty)
{
    const QVariant value = ACombo->currentData(TqxImageComboBoxProperties::ValueRole);
    return value.isValid() ? value.toInt() : AEmpty;
}

void SelectComboValue(QComboBox* ACombo, const QVariant& AValue)
{
    ACombo->setCurrentIndex(ACombo->findData(AValue, TqxImageComboBoxProperties::ValueRole));
}

void FillStrings(QComboBox* ACombo, const std::function<void(TStrings&)>& AFill)
{
    TStringList items;
    AFill(items);
    const QString text = ACombo->currentText();
    ACombo->clear();
    ACombo->addItems(items.ToStringList());
    if (ACombo->isEditable())
        ACombo->setEditText(text);
}

}  // namespace TEventTaskEditUtils
