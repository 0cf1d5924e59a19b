/*
 * Gives windows shared helpers for focus, pending edits, event suspension, the busy cursor, form
 * lookup and editor state. Suspended events and busy sections each live on a process-wide stack,
 * where an opening call pushes the state it found and the closing call restores it, so the calls
 * must nest. Data binding plugs in through one installed callback that PostEditValue asks first.
 * The caret queries all rest on FocusedTextEditor, and the greying of editors on SetBackground. No
 * lock guards the shared state, so it belongs to the GUI thread.
 */
#include "UIUtils.h"

#include "qxForms.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QWidget>
#include <optional>
#include <vector>

namespace {

// One open suspension; WasBlocked is the state that the matching restore puts back.
struct TSuspendedEvent {
    QPointer<QObject> Obj;
    bool WasBlocked;
};

// A function-local static is built on first use, so it is ready even when called during the
// start-up of another source file.
std::vector<TSuspendedEvent>& SuspendedEvents()
{
    static std::vector<TSuspendedEvent> stack;
    return stack;
}

// The main form's own cursor (none when it had none) per open busy section.
std::vector<std::optional<QCursor>>& MainFormCursors()
{
    static std::vector<std::optional<QCursor>> stack;
    return stack;
}

// Empty until SetDataLinkPoster is called; an empty std::function tests false, and PostEditValue
// then skips its search for a binding.
TUIUtils::TDataLinkPoster& DataLinkPoster()
{
    static TUIUtils::TDataLinkPoster poster;
    return poster;
}

// The text-editing widget that has the focus, looking through spin boxes and editable combo boxes.
QWidget* FocusedTextEditor()
{
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return nullptr;
    // Qt reports the outer spin box or combo box as the focus widget, not its inner line edit. A
    // combo box that is not editable has no line edit and ends in the null result below.
    if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w))
        if (auto* inner = w->findChild<QLineEdit*>())
            return inner;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return w;
    return nullptr;
}

bool IsReadOnlyEditor(QWidget* AW)
{
    if (auto* e = qobject_cast<QLineEdit*>(AW))
        return e->isReadOnly();
    if (auto* e = qobject_cast<QTextEdit*>(AW))
        return e->isReadOnly();
    if (auto* e = qobject_cast<QPlainTextEdit*>(AW))
        return e->isReadOnly();
    return false;
}

// Starts from the editor's own palette, so its other colours survive, but Base is always replaced:
// un-greying brings back the application's standard colour for this kind of widget, not a special
// one the editor had before. setColor without a group covers the active, inactive and disabled
// states alike.
void SetBackground(QWidget* AEdit, bool AGreyed)
{
    QPalette palette = AEdit->palette();
    const QPalette standard = QApplication::palette(AEdit);
    palette.setColor(QPalette::Base, standard.color(AGreyed ? QPalette::Button : QPalette::Base));
    AEdit->setPalette(palette);
}

}  // namespace

namespace TUIUtils {

void Focus(QWidget* ACtrl)
{
    if (!ACtrl)
        return;
    // The pages are switched before the visibility test below, since a control on a hidden page
    // would fail it and never get the focus.
    for (QWidget* child = ACtrl; child->parentWidget(); child = child->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget()))
            stack->setCurrentWidget(child);  // a tab widget's pages live in a stacked widget
    // isVisibleTo asks whether the control would show once its window does, so a form that is not
    // on screen yet can already set its focus.
    if (ACtrl->isEnabled() && ACtrl->focusPolicy() != Qt::NoFocus && ACtrl->isVisibleTo(ACtrl->window()))
        ACtrl->setFocus(Qt::OtherFocusReason);
}

