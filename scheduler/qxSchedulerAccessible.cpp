/*
 * Describes the scheduler's views to Qt's accessibility layer. When Qt asks for an interface, the
 * factory wraps a view in a table object, and each query about children first checks whether the
 * list still matches the view's layout and selection. If it doesn't, the old parts are deleted and
 * new ones registered, days before items. Each part holds a copy of its texts, rectangle and
 * selected flag, so it answers without going back to the item it was made from.
 */
#include "qxSchedulerAccessible.h"

#include "qxSchedulerViews.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <mutex>
#include <vector>

namespace {

// One day or one item of a view as it was laid out when the view's children were last asked for.
struct TSchedulerPart {
    bool IsItem = false;
    QString Name;
    QString Description;
    QRect Rect;  // in the view's coordinates
    bool Selected = false;
};

// A leaf of the table: it has no children and no QObject of its own. The view is its only live
// link, so the geometry and parent queries test it first and answer with null or an empty
// rectangle once the view is gone.
class TSchedulerPartAccessible : public QAccessibleInterface {
public:
    TSchedulerPartAccessible(TSchedulerView* AView, TSchedulerPart APart) : FView(AView), FPart(std::move(APart)) {}

    bool isValid() const override { return !FView.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FView ? FView->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return FView ? QAccessible::queryAccessibleInterface(FView) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text AKind) const override
    {
        switch (AKind) {
        case QAccessible::Name: return FPart.Name;
        case QAccessible::Description: return FPart.Description;
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        // The stored rectangle is in view coordinates and is mapped to the screen at each call, so
        // moving the window needs no new parts.
        return FView ? QRect(FView->mapToGlobal(FPart.Rect.topLeft()), FPart.Rect.size()) : QRect();
    }
    QAccessible::Role role() const override { return FPart.IsItem ? QAccessible::ListItem : QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.selected = FPart.Selected;
        state.focusable = true;
        // An empty rectangle means there is nothing of the part to point at, so it is reported as
        // invisible.
        state.invisible = FPart.Rect.isEmpty();
        return state;
    }

private:
    // QPointer turns null when the view is destroyed, which is what isValid() reports to a client
    // still holding this part.
    QPointer<TSchedulerView> FView;
    TSchedulerPart FPart;
};

// The table for one view. It owns its parts through Qt's registry: FChildren holds only their ids,
// and the destructor removes them from there.
class TSchedulerViewAccessible : public QAccessibleWidget {
public:
    explicit TSchedulerViewAccessible(TSchedulerView* AView) : QAccessibleWidget(AView, QAccessible::Table) {}
    ~TSchedulerViewAccessible() override { Forget(); }

    QString text(QAccessible::Text AKind) const override
    {
        if (AKind != QAccessible::Name)
            return QAccessibleWidget::text(AKind);
        // A name set on the widget itself wins; the scheduler's name for this type of view is the
        // fallback.
        const QString own = QAccessibleWidget::text(AKind);
        if (!own.isEmpty())
            return own;
        return View()->Scheduler()->ViewName(View()->ViewType());
    }
    int childCount() const override
    {
        Update();
        return int(FChildren.size());
    }
    QAccessibleInterface* child(int AIndex) const override
    {
        Update();
        if (AIndex < 0 || AIndex >= int(FChildren.size()))
            return nullptr;
        // The index counts days first and then items: with 7 days, index 7 is the first item.
        return QAccessible::accessibleInterface(FChildren[size_t(AIndex)]);
    }
    int indexOfChild(const QAccessibleInterface* AChild) const override
    {
        Update();
        for (size_t i = 0; i < FChildren.size(); ++i)
            if (QAccessible::accessibleInterface(FChildren[i]) == AChild)
                return int(i);
        return -1;
    }
    // Takes screen coordinates, as rect() of the parts returns them. A day is only remembered
    // while the search goes on, because the items come later in the list; the first item that
    // contains the point ends the search.
    QAccessibleInterface* childAt(int AX, int AY) const override
    {
        Update();
        // Items lie on their days: the item wins.
        QAccessibleInterface* day = nullptr;
        for (QAccessible::Id id : FChildren) {
            QAccessibleInterface* part = QAccessible::accessibleInterface(id);
            if (!part || !part->rect().contains(AX, AY))
                continue;
            if (part->role() == QAccessible::ListItem)
                return part;
            day = part;
        }
        return day;
    }

private:
    TSchedulerView* View() const { return static_cast<TSchedulerView*>(widget()); }

    // The children follow the view's layout: a new layout gives new ones.
    void Update() const
    {
        TSchedulerView* view = View();
        std::vector<std::pair<int, QRect>> days = view->DayRects();
        std::vector<std::pair<TSchedulerItem*, QRect>> items = view->ItemRects();
        const QList<TSchedulerItem*> selected = view->Scheduler()->SelectedItems();
        // Only the selected items that have a rectangle in this view are collected, so selecting
        // something outside it doesn't throw the children away.
        QList<TSchedulerItem*> nowSelected;
        for (const auto& item : items)
            if (selected.contains(item.first))
                nowSelected << item.first;
        // The selection is compared as well as the generation because each part carries a copy of
        // its selected flag. An empty list never counts as up to date, so it is built again at the
        // next query.
        if (FGeneration == view->LayoutGeneration() && FSelected == nowSelected && !FChildren.empty())
            return;
        // This deletes the part objects, so an interface pointer obtained before the rebuild must
        // not be used after it.
        Forget();
        FGeneration = view->LayoutGeneration();
        FSelected = nowSelected;
        const QString longDate = FormatSettings().LongDateFormat;
        for (const auto& [day, rect] : days)
            FChildren.push_back(QAccessible::registerAccessibleInterface(new TSchedulerPartAccessible(
                view, TSchedulerPart{false, FormatDateTime(longDate, double(day)), {}, rect, false})));
        for (const auto& [item, rect] : items) {
            // An all-day item is described by its start date alone, other items by start and
            // finish.
            const QString times =
                item->AllDay() ? FormatDateTime(longDate, item->Start())
                               : DateTimeToStr(item->Start()) + QStringLiteral(" - ") + DateTimeToStr(item->Finish());
            FChildren.push_back(QAccessible::registerAccessibleInterface(new TSchedulerPartAccessible(
                view, TSchedulerPart{true, item->Caption(), times, rect, selected.contains(item)})));
        }
    }
    void Forget() const
    {
        for (QAccessible::Id id : FChildren)
            QAccessible::deleteAccessibleInterface(id);
        FChildren.clear();
    }

    // The cache is mutable because Qt's queries are const and yet may have to rebuild it.
    mutable std::vector<QAccessible::Id> FChildren;
    mutable int FGeneration = -1;
    // These pointers are only compared with the current selection, never followed, so an item
    // deleted meanwhile does no harm here.
    mutable QList<TSchedulerItem*> FSelected;
};

// Returning null for other objects lets Qt go on to its other factories.
QAccessibleInterface* Factory(const QString& AClassName, QObject* AObject)
{
    Q_UNUSED(AClassName);
    if (auto* view = qobject_cast<TSchedulerView*>(AObject))
        return new TSchedulerViewAccessible(view);
    return nullptr;
}

}  // namespace

void TSchedulerAccessible::Install()
{
    // The flag makes repeated calls harmless, also when they come from several threads at once.
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(Factory); });
}
