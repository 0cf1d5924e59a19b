/*
 * Shows sticky notes marked for the desktop as small frameless windows, one per note, in step with
 * the open database file. The manager creates, updates and closes windows as the file opens or
 * closes and as notes change. A window draws from its own copy of a note; its menu commands change
 * and save a freshly loaded note, and the broadcast of that save replaces the copy. Moves and
 * resizes are stored separately, as bounds, so windows must go while the file is still open. The
 * arranger finds a free spot for notes that have no position yet.
 */
#include "DesktopStickyNoteForm.h"

#include "CalendarLog.h"
#include "EditInfoBaseForm.h"
#include "GraphicsUtils.h"
#include "KdDBFileObserverSole.h"
#include "KdOpPrompts.h"
#include "StickyNote.h"
#include "UIUtils.h"
#include "qxColorPicker.h"
#include "qxDomainDataSet.h"
#include "qxDomainNotificationMgr.h"
#include "qxMessageForm.h"
#include "qxWindowEffects.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWidgetAction>

namespace {

using TqxUtils::InvalidID;

// The band along each edge that resizes, and the margin of the text.
constexpr int FrameBand = 4;
constexpr int TextMargin = 4;
// The smallest width and height, applied to stored bounds as well as to resizing with the mouse.
constexpr int MinExtent = 10;
constexpr int GradientSteps = 64;
// A placed note keeps this far from the work area's edges and from its neighbours.
constexpr int Gap = 20;

// Serves as a length only: the corner zones in HitTest and the strip that SetFormPosition keeps on
// screen are measured by it.
int ScrollBarExtent() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

// Spans all screens, so a note may stay on a secondary one. Empty when there is no screen.
QRect VirtualDesktop()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

// The primary screen without task bars and the like; notes are arranged within this area.
QRect WorkArea()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Sole(false) may give null, so both the pointer and the open state are tested before anything is
// stored or read.
bool FileOpen()
{
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    return file && file->Active();
}

}  // namespace

// ---- TDesktopStickyNoteForm ----

TDesktopStickyNoteForm* TDesktopStickyNoteForm::ShowDesktopStickyNote(TStickyNote& AStickyNote)
{
    // The window has no parent, so the caller has to see to its deletion; the manager does so in
    // CloseStickyNoteForm and CloseAll.
    auto* form = new TDesktopStickyNoteForm(AStickyNote);
    form->show();
    return form;
}

TDesktopStickyNoteForm::TDesktopStickyNoteForm(TStickyNote& AStickyNote)
    : TqxBaseForm(nullptr), FStickyNote(TDomainObject::CreateCopy<TStickyNote>(AStickyNote, false))
{
    setObjectName(QStringLiteral("DesktopStickyNoteForm"));
    // A note that appears must not take the keyboard focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMinimumSize(MinExtent, MinExtent);
    // Without tracking, move events come only while a button is down, and the resize cursors would
    // not show on hovering.
    setMouseTracking(true);

    pmMain = new QMenu(this);
    pmMain->setObjectName(QStringLiteral("pmMain"));
    actEdit = pmMain->addAction(QStringLiteral("&Edit"));
    actEdit->setObjectName(QStringLiteral("actEdit"));
    actDelete = pmMain->addAction(QStringLiteral("&Delete"));
    actDelete->setObjectName(QStringLiteral("actDelete"));
    actNewStickyNote = pmMain->addAction(QStringLiteral("&New Desktop Note"));
    actNewStickyNote->setObjectName(QStringLiteral("actNewStickyNote"));
    pmMain->addSeparator();
    actFont = pmMain->addAction(QStringLiteral("&Font..."));
    actFont->setObjectName(QStringLiteral("actFont"));
    siBackColor = pmMain->addMenu(QStringLiteral("&Background Color"));
    siBackColor->setObjectName(QStringLiteral("siBackColor"));
    siTransparency = pmMain->addMenu(QStringLiteral("&Transparency"));
    siTransparency->setObjectName(QStringLiteral("siTransparency"));
    pmMain->addSeparator();
    const auto check = [this](const QString& AText, const QString& AName) {
        QAction* action = pmMain->addAction(AText);
        action->setObjectName(AName);
        action->setCheckable(true);
        return action;
    };
    actUseGradientBackground =
        check(QStringLiteral("&Use gradient background"), QStringLiteral("actUseGradientBackground"));
    actShowOnDesktop = check(QStringLiteral("&Show on desktop"), QStringLiteral("actShowOnDesktop"));
    actAlwaysOnTop = check(QStringLiteral("Always &on top"), QStringLiteral("actAlwaysOnTop"));
    actAutoSize = check(QStringLiteral("&Autosize"), QStringLiteral("actAutoSize"));
    // The transparency steps need a compositing manager to show.
    siTransparency->menuAction()->setVisible(TqxWindowEffects::CanBlendWindows());

    // Connects an action to a member function that takes no arguments; actions that need a small
    // change of the note pass a lambda to ChangeStickyNote instead.
    const auto guarded = [this](QAction* AAction, void (TDesktopStickyNoteForm::*AWork)()) {
        connect(AAction, &QAction::triggered, this,
                [this, AWork] { Application::Guarded([this, AWork] { (this->*AWork)(); }); });
    };
    guarded(actEdit, &TDesktopStickyNoteForm::EditStickyNote);
    guarded(actDelete, &TDesktopStickyNoteForm::DeleteStickyNote);
    guarded(actFont, &TDesktopStickyNoteForm::ChangeFont);
    connect(actNewStickyNote, &QAction::triggered, this, [] {
        Application::Guarded(
            [] { TEditInfoBaseForm::ExecuteForNew(nullptr, TStickyNote::ClassType(), {}, InvalidID); });
    });
    // Only ever clears the flag, since a window exists just for notes shown on the desktop. The
    // manager closes the window when the saved note is broadcast.
    connect(actShowOnDesktop, &QAction::triggered, this, [this] {
        Application::Guarded([this] { ChangeStickyNote([](TStickyNote& ANote) { ANote.SetShowOnDesktop(false); }); });
    });
    connect(actAutoSize, &QAction::triggered, this, [this] {
        Application::Guarded(
            [this] { ChangeStickyNote([](TStickyNote& ANote) { ANote.SetAutoSize(!ANote.AutoSize()); }); });
    });
    connect(actUseGradientBackground, &QAction::triggered, this, [this] {
        Application::Guarded([this] {
            ChangeStickyNote([](TStickyNote& ANote) {
                ANote.SettingsObj().SetFormUseGradientBackground(!ANote.SettingsObj().FormUseGradientBackground());
            });
        });
    });
    connect(actAlwaysOnTop, &QAction::triggered, this, [this] {
        Application::Guarded([this] {
            ChangeStickyNote(
                [](TStickyNote& ANote) { ANote.SettingsObj().SetAlwaysOnTop(!ANote.SettingsObj().AlwaysOnTop()); });
        });
    });
    connect(pmMain, &QMenu::aboutToShow, this, [this] { Application::Guarded([this] { MenuAboutToShow(); }); });
    // The ticks are set afresh at each opening, from the value stored in each action's data, so
    // they follow changes made elsewhere.
    connect(siTransparency, &QMenu::aboutToShow, this, [this] {
        for (QAction* action : siTransparency->actions())
            action->setChecked(action->data().toInt() == FStickyNote->SettingsObj().FormTransparency());
    });

    FillTransparencyMenu();
    CreateColorPicker();
    ApplyStickyNoteSettings();
    // Registered last: DomainUpdated uses the colour picker and the menus' owner, which must exist
    // by then.
    TDomainNotificationMgr::Sole().UpdateNotification(this, TStickyNote::ClassType());
}

