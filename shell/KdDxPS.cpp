/*
 * Prints a control through one shared printer object, so choices made in the page setup dialog
 * also hold for the preview and the direct print. The three entry points differ only in the dialog
 * around that printer; PrintTo does the drawing, with the print font set on the control for that
 * time.
 */
#include "KdDxPS.h"

#include "Options.h"
#include "qxForms.h"
#include "qxGraphics.h"
#include "qxScheduler.h"

#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QWidget>

namespace TKdDxPS {

namespace {

QPrinter* SolePrinter = nullptr;

QPrinter& Printer()
{
    if (!SolePrinter) {
        SolePrinter = new QPrinter(QPrinter::HighResolution);
        // Runs while the application object is being destroyed; the printer must not outlive it.
        qAddPostRoutine([] {
            delete SolePrinter;
            SolePrinter = nullptr;
        });
    }
    return *SolePrinter;
}

}  // namespace

TFont LinkFont(const QWidget* AComponent)
{
    TFont font;
    if (qobject_cast<const TScheduler*>(AComponent))
        TOptions::Sole().GetCalendarFont(font);
    else
        TOptions::Sole().GetRecordListFont(font);
    return font;
}

void PrintTo(QWidget* AComponent, QPrinter& APrinter)
{
    const QFont shown = AComponent->font();
    // Puts the screen font back on each way out, including the early returns below.
    const auto restore = qScopeGuard([AComponent, shown] { AComponent->setFont(shown); });
    AComponent->setFont(LinkFont(AComponent).Font);
    // The scheduler lays its page out in screen pixels and scales them to the printer's resolution, so its
    // text prints in the size of its font.
    if (auto* scheduler = qobject_cast<TScheduler*>(AComponent)) {
        scheduler->Print(APrinter, QString());
        return;
    }
    QPainter painter;
    if (!painter.begin(&APrinter))
        return;
    const QRect page = APrinter.pageLayout().paintRectPixels(APrinter.resolution());
    // The control as it stands, scaled to fit the page.
    const QSize size = AComponent->size();
    // The smaller ratio keeps the proportions and fits both sides: a page of 4800 x 6800 and a
    // control of 1200 x 800 give min(4, 8.5) = 4. The lower bound of 1 avoids a division by zero
    // for an empty control.
    const double scale =
        std::min(double(page.width()) / std::max(1, size.width()), double(page.height()) / std::max(1, size.height()));
    painter.scale(scale, scale);
    AComponent->render(&painter);
    painter.end();
}

void PageSetup(QWidget* AComponent)
{
    if (!AComponent)
        return;
    QPageSetupDialog dialog(&Printer(), AComponent->window());
    dialog.exec();
}

void PrintPreview(QWidget* AComponent)
{
    if (!AComponent)
        return;
    QPrintPreviewDialog dialog(&Printer(), AComponent->window());
    // The dialog can ask for the pages again, for instance after a change of orientation, so each
    // request draws afresh.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [AComponent](QPrinter* APrinter) {
        Application::Guarded([AComponent, APrinter] { PrintTo(AComponent, *APrinter); });
    });
    dialog.exec();
}

void Print(QWidget* AComponent)
{
    if (AComponent)
        PrintTo(AComponent, Printer());
}

}  // namespace TKdDxPS