// The selection is made even when Focus declined to move the focus. A null control matches no cast
// and nothing happens.
void FocusAndSelectAll(QWidget* ACtrl)
{
    Focus(ACtrl);
    if (auto* e = qobject_cast<QLineEdit*>(ACtrl))
        e->selectAll();
    else if (auto* e = qobject_cast<QTextEdit*>(ACtrl))
        e->selectAll();
    else if (auto* e = qobject_cast<QPlainTextEdit*>(ACtrl))
        e->selectAll();
    else if (auto* e = qobject_cast<QAbstractSpinBox*>(ACtrl))
        e->selectAll();
    else if (auto* e = qobject_cast<QComboBox*>(ACtrl); e && e->lineEdit())
        e->lineEdit()->selectAll();
}

void PostEditValue(QWidget* AWinControl)
{
    if (!AWinControl)
        return;
    // Asks the poster about the control, then each parent up to and including its window. The
    // first widget reported as bound ends the whole call, so the fallback below is for unbound
    // controls.
    if (DataLinkPoster())
        for (QWidget* w = AWinControl; w; w = w->isWindow() ? nullptr : w->parentWidget())
            if (DataLinkPoster()(w))
                return;
    // The inner line edit of a spin box posts through its spin box.
    QWidget* target = AWinControl;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(AWinControl->parentWidget()))
        target = spin;
    // Turns typed text into the spin box's value, which otherwise may wait until Return is pressed
    // or the focus leaves. Other controls need no step here.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(target))
        spin->interpretText();
}

void PostEditValueOfActiveControl() { PostEditValue(QApplication::focusWidget()); }

void SetDataLinkPoster(TDataLinkPoster APoster) { DataLinkPoster() = std::move(APoster); }

void DisableEvent(QObject* AObj, const QString& AEventPropName, bool ADisabled)
{
    Q_UNUSED(AEventPropName);
    auto& stack = SuspendedEvents();
    if (ADisabled) {
        // Pushed for a null object too, so that its restore finds its own entry. Suspending one
        // object twice saves false, then true; the two restores set true, then false, so signals
        // flow again only after the outer one.
        stack.push_back({AObj, AObj && AObj->signalsBlocked()});
        if (AObj)
            AObj->blockSignals(true);
        return;
    }
    if (stack.empty())
        return;
    const TSuspendedEvent top = stack.back();
    stack.pop_back();
    if (AObj)
        AObj->blockSignals(top.WasBlocked);
}

int DisabledEventCount() { return int(SuspendedEvents().size()); }

TEventSuspension::TEventSuspension(QObject* AObj, const QString& AEventPropName)
    : FObj(AObj), FEventPropName(AEventPropName)
{
    DisableEvent(AObj, AEventPropName, true);
}

// FObj is a QPointer: if the object died meanwhile, null is passed, and the entry is still popped
// without touching the object.
TEventSuspension::~TEventSuspension() { DisableEvent(FObj, FEventPropName, false); }

void DoBusy(bool ABusy, bool AProcessMessages)
{
    Q_UNUSED(AProcessMessages);
    auto& mainCursors = MainFormCursors();
    QWidget* mainForm = Application::MainForm();
    if (ABusy) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        if (mainForm) {
            // WA_SetCursor tells whether the form has a cursor of its own. cursor() alone would
            // also return an inherited one, and restoring that would pin it to the form. In a
            // nested section the saved cursor is the outer section's wait cursor, so the inner end
            // keeps the hourglass and the outer end brings back the original.
            mainCursors.push_back(mainForm->testAttribute(Qt::WA_SetCursor) ? std::optional(mainForm->cursor())
                                                                            : std::nullopt);
            mainForm->setCursor(Qt::WaitCursor);
        } else {
            // Pushed without a main form as well, so that the depth counts every open section.
            mainCursors.push_back(std::nullopt);
        }
        return;
    }
    // Tested before the override cursor is popped, as an extra call would otherwise remove one
    // that other code had set.
    if (mainCursors.empty())
        return;  // an unmatched end: nothing of ours to restore
    QGuiApplication::restoreOverrideCursor();
    const std::optional<QCursor> saved = mainCursors.back();
    mainCursors.pop_back();
    if (mainForm) {
        if (saved)
            mainForm->setCursor(*saved);
        else
            mainForm->unsetCursor();
    }
}