TDesktopStickyNoteForm::~TDesktopStickyNoteForm()
{
    // Unregistered before anything else, so that no broadcast reaches a window that is being
    // destroyed.
    TDomainNotificationMgr::Sole().RemoveUpdateNotification(this, TStickyNote::ClassType());
    // An exception leaving a destructor would end the program, so a failed save is only logged.
    try {
        SaveStickyNoteFormSettings();
    } catch (...) {
        qCWarning(lcCalendar) << "The desktop note's position was not stored:"
                              << ExceptionMessage(std::current_exception());
    }
}

int TDesktopStickyNoteForm::GetStickyNoteID() const { return FStickyNote->Key(); }

void TDesktopStickyNoteForm::FillTransparencyMenu()
{
    // The chosen value is captured by copy and goes the same way as the other menu changes: load,
    // change, save, broadcast.
    TStickyNoteUtils::AddFormTransparencyMenuItems(*siTransparency, [this](int AValue) {
        ChangeStickyNote([AValue](TStickyNote& ANote) { ANote.SettingsObj().SetFormTransparency(AValue); });
    });
}

void TDesktopStickyNoteForm::CreateColorPicker()
{
    FColorPicker = new TqxColorPicker(siBackColor);
    FColorPicker->SetShowBorder(false);
    FColorPicker->SetShowHints(false);
    FColorPicker->SetSelectedColor(FStickyNote->SettingsObj().BackColor());
    // A QWidgetAction puts the picker itself into the submenu and takes ownership of it.
    auto* item = new QWidgetAction(siBackColor);
    item->setDefaultWidget(FColorPicker);
    siBackColor->addAction(item);
    connect(FColorPicker, &TqxColorPicker::Clicked, this, [this] {
        // A click inside an embedded widget does not close the menu by itself.
        pmMain->close();
        // Taken before the save, because the broadcast that follows sets the picker's colour again
        // in DomainUpdated.
        const TColor color = FColorPicker->SelectedColor();
        ChangeStickyNote([color](TStickyNote& ANote) { ANote.SettingsObj().SetBackColor(color); });
    });
}

void TDesktopStickyNoteForm::EndLocalize()
{
    TqxBaseForm::EndLocalize();
    FillTransparencyMenu();
    ApplyStickyNoteSettings();
}

