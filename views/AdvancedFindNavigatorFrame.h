#pragma once
// TAdvancedFindNavigatorFrame: the navigator of the main window's Search group. It chooses where a search looks
// ("Look in": one record type, or "Global Search" over the checked types), and for one type the folders it is
// limited to, and shows the page that searches there: the type's list page with the condition panel, or the global
// search page. It is the pages' IFindInfoFoldersConditionInfo; the folder condition names folder ids only, in IN
// lists of at most the database's limit each. Owned by its navigation group's control; it outlives the pages it
// shows (the main window frees the pages first).

#include "AdvancedFindForm.h"
#include "InfoObjectBase.h"
#include "OptionsNotificationMgr.h"
#include "WorkPageNavigator.h"
#include "qxBaseFrame.h"
#include "qxMultiLang.h"

#include <QList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TWorkPageBaseForm;

class TAdvancedFindNavigatorFrame : public TqxBaseFrame,
                                    public IWorkPageNavigator,
                                    public IWorkPageShower,
                                    public IFindInfoFoldersConditionInfo,
                                    public IAppLanguageChangedListener,
                                    public IOptionsObserver {
    Q_OBJECT
public:
    explicit TAdvancedFindNavigatorFrame(QWidget* AOwner);
    ~TAdvancedFindNavigatorFrame() override;

    // The record type chosen; the null id for "Global Search".
    int SelectedInfoTypeID() const;

    // IWorkPageNavigator
    IWorkPageNavigatorListener* GetListener() override { return FListener; }
    void SetListener(IWorkPageNavigatorListener* AListener) override { FListener = AListener; }
    void Refresh() override;
    void ShowWorkPage() override;
    // IWorkPageShower: the search of a record type (the null id: the global search).
    void ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID) override;
    void GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID) override;
    // IFindInfoFoldersConditionInfo
    QList<int> GetFolderIDs() override;
    bool GetIncludeSubFolders() override;
    QString GetFoldersConditionAsSQL() override;
    QList<int> GetInfoTypeIDs() override;

    void AppLanguageChanged() override;
    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

    // The type boxes of the global search, one per offered type in id order; empty until first needed.
    const QList<QCheckBox*>& InfoTypeCheckBoxes() const { return FInfoTypeCheckBoxes; }

    QComboBox* cbInfoType;
    QLabel* lblFolders;
    QRadioButton* rbAny;
    QRadioButton* rbMemberOf;
    QWidget* pnlFolders;
    QTreeWidget* tvFolders;
    QWidget* pnlIncludeSubFolders;
    QCheckBox* cbIncludeSubFolders;
    QWidget* pnlTypes;
    QWidget* pnlSeparator;
    QLabel* lblCustomizeCurrView;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void FillInfoTypes();
    void InfoTypeChanged(int AIndex);
    void FillFolders();
    void UpdateLayout();
    void UpdateEnabling();
    void CreateInfoTypeCheckBoxes();
    void InfoTypeCheckBoxToggled(QCheckBox* ABox, bool AChecked);
    void ShowSelectedPage();
    void ApplyFonts();

    IWorkPageNavigatorListener* FListener = nullptr;
    QList<QCheckBox*> FInfoTypeCheckBoxes;
    int FShownIndex = -1;
};
