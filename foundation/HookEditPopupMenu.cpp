/*
 * Catches context-menu requests for the whole application in an event filter and answers those
 * meant for a text box with one shared menu. TextBoxAt turns the widget that was hit into the edit
 * to act on, the filter remembers it in FHandle, and showing the menu makes UpdateActions set the
 * actions for it. Each action asks Target() again when it is triggered, so nothing is bound to a
 * particular box. Widgets with a menu policy of their own, and everything that is no text box,
 * keep their normal handling.
 */
#include "HookEditPopupMenu.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

// The application owns the object, so this is a QPointer: it turns null by itself when the object
// is freed, and Sole() never returns a dangling pointer.
QPointer<THookEditPopupMenu>& Instance()
{
    static QPointer<THookEditPopupMenu> instance;
    return instance;
}

bool IsTextWidget(const QWidget* AW)
{
    return qobject_cast<const QLineEdit*>(AW) || qobject_cast<const QTextEdit*>(AW) ||
           qobject_cast<const QPlainTextEdit*>(AW);
}

QString ClassName(const QWidget* AW) { return QString::fromLatin1(AW->metaObject()->className()); }

// Goes by the class name in the meta-object, so a control can be recognised without its header. It
// is only a hint: TextBoxAt still has to find a real Qt edit inside.
bool HasEditClassName(const QWidget* AW)
{
    const QString name = ClassName(AW);
    for (const char* known : {"TEditControl", "TInplaceEditList", "TMemo"})
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    return name.endsWith(QLatin1String("Edit"), Qt::CaseInsensitive);
}

// An exact match on the object's own class name; a subclass with another name is not excluded.
bool IsExcluded(const QWidget* AW) { return ClassName(AW) == QLatin1String("TRVTableInplaceEdit"); }

bool IsInnerEdit(const QWidget* AW)
{
    const QWidget* parent = AW->parentWidget();
    return parent && (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent));
}

// The text widget the menu acts on for the widget under the mouse, or null.
QWidget* TextBoxAt(QWidget* AW)
{
    if (!AW)
        return nullptr;
    // The viewport of a text edit stands for the edit.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(AW->parentWidget()); area && area->viewport() == AW)
        AW = area;
    if (IsExcluded(AW))
        return nullptr;
    // With Qt::NoContextMenu an inner edit leaves the request to its parent. Null here lets a
    // mouse request travel on to the combo or spin box, for which the cases below find the edit.
    if (IsTextWidget(AW))
        return IsInnerEdit(AW) && AW->contextMenuPolicy() == Qt::NoContextMenu ? nullptr : AW;
    // A combo box that is not editable has no line edit, so this gives null and no menu opens.
    if (auto* combo = qobject_cast<QComboBox*>(AW))
        return combo->lineEdit();
    if (qobject_cast<QAbstractSpinBox*>(AW))
        return AW->findChild<QLineEdit*>();
    // Reached only by widgets that are not Qt edits themselves, such as a frame wrapped around
    // one. The first edit found inside is used, and null is returned when there is none.
    if (HasEditClassName(AW)) {
        if (auto* line = AW->findChild<QLineEdit*>())
            return IsExcluded(line) ? nullptr : line;
        if (auto* text = AW->findChild<QTextEdit*>())
            return text;
        return AW->findChild<QPlainTextEdit*>();
    }
    return nullptr;
}

// The inner edit of a combo or spin box passes the request on to its box, whose menu counts.
bool HasOwnMenu(const QWidget* AW)
{
    return (IsInnerEdit(AW) ? AW->parentWidget() : AW)->contextMenuPolicy() != Qt::DefaultContextMenu;
}

bool IsReadOnly(const QWidget* AW)
{
    if (auto* line = qobject_cast<const QLineEdit*>(AW))
        return line->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(AW))
        return text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(AW))
        return plain->isReadOnly();
    // An unknown widget or null counts as read-only, so the actions that change text stay off.
    return true;
}

bool IsPassword(const QWidget* AW)
{
    // Any echo mode but Normal counts, including the one that shows nothing at all.
    auto* line = qobject_cast<const QLineEdit*>(AW);
    return line && line->echoMode() != QLineEdit::Normal;
}

