#pragma once
// TEditStickyNoteForm ("Desktop Note"): the edit window of a desktop note: its plain text, attachments, whether it
// shows on the desktop, and the look of its desktop window (font, back colour, gradient, transparency, always on
// top, auto-size). The look lives in the note's settings object, so a change there makes the note modified. Its
// spell check runs on the text box; started while another window's check is still unwinding, it waits for that to
// end through the private message 2999. Registered for TStickyNote by RegisterEditors().

#include "EditInfoBaseForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class TEditInfoAssociatedInfosFrame;
class TStickyNote;
class TqxColorPicker;
class TqxDBAttachmentsEdit;

class TEditStickyNoteForm : public TEditInfoBaseForm {
    Q_OBJECT
public:
    explicit TEditStickyNoteForm(QWidget* AOwner);
    ~TEditStickyNoteForm() override;
    static TInfoClass GetInfoClass();

    TStickyNote* StickyNote() const { return FStickyNote; }

    QPlainTextEdit* mmContent;
    TqxDBAttachmentsEdit* aeAttachments;
    QCheckBox* cbShowOnDesktop;
    QCheckBox* cbAlwaysOnTop;
    QCheckBox* cbUseGradientBackground;
    QCheckBox* cbAutoSize;
    QLabel* lblTransparency;
    QComboBox* cbTransparency;
    TEditInfoAssociatedInfosFrame* fraContactsCategories;
    QAction* actActionFont;
    QAction* actToolsSpellCheck;
    QMenu* siBackColor;
    TqxColorPicker* ciBackColor;

protected:
    void AppLanguageChanged() override;
    void UpdateAllFieldsFrame() override;
    void FreeInfoObject() override;
    void RefreshAfterSave() override;
    void PostEditValues() override;
    void DoAfterSyncInfoObject() override;
    QWidget* GetInitialFocusControl() override;
    bool IsOtherDataModified() override { return FAutoSizeChanged; }
    void ApplyUserRights() override;
    bool PrivateMessage(TqxMessageEvent& AMessage) override;

private:
    void FillTransparencyList();
    void BackColorClicked();
    void ChangeFont();
    void SpellCheck();
    void ApplyLookToContent();

    TStickyNote* FStickyNote = nullptr;
    QList<int> FTransparencyValues;
    bool FAutoSizeChanged = false;
};
