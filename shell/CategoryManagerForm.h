#pragma once
// TCategoryManagerForm ("Category List"): adds, renames and deletes the categories of the data file's list. The
// changes are collected while the dialog shows and written to the file-wide options on OK only.

#include "qxBaseForm.h"

#include <QListWidgetItem>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

// A category in the sorted lists: ordered ignoring letter case.
class TCategoryListItem : public QListWidgetItem {
public:
    TCategoryListItem(const QString& AName, QListWidget* AList) : QListWidgetItem(AName, AList) {}
    bool operator<(const QListWidgetItem& AOther) const override
    {
        return text().compare(AOther.text(), Qt::CaseInsensitive) < 0;
    }
};

class TCategoryManagerForm : public TqxBaseForm {
    Q_OBJECT
public:
    explicit TCategoryManagerForm(QWidget* AOwner);
    // True on OK, with the file's list changed and saved.
    static bool Execute(QWidget* AOwner = nullptr);

    QLineEdit* NewCategoryEdit() const { return edtNewCategory; }
    QListWidget* CategoryList() const { return lbCategories; }
    QPushButton* AddButton() const { return btnAdd; }
    QPushButton* EditButton() const { return btnEdit; }
    QPushButton* DeleteButton() const { return btnDelete; }
    QPushButton* OkButton() const { return btnOK; }
    const QStringList& Added() const { return FAdded; }
    const QStringList& Deleted() const { return FDeleted; }

private:
    void AddCategory();
    void EditCategory();
    void DeleteCategory();
    void Accept();
    void UpdateButtons();
    // The item of the name, put into the list when missing, selected.
    void SelectName(const QString& AName);
    void NameDeleted(const QString& AName);

    QStringList FAdded;
    QStringList FDeleted;
    QLineEdit* edtNewCategory;
    QListWidget* lbCategories;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
