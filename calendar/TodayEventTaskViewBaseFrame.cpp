/*
 * Shows the events and tasks of the coming days as two lists in which the row under the mouse is
 * selected and a plain click opens it. The base frame handles the mouse, the popup menu, the fonts
 * and the opening of editors, and asks the derived frames through virtual methods which view is
 * active and which record a row stands for. Refresh replaces the data set and its model, and must
 * detach the views and the controller before the old ones go. The event list puts a grouping model
 * between data set and tree, while the task list feeds a table and a tree from one model and shows
 * one of them.
 */
#include "TodayEventTaskViewBaseFrame.h"

#include "CalendarLog.h"
#include "DateRangeViewDataSets.h"
#include "EditInfoBaseForm.h"
#include "Event.h"
#include "EventTaskLabelColorProvider.h"
#include "EventTaskUtils.h"
#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "InfoViewBaseForm.h"
#include "InfoViewController.h"
#include "KdRSStore.h"
#include "KdUtils.h"
#include "Options.h"
#include "QueryEventKindBaseForm.h"
#include "qxAccessibility.h"
#include "TaskTreeListEventHandler.h"
#include "Task.h"
#include "UserRights.h"
#include "qxCalendarUtils.h"
#include "qxCxGridUtils.h"
#include "qxDBTreeList.h"
#include "qxDataSet.h"
#include "qxDataSetModel.h"
#include "qxDateUtils.h"
#include "qxFormat.h"
#include "qxForms.h"
#include "qxValueUtils.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace {

// Null when there are no file options or when they hold another kind of options object, so callers
// need a fallback.
TGeneralFileOptions* General()
{
    TFileOptions* options = TFileOptions::Sole(false);
    return options ? dynamic_cast<TGeneralFileOptions*>(options->GeneralFileOptionsObj()) : nullptr;
}

// Falls back to 7 days without options and keeps a stored number within 1 to 100: 0 becomes 1 and
// 250 becomes 100. The lower limit keeps LastDay from falling before today.
int ShowDaysInToday()
{
    const TGeneralFileOptions* general = General();
    return std::clamp(general ? general->ShowDaysInToday() : 7, 1, 100);
}

// The range includes today, hence the minus one: with 7 days starting on the 10th the last day is
// the 16th.
TDateTime LastDay(TDateTime AToday) { return AToday + (ShowDaysInToday() - 1); }

// AExtData stays empty when the record itself is to be edited; TTodayEventViewFrame::OpenRecord
// uses it to name a single occurrence of a recurring event.
TEditInfoBaseForm* OpenEditor(TDomainClass AInfoClass, int AID, const QVariant& AExtData = {})
{
    return TEditInfoBaseForm::ExecuteForEdit(Application::MainForm(), AInfoClass, TqxUtils::InvalidID, AExtData, AID);
}

// Compares the dates without the time of day, so 08:00 and 23:00 on the 10th count as the same
// day.
bool SameDay(TDateTime A_, TDateTime AB)
{
    return TDateUtils::SameDateTime(TDateUtils::DateOf(A_), TDateUtils::DateOf(AB));
}

}  // namespace

// ---- the day groups of the event list ----

// The event rows of a data-set model under one group row per day of their start, days in order; a row keeps the
// data set's order within its day. Rebuilt whenever the rows change (the lists are a few days long).
class TTodayEventGroupModel : public QAbstractItemModel {
public:
    // Group rows return nothing for this role, and that is how the frame tells them from event
    // rows.
    static constexpr int RecordIDRole = Qt::UserRole + 1;
    static constexpr int StartTimeRole = Qt::UserRole + 2;

    explicit TTodayEventGroupModel(TTodayEventViewFrame* AFrame) : QAbstractItemModel(AFrame), FFrame(AFrame) {}

