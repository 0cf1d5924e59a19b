#pragma once
// TSelectEventOrTaskTypeForm: the small question of the Today page and its export whether the events or the tasks
// are printed, previewed or exported. The three window titles sit in hidden labels, so they are translated with
// the dialog.

#include "EventTaskTypes.h"
#include "qxBaseForm.h"

class QLabel;
class QPushButton;
class QRadioButton;

enum TReasonForSelectEventOrTaskType { rfseottPrint, rfseottPrintPreview, rfseottExport };

class TSelectEventOrTaskTypeForm : public TqxBaseForm {
    Q_OBJECT
public:
    TSelectEventOrTaskTypeForm(QWidget* AOwner, TReasonForSelectEventOrTaskType AReason);

    // eottNone when cancelled. AOwner null: the active form.
    static TEventOrTaskType Execute(TReasonForSelectEventOrTaskType AReason, QWidget* AOwner = nullptr);
    TEventOrTaskType Choice() const;

    QRadioButton* rbPrintEvents;
    QRadioButton* rbPrintTasks;
    QRadioButton* rbExportEvents;
    QRadioButton* rbExportTasks;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QLabel* lblPrintTitle;
    QLabel* lblPrintPreviewTitle;
    QLabel* lblExportTitle;
};
