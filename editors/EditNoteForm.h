#pragma once
// TEditNoteForm: the edit window of a note: a title and a rich-text body in one panel above the group and private
// strip, with "&Spell Check..." in the Tools menu and on the tool bar. New bodies take the options' default note font.
// Registered for TNote by RegisterEditors().

#include "EditInfoBaseForm.h"

class QLineEdit;
class TEditInfoAssociatedInfosFrame;
class TqxDBRichViewEdit;

class TEditNoteForm : public TEditInfoBaseForm {
    Q_OBJECT
public:
    explicit TEditNoteForm(QWidget* AOwner);
    ~TEditNoteForm() override;
    static TInfoClass GetInfoClass();

    QLineEdit* edtTitle;
    TqxDBRichViewEdit* edtContent;
    TEditInfoAssociatedInfosFrame* fraContactsCategories;
    QAction* actSpellCheck;

protected:
    void CloseRichViewDialogs() override;
    void UpdateAllFieldsFrame() override;
    void FreeInfoObject() override;
    QWidget* GetInitialFocusControl() override;
    void ApplyDefaultCommentFont() override;
    void ApplyDefaultParaAttributes() override;
    void ApplyUserRights() override;
};
