#pragma once
// What the class library's forms and application object gave every window: the form with its modal results, and
// the application's main form and title. The message-dialog kinds are in qxMsgDlg.h.

#include <QDialog>
#include <QString>
#include <exception>
#include <functional>
#include <utility>

class QWidget;

// Modal results, with the class library's values (buttons and forms carry them).
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrClose = 8;
constexpr int mrAll = 12;
constexpr int mrNoToAll = 13;
constexpr int mrYesToAll = 14;

// The class library's form: a QDialog that shows modally with ShowModal and closes as soon as it gets a modal
// result; Escape and the close button give mrCancel, and Escape closes it only while it shows modally (a main
// window or an embedded page stays). Owned by its Qt parent.
class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget* AOwner = nullptr);

    // Shows the form modally and returns its modal result.
    virtual int ShowModal();
    bool InShowModal() const { return FInShowModal; }
    int ModalResult() const { return result(); }
    // A result other than mrNone closes the form while it shows modally.
    void SetModalResult(int AModalResult);

public slots:
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    bool FInShowModal = false;
};

// The application object: the main form (the first form a program makes its main one) and the title.
namespace Application {

QWidget* MainForm();
void SetMainForm(QWidget* AForm);
// The program's title ("file name - product name"); kept apart from Qt's display name, which Qt appends to
// window titles on some platforms. Without a title set, the application's name.
QString Title();
void SetTitle(const QString& ATitle);
// Handles the events waiting in the queue (the class library's ProcessMessages).
void ProcessMessages();

// The default handler of an exception that an event handler let through (an exception must not cross Qt's event
// loop, so timers and slots that run the program's code hand it here through Guarded). EAbort is silent; anything
// else shows its message in a message box, unless the program installed a handler of its own. Never raises: what
// an installed handler lets through is logged.
void HandleException(std::exception_ptr AError) noexcept;
// Replaces the default handler; an empty function restores it.
void SetExceptionHandler(std::function<void(std::exception_ptr)> AHandler);

// The one guard of program code that the event loop runs (a slot, a timer, a queued call, a posted message): runs
// ACode at once and hands whatever it lets through to HandleException, so no exception crosses the loop.
template <class F>
void Guarded(F&& ACode) noexcept
{
    try {
        std::forward<F>(ACode)();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

}  // namespace Application
