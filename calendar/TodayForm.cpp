/*
 * Builds the Today page and steers two list frames that load and show the records themselves.
 * FToday is the one date behind the week labels, both frames and the dates of a new task;
 * RefreshView reads it from the clock again, while an options change reuses it. A link reaches
 * LinkClicked by mouse through eventFilter or by key through a shortcut, and from there either
 * posts a page switch to the main window or opens an editor through NewRecord. The week labels sit
 * in the caption panel without a layout, so whatever changes the caption, their texts or the page
 * size has to end in LayoutCaptionLabels.
 */
#include "TodayForm.h"

#include "DiaryNote.h"
#include "EditInfoBaseForm.h"
#include "Event.h"
#include "InfoTypeMgr.h"
#include "KdCalendarUtils.h"
#include "KdRSStore.h"
#include "Options.h"
#include "RecurrenceInfo.h"
#include "SelectEventOrTaskTypeForm.h"
#include "Task.h"
#include "TodayEventTaskViewBaseFrame.h"
#include "UserRights.h"
#include "qxDateUtils.h"
#include "qxForms.h"
#include "qxValueUtils.h"
#include "WorkPageShower.h"
#include "qxMessages.h"
#include "qxDBTreeList.h"
#include "qxGridViews.h"
#include "qxPanels.h"
#include "qxStrUtils.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QShortcut>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

namespace {

// In pixels; it serves both the caption strips and the week labels, so their gaps match.
constexpr int CaptionLabelMargin = 8;
// The main window's message that shows a page: w-parameter the page kind, l-parameter the record-type id.
constexpr int EventInfoTypeID = 2;
// LinkClicked passes these ids as the last argument of the page message, to tell the main window
// which record list to show.
constexpr int TaskInfoTypeID = 3;

// Opens the editor for a new record in the default folder of its record type. AInit is copied into
// the callback, so it stays valid however long ExecuteForNew keeps it.
TEditInfoBaseForm* NewRecord(TDomainClass AInfoClass, const std::function<void(TDomainObject&)>& AInit)
{
    const int folder = TInfoTypeMgr::Sole()->GetDefaultFolderID(AsInfoClass(AInfoClass)->InfoTypeID());
    return TEditInfoBaseForm::ExecuteForNew(
        Application::MainForm(), AInfoClass,
        [AInit](TEditInfoBaseForm&, TInfoObject& AInfoObject) {
            // NewEvent and NewDiary pass an empty function, and calling one would throw
            // std::bad_function_call.
            if (AInit)
                AInit(AInfoObject);
        },
        folder);
}

}  // namespace

