#pragma once
// TEditCategoryForm ("Edit Category"): renames one category of the data file's list. A category name never holds
// "," (the names are stored joined by commas): every name the user types is cleaned of commas and trimmed.

#include "qxBaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TEditCategoryForm : public TqxBaseForm {
    Q_OBJECT
public:
    TEditCategoryForm(QWidget* AOwner, const QString& ACategory);
    // True on OK with ACategory the cleaned new name; a new name equal to the old one (case counting) cancels.
    static bool Execute(QString& ACategory, QWidget* AOwner = nullptr);
    // Commas removed, blanks trimmed.
    static QString CleanCategoryName(const QString& AName);

    QLineEdit* NewNameEdit() const { return edtNewName; }
    QPushButton* OkButton() const { return btnOK; }
    QString NewName() const;

private:
    void Accept();

    QString FOldName;
    QLabel* stOldName;
    QLineEdit* edtNewName;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
