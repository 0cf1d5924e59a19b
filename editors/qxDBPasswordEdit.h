#pragma once
// TqxDBPasswordEdit: the text edit of a password field. Its drop-down is an embedded password generator whose OK
// writes the generated password into the bound field. The user's typing goes into the field at once; field
// changes show in the edit. The generator's options are loaded when the edit is made and stored when it goes.
// A data set does not report its end: whoever frees a bound data set unbinds the edit first.

#include "qxEditControls.h"
#include "qxFieldDataLink.h"

#include <memory>

class TqxPasswordGeneratorForm;

class TqxDBPasswordEdit : public TPopupEdit {
    Q_OBJECT
public:
    explicit TqxDBPasswordEdit(QWidget* AParent = nullptr);
    ~TqxDBPasswordEdit() override;

    TqxDataSet* DataSource() const { return FDataLink->DataSet(); }
    QString DataField() const { return FDataLink->FieldName(); }
    void SetDataSource(TqxDataSet* ADataSet) { FDataLink->SetDataSet(ADataSet); }
    void SetDataField(const QString& AFieldName) { FDataLink->SetFieldName(AFieldName); }
    TqxFieldDataLink* DataLink() const { return FDataLink.get(); }
    // The embedded generator (owned by the edit's drop-down).
    TqxPasswordGeneratorForm* PasswordGeneratorForm() const { return FPasswordGeneratorForm; }

private:
    void FieldChanged();
    void WriteField(const QString& AText);
    void GeneratorOK();

    std::unique_ptr<TqxFieldDataLink> FDataLink;
    TqxPasswordGeneratorForm* FPasswordGeneratorForm;
    bool FReadingField = false;
};
