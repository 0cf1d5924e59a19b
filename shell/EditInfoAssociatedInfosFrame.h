#pragma once
// TEditInfoAssociatedInfosFrame: the strip at the bottom of a record editor: the record's groups (folders) with
// the button that chooses them, and in the network installation its private flag and its modifier ("Assigned
// To" for tasks). The related contacts are kept but always hidden. The record is not owned: the frame forgets it
// when it is freed. Editors embed it under the name "fraContactsCategories", which the pool's Refresh looks for.

#include "qxBaseFrame.h"

#include <QPointer>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TDomainObject;
class TInfoObject;
class TqxDBColorImageComboBox;
class TqxDataSet;

class TEditInfoAssociatedInfosFrame : public TqxBaseFrame {
    Q_OBJECT
public:
    explicit TEditInfoAssociatedInfosFrame(QWidget* AOwner = nullptr);
    ~TEditInfoAssociatedInfosFrame() override;

    bool AllowSkin() const override { return false; }

    TInfoObject* InfoObject() const { return FInfoObject; }
    void SetInfoObject(TInfoObject* AInfoObject);
    // Binds the private box and the modifier to the editor's data set.
    void SetDataSource(TqxDataSet* ADataSet);
    bool ReadOnly() const;
    void SetReadOnly(bool AValue);
    // Reads the file's users again into the modifier box when it shows.
    void Refresh();

    QAction* actContacts;
    QPushButton* btnContacts;
    QLineEdit* edtContacts;
    QMenu* pmContacts;
    QPushButton* btnFolders;
    QLineEdit* edtFolders;
    QCheckBox* cbPrivate;
    TqxDBColorImageComboBox* cbModifier;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void EndLocalize() override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void Detach();
    void InfoObjectFreed(TDomainObject& AObject);
    void InfoObjectScrolled(TDomainObject& AObject);
    void AssociatedInfosModified(TInfoObject& AObject);
    void UpdateEnabledStates();
    void RefreshNames();
    void UpdateAssignedToLabel();
    void ChooseFolders();
    void ChooseContacts();
    void ArrangeCtrls();

    TInfoObject* FInfoObject = nullptr;
    QLabel* FAssignedToLabel = nullptr;
    bool FReadOnly = false;
};