    // The source is not owned. Pass null before deleting it, because data() reads from it on
    // demand; null also empties the list. The old source is disconnected first, so it can no
    // longer trigger a rebuild.
    void SetSource(TqxDataSetModel* ASource)
    {
        if (FSource)
            disconnect(FSource, nullptr, this, nullptr);
        FSource = ASource;
        if (FSource) {
            // The groups store row numbers of the source, so a change of its rows or their order
            // makes them stale. A change of data counts too, since a new start time can move an
            // event to another day.
            connect(FSource, &QAbstractItemModel::modelReset, this, &TTodayEventGroupModel::Rebuild);
            connect(FSource, &QAbstractItemModel::layoutChanged, this, &TTodayEventGroupModel::Rebuild);
            connect(FSource, &QAbstractItemModel::rowsInserted, this, &TTodayEventGroupModel::Rebuild);
            connect(FSource, &QAbstractItemModel::rowsRemoved, this, &TTodayEventGroupModel::Rebuild);
            connect(FSource, &QAbstractItemModel::dataChanged, this, &TTodayEventGroupModel::Rebuild);
        }
        Rebuild();
    }
    // The pointer is not owned, and setting it repaints nothing. Refresh sets it before SetSource,
    // whose rebuild then shows the colours.
    void SetLabelColors(TEventTaskLabelColorProvider* AColors) { FLabelColors = AColors; }
    // Collects the source rows by day in one pass, then sorts the days. With rows on the 12th,
    // 10th and 12th the pass gives 12th {0, 2} and 10th {1}, and sorting turns that into 10th {1}
    // and 12th {0, 2}. Model indexes taken before a rebuild are invalid afterwards.
    void Rebuild()
    {
        beginResetModel();
        FGroups.clear();
        if (FSource) {
            // Maps a day to its position in FGroups. The positions hold only while groups are
            // appended, which is why the sort waits until the last row is placed.
            std::map<qint64, int> byDay;
            const int startColumn = FSource->ColumnOfField(QStringLiteral("C_StartTime"));
            for (int row = 0; row < FSource->rowCount(); ++row) {
                const TDateTime start = VarToDateTime(FSource->index(row, startColumn).data(Qt::EditRole));
                const TDateTime day = TDateUtils::DateOf(start);
                // Whole milliseconds make an exact key, where floating-point dates could differ by
                // a rounding error.
                const qint64 key = DateTimeToLinearMSecs(day);
                auto found = byDay.find(key);
                if (found == byDay.end()) {
                    // The current size is the position that the push_back on the next line will
                    // fill.
                    found = byDay.emplace(key, int(FGroups.size())).first;
                    FGroups.push_back({day, {}});
                }
                FGroups[size_t(found->second)].Rows.push_back(row);
            }
            std::sort(FGroups.begin(), FGroups.end(), [](const TGroup& A_, const TGroup& AB) {
                return TDateUtils::CompareDateTime(A_.Day, AB.Day) < 0;
            });
        }
        endResetModel();
    }
    // The text of a day's group row.
    QString GroupText(TDateTime ADay) const
    {
        // Uses the frame's day and not the clock, so "today" and "tomorrow" match the range loaded
        // by the last Refresh.
        const TDateTime today = FFrame->Today();
        QString text;
        if (SameDay(ADay, today))
            text = TKdRSStore::Sole().Get(QStringLiteral("KdToday"));
        else if (SameDay(ADay, today + 1))
            text = TKdRSStore::Sole().Get(QStringLiteral("Tomorrow"));
        else
            text = FormatDateTime(FormatSettings().ShortDateFormat, ADay);
        return Format(TKdRSStore::Sole().Get(QStringLiteral("DateStrWithWeekNameFmt")),
                      {text, TCalendarUtils::GetWeekdayLongName(DayOfTheWeek(ADay))});
    }

    // The internal ID carries the level: 0 marks a group row, and an event row holds its group's
    // position plus one. The second event of the third group thus has row 1 and ID 3. The plus one
    // is needed to tell events of the first group from group rows.
    QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = {}) const override
    {
        if (AColumn < 0 || AColumn >= ColumnCount)
            return {};
        if (!AParent.isValid())
            return ARow >= 0 && ARow < int(FGroups.size()) ? createIndex(ARow, AColumn, quintptr(0)) : QModelIndex();
        // An event row has no children.
        if (AParent.internalId() != 0)
            return {};
        const TGroup& group = FGroups[size_t(AParent.row())];
        return ARow >= 0 && ARow < int(group.Rows.size()) ? createIndex(ARow, AColumn, quintptr(AParent.row() + 1))
                                                          : QModelIndex();
    }
    // Undoes the coding of index(): ID 3 leads back to the group in row 2. The parent is given in
    // column 0, the column that rowCount accepts as having children.
    QModelIndex parent(const QModelIndex& AChild) const override
    {
        if (!AChild.isValid() || AChild.internalId() == 0)
            return {};
        return createIndex(int(AChild.internalId() - 1), 0, quintptr(0));
    }
    int rowCount(const QModelIndex& AParent = {}) const override
    {
        if (!AParent.isValid())
            return int(FGroups.size());
        // By Qt's convention children hang under the first column only, so the second column of a
        // group reports none.
        if (AParent.internalId() != 0 || AParent.column() != 0)
            return 0;
        return int(FGroups[size_t(AParent.row())].Rows.size());
    }
    int columnCount(const QModelIndex& = {}) const override { return ColumnCount; }
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override
    {
        if (!AIndex.isValid())
            return Qt::NoItemFlags;
        // Group rows cannot be selected.
        return AIndex.internalId() == 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    // Group rows answer from the stored day and the frame, event rows from the source. An event is
    // found in two steps: the internal ID gives the group, and the row within it gives the source
    // row.
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override
    {
        if (!AIndex.isValid())
            return {};
        if (AIndex.internalId() == 0) {
            const TGroup& group = FGroups[size_t(AIndex.row())];
            // Text in the first column is enough, since the frame lets that column span the whole
            // group row.
            if (ARole == Qt::DisplayRole && AIndex.column() == 0)
                return GroupText(group.Day);
            if (ARole == Qt::FontRole)
                return FFrame->GroupFont();
            if (ARole == StartTimeRole)
                return double(group.Day);
            return {};
        }
        const int row = FGroups[size_t(AIndex.internalId() - 1)].Rows[size_t(AIndex.row())];
        switch (ARole) {
        case Qt::DisplayRole: return AIndex.column() == 0 ? TimeText(row) : SubjectText(row);
        case RecordIDRole: return Value(row, QStringLiteral("C_ID"));
        // Passed as a plain double, which the frame turns back into a TDateTime when it opens the
        // event.
        case StartTimeRole: return double(VarToDateTime(Value(row, QStringLiteral("C_StartTime"))));
        case Qt::BackgroundRole: {
            const QVariant label = Value(row, QStringLiteral("C_LabelID"));
            // Without a colour provider, a label or a real colour the answer is an invalid value,
            // which leaves the view's own background in place.
            if (!FLabelColors || label.isNull())
                return {};
            const TColor color = FLabelColors->GetColor(label.toInt());
            return color == clDefault || color == clNone ? QVariant() : QVariant(ColorToQColor(color));
        }
        default: return {};
        }
    }

private:
    static constexpr int ColumnCount = 2;
    struct TGroup {
        TDateTime Day;
        std::vector<int> Rows;
    };

    // Reads the raw field value through the edit role. FSource is not tested, because rows to ask
    // about exist only after a rebuild with a source.
    QVariant Value(int ARow, const QString& AField) const
    {
        return FSource->index(ARow, FSource->ColumnOfField(AField)).data(Qt::EditRole);
    }
    QString TimeText(int ARow) const
    {
        const TDateTime start = VarToDateTime(Value(ARow, QStringLiteral("C_StartTime")));
        const TDateTime end = VarToDateTime(Value(ARow, QStringLiteral("C_EndTime")));
        // An all-day event ends at midnight after its last day, so one day (86400 seconds) is
        // taken off before comparing. From the 10th 00:00 to the 11th 00:00 gives the 10th again,
        // a whole-day event; an end on the 12th gives the 11th, a multi-day event.
        if (Value(ARow, QStringLiteral("C_AllDayFlag")).toBool())
            return TKdRSStore::Sole().Get(SameDay(start, TEventTaskUtils::IncSeconds(end, -86400))
                                              ? QStringLiteral("WholeDayEvent")
                                              : QStringLiteral("MultiDayEvent"));
        const QString& fmt = FormatSettings().ShortTimeFormat;
        return Format(QStringLiteral("%0:s - %1:s"), {FormatDateTime(fmt, start), FormatDateTime(fmt, end)});
    }
    QString SubjectText(int ARow) const
    {
        const QString subject = Value(ARow, QStringLiteral("C_Subject")).toString();
        const QString location = Value(ARow, QStringLiteral("C_Location")).toString();
        // The subject "Lunch" with the location "Room 2" becomes "Lunch (Room 2)"; without a
        // location the brackets are left out.
        return location.isEmpty() ? subject : Format(QStringLiteral("%0:s (%1:s)"), {subject, location});
    }

    TTodayEventViewFrame* FFrame;
    TqxDataSetModel* FSource = nullptr;
    TEventTaskLabelColorProvider* FLabelColors = nullptr;
    std::vector<TGroup> FGroups;
};