bool HasSelection(const QWidget* AW)
{
    if (auto* line = qobject_cast<const QLineEdit*>(AW))
        return line->hasSelectedText();
    if (auto* text = qobject_cast<const QTextEdit*>(AW))
        return text->textCursor().hasSelection();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(AW))
        return plain->textCursor().hasSelection();
    return false;
}

bool CanUndo(const QWidget* AW)
{
    if (auto* line = qobject_cast<const QLineEdit*>(AW))
        return line->isUndoAvailable();
    if (auto* text = qobject_cast<const QTextEdit*>(AW))
        return text->document()->isUndoAvailable();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(AW))
        return plain->document()->isUndoAvailable();
    return false;
}

// One text operation on any of the three text widgets.
template <class TLine, class TText>
void Apply(QWidget* AW, TLine ALine, TText AText)
{
    // QTextEdit and QPlainTextEdit share method names but no base class that has them, so AText is
    // a generic lambda compiled once for each. A null widget matches no branch and nothing
    // happens.
    if (auto* line = qobject_cast<QLineEdit*>(AW))
        ALine(line);
    else if (auto* text = qobject_cast<QTextEdit*>(AW))
        AText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(AW))
        AText(plain);
}

}  // namespace

THookEditPopupMenu::THookEditPopupMenu(QObject* AOwner) : TqxBaseDataModule(AOwner), tbxEditMenu(new QMenu)
{
    tbxEditMenu->setObjectName(QStringLiteral("tbxEditMenu"));
    acUnDo = NewAction("acUnDo", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    acEditCut = NewAction("acEditCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    acEditCopy = NewAction("acEditCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    acEditPaste = NewAction("acEditPaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    acEditDel = NewAction("acEditDel", QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete));
    acSelectAll = NewAction("acSelectAll", QStringLiteral("Select &All"), QKeySequence());
    acEditCut->setIcon(QIcon::fromTheme(QStringLiteral("edit-cut")));
    acEditCopy->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    acEditPaste->setIcon(QIcon::fromTheme(QStringLiteral("edit-paste")));
    acEditDel->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
    tbxEditMenu->addAction(acUnDo);
    tbxEditMenu->addSeparator();
    tbxEditMenu->addActions({acEditCut, acEditCopy, acEditPaste, acEditDel});
    tbxEditMenu->addSeparator();
    tbxEditMenu->addAction(acSelectAll);
    // States are worked out each time the menu is about to show, because selection, clipboard and
    // target may have changed since the last time.
    connect(tbxEditMenu.get(), &QMenu::aboutToShow, this, &THookEditPopupMenu::UpdateActions);

    connect(acUnDo, &QAction::triggered, this, [this] {
        Apply(
            Target(), [](QLineEdit* AE) { AE->undo(); }, [](auto* AE) { AE->undo(); });
    });
    connect(acEditCut, &QAction::triggered, this, [this] {
        Apply(
            Target(), [](QLineEdit* AE) { AE->cut(); }, [](auto* AE) { AE->cut(); });
    });
    connect(acEditCopy, &QAction::triggered, this, [this] {
        Apply(
            Target(), [](QLineEdit* AE) { AE->copy(); }, [](auto* AE) { AE->copy(); });
    });
    connect(acEditPaste, &QAction::triggered, this, [this] {
        Apply(
            Target(), [](QLineEdit* AE) { AE->paste(); }, [](auto* AE) { AE->paste(); });
    });
    connect(acEditDel, &QAction::triggered, this, [this] {
        Apply(
            Target(), [](QLineEdit* AE) { AE->del(); },
            [](auto* AE) {
                // These two edits have no del(). textCursor() returns a copy, so after the removal
                // it is set back to move the visible cursor as well; without a selection nothing
                // is removed.
                QTextCursor cursor = AE->textCursor();
                cursor.removeSelectedText();
                AE->setTextCursor(cursor);
            });
    });
    connect(acSelectAll, &QAction::triggered, this, [this] {
        Apply(
            Target(), [](QLineEdit* AE) { AE->selectAll(); }, [](auto* AE) { AE->selectAll(); });
    });
    // A filter on the application object sees events before the widgets they are sent to, so text
    // boxes need no registration, whenever they are made.
    qApp->installEventFilter(this);
}

THookEditPopupMenu::~THookEditPopupMenu()
{
    // qApp is already null when the application frees this object as its child during its own
    // destruction.
    if (qApp)
        qApp->removeEventFilter(this);
}

QAction* THookEditPopupMenu::NewAction(const char* AName, const QString& ACaption, const QKeySequence& AShortcut)
{
    auto* action = new QAction(ACaption, this);
    action->setObjectName(QString::fromLatin1(AName));
    action->setShortcut(AShortcut);
    // The shortcut is shown only; the text boxes handle the keys themselves.
    action->setShortcutContext(Qt::WidgetShortcut);
    // Some platforms hide shortcuts in context menus by default; this asks for them to be shown.
    action->setShortcutVisibleInContextMenu(true);
    return action;
}

THookEditPopupMenu* THookEditPopupMenu::Sole()
{
    // A program with only a QCoreApplication or QGuiApplication fails the cast and gets null, so
    // callers must check the result.
    if (!Instance() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        Instance() = new THookEditPopupMenu(qApp);
    return Instance();
}

void THookEditPopupMenu::InitiaLize(bool AHookMenu, bool ATheme)
{
    Q_UNUSED(ATheme);
    // Switching off leaves the event filter installed; it then passes every request on, so the
    // menu can be switched on again at any time.
    if (THookEditPopupMenu* menu = Sole())
        menu->FHookMenu = AHookMenu;
}

QWidget* THookEditPopupMenu::Target() const
{
    // FHandle turns null when its box is destroyed. The focused widget then goes through
    // TextBoxAt, so focus on a button, for example, gives null.
    return FHandle ? FHandle.data() : TextBoxAt(QApplication::focusWidget());
}

void THookEditPopupMenu::UpdateActions()
{
    QWidget* target = Target();
    // Text hidden by its echo mode must not reach the clipboard, so a selection in a password box
    // enables neither Copy nor Cut, nor Delete.
    const bool canCopy = target && !IsPassword(target) && HasSelection(target);
    const bool canChange = target && !IsReadOnly(target);
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    acEditCopy->setEnabled(canCopy);
    acEditCut->setEnabled(canCopy && canChange);
    acEditDel->setEnabled(canCopy && canChange);
    acEditPaste->setEnabled(target && clip && clip->hasText());
    acUnDo->setEnabled(target && CanUndo(target));
    acSelectAll->setEnabled(true);
}

bool THookEditPopupMenu::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // This runs for every event of the application, so the cheap tests come first and nearly
    // everything leaves here.
    if (AEvent->type() != QEvent::ContextMenu || !FHookMenu || !AWatched->isWidgetType())
        return TqxBaseDataModule::eventFilter(AWatched, AEvent);
    auto* request = static_cast<QContextMenuEvent*>(AEvent);
    // The mouse decides which text box is meant, also for the menu key.
    const QPoint pos = request->reason() == QContextMenuEvent::Mouse ? request->globalPos() : QCursor::pos();
    // For the menu key the watched widget is the one with the focus, which may not be under the
    // mouse, so the widget is looked up by position. Outside the program's windows that gives null
    // and the request passes on.
    QWidget* under =
        request->reason() == QContextMenuEvent::Mouse ? static_cast<QWidget*>(AWatched) : QApplication::widgetAt(pos);
    QWidget* box = TextBoxAt(under);
    if (!box || HasOwnMenu(box))
        return TqxBaseDataModule::eventFilter(AWatched, AEvent);
    // Must be set before the popup: showing the menu runs UpdateActions, which reads Target().
    // popup() returns at once and the actions fire later, so the box is kept in a member, not a
    // local.
    FHandle = box;
    box->setFocus(Qt::PopupFocusReason);
    tbxEditMenu->popup(pos);
    return true;  // Qt's own menu must not show as well
}
