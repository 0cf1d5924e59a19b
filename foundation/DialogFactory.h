#pragma once
// TDialogFactory: every file dialog of the program, made by purpose with the filter texts of the library string
// store (turned into Qt's name filters when the dialog runs) and the same options per purpose. The factory makes
// and configures; the caller runs Execute, reads the file name and frees the dialog (it is owned by the caller's
// unique_ptr; its Qt parent is the owner form, so the dialog shows over it).

#include "qxMessageForm.h"

#include <memory>

class QWidget;

namespace TDialogFactory {

// The option sets by purpose.
extern const TOpenOptions StandardOpenOptions;
extern const TOpenOptions MultiSelectOpenOptions;
extern const TOpenOptions StandardSaveOptions;

// An open or save dialog of the given qx class, owned by AOwner (the active form when null), with the options and
// the filter; a non-empty initial folder is set without a trailing separator.
template <class TDialogClass>
std::unique_ptr<TDialogClass> CreateDialog(QWidget* AOwner, const QString& AInitialDir, const QString& AFilter,
                                           const TOpenOptions& AOptions);

std::unique_ptr<TqxOpenDialog> CreateOpenAllFilesDialog(QWidget* AOwner, const QString& AInitialDir, bool AMultiSelect);
std::unique_ptr<TqxOpenDialog> CreateOpenCSVFileDialog(QWidget* AOwner, const QString& AInitialDir);
std::unique_ptr<TqxOpenPictureDialog> CreateOpenPictureDialog(QWidget* AOwner, const QString& AInitialDir);
std::unique_ptr<TqxOpenDialog> CreateOpenRichViewSupportedFileDialog(QWidget* AOwner, const QString& AInitialDir);
std::unique_ptr<TqxOpenDialog> CreateOpenTextFileDialog(QWidget* AOwner, const QString& AInitialDir);
std::unique_ptr<TqxOpenDialog> CreateOpenSoundFileDialog(QWidget* AOwner, const QString& AInitialDir);
std::unique_ptr<TqxSaveDialog> CreateSaveAsDialog(QWidget* AOwner, const QString& AInitialDir);
std::unique_ptr<TqxSaveDialog> CreateSaveCSVFileDialog(QWidget* AOwner, const QString& AInitialDir);
std::unique_ptr<TqxSaveDialog> CreateSaveHtmlFileDialog(QWidget* AOwner, const QString& AInitialDir);
std::unique_ptr<TqxSaveDialog> CreateSaveRichViewSupportedFileDialog(QWidget* AOwner, const QString& AInitialDir);
std::unique_ptr<TqxSaveDialog> CreateSaveTextFileDialog(QWidget* AOwner, const QString& AInitialDir);

// The folder without trailing separators ("/" itself stays).
QString WithoutTrailingDelimiter(const QString& ADir);
// The owner a dialog gets: AOwner, else the active form.
QWidget* OwnerOf(QWidget* AOwner);

template <class TDialogClass>
std::unique_ptr<TDialogClass> CreateDialog(QWidget* AOwner, const QString& AInitialDir, const QString& AFilter,
                                           const TOpenOptions& AOptions)
{
    auto dialog = std::make_unique<TDialogClass>(OwnerOf(AOwner));
    dialog->Options = AOptions;
    dialog->Filter = AFilter;
    if (!AInitialDir.isEmpty())
        dialog->InitialDir = WithoutTrailingDelimiter(AInitialDir);
    return dialog;
}

}  // namespace TDialogFactory
