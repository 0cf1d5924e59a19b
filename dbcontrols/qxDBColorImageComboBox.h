#pragma once
// TqxDBColorImageComboBox: the colour combo box (items with colour swatches, qxImagePicker.h) bound to a field:
// the item whose value equals the field's shows, none for NULL; the user's choice goes into the field at once.

#include "qxFieldDataLink.h"
#include "qxImagePicker.h"

#include <QComboBox>
#include <memory>

class TqxDBColorImageComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TqxDBColorImageComboBox(QWidget* AParent = nullptr);
    ~TqxDBColorImageComboBox() override;

    TqxImageComboBoxProperties* Properties() const { return FProperties; }
    TqxDataSet* DataSource() const { return FDataLink->DataSet(); }
    QString DataField() const { return FDataLink->FieldName(); }
    void SetDataSource(TqxDataSet* ADataSet) { FDataLink->SetDataSet(ADataSet); }
    void SetDataField(const QString& AFieldName) { FDataLink->SetFieldName(AFieldName); }
    // The value of the selected item (invalid while none is).
    QVariant Value() const;
    void SetValue(const QVariant& AValue);
    // The link to the field (the data-binding layer's request for a control's data link).
    TqxFieldDataLink* DataLink() const { return FDataLink.get(); }

private:
    void FieldChanged();
    void UserChose(int AIndex);

    TqxImageComboBoxProperties* FProperties;
    std::unique_ptr<TqxFieldDataLink> FDataLink;
    bool FReadingField = false;
};
