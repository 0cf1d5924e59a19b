#pragma once
// Small helpers around the program's menus and tool bars. A bar's item links are the actions of a menu or tool
// bar (QWidget::actions()); an item is the QAction itself.
// TqxDxPopupMenu: a popup-menu component that opens another menu, so code that expects a plain popup menu can
// show the program's shared menus.

#include <QObject>
#include <QMenu>
#include <QPointer>

class QAction;
class QWidget;

class TqxDxPopupMenu : public QObject {
    Q_OBJECT
public:
    explicit TqxDxPopupMenu(QObject* AOwner = nullptr);

    QMenu* dxPopupMenu() const { return FdxPopupMenu; }
    // Not owned; a menu that is freed is let go.
    void SetDxPopupMenu(QMenu* AMenu) { FdxPopupMenu = AMenu; }
    // Opens the attached menu at the screen point; nothing without one.
    void Popup(int AX, int AY);

private:
    QPointer<QMenu> FdxPopupMenu;
};

namespace TqxDxBarUtils {

// From the last link to the first: frees the item when AFreeItems (which takes it off every bar), else takes it
// off this bar only. The bar repaints once at the end.
void Clear(QWidget* ALinks, bool AFreeItems);
void Delete(QWidget* ALinks, int AIndex, bool AFreeItem);
// The index of the first link showing the item, -1 when none.
int IndexOf(const QWidget* ALinks, const QAction* AValue);
bool GetVisible(const QAction* AItem);
void SetVisible(QAction* AItem, bool AVisible);
// Takes the "&" marks out of the captions of the items that show a caption (or have no image), keeping each
// caption so that UnStripHotKey can put it back.
void StripHotKey(QWidget* ALinks);
void UnStripHotKey(QWidget* ALinks);

}  // namespace TqxDxBarUtils
