/*
 * Runs Qt's dialogs behind the class library's fields. Execute finds a parent window and goes
 * through TaskModalDialog to the Run of the concrete dialog, which copies its fields into a Qt
 * dialog on the stack, shows it with RunModal and reads the result back. A cancelled dialog
 * returns before that, so the fields keep their values.
 */
#include "qxCommonDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFontDialog>
#include <QRegularExpression>
#include <QWidget>

QStringList FilterToNameFilters(const QString& AFilter)
{
    QStringList result;
    const QStringList parts = AFilter.split(QLatin1Char('|'));
    // Description and patterns come in pairs; a last part without a partner is dropped, so an
    // empty filter gives no name filters.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns;
        for (QString pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        // Qt reads the patterns from the last parentheses, so the description's own list makes way for them.
        static const QRegularExpression trailingList(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        description.remove(trailingList);
        // "Text (*.txt;*.log)|*.txt;*.log" ends up as "Text (*.txt *.log)". Both arguments go in
        // at once, so a "%2" inside a description stays as it is.
        result << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return result;
}

TCommonDialog::TCommonDialog(QObject* AOwner) : FOwner(AOwner) {}

TCommonDialog::~TCommonDialog() = default;

bool TCommonDialog::Execute() { return TaskModalDialog(DefaultParentWindow()); }

bool TCommonDialog::TaskModalDialog(QWidget* AParentWindow) { return Run(AParentWindow); }

QWidget* TCommonDialog::DefaultParentWindow() const
{
    // The owner need not be a widget: the nearest widget among it and its parents decides.
    for (QObject* o = Owner(); o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<QWidget*>(o)->window();
    return QApplication::activeWindow();
}

int TCommonDialog::RunModal(QDialog& ADialog)
{
    if (!Title.isEmpty())
        ADialog.setWindowTitle(Title);
    FHandle = &ADialog;
    const int result = ADialog.exec();
    // The dialog belongs to the caller, so Handle is valid just for the time of exec.
    FHandle = nullptr;
    return result;
}

bool TOpenDialog::Run(QWidget* AParentWindow)
{
    QFileDialog dialog(AParentWindow);
    dialog.setAcceptMode(Mode());
    // A save dialog ignores the multi-select and must-exist options, as its file may be new.
    const bool save = Mode() == QFileDialog::AcceptSave;
    if (Options.contains(ofAllowMultiSelect) && !save)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (Options.contains(ofFileMustExist) && !save)
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negative one: without ofOverwritePrompt an existing file is accepted
    // without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !Options.contains(ofOverwritePrompt));
    dialog.setOption(QFileDialog::ReadOnly, Options.contains(ofReadOnly));
    const QStringList filters = FilterToNameFilters(Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1 and is held within the list: with two filters, 0 selects the
        // first and 5 the second.
        dialog.selectNameFilter(filters.value(qBound(1, FilterIndex, int(filters.size())) - 1));
    }
    dialog.setDefaultSuffix(DefaultExt);
    if (!InitialDir.isEmpty())
        dialog.setDirectory(InitialDir);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    if (RunModal(dialog) != QDialog::Accepted)
        return false;
    Files = dialog.selectedFiles();
    FileName = Files.value(0);
    // Back to counting from 1; a filter that is not found (-1) gives 0, which the next run takes
    // as the first.
    FilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return !FileName.isEmpty();
}

bool TColorDialog::Run(QWidget* AParentWindow)
{
    QColorDialog dialog(ColorToQColor(Color), AParentWindow);
    if (RunModal(dialog) != QDialog::Accepted)
        return false;
    Color = QColorToColor(dialog.selectedColor());
    return true;
}

bool TFontDialog::Run(QWidget* AParentWindow)
{
    QFontDialog dialog(Font.Font, AParentWindow);
    if (RunModal(dialog) != QDialog::Accepted)
        return false;
    Font.Font = dialog.selectedFont();
    return true;
}
