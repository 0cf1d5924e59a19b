/*
 * Serves pages from a cache of at most one page per key, and makes a page when the cache has none.
 * GetWorkPage takes the key from what the listener's active navigator reports as shown, not from
 * its argument, so the navigator must hold its new selection before the page is asked for. The
 * cache holds QPointers: a page deleted elsewhere, for instance along with the client panel, reads
 * as null and is made again.
 */
#include "WorkPageFactory.h"

#include "KdDBFileBase.h"
#include "WorkPageBaseForm.h"

#include <QLayout>

TWorkPageFactory::TWorkPageFactory(QWidget* AClientPanel, IWorkPageNavigatorListener* AListener,
                                   std::function<void(TWorkPageBaseForm*)> ASetUpPage)
    : FClientPanel(AClientPanel), FListener(AListener), FSetUpPage(std::move(ASetUpPage))
{
}

TWorkPageFactory::~TWorkPageFactory()
{
    for (const QPointer<TWorkPageBaseForm>& page : FPages)
        delete page.data();
}

QString TWorkPageFactory::KeyOf(TWorkPageKind AKind, int AInfoTypeID)
{
    switch (AKind) {
    case TWorkPageKind::wpkInfo: return QString::number(AInfoTypeID);
    case TWorkPageKind::wpkToday: return QStringLiteral("Today");
    case TWorkPageKind::wpkCalendar: return QStringLiteral("Calendar");
    case TWorkPageKind::wpkAdvancedFind:
    case TWorkPageKind::wpkRecycleBin: break;
    }
    return {};
}

TWorkPageBaseForm* TWorkPageFactory::GetWorkPage(const TWorkPageClass& APageClass)
{
    QString key;
    // The plain page is a stand-in, never kept.
    if (APageClass.ClassName != TWorkPageBaseForm::PageClass().ClassName) {
        // A navigator that is no IWorkPageShower cannot name its page; the key then stays empty
        // and the page is made anew without being kept.
        if (IWorkPageNavigator* navigator = FListener->GetActiveNavigator())
            if (auto* shower = dynamic_cast<IWorkPageShower*>(navigator)) {
                TWorkPageKind kind;
                int infoTypeID;
                shower->GetShownWorkPageKind(kind, infoTypeID);
                key = KeyOf(kind, infoTypeID);
            }
    }
    // A missing key and a cleared entry both give null and fall through; the insert below then
    // replaces the cleared entry.
    if (!key.isEmpty())
        if (TWorkPageBaseForm* page = FPages.value(key))
            return page;
    TWorkPageBaseForm* page = APageClass.Create(FClientPanel);
    // As a plain child widget the form lies in the panel's layout instead of opening as a window
    // of its own.
    page->setWindowFlags(Qt::Widget);
    if (FSetUpPage)
        FSetUpPage(page);
    FClientPanel->layout()->addWidget(page);
    // Goes beneath its siblings, so the page on show stays in front until the switch is finished.
    page->lower();
    if (!key.isEmpty())
        FPages.insert(key, page);
    return page;
}

bool TWorkPageFactory::IsCached(const TWorkPageBaseForm* APage) const
{
    for (const QPointer<TWorkPageBaseForm>& page : FPages)
        if (page == APage)
            return true;
    return false;
}

void TWorkPageFactory::ReleaseWorkPage(TWorkPageBaseForm*& AWorkPage)
{
    if (!AWorkPage)
        return;
    if (!IsCached(AWorkPage)) {
        delete AWorkPage;
    } else {
        TKdDBFileBase* file = TKdDBFileBase::Sole(false);
        if (file && file->Active() && file->NetworkMode()) {
            // The entry goes before the page does; erase invalidates the iterator, hence the
            // break.
            for (auto it = FPages.begin(); it != FPages.end(); ++it)
                if (*it == AWorkPage) {
                    FPages.erase(it);
                    break;
                }
            delete AWorkPage;
        }
    }
    AWorkPage = nullptr;
}

void TWorkPageFactory::ReleaseCacheWorkPages(TWorkPageBaseForm* ACurrent)
{
    // Keys stay in the map with a null page, so the loop can go on while pages are deleted.
    for (auto it = FPages.begin(); it != FPages.end(); ++it)
        if (*it && *it != ACurrent) {
            delete it->data();
            *it = nullptr;
        }
}

TWorkPageBaseForm* TWorkPageFactory::GetTodayPage() const { return FPages.value(QStringLiteral("Today")).data(); }

TWorkPageBaseForm* TWorkPageFactory::GetCalendarPage() const { return FPages.value(QStringLiteral("Calendar")).data(); }
