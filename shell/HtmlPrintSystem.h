#pragma once
// THtmlPrintSystem: prints and previews the generated HTML reports. A report file is loaded into a QTextDocument
// (no script of a report runs), one command at a time: Print, PrintPreview and PageSetup given while a document
// loads wait for it, and the next Navigate drops a waiting command. Loading completes on the event loop after
// Navigate, as a browser's would; listeners hear Ready for every document but the empty page ("about:blank")
// and ProgressChanged with the progress and its maximum. The printer's page layout is kept between commands.
// Owned by its parent (the main window, which makes one on first use).

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QPrinter;
class QTextDocument;
class QTimer;
class QWidget;

class THtmlPrintSystem : public QObject {
    Q_OBJECT
public:
    // The command numbers the report dialog knows.
    enum TCommand { cmdNone = 0, cmdPrint = 6, cmdPrintPreview = 7, cmdPageSetup = 8 };
    // Runs a command on the loaded document: the print dialog, the preview, the page setup (tests replace it).
    using TCommandRunner = std::function<void(THtmlPrintSystem& ASender, TCommand ACommand)>;

    explicit THtmlPrintSystem(QWidget* AParent);
    ~THtmlPrintSystem() override;

    // A local file (a path or a file URL) or "about:blank"; anything else loads as an empty page (logged).
    void Navigate(const QString& AURL);
    void Print(const QString& AURL);
    void Print();
    void PrintPreview(const QString& AURL);
    void PrintPreview();
    void PageSetup();

    const QString& URL() const { return FURL; }
    bool Ready() const { return FReady; }
    TCommand TodoCmd() const { return FTodoCmd; }
    QTextDocument& Document() const { return *FDocument; }
    QPrinter& Printer() const { return *FPrinter; }
    // The loaded document onto APrinter, no dialog.
    void PrintTo(QPrinter& APrinter) const;

    void SetCommandRunner(TCommandRunner ARunner) { FCommandRunner = std::move(ARunner); }

signals:
    void ReadyChanged(THtmlPrintSystem* ASender);
    void ProgressChanged(THtmlPrintSystem* ASender, int AProgress, int AProgressMax);

private:
    void Run(TCommand ACommand);
    void DocumentComplete();
    void RunDialog(TCommand ACommand);

    std::unique_ptr<QTextDocument> FDocument;
    std::unique_ptr<QPrinter> FPrinter;
    QWidget* FParent;
    QString FURL;
    bool FReady = false;
    TCommand FTodoCmd = cmdNone;
    // Completes the load on the event loop; a new Navigate restarts it.
    QTimer* FLoadTimer;
    TCommandRunner FCommandRunner;
};