// The five links start without a parent and get their owner in CaptionStrip. The frames have to
// exist before the panels are filled and before the first Refresh, which is why they are null here
// and created in the body.
TTodayForm::TTodayForm(QWidget* AOwner)
    : TWorkPageBaseForm(AOwner),
      lblWeekYearMonthDayInfo(new QLabel(CaptionPanel())),
      lblWeekNumDayNumInfo(new QLabel(CaptionPanel())),
      splMain(new QSplitter(Qt::Horizontal, this)),
      pnlEvents(new QWidget(splMain)),
      pnlTasks(new QWidget(splMain)),
      lblCalendar(new QLabel(tr("Calendar"))),
      lblEvents(new QLabel(tr("Events"))),
      lblNewEvent(new QLabel(tr("&New Event"))),
      lblTasks(new QLabel(tr("Tasks"))),
      lblNewTask(new QLabel(tr("New Tas&k"))),
      FToday(TDateUtils::DateOf(Date())),
      FTodayEventViewFrame(nullptr),
      FTodayTaskViewFrame(nullptr)
{
    setObjectName(QStringLiteral("TodayForm"));
    lblWeekYearMonthDayInfo->setObjectName(QStringLiteral("lblWeekYearMonthDayInfo"));
    lblWeekNumDayNumInfo->setObjectName(QStringLiteral("lblWeekNumDayNumInfo"));
    splMain->setObjectName(QStringLiteral("splMain"));
    pnlEvents->setObjectName(QStringLiteral("pnlEvents"));
    pnlTasks->setObjectName(QStringLiteral("pnlTasks"));
    lblCalendar->setObjectName(QStringLiteral("lblCalendar"));
    lblEvents->setObjectName(QStringLiteral("lblEvents"));
    lblNewEvent->setObjectName(QStringLiteral("lblNewEvent"));
    lblTasks->setObjectName(QStringLiteral("lblTasks"));
    lblNewTask->setObjectName(QStringLiteral("lblNewTask"));
    // The lists take the room below the caption bar that the plain page leaves empty.
    auto* box = qobject_cast<QBoxLayout*>(layout());
    // takeAt hands the layout item over to the caller, so it is deleted here. The test for a
    // spacer keeps a real widget at the end of the layout from being removed.
    if (box && box->count() > 1 && box->itemAt(box->count() - 1)->spacerItem())
        delete box->takeAt(box->count() - 1);
    layout()->addWidget(splMain);
    TOptionsNotificationMgr::Sole().AddOnOptionsModifiedEvent(
        TOptionsModifiedEvent(this, &TTodayForm::OptionsModified));

    // The links show their captions without the "&" and answer their accelerator keys.
    for (QLabel* link : {lblCalendar, lblEvents, lblNewEvent, lblTasks, lblNewTask}) {
        // The key has to be read before StripHotkey takes the "&" out of the text; "&New Event"
        // gives Alt+N and then shows as "New Event".
        const QKeySequence mnemonic = QKeySequence::mnemonic(link->text());
        link->setTextFormat(Qt::PlainText);
        link->setText(TStrUtils::StripHotkey(link->text()));
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
        if (!mnemonic.isEmpty()) {
            auto* shortcut = new QShortcut(mnemonic, this);
            // The key works only while the focus is on this page or one of its children, so other
            // pages can use the same letter.
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, [this, link] {
                Application::Guarded([&] {
                    // The shortcut belongs to the page, not to the label, so disabling the link
                    // does not switch it off; this test does.
                    if (link->isEnabled())
                        LinkClicked(link);
                });
            });
        }
    }
    FTodayEventViewFrame = new TTodayEventViewFrame(pnlEvents);
    FTodayTaskViewFrame = new TTodayTaskViewFrame(pnlTasks);
    pnlEvents->setMinimumWidth(50);
    const auto panel = [](QWidget* APanel, QWidget* AStrip, QWidget* AFrame) {
        auto* layout = new QVBoxLayout(APanel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(AStrip);
        layout->addWidget(AFrame, 1);
    };
    panel(pnlEvents, CaptionStrip(pnlEvents, {lblCalendar, lblEvents}, lblNewEvent), FTodayEventViewFrame);
    panel(pnlTasks, CaptionStrip(pnlTasks, {lblTasks}, lblNewTask), FTodayTaskViewFrame);
    splMain->setChildrenCollapsible(false);
    // Stores the events' share of the splitter width: 250 of 1000 pixels is kept as 0.25.
    // FApplyingWidth keeps sizes set by ApplyEventWidth from being written back as if the user had
    // dragged the handle.
    connect(splMain, &QSplitter::splitterMoved, this, [this] {
        Application::Guarded([this] {
            if (!FApplyingWidth && splMain->width() > 0)
                TOptions::Sole().SetTodayEventWidthPercent(double(pnlEvents->width()) / splMain->width());
        });
    });
    ApplySplitterColor();
    ApplyLinkFonts();
    // The base version is called directly because the labels need no layout yet; UpdateWeekLabels
    // below does it once the caption and the texts are both set.
    TWorkPageBaseForm::SetWorkPageCaption(TKdRSStore::Sole().Get(QStringLiteral("KdToday")));
    FTodayEventViewFrame->Refresh(FToday);
    FTodayTaskViewFrame->Refresh(FToday);
    UpdateWeekLabels();
    TUserRights::SetControlsEnabled({lblNewEvent, lblNewTask}, TUserRights::CanEditData(), true);
}

