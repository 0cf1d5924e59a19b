#pragma once
// TKdDialogFactory: the file dialogs of the product's own file kinds (backups, data files, holiday files), made
// like the foundation's (TDialogFactory) with the product's filters. The caller runs and frees the dialog.

#include "DialogFactory.h"

namespace TKdDialogFactory {

// "<product> Files (*.tcfw)|*.tcfw" for the current generation's extension.
QString KdDBFileFilter();

std::unique_ptr<TqxOpenDialog> CreateOpenKdBackupFileDialog(QWidget* AOwner, const QString& AInitialDir);
std::unique_ptr<TqxSaveDialog> CreateSaveKdBackupFileDialog(QWidget* AOwner, const QString& AInitialDir);
// Titled "New".
std::unique_ptr<TqxSaveDialog> CreateSaveKdFileDialog(QWidget* AOwner, const QString& AInitialDir);
std::unique_ptr<TqxOpenDialog> CreateOpenHolidayFileDialog(QWidget* AOwner, const QString& AInitialDir);

}  // namespace TKdDialogFactory
