#pragma once
// TSelectCategoriesForm ("Categories"): checks the categories of one record among the data file's list. A record's
// category the list no longer holds still shows, checked. The caller saves the record.

#include "qxBaseForm.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TInfoObject;

class TSelectCategoriesForm : public TqxBaseForm {
    Q_OBJECT
public:
    TSelectCategoriesForm(QWidget* AOwner, TInfoObject& AInfoObject);
    // False at once without the right to edit the record; true on OK with the record's categories set.
    static bool Execute(TInfoObject& AInfoObject, QWidget* AOwner = nullptr);

    QListWidget* CategoryList() const { return lbCategories; }
    QPlainTextEdit* SelectedCategoriesMemo() const { return mmSelectedCategories; }
    QPushButton* CategoryManagerButton() const { return btnCategoryManager; }
    QPushButton* OkButton() const { return btnOK; }
    // The checked names in list order.
    QStringList CheckedCategories() const;
    // The file's list read again after the manager changed it: names gone from it leave unless checked.
    void ReloadCategories(const QStringList& AOldList);

private:
    void AddName(const QString& AName, bool AChecked);
    void ShowChecked();
    void ManageCategories();

    TInfoObject& FInfoObject;
    QListWidget* lbCategories;
    QPlainTextEdit* mmSelectedCategories;
    QPushButton* btnCategoryManager;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
