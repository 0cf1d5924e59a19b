/*
 * Asks for a new category name and hands it back cleaned. Execute shows the form modally, Accept
 * checks the input and sets the result, and NewName supplies the cleaned text to both. Storing the
 * new name is left to the caller.
 */
#include "EditCategoryForm.h"

#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxException.h"
#include "qxFormat.h"
#include "qxRSStore.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

TEditCategoryForm::TEditCategoryForm(QWidget* AOwner, const QString& ACategory)
    : TqxBaseForm(AOwner),
      FOldName(ACategory),
      stOldName(new QLabel(ACategory, this)),
      edtNewName(new QLineEdit(ACategory, this)),
      btnOK(new QPushButton(QStringLiteral("OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("EditCategoryForm"));
    setWindowTitle(QStringLiteral("Edit Category"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    stOldName->setObjectName(QStringLiteral("stOldName"));
    edtNewName->setObjectName(QStringLiteral("edtNewName"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setDefault(true);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Old name:"), stOldName);
    fields->addRow(QStringLiteral("New name:"), edtNewName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(320, 120);

    // Accept can leave through Abort() on an empty name, so it runs inside Application::Guarded.
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { Accept(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// Commas go first and blanks second: ", Work" becomes " Work" and then "Work", whereas trimming
// first would leave the blank behind the comma.
QString TEditCategoryForm::CleanCategoryName(const QString& AName)
{
    QString name = AName;
    name.remove(QLatin1Char(','));
    return name.trimmed();
}

QString TEditCategoryForm::NewName() const { return CleanCategoryName(edtNewName->text()); }

void TEditCategoryForm::Accept()
{
    const QString name = NewName();
    // Input made only of commas and blanks, such as " , ", also ends up empty here. The edit is
    // then cleared, so what was typed does not linger.
    if (name.isEmpty()) {
        edtNewName->clear();
        edtNewName->setFocus();
        TMsgBoxUtils::ShowWarning(Format(TqxRSStore::Sole().Get(QStringLiteral("FieldCannotBeNullFmt")),
                                         {TqxRSStore::Sole().Get(QStringLiteral("Name"))}),
                                  this);
        Abort();
    }
    // An unchanged name ends as a cancel, so the caller has nothing to update. "work" for "Work"
    // still counts as a rename.
    SetModalResult(name == FOldName ? mrCancel : mrOk);
}

// ACategory is written only on OK and keeps its old value otherwise.
bool TEditCategoryForm::Execute(QString& ACategory, QWidget* AOwner)
{
    auto form = std::make_unique<TEditCategoryForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), ACategory);
    if (form->ShowModal() != mrOk)
        return false;
    ACategory = form->NewName();
    return true;
}
