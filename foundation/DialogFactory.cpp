/*
 * Builds the open and save dialogs of the program, each set up for one kind of file. The Create
 * functions choose the dialog class, the filter key, the default extension and the option set;
 * Make looks the filter up in the resource store and puts the dialog together. The dialogs are
 * returned without being shown, and the caller owns them.
 */
#include "DialogFactory.h"

#include "UIUtils.h"
#include "qxRSStore.h"

namespace {

QString Filter(const char* AKey) { return TqxRSStore::Sole().Get(QString::fromLatin1(AKey)); }

// CreateDialog receives the owner, folder, filter text and options; the default extension is not
// among its arguments, so it is set on the finished dialog.
template <class TDialogClass>
std::unique_ptr<TDialogClass> Make(QWidget* AOwner, const QString& AInitialDir, const char* AFilterKey,
                                   const char* ADefaultExt, const TOpenOptions& AOptions)
{
    auto dialog = TDialogFactory::CreateDialog<TDialogClass>(AOwner, AInitialDir, Filter(AFilterKey), AOptions);
    dialog->DefaultExt = QString::fromLatin1(ADefaultExt);
    return dialog;
}

}  // namespace

namespace TDialogFactory {

// Opening demands a file that exists. The save set leaves that demand out, so a new name can be
// entered, and asks before overwriting instead.
const TOpenOptions StandardOpenOptions{ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing};
const TOpenOptions MultiSelectOpenOptions{ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing,
                                          ofAllowMultiSelect};
const TOpenOptions StandardSaveOptions{ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing};

QString WithoutTrailingDelimiter(const QString& ADir)
{
    QString dir = ADir;
    // Takes off several delimiters of either kind, so "/data//" becomes "/data". The last
    // character is kept, so the root "/" does not turn into an empty path.
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))))
        dir.chop(1);
    return dir;
}

QWidget* OwnerOf(QWidget* AOwner) { return TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm); }

std::unique_ptr<TqxOpenDialog> CreateOpenAllFilesDialog(QWidget* AOwner, const QString& AInitialDir, bool AMultiSelect)
{
    // AMultiSelect changes the option set only; the filter and the lack of a default extension
    // stay the same.
    return Make<TqxOpenDialog>(AOwner, AInitialDir, "OpenAllFilesDialogFilter", "",
                               AMultiSelect ? MultiSelectOpenOptions : StandardOpenOptions);
}

std::unique_ptr<TqxOpenDialog> CreateOpenCSVFileDialog(QWidget* AOwner, const QString& AInitialDir)
{
    return Make<TqxOpenDialog>(AOwner, AInitialDir, "OpenCSVFileDialogFilter", "csv", StandardOpenOptions);
}

std::unique_ptr<TqxOpenPictureDialog> CreateOpenPictureDialog(QWidget* AOwner, const QString& AInitialDir)
{
    // The one function here that returns the picture dialog class; the other open functions use
    // TqxOpenDialog.
    return Make<TqxOpenPictureDialog>(AOwner, AInitialDir, "OpenPictureDialogFilter", "", StandardOpenOptions);
}

std::unique_ptr<TqxOpenDialog> CreateOpenRichViewSupportedFileDialog(QWidget* AOwner, const QString& AInitialDir)
{
    return Make<TqxOpenDialog>(AOwner, AInitialDir, "OpenRichViewSupportedFileDialogFilter", "rtf",
                               StandardOpenOptions);
}

std::unique_ptr<TqxOpenDialog> CreateOpenTextFileDialog(QWidget* AOwner, const QString& AInitialDir)
{
    return Make<TqxOpenDialog>(AOwner, AInitialDir, "OpenTextFileDialogFilter", "txt", StandardOpenOptions);
}

std::unique_ptr<TqxOpenDialog> CreateOpenSoundFileDialog(QWidget* AOwner, const QString& AInitialDir)
{
    return Make<TqxOpenDialog>(AOwner, AInitialDir, "OpenSoundFileDialogFilter", "wav", StandardOpenOptions);
}

std::unique_ptr<TqxSaveDialog> CreateSaveAsDialog(QWidget* AOwner, const QString& AInitialDir)
{
    // Save dialogs read their filters under the "Open..." keys, so changing such a text alters the
    // open dialog with the same key as well.
    return Make<TqxSaveDialog>(AOwner, AInitialDir, "OpenAllFilesDialogFilter", "", StandardSaveOptions);
}

std::unique_ptr<TqxSaveDialog> CreateSaveCSVFileDialog(QWidget* AOwner, const QString& AInitialDir)
{
    return Make<TqxSaveDialog>(AOwner, AInitialDir, "OpenCSVFileDialogFilter", "csv", StandardSaveOptions);
}

std::unique_ptr<TqxSaveDialog> CreateSaveHtmlFileDialog(QWidget* AOwner, const QString& AInitialDir)
{
    // The HTML filter is used for saving only; no function here opens HTML files.
    return Make<TqxSaveDialog>(AOwner, AInitialDir, "OpenHtmlFileDialogFilter", "htm", StandardSaveOptions);
}

std::unique_ptr<TqxSaveDialog> CreateSaveRichViewSupportedFileDialog(QWidget* AOwner, const QString& AInitialDir)
{
    // Filter key and extension must stay in step with CreateOpenRichViewSupportedFileDialog, so
    // that saved files show up when opening.
    return Make<TqxSaveDialog>(AOwner, AInitialDir, "OpenRichViewSupportedFileDialogFilter", "rtf",
                               StandardSaveOptions);
}

std::unique_ptr<TqxSaveDialog> CreateSaveTextFileDialog(QWidget* AOwner, const QString& AInitialDir)
{
    return Make<TqxSaveDialog>(AOwner, AInitialDir, "OpenTextFileDialogFilter", "txt", StandardSaveOptions);
}

}  // namespace TDialogFactory
