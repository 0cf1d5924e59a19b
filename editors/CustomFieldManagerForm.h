#pragma once
// TCustomFieldManagerForm ("Custom Field Management"): the custom fields of one record type in display order, added,
// renamed, deleted and reordered through the sole TCustomFieldManager, each change at once. Refused on a server
// file while other users are connected, since every change alters the table the others read.

#include "qxBaseForm.h"

class QComboBox;
class QPushButton;
class QTreeWidget;
class TCustomFieldInfo;

class TCustomFieldManagerForm : public TqxBaseForm {
    Q_OBJECT
public:
    TCustomFieldManagerForm(QWidget* AOwner, int ADefaultInfoTypeID);
    // True when any field was changed while the dialog showed. On a server file with other users connected the
    // refusal is shown instead and the answer is false.
    static bool Execute(QWidget* AOwner, int ADefaultInfoTypeID);
    // Whether the open file lets its custom fields change now: not on a server file another user is connected to.
    static bool CanChangeCustomFields();

    bool Modified() const { return FModified; }
    // The field of the selected item; null for none.
    TCustomFieldInfo* SelectedField() const;

    QComboBox* cbInfoType;
    QTreeWidget* lvCustomFields;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnMoveUp;
    QPushButton* btnMoveDown;
    QPushButton* btnClose;

private:
    int InfoTypeID() const;
    // Rebuilds the list; ASelect is selected again when it is still there (by identity), else nothing is.
    void FillList(const TCustomFieldInfo* ASelect);
    void UpdateActions();
    void AddField();
    void EditField();
    void DeleteField();
    void MoveField(int AStep);

    bool FModified = false;
};
