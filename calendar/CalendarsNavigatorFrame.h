#pragma once
// TCalendarsNavigatorFrame: the navigator of the calendar group in the main window's navigation pane. It shows the
// Calendar page (or the Today page) through the main window, and holds the inner calendar navigator with its
// new-record links and quick view options, and the "Customize Current View" link.

#include "KdTypes.h"
#include "WorkPageNavigator.h"
#include "qxBaseFrame.h"
#include "qxMultiLang.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TCalendarNavigatorFrame;
class TQxPanel;

class TCalendarsNavigatorFrame : public TqxBaseFrame,
                                 public IWorkPageShower,
                                 public IWorkPageNavigator,
                                 public IAppLanguageChangedListener {
    Q_OBJECT
public:
    TCalendarsNavigatorFrame(QWidget* AOwner, TWorkPageKind AKind);

    TCalendarNavigatorFrame* CalendarNavigatorFrame() const { return FCalendarNavigatorFrame; }

    // IWorkPageNavigator
    IWorkPageNavigatorListener* GetListener() override { return FListener; }
    void SetListener(IWorkPageNavigatorListener* AListener) override { FListener = AListener; }
    void Refresh() override;
    void ShowWorkPage() override;
    // IWorkPageShower
    void ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID) override;
    void GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID) override;
    void AppLanguageChanged() override;

    TQxPanel* pnlCalendars;
    QTreeWidget* tvCalendars;
    TQxPanel* pnlNavigatorSepBar;
    QWidget* pnlNavigator;
    TQxPanel* pnlLinksSepBar;
    QWidget* pnlLinks;
    QLabel* lblCustomizeCurrView;

private:
    void NodeChanged(QTreeWidgetItem* ANode);
    void UpdateTitleAndHeight();

    TWorkPageKind FKind;
    TCalendarNavigatorFrame* FCalendarNavigatorFrame;
    IWorkPageNavigatorListener* FListener = nullptr;
    QTreeWidgetItem* FLastSelectedNode = nullptr;
};