void TDesktopStickyNoteForm::ApplyWindowFlags()
{
    const bool onTop = FStickyNote->SettingsObj().AlwaysOnTop();
    const Qt::WindowFlags flags =
        Qt::Tool | Qt::FramelessWindowHint | (onTop ? Qt::WindowStaysOnTopHint : Qt::WindowStaysOnBottomHint);
    // This runs after each update of the note; leaving equal flags alone spares the window being
    // hidden and shown again.
    if (windowFlags() == flags)
        return;
    // Changing the flags hides a shown window.
    const bool shown = isVisible();
    setWindowFlags(flags);
    if (shown)
        show();
}

// Brings the window in line with FStickyNote. Called at creation, after a localization and after
// each update, so every setting must also be undone here when it is off, as the opacity is.
void TDesktopStickyNoteForm::ApplyStickyNoteSettings()
{
    ApplyWindowFlags();
    SetFormPosition();
    TFont font;
    FStickyNote->FontAssignTo(font);
    setFont(font.Font);
    const TStickyNoteSettings& settings = FStickyNote->SettingsObj();
    // The stored value runs to 255 for opaque: 128 gives an opacity of about 0.5. Without blending
    // the opacity goes back to 1.0, which clears an earlier setting.
    setWindowOpacity(settings.FormAlphaBlend() && TqxWindowEffects::CanBlendWindows()
                         ? settings.FormAlphaBlendValue() / 255.0
                         : 1.0);
    update();
}

// Moves the window to the note's bounds but keeps a strip of it on the virtual desktop, so that it
// can still be grabbed after a screen was removed. With a scroll bar extent of 17 the strip is 19
// pixels: on a desktop from 0 to 1920, a note 200 wide stored at -300 goes to 19 - 200 = -181, and
// one stored at 2000 goes to 1901. The bounds in the note stay as they are until the next save.
void TDesktopStickyNoteForm::SetFormPosition()
{
    TStickyNoteFormBounds& bounds = FStickyNote->FormBoundsObj();
    QRect rect = geometry();
    // A note never placed keeps the window where it is until the arranger places it.
    if (!FStickyNote->NeedSetPosition())
        rect.moveTo(bounds.Left(), bounds.Top());
    rect.setSize(QSize(std::max(bounds.Width(), MinExtent), std::max(bounds.Height(), MinExtent)));
    const QRect desktop = VirtualDesktop();
    const int g = ScrollBarExtent() + 2;
    const int h = ScrollBarExtent() + 2;
    if (rect.left() + rect.width() < desktop.left() + g)
        rect.moveLeft(desktop.left() + g - rect.width());
    if (rect.left() > desktop.left() + desktop.width() - g)
        rect.moveLeft(desktop.left() + desktop.width() - g);
    if (rect.top() + rect.height() < desktop.top() + h)
        rect.moveTop(desktop.top() + h - rect.height());
    if (rect.top() > desktop.top() + desktop.height() - h)
        rect.moveTop(desktop.top() + desktop.height() - h);
    if (rect != geometry())
        setGeometry(rect);
}

// Copies the window's place, and its size where wanted, into ANote. Returns true only if a value
// differed, which lets the caller skip a needless write.
bool TDesktopStickyNoteForm::CopyFormBoundsTo(TStickyNote& ANote, bool AWithSize) const
{
    TStickyNoteFormBounds& bounds = ANote.FormBoundsObj();
    const QRect rect = geometry();
    bool changed = false;
    const auto set = [&changed](int AOld, int ANew, auto ASetter) {
        if (AOld != ANew) {
            ASetter(ANew);
            changed = true;
        }
    };
    set(bounds.Left(), rect.left(), [&bounds](int AValue) { bounds.SetLeft(AValue); });
    set(bounds.Top(), rect.top(), [&bounds](int AValue) { bounds.SetTop(AValue); });
    // The size of an autosized note is left alone unless AWithSize asks for it.
    if (AWithSize || !ANote.AutoSize()) {
        set(bounds.Width(), rect.width(), [&bounds](int AValue) { bounds.SetWidth(AValue); });
        set(bounds.Height(), rect.height(), [&bounds](int AValue) { bounds.SetHeight(AValue); });
    }
    return changed;
}

// Stores the window's bounds, if they differ from those in the file. The window's own copy is
// brought up to date first, then a freshly loaded note is compared and saved, so that other fields
// changed meanwhile are not overwritten by this copy. Does nothing without an open file or for a
// note that was never saved.
void TDesktopStickyNoteForm::SaveStickyNoteFormSettings()
{
    if (!FileOpen() || FStickyNote->IsNew())
        return;
    CopyFormBoundsTo(*FStickyNote, true);
    TDomainPtr<TStickyNote> fresh = TDomainObject::Create<TStickyNote>(GetStickyNoteID());
    if (fresh->IsNew())
        return;  // deleted meanwhile
    if (CopyFormBoundsTo(*fresh, true))
        TStickyNoteMapper::ExecuteSaveFormBounds(*fresh);
}

