/*
 * Runs a series of file upgraders one after another and shows their progress. The form registers
 * itself with each upgrader as its progress reporter, so while StartUpgrade works it calls back
 * into SetItemState, SetProgress, UpgradeFinished and UpgradeFailed. Those progress calls also
 * process pending messages, which is how a click on Cancel gets through during the work. FRunning
 * tells whether a run is under way and changes what Cancel, Escape and the close button do. The
 * dialog ends with mrOk only when the last upgrader reports that it has finished.
 */
#include "UpgradeDBFileForm.h"

#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// Lets the initializer list create, name and store a widget in a single expression.
template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

}  // namespace

// The form keeps its own list of upgraders but does not own the objects. They must outlive it,
// because the destructor calls them once more.
TUpgradeDBFileForm::TUpgradeDBFileForm(QWidget* AOwner, std::vector<IDBFileUpgrader*> ADBFileUpgraders,
                                       bool AShowIsPureFirebirdFileOption)
    : TqxBaseForm(AOwner),
      FDBFileUpgraders(std::move(ADBFileUpgraders)),
      lblInfo(Named(new QLabel(this), "lblInfo")),
      lblUpgradeItems(Named(new QLabel(QStringLiteral("Upgrade items:"), this), "lblUpgradeItems")),
      lvUpgradeItems(Named(new QTreeWidget(this), "lvUpgradeItems")),
      lblProgress(Named(new QLabel(this), "lblProgress")),
      pbProgress(Named(new QProgressBar(this), "pbProgress")),
      cbIsPureFirebirdFile(Named(new QCheckBox(QStringLiteral("If it is a file on the server (it may be accessed "
                                                              "simultaneously by &multiple users), please check this "
                                                              "option first, then click \"Start\"."),
                                               this),
                                 "cbIsPureFirebirdFile")),
      btnStart(Named(new QPushButton(QStringLiteral("&Start"), this), "btnStart")),
      btnCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel"))
{
    setObjectName(QStringLiteral("UpgradeDBFileForm"));
    setWindowTitle(QStringLiteral("Upgrade File"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    lblInfo->setWordWrap(true);
    // The text includes a file name, which must not be read as markup.
    lblInfo->setTextFormat(Qt::PlainText);
    lblInfo->setMinimumWidth(420);
    lvUpgradeItems->setColumnCount(2);
    lvUpgradeItems->setHeaderHidden(true);
    lvUpgradeItems->setRootIsDecorated(false);
    lvUpgradeItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvUpgradeItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The item names take the spare width, leaving the second column for the states that
    // SetItemState writes.
    lvUpgradeItems->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    btnStart->setDefault(true);
    cbIsPureFirebirdFile->setVisible(AShowIsPureFirebirdFileOption);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(lblInfo);
    layout->addWidget(lblUpgradeItems);
    layout->addWidget(lvUpgradeItems);
    layout->addWidget(lblProgress);
    layout->addWidget(pbProgress);
    layout->addWidget(cbIsPureFirebirdFile);
    layout->addLayout(buttons);
    // A hidden check box takes no room: the buttons move up and the form shrinks by its height.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // All upgraders get their reporter now, before Start can be clicked, so even the first
    // progress call has a receiver.
    for (IDBFileUpgrader* upgrader : FDBFileUpgraders)
        upgrader->SetProgressReporter(this);
    connect(btnStart, &QPushButton::clicked, this, [this] { Application::Guarded([this] { btnStartClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Application::Guarded([this] { btnCancelClick(); }); });
    EndLocalize();
}

// The upgraders live on after the dialog, so they must let go of it; otherwise they would keep a
// pointer to a deleted form.
TUpgradeDBFileForm::~TUpgradeDBFileForm()
{
    for (IDBFileUpgrader* upgrader : FDBFileUpgraders)
        upgrader->SetProgressReporter(nullptr);
}

// True only if the run reached the end of the last upgrader; cancelling, failing or closing the
// dialog before the start gives false.
bool TUpgradeDBFileForm::Execute(const std::vector<IDBFileUpgrader*>& ADBFileUpgraders,
                                 bool AShowIsPureFirebirdFileOption, QWidget* AOwner)
{
    auto form = std::make_unique<TUpgradeDBFileForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm),
                                                     ADBFileUpgraders, AShowIsPureFirebirdFileOption);
    return form->ShowModal() == mrOk;
}

// All translated text that depends on a file is set in LoadUpgrader, so reloading the current
// upgrader is enough.
void TUpgradeDBFileForm::EndLocalize() { LoadUpgrader(FCurrentUpgraderIndex); }

// Shows the file name and item list of one upgrader. An index outside the list is ignored, which
// also covers an empty list of upgraders.
void TUpgradeDBFileForm::LoadUpgrader(int AIndex)
{
    if (AIndex < 0 || AIndex >= int(FDBFileUpgraders.size()))
        return;
    IDBFileUpgrader& upgrader = *FDBFileUpgraders[size_t(AIndex)];
    lblInfo->setText(TKdRSStore::Sole().Fmt(QStringLiteral("NeedUpgradeFileInfoFmt"),
                                            {QFileInfo(upgrader.GetOriginalFile()).fileName()}));
    lvUpgradeItems->clear();
    const QStringList items = upgrader.GetUpgradeItemTypes();
    for (int i = 0; i < items.size(); ++i) {
        if (!upgrader.ShowsItemProgress(i))
            continue;
        auto* row = new QTreeWidgetItem(lvUpgradeItems, {items[i]});
        // The row remembers its item index, because skipped items make the two differ: if item 1
        // of 0, 1 and 2 is not shown, item 2 sits in row 1 but is still reported as 2.
        row->setData(0, Qt::UserRole, i);
    }
}

// Runs all upgraders within this one click; a second start is ruled out by hiding the button
// first.
void TUpgradeDBFileForm::btnStartClick()
{
    // Upgraders can read this option through IsPureFirebirdFile during the run, so it must not
    // change once they have started.
    cbIsPureFirebirdFile->setEnabled(false);
    btnStart->hide();
    FRunning = true;
    // Resets the flag on every way out, including the early returns and an exception, so that the
    // window can be closed again.
    const auto stopped = qScopeGuard([this] { FRunning = false; });
    // Lets the hidden button and the disabled check box appear on screen before the first upgrader
    // takes over the thread.
    Application::ProcessMessages();
    for (int i = 0; i < int(FDBFileUpgraders.size()); ++i) {
        // Must be set before the upgrader starts: Cancel is sent to the upgrader at this index,
        // and UpgradeFinished compares it with the last one.
        FCurrentUpgraderIndex = i;
        // The list is refilled before the next upgrader starts, so the states it reports land on
        // its own rows.
        if (i > 0)
            LoadUpgrader(i);
        try {
            FDBFileUpgraders[size_t(i)]->StartUpgrade();
        } catch (const EAbort&) {
            // An abort is the user's own decision, so the dialog ends without a message. It is
            // caught ahead of the general handler below, which would show a warning.
            SetModalResult(mrCancel);
            return;
        } catch (const Exception& AError) {
            SetModalResult(mrCancel);
            TMsgBoxUtils::ShowWarning(AError.Message(), this);
            return;
        }
    }
}

// Before the start this just closes the dialog. During a run it asks first, and then only passes
// the request on.
void TUpgradeDBFileForm::btnCancelClick()
{
    if (!FRunning) {
        SetModalResult(mrCancel);
        return;
    }
    // Once the abort is agreed, further clicks are ignored while the upgrader winds down, so the
    // question does not come up twice.
    if (FAbort)
        return;
    if (TMsgBoxUtils::ShowYesNo(TKdRSStore::Sole().Get(QStringLiteral("QueryAbortUpgrade")), mbrYes, this)) {
        FAbort = true;
        // The dialog stays open here; it closes when the upgrader ends its work, through EAbort or
        // UpgradeFailed.
        FDBFileUpgraders[size_t(FCurrentUpgraderIndex)]->Cancel();
    }
}

void TUpgradeDBFileForm::closeEvent(QCloseEvent* AEvent)
{
    // While running, closing the window is Cancel and the window stays.
    if (FRunning) {
        // Without ignoring the event Qt would close the window in the middle of the upgrade.
        AEvent->ignore();
        Application::Guarded([this] { btnCancelClick(); });
        return;
    }
    TqxBaseForm::closeEvent(AEvent);
}

// Escape reaches a dialog through reject and not as a close event, so the check for a running
// upgrade is needed here as well.
void TUpgradeDBFileForm::reject()
{
    if (FRunning) {
        Application::Guarded([this] { btnCancelClick(); });
        return;
    }
    TqxBaseForm::reject();
}

// Finds the row by the stored item index and not by its position. An item that has no row, such as
// one left out by LoadUpgrader, changes nothing.
void TUpgradeDBFileForm::SetItemState(int AItemIndex, const QString& AState)
{
    for (int i = 0; i < lvUpgradeItems->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvUpgradeItems->topLevelItem(i);
        if (row->data(0, Qt::UserRole).toInt() != AItemIndex)
            continue;
        row->setText(1, AState);
        // Making the row current moves the highlight along with the work and scrolls the row into
        // view.
        lvUpgradeItems->setCurrentItem(row);
        Application::ProcessMessages();
        return;
    }
}

// Called often, so label and bar are touched only when their value changes. Messages are processed
// even without a change, which keeps Cancel responding.
void TUpgradeDBFileForm::SetProgress(const QString& ACaption, int APercent)
{
    if (lblProgress->text() != ACaption)
        lblProgress->setText(ACaption);
    if (pbProgress->value() != APercent)
        pbProgress->setValue(APercent);
    Application::ProcessMessages();
}

// Earlier upgraders finishing does not close the dialog: with three of them, indexes 0 and 1 let
// the loop in btnStartClick go on, and index 2 sets mrOk.
void TUpgradeDBFileForm::UpgradeFinished()
{
    if (FCurrentUpgraderIndex == int(FDBFileUpgraders.size()) - 1)
        SetModalResult(mrOk);
}

void TUpgradeDBFileForm::UpgradeFailed() { SetModalResult(mrCancel); }

// Asked by the upgraders through the reporter. When the option was not offered, the hidden check
// box is unchecked and the answer is false.
bool TUpgradeDBFileForm::IsPureFirebirdFile() { return cbIsPureFirebirdFile->isChecked(); }