// ---- the base frame ----

TTodayEventTaskViewBaseFrame::TTodayEventTaskViewBaseFrame(QWidget* AOwner, TInfoClass AInfoClass)
    : TqxBaseFrame(AOwner),
      actEdit(new QAction(tr("&Edit"), this)),
      FToday(TDateUtils::DateOf(Date())),
      FRecordIDForAction(TqxUtils::InvalidID),
      FInfoViewController(TInfoViewController::CreateInfoViewController(AInfoClass, nullptr)),
      pmList(new QMenu(this)),
      FInfoClass(AInfoClass)
{
    actEdit->setObjectName(QStringLiteral("actEdit"));
    pmList->setObjectName(QStringLiteral("pmList"));
    pmList->addAction(actEdit);
    connect(actEdit, &QAction::triggered, this, [this] { Application::Guarded([this] { Edit(); }); });
    connect(pmList, &QMenu::aboutToShow, this, [this] { Application::Guarded([this] { PreparePopup(); }); });
    // The destructor has to remove the same pair of object and method, or the manager would later
    // call a destroyed frame.
    TOptionsNotificationMgr::Sole().AddOnOptionsModifiedEvent(
        TOptionsModifiedEvent(this, &TTodayEventTaskViewBaseFrame::OptionsModified));
}

TTodayEventTaskViewBaseFrame::~TTodayEventTaskViewBaseFrame()
{
    // The manager is asked for without insisting on one, and if there is none, nothing is left to
    // unsubscribe from.
    if (TOptionsNotificationMgr* mgr = TOptionsNotificationMgr::Sole(false))
        mgr->RemoveOnOptionsModifiedEvent(TOptionsModifiedEvent(this, &TTodayEventTaskViewBaseFrame::OptionsModified));
}

void TTodayEventTaskViewBaseFrame::OptionsModified(TOptionsKinds AKinds)
{
    if (AKinds.Contains(okFont))
        ApplyListFont();
}

// Relies on the virtual ActiveView, so the derived constructors call it once their views exist;
// the base constructor could not reach their overrides. The group font is the list font in bold
// and underlined.
void TTodayEventTaskViewBaseFrame::ApplyListFont()
{
    TFont font;
    TOptions::Sole().GetRecordListFont(font);
    FGroupFont = font.Font;
    FGroupFont.setBold(true);
    FGroupFont.setUnderline(true);
    if (QAbstractItemView* view = ActiveView()) {
        view->setFont(font.Font);
        view->viewport()->update();
    }
}

// Rows without a record, such as the day groups, are skipped, and an ID found in several rows is
// listed once. The order is that of the selection model, which need not be the order on screen;
// the actions take the first ID.
QList<int> TTodayEventTaskViewBaseFrame::SelectedRecordIDs() const
{
    QList<int> ids;
    QAbstractItemView* view = ActiveView();
    if (!view || !view->selectionModel())
        return ids;
    for (const QModelIndex& index : view->selectionModel()->selectedRows()) {
        const int id = RecordIDOf(index);
        if (!TqxUtils::IsInvalidID(id) && !ids.contains(id))
            ids << id;
    }
    return ids;
}

