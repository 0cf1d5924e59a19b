#pragma once
// Desktop notes on the desktop. TDesktopStickyNoteForm shows one note (TStickyNote) as a frameless tool window of
// its own, moved by dragging inside and resized at its edges and corners, in the note's colours, font and opacity,
// kept on top or at the bottom of the other windows (a hint the window manager may ignore). The window holds a
// detached copy of the note; changes go through a fresh copy saved by the mapper, whose broadcast comes back to
// the window. Its bounds alone are stored per user, without a broadcast.
//
// TDesktopStickyNoteManager keeps one window per note the login user shows on the desktop: it follows the record
// broadcast and, on a file on a server, the database event "StickyNote-<login user>" that other users' changes
// raise. The windows have no Qt parent; the manager frees them when their note goes, when the file closes and when
// it is freed itself. TDesktopStickyNoteArranger places a note that was never placed beside the others.

#include "KdDBFileBase.h"
#include "UserDBEvent.h"
#include "qxBaseForm.h"
#include "qxDomainClass.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>

class QMenu;
class QAction;
class TStickyNote;
class TqxColorPicker;
class TqxDataSet;

class TDesktopStickyNoteForm : public TqxBaseForm, public IDomainObserver {
    Q_OBJECT
public:
    // The part of the window under a point, as a frame would answer it.
    enum THitTest {
        htClient,
        htCaption,
        htLeft,
        htRight,
        htTop,
        htTopLeft,
        htTopRight,
        htBottom,
        htBottomLeft,
        htBottomRight
    };

    // A shown window for the note, without a Qt parent and without taking the focus.
    static TDesktopStickyNoteForm* ShowDesktopStickyNote(TStickyNote& AStickyNote);

    explicit TDesktopStickyNoteForm(TStickyNote& AStickyNote);
    // Stores the window's bounds (logged when that fails).
    ~TDesktopStickyNoteForm() override;

    int GetStickyNoteID() const;
    // The window's copy: the note's last broadcast state with the window's own position.
    TStickyNote& StickyNote() const { return *FStickyNote; }

    // The window at the note's bounds, then moved so that a grip of it stays on the virtual desktop.
    void SetFormPosition();
    // The window's bounds into its copy and, when they differ from the stored ones, into the login user's row.
    void SaveStickyNoteFormSettings();
    // Back inside the work area, 20 pixels from an edge it crossed; stored; neither activated nor raised.
    void EnsureItVisible();
    // The window's bounds into the note: position, and size too when AWithSize or the note is not auto-sized.
    bool CopyFormBoundsTo(TStickyNote& ANote, bool AWithSize) const;
    THitTest HitTest(const QPoint& AClientPos) const;

    bool AllowSkin() const override { return false; }

    void DomainInserted(TDomainObject* AObject) override { Q_UNUSED(AObject); }
    void DomainUpdated(TDomainObject* AObject) override;
    void DomainDeleted(TDomainObject* AObject) override { Q_UNUSED(AObject); }

    QMenu* pmMain;
    QAction* actEdit;
    QAction* actDelete;
    QAction* actNewStickyNote;
    QAction* actFont;
    QMenu* siBackColor;
    QMenu* siTransparency;
    QAction* actUseGradientBackground;
    QAction* actShowOnDesktop;
    QAction* actAlwaysOnTop;
    QAction* actAutoSize;
    TqxColorPicker* ColorPicker() const { return FColorPicker; }

protected:
    void EndLocalize() override;
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void ApplyStickyNoteSettings();
    void ApplyWindowFlags();
    void FillTransparencyMenu();
    void CreateColorPicker();
    void PopupMenu(const QPoint& AGlobalPos);
    void MenuAboutToShow();
    // Saves the bounds, then changes a fresh copy of the stored note and saves it: its broadcast applies the change.
    void ChangeStickyNote(const std::function<void(TStickyNote& ANote)>& AChange);
    void EditStickyNote();
    void DeleteStickyNote();
    void ChangeFont();
    void UpdateCursor(THitTest ACode);

    TDomainPtr<TStickyNote> FStickyNote;
    TqxColorPicker* FColorPicker = nullptr;
    // The drag in progress: what was pressed, where, and the window's geometry then.
    THitTest FDragCode = htClient;
    QPoint FDragStart;
    QRect FDragGeometry;
    bool FDragged = false;
};

class TDesktopStickyNoteManager : public QObject, public IDomainObserver, public IKdDBFileObserver {
    Q_OBJECT
public:
    TDesktopStickyNoteManager();
    // Unregisters and frees the windows left (each stores its bounds first).
    ~TDesktopStickyNoteManager() override;

    // The single manager; made (registered as a data-file and record observer) only when ACreate.
    static TDesktopStickyNoteManager* Sole(bool ACreate = true);
    static void FreeSole();
    // The database event this client listens to: "StickyNote-" and the login user's name.
    static QString StickyNoteEventName();
    // Loads the note and deletes it (into the recycle bin first); needs no manager.
    static void DeleteDesktopStickyNote(int AKey);

    TDesktopStickyNoteForm* FindStickyNoteForm(int AStickyNoteID) const;
    QList<TDesktopStickyNoteForm*> StickyNoteForms() const;
    // The windows of the notes shown now: new ones made, the others updated, those gone freed, unplaced ones placed.
    void Refresh();
    void SaveStickyNoteFormsSettings();
    TDesktopStickyNoteForm* ShowOrUpdateStickyNoteForm(TStickyNote& AStickyNote);
    void CloseStickyNoteForm(int AStickyNoteID);
    void ArrangeStickyNoteForm(TDesktopStickyNoteForm& ANewForm);

    void DomainInserted(TDomainObject* AObject) override;
    void DomainUpdated(TDomainObject* AObject) override;
    void DomainDeleted(TDomainObject* AObject) override;
    void DBFileOpened(TKdDBFileBase* AFile) override;
    void DBFileClosing(TKdDBFileBase* AFile) override;

private:
    static bool IsVisibleToLoginUser(TStickyNote& ANote);
    void CloseAll();

    QList<QPointer<TDesktopStickyNoteForm>> FStickyNoteForms;
    // Closed windows whose deferred deletion is still pending.
    QList<QPointer<TDesktopStickyNoteForm>> FClosingForms;
    TUserDBEvent FEvent;
};

// Places a window whose note was never placed: below, left of, right of or above a placed one (20 pixels apart,
// columns from right to left, each from the top), inside the work area; else at its top right corner.
class TDesktopStickyNoteArranger {
public:
    static void Execute(const QList<TDesktopStickyNoteForm*>& AOldForms, TDesktopStickyNoteForm& ANewForm);
    // The place of a note of the size beside the placed rectangles, already sorted, in the work area.
    static QPoint FindPlace(const QList<QRect>& AOldRects, const QSize& ASize, const QRect& AWorkArea);
    // Columns from right to left, each from top to bottom.
    static QList<QRect> Sorted(QList<QRect> ARects);
};
