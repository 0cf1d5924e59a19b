/*
 * Ties a name box and a button row to one folder and saves that folder on OK. NewButtonRow wires
 * the buttons, PrepareFolder lets a derived form fill in further fields, and the dialog closes
 * with mrOk only after a successful save; after a refusal it stays open for another try.
 */
#include "FolderNameBaseForm.h"

#include "Folder.h"
#include "FolderDialogUtils.h"
#include "qxForms.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TFolderNameBaseForm::TFolderNameBaseForm(QWidget* AOwner, TDomainPtr<TFolder> AFolder, const QString& ANameEditName)
    : TDataEditorBaseForm(AOwner), FFolder(std::move(AFolder)), FNameEdit(new QLineEdit(this))
{
    FNameEdit->setObjectName(ANameEditName);
}

QHBoxLayout* TFolderNameBaseForm::NewButtonRow()
{
    QHBoxLayout* row = TFolderDialogUtils::NewButtonRow(this, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { OK(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    return row;
}

// Defined here because the header only declares TFolder, and freeing the folder needs the complete
// type.
TFolderNameBaseForm::~TFolderNameBaseForm() = default;

void TFolderNameBaseForm::FillCtrlFieldMap(TCtrlFieldMap& AMap)
{
    AMap.Add(FNameEdit, QStringLiteral("C_Name"), QStringLiteral("T_Folder"));
}

void TFolderNameBaseForm::OK()
{
    FFolder->SetName(FNameEdit->text().trimmed());
    // Must come before the checks: the sibling search reads the folder's type and parent, which a
    // derived form may set here.
    PrepareFolder();
    const bool saved = TqxDataChecker::Check(
        [this] {
            FFolder->CheckForSave();
            TFolderDialogUtils::CheckSiblingName(*FFolder);
            FFolder->Save();
        },
        this);
    if (saved)
        SetModalResult(mrOk);
}
