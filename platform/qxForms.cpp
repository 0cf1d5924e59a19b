#include "qxForms.h"

#include "qxException.h"

#include <QCoreApplication>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace {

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

namespace Application {

QWidget* MainForm() { return TheMainForm(); }
void SetMainForm(QWidget* form) { TheMainForm() = form; }
QString Title() { return TheTitle().isEmpty() ? QCoreApplication::applicationName() : TheTitle(); }
void SetTitle(const QString& title) { TheTitle() = title; }
void ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void HandleException(std::exception_ptr AError)
{
    if (!AError)
        return;
    if (ExceptionHandler()) {
        ExceptionHandler()(AError);
        return;
    }
    QString message;
    try {
        std::rethrow_exception(AError);
    } catch (const EAbort&) {
        return;
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    QMessageBox::critical(QApplication::activeWindow(), Title(), message);
}

void SetExceptionHandler(std::function<void(std::exception_ptr)> AHandler) { ExceptionHandler() = std::move(AHandler); }

}  // namespace Application
