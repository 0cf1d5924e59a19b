#pragma once
// TDiaryViewForm: the diary's list page: the entries with their weather and mood, date, title and brief, newest
// first, and in its lower pane the whole entry (TEditDiaryFrame) for reading and writing in place. The diary
// navigator (DiaryNavigatorFrame.h) gives it its date filter. TDiaryAllFieldsFrame is the entry's details pane.
// RegisterDiaryViewForm (at RegisterViews) registers both and the diary group's navigator.

#include "InfoAllFieldsFrame.h"
#include "InfoViewBaseForm.h"

void RegisterDiaryViewForm();
void FinalizeDiaryViewForm();

class TEditDiaryFrame;
class TEditInfoBaseForm;

class TDiaryViewForm : public TInfoViewBaseForm {
    Q_OBJECT
public:
    explicit TDiaryViewForm(QWidget* AOwner);

    TEditDiaryFrame* EditDiaryFrame() const;
    // The main window's "new entry for another day": asks the day, then opens the editor on a new entry of this
    // page's folder dated that day. The editor, or null when the dialog was cancelled.
    TEditInfoBaseForm* NewBypastDiary();

    void AppLanguageChanged() override;
    // The columns' fields, then the content as plain text.
    void GetImportableFields(TFieldNameDisplayNamePairDynArray& APairs) override;
    void GetExportableFields(TGridViewSetting& ASetting, TExportableFieldInfoDynArray& AFields) override;
    bool ShowImportExportFileAction() const override { return true; }
    // "Diary" and the entry's date as "yymmdd".
    QString GetDefaultExportFileName(TInfoObject& ARecord) const override;

protected:
    void DesignColumns() override;
    // The weather and mood columns pick among their icons (at design and after a language change).
    void MarkSpecialColumns() override;
    TInfoCommentFrame* CreateCommentFrame() override;
    void GetFindFieldGroups(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields) override;
    bool IsColumnFindable(const TqxGridColumn& AColumn) const override;
    bool IsColumnImportable(const TqxGridColumn& AColumn) const override;
    bool IsColumnExportable(const TqxGridColumn& AColumn) const override;
    QFont GetDefaultCommentFont() const override;
};

class TDiaryAllFieldsFrame : public TInfoAllFieldsFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDiaryAllFieldsFrame(QWidget* AOwner);
    TDomainClass GetInfoClass() const override;
};
