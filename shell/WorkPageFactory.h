#pragma once
// TWorkPageFactory: the pages of the main window's client area. A page is made on request from its page class with
// the client panel as owner and parent; the list pages (by record-type id), the Today page and the Calendar page are
// kept for the next request, the search and recycle-bin pages and the plain page are not. Owned by the main window,
// which frees it at every file close; a cached page released while a network file is open is freed, so a network
// user sees fresh data next time.

#include "WorkPageNavigator.h"

#include <QMap>
#include <QPointer>
#include <functional>

class QWidget;
class TWorkPageBaseForm;
struct TWorkPageClass;

class TWorkPageFactory {
public:
    // ASetUpPage runs once for every page made, before it is placed (list page, calendar page set-up).
    TWorkPageFactory(QWidget* AClientPanel, IWorkPageNavigatorListener* AListener,
                     std::function<void(TWorkPageBaseForm*)> ASetUpPage = {});
    // Frees the cached pages.
    ~TWorkPageFactory();
    TWorkPageFactory(const TWorkPageFactory&) = delete;
    TWorkPageFactory& operator=(const TWorkPageFactory&) = delete;

    // The page for the active navigator's current request, from the cache when it holds one.
    TWorkPageBaseForm* GetWorkPage(const TWorkPageClass& APageClass);
    // Frees a page that is not cached, and a cached one while a network file is open; the variable becomes null.
    void ReleaseWorkPage(TWorkPageBaseForm*& AWorkPage);
    // Frees every cached page but ACurrent.
    void ReleaseCacheWorkPages(TWorkPageBaseForm* ACurrent);
    TWorkPageBaseForm* GetTodayPage() const;
    TWorkPageBaseForm* GetCalendarPage() const;
    // Whether the factory keeps this page.
    bool IsCached(const TWorkPageBaseForm* APage) const;
    // The cache key of a page request: the id's decimal text for a list page, "Today", "Calendar"; empty for the
    // kinds that are not kept.
    static QString KeyOf(TWorkPageKind AKind, int AInfoTypeID);

private:
    QWidget* FClientPanel;
    IWorkPageNavigatorListener* FListener;
    std::function<void(TWorkPageBaseForm*)> FSetUpPage;
    QMap<QString, QPointer<TWorkPageBaseForm>> FPages;
};