int BusyDepth() { return int(MainFormCursors().size()); }

// A bool is not callable, so this picks the plain overload and not the DoBusy template, which
// itself creates a TBusyCursor.
TBusyCursor::TBusyCursor() { DoBusy(true); }
TBusyCursor::~TBusyCursor() { DoBusy(false); }

bool IsForm(const QWidget* AWidget)
{
    if (!AWidget)
        return false;
    // Tested ahead of the window check, so a dialog embedded in another widget counts as a form
    // too.
    if (qobject_cast<const QDialog*>(AWidget))
        return true;
    // Menus, tool tips and splash screens are windows but no forms.
    const Qt::WindowType type = AWidget->windowType();
    return AWidget->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

QWidget* GetFormOfControlAt(QWidget* ACtrl)
{
    if (!ACtrl)
        return nullptr;
    QWidget* outer = nullptr;
    // The walk does not stop at the first form, and a dialog's parent is the window that owns it:
    // for an edit in a dialog owned by the main form the result is the main form, not the dialog.
    for (QWidget* w = ACtrl->parentWidget(); w; w = w->parentWidget())
        if (IsForm(w))
            outer = w;
    if (outer)
        return outer;
    return IsForm(ACtrl) ? ACtrl : nullptr;
}

QWidget* GetFormOfComponentAt(QObject* AComponent)
{
    return AComponent && AComponent->isWidgetType() ? GetFormOfControlAt(static_cast<QWidget*>(AComponent)) : nullptr;
}

// Null while no window of the program is active, for instance when the user is in another
// application.
QWidget* GetActualActiveForm() { return QApplication::activeWindow(); }

QWidget* GetOwner(QWidget* AOwner, TAlternateOwner AAlternateOwner)
{
    if (AOwner)
        return AOwner;
    return AAlternateOwner == aoMainForm ? Application::MainForm() : GetActualActiveForm();
}

bool WinControlIsActive(const QWidget* ACtrl)
{
    const QWidget* focused = QApplication::focusWidget();
    // isAncestorOf holds only within one window, so focus in a dialog owned by ACtrl does not
    // count.
    return ACtrl && focused && (focused == ACtrl || ACtrl->isAncestorOf(focused));
}

void ShowForm(QWidget* AForm)
{
    if (!AForm)
        return;
    // Clears just the minimized bit, so a form that was maximized before comes back maximized.
    if (AForm->isMinimized())
        AForm->setWindowState((AForm->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    AForm->show();
    AForm->raise();
}

void BringToFront(QWidget* AForm)
{
    if (!AForm)
        return;
    QWidget* outer = GetFormOfControlAt(AForm);
    // The outer form is raised first so that AForm, raised afterwards, ends up in front of it.
    if (outer && outer != AForm) {
        outer->raise();
        outer->activateWindow();
    }
    AForm->raise();
    if (AForm->isWindow())
        AForm->activateWindow();
}

void DisableControl(QWidget* AControl, bool ADisabled, bool ARecursive)
{
    if (!AControl)
        return;
    AControl->setEnabled(!ADisabled);
    // Each level handles its direct children and recurses, which covers the whole subtree.
    // Enabling this way also enables children that had been disabled individually.
    if (ARecursive)
        for (QWidget* child : AControl->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            DisableControl(child, ADisabled, true);
}

void DisableEdit(QWidget* AEdit, bool ADisabled)
{
    if (!AEdit)
        return;
    AEdit->setEnabled(!ADisabled);
    SetBackground(AEdit, ADisabled);
}

void DisableEdits(const QList<QWidget*>& AEdits, bool ADisabled)
{
    for (QWidget* edit : AEdits)
        DisableEdit(edit, ADisabled);
}

void SetEditCtrlReadOnly(QWidget* AEdit, bool AReadOnly)
{
    if (!AEdit)
        return;
    // The editor classes share no base with a read-only setter, so the Qt property is looked up by
    // name. The test also keeps setProperty from adding a meaningless dynamic property to a
    // control without one.
    if (AEdit->metaObject()->indexOfProperty("readOnly") >= 0)
        AEdit->setProperty("readOnly", AReadOnly);
    // DisableEdit sets the same background, so whichever of the two is called last decides the
    // colour.
    SetBackground(AEdit, AReadOnly);
}

void SetEditCtrlsReadOnly(const QList<QWidget*>& AEdits, bool AReadOnly)
{
    for (QWidget* edit : AEdits)
        SetEditCtrlReadOnly(edit, AReadOnly);
}

QWidget* GetFocusedTextEditor() { return FocusedTextEditor(); }

TSelTextState GetSelTextState()
{
    QWidget* editor = FocusedTextEditor();
    if (!editor)
        return stsNoCaret;
    bool selected = false;
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        selected = e->hasSelectedText();
    else if (auto* e = qobject_cast<QTextEdit*>(editor))
        selected = e->textCursor().hasSelection();
    else if (auto* e = qobject_cast<QPlainTextEdit*>(editor))
        selected = e->textCursor().hasSelection();
    return selected ? stsHasSelText : stsNoSelText;
}

// False when no text editor has the focus, so false does not prove that there is something to type
// into.
bool FocusedWindowIsReadOnly()
{
    QWidget* editor = FocusedTextEditor();
    return editor && IsReadOnlyEditor(editor);
}

bool HasShowingCaretWindow() { return FocusedTextEditor() != nullptr; }

int GetBestDropDownRows(int ASuggestRows) { return qBound(8, ASuggestRows, 64); }

int GetBestSizeOfCtrl(QWidget* ACtrl)
{
    if (!ACtrl)
        return 0;
    // Matches on the class name reported by Qt, so other check box classes with "CheckBox" in
    // their name qualify if they are buttons. A caption 70 pixels wide gives 102.
    if (QString::fromLatin1(ACtrl->metaObject()->className()).contains(QLatin1String("CheckBox"), Qt::CaseInsensitive))
        if (auto* box = qobject_cast<QAbstractButton*>(ACtrl))
            return GetTextWidth(box->font(), box->text()) + 32;
    return ACtrl->width();
}

int GetTextWidth(const QFont& AFont, const QString& AText) { return QFontMetrics(AFont).horizontalAdvance(AText); }

int GetWorkAreaWidth()
{
    // Measures the primary screen without the areas reserved for task bars and the like; 0 when
    // there is no screen.
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : 0;
}

int GetWorkAreaHeight()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : 0;
}

bool PosAboveCtrl(const QPoint& APos, const QWidget* ACtrl)
{
    if (!ACtrl)
        return false;
    const QPoint local = ACtrl->mapFromGlobal(APos);
    // For a control 100 pixels wide, x from 0 to 100 is accepted, one more than its last pixel
    // column, 99.
    return local.x() >= 0 && local.x() <= ACtrl->width() && local.y() >= 0 && local.y() <= ACtrl->height();
}

bool HasScrollBar(const QAbstractScrollArea* AArea, bool ACheckVertBar, bool ACheckHorzBar)
{
    if (!AArea)
        return false;
    auto scrolls = [](const QScrollBar* ABar) {
        // Judges the range, not whether the bar is visible: equal minimum and maximum mean the
        // content fits.
        return ABar && ABar->pageStep() > 0 && ABar->maximum() != ABar->minimum();
    };
    return (ACheckVertBar && scrolls(AArea->verticalScrollBar())) ||
           (ACheckHorzBar && scrolls(AArea->horizontalScrollBar()));
}

}  // namespace TUIUtils
