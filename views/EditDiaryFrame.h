#pragma once
// TEditDiaryFrame: one diary entry for editing: the day it belongs to (long date and week text), its weather and
// mood pickers, its title, its rich-text content and the groups strip. The diary editor shows it whole and the
// diary list page shows it as its lower pane, bound to the list's row. The entry is not owned: the frame forgets
// it when it is freed. The day labels follow the entry's date, its row and the calendar options.

#include "InfoCommentFrame.h"
#include "OptionsNotificationMgr.h"
#include "qxMultiLang.h"

class QFrame;
class QLabel;
class QLineEdit;
class TDiary;
class TDomainObject;
class TEditInfoAssociatedInfosFrame;
class TqxDBColorImageComboBox;
class TqxDBRichViewEdit;

class TEditDiaryFrame : public TInfoCommentFrame, public IOptionsObserver, public IAppLanguageChangedListener {
    Q_OBJECT
public:
    explicit TEditDiaryFrame(QWidget* AOwner = nullptr, QWidget* AParent = nullptr);
    ~TEditDiaryFrame() override;

    TDiary* Diary() const { return FDiary; }
    // Binds the controls to the entry's row (none without an entry); a new entry takes the default diary font.
    void SetDiary(TDiary* AValue);
    // Removes the "&" accelerators of the title label and the strip, for a page that has its own.
    void StripHotKey();
    // Writes the title and the content into the row being edited (before a save).
    void UpdateRecord();

    // TInfoCommentFrame
    bool AllowSkin() const override { return true; }
    void SetDataSource(TqxDataSet* ADataSource) override;
    void SetDataField(const QString& AFieldName) override;
    void SetInfoObject(TInfoObject* AInfoObject) override;
    void SetReadOnly(bool AReadOnly) override;
    void CloseRichViewDialogs() override;
    // IOptionsObserver: the week text follows the calendar options.
    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;
    // IAppLanguageChangedListener
    void AppLanguageChanged() override;

    QFrame* pnlDayInfo;
    QLabel* lblWeekYearMonthDayInfo;
    QLabel* lblWeekNumDayNumInfo;
    TqxDBColorImageComboBox* cbIconKind;
    TqxDBColorImageComboBox* cbIconKind2;
    QLabel* lblTitle;
    QLineEdit* edtTitle;
    TqxDBRichViewEdit* edtContent;
    TEditInfoAssociatedInfosFrame* fraContactsCategories;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void FillIconKindLists();
    void Detach();
    void DiaryFreed(TDomainObject& AObject);
    void DiaryScrolled(TDomainObject& AObject);
    void UpdateDayInfo();
    void LayoutDayInfo();

    TDiary* FDiary = nullptr;
    TqxDataSet* FDataSource = nullptr;
};
