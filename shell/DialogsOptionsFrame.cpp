/*
 * Shows groups of confirmation options as single check boxes and writes a group back only if its
 * box was touched. Initialize folds the options of a group into one state through StateOf and
 * clears the touched flags; clicks, or ticking the recover box, set them. SaveData then gives the
 * whole group the box's value, so a grey box left alone keeps its mixed options.
 */
#include "DialogsOptionsFrame.h"

#include "KdRSStore.h"
#include "Options.h"

#include <QCheckBox>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

namespace {

// Two of five set gives the grey state, five of five a tick, none an empty box. An empty list
// counts as none.
Qt::CheckState StateOf(std::initializer_list<bool> AConfirmations)
{
    const auto on = std::count(AConfirmations.begin(), AConfirmations.end(), true);
    return on == 0 ? Qt::Unchecked : on == qsizetype(AConfirmations.size()) ? Qt::Checked : Qt::PartiallyChecked;
}

}  // namespace

TDialogsOptionsFrame::TDialogsOptionsFrame(QWidget* AOwner)
    : TOptionsBaseFrame(AOwner),
      cbQueryDelete(
          Named(new QCheckBox(QStringLiteral("Prompt me to confirm when &deleting a record"), this), "cbQueryDelete")),
      cbQueryCut(
          Named(new QCheckBox(
                    QStringLiteral("Prompt me to confirm when &cutting a record and moving it to the clipboard"), this),
                "cbQueryCut")),
      cbQueryEncryptFile(
          Named(new QCheckBox(QStringLiteral("Prompt me to confirm &encryption when closing a file"), this),
                "cbQueryEncryptFile")),
      cbRecoverConfirmation(
          Named(new QCheckBox(QStringLiteral("&Recover All Action Confirmation"), this), "cbRecoverConfirmation"))
{
    setObjectName(QStringLiteral("DialogsOptionsFrame"));
    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* box : {cbQueryDelete, cbQueryCut, cbQueryEncryptFile, cbRecoverConfirmation})
        layout->addWidget(box);
    layout->addStretch(1);
    // A click leaves the grey state for good: the box then sets all its confirmations alike.
    const auto touched = [](QCheckBox* ABox, bool& ATouched) {
        ATouched = true;
        ABox->setTristate(false);
    };
    // clicked fires only for the user's action, not for setCheckState, so loading the boxes in
    // Initialize does not mark them as touched.
    connect(cbQueryDelete, &QCheckBox::clicked, this, [this, touched] { touched(cbQueryDelete, FDeleteTouched); });
    connect(cbQueryCut, &QCheckBox::clicked, this, [this, touched] { touched(cbQueryCut, FCutTouched); });
    // Ticking this box also ticks the two group boxes. Setting them from code raises no clicked
    // signal, so their flags are set here by hand. Unticking it leaves them as they are.
    connect(cbRecoverConfirmation, &QCheckBox::toggled, this, [this, touched](bool AChecked) {
        if (!AChecked)
            return;
        for (auto [box, flag] : {std::pair{cbQueryDelete, &FDeleteTouched}, std::pair{cbQueryCut, &FCutTouched}}) {
            touched(box, *flag);
            box->setCheckState(Qt::Checked);
        }
    });
}

QString TDialogsOptionsFrame::GetTitle() const
{
    return TKdRSStore::Sole().Get(QStringLiteral("OptionsSubTypeName_Dialogs"));
}

void TDialogsOptionsFrame::Initialize()
{
    const TOptions& options = TOptions::Sole();
    const Qt::CheckState deleteState =
        StateOf({options.DeleteRecordConfirmation(), options.DeleteRecordInEditFormConfirmation(),
                 options.DeleteEventInCalendarConfirmation(), options.DeleteEventInReminderConfirmation(),
                 options.DeleteInStickyNoteFormConfirmation()});
    const Qt::CheckState cutState =
        StateOf({options.CutRecordConfirmation(), options.CutEventInCalendarConfirmation()});
    for (auto [box, state] : {std::pair{cbQueryDelete, deleteState}, std::pair{cbQueryCut, cutState}}) {
        // Only a mixed group gets the third state; otherwise clicks would cycle through grey. From
        // grey, the user's first click goes to ticked.
        box->setTristate(state == Qt::PartiallyChecked);
        box->setCheckState(state);
    }
    cbQueryEncryptFile->setChecked(options.EncryptFileConfirmation());
    cbRecoverConfirmation->setChecked(false);
    // The flags are cleared after the boxes are set, so the page starts out untouched.
    FDeleteTouched = false;
    FCutTouched = false;
}

TOptionsKinds TDialogsOptionsFrame::SaveData()
{
    TOptions& options = TOptions::Sole();
    // Past a click the box has two states only, so the test for Checked gives a plain yes or no
    // for the five options.
    if (FDeleteTouched) {
        const bool ask = cbQueryDelete->checkState() == Qt::Checked;
        options.SetDeleteRecordConfirmation(ask);
        options.SetDeleteRecordInEditFormConfirmation(ask);
        options.SetDeleteEventInCalendarConfirmation(ask);
        options.SetDeleteEventInReminderConfirmation(ask);
        options.SetDeleteInStickyNoteFormConfirmation(ask);
    }
    if (FCutTouched) {
        const bool ask = cbQueryCut->checkState() == Qt::Checked;
        options.SetCutRecordConfirmation(ask);
        options.SetCutEventInCalendarConfirmation(ask);
    }
    if (cbRecoverConfirmation->isChecked())
        options.RecoverAllActionConfirmation();
    // After the erase, so the box's state survives it.
    if (cbQueryEncryptFile->isChecked() != options.EncryptFileConfirmation())
        options.SetEncryptFileConfirmation(cbQueryEncryptFile->isChecked());
    // Starts a new round: without these resets a second save would write the groups and recover
    // the confirmations again.
    FDeleteTouched = false;
    FCutTouched = false;
    cbRecoverConfirmation->setChecked(false);
    return {};
}
