/*
 * Runs the page-setup, print and preview dialogs over one lazily created QPrinter, so page
 * settings chosen in one dialog carry over to the next. Printing and previewing both end in
 * PaintDocument, which keeps their page rendering the same.
 */
#include "qxRVPrint.h"

#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QTextDocument>

namespace {

std::unique_ptr<TRVPrint>& Instance()
{
    static std::unique_ptr<TRVPrint> instance;
    return instance;
}

std::function<bool()>& InstalledHook()
{
    static std::function<bool()> hook;
    return hook;
}

}  // namespace

TRVPrint::TRVPrint() : FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TRVPrint& TRVPrint::Sole()
{
    std::unique_ptr<TRVPrint>& instance = Instance();
    if (!instance) {
        instance.reset(new TRVPrint);
        // QPrinter talks to the print plugin, which goes with the application object.
        qAddPostRoutine([] { FreeSole(); });
    }
    return *instance;
}

// Resetting an empty pointer does nothing, so this may run again at exit after an earlier call. A
// later Sole builds a new printer with fresh settings and registers the routine again.
void TRVPrint::FreeSole() { Instance().reset(); }

bool TRVPrint::PrinterInstalled()
{
    if (InstalledHook())
        return InstalledHook()();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void TRVPrint::SetPrinterInstalledHook(std::function<bool()> AHook) { InstalledHook() = std::move(AHook); }

bool TRVPrint::PageSetup(QWidget* AParent)
{
    QPageSetupDialog dialog(FPrinter.get(), AParent);
    return dialog.exec() == QDialog::Accepted;
}

bool TRVPrint::Print(const QTextDocument& ADocument, QWidget* AParent)
{
    QPrintDialog dialog(FPrinter.get(), AParent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PaintDocument(ADocument, *FPrinter);
    return true;
}

void TRVPrint::Preview(const QTextDocument& ADocument, QWidget* AParent)
{
    QPrintPreviewDialog dialog(FPrinter.get(), AParent);
    // The document is captured by reference, which holds because exec blocks until the dialog
    // closes. Each repaint request renders the pages anew.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this, &ADocument](QPrinter* APrinter) { PaintDocument(ADocument, *APrinter); });
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

void TRVPrint::PaintDocument(const QTextDocument& ADocument, QPrinter& APrinter) { ADocument.print(&APrinter); }