bool TTodayEventTaskViewBaseFrame::CanShowPopup() const { return !SelectedRecordIDs().isEmpty(); }

// Keeps the record for the chosen action, because the selection follows the mouse and is cleared
// when it leaves the list, which can happen on the way to the menu. Without a selection the
// remembered ID is reset, so an earlier record is not used again.
void TTodayEventTaskViewBaseFrame::PreparePopup()
{
    const QList<int> ids = SelectedRecordIDs();
    FRecordIDForAction = ids.isEmpty() ? TqxUtils::InvalidID : ids.first();
    actEdit->setEnabled(!ids.isEmpty());
}

void TTodayEventTaskViewBaseFrame::CheckDeleted(int AID) const
{
    if (TInfoViewDataSet* data = InfoViewDataSet())
        data->CheckIfRecordDeletedByOtherUser(AID, true);
}

void TTodayEventTaskViewBaseFrame::Edit()
{
    const QList<int> ids = SelectedRecordIDs();
    // The current selection comes first, then the record remembered when the menu opened.
    const int id = ids.isEmpty() ? FRecordIDForAction : ids.first();
    if (TqxUtils::IsInvalidID(id))
        return;
    CheckDeleted(id);
    OpenEditor(FInfoClass, id);
}

// Called for a click on a row. The event frame overrides it to ask about recurring events, while
// Edit goes straight to the editor.
void TTodayEventTaskViewBaseFrame::OpenRecord(const QModelIndex& AIndex)
{
    const int id = RecordIDOf(AIndex);
    if (TqxUtils::IsInvalidID(id))
        return;
    CheckDeleted(id);
    OpenEditor(FInfoClass, id);
}

// Prepares a list for eventFilter. The filter sits on the viewport, since that is the widget which
// receives an item view's mouse events, and tracking is switched on so that moves arrive without a
// pressed button.
void TTodayEventTaskViewBaseFrame::WatchView(QAbstractItemView* AView)
{
    AView->setMouseTracking(true);
    AView->viewport()->setMouseTracking(true);
    AView->viewport()->installEventFilter(this);
    AView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AView->setSelectionBehavior(QAbstractItemView::SelectRows);
    AView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(AView, &QWidget::customContextMenuRequested, this, [this, AView](const QPoint& APos) {
        Application::Guarded([&] {
            // A scroll area reports the position of its context menu in viewport coordinates,
            // hence the conversion through the viewport.
            if (CanShowPopup())
                pmList->popup(AView->viewport()->mapToGlobal(APos));
        });
    });
}

// Makes the selection follow the mouse: a row with a record becomes the one selected row, and a
// group row or blank space clears the selection.
void TTodayEventTaskViewBaseFrame::Hover(QAbstractItemView& AView, const QPoint& APos)
{
    const QModelIndex index = AView.indexAt(APos);
    QItemSelectionModel* selection = AView.selectionModel();
    if (index.isValid() && !TqxUtils::IsInvalidID(RecordIDOf(index))) {
        AView.viewport()->setCursor(IsCheckBoxCell(index) ? Qt::ArrowCursor : Qt::PointingHandCursor);
        // A row that is already selected is left alone, so moving within a selection of several
        // rows does not reduce it to one.
        if (selection && !selection->isRowSelected(index.row(), index.parent())) {
            selection->clearSelection();
            selection->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    } else {
        AView.viewport()->unsetCursor();
        if (selection)
            selection->clearSelection();
    }
    // The list under the mouse takes the focus from the other list, while the main window is the active one.
    QWidget* focused = QApplication::focusWidget();
    QWidget* mainForm = Application::MainForm();
    // Focus moves only from one item view to another. An input field elsewhere keeps it, and so
    // does another active window.
    if (mainForm && mainForm->isActiveWindow() && qobject_cast<QAbstractItemView*>(focused) && focused != &AView &&
        AView.focusPolicy() != Qt::NoFocus && AView.isEnabled())
        AView.setFocus();
}

// Handles the mouse for the active list, and what it marks as handled never reaches the view. The
// watched object is a viewport, so the list itself is its parent; events of other objects or of
// the list not in use go to the base class.
bool TTodayEventTaskViewBaseFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    auto* view = AWatched && AWatched->parent() ? qobject_cast<QAbstractItemView*>(AWatched->parent()) : nullptr;
    if (!view || view != ActiveView())
        return TqxBaseFrame::eventFilter(AWatched, AEvent);
    bool handled = false;
    Application::Guarded([&] {
        switch (AEvent->type()) {
        case QEvent::MouseMove: Hover(*view, static_cast<QMouseEvent*>(AEvent)->position().toPoint()); break;
        case QEvent::Leave:
            view->viewport()->unsetCursor();
            view->clearSelection();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(AEvent);
            const QModelIndex index = view->indexAt(mouse->position().toPoint());
            // Clicks with another button or with a modifier key stay with the view, so Ctrl and
            // Shift can still extend the selection. Rows without a record are left to it as well.
            if (mouse->button() != Qt::LeftButton || mouse->modifiers() != Qt::NoModifier || !index.isValid() ||
                TqxUtils::IsInvalidID(RecordIDOf(index)))
                break;
            // The tree's own expand buttons and check boxes keep their work.
            if (auto* tree = qobject_cast<TqxDBTreeList*>(view)) {
                // Left of the first column's content lie the indentation and the expand button,
                // and the state image is the check box. A click on either is left to the tree.
                const QPoint pos = mouse->position().toPoint();
                if (pos.x() < tree->visualRect(index.siblingAtColumn(0)).left() ||
                    tree->StateImageRect(index.siblingAtColumn(0)).contains(pos))
                    break;
            }
            // Press and release are both swallowed, so the view does not start its own selection,
            // but the release alone acts. Acting on both would open the record twice.
            handled = true;
            if (AEvent->type() == QEvent::MouseButtonRelease) {
                if (IsCheckBoxCell(index))
                    CheckBoxCellClicked(index);
                else
                    OpenRecord(index);
            }
            break;
        }
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(AEvent);
            // Only blank space starts a new record. A day's group row has a valid index, so a
            // double-click there falls through to the view.
            if (mouse->button() == Qt::LeftButton && !view->indexAt(mouse->position().toPoint()).isValid()) {
                handled = true;
                TEditInfoBaseForm::ExecuteForNew(Application::MainForm(), FInfoClass, {}, TqxUtils::InvalidID);
            }
            break;
        }
        default: break;
        }
    });
    return handled || TqxBaseFrame::eventFilter(AWatched, AEvent);
}

