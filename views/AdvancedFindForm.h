#pragma once
// TAdvancedFindForm: the condition panel of the advanced find, embedded at the top of a record list page or of the
// global search page. It collects one text and one date condition joined by AND or OR, builds their SQL condition
// on the data file's connection (every value the user typed goes in through the connection's literal builders)
// and hands it to its find executor, which runs the search and answers the number of records found. The recent
// search texts are kept in the recent-items file of find texts. Owned by the page that embeds it (Qt parent).
//
// The interfaces around it: IFindFieldInfoProvider (qxFindTypes.h) names the column groups offered, IFindExecutor runs
// a search (the list page, the global search page), IFindInfoFoldersConditionInfo is the Search navigator's folder and
// record-type choice.

#include "InfoObjectBase.h"
#include "OptionsNotificationMgr.h"
#include "qxBaseFrame.h"
#include "qxFindTypes.h"
#include "qxMultiLang.h"

#include <QList>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TqxDateEdit;

enum TFindState { fsNoInit, fsNewSearch, fsInSearching, fsSearchCompleted };

// The panel's SQL for a condition; an executor calls it again with the columns of each record type it searches.
using TFindConditionBuilder = std::function<QString(const TFindCondition& ACondition)>;

class IFindExecutor {
public:
    // Runs the search and answers the number of records found. AConditionSQL is empty for "find everything the
    // page's own conditions admit".
    virtual int ExecuteFind(const QString& AConditionSQL, const TFindCondition& ACondition,
                            const TFindConditionBuilder& AConditionBuilder) = 0;
    // Clears the results.
    virtual void NewSearch() = 0;

protected:
    ~IFindExecutor() = default;
};

// Where a search looks: the folders, whether their sub-groups count, the condition on a record type's rows that
// says so, and the record types searched.
class IFindInfoFoldersConditionInfo {
public:
    virtual QList<int> GetFolderIDs() = 0;
    virtual bool GetIncludeSubFolders() = 0;
    virtual QString GetFoldersConditionAsSQL() = 0;
    virtual QList<int> GetInfoTypeIDs() = 0;

protected:
    ~IFindInfoFoldersConditionInfo() = default;
};

class TAdvancedFindForm : public TqxBaseFrame, public IAppLanguageChangedListener, public IOptionsObserver {
    Q_OBJECT
public:
    explicit TAdvancedFindForm(QWidget* AOwner);
    // Saves the recent search texts (merged with the stored ones); a failure is logged.
    ~TAdvancedFindForm() override;

    // AInfoClass: the class searched (its abbreviation columns); null for a search over several types.
    void Initialize(TInfoClass AInfoClass, IFindFieldInfoProvider* AFindFieldInfoProvider,
                    const QString& ADefaultTextCondition, IFindExecutor* AFindExecutor);

    // The actions. A failing search still ends the searching state; its error passes to the caller.
    void FindNow();
    void ClearCondition();
    void NewSearch();
    void RefreshResult();

    // The condition as the controls hold it: the text trimmed of blanks and control characters at both ends.
    TFindCondition GetFindCondition() const;
    // The SQL of a condition: the text part (with the abbreviation columns' ";" patterns for "starts with" and
    // "equals") and the date part, joined by the condition's combination; empty when neither is given.
    QString BuildConditionSQL(const TFindCondition& ACondition) const;

    TFindState FindState() const { return FFindState; }
    int FindResultRecordCount() const { return FFindResultRecordCount; }
    QString PromptText() const;
    // The recent search texts, newest first.
    QStringList RecentFindTexts() const;
    void FocusTextEditor();

    void AppLanguageChanged() override;
    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

    QTabWidget* pcCondition;
    QComboBox* cbTextField;
    QComboBox* cbTextConditionKind;
    QComboBox* edtTextConditionValue;
    QComboBox* cbDateField;
    QComboBox* cbDateConditionKind;
    TqxDateEdit* edtDateConditionValue;
    QRadioButton* rbAndCondition;
    QRadioButton* rbOrCondition;
    QAction* actFindNow;
    QAction* actNewSearch;
    QAction* actClearCondition;
    QAction* actRefreshResult;
    QPushButton* btnFindNow;
    QPushButton* btnNewSearch;
    QPushButton* btnClearCondition;
    QPushButton* btnRefreshResult;
    QLabel* pnlPrompt;

private:
    void LoadFieldInfos();
    void FillCombos();
    void UpdateValueEditors();
    void SetFindState(TFindState AValue);
    void RememberFindText(const QString& AText);
    void RunSearch();

    TFindState FFindState = fsNoInit;
    int FFindResultRecordCount = 0;
    TFindFieldInfoDynArray FTextFieldInfos;
    TFindFieldInfoDynArray FDateFieldInfos;
    QStringList FAbbrFieldNames;
    IFindExecutor* FFindExecutor = nullptr;
    IFindFieldInfoProvider* FFindFieldInfoProvider = nullptr;
    bool FHasAddedOnOptionsModifiedEvent = false;
};
