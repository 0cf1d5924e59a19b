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

QPointer<THookEditPopupMenu>& Instance()
{
    static QPointer<THookEditPopupMenu> instance;
    return instance;
}

bool IsTextWidget(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QPlainTextEdit*>(w);
}

QString ClassName(const QWidget* w) { return QString::fromLatin1(w->metaObject()->className()); }

bool HasEditClassName(const QWidget* w)
{
    const QString name = ClassName(w);
    for (const char* known : {"TEditControl", "TInplaceEditList", "TMemo"})
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    return name.endsWith(QLatin1String("Edit"), Qt::CaseInsensitive);
}

bool IsExcluded(const QWidget* w) { return ClassName(w) == QLatin1String("TRVTableInplaceEdit"); }

bool IsInnerEdit(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent));
}

// The text widget the menu acts on for the widget under the mouse, or null.
QWidget* TextBoxAt(QWidget* w)
{
    if (!w)
        return nullptr;
    // The viewport of a text edit stands for the edit.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w)
        w = area;
    if (IsExcluded(w))
        return nullptr;
    if (IsTextWidget(w))
        return IsInnerEdit(w) && w->contextMenuPolicy() == Qt::NoContextMenu ? nullptr : w;
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->lineEdit();
    if (qobject_cast<QAbstractSpinBox*>(w))
        return w->findChild<QLineEdit*>();
    if (HasEditClassName(w)) {
        if (auto* line = w->findChild<QLineEdit*>())
            return IsExcluded(line) ? nullptr : line;
        if (auto* text = w->findChild<QTextEdit*>())
            return text;
        return w->findChild<QPlainTextEdit*>();
    }
    return nullptr;
}

// The inner edit of a combo or spin box passes the request on to its box, whose menu counts.
bool HasOwnMenu(const QWidget* w)
{
    return (IsInnerEdit(w) ? w->parentWidget() : w)->contextMenuPolicy() != Qt::DefaultContextMenu;
}

bool IsReadOnly(const QWidget* w)
{
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        return line->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(w))
        return text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return plain->isReadOnly();
    return true;
}

bool IsPassword(const QWidget* w)
{
    auto* line = qobject_cast<const QLineEdit*>(w);
    return line && line->echoMode() != QLineEdit::Normal;
}

bool HasSelection(const QWidget* w)
{
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        return line->hasSelectedText();
    if (auto* text = qobject_cast<const QTextEdit*>(w))
        return text->textCursor().hasSelection();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return plain->textCursor().hasSelection();
    return false;
}

bool CanUndo(const QWidget* w)
{
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        return line->isUndoAvailable();
    if (auto* text = qobject_cast<const QTextEdit*>(w))
        return text->document()->isUndoAvailable();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return plain->document()->isUndoAvailable();
    return false;
}

// One text operation on any of the three text widgets.
template <class TLine, class TText>
void Apply(QWidget* w, TLine ALine, TText AText)
{
    if (auto* line = qobject_cast<QLineEdit*>(w))
        ALine(line);
    else if (auto* text = qobject_cast<QTextEdit*>(w))
        AText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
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
    connect(tbxEditMenu.get(), &QMenu::aboutToShow, this, &THookEditPopupMenu::UpdateActions);

    connect(acUnDo, &QAction::triggered, this, [this] {
        Apply(Target(), [](QLineEdit* e) { e->undo(); }, [](auto* e) { e->undo(); });
    });
    connect(acEditCut, &QAction::triggered, this, [this] {
        Apply(Target(), [](QLineEdit* e) { e->cut(); }, [](auto* e) { e->cut(); });
    });
    connect(acEditCopy, &QAction::triggered, this, [this] {
        Apply(Target(), [](QLineEdit* e) { e->copy(); }, [](auto* e) { e->copy(); });
    });
    connect(acEditPaste, &QAction::triggered, this, [this] {
        Apply(Target(), [](QLineEdit* e) { e->paste(); }, [](auto* e) { e->paste(); });
    });
    connect(acEditDel, &QAction::triggered, this, [this] {
        Apply(Target(), [](QLineEdit* e) { e->del(); },
              [](auto* e) {
                  QTextCursor cursor = e->textCursor();
                  cursor.removeSelectedText();
                  e->setTextCursor(cursor);
              });
    });
    connect(acSelectAll, &QAction::triggered, this, [this] {
        Apply(Target(), [](QLineEdit* e) { e->selectAll(); }, [](auto* e) { e->selectAll(); });
    });
    qApp->installEventFilter(this);
}

THookEditPopupMenu::~THookEditPopupMenu()
{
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
    action->setShortcutVisibleInContextMenu(true);
    return action;
}

THookEditPopupMenu* THookEditPopupMenu::Sole()
{
    if (!Instance() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        Instance() = new THookEditPopupMenu(qApp);
    return Instance();
}

void THookEditPopupMenu::InitiaLize(bool AHookMenu, bool ATheme)
{
    Q_UNUSED(ATheme);
    if (THookEditPopupMenu* menu = Sole())
        menu->FHookMenu = AHookMenu;
}

QWidget* THookEditPopupMenu::Target() const
{
    return FHandle ? FHandle.data() : TextBoxAt(QApplication::focusWidget());
}

void THookEditPopupMenu::UpdateActions()
{
    QWidget* target = Target();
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
    if (AEvent->type() != QEvent::ContextMenu || !FHookMenu || !AWatched->isWidgetType())
        return TqxBaseDataModule::eventFilter(AWatched, AEvent);
    auto* request = static_cast<QContextMenuEvent*>(AEvent);
    // The mouse decides which text box is meant, also for the menu key.
    const QPoint pos = request->reason() == QContextMenuEvent::Mouse ? request->globalPos() : QCursor::pos();
    QWidget* under = request->reason() == QContextMenuEvent::Mouse ? static_cast<QWidget*>(AWatched)
                                                                   : QApplication::widgetAt(pos);
    QWidget* box = TextBoxAt(under);
    if (!box || HasOwnMenu(box))
        return TqxBaseDataModule::eventFilter(AWatched, AEvent);
    FHandle = box;
    box->setFocus(Qt::PopupFocusReason);
    tbxEditMenu->popup(pos);
    return true;  // Qt's own menu must not show as well
}