// ---- events ----

TTodayEventViewFrame::TTodayEventViewFrame(QWidget* AOwner)
    : TTodayEventTaskViewBaseFrame(AOwner, AsInfoClass(TEvent::ClassType())),
      tvEvents(new QTreeView(this)),
      FGroups(new TTodayEventGroupModel(this))
{
    setObjectName(QStringLiteral("TodayEventViewFrame"));
    tvEvents->setObjectName(QStringLiteral("tvEvents"));
    TqxAccessibility::SetNameKey(tvEvents, QStringLiteral("Events"));
    tvEvents->setHeaderHidden(true);
    tvEvents->setRootIsDecorated(false);
    tvEvents->setItemsExpandable(false);
    tvEvents->setUniformRowHeights(true);
    tvEvents->setAllColumnsShowFocus(true);
    // Set before the modelReset connection below. Qt calls slots in the order they were connected,
    // so the tree has reset itself before the groups are expanded again.
    tvEvents->setModel(FGroups);
    tvEvents->header()->setStretchLastSection(true);
    tvEvents->setColumnWidth(0, 83 + 40);
    WatchView(tvEvents);
    // Groups are always expanded and span the list.
    connect(FGroups, &QAbstractItemModel::modelReset, this, [this] {
        // A reset makes the tree forget its expanded rows and spanned columns, so both are
        // restored after each rebuild.
        for (int i = 0; i < FGroups->rowCount(); ++i)
            tvEvents->setFirstColumnSpanned(i, QModelIndex(), true);
        tvEvents->expandAll();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvEvents);
    ApplyListFont();
}

// The filter goes first, so that closing child widgets no longer call into a half-destroyed frame.
// The grouping model then lets go of FModel before that is deleted, and the data set, a member, is
// released after this body, when no model reads it any more.
TTodayEventViewFrame::~TTodayEventViewFrame()
{
    tvEvents->viewport()->removeEventFilter(this);
    FGroups->SetSource(nullptr);
    delete FModel;
    FInfoViewController->SetInfoViewDataSet(nullptr);
}

QAbstractItemView* TTodayEventViewFrame::ActiveView() const { return tvEvents; }

TInfoViewDataSet* TTodayEventViewFrame::InfoViewDataSet() const { return FEventViewDataSet.get(); }

// Works from either column, because the model returns the ID regardless of the column. A group row
// has no ID and gives InvalidID.
int TTodayEventViewFrame::RecordIDOf(const QModelIndex& AIndex) const
{
    const QVariant id = AIndex.siblingAtColumn(0).data(TTodayEventGroupModel::RecordIDRole);
    return id.isValid() ? id.toInt() : TqxUtils::InvalidID;
}

// The model hands out the group font, so it is rebuilt to make the tree fetch the new one. The
// rebuild also clears the selection.
void TTodayEventViewFrame::ApplyListFont()
{
    TTodayEventTaskViewBaseFrame::ApplyListFont();
    if (FGroups)
        FGroups->Rebuild();
}

// Loads the events from AToday to LastDay. The old chain is taken apart from the view towards the
// data, and the new one is built in the opposite direction, so no model outlives the data set it
// reads.
void TTodayEventViewFrame::Refresh(TDateTime AToday)
{
    FToday = TDateUtils::DateOf(AToday);
    FGroups->SetSource(nullptr);
    delete FModel;
    FModel = nullptr;
    FInfoViewController->SetInfoViewDataSet(nullptr);
    FEventViewDataSet.reset();
    FEventViewDataSet =
        TDateRangeEventViewDataSet::Create(FToday, LastDay(FToday), QString(), QStringLiteral("*"), QString(), false);
    FModel = new TqxDataSetModel(&FEventViewDataSet->DataSet(), {}, this);
    // The colour provider is created at the first refresh and kept for later ones.
    if (!FLabelColors) {
        FLabelColors = TEventTaskLabelColorProvider::CreateEventLabelColorProvider();
        FGroups->SetLabelColors(FLabelColors.get());
    }
    FGroups->SetSource(FModel);
    FInfoViewController->SetInfoViewDataSet(FEventViewDataSet.get());
}

void TTodayEventViewFrame::OpenRecord(const QModelIndex& AIndex)
{
    const int id = RecordIDOf(AIndex);
    if (TqxUtils::IsInvalidID(id) || !FEventViewDataSet)
        return;
    // Read before the question below is shown: a rebuild while that dialog is open would make
    // AIndex invalid.
    const TDateTime start = AIndex.siblingAtColumn(0).data(TTodayEventGroupModel::StartTimeRole).toDouble();
    CheckDeleted(id);
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(id);
    // An event that does not recur has no single occurrences to choose from, so it opens without a
    // question.
    if (event->RecurrencePattern() == rpOnce) {
        OpenEditor(TEvent::ClassType(), id);
        return;
    }
    TEditEventKind kind = eekEvent;
    if (!TQueryEditEventKindForm::Execute(event->DisplayName(), kind, this))
        return;
    // For one occurrence the editor also gets its scheduled time, looked up from the start shown
    // in the list; otherwise the recurring event itself is opened. Cancelling the question opens
    // nothing.
    if (kind == eekEventItem)
        OpenEditor(TEvent::ClassType(), id, QVariant(FEventViewDataSet->ScheduledTimeOf(id, start)));
    else
        OpenEditor(TEvent::ClassType(), id);
}

// ---- tasks ----

namespace {

const QString CompletedField = QStringLiteral("C_CompletedFlag");

}  // namespace

TTodayTaskViewFrame::TTodayTaskViewFrame(QWidget* AOwner)
    : TTodayEventTaskViewBaseFrame(AOwner, AsInfoClass(TTask::ClassType())),
      tvTasks(new TqxGridTableView(QStringLiteral("tvTasks"), this)),
      tlTasks(new TqxDBTreeList(QStringLiteral("tlTasks"), this)),
      actMarkComplete(new QAction(tr("&Mark Complete"), this)),
      actExpandAll(new QAction(tr("Expand &All"), this)),
      actCollapseAll(new QAction(tr("&Collapse All"), this))
{
    setObjectName(QStringLiteral("TodayTaskViewFrame"));
    for (QWidget* list : {static_cast<QWidget*>(tvTasks), static_cast<QWidget*>(tlTasks)})
        TqxAccessibility::SetNameKey(list, QStringLiteral("Tasks"));
    actMarkComplete->setObjectName(QStringLiteral("actMarkComplete"));
    actExpandAll->setObjectName(QStringLiteral("actExpandAll"));
    actCollapseAll->setObjectName(QStringLiteral("actCollapseAll"));
    pmList->addAction(actMarkComplete);
    pmList->addSeparator();
    pmList->addAction(actExpandAll);
    pmList->addAction(actCollapseAll);
    connect(actMarkComplete, &QAction::triggered, this, [this] { Application::Guarded([this] { MarkComplete(); }); });
    connect(actExpandAll, &QAction::triggered, tlTasks, &QTreeView::expandAll);
    connect(actCollapseAll, &QAction::triggered, tlTasks, &QTreeView::collapseAll);

    tvTasks->horizontalHeader()->setVisible(false);
    tvTasks->verticalHeader()->setVisible(false);
    tvTasks->setShowGrid(false);
    tvTasks->horizontalHeader()->setStretchLastSection(true);
    tlTasks->setHeaderHidden(true);
    tlTasks->SetParentFieldName(QStringLiteral("C_ParentID"));
    tlTasks->SetShowCheckBox(true);
    tlTasks->SetCheckBoxFieldName(CompletedField);
    // The tree takes its order field from the task class, not from a name fixed here.
    tlTasks->SetOrderFieldName(AsInfoClass(TTask::ClassType())->GetOrderFieldName());
    AddColumns();
    // The tree copies its columns from the table, so AddColumns has to run first. The completed
    // column is taken out of the tree afterwards, while the table keeps it.
    TqxCxGridUtils::CopyFieldsFromTableViewToTreeList(*tvTasks, *tlTasks);
    // The tree draws its own check boxes in its first column, which must be a shown one.
    if (TqxGridColumn* completed = tlTasks->Columns().FindByFieldName(CompletedField))
        tlTasks->Columns().Remove(tlTasks->Columns().IndexOf(completed));
    WatchView(tvTasks);
    WatchView(tlTasks);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvTasks);
    layout->addWidget(tlTasks);
    ApplyGridViewType();
    ApplyListFont();
}