// Brings a window that sticks out of the primary work area back inside, a gap away from the edge
// it crossed. On an area from 0 to 1920, a note 200 wide at 1800 would end at 2000 and goes to
// 1920 - 200 - 20 = 1700. The bounds are stored afterwards.
void TDesktopStickyNoteForm::EnsureItVisible()
{
    QRect rect = geometry();
    const QRect area = WorkArea();
    if (rect.left() < area.left())
        rect.moveLeft(area.left() + Gap);
    if (rect.top() < area.top())
        rect.moveTop(area.top() + Gap);
    if (rect.left() + rect.width() > area.left() + area.width())
        rect.moveLeft(area.left() + area.width() - rect.width() - Gap);
    if (rect.top() + rect.height() > area.top() + area.height())
        rect.moveTop(area.top() + area.height() - rect.height() - Gap);
    if (rect != geometry())
        setGeometry(rect);
    SaveStickyNoteFormSettings();
}

// Takes over a saved change of this note. It arrives as a broadcast, or directly from
// ShowOrUpdateStickyNoteForm. A note no longer shown on the desktop is ignored here, because the
// manager closes its window.
void TDesktopStickyNoteForm::DomainUpdated(TDomainObject* AObject)
{
    auto* note = dynamic_cast<TStickyNote*>(AObject);
    if (!note || note->Key() != GetStickyNoteID() || !note->ShowOnDesktop())
        return;
    // A copy is needed: the caller's object may be one that moves on to another row, as in
    // Refresh.
    FStickyNote = TDomainObject::CreateCopy<TStickyNote>(*note, false);
    // A move or resize not stored yet is kept.
    CopyFormBoundsTo(*FStickyNote, !FStickyNote->AutoSize());
    // The picker stays (a click on it may be what saved the note); it shows the new colour.
    FColorPicker->SetSelectedColor(FStickyNote->SettingsObj().BackColor());
    // Comes after the bounds were copied, since SetFormPosition would otherwise put the window
    // back at the stored place.
    ApplyStickyNoteSettings();
}

// Tells which part of the window a point is in: an edge or corner that resizes, or htCaption for
// the inside, which moves the note. htClient stands for a point outside and starts no drag.
// Corners reach a scroll bar's extent along the edges: in a window of 200 by 100 with an extent of
// 17, (2, 10) is htTopLeft, (2, 50) is htLeft and (100, 97) is htBottom.
TDesktopStickyNoteForm::THitTest TDesktopStickyNoteForm::HitTest(const QPoint& AClientPos) const
{
    const int x = AClientPos.x();
    const int y = AClientPos.y();
    const int w = width();
    const int hgt = height();
    if (x < 0 || y < 0 || x >= w || y >= hgt)
        return htClient;
    const int fx = FrameBand, fy = FrameBand;
    const int sx = ScrollBarExtent(), sy = ScrollBarExtent();
    if (y <= fy)
        return x <= sx ? htTopLeft : x < w - sx ? htTop : htTopRight;
    if (y >= hgt - 1 - fy)
        return x <= sx ? htBottomLeft : x < w - sx ? htBottom : htBottomRight;
    if (x <= fx)
        return y <= sy ? htTopLeft : y < hgt - sy ? htLeft : htBottomLeft;
    if (x >= w - 1 - fx)
        return y <= sy ? htTopRight : y < hgt - sy ? htRight : htBottomRight;
    return htCaption;
}

void TDesktopStickyNoteForm::UpdateCursor(THitTest ACode)
{
    switch (ACode) {
    case htLeft:
    case htRight: setCursor(Qt::SizeHorCursor); break;
    case htTop:
    case htBottom: setCursor(Qt::SizeVerCursor); break;
    case htTopLeft:
    case htBottomRight: setCursor(Qt::SizeFDiagCursor); break;
    case htTopRight:
    case htBottomLeft: setCursor(Qt::SizeBDiagCursor); break;
    // The inside and points outside use the normal cursor, though the inside can be dragged.
    default: unsetCursor();
    }
}

void TDesktopStickyNoteForm::paintEvent(QPaintEvent* AEvent)
{
    Q_UNUSED(AEvent);
    QPainter painter(this);
    const TStickyNoteSettings& settings = FStickyNote->SettingsObj();
    const QColor back = ColorToQColor(settings.BackColor());
    if (settings.FormUseGradientBackground())
        TGraphicsUtils::DrawGradient(painter, back, Qt::white, GradientSteps, rect(),
                                     TGraphicsUtils::gdFromTopToBottom);
    else
        painter.fillRect(rect(), back);
    // The widget's font carries no colour, so the note's font is fetched again and its colour goes
    // to the pen.
    TFont font;
    FStickyNote->FontAssignTo(font);
    painter.setFont(font.Font);
    painter.setPen(ColorToQColor(font.Color));
    // No mnemonics: an ampersand shows as it is; long lines wrap at words.
    painter.drawText(rect().adjusted(TextMargin, TextMargin, -TextMargin, -TextMargin),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, FStickyNote->Content());
}

void TDesktopStickyNoteForm::resizeEvent(QResizeEvent* AEvent)
{
    TqxBaseForm::resizeEvent(AEvent);
    // The gradient and the line breaks depend on the size, so the whole window is redrawn, not
    // just the newly exposed part.
    update();
}