TTodayForm::~TTodayForm()
{
    // Sole(false) can give null, in which case there is nothing to unregister from. The object and
    // method are the same pair the constructor registered, and without the removal the manager
    // would keep a callback into a destroyed page.
    if (TOptionsNotificationMgr* mgr = TOptionsNotificationMgr::Sole(false))
        mgr->RemoveOnOptionsModifiedEvent(TOptionsModifiedEvent(this, &TTodayForm::OptionsModified));
}

const TWorkPageClass& TTodayForm::PageClass()
{
    static const TWorkPageClass pageClass{QStringLiteral("TTodayForm"),
                                          [](QWidget* AOwner) { return new TTodayForm(AOwner); }};
    return pageClass;
}

// The strip becomes the parent of the labels and so deletes them with itself. The new parent also
// matters to eventFilter, which treats a label as a link only if it is not a child of the caption
// panel. The stretch pushes ARight to the right edge.
QWidget* TTodayForm::CaptionStrip(QWidget* AParent, const QList<QLabel*>& ALeft, QLabel* ARight)
{
    auto* strip = new TQxPanel(AParent);
    strip->SetOffice2003CaptionStyle(true);
    strip->SetShowTopBorder(false);
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(CaptionLabelMargin, 3, CaptionLabelMargin, 3);
    layout->setSpacing(CaptionLabelMargin);
    for (QLabel* label : ALeft) {
        label->setParent(strip);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    ARight->setParent(strip);
    layout->addWidget(ARight);
    return strip;
}

// Starts from the page's own font and the current caption colour, so it can run again after a
// change of skin or language. An invalid colour leaves the palettes as they are.
void TTodayForm::ApplyLinkFonts()
{
    QFont font = this->font();
    font.setBold(true);
    const QColor color = ColorToQColor(TqxOfficeColors::GetCaptionFontColor());
    for (QLabel* link : {lblCalendar, lblEvents, lblNewEvent, lblTasks, lblNewTask}) {
        link->setFont(font);
        if (color.isValid()) {
            QPalette palette = link->palette();
            palette.setColor(QPalette::WindowText, color);
            link->setPalette(palette);
        }
    }
    QFont menuFont = QApplication::font("QMenu");
    for (QLabel* label : {lblWeekYearMonthDayInfo, lblWeekNumDayNumInfo}) {
        label->setFont(menuFont);
        if (color.isValid()) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, color);
            label->setPalette(palette);
        }
    }
}

void TTodayForm::ApplySplitterColor()
{
    const QColor color = ColorToQColor(TqxOfficeColors::GetSplitterColor());
    // Without a valid colour the empty sheet removes a rule set earlier, and the handle goes back
    // to its normal look.
    splMain->setStyleSheet(
        color.isValid() ? QStringLiteral("QSplitter::handle { background-color: %1; }").arg(color.name()) : QString());
}

void TTodayForm::UpdateWeekLabels()
{
    lblWeekYearMonthDayInfo->setText(TKdCalendarUtils::GetWeekYearMonthDayInfo(FToday));
    lblWeekNumDayNumInfo->setText(TKdCalendarUtils::GetWeekNumDayNumInfo(FToday));
    LayoutCaptionLabels();
}

// Places the labels one after the other, right of the caption text. With a caption 60 pixels wide
// the first label starts at 68; if it is 100 wide, the second starts at 176. A label taller than
// the panel is put at the top instead of at a negative position.
void TTodayForm::LayoutCaptionLabels()
{
    const int height = CaptionPanel()->height();
    int left = GetCaptionTextWidth() + CaptionLabelMargin;
    for (QLabel* label : {lblWeekYearMonthDayInfo, lblWeekNumDayNumInfo}) {
        // The size must fit the current text first, because both the centring and the start of the
        // next label are worked out from it.
        label->adjustSize();
        label->move(left, std::max(0, (height - label->height()) / 2));
        left += label->width() + CaptionLabelMargin;
    }
}

