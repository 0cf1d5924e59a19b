#pragma once
// TCalendarGotoDateForm: the calendar page's "Go to Date" dialog: a date (any calendar the options allow, with a
// Today button) and the view kind to show it in.

#include "KdTypes.h"
#include "qxBaseForm.h"
#include "qxDateTime.h"
#include "qxStrings.h"

class QComboBox;
class QLabel;
class QPushButton;
class TqxDateEdit;

class TCalendarGotoDateForm : public TqxBaseForm {
    Q_OBJECT
public:
    TCalendarGotoDateForm(QWidget* AOwner, TDateTime ADate, TCalendarViewKind AViewKind);
    // True on OK, and only then the date and the kind are the chosen ones. The owner is the active form when none.
    static bool Execute(TDateTime& ADate, TCalendarViewKind& AViewKind, QWidget* AOwner = nullptr);

    TDateTime ChosenDate() const;
    TCalendarViewKind ChosenViewKind() const;

    QLabel* lblDate;
    TqxDateEdit* edtDate;
    QLabel* lblCalendarViewKind;
    QComboBox* cbCalendarViewKind;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    TStringList FViewKinds;
};
