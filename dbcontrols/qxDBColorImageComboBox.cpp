/*
 * Couples a combo box to a data set field in both directions: link events select the item matching
 * the field, and the user's pick is written to the field. Both directions raise FReadingField, so
 * neither sets off the other.
 */
#include "qxDBColorImageComboBox.h"

#include "qxForms.h"

#include <QScopedValueRollback>

TqxDBColorImageComboBox::TqxDBColorImageComboBox(QWidget* AParent)
    : QComboBox(AParent),
      FProperties(new TqxImageComboBoxProperties(this)),
      FDataLink(std::make_unique<TqxFieldDataLink>([this] { FieldChanged(); }))
{
    // QComboBox emits activated for user choices only, so an index set by SetValue does not come
    // back as a write.
    connect(this, &QComboBox::activated, this,
            [this](int AIndex) { Application::Guarded([this, AIndex] { UserChose(AIndex); }); });
}

TqxDBColorImageComboBox::~TqxDBColorImageComboBox() { FDataLink.reset(); }

QVariant TqxDBColorImageComboBox::Value() const { return currentData(TqxImageComboBoxProperties::ValueRole); }

void TqxDBColorImageComboBox::SetValue(const QVariant& AValue)
{
    setCurrentIndex(AValue.isNull() ? -1 : findData(AValue, TqxImageComboBoxProperties::ValueRole));
}

void TqxDBColorImageComboBox::FieldChanged()
{
    if (FReadingField || !FDataLink)
        return;
    const QScopedValueRollback reading(FReadingField, true);
    const TqxField* field = FDataLink->Field();
    SetValue(field ? field->Value() : QVariant());
}

void TqxDBColorImageComboBox::UserChose(int AIndex)
{
    if (AIndex < 0)
        return;
    // Starting the edit can raise a link event before the new value is stored; without the flag
    // FieldChanged would put the old item back.
    const QScopedValueRollback writing(FReadingField, true);
    if (TqxField* field = FDataLink->EditableField())
        field->SetValue(itemData(AIndex, TqxImageComboBoxProperties::ValueRole));
}
