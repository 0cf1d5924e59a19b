#include "qxBaseForm.h"

#include "ModalFormMonitor.h"
#include "qxAccessibility.h"
#include "qxApplicationEvents.h"
#include "qxForms.h"
#include "qxMessages.h"
#include "qxWindowLocalizer.h"
#include "UIUtils.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QWheelEvent>

namespace {

QList<TqxBaseForm*>& Forms()
{
    static QList<TqxBaseForm*> forms;
    return forms;
}

// Tells a base form where the wheel went. Qt already sends the wheel to the control under the mouse, not to the
// focused one, so the form only hears of it afterwards.
class TWheelWatcher : public TqxApplicationEvents {
public:
    using TqxApplicationEvents::TqxApplicationEvents;

    static void Install()
    {
        static QPointer<TWheelWatcher> watcher;
        if (!watcher && QCoreApplication::instance())
            watcher = new TWheelWatcher(QCoreApplication::instance());
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        // Only the first receiver gets the wheel as spontaneous; its parents see it propagated.
        if (AEvent->type() == QEvent::Wheel && AEvent->spontaneous() && AWatched->isWidgetType()) {
            QPointer<QWidget> control = static_cast<QWidget*>(AWatched);
            QPointer<TqxBaseForm> form = qobject_cast<TqxBaseForm*>(control->window());
            if (form && form != control)
                QMetaObject::invokeMethod(
                    form,
                    [form, control] {
                        if (form && control)
                            Application::Guarded([&] { form->AfterMouseWheelForwarded(control); });
                    },
                    Qt::QueuedConnection);
        }
        return TqxApplicationEvents::eventFilter(AWatched, AEvent);
    }
};

// The widget an action belongs to: its first widget ancestor, looking through action groups and menus.
QWidget* OwnerWidgetOf(QAction* AAction)
{
    for (QObject* o = AAction->parent(); o; o = o->parent())
        if (o->isWidgetType() && !qobject_cast<QMenu*>(o))
            return static_cast<QWidget*>(o);
    return nullptr;
}

QWidget* NearestForm(QWidget* AW)
{
    for (; AW; AW = AW->parentWidget())
        if (TUIUtils::IsForm(AW))
            return AW;
    return nullptr;
}

}  // namespace

TqxBaseForm::TqxBaseForm(QWidget* AOwner) : TForm(AOwner)
{
    Forms() << this;
    TWheelWatcher::Install();
}

TqxBaseForm::~TqxBaseForm() { Forms().removeOne(this); }

int TqxBaseForm::ShowModal()
{
    TModalFormMonitor::TShowingModalForm showing(this);
    return TForm::ShowModal();
}

void TqxBaseForm::AfterMouseWheelForwarded(QWidget* AControl) { Q_UNUSED(AControl); }

QString TqxBaseForm::LocalizeSectionName() const { return QString::fromLatin1(metaObject()->className()); }

void TqxBaseForm::Localize(bool ARaiseAppLanguageChanged)
{
    FLocalized = true;
    TqxWindowLocalizer::LocalizeForm(this, ARaiseAppLanguageChanged, LocalizeSectionName());
}

void TqxBaseForm::EnsureLocalized()
{
    if (!FLocalized)
        Localize(false);
}

QList<TqxBaseForm*> TqxBaseForm::ExistingForms() { return Forms(); }

void TqxBaseForm::RouteShortcuts(QWidget* AWindow)
{
    if (!AWindow)
        return;
    // What each form holds already, read once: adding an action a form holds takes it out and puts it back, an
    // event each way, and the window routes its hundreds of actions at every showing.
    QHash<QWidget*, QSet<QAction*>> held;
    for (QAction* action : AWindow->findChildren<QAction*>()) {
        const Qt::ShortcutContext context = action->shortcutContext();
        if (context != Qt::WindowShortcut && context != Qt::WidgetWithChildrenShortcut)
            continue;  // a context chosen on purpose stays
        QWidget* form = NearestForm(OwnerWidgetOf(action));
        if (!form)
            continue;
        action->setShortcutContext(form->isWindow() ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut);
        auto formActions = held.find(form);
        if (formActions == held.end()) {
            const QList<QAction*> actions = form->actions();
            formActions = held.insert(form, QSet<QAction*>(actions.cbegin(), actions.cend()));
        }
        if (!formActions->contains(action)) {
            form->addAction(action);
            formActions->insert(action);
        }
    }
}

bool TqxBaseForm::event(QEvent* AEvent)
{
    if (TqxMessageEvent* message = TqxMessageEvent::From(AEvent)) {
        bool handled = false;
        Application::Guarded([&] { handled = PrivateMessage(*message); });
        return handled || TForm::event(AEvent);
    }
    if (AEvent->type() == QEvent::Polish)
        EnsureLocalized();  // the most derived constructor has finished: the class name is the form's own
    if (AEvent->type() == QEvent::WindowActivate && KeepsModalWindowInFront()) {
        TModalFormMonitor& monitor = TModalFormMonitor::Sole();
        if (!monitor.InBringCurrDialogWindowToFront() && monitor.HasCurrDialogWindow() &&
            !monitor.IsAncestorOfCurrDialogWindow(this))
            PostPrivateMessage(this, QXM_BRING_DIALOG_TO_FRONT);
    }
    return TForm::event(AEvent);
}

void TqxBaseForm::showEvent(QShowEvent* AEvent)
{
    TForm::showEvent(AEvent);
    if (!FEditHooked) {
        FEditHooked = true;
        AllowEditHook();
    }
    RouteShortcuts(this);
    TqxAccessibility::NameControls(this);
}

bool TqxBaseForm::PrivateMessage(TqxMessageEvent& AMessage)
{
    if (AMessage.Msg() != QXM_BRING_DIALOG_TO_FRONT)
        return false;
    TModalFormMonitor::Sole().BringCurrDialogWindowToFront();
    return true;
}

bool TqxBaseForm::KeepsModalWindowInFront() const { return this == Application::MainForm(); }

TqxAppWindowBaseForm::TqxAppWindowBaseForm(QWidget* AOwner) : TqxBaseForm(nullptr)
{
    // A window with a Qt parent is kept above it and shares its taskbar entry; this one has none, and its owner
    // frees it all the same.
    setWindowFlags(Qt::Window);
    if (AOwner)
        connect(AOwner, &QObject::destroyed, this, [this] { delete this; });
}
