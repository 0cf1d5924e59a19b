/*
 * Runs a caller's operation inside a modal loop on the main thread. Show creates the form, makes
 * it the current one and enters ShowModal; showEvent starts the timer, and TimerStep runs the
 * operation, stores any exception and sets the modal result, after which Show deletes the form and
 * rethrows. The static progress calls find their form through the shared current pointer, so the
 * operation needs no reference to it. Progress updates pump events, which is how a click on Cancel
 * gets in while the operation runs.
 */
#include "qxBusyForm.h"

#include "UIUtils.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxRSStore.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

// A QPointer turns null by itself when the form is destroyed, so the progress calls then find no
// window and return.
QPointer<TqxBusyForm>& CurrentForm()
{
    static QPointer<TqxBusyForm> form;
    return form;
}

constexpr int ClientWidth = 366;
constexpr int ClientHeight = 100;
constexpr int CancelRowHeight = 36;

}  // namespace

TqxBusyForm::TqxBusyForm(QWidget* AOwner, const QString& AInfo, std::function<void()> AProc, bool ACanCancel)
    : TqxBaseForm(AOwner ? AOwner : Application::MainForm()),
      lblInfo(new QLabel(QStringLiteral("Please wait..."), this)),
      pb(new QProgressBar(this)),
      tmr(new QTimer(this)),
      btnCancel(new QPushButton(TqxRSStore::Sole().Get(QStringLiteral("CancelMsg")), this)),
      FProc(std::move(AProc)),
      FInfo(AInfo)
{
    setObjectName(QStringLiteral("qxBusyForm"));
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    pb->setObjectName(QStringLiteral("pb"));
    tmr->setObjectName(QStringLiteral("tmr"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    // A thin frame and no caption.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    // The cancel button sits below the normal client area, so the window is 100 pixels high
    // without it and 136 with it.
    setFixedSize(ClientWidth, ClientHeight + (ACanCancel ? CancelRowHeight : 0));
    setCursor(Qt::WaitCursor);

    lblInfo->setGeometry(24, 20, 317, 49);
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setWordWrap(true);
    lblInfo->setTextFormat(Qt::PlainText);
    if (!FInfo.isEmpty())
        lblInfo->setText(FInfo);

    pb->setGeometry(24, 75, 317, 17);
    pb->setTextVisible(false);
    pb->setRange(0, pb->width());  // one unit per pixel
    pb->setValue(0);

    btnCancel->setVisible(ACanCancel);
    btnCancel->setGeometry(ClientWidth - 24 - 88, ClientHeight, 88, 26);
    btnCancel->setCursor(Qt::ArrowCursor);
    // Otherwise the dialog could take the button as its default, and Enter would cancel the
    // operation.
    btnCancel->setAutoDefault(false);
    // The click only sets a flag. The operation goes on until a progress or sub-task call reaches
    // CheckCancel, which throws on the operation's own stack.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        FCancelRequested = true;
        btnCancel->setEnabled(false);
    });

    tmr->setInterval(100);
    // The operation pumps events while it runs, so a repeating timer could fire again and start it
    // a second time.
    tmr->setSingleShot(true);
    connect(tmr, &QTimer::timeout, this, &TqxBusyForm::TimerStep);
}

void TqxBusyForm::Show(QWidget* AOwner, const QString& AInfo, const std::function<void()>& AProc,
                       const std::function<bool()>& AShowPredicate, bool ACanCancel)
{
    // No form is made here, so progress calls from AProc reach an outer busy window if one is
    // current, and otherwise do nothing.
    if (AShowPredicate && !AShowPredicate()) {
        AProc();
        return;
    }
    // A busy window shown from inside another's operation hands the progress back to the outer one afterwards.
    const QPointer<TqxBusyForm> previous = CurrentForm();
    QPointer<TqxBusyForm> form = new TqxBusyForm(AOwner, AInfo, AProc, ACanCancel);
    // Declared outside the block so that the error outlives the form, which is deleted at the end
    // of the block.
    std::exception_ptr error;
    {
        // The destructor runs on a normal exit and on an exception alike, so the form is deleted
        // and the previous one becomes current again either way.
        struct TRelease {
            QPointer<TqxBusyForm>& Form;
            const QPointer<TqxBusyForm>& Previous;
            ~TRelease()
            {
                delete Form.data();
                CurrentForm() = Previous;
            }
        } release{form, previous};
        CurrentForm() = form;
        TUIUtils::TBusyCursor busy;
        Application::ProcessMessages();
        form->ShowModal();
        // The form may have been destroyed along with its owner during the modal loop, so the
        // pointer is tested before FError is read.
        if (form)
            error = form->FError;
    }
    if (error)
        std::rethrow_exception(error);
}

