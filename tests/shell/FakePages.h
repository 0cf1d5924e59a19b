#pragma once
// Stand-ins for the navigators and list pages of later layers: a navigator of one record type that asks the main
// window for its list page, and a list page that answers the record navigation of a list of three records.

#include "InfoRecordNavigator.h"
#include "NavBarPanels.h"
#include "NavigatorFactory.h"
#include "WorkPageBaseForm.h"
#include "qxBaseFrame.h"
#include "qxClasses.h"
#include "qxException.h"

#include <QList>

class TFakeListPage : public TWorkPageBaseForm, public IInfoRecordNavigator {
    Q_OBJECT
public:
    static inline int Made = 0;

    explicit TFakeListPage(QWidget* AOwner) : TWorkPageBaseForm(AOwner) { ++Made; }
    static const TWorkPageClass& PageClass()
    {
        static const TWorkPageClass pageClass{QStringLiteral("TFakeListPage"),
                                              [](QWidget* AOwner) { return new TFakeListPage(AOwner); }};
        return pageClass;
    }

    bool IsInfoWorkPage() const override { return true; }
    // A page whose state cannot be read (a damaged file): every question of the commands raises Failure.
    // A page that reports a record change while its state is read (a large list restoring its position after
    // reading its selection): ReportWhileRead, counted in Reads.
    bool CanFind() override
    {
        ++Reads;
        if (ReportWhileRead)
            Listeners.Call(this);
        if (!Failure.isEmpty())
            throw Exception(Failure);
        return false;
    }
    int GetInfoTypeID() override { return InfoTypeID; }
    bool CanGotoFirst(int AInfoID) override { return AInfoID != Rows.first(); }
    bool CanGotoPrior(int AInfoID) override { return Rows.indexOf(AInfoID) > 0; }
    bool CanGotoNext(int AInfoID) override { return Rows.indexOf(AInfoID) < Rows.size() - 1; }
    bool CanGotoLast(int AInfoID) override { return AInfoID != Rows.last(); }
    int GotoFirst() override { return Rows.first(); }
    int GotoPrior(int AInfoID) override { return Rows.value(Rows.indexOf(AInfoID) - 1); }
    int GotoNext(int AInfoID) override { return Rows.value(Rows.indexOf(AInfoID) + 1); }
    int GotoLast() override { return Rows.last(); }
    void AddInfoRecordChangedListener(const TInfoRecordChangedEvent& AMethod) override { Listeners.Add(AMethod); }
    void RemoveInfoRecordChangedListener(const TInfoRecordChangedEvent& AMethod) override { Listeners.Remove(AMethod); }

    int InfoTypeID = 2;
    QList<int> Rows{10, 20, 30};
    QString Failure;
    bool ReportWhileRead = false;
    int Reads = 0;
    TMethodList<IInfoRecordNavigator*> Listeners;
};

class TFakeNavigator : public TqxBaseFrame, public IWorkPageNavigator, public IWorkPageShower {
    Q_OBJECT
public:
    TFakeNavigator(QWidget* AOwner, int AInfoTypeID) : TqxBaseFrame(AOwner), FInfoTypeID(AInfoTypeID)
    {
        setObjectName(QStringLiteral("FakeNavigator"));
    }
    IWorkPageNavigatorListener* GetListener() override { return FListener; }
    void SetListener(IWorkPageNavigatorListener* AListener) override { FListener = AListener; }
    void Refresh() override { ++Refreshes; }
    void ShowWorkPage() override
    {
        auto* page = static_cast<TFakeListPage*>(FListener->ShowWorkPage(TFakeListPage::PageClass()));
        page->InfoTypeID = FInfoTypeID;
        FListener->SetWorkPageCaption(QStringLiteral("List %1").arg(FInfoTypeID));
        FListener->AfterShowWorkPage();
    }
    void ShowWorkPageByKind(TWorkPageKind, int) override { ShowWorkPage(); }
    void GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID) override
    {
        AWorkPageKind = TWorkPageKind::wpkInfo;
        AInfoTypeID = FInfoTypeID;
    }

    int Refreshes = 0;

private:
    int FInfoTypeID;
    IWorkPageNavigatorListener* FListener = nullptr;
};

// Registers the stand-in navigator for the single-type groups while it lives.
struct TFakeNavigators {
    TFakeNavigators()
    {
        TFakeListPage::Made = 0;
        TNavigatorFactory::RegisterNavigatorCreator(
            TCreateNavigatorKind::cnkSingleInfoType, [](QWidget* AOwner, const TNavBarPanelInfo& APanel) {
                return new TFakeNavigator(AOwner, TNavBarPanels::InfoTypeIDOfClassName(APanel.InfoClassName));
            });
    }
    ~TFakeNavigators() { TNavigatorFactory::RegisterNavigatorCreator(TCreateNavigatorKind::cnkSingleInfoType, {}); }
};