// Deals out the splitter width by the stored share. At 1200 pixels and 0.25 the events get 300 and
// the tasks the rest less the handle; at 120 pixels the share would be 30, so the panel's minimum
// of 50 applies. A splitter without a width yet is left alone.
void TTodayForm::ApplyEventWidth()
{
    const int width = splMain->width();
    if (width <= 0)
        return;
    const double share = std::clamp(TOptions::Sole().TodayEventWidthPercent(), 0.0, 1.0);
    const int events = std::max(pnlEvents->minimumWidth(), int(std::trunc(width * share)));
    FApplyingWidth = true;
    splMain->setSizes({events, std::max(0, width - events - splMain->handleWidth())});
    FApplyingWidth = false;
}

void TTodayForm::resizeEvent(QResizeEvent* AEvent)
{
    TWorkPageBaseForm::resizeEvent(AEvent);
    // The share comes from the options, not from the present widths, so a window that was very
    // narrow for a while gets its old division back when it grows.
    ApplyEventWidth();
    LayoutCaptionLabels();
}

void TTodayForm::AppLanguageChanged()
{
    TWorkPageBaseForm::AppLanguageChanged();
    ApplyLinkFonts();
    // The caption goes first, since UpdateWeekLabels places the labels by its new width.
    TWorkPageBaseForm::SetWorkPageCaption(TKdRSStore::Sole().Get(QStringLiteral("KdToday")));
    UpdateWeekLabels();
}

void TTodayForm::SetWorkPageCaption(const QString& AValue)
{
    TWorkPageBaseForm::SetWorkPageCaption(AValue);
    LayoutCaptionLabels();
}

void TTodayForm::RefreshView()
{
    // The date has to change first: the labels and both frames below take it from FToday.
    FToday = TDateUtils::DateOf(Date());
    UpdateWeekLabels();
    FTodayEventViewFrame->Refresh(FToday);
    FTodayTaskViewFrame->Refresh(FToday);
}

void TTodayForm::SetActiveControl()
{
    if (FTodayEventViewFrame->tvEvents->isVisible())
        FTodayEventViewFrame->tvEvents->setFocus();
}

// Asks which list to print and returns its view, or null when neither was chosen.
QObject* TTodayForm::GetComponentToPrint(bool APreview)
{
    switch (
        TSelectEventOrTaskTypeForm::Execute(APreview ? rfseottPrintPreview : rfseottPrint, Application::MainForm())) {
    case eottEvent: return FTodayEventViewFrame->tvEvents;
    case eottTask:
        // A tree prints as far as it is expanded.
        if (FTodayTaskViewFrame->TreeShown()) {
            FTodayTaskViewFrame->tlTasks->expandAll();
            return FTodayTaskViewFrame->tlTasks;
        }
        return FTodayTaskViewFrame->tvTasks;
    case eottNone: break;
    }
    return nullptr;
}

// One change can carry several kinds, so the two tests are independent of each other.
void TTodayForm::OptionsModified(TOptionsKinds AKinds)
{
    if (AKinds.Contains(okCalendar))
        UpdateWeekLabels();
    if (AKinds.Contains(okToday)) {
        FTodayEventViewFrame->Refresh(FToday);
        FTodayTaskViewFrame->Refresh(FToday);
    }
}

// The colours are copied into palettes and a style sheet, so a new skin shows only after they are
// read again. The message still goes on to the base class.
bool TTodayForm::PrivateMessage(TqxMessageEvent& AMessage)
{
    if (AMessage.Msg() == QXM_SKIN_CHANGED) {
        ApplySplitterColor();
        ApplyLinkFonts();
    }
    return TWorkPageBaseForm::PrivateMessage(AMessage);
}

