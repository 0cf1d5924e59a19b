#pragma once
// TSelectLabelsForm: picks several event or task labels (the labels not deleted, in their order), e.g. the labels
// the calendar shows.

#include "qxBaseForm.h"
#include "qxDomainClass.h"
#include "qxTypes.h"

class QListWidget;
class QPushButton;

class TSelectLabelsForm : public TqxBaseForm {
    Q_OBJECT
public:
    // ALabelClass: TEventLabel or TTaskLabel.
    TSelectLabelsForm(QWidget* AOwner, TDomainClass ALabelClass, const TIntegerDynArray& ASelectedLabelIDs);
    // True on OK: the ids become those of the chosen labels in list order. Cancel leaves them as they are. A
    // database error while reading the labels passes to the caller.
    static bool Execute(TDomainClass ALabelClass, TIntegerDynArray& ASelectedLabelIDs, QWidget* AOwner = nullptr);

    QListWidget* LabelList() const { return lvLabels; }
    QPushButton* OkButton() const { return btnOK; }
    // Fills the list when it is still empty (done when the form shows).
    void FillLabels();
    TIntegerDynArray SelectedLabelIDs() const;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    TDomainClass FLabelClass;
    TIntegerDynArray FSelectedLabelIDs;
    QListWidget* lvLabels;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