// Takes things apart in the order Refresh uses: event handlers before the models of their views,
// and both views before the shared model. The task data set is a member and goes after this body.
TTodayTaskViewFrame::~TTodayTaskViewFrame()
{
    tvTasks->viewport()->removeEventFilter(this);
    tlTasks->viewport()->removeEventFilter(this);
    FTaskTreeListEventHandler.reset();
    FTaskViewEventHandler.reset();
    tvTasks->SetSourceModel(nullptr);
    tlTasks->SetDataSetModel(nullptr);
    delete FModel;
    FInfoViewController->SetInfoViewDataSet(nullptr);
}

// Defines the columns once for both lists. Refresh later decides whether the start or the due date
// is visible.
void TTodayTaskViewFrame::AddColumns()
{
    TqxGridColumns& columns = tvTasks->Columns();
    const TqxGridUpdate update(columns);
    const auto add = [&](const QString& AField, const QString& ACaption, int AWidth, bool AVisible) -> TqxGridColumn& {
        TqxGridColumn column;
        column.Name = tvTasks->Name() + AField;
        column.FieldName = AField;
        column.Caption = ACaption;
        column.Width = AWidth;
        column.Visible = AVisible;
        // No cell is edited in place. A tick in the completed column reaches the task through
        // CheckBoxCellClicked instead.
        column.Editing = false;
        return columns.Add(column);
    };
    TqxGridColumn& completed = add(CompletedField, QString(), 22, true);
    completed.EditorKind = gekCheckBox;
    completed.HorzSizing = false;
    add(QStringLiteral("C_Subject"), tr("Subject"), 277, true);
    add(QStringLiteral("C_StartTime"), tr("Start Date"), 90, true).EditorKind = gekDate;
    add(QStringLiteral("C_EndTime"), tr("Due Date"), 90, true).EditorKind = gekDate;
    TqxGridColumn& priority = add(QStringLiteral("C_Priority"), tr("Priority"), 22, true);
    priority.EditorKind = gekImageCombo;
    priority.PickItems = TInfoViewBaseForm::ImageComboPickItems(&TPriorityUtils::FillPriorityList);
    priority.ShowDescriptions = false;
    priority.HorzSizing = false;
    // Hidden columns make these fields available without showing them; Refresh, for one, looks up
    // the C_Order column to sort by it.
    for (const char* field : {"C_ID", "C_State", "C_LabelID", "C_AllDayFlag", "C_Order"})
        add(QLatin1String(field), QString(), 64, false).Hidden = true;
}