TqxBusyForm* TqxBusyForm::Current() { return CurrentForm(); }

bool TqxBusyForm::CancelRequested()
{
    TqxBusyForm* form = CurrentForm();
    return form && form->FCancelRequested;
}

void TqxBusyForm::StartSubTask(float APercent)
{
    TqxBusyForm* form = CurrentForm();
    if (!form)
        return;
    form->CheckCancel();
    // Shares multiply down the stack: a 0.4 sub-task inside a 0.5 sub-task pushes 0.2, so its
    // progress covers a fifth of the whole bar.
    form->FProgressFactors.push_back(APercent * form->FProgressFactors.back());
}

void TqxBusyForm::EndSubTask()
{
    TqxBusyForm* form = CurrentForm();
    if (!form)
        return;
    form->CheckCancel();
    if (form->FProgressFactors.size() <= 1)
        return;  // the whole task is not a sub-task
    const float factor = form->FProgressFactors.back();
    form->FProgressFactors.pop_back();
    form->FProgressRelativePosition += int(float(form->pb->maximum()) * factor);
}

void TqxBusyForm::UpdateProgress(float APercent)
{
    TqxBusyForm* form = CurrentForm();
    if (!form)
        return;
    // SetProgress pumps events before the check, so a Cancel click waiting in the queue ends the
    // operation in this same call.
    form->SetProgress(APercent);
    form->CheckCancel();
}

void TqxBusyForm::UpdateProgress(int APosition, int AMax)
{
    // With a zero or negative AMax the call does nothing at all: no division, no event pumping and
    // no cancel check.
    if (AMax > 0)
        UpdateProgress(float(APosition) / float(AMax));
}

void TqxBusyForm::SetProgress(float AFraction)
{
    const int max = pb->maximum();
    // The fraction is scaled by the current share and added to what finished sub-tasks earned.
    // With 158 of 317 units earned and a share of 0.5, a fraction of 0.5 adds 79 and puts the bar
    // near 237.
    const int earned = int(float(max) * (AFraction * FProgressFactors.back()));
    const float fraction = float(earned + FProgressRelativePosition) / float(max);
    pb->setValue(qBound(0, int(float(max) * fraction), max));
    pb->repaint();
    Application::ProcessMessages();
}

void TqxBusyForm::CheckCancel() const
{
    if (FCancelRequested)
        throw EAbort();
}

void TqxBusyForm::EndLocalize()
{
    btnCancel->setText(TqxRSStore::Sole().Get(QStringLiteral("CancelMsg")));
    // The caller's text is no design text: it stays whatever the language.
    if (!FInfo.isEmpty())
        lblInfo->setText(FInfo);
}

void TqxBusyForm::showEvent(QShowEvent* AEvent)
{
    TqxBaseForm::showEvent(AEvent);
    // Showing the form again after the operation has ended must not run it a second time.
    if (!FDone)
        tmr->start();
}

void TqxBusyForm::closeEvent(QCloseEvent* AEvent)
{
    if (FDone)
        TqxBaseForm::closeEvent(AEvent);
    else
        AEvent->ignore();
}

void TqxBusyForm::TimerStep()
{
    tmr->stop();
    // Lets the window paint before the operation takes over the main thread.
    Application::ProcessMessages();
    try {
        if (FProc)
            FProc();
    } catch (...) {
        // An exception must not cross the event loop; Show hands it to its caller.
        FError = std::current_exception();
    }
    pb->setValue(pb->maximum());
    pb->repaint();
    Application::ProcessMessages();
    // Set before the modal result, because closeEvent ignores a close while FDone is false.
    FDone = true;
    SetModalResult(mrOk);
}
