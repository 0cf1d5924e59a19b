/*
 * Renames a stored folder in a modal dialog that does its own checking and saving. The constructor
 * loads the folder into FFolder and shows its name; OK puts the typed name into that object and
 * saves it through the data checker. FillCtrlFieldMap ties the name column to the edit, and the
 * dialog closes with OK only after a successful save.
 */
#include "EditFolderFrm.h"

#include "Folder.h"
#include "FolderDialogUtils.h"
#include "UIUtils.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEditFolderForm::TEditFolderForm(QWidget* AOwner, int AFolderID)
    : TDataEditorBaseForm(AOwner),
      stOldName(new QLabel(this)),
      edtNewName(new QLineEdit(this)),
      FFolder(TFolderDialogUtils::LoadFolder(AFolderID))
{
    setObjectName(QStringLiteral("EditFolderForm"));
    setWindowTitle(QStringLiteral("Rename Group"));
    stOldName->setObjectName(QStringLiteral("stOldName"));
    edtNewName->setObjectName(QStringLiteral("edtNewName"));
    stOldName->setFont(QApplication::font("QMenu"));
    stOldName->setText(FFolder->Name());
    edtNewName->setText(FFolder->Name());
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
    // Has to come before the connects below, which use btnOK and btnCancel.
    layout->addLayout(TFolderDialogUtils::NewButtonRow(this, btnOK, btnCancel));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { OK(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

TEditFolderForm::~TEditFolderForm() = default;

// Lets the data checker find the edit when the folder's name column fails a check.
void TEditFolderForm::FillCtrlFieldMap(TCtrlFieldMap& AMap)
{
    AMap.Add(edtNewName, QStringLiteral("C_Name"), QStringLiteral("T_Folder"));
}

// The name is set before the checks so that they judge the new one, and Save comes last so that it
// runs only after both. If the check fails, the form stays open; FFolder then still holds the
// rejected name, and the next attempt replaces it.
void TEditFolderForm::OK()
{
    FFolder->SetName(edtNewName->text().trimmed());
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

// False after a cancel, in which case OK has not saved anything.
bool TEditFolderForm::Execute(int AFolderID, QWidget* AOwner)
{
    auto form = std::make_unique<TEditFolderForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AFolderID);
    return form->ShowModal() == mrOk;
}
