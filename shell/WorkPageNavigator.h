#pragma once
// The navigator frames of the navigation groups and the main window talk through two interfaces:
// IWorkPageNavigator is what every navigator offers (its listener, a reload, and showing the page of its current
// selection); IWorkPageNavigatorListener is the main window's side, which makes and switches the pages the
// navigators ask for. TNullWorkPageNavigator stands in for a group that has no navigator of its own.

#include "WorkPageShower.h"

class TWorkPageBaseForm;
struct TWorkPageClass;

class IWorkPageNavigatorListener;

class IWorkPageNavigator {
public:
    virtual ~IWorkPageNavigator() = default;
    virtual IWorkPageNavigatorListener* GetListener() = 0;
    virtual void SetListener(IWorkPageNavigatorListener* AListener) = 0;
    // Reloads what the navigator shows (after a synchronisation, a refresh).
    virtual void Refresh() = 0;
    // Shows the page of the navigator's current selection through the listener.
    virtual void ShowWorkPage() = 0;
};

class IWorkPageNavigatorListener {
public:
    // Makes the page of that class current (from the factory's cache when it has it) and answers it.
    virtual TWorkPageBaseForm* ShowWorkPage(const TWorkPageClass& APageClass) = 0;
    // Finishes the switch: the page shows, comes to the front, takes the focus; the page before is released.
    virtual void AfterShowWorkPage() = 0;
    // Brings the current page to the front and focuses it.
    virtual void ActivateWorkPage() = 0;
    // Never null: the empty page while none is shown.
    virtual TWorkPageBaseForm* GetCurrWorkPage() = 0;
    virtual IWorkPageNavigator* GetActiveNavigator() = 0;
    virtual bool CheckData(QString& AErrMsg) = 0;
    virtual void SaveData() = 0;
    // The current page's caption, and the window caption: the application title, " - " and the text.
    virtual void SetWorkPageCaption(const QString& AText) = 0;

protected:
    ~IWorkPageNavigatorListener() = default;
};

// A group without a navigator: its page is a blank page without caption; it answers the group's page kind. Not
// cached; owned by its caller.
class TNullWorkPageNavigator : public IWorkPageNavigator, public IWorkPageShower {
public:
    TNullWorkPageNavigator(TWorkPageKind AWorkPageKind, int AInfoTypeID)
        : FWorkPageKind(AWorkPageKind), FInfoTypeID(AInfoTypeID)
    {
    }
    IWorkPageNavigatorListener* GetListener() override { return nullptr; }
    void SetListener(IWorkPageNavigatorListener* AListener) override { FListener = AListener; }
    void Refresh() override {}
    void ShowWorkPage() override;
    void ShowWorkPageByKind(TWorkPageKind, int) override { ShowWorkPage(); }
    void GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID) override;

private:
    TWorkPageKind FWorkPageKind;
    int FInfoTypeID;
    // Kept only to show the blank page; it answers no listener to others.
    IWorkPageNavigatorListener* FListener = nullptr;
};
