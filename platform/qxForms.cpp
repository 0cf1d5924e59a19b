/*
 * Runs dialogs modally and keeps the application-wide main form, title and exception handler in
 * function-local statics. While ShowModal runs, a flag makes a new modal result call done(), which
 * ends exec() and becomes the return value.
 */
#include "qxForms.h"

#include "PlatformLog.h"
#include "qxException.h"

#include <QCoreApplication>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace {

// QPointer turns null when the form is destroyed, so MainForm() then gives nullptr, not a dangling
// pointer.
QPointer<QWidget>& TheMainForm()
{
    static QPointer<QWidget> form;
    return form;
}

QString& TheTitle()
{
    static QString title;
    return title;
}

std::function<void(std::exception_ptr)>& ExceptionHandler()
{
    static std::function<void(std::exception_ptr)> handler;
    return handler;
}

}  // namespace

TForm::TForm(QWidget* AOwner) : QDialog(AOwner) {}

int TForm::ShowModal()
{
    // The form may be deleted while exec() runs its event loop; the flag is a member, so it is
    // reset only if the form still exists.
    QPointer<TForm> alive(this);
    FInShowModal = true;
    setResult(mrNone);
    const int result = exec();
    if (alive)
        FInShowModal = false;
    return result;
}

void TForm::SetModalResult(int AModalResult)
{
    if (FInShowModal && AModalResult != mrNone)
        done(AModalResult);
    else
        setResult(AModalResult);
}

void TForm::accept() { done(mrOk); }

void TForm::reject() { done(mrCancel); }

void TForm::keyPressEvent(QKeyEvent* AEvent)
{
    // QDialog would reject the form on this key; QWidget's handler ignores it, so it can travel on
    // to the parent.
    if (!FInShowModal && AEvent->matches(QKeySequence::Cancel)) {
        QWidget::keyPressEvent(AEvent);
        return;
    }
    QDialog::keyPressEvent(AEvent);
}

namespace Application {

QWidget* MainForm() { return TheMainForm(); }
void SetMainForm(QWidget* AForm) { TheMainForm() = AForm; }
QString Title() { return TheTitle().isEmpty() ? QCoreApplication::applicationName() : TheTitle(); }
void SetTitle(const QString& ATitle) { TheTitle() = ATitle; }
void ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void HandleException(std::exception_ptr AError) noexcept
{
    if (!AError)
        return;
    try {
        if (ExceptionHandler()) {
            ExceptionHandler()(AError);
            return;
        }
        // Tested after the installed handler, which therefore receives aborts too.
        if (IsAbort(AError))
            return;
        QMessageBox::critical(QApplication::activeWindow(), Title(), ExceptionMessage(AError));
    } catch (...) {
        // An exception leaving this noexcept function would terminate the program, so a failing
        // handler or message box ends here in the log.
        qCWarning(lcPlatform) << "An error could not be shown:" << ExceptionMessage(AError)
                              << "; the handler failed with:" << ExceptionMessage(std::current_exception());
    }
}

void SetExceptionHandler(std::function<void(std::exception_ptr)> AHandler) { ExceptionHandler() = std::move(AHandler); }

}  // namespace Application
