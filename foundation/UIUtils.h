#pragma once
// TUIUtils: how every window of the system focuses controls, commits pending edits, suspends event handlers, shows
// the busy cursor and finds the form a control belongs to. On Qt a "form" is a QDialog (every base form and the
// message form are) or any top-level window; the active form is the active window.

#include <QList>
#include <QPointer>
#include <QString>
#include <concepts>
#include <functional>
#include <new>
#include <utility>

class QAbstractScrollArea;
class QFont;
class QObject;
class QPoint;
class QWidget;

namespace TUIUtils {

enum TAlternateOwner { aoActiveForm, aoMainForm };
enum TSelTextState { stsNoCaret, stsNoSelText, stsHasSelText };

// Shows every enclosing tab page (and stacked page) first, then gives the control the focus when it can take it.
void Focus(QWidget* ACtrl);
// Focus, then selects all text of an edit control.
void FocusAndSelectAll(QWidget* ACtrl);

// Writes a control's pending value where it belongs: into the record through the data link that the control or
// one of its parents is bound by, else into the control itself (a spin box or date edit takes its typed text).
void PostEditValue(QWidget* AWinControl);
void PostEditValueOfActiveControl();
// Installed by the data-binding layer: posts the value of the data link bound to the widget (when its data set
// is being edited) and answers whether the widget is bound at all. Without it no widget is bound.
using TDataLinkPoster = std::function<bool(QWidget* AControl)>;
void SetDataLinkPoster(TDataLinkPoster APoster);

// Suspends the event handlers of an object (ADisabled true) and restores them (false) on one process-wide stack;
// calls must nest. Qt cannot silence one signal alone, so the object's signals are blocked as a whole; the event
// name says which handler the caller means. An unmatched restore takes whatever the stack holds.
void DisableEvent(QObject* AObj, const QString& AEventPropName, bool ADisabled);
// How many suspensions are waiting to be restored.
int DisabledEventCount();

// DisableEvent for the lifetime of the object, so an exception cannot leave a handler off.
class TEventSuspension {
public:
    TEventSuspension(QObject* AObj, const QString& AEventPropName);
    ~TEventSuspension();
    TEventSuspension(const TEventSuspension&) = delete;
    TEventSuspension& operator=(const TEventSuspension&) = delete;

private:
    QPointer<QObject> FObj;
    QString FEventPropName;
};

// The nesting busy cursor: true pushes the hourglass over the whole program and on the main form, false restores
// what the matching true found. AProcessMessages has no effect.
void DoBusy(bool ABusy, bool AProcessMessages = false);
// How many busy sections are open.
int BusyDepth();

// DoBusy for the lifetime of the object.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Runs the procedure behind the busy cursor; the cursor comes back also when the procedure throws.
template <class TProc>
requires std::invocable<TProc>
void DoBusy(TProc&& AProc)
{
    TBusyCursor busy;
    std::forward<TProc>(AProc)();
}

// Makes a form of class TForm owned by AOwner (its Qt parent; further arguments follow it). AReference holds the
// form's address before its constructor runs, so code that the constructor calls finds the form there; when the
// constructor raises, AReference is null again and the error goes on.
template <class TForm, class... TArgs>
TForm* CreateForm(QWidget* AOwner, TForm*& AReference, TArgs&&... AArgs)
{
    static_assert(alignof(TForm) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    void* memory = ::operator new(sizeof(TForm));
    AReference = static_cast<TForm*>(memory);
    try {
        return ::new (memory) TForm(AOwner, std::forward<TArgs>(AArgs)...);
    } catch (...) {
        AReference = nullptr;
        ::operator delete(memory);
        throw;
    }
}

// True for a widget that plays a form: a dialog (every base form is one) or a top-level window (not a menu).
bool IsForm(const QWidget* AWidget);
// The outermost form among the control's parents; the control itself when no parent is a form and it is one.
QWidget* GetFormOfControlAt(QWidget* ACtrl);
QWidget* GetFormOfComponentAt(QObject* AComponent);
// The active form: the active window (the outermost form that holds the focus).
QWidget* GetActualActiveForm();
// AOwner when given, else the main form or the active form.
QWidget* GetOwner(QWidget* AOwner, TAlternateOwner AAlternateOwner);
// True when the focused control is ACtrl or lies inside it.
bool WinControlIsActive(const QWidget* ACtrl);
// Shows the form; a minimized one is restored.
void ShowForm(QWidget* AForm);
// Brings the outermost form holding AForm to the front, then AForm itself.
void BringToFront(QWidget* AForm);

void DisableControl(QWidget* AControl, bool ADisabled, bool ARecursive);
// Enabled is set to not ADisabled; the background takes the button-face colour while disabled.
void DisableEdit(QWidget* AEdit, bool ADisabled);
void DisableEdits(const QList<QWidget*>& AEdits, bool ADisabled);
// ReadOnly is set (for an edit that has it), with the colour rule of DisableEdit.
void SetEditCtrlReadOnly(QWidget* AEdit, bool AReadOnly);
void SetEditCtrlsReadOnly(const QList<QWidget*>& AEdits, bool AReadOnly);

// The caret is the text cursor of the focused edit control.
TSelTextState GetSelTextState();
// The text-editing widget that has the focus (the inner edit of a spin box or editable combo box), or null.
QWidget* GetFocusedTextEditor();
bool FocusedWindowIsReadOnly();
bool HasShowingCaretWindow();

// 8 for a suggestion below 8, 64 above 64, else the suggestion.
int GetBestDropDownRows(int ASuggestRows);
// A check box: its caption's width in its own font plus 32 pixels; any other control: its width.
int GetBestSizeOfCtrl(QWidget* ACtrl);
int GetTextWidth(const QFont& AFont, const QString& AText);
int GetWorkAreaWidth();
int GetWorkAreaHeight();
// True when the screen point lies over the control, its right and bottom edges included.
bool PosAboveCtrl(const QPoint& APos, const QWidget* ACtrl);
// True when one of the asked scroll bars has something to scroll.
bool HasScrollBar(const QAbstractScrollArea* AArea, bool ACheckVertBar, bool ACheckHorzBar);

}  // namespace TUIUtils
