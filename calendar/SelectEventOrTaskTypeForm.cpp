/*
 * Asks the user whether events or tasks are meant and returns the answer. The constructor creates
 * the radio buttons for printing and for exporting together; the reason then decides which pair is
 * shown, which button starts checked and which title the window gets. Execute runs the dialog
 * modally and reads Choice after OK, while another result gives eottNone.
 */
#include "SelectEventOrTaskTypeForm.h"

#include "UIUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

TSelectEventOrTaskTypeForm::TSelectEventOrTaskTypeForm(QWidget* AOwner, TReasonForSelectEventOrTaskType AReason)
    : TqxBaseForm(AOwner),
      rbPrintEvents(new QRadioButton(tr("Print &events"), this)),
      rbPrintTasks(new QRadioButton(tr("Print &tasks"), this)),
      rbExportEvents(new QRadioButton(tr("Export &events"), this)),
      rbExportTasks(new QRadioButton(tr("Export &tasks"), this)),
      btnOK(new QPushButton(tr("OK"), this)),
      btnCancel(new QPushButton(tr("Cancel"), this)),
      lblPrintTitle(new QLabel(tr("Print"), this)),
      lblPrintPreviewTitle(new QLabel(tr("Print Preview"), this)),
      lblExportTitle(new QLabel(tr("Export"), this))
{
    setObjectName(QStringLiteral("SelectEventOrTaskTypeForm"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    rbPrintEvents->setObjectName(QStringLiteral("rbPrintEvents"));
    rbPrintTasks->setObjectName(QStringLiteral("rbPrintTasks"));
    rbExportEvents->setObjectName(QStringLiteral("rbExportEvents"));
    rbExportTasks->setObjectName(QStringLiteral("rbExportTasks"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    lblPrintTitle->setObjectName(QStringLiteral("lblPrintTitle"));
    lblPrintPreviewTitle->setObjectName(QStringLiteral("lblPrintPreviewTitle"));
    lblExportTitle->setObjectName(QStringLiteral("lblExportTitle"));
    // The labels are children of the form but never join the layout, so if shown they would lie
    // over the buttons. Only their text is used, for the window title.
    for (QLabel* title : {lblPrintTitle, lblPrintPreviewTitle, lblExportTitle})
        title->setVisible(false);
    // Printing and previewing share one pair of buttons and differ in the title alone.
    const bool exporting = AReason == rfseottExport;
    rbPrintEvents->setVisible(!exporting);
    rbPrintTasks->setVisible(!exporting);
    rbExportEvents->setVisible(exporting);
    rbExportTasks->setVisible(exporting);
    (exporting ? rbExportEvents : rbPrintEvents)->setChecked(true);
    setWindowTitle((exporting                        ? lblExportTitle
                    : AReason == rfseottPrintPreview ? lblPrintPreviewTitle
                                                     : lblPrintTitle)
                       ->text());
    btnOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    for (QRadioButton* choice : {rbPrintEvents, rbPrintTasks, rbExportEvents, rbExportTasks})
        layout->addWidget(choice);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // Hidden buttons take no room in a Qt layout, so the fixed size fits the visible pair and
    // cannot be dragged larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

TEventOrTaskType TSelectEventOrTaskTypeForm::Choice() const
{
    // The four buttons share one parent, so Qt keeps at most one of them checked across both
    // pairs. The constructor checks an events button, which makes events the answer if the user
    // just presses OK.
    return rbPrintEvents->isChecked() || rbExportEvents->isChecked() ? eottEvent : eottTask;
}

TEventOrTaskType TSelectEventOrTaskTypeForm::Execute(TReasonForSelectEventOrTaskType AReason, QWidget* AOwner)
{
    // The form outlives ShowModal, so Choice can still read the buttons; the pointer then deletes
    // it without waiting for its owner.
    auto form =
        std::make_unique<TSelectEventOrTaskTypeForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AReason);
    return form->ShowModal() == mrOk ? form->Choice() : eottNone;
}