// Reads the option afresh at each call, and without options the table is used. After a change of
// the option ApplyGridViewType has to run, since ActiveView follows the option at once but the
// visible list does not.
bool TTodayTaskViewFrame::TreeShown() const
{
    const TGeneralFileOptions* general = General();
    return general && general->TodayTaskGridViewType() == gvtTree;
}

// Shows one list, hides the other and points the controller at the visible one. Refresh ends up
// here as well, so the tree is collapsed again after each refresh.
void TTodayTaskViewFrame::ApplyGridViewType()
{
    const bool tree = TreeShown();
    tvTasks->setVisible(!tree);
    tlTasks->setVisible(tree);
    if (tree) {
        FInfoViewController->SetTreeList(tlTasks);
        tlTasks->clearSelection();
        tlTasks->collapseAll();
    } else {
        FInfoViewController->SetGridView(tvTasks);
    }
}

QAbstractItemView* TTodayTaskViewFrame::ActiveView() const
{
    return TreeShown() ? static_cast<QAbstractItemView*>(tlTasks) : tvTasks;
}

TInfoViewDataSet* TTodayTaskViewFrame::InfoViewDataSet() const { return FTaskViewDataSet.get(); }

// The index can come from either list. A node of the tree yields its ID directly, but a table row
// may be sorted, so it is first mapped to the source row: the top row on screen can be row 3 of
// the data, and the key belongs to the latter.
int TTodayTaskViewFrame::RecordIDOf(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid() || !FModel)
        return TqxUtils::InvalidID;
    if (AIndex.model() == tlTasks->model())
        return tlTasks->RecordIDOfNode(AIndex.siblingAtColumn(0));
    const int row = tvTasks->ColumnsModel().mapToSource(tvTasks->ColumnsModel().index(AIndex.row(), 0)).row();
    const QVariant id = tvTasks->KeyOfSourceRow(row);
    return id.isValid() && !id.isNull() ? id.toInt() : TqxUtils::InvalidID;
}

// True only for the table. The tree draws its own check boxes, which eventFilter leaves to it.
bool TTodayTaskViewFrame::IsCheckBoxCell(const QModelIndex& AIndex) const
{
    if (AIndex.model() != tvTasks->model() || AIndex.column() >= tvTasks->Columns().Count())
        return false;
    return tvTasks->Columns().Item(AIndex.column()).FieldName == CompletedField;
}

// The base class sets the font of the active list alone; setting both keeps the hidden one right
// for a later switch.
void TTodayTaskViewFrame::ApplyListFont()
{
    TTodayEventTaskViewBaseFrame::ApplyListFont();
    TFont font;
    TOptions::Sole().GetRecordListFont(font);
    tvTasks->setFont(font.Font);
    tlTasks->setFont(font.Font);
}

