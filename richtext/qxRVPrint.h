#pragma once
// The print engine of the rich-text editors, once for the program: one printer whose page setup every editor
// shares, the print and preview dialogs, and the page rendering both use.

#include <QPrinter>
#include <functional>
#include <memory>

class QTextDocument;
class QWidget;

class TRVPrint {
public:
    static TRVPrint& Sole();
    // Frees the printer (at the end of the program, before the application object goes).
    static void FreeSole();

    // Whether the system has a printer; tests install their own answer.
    static bool PrinterInstalled();
    static void SetPrinterInstalledHook(std::function<bool()> AHook);

    QPrinter& Printer() { return *FPrinter; }
    // The page-setup dialog over the printer; true on OK.
    bool PageSetup(QWidget* AParent);
    // The print dialog, then the pages; true when printed.
    bool Print(const QTextDocument& ADocument, QWidget* AParent);
    // The preview, maximised, modal; its print button prints on the same printer.
    void Preview(const QTextDocument& ADocument, QWidget* AParent);
    // The pages of the document on the printer (what the preview shows).
    void PaintDocument(const QTextDocument& ADocument, QPrinter& APrinter);

private:
    TRVPrint();
    std::unique_ptr<QPrinter> FPrinter;
};
