#pragma once
// TRecycleBinNavigatorFrame: the navigator of the main window's Recycle Bin group. It lists the record types the
// recycle bin holds (the edition's types, in id order); choosing one shows that type's list page with its deleted
// records, where they are restored or purged, and its command empties that type's bin (with the right to delete
// recycle-bin data, after a question that defaults to No). Owned by its navigation group's control.

#include "WorkPageNavigator.h"
#include "qxBaseFrame.h"
#include "qxMultiLang.h"

class QAction;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

class TRecycleBinNavigatorFrame : public TqxBaseFrame,
                                  public IWorkPageShower,
                                  public IWorkPageNavigator,
                                  public IAppLanguageChangedListener {
    Q_OBJECT
public:
    explicit TRecycleBinNavigatorFrame(QWidget* AOwner);

    // The record type of the selected node; the null id for none.
    int SelectedInfoTypeID() const;
    // Asks, then empties the selected type's bin and reloads the page. A failure passes to the caller.
    void EmptyDeletedInfos();

    // IWorkPageNavigator
    IWorkPageNavigatorListener* GetListener() override { return FListener; }
    void SetListener(IWorkPageNavigatorListener* AListener) override { FListener = AListener; }
    void Refresh() override { ShowWorkPage(); }
    void ShowWorkPage() override;
    // IWorkPageShower
    void ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID) override;
    void GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID) override;
    void AppLanguageChanged() override;

    QWidget* pnlInfoTypes;
    QTreeWidget* tvInfoTypes;
    QLabel* lblCustomizeCurrView;
    QAction* actEmptyDeletedInfos;
    QMenu* pmInfoTypes;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void FillNodeTexts();
    void NodeSelected(QTreeWidgetItem* ANode);
    void UpdateHeight();

    IWorkPageNavigatorListener* FListener = nullptr;
};