void TTodayTaskViewFrame::Refresh(TDateTime AToday)
{
    FToday = TDateUtils::DateOf(AToday);
    const TGeneralFileOptions* general = General();
    // Without options this and the two flags passed to Create below are false, so the list goes by
    // due date.
    const bool showStart = general && general->ShowStartTimeInTodayTaskList();
    tlTasks->setUpdatesEnabled(false);
    // Painting is switched on again on leaving the method, also when an exception cuts the refresh
    // short.
    const auto updates = qScopeGuard([this] { tlTasks->setUpdatesEnabled(true); });
    // The handlers, both views and the controller let go of the old data before the model is
    // deleted and the data set released. Deleting the model earlier would leave them pointing at
    // freed memory.
    FTaskTreeListEventHandler.reset();
    FTaskViewEventHandler.reset();
    tvTasks->SetSourceModel(nullptr);
    tlTasks->SetDataSetModel(nullptr);
    delete FModel;
    FModel = nullptr;
    FInfoViewController->SetInfoViewDataSet(nullptr);
    FTaskViewDataSet.reset();
    FTaskViewDataSet = TDateRangeTaskViewDataSet::Create(FToday, LastDay(FToday),
                                                         general && general->ShowNoEndTimeTaskInTodayTaskView(),
                                                         general && general->HideCompletedTaskInTodayTaskView());
    // The start or the due date decides the order, the user order the rest, in the table and the tree alike.
    FTaskViewDataSet->SetSort(showStart ? QStringLiteral("C_StartTime, C_Order")
                                        : QStringLiteral("C_EndTime, C_Order"));
    for (TqxCustomGridView* view :
         {static_cast<TqxCustomGridView*>(tvTasks), static_cast<TqxCustomGridView*>(tlTasks)}) {
        TqxGridColumns& columns = view->Columns();
        const TqxGridUpdate update(columns);
        // The old sorting is cleared because the columns are set in order of rank: first the date,
        // then C_Order. Of two tasks due on the 10th with orders 2 and 1, the one with order 1
        // comes first.
        columns.ClearSorting();
        TqxGridColumn* start = columns.FindByFieldName(QStringLiteral("C_StartTime"));
        TqxGridColumn* due = columns.FindByFieldName(QStringLiteral("C_EndTime"));
        if (start && due) {
            // Exactly one of the two date columns is shown, the one the list is sorted by.
            start->Visible = showStart;
            due->Visible = !showStart;
            columns.SetSortOrder(showStart ? *start : *due, gsoAscending);
        }
        if (TqxGridColumn* order = columns.FindByFieldName(QStringLiteral("C_Order")))
            columns.SetSortOrder(*order, gsoAscending);
    }
    // One model serves both lists, so the table can still be asked about a record while the tree
    // is shown.
    FModel = new TqxDataSetModel(&FTaskViewDataSet->DataSet(), {}, this);
    tvTasks->SetSourceModel(FModel);
    tlTasks->SetDataSetModel(FModel);
    FInfoViewController->SetInfoViewDataSet(FTaskViewDataSet.get());
    ApplyGridViewType();
    // The lookup may find no handler for tasks, and the table then works without one.
    if (const TInfoViewEventHandler::TClass handler =
            TInfoViewEventHandler::GetInfoViewEventHandler(AsInfoClass(TTask::ClassType())))
        FTaskViewEventHandler = handler(tvTasks);
    FTaskTreeListEventHandler = std::make_unique<TTaskTreeListEventHandler>(tlTasks, FInfoViewController.get());
}

// The tree's menu also opens with nothing selected, as long as it has tasks, because expanding and
// collapsing need no record.
bool TTodayTaskViewFrame::CanShowPopup() const
{
    return !SelectedRecordIDs().isEmpty() || (TreeShown() && tlTasks->HasChildren());
}

void TTodayTaskViewFrame::PreparePopup()
{
    TTodayEventTaskViewBaseFrame::PreparePopup();
    const bool record = !TqxUtils::IsInvalidID(FRecordIDForAction);
    bool completed = false;
    if (record && FModel) {
        // The state is read from the table's data even when the tree is shown, since both lists
        // share the model. A record that is not found has a negative row and counts as not
        // completed.
        const int row = tvTasks->SourceRowOfKey(FRecordIDForAction);
        completed = row >= 0 && tvTasks->ColumnsModel().FieldValue(row, CompletedField).toBool();
    }
    // The menu adapts to what was clicked: the record actions need a record, the expand and
    // collapse actions need a filled tree. "Mark Complete" stays visible but disabled for a
    // completed task.
    actEdit->setVisible(record);
    actMarkComplete->setVisible(record);
    actMarkComplete->setEnabled(record && !completed);
    const bool tree = TreeShown() && tlTasks->HasChildren();
    actExpandAll->setVisible(tree);
    actCollapseAll->setVisible(tree);
}

// With AToggle false the task can only become completed, and one that already is stays untouched
// and is not saved. With AToggle true the state flips.
void TTodayTaskViewFrame::SetCompleted(int AID, bool AToggle)
{
    CheckDeleted(AID);
    // Works on the task loaded by its ID, not on the row of the list, whose data set may be older.
    TDomainPtr<TTask> task = TDomainObject::Create<TTask>(AID);
    const bool completed = task->State() == tsCompleted;
    if (!AToggle && completed)
        return;
    // The right to edit is checked before the state changes, so a refusal leaves the task as it
    // was.
    if (!TUserRights::CanEditInfoObject(task.get(), true))
        return;
    // Reopening does not bring back an earlier state: a task in progress that is ticked and then
    // unticked ends as not started.
    task->SetState(AToggle && completed ? tsNotStarted : tsCompleted);
    task->Save();
}

void TTodayTaskViewFrame::MarkComplete()
{
    const QList<int> ids = SelectedRecordIDs();
    // Same rule as in Edit: if the selection was lost while the menu was open, the remembered
    // record is used.
    const int id = ids.isEmpty() ? FRecordIDForAction : ids.first();
    if (!TqxUtils::IsInvalidID(id))
        SetCompleted(id, false);
}

// Reached from eventFilter when the left button is released over the table's completed column;
// unlike the menu action, it can also reopen a task.
void TTodayTaskViewFrame::CheckBoxCellClicked(const QModelIndex& AIndex)
{
    const int id = RecordIDOf(AIndex);
    if (!TqxUtils::IsInvalidID(id))
        SetCompleted(id, true);
}