void TDesktopStickyNoteForm::mousePressEvent(QMouseEvent* AEvent)
{
    // Any press ends the previous drag; only a left press starts a new one.
    FDragCode = htClient;
    if (AEvent->button() != Qt::LeftButton)
        return;
    FDragCode = HitTest(AEvent->position().toPoint());
    // Global coordinates, because the window moves under the pointer during the drag and local
    // ones would shift with it.
    FDragStart = AEvent->globalPosition().toPoint();
    FDragGeometry = geometry();
    FDragged = false;
}

void TDesktopStickyNoteForm::mouseMoveEvent(QMouseEvent* AEvent)
{
    if (!(AEvent->buttons() & Qt::LeftButton) || FDragCode == htClient) {
        UpdateCursor(HitTest(AEvent->position().toPoint()));
        return;
    }
    // Measured from the press and applied to the geometry of that time, so rounding and clamping
    // in earlier moves do not add up.
    const QPoint delta = AEvent->globalPosition().toPoint() - FDragStart;
    QRect rect = FDragGeometry;
    switch (FDragCode) {
    case htCaption: rect.translate(delta); break;
    default: {
        // A corner belongs to two edges and moves both, while the opposite edges stay. QRect's
        // right and bottom are inclusive, hence the ones in the limits: with left 100 and right
        // 299, dragging the left edge by 250 gives min(350, 290) = 290, a width of exactly 10.
        const bool left = FDragCode == htLeft || FDragCode == htTopLeft || FDragCode == htBottomLeft;
        const bool right = FDragCode == htRight || FDragCode == htTopRight || FDragCode == htBottomRight;
        const bool top = FDragCode == htTop || FDragCode == htTopLeft || FDragCode == htTopRight;
        const bool bottom = FDragCode == htBottom || FDragCode == htBottomLeft || FDragCode == htBottomRight;
        if (left)
            rect.setLeft(std::min(rect.left() + delta.x(), rect.right() + 1 - MinExtent));
        if (right)
            rect.setRight(std::max(rect.right() + delta.x(), rect.left() + MinExtent - 1));
        if (top)
            rect.setTop(std::min(rect.top() + delta.y(), rect.bottom() + 1 - MinExtent));
        if (bottom)
            rect.setBottom(std::max(rect.bottom() + delta.y(), rect.top() + MinExtent - 1));
    }
    }
    if (rect != geometry()) {
        setGeometry(rect);
        // Set only on a real change, so a plain click stores nothing on release.
        FDragged = true;
    }
}

void TDesktopStickyNoteForm::mouseReleaseEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() == Qt::RightButton) {
        // The menu opens only from the inside; a right click on the resizing band does nothing.
        if (HitTest(AEvent->position().toPoint()) == htCaption)
            PopupMenu(AEvent->globalPosition().toPoint());
        return;
    }
    if (AEvent->button() != Qt::LeftButton)
        return;
    FDragCode = htClient;
    // The bounds are written once, at the end of the drag, not on each move. The flag is cleared
    // even if the save fails.
    if (std::exchange(FDragged, false))
        Application::Guarded([this] { SaveStickyNoteFormSettings(); });
}

// Does not pass the event on to mousePressEvent as the base version would, so the second click
// starts no drag.
void TDesktopStickyNoteForm::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() == Qt::LeftButton && HitTest(AEvent->position().toPoint()) == htCaption)
        actEdit->trigger();
}

void TDesktopStickyNoteForm::closeEvent(QCloseEvent* AEvent)
{
    // The window has no close button: unticking "Show on desktop" closes it through the manager.
    AEvent->ignore();
}

// Returns at once; the ticks are set by MenuAboutToShow through the menu's signal.
void TDesktopStickyNoteForm::PopupMenu(const QPoint& AGlobalPos) { pmMain->popup(AGlobalPos); }

void TDesktopStickyNoteForm::MenuAboutToShow()
{
    SaveStickyNoteFormSettings();
    actShowOnDesktop->setChecked(FStickyNote->ShowOnDesktop());
    actAutoSize->setChecked(FStickyNote->AutoSize());
    // Offered only while off, so the toggle behind it can only switch autosize on from this menu.
    actAutoSize->setVisible(!actAutoSize->isChecked());
    actUseGradientBackground->setChecked(FStickyNote->SettingsObj().FormUseGradientBackground());
    actAlwaysOnTop->setChecked(FStickyNote->SettingsObj().AlwaysOnTop());
}

// The way all menu changes are saved. The window's bounds are stored first, so that the note
// loaded next already has them. The change is made to that fresh note and not to FStickyNote,
// which gets it when the save is broadcast to DomainUpdated; edits made elsewhere since the last
// update are thus kept.
void TDesktopStickyNoteForm::ChangeStickyNote(const std::function<void(TStickyNote& ANote)>& AChange)
{
    SaveStickyNoteFormSettings();
    TDomainPtr<TStickyNote> note = TDomainObject::Create<TStickyNote>(GetStickyNoteID());
    if (note->IsNew())
        return;  // deleted meanwhile
    AChange(*note);
    note->Save();
}

