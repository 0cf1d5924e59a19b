/*
 * Lets the user edit the category list in a modal dialog and commits the outcome in one step. The
 * constructor fills the list from TGlobalFileOptions; adding, renaming and deleting then change
 * the visible rows at once and record their effect in FAdded and FDeleted. A name belongs to at
 * most one of these two lists, which the steps keep by removing it from the other. Accept hands
 * both lists over and saves, while Cancel simply drops them with the form.
 */
#include "CategoryManagerForm.h"

#include "EditCategoryForm.h"
#include "FileOptions.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxFormat.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>

TCategoryManagerForm::TCategoryManagerForm(QWidget* AOwner)
    : TqxBaseForm(AOwner),
      edtNewCategory(new QLineEdit(this)),
      lbCategories(new QListWidget(this)),
      btnAdd(new QPushButton(QStringLiteral("Add"), this)),
      btnEdit(new QPushButton(QStringLiteral("Edit"), this)),
      btnDelete(new QPushButton(QStringLiteral("Delete"), this)),
      btnOK(new QPushButton(QStringLiteral("OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("CategoryManagerForm"));
    setWindowTitle(QStringLiteral("Category List"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    edtNewCategory->setObjectName(QStringLiteral("edtNewCategory"));
    lbCategories->setObjectName(QStringLiteral("lbCategories"));
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Rows sort by the comparison of TCategoryListItem, so new rows must be of that class to be
    // ordered without regard to case.
    lbCategories->setSortingEnabled(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("New category:"), this), 0, 0);
    layout->addWidget(edtNewCategory, 1, 0);
    layout->addWidget(btnAdd, 1, 1);
    layout->addWidget(lbCategories, 2, 0, 3, 1);
    layout->addWidget(btnEdit, 2, 1);
    layout->addWidget(btnDelete, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons, 5, 0, 1, 2);
    resize(340, 380);

    // MatchExactly respects case: a repeated "Work" is listed once, while "Work" and "work" get a
    // row each.
    for (const QString& name : TGlobalFileOptions::Sole().CategoryArray())
        if (lbCategories->findItems(name, Qt::MatchExactly).isEmpty())
            new TCategoryListItem(name, lbCategories);

    const auto guarded = [this](void (TCategoryManagerForm::*AStep)()) {
        return [this, AStep] { Application::Guarded([this, AStep] { (this->*AStep)(); }); };
    };
    connect(btnAdd, &QPushButton::clicked, this, guarded(&TCategoryManagerForm::AddCategory));
    connect(edtNewCategory, &QLineEdit::returnPressed, this, guarded(&TCategoryManagerForm::AddCategory));
    connect(btnEdit, &QPushButton::clicked, this, guarded(&TCategoryManagerForm::EditCategory));
    connect(btnDelete, &QPushButton::clicked, this, guarded(&TCategoryManagerForm::DeleteCategory));
    connect(btnOK, &QPushButton::clicked, this, guarded(&TCategoryManagerForm::Accept));
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(edtNewCategory, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(lbCategories, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

void TCategoryManagerForm::UpdateButtons()
{
    btnAdd->setEnabled(!TEditCategoryForm::CleanCategoryName(edtNewCategory->text()).isEmpty());
    const bool selected = !lbCategories->selectedItems().isEmpty();
    btnEdit->setEnabled(selected);
    btnDelete->setEnabled(selected);
}

void TCategoryManagerForm::SelectName(const QString& AName)
{
    QList<QListWidgetItem*> found = lbCategories->findItems(AName, Qt::MatchExactly);
    QListWidgetItem* item = found.isEmpty() ? new TCategoryListItem(AName, lbCategories) : found.first();
    lbCategories->setCurrentItem(item);
}

// A name is recorded as deleted even if it was added in this same session: adding and then
// deleting "Home" leaves FAdded empty and FDeleted with "Home".
void TCategoryManagerForm::NameDeleted(const QString& AName)
{
    FAdded.removeAll(AName);
    if (!FDeleted.contains(AName))
        FDeleted << AName;
}

void TCategoryManagerForm::AddCategory()
{
    // The check is needed although the Add button is off for an empty name, as the Enter key
    // arrives here too.
    const QString name = TEditCategoryForm::CleanCategoryName(edtNewCategory->text());
    if (name.isEmpty())
        return;
    if (lbCategories->findItems(name, Qt::MatchExactly).isEmpty() && !FAdded.contains(name))
        FAdded << name;
    // Takes back an earlier deletion: delete "Work" and add it again, and FAdded holds it while
    // FDeleted is empty.
    FDeleted.removeAll(name);
    SelectName(name);
    edtNewCategory->clear();
}

// A rename is a deletion plus an addition: "Home" to "House" ends with FDeleted holding "Home" and
// FAdded "House". Renaming to another name already listed adds nothing; the old row goes and the
// existing one is selected.
void TCategoryManagerForm::EditCategory()
{
    QListWidgetItem* item = lbCategories->currentItem();
    if (!item)
        return;
    const QString oldName = item->text();
    QString name = oldName;
    if (!TEditCategoryForm::Execute(name, this))
        return;
    NameDeleted(oldName);
    if (lbCategories->findItems(name, Qt::MatchExactly).isEmpty() && !FAdded.contains(name))
        FAdded << name;
    FDeleted.removeAll(name);
    // The destructor of a QListWidgetItem takes the row out of its list.
    delete item;
    SelectName(name);
}

void TCategoryManagerForm::DeleteCategory()
{
    QListWidgetItem* item = lbCategories->currentItem();
    if (!item)
        return;
    // Copied first, because the item and its text are gone after the delete.
    const QString name = item->text();
    if (!TMsgBoxUtils::ShowYesNo(Format(TKdRSStore::Sole().Get(QStringLiteral("QueryDeleteFmt")), {name}), mbrYes,
                                 this))
        return;
    NameDeleted(name);
    delete item;
}

void TCategoryManagerForm::Accept()
{
    TGlobalFileOptions& options = TGlobalFileOptions::Sole();
    options.ModifyCategories(FAdded, FDeleted);
    options.Save(false);
    SetModalResult(mrOk);
}

bool TCategoryManagerForm::Execute(QWidget* AOwner)
{
    // The form may have a Qt parent as well, but its destructor detaches it there, so the
    // unique_ptr destroys it once, on return.
    auto form = std::make_unique<TCategoryManagerForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm));
    return form->ShowModal() == mrOk;
}
