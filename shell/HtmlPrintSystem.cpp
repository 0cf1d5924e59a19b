/*
 * Loads one HTML report at a time into a text document and runs print, preview or page setup on
 * it. Navigate starts a zero-delay timer, DocumentComplete does the load when the timer fires, and
 * a command stored in FTodoCmd is then run. After a command the empty page is loaded, so a report
 * serves one command. FReady tells Run whether to act at once or to store the command.
 */
#include "HtmlPrintSystem.h"

#include "ShellLog.h"
#include "qxForms.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

namespace {

const QString BlankURL = QStringLiteral("about:blank");

bool IsBlank(const QString& AURL) { return AURL.compare(BlankURL, Qt::CaseInsensitive) == 0; }

// The local file a URL names; empty for anything else.
QString LocalFile(const QString& AURL)
{
    const QUrl url(AURL);
    if (url.isLocalFile())
        return url.toLocalFile();
    // A Windows path such as "C:/r/a.html" parses as a URL with the scheme "c", so the
    // absolute-path test lets it through. An "http:" address fails both tests and gives an empty
    // string.
    return url.scheme().isEmpty() || QFileInfo(AURL).isAbsolute() ? AURL : QString();
}

}  // namespace

THtmlPrintSystem::THtmlPrintSystem(QWidget* AParent)
    : QObject(AParent),
      FDocument(std::make_unique<QTextDocument>()),
      FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      FParent(AParent),
      FLoadTimer(new QTimer(this))
{
    FLoadTimer->setSingleShot(true);
    FLoadTimer->setInterval(0);
    connect(FLoadTimer, &QTimer::timeout, this, [this] { Application::Guarded([this] { DocumentComplete(); }); });
    FCommandRunner = [](THtmlPrintSystem& ASender, TCommand ACommand) { ASender.RunDialog(ACommand); };
}

// Defined here because the unique_ptr members need the complete QTextDocument and QPrinter types
// to delete them; the header only declares those classes.
THtmlPrintSystem::~THtmlPrintSystem() = default;

void THtmlPrintSystem::Navigate(const QString& AURL)
{
    FURL = AURL;
    FReady = false;
    FTodoCmd = cmdNone;
    emit ProgressChanged(this, 0, 100);
    // Completes on the event loop, so a command given right after Navigate waits for the document.
    FLoadTimer->start();
}

void THtmlPrintSystem::DocumentComplete()
{
    QString html;
    if (!IsBlank(FURL)) {
        const QString file = LocalFile(FURL);
        QFile in(file);
        if (!file.isEmpty() && in.open(QIODevice::ReadOnly))
            html = QString::fromUtf8(in.readAll());
        else
            qCWarning(lcShell) << "The report" << FURL << "was not loaded:"
                               << (file.isEmpty() ? QStringLiteral("not a local file") : in.errorString());
        FDocument->setMetaInformation(
            QTextDocument::DocumentUrl,
            QUrl::fromLocalFile(QFileInfo(file).absolutePath() + QLatin1Char('/')).toString());
    }
    FDocument->setHtml(html);
    FReady = true;
    emit ProgressChanged(this, 100, 100);
    if (!IsBlank(FURL))
        emit ReadyChanged(this);
    if (FTodoCmd != cmdNone) {
        // The command is copied and cleared before it runs, because a modal dialog spins the event
        // loop and the field must not still show it as waiting.
        const TCommand command = FTodoCmd;
        FTodoCmd = cmdNone;
        FCommandRunner(*this, command);
        // Navigate has set FTodoCmd to cmdNone, so the empty page's own completion runs no command
        // and the chain ends.
        Navigate(BlankURL);
    }
}

void THtmlPrintSystem::Run(TCommand ACommand)
{
    if (FReady) {
        FCommandRunner(*this, ACommand);
        Navigate(BlankURL);
    } else {
        // There is a single slot: Print followed by PrintPreview during one load runs just the
        // preview.
        FTodoCmd = ACommand;
    }
}

void THtmlPrintSystem::Print(const QString& AURL)
{
    Navigate(AURL);
    // Must come after Navigate, which clears the waiting command.
    FTodoCmd = cmdPrint;
}

void THtmlPrintSystem::Print() { Run(cmdPrint); }

void THtmlPrintSystem::PrintPreview(const QString& AURL)
{
    Navigate(AURL);
    FTodoCmd = cmdPrintPreview;
}

void THtmlPrintSystem::PrintPreview() { Run(cmdPrintPreview); }

void THtmlPrintSystem::PageSetup()
{
    // Page setup needs no report, so the empty page replaces whatever was loaded.
    Navigate(BlankURL);
    FTodoCmd = cmdPageSetup;
}

void THtmlPrintSystem::PrintTo(QPrinter& APrinter) const { FDocument->print(&APrinter); }

void THtmlPrintSystem::RunDialog(TCommand ACommand)
{
    switch (ACommand) {
    case cmdPrint: {
        QPrintDialog dialog(FPrinter.get(), FParent);
        if (dialog.exec() == QDialog::Accepted)
            PrintTo(*FPrinter);
        break;
    }
    case cmdPrintPreview: {
        QPrintPreviewDialog dialog(FPrinter.get(), FParent);
        // The preview may ask for painting again, for example after a layout change, so the
        // document is printed anew onto the printer passed in.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter* APrinter) { PrintTo(*APrinter); });
        dialog.exec();
        break;
    }
    case cmdPageSetup: {
        QPageSetupDialog dialog(FPrinter.get(), FParent);
        dialog.exec();
        break;
    }
    case cmdNone: break;
    }
}