void TDesktopStickyNoteForm::EditStickyNote()
{
    // The editor gets only the key, so the bounds must be in the file before it opens.
    SaveStickyNoteFormSettings();
    TEditInfoBaseForm::ExecuteForEdit(nullptr, TStickyNote::ClassType(), InvalidID, GetStickyNoteID());
}

void TDesktopStickyNoteForm::DeleteStickyNote()
{
    // The window is not closed here: the manager does it in DomainDeleted.
    if (TKdOpPrompts::ConfirmDeleteInStickyNoteForm(FStickyNote->DisplayName()))
        TDesktopStickyNoteManager::DeleteDesktopStickyNote(GetStickyNoteID());
}

void TDesktopStickyNoteForm::ChangeFont()
{
    TqxFontDialog dialog(this);
    // The dialog starts from the note's current font; cancelling leaves the note untouched.
    FStickyNote->FontAssignTo(dialog.Font);
    if (!dialog.Execute())
        return;
    const TFont font = dialog.Font;
    ChangeStickyNote([font](TStickyNote& ANote) { ANote.SetFont(font); });
}

// ---- TDesktopStickyNoteManager ----

TDesktopStickyNoteManager::TDesktopStickyNoteManager()
    : FEvent(QStringLiteral("StickyNote-"), TqxProc(this, &TDesktopStickyNoteManager::Refresh))
{
    // The manager listens for all three kinds of change, since an insert or update may call for a
    // new window and an update or delete may close one. FEvent calls Refresh, but only between
    // DBFileOpened and DBFileClosing.
    TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
    mgr.InsertNotification(this, TStickyNote::ClassType());
    mgr.UpdateNotification(this, TStickyNote::ClassType());
    mgr.DeleteNotification(this, TStickyNote::ClassType());
}

TDesktopStickyNoteManager::~TDesktopStickyNoteManager()
{
    // All registrations end before the windows go, so that no notification can create or look up a
    // window during CloseAll.
    TKdDBFileBase::UnregisterObserver(this);
    TDomainNotificationMgr& mgr = TDomainNotificationMgr::Sole();
    mgr.RemoveInsertNotification(this, TStickyNote::ClassType());
    mgr.RemoveUpdateNotification(this, TStickyNote::ClassType());
    mgr.RemoveDeleteNotification(this, TStickyNote::ClassType());
    CloseAll();
}

TDesktopStickyNoteManager* TDesktopStickyNoteManager::Sole(bool ACreate)
{
    return TKdDBFileObserverSole<TDesktopStickyNoteManager>::Get(ACreate, [] { return new TDesktopStickyNoteManager; });
}

void TDesktopStickyNoteManager::FreeSole() { TKdDBFileObserverSole<TDesktopStickyNoteManager>::Free(); }

QString TDesktopStickyNoteManager::StickyNoteEventName()
{
    // The prefix is the one the constructor gives FEvent; the two have to change together.
    return TUserDBEvent::NameFor(QStringLiteral("StickyNote-"));
}

void TDesktopStickyNoteManager::DeleteDesktopStickyNote(int AKey)
{
    TDomainPtr<TStickyNote> note = TDomainObject::Create<TStickyNote>(AKey);
    note->Delete();
}

bool TDesktopStickyNoteManager::IsVisibleToLoginUser(TStickyNote& ANote)
{
    // A private note shows only to the user recorded as its modifier.
    return !ANote.IsPrivate() || ANote.Modifier() == TKdDBFileBase::Sole().UserID();
}

TDesktopStickyNoteForm* TDesktopStickyNoteManager::FindStickyNoteForm(int AStickyNoteID) const
{
    // An entry turns null when its window is freed, hence the test before each use.
    for (const QPointer<TDesktopStickyNoteForm>& form : FStickyNoteForms)
        if (form && form->GetStickyNoteID() == AStickyNoteID)
            return form;
    return nullptr;
}

// Gives a separate list of the living windows, so callers can loop over it while windows are
// opened or closed.
QList<TDesktopStickyNoteForm*> TDesktopStickyNoteManager::StickyNoteForms() const
{
    QList<TDesktopStickyNoteForm*> forms;
    for (const QPointer<TDesktopStickyNoteForm>& form : FStickyNoteForms)
        if (form)
            forms << form;
    return forms;
}

// Keeps to one window per note: an existing one is handed the new values, otherwise one is created
// and listed. Placing a note that has no position is left to the caller.
TDesktopStickyNoteForm* TDesktopStickyNoteManager::ShowOrUpdateStickyNoteForm(TStickyNote& AStickyNote)
{
    if (TDesktopStickyNoteForm* form = FindStickyNoteForm(AStickyNote.Key())) {
        form->DomainUpdated(&AStickyNote);
        return form;
    }
    TDesktopStickyNoteForm* form = TDesktopStickyNoteForm::ShowDesktopStickyNote(AStickyNote);
    // Qt clears QPointers before it emits destroyed, so the handler below finds the freed window
    // as a null entry.
    FStickyNoteForms << form;
    // A window freed elsewhere leaves the list.
    connect(form, &QObject::destroyed, this, [this] { FStickyNoteForms.removeAll(nullptr); });
    return form;
}

