#pragma once
// TEditPasswordObjectBaseForm: what the editors of the credential records share (passwords, registration codes,
// e-mail and FTP accounts, favourite URLs): the pages "General", "All Fields" and "Comment", the two comment
// editors on the record's comment, the group and private strip, password boxes masked by the login user's
// "hide password" choice of the open data file (remembered there for all four editors that show passwords),
// buttons that hand a box's text to the desktop as a link or a new message, and port boxes of up to nine digits.

#include "EditInfoBaseForm.h"

#include <QList>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TEditInfoAssociatedInfosFrame;
class TqxDBColorImageComboBox;
class TqxDBPasswordEdit;
class TqxDBRichViewEdit;

class TEditPasswordObjectBaseForm : public TEditInfoBaseForm {
    Q_OBJECT
public:
    ~TEditPasswordObjectBaseForm() override;

    // The login user's choice in the open file; hidden while no file is open.
    static bool HidePasswordInEdit();
    static void SetHidePasswordInEdit(bool AValue);
    // What a port box says when it refuses a keystroke or a paste.
    static QString PortRefusedMessage();

    QTabWidget* pcMain;
    QWidget* tsGeneral;
    QWidget* tsAllFields;
    QWidget* tsComment;
    TqxDBRichViewEdit* edtComment1;
    TqxDBRichViewEdit* edtComment2;
    TEditInfoAssociatedInfosFrame* fraContactsCategories;

protected:
    explicit TEditPasswordObjectBaseForm(QWidget* AOwner);

    // The General page's grid of captions and boxes, above the comment.
    QGridLayout* GeneralGrid() const { return FGeneralGrid; }
    // A caption in column 0 and the control (with an optional button beside it) on the next row of AGrid.
    void AddRow(QGridLayout* AGrid, const char* ALabelName, const QString& ACaption, QWidget* AControl,
                QWidget* AButton = nullptr);
    QLineEdit* NewTextBox(QWidget* AParent, const char* AName, const QString& AFieldName);
    TqxDBPasswordEdit* NewPasswordBox(QWidget* AParent, const char* AName, const QString& AFieldName);
    // Digits only, at most nine; an empty box stores NULL. A refused input shows PortRefusedMessage.
    QLineEdit* NewPortBox(QWidget* AParent, const char* AName, const QString& AFieldName);
    // A list of values bound to the field; its items are the caller's.
    TqxDBColorImageComboBox* NewComboBox(QWidget* AParent, const char* AName, const QString& AFieldName);
    QCheckBox* NewCheckBox(QWidget* AParent, const char* AName, const QString& ACaption, const QString& AFieldName);
    // A button that opens ABox's text as a link (AMail: a new message to it); nothing for an empty box.
    QToolButton* NewLinkButton(QWidget* AParent, const char* AName, QLineEdit* ABox, bool AMail);
    // Check boxes that show and store the hide choice for these password boxes; a change of one sets the others.
    void SetHidePasswordBoxes(const QList<QCheckBox*>& ABoxes, const QList<TqxDBPasswordEdit*>& AEdits);

    QList<TqxDBRichViewEdit*> GetRichViewEdits() override;
    void InitActions() override;
    QWidget* GetAllFieldsFrameParent() override { return tsAllFields; }
    void UpdateAllFieldsFrame() override;
    void FreeInfoObject() override;
    void ApplyUserRights() override;

private:
    void BindControls(TqxDataSet* ADataSet);
    // The boxes and masks after the stored choice.
    void ShowHideChoice();
    void HideBoxToggled(bool AChecked);

    QGridLayout* FGeneralGrid;
    QList<TqxDBPasswordEdit*> FPasswordEdits;
    QList<TqxDBColorImageComboBox*> FComboBoxes;
    QList<QCheckBox*> FHideBoxes;
    QList<TqxDBPasswordEdit*> FHiddenEdits;
};
