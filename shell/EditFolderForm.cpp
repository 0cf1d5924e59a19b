/*
 * Builds the rename dialog for a stored folder on top of TFolderNameBaseForm. The constructor
 * loads the folder and hands it to the base, which also supplies the name edit and the button row;
 * this class adds the old name and the layout. Execute reports whether the dialog ended with OK.
 */
#include "EditFolderForm.h"

#include "Folder.h"
#include "FolderDialogUtils.h"
#include "UIUtils.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// edtNewName is the base's own edit under a second name, not another widget, so it can be fetched
// only once the base is constructed.
TEditFolderForm::TEditFolderForm(QWidget* AOwner, int AFolderID)
    : TFolderNameBaseForm(AOwner, TFolderDialogUtils::LoadFolder(AFolderID), QStringLiteral("edtNewName")),
      stOldName(new QLabel(this)),
      edtNewName(NameEdit())
{
    setObjectName(QStringLiteral("EditFolderForm"));
    setWindowTitle(QStringLiteral("Rename Group"));
    stOldName->setObjectName(QStringLiteral("stOldName"));
    stOldName->setFont(QApplication::font("QMenu"));
    stOldName->setText(Folder().Name());
    edtNewName->setText(Folder().Name());
    edtNewName->setMinimumWidth(260);

    auto* fields = new QFormLayout;
    auto* lblOldName = new QLabel(QStringLiteral("Old name:"), this);
    lblOldName->setObjectName(QStringLiteral("lblOldName"));
    auto* lblNewName = new QLabel(QStringLiteral("&New name:"), this);
    lblNewName->setObjectName(QStringLiteral("lblNewName"));
    lblNewName->setBuddy(edtNewName);
    fields->addRow(lblOldName, stOldName);
    fields->addRow(lblNewName, edtNewName);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(NewButtonRow());
    // Fixes the window to the size its contents need, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TEditFolderForm::Execute(int AFolderID, QWidget* AOwner)
{
    auto form = std::make_unique<TEditFolderForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AFolderID);
    return form->ShowModal() == mrOk;
}
