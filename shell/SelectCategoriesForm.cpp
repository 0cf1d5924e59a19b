/*
 * Lets the user tick categories and writes the ticked names to a record on OK. The check states in
 * lbCategories are the whole selection: the read-only text and the result both come from them
 * through CheckedCategories. Names enter the list through AddName. A change to an item refreshes
 * the text by signal, so the bulk changes block the list's signals and call ShowChecked once at
 * the end. The form keeps a reference to the record, which must outlive it.
 */
#include "SelectCategoriesForm.h"

#include "CategoryManagerForm.h"
#include "FileOptions.h"
#include "InfoObjectBase.h"
#include "UIUtils.h"
#include "UserRights.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

TSelectCategoriesForm::TSelectCategoriesForm(QWidget* AOwner, TInfoObject& AInfoObject)
    : TqxBaseForm(AOwner),
      FInfoObject(AInfoObject),
      lbCategories(new QListWidget(this)),
      mmSelectedCategories(new QPlainTextEdit(this)),
      btnCategoryManager(new QPushButton(QStringLiteral("Category List..."), this)),
      btnOK(new QPushButton(QStringLiteral("OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("SelectCategoriesForm"));
    setWindowTitle(QStringLiteral("Categories"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    lbCategories->setObjectName(QStringLiteral("lbCategories"));
    mmSelectedCategories->setObjectName(QStringLiteral("mmSelectedCategories"));
    btnCategoryManager->setObjectName(QStringLiteral("btnCategoryManager"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Sorting also fixes the order of the result: the record gets its categories in list order,
    // not in the order it had them.
    lbCategories->setSortingEnabled(true);
    mmSelectedCategories->setReadOnly(true);
    mmSelectedCategories->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmSelectedCategories->setBackgroundRole(QPalette::Button);
    mmSelectedCategories->setMaximumHeight(60);
    btnOK->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Item belong to:"), this));
    layout->addWidget(mmSelectedCategories);
    layout->addWidget(new QLabel(QStringLiteral("Available categories:"), this));
    layout->addWidget(lbCategories, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCategoryManager);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(340, 420);

    {
        // Without this, items changed while the list fills could each fire itemChanged and rebuild
        // the text.
        const QSignalBlocker quiet(lbCategories);
        for (const QString& name : TGlobalFileOptions::Sole().CategoryArray())
            AddName(name, false);
        // The file's names are already in, unticked, so this pass ticks them or adds what is
        // missing. With Home and Work in the file and "Work, Old" on the record, Home stays
        // unticked, Work is ticked and Old is added ticked. Trimming is needed for the blank after
        // the comma.
        for (const QString& name : AInfoObject.Categories().split(QLatin1Char(','), Qt::SkipEmptyParts))
            AddName(name.trimmed(), true);
    }
    ShowChecked();
    btnCategoryManager->setVisible(TUserRights::CanEditCategory());

    connect(lbCategories, &QListWidget::itemChanged, this, [this] { ShowChecked(); });
    connect(btnCategoryManager, &QPushButton::clicked, this,
            [this] { Application::Guarded([this] { ManageCategories(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        Application::Guarded([this] {
            // The form changes the record's categories at this one place, so Cancel leaves them as
            // they were.
            FInfoObject.SetCategories(CheckedCategories());
            SetModalResult(mrOk);
        });
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// Adds a name or reuses the item that already has it, so a name appears once. An empty name is
// ignored.
void TSelectCategoriesForm::AddName(const QString& AName, bool AChecked)
{
    if (AName.isEmpty())
        return;
    const QList<QListWidgetItem*> found = lbCategories->findItems(AName, Qt::MatchExactly);
    QListWidgetItem* item = found.isEmpty() ? new TCategoryListItem(AName, lbCategories) : found.first();
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // An existing item is touched only to tick it; a call with false must not clear the user's
    // tick, which ReloadCategories relies on. A new item needs a state in both cases, because a
    // list item without one shows no check box.
    if (AChecked || found.isEmpty())
        item->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
}

QStringList TSelectCategoriesForm::CheckedCategories() const
{
    QStringList names;
    for (int i = 0; i < lbCategories->count(); ++i)
        if (lbCategories->item(i)->checkState() == Qt::Checked)
            names << lbCategories->item(i)->text();
    return names;
}

void TSelectCategoriesForm::ShowChecked()
{
    mmSelectedCategories->setPlainText(CheckedCategories().join(QStringLiteral(", ")));
}

void TSelectCategoriesForm::ReloadCategories(const QStringList& AOldList)
{
    const QStringList newList = TGlobalFileOptions::Sole().CategoryArray();
    {
        const QSignalBlocker quiet(lbCategories);
        // Runs backwards because deleting an item moves the later rows up by one.
        for (int i = lbCategories->count() - 1; i >= 0; --i) {
            QListWidgetItem* item = lbCategories->item(i);
            // With A, B, C before and B, D now, an unticked A is deleted, a ticked C stays, and D
            // is added below. A name that came from the record alone isn't in AOldList, so it
            // stays even when unticked.
            if (item->checkState() != Qt::Checked && AOldList.contains(item->text()) && !newList.contains(item->text()))
                delete item;
        }
        for (const QString& name : newList)
            AddName(name, false);
    }
    ShowChecked();
}

void TSelectCategoriesForm::ManageCategories()
{
    // Read before the manager opens, since afterwards the names it removed could no longer be told
    // from names that only the record had.
    const QStringList oldList = TGlobalFileOptions::Sole().CategoryArray();
    if (TCategoryManagerForm::Execute(this))
        ReloadCategories(oldList);
}

bool TSelectCategoriesForm::Execute(TInfoObject& AInfoObject, QWidget* AOwner)
{
    if (!TUserRights::CanEditInfoObject(&AInfoObject, false))
        return false;
    auto form =
        std::make_unique<TSelectCategoriesForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AInfoObject);
    return form->ShowModal() == mrOk;
}