void TDesktopStickyNoteManager::CloseStickyNoteForm(int AStickyNoteID)
{
    TDesktopStickyNoteForm* form = FindStickyNoteForm(AStickyNoteID);
    if (!form)
        return;
    // Taken off the list at once, so the note counts as not shown and may get a new window before
    // this one is freed.
    FStickyNoteForms.removeAll(form);
    // Freed once the broadcast or menu command that closes it has returned, or with the file's close at the latest.
    FClosingForms.removeAll(nullptr);
    FClosingForms << form;
    form->hide();
    form->deleteLater();
}

void TDesktopStickyNoteManager::ArrangeStickyNoteForm(TDesktopStickyNoteForm& ANewForm)
{
    // The list includes ANewForm itself; the arranger leaves it out.
    TDesktopStickyNoteArranger::Execute(StickyNoteForms(), ANewForm);
}

void TDesktopStickyNoteManager::SaveStickyNoteFormsSettings()
{
    for (TDesktopStickyNoteForm* form : StickyNoteForms())
        form->SaveStickyNoteFormSettings();
}

// Matches the windows to the notes in the file. With windows for notes 3 and 5 and rows for 5 and
// 8, 5 is updated, 8 gets a window and 3 is closed. Notes without a position are placed last, when
// the closed windows no longer take up room and the others stand where they belong.
void TDesktopStickyNoteManager::Refresh()
{
    if (!FileOpen())
        return;
    const QList<TDesktopStickyNoteForm*> old = StickyNoteForms();
    QList<TDesktopStickyNoteForm*> kept;
    {
        const IDataSetSourcePtr rows = TStickyNoteGateway::FindShowOnDesktop(TqxDataSetType::dstOffline);
        // One object serves all rows and shows the one the cursor is on, so windows must copy it
        // and not keep it.
        TDomainPtr<TStickyNote> note = TDomainObject::CreateOver<TStickyNote>(rows, false, false, true, true);
        for (rows->First(); !rows->Eof(); rows->Next())
            kept << ShowOrUpdateStickyNoteForm(*note);
    }
    for (TDesktopStickyNoteForm* form : old)
        if (!kept.contains(form))
            CloseStickyNoteForm(form->GetStickyNoteID());
    for (TDesktopStickyNoteForm* form : StickyNoteForms())
        if (form->StickyNote().NeedSetPosition())
            ArrangeStickyNoteForm(*form);
}

void TDesktopStickyNoteManager::DomainInserted(TDomainObject* AObject)
{
    auto* note = dynamic_cast<TStickyNote*>(AObject);
    if (!note || !IsVisibleToLoginUser(*note) || !note->ShowOnDesktop())
        return;
    TDesktopStickyNoteForm* form = ShowOrUpdateStickyNoteForm(*note);
    if (form->StickyNote().NeedSetPosition())
        ArrangeStickyNoteForm(*form);
}

void TDesktopStickyNoteManager::DomainUpdated(TDomainObject* AObject)
{
    auto* note = dynamic_cast<TStickyNote*>(AObject);
    if (!note)
        return;
    // A note may leave the desktop by its flag or by becoming private to someone else. Closing
    // does nothing if it had no window.
    if (!IsVisibleToLoginUser(*note) || !note->ShowOnDesktop()) {
        CloseStickyNoteForm(note->Key());
        return;
    }
    // An existing window updates itself.
    if (FindStickyNoteForm(note->Key()))
        return;
    // Reached when a stored note has only now become visible to this user or been put on the
    // desktop.
    TDesktopStickyNoteForm* form = ShowOrUpdateStickyNoteForm(*note);
    if (form->StickyNote().NeedSetPosition())
        ArrangeStickyNoteForm(*form);
}

void TDesktopStickyNoteManager::DomainDeleted(TDomainObject* AObject)
{
    // Only the key is needed, so the object is not cast.
    if (AObject)
        CloseStickyNoteForm(AObject->Key());
}

void TDesktopStickyNoteManager::DBFileOpened(TKdDBFileBase* AFile)
{
    if (!AFile || AFile != TKdDBFileBase::Sole(false))
        return;
    // The windows are built from the file first; later events then only bring them up to date.
    Refresh();
    FEvent.Register(*AFile);
}

void TDesktopStickyNoteManager::DBFileClosing(TKdDBFileBase* AFile)
{
    if (!AFile || AFile != TKdDBFileBase::Sole(false))
        return;
    // Unregistered first, so no event can call Refresh and reopen windows while they are being
    // closed. The destructors still need the open file to store their bounds.
    FEvent.Unregister();
    CloseAll();
}

void TDesktopStickyNoteManager::CloseAll()
{
    // Windows waiting for deleteLater are freed now; Qt drops the pending request of a deleted
    // object. The list is emptied before the loop, and deleting a null entry does nothing.
    for (const QPointer<TDesktopStickyNoteForm>& form : std::exchange(FClosingForms, {}))
        delete form.data();
    // Last first; each stores its bounds while the file is still open.
    while (!FStickyNoteForms.isEmpty()) {
        // Taken off the list before the deletion, because the destroyed handler changes the same
        // list.
        QPointer<TDesktopStickyNoteForm> form = FStickyNoteForms.takeLast();
        delete form.data();
    }
}

