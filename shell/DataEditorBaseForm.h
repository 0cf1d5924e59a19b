#pragma once
// TDataEditorBaseForm: the base of the forms that edit data bound to their controls (the record editors, the
// folder dialogs). It is the IDataEditor through which the data checker finds the control of a failing column.

#include "qxBaseForm.h"
#include "qxDataChecker.h"

class TDataEditorBaseForm : public TqxBaseForm, public IDataEditor {
    Q_OBJECT
public:
    explicit TDataEditorBaseForm(QWidget* AOwner = nullptr);

    // By data field, same name, name contains, and the control map first.
    TCtrlFindOptions GetCtrlFindOptions() override;
    QWidget* GetRootControl() override { return this; }
    void FillCtrlFieldMap(TCtrlFieldMap& AMap) override;
    QString GetDefaultTableName() override { return {}; }
};
