/*
 * Asks the user for a date and a calendar view kind in a modal dialog. Execute builds the form
 * from the caller's two values, runs it, and copies the choice back only when it was closed with
 * OK. FViewKinds links the combo box to the kinds: the constructor fills it, and later the box's
 * index is looked up in that same list, so the list and the box's items must stay in the same
 * order.
 */
#include "CalendarGotoDateForm.h"

#include "KdCalendarUtils.h"
#include "UIUtils.h"
#include "qxDateEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TCalendarGotoDateForm::TCalendarGotoDateForm(QWidget* AOwner, TDateTime ADate, TCalendarViewKind AViewKind)
    : TqxBaseForm(AOwner),
      lblDate(new QLabel(tr("&Date:"), this)),
      edtDate(new TqxDateEdit(this)),
      lblCalendarViewKind(new QLabel(tr("&Show in:"), this)),
      cbCalendarViewKind(new QComboBox(this)),
      btnOK(new QPushButton(tr("OK"), this)),
      btnCancel(new QPushButton(tr("Cancel"), this))
{
    setObjectName(QStringLiteral("CalendarGotoDateForm"));
    setWindowTitle(tr("Go to Date"));
    lblDate->setObjectName(QStringLiteral("lblDate"));
    edtDate->setObjectName(QStringLiteral("edtDate"));
    lblCalendarViewKind->setObjectName(QStringLiteral("lblCalendarViewKind"));
    cbCalendarViewKind->setObjectName(QStringLiteral("cbCalendarViewKind"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    lblDate->setBuddy(edtDate);
    lblCalendarViewKind->setBuddy(cbCalendarViewKind);
    // The range, 1 January 100 to 31 December 9999, is in place before SetDate hands over the
    // first date.
    edtDate->SetMinDate(EncodeDate(100, 1, 1));
    edtDate->SetMaxDate(EncodeDate(9999, 12, 31));
    edtDate->SetAllowSelectCalendar(true);
    // "Gregorian" does not fit the usual width of the calendar list.
    edtDate->FitCalendarListToNames();
    // The buttons are passed as a bit mask; only the bit at position dbToday is set here.
    edtDate->SetDateButtons(1u << dbToday);
    edtDate->SetDate(ADate);
    // The list must be filled before its texts go into the box and before AViewKind is turned into
    // an index.
    TKdCalendarUtils::FillCalendarViewKindList(FViewKinds);
    cbCalendarViewKind->addItems(FViewKinds.ToStringList());
    cbCalendarViewKind->setCurrentIndex(TKdCalendarUtils::IndexOfCalendarViewKindInList(FViewKinds, AViewKind));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblDate, 0, 0);
    grid->addWidget(edtDate, 0, 1);
    grid->addWidget(lblCalendarViewKind, 1, 0);
    grid->addWidget(cbCalendarViewKind, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    // Row 2, column 0, spanning one row and both columns, so the stretch can push the buttons to
    // the right edge.
    grid->addLayout(buttons, 2, 0, 1, 2);
    setSizeGripEnabled(false);
}

TDateTime TCalendarGotoDateForm::ChosenDate() const { return edtDate->Date(); }

TCalendarViewKind TCalendarGotoDateForm::ChosenViewKind() const
{
    return TKdCalendarUtils::GetCalendarViewKindInList(FViewKinds, cbCalendarViewKind->currentIndex());
}

bool TCalendarGotoDateForm::Execute(TDateTime& ADate, TCalendarViewKind& AViewKind, QWidget* AOwner)
{
    TCalendarGotoDateForm form(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), ADate, AViewKind);
    // Any other result leaves the caller's two variables untouched.
    if (form.ShowModal() != mrOk)
        return false;
    // Read while the form still exists, as it is a local object and its controls go with it on
    // return.
    ADate = form.ChosenDate();
    AViewKind = form.ChosenViewKind();
    return true;
}
