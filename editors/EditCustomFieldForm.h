#pragma once
// TEditCustomFieldForm: the record type, title and type of a new custom field ("Add Custom Field"), or a new
// title for an existing one ("Edit Custom Field", its record type and type fixed). OK writes through the sole
// TCustomFieldManager: the title trimmed, never empty, never one the record type already has (letter case counts).

#include "qxBaseForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TEditCustomFieldForm : public TqxBaseForm {
    Q_OBJECT
public:
    // ADBFieldName: the column of the field edited; empty for a new field.
    TEditCustomFieldForm(QWidget* AOwner, int AInfoTypeID, const QString& ADBFieldName);
    // True on OK, the field added or renamed (also when the title stayed as it was).
    static bool Execute(QWidget* AOwner, int AInfoTypeID, const QString& ADBFieldName);

    QComboBox* cbInfoType;
    QLineEdit* edtFieldTitle;
    QComboBox* cbFieldType;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void OK();

    QString FDBFieldName;
    QString FOldTitle;
};
