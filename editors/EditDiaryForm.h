#pragma once
// TEditDiaryForm: the edit window of a diary entry ("Diary"): the entry frame of the diary page whole, and the
// date commands: go to the entry of a day (a new one dated that day when there is none), move the entry to another
// day, a new entry for an earlier day, and the spell check of the content. Registered for TDiary by
// RegisterEditors(); owned by its owner window and kept in the editor pool.

#include "EditInfoBaseForm.h"
#include "qxDateTime.h"

class TDiary;
class TEditDiaryFrame;

class TEditDiaryForm : public TEditInfoBaseForm {
    Q_OBJECT
public:
    explicit TEditDiaryForm(QWidget* AOwner);

    static TInfoClass GetInfoClass();

    TDiary* Diary() const { return FDiary; }

    // The commands, each asking its date with the date dialog first.
    void GotoDate();
    void ChangeDateOfDiary();
    void NewDiary();
    void NewDiaryForPreviousDay();
    void SpellCheck();

    // The steps after the date dialog: a date's entry into this editor (after the save question, which may cancel
    // it: false); the entry moved to a date.
    bool GotoDate(TDateTime ADate);
    void MoveToDate(TDateTime ADate);

    TEditDiaryFrame* fraEditDiary;
    QAction* actFileNew;
    QAction* actViewGotoDate;
    QAction* actEditChangeDateOfDiary;
    QAction* actFileNewBypast;
    QAction* actToolsSpellCheck;

protected:
    void CloseRichViewDialogs() override;
    QList<TqxDBRichViewEdit*> GetRichViewEdits() override;
    void FreeInfoObject() override;
    void UpdateAllFieldsFrame() override;
    void PostEditValues() override;
    QWidget* GetInitialFocusControl() override;
    void ApplyUserRights() override;

private:
    // A new entry in AFolderID dated ADate (year and month with it).
    void NewDiaryOf(int AFolderID, TDateTime ADate);

    TDiary* FDiary = nullptr;
};
