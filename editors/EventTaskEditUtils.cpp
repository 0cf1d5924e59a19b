#include "EventTaskEditUtils.h"

#include "EventTaskUtils.h"
#include "qxImagePicker.h"
#include "qxStrings.h"

#include <QComboBox>
#include <QRegularExpressionValidator>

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

void FillRemindAmounts(QComboBox* ACombo, int ATimeUnit)
{
    FillStrings(ACombo, [ATimeUnit](TStrings& AItems) {
        TEventTaskUtils::FillSelectionTimeAmountList(AItems, TTimeUnit(ATimeUnit), true);
    });
}

QComboBox* EditableCombo(QWidget* AParent, const char* AName, const QString& AMask)
{
    auto* combo = Named(new QComboBox(AParent), AName);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (!AMask.isEmpty())
        combo->setValidator(new QRegularExpressionValidator(QRegularExpression(AMask), combo));
    return combo;
}

}  // namespace TEventTaskEditUtils
