/*
 * Asks for one day in a modal dialog. Execute builds the form on the stack, and the constructor
 * sets the editor's range and default day. OK closes the dialog only after CheckDate accepts the
 * date, so Execute can copy the day without testing it again.
 */
#include "InputDateForm.h"

#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxDateEdit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TInputDateForm::TInputDateForm(QWidget* AOwner, TDateTime ADefaultDate, TDateTime AMinDate, TDateTime AMaxDate)
    : TqxBaseForm(AOwner),
      edtDate(new TqxDateEdit(this)),
      btnOK(new QPushButton(tr("OK"), this)),
      btnCancel(new QPushButton(tr("Cancel"), this))
{
    setObjectName(QStringLiteral("InputDateForm"));
    setWindowTitle(tr("Select a Date"));
    edtDate->setObjectName(QStringLiteral("edtDate"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // An invalid limit is replaced by the widest one, and a given limit loses its time of day, so
    // the range is counted in whole days.
    edtDate->SetMinDate(TDateUtils::InvalidDate(AMinDate) ? EncodeDate(100, 1, 1) : TDateUtils::DateOf(AMinDate));
    edtDate->SetMaxDate(TDateUtils::InvalidDate(AMaxDate) ? EncodeDate(9999, 12, 31) : TDateUtils::DateOf(AMaxDate));
    // The buttons are given as a bit set, with the bit at position dbToday switched on.
    edtDate->SetDateButtons(1u << dbToday);
    edtDate->SetDate(TDateUtils::DateOf(ADefaultDate));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (CheckDate())
            SetModalResult(mrOk);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edtDate);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    setSizeGripEnabled(false);
}

bool TInputDateForm::CheckDate()
{
    const TDateTime date = edtDate->Date();
    // Adding 1 moves the maximum to the next midnight, so its whole day counts. With a maximum of
    // 31 March, 31 March 18:00 passes and 1 April 00:00 does not.
    if (!edtDate->DateIsNull() && date >= edtDate->MinDate() && date < edtDate->MaxDate() + 1)
        return true;
    const QString format = QStringLiteral("ddddd");
    TMsgBoxUtils::ShowInfo(
        TKdRSStore::Sole().Fmt(QStringLiteral("InputDateInvalidFmt"), {FormatDateTime(format, edtDate->MinDate()),
                                                                       FormatDateTime(format, edtDate->MaxDate())}),
        this);
    // Puts the user back in the date box, as the dialog stays open after the message.
    edtDate->setFocus();
    return false;
}

bool TInputDateForm::Execute(TDateTime ADefaultDate, TDateTime& ADate, QWidget* AOwner, TDateTime AMinDate,
                             TDateTime AMaxDate)
{
    TInputDateForm form(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), ADefaultDate, AMinDate, AMaxDate);
    if (form.ShowModal() != mrOk)
        return false;
    // Written only after OK, so a cancelled dialog leaves the caller's value alone.
    ADate = TDateUtils::DateOf(form.edtDate->Date());
    return true;
}
