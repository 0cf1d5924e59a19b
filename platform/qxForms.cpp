#include "qxForms.h"

#include <QCoreApplication>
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

}  // namespace

namespace Application {

QWidget* MainForm() { return TheMainForm(); }
void SetMainForm(QWidget* form) { TheMainForm() = form; }
QString Title() { return TheTitle().isEmpty() ? QCoreApplication::applicationName() : TheTitle(); }
void SetTitle(const QString& title) { TheTitle() = title; }
void ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace Application
