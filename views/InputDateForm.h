#pragma once
// TInputDateForm: the small dialog "Select a Date" that asks for one date (with a Today button), limited to a
// range when the caller gives one. The diary page and the diary editor ask the day of an entry with it.

#include "qxBaseForm.h"
#include "qxDateUtils.h"

class QPushButton;
class TqxDateEdit;

class TInputDateForm : public TqxBaseForm {
    Q_OBJECT
public:
    TInputDateForm(QWidget* AOwner, TDateTime ADefaultDate, TDateTime AMinDate, TDateTime AMaxDate);

    // True on OK with ADate the chosen day; on Cancel false and ADate as it was. A null minimum or maximum leaves
    // that end at the editor's own range (1 January 100 to 31 December 9999). The owner is the active form when
    // none is given.
    static bool Execute(TDateTime ADefaultDate, TDateTime& ADate, QWidget* AOwner = nullptr,
                        TDateTime AMinDate = TDateUtils::NullDateTime, TDateTime AMaxDate = TDateUtils::NullDateTime);

    // False, with the reason shown, while the box holds no date within the range.
    bool CheckDate();

    TqxDateEdit* edtDate;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
