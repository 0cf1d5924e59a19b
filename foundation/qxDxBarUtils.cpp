/*
 * Takes items off menus and tool bars, and strips and restores the "&" marks in their captions.
 * Functions that change a whole bar hold a TBarUpdate while they run, which keeps painting off
 * until they finish. StripHotKey stores the old caption on the item itself as a dynamic property,
 * and UnStripHotKey reads and removes it, so no table of captions has to be kept beside the bars.
 */
#include "qxDxBarUtils.h"

#include "qxStrUtils.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr const char* CaptionProperty = "qxCaptionWithHotKey";

// One repaint for a whole batch of changes, also when a change throws.
class TBarUpdate {
public:
    // Remembers the earlier state instead of assuming true, so that a nested update does not
    // switch painting on before the outer one ends. The bar is not owned and must outlive this
    // object.
    explicit TBarUpdate(QWidget* ABar) : FBar(ABar), FWasEnabled(ABar->updatesEnabled())
    {
        ABar->setUpdatesEnabled(false);
    }
    ~TBarUpdate() { FBar->setUpdatesEnabled(FWasEnabled); }
    TBarUpdate(const TBarUpdate&) = delete;
    TBarUpdate& operator=(const TBarUpdate&) = delete;

private:
    QWidget* FBar;
    bool FWasEnabled;
};

// AIndex must lie between 0 and the number of actions less one; it is not checked here.
void DeleteLink(QWidget* ALinks, int AIndex, bool AFreeItem)
{
    QAction* item = ALinks->actions().at(AIndex);
    if (AFreeItem)
        delete item;
    else
        ALinks->removeAction(item);
}

bool ShowsCaption(const QWidget* ALinks, const QAction* AItem)
{
    if (AItem->isSeparator())
        return false;
    // A menu shows text beside the icon, so the icon only matters for other widgets.
    if (AItem->icon().isNull() || qobject_cast<const QMenu*>(ALinks))
        return true;
    if (auto* bar = qobject_cast<const QToolBar*>(ALinks)) {
        // A button's own style decides over the bar's. The bar's style is used when the action's
        // widget is not a tool button.
        if (auto* button = qobject_cast<const QToolButton*>(bar->widgetForAction(const_cast<QAction*>(AItem))))
            return button->toolButtonStyle() != Qt::ToolButtonIconOnly;
        return bar->toolButtonStyle() != Qt::ToolButtonIconOnly;
    }
    return false;
}

}  // namespace

TqxDxPopupMenu::TqxDxPopupMenu(QObject* AOwner) : QObject(AOwner) {}

void TqxDxPopupMenu::Popup(int AX, int AY)
{
    // popup() returns at once, without waiting for a choice as exec() does.
    if (FdxPopupMenu)
        FdxPopupMenu->popup(QPoint(AX, AY));
}

namespace TqxDxBarUtils {

void Clear(QWidget* ALinks, bool AFreeItems)
{
    TBarUpdate update(ALinks);
    // Counting down keeps the remaining indexes valid, as each removal takes the last action.
    for (int i = int(ALinks->actions().size()) - 1; i >= 0; --i)
        DeleteLink(ALinks, i, AFreeItems);
}

void Delete(QWidget* ALinks, int AIndex, bool AFreeItem)
{
    TBarUpdate update(ALinks);
    DeleteLink(ALinks, AIndex, AFreeItem);
}

int IndexOf(const QWidget* ALinks, const QAction* AValue)
{
    return int(ALinks->actions().indexOf(const_cast<QAction*>(AValue)));
}

bool GetVisible(const QAction* AItem) { return AItem->isVisible(); }

void SetVisible(QAction* AItem, bool AVisible) { AItem->setVisible(AVisible); }

void StripHotKey(QWidget* ALinks)
{
    TBarUpdate update(ALinks);
    for (QAction* item : ALinks->actions()) {
        if (!ShowsCaption(ALinks, item) || !item->text().contains('&'))
            continue;
        // The caption must be stored before setText below replaces it: "&Open" is kept here while
        // the item then shows "Open".
        if (!item->property(CaptionProperty).isValid())
            item->setProperty(CaptionProperty, item->text());
        item->setText(TStrUtils::StripHotkey(item->text()));
    }
}

void UnStripHotKey(QWidget* ALinks)
{
    TBarUpdate update(ALinks);
    for (QAction* item : ALinks->actions()) {
        const QVariant caption = item->property(CaptionProperty);
        if (!ShowsCaption(ALinks, item) || !caption.isValid())
            continue;
        item->setText(caption.toString());
        // An invalid QVariant removes the dynamic property, so a later StripHotKey stores the
        // caption of that time afresh.
        item->setProperty(CaptionProperty, QVariant());
    }
}

}  // namespace TqxDxBarUtils