// ---- TDesktopStickyNoteArranger ----

QList<QRect> TDesktopStickyNoteArranger::Sorted(QList<QRect> ARects)
{
    // A before B: in one column (B moved to A's top meets A) the upper one, else the one further right. An
    // insertion sort, since the order need not be transitive.
    const auto before = [](const QRect& A, const QRect& B) {
        // With windows 200 by 100, A at (1700, 20) and B at (1650, 140) overlap sideways and form
        // a column, so A comes first as the upper one. One at (1200, 20) is in another column and
        // follows A, which is further right.
        QRect moved = B;
        moved.moveTop(A.top());
        if (moved.intersects(A))
            return A.top() < B.top();
        return A.left() > B.left();
    };
    for (qsizetype i = 1; i < ARects.size(); ++i)
        for (qsizetype j = i; j > 0 && before(ARects[j], ARects[j - 1]); --j)
            ARects.swapItemsAt(j, j - 1);
    return ARects;
}

// Tries the place below every old window, then to the left, to the right and above, and takes the
// first that overlaps none. In an area of 1920 by 1040, a note of 200 by 100 with no neighbours
// goes to the top right, (1700, 20). Beside one of equal size at (1700, 900), the place below is
// clamped to y 920 and overlaps, so it goes left to (1480, 900). If nothing is free, the top right
// corner is used in spite of the overlap.
QPoint TDesktopStickyNoteArranger::FindPlace(const QList<QRect>& AOldRects, const QSize& ASize, const QRect& AWorkArea)
{
    const int w = ASize.width(), h = ASize.height();
    const int right = AWorkArea.left() + AWorkArea.width();
    const int bottom = AWorkArea.top() + AWorkArea.height();
    // The right and bottom limits are applied last and win when the note does not fit: a height of
    // 800 in an area of 700 gives 700 - 800 - 20 = -120, which Execute raises to 0.
    const auto clamp = [&](QPoint APlace) {
        if (APlace.x() < AWorkArea.left() + Gap)
            APlace.setX(AWorkArea.left() + Gap);
        if (APlace.x() + w + Gap > right)
            APlace.setX(right - w - Gap);
        if (APlace.y() < AWorkArea.top() + Gap)
            APlace.setY(AWorkArea.top() + Gap);
        if (APlace.y() + h + Gap > bottom)
            APlace.setY(bottom - h - Gap);
        return APlace;
    };
    const std::function<QPoint(const QRect&)> directions[] = {
        [](const QRect& AOld) { return QPoint(AOld.left(), AOld.top() + AOld.height() + Gap); },
        [](const QRect& AOld) { return QPoint(AOld.left() - AOld.width() - Gap, AOld.top()); },
        [](const QRect& AOld) { return QPoint(AOld.left() + AOld.width() + Gap, AOld.top()); },
        [](const QRect& AOld) { return QPoint(AOld.left(), AOld.top() - AOld.height() - Gap); },
    };
    for (const auto& direction : directions)
        for (const QRect& old : AOldRects) {
            // Tested after clamping, since clamping may push the place back onto a window.
            const QRect candidate(clamp(direction(old)), ASize);
            if (std::none_of(AOldRects.cbegin(), AOldRects.cend(),
                             [&candidate](const QRect& AOther) { return AOther.intersects(candidate); }))
                return candidate.topLeft();
        }
    return QPoint(right - w - Gap, AWorkArea.top() + Gap);
}

void TDesktopStickyNoteArranger::Execute(const QList<TDesktopStickyNoteForm*>& AOldForms,
                                         TDesktopStickyNoteForm& ANewForm)
{
    QList<QRect> rects;
    for (TDesktopStickyNoteForm* form : AOldForms) {
        // Notes still waiting for a position hold no room, and the new note must not avoid itself.
        if (form == &ANewForm || form->StickyNote().NeedSetPosition())
            continue;
        // Brings the form's own copy up to its present geometry, which the next line reads, so a
        // window moved since the last save is avoided where it now stands.
        form->SaveStickyNoteFormSettings();
        rects << form->StickyNote().FormBoundsObj().GetRect();
    }
    // A reference to the window's own copy, so the place set below is what SetFormPosition uses.
    TStickyNote& note = ANewForm.StickyNote();
    TStickyNoteFormBounds& bounds = note.FormBoundsObj();
    bounds.SetAutoSize(true);
    const QPoint place = FindPlace(Sorted(rects), QSize(bounds.Width(), bounds.Height()), WorkArea());
    bounds.SetLeft(std::max(place.x(), 0));
    bounds.SetTop(std::max(place.y(), 0));
    if (FileOpen())
        TStickyNoteMapper::ExecuteSaveFormBounds(note);
    // Reads the bounds just set, so it has to come after them.
    ANewForm.SetFormPosition();
    ANewForm.update();
}