// Underlines a link while the mouse is over it and turns a left release into a click. Only that
// click is consumed; other events, Enter and Leave included, go on to the base class.
bool TTodayForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    auto* link = qobject_cast<QLabel*>(AWatched);
    if (!link || link->parentWidget() == CaptionPanel())
        return TWorkPageBaseForm::eventFilter(AWatched, AEvent);
    switch (AEvent->type()) {
    case QEvent::Enter:
    case QEvent::Leave: {
        QFont font = link->font();
        font.setUnderline(AEvent->type() == QEvent::Enter);
        link->setFont(font);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton && link->isEnabled()) {
            Application::Guarded([&] { LinkClicked(link); });
            return true;
        }
        break;
    default: break;
    }
    return TWorkPageBaseForm::eventFilter(AWatched, AEvent);
}

// The page switches are posted, so the click handler can finish before the main window acts on
// them. Without a main window those three links do nothing. The calendar page has no record type
// and passes InvalidID.
void TTodayForm::LinkClicked(QLabel* ALink)
{
    QWidget* mainForm = Application::MainForm();
    if (ALink == lblCalendar && mainForm)
        PostPrivateMessage(mainForm, WM_SHOWWORKPAGE, qintptr(TWorkPageKind::wpkCalendar), TqxUtils::InvalidID);
    else if (ALink == lblEvents && mainForm)
        PostPrivateMessage(mainForm, WM_SHOWWORKPAGE, qintptr(TWorkPageKind::wpkInfo), EventInfoTypeID);
    else if (ALink == lblTasks && mainForm)
        PostPrivateMessage(mainForm, WM_SHOWWORKPAGE, qintptr(TWorkPageKind::wpkInfo), TaskInfoTypeID);
    else if (ALink == lblNewEvent)
        NewEvent();
    else if (ALink == lblNewTask)
        NewTask();
}

// ---- new records ----

TEditInfoBaseForm* TTodayForm::NewEvent() { return NewRecord(TEvent::ClassType(), {}); }

TEditInfoBaseForm* TTodayForm::NewWholeDayEvent()
{
    return NewRecord(TEvent::ClassType(), [](TDomainObject& AObject) {
        auto& event = dynamic_cast<TEvent&>(AObject);
        const TOptions& options = TOptions::Sole();
        // All-day events have their own reminder lead time in the options. It is set even when the
        // reminder type is rtNoRemind.
        event.SetWholeDayFlag(true);
        event.SetRemindType(options.DefaultRemindEvent() ? rtBeforeStartTime : rtNoRemind);
        event.SetRemindBeforeMinutes(options.DefaultRemindAllDayEventBeforeMinutes());
    });
}

TEditInfoBaseForm* TTodayForm::NewRecurrenceEvent()
{
    return NewRecord(TEvent::ClassType(), [](TDomainObject& AObject) {
        auto& event = dynamic_cast<TEvent&>(AObject);
        const qint64 minutes =
            (DateTimeToLinearMSecs(event.EndTime()) - DateTimeToLinearMSecs(event.StartTime())) / 60000;
        // The recurrence takes over the length of the new event in whole minutes: 09:00 to 09:30
        // is 1,800,000 ms, so 30. An end before the start counts as 0.
        TRecurrenceInfo::SetAsDefault(&event, event.StartTime(), std::max<qint64>(minutes, 0));
    });
}

TEditInfoBaseForm* TTodayForm::NewTask()
{
    return NewRecord(TTask::ClassType(), [this](TDomainObject& AObject) {
        auto& task = dynamic_cast<TTask&>(AObject);
        // Uses the page's date, not the clock, so the new task starts and is due on the day the
        // lists were loaded for.
        task.SetStartTime(FToday);
        task.SetEndTime(FToday);
    });
}

TEditInfoBaseForm* TTodayForm::NewDiary() { return NewRecord(TDiary::ClassType(), {}); }
