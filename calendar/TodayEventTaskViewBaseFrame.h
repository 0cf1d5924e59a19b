#pragma once
// The two lists of the Today page, which behave like link lists: the row under the mouse is selected alone, a left
// click opens its record, a double click on empty space makes a new one. TTodayEventTaskViewBaseFrame holds what
// both share (hover, click, the popup menu with Edit, the list font, a list controller of the record class);
// TTodayEventViewFrame lists the events of the page's days grouped by day ("Today", "Tomorrow" or the date, with
// the weekday), TTodayTaskViewFrame the due and overdue tasks as a table or as a tree. Each frame owns its data
// set, models, handlers and controller; a refresh makes a new data set for the days from the page's today.

#include "InfoObjectBase.h"
#include "OptionsNotificationMgr.h"
#include "qxBaseFrame.h"
#include "qxDateTime.h"

#include <QFont>
#include <QList>
#include <QModelIndex>
#include <memory>

class QAbstractItemView;
class QAction;
class QMenu;
class QTreeView;
class TDateRangeEventViewDataSet;
class TDateRangeTaskViewDataSet;
class TEventTaskLabelColorProvider;
class TInfoViewController;
class TInfoViewDataSet;
class TInfoViewEventHandler;
class TTaskTreeListEventHandler;
class TTodayEventGroupModel;
class TqxDBTreeList;
class TqxDataSetModel;
class TqxGridTableView;

class TTodayEventTaskViewBaseFrame : public TqxBaseFrame {
    Q_OBJECT
public:
    TTodayEventTaskViewBaseFrame(QWidget* AOwner, TInfoClass AInfoClass);
    ~TTodayEventTaskViewBaseFrame() override;

    virtual TInfoClass InfoClass() const { return FInfoClass; }
    // A new data set for the days from ATODAY on, as many as the file's options show.
    virtual void Refresh(TDateTime AToday) = 0;
    TDateTime Today() const { return FToday; }
    // The list the user sees.
    virtual QAbstractItemView* ActiveView() const = 0;
    virtual TInfoViewDataSet* InfoViewDataSet() const = 0;
    // The record of a row of the active view; the null id for a group row or none.
    virtual int RecordIDOf(const QModelIndex& AIndex) const = 0;
    // The ids of the selected rows; the first one is the one Edit opens.
    QList<int> SelectedRecordIDs() const;
    QMenu* PopupMenu() const { return pmList; }
    TInfoViewController& InfoViewController() const { return *FInfoViewController; }
    QFont GroupFont() const { return FGroupFont; }

    // The popup menu's state before it shows, for the record under the mouse or the selected one.
    virtual void PreparePopup();
    QAction* actEdit;

protected:
    // A click on a check-box cell; nothing in the base.
    virtual void CheckBoxCellClicked(const QModelIndex& AIndex) { Q_UNUSED(AIndex); }
    virtual bool IsCheckBoxCell(const QModelIndex& AIndex) const
    {
        Q_UNUSED(AIndex);
        return false;
    }
    // A click on a row: its record's editor.
    virtual void OpenRecord(const QModelIndex& AIndex);
    virtual void ApplyListFont();
    virtual bool CanShowPopup() const;
    // The hover, click and popup handling of a view of this frame.
    void WatchView(QAbstractItemView* AView);
    // The record another user may have deleted meanwhile: the check's message and the silent abort.
    void CheckDeleted(int AID) const;
    void Edit();

    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

    TDateTime FToday;
    int FRecordIDForAction;
    std::unique_ptr<TInfoViewController> FInfoViewController;
    QMenu* pmList;

private:
    void OptionsModified(TOptionsKinds AKinds);
    void Hover(QAbstractItemView& AView, const QPoint& APos);

    TInfoClass FInfoClass;
    QFont FGroupFont;
};

class TTodayEventViewFrame : public TTodayEventTaskViewBaseFrame {
    Q_OBJECT
public:
    explicit TTodayEventViewFrame(QWidget* AOwner);
    ~TTodayEventViewFrame() override;

    void Refresh(TDateTime AToday) override;
    QAbstractItemView* ActiveView() const override;
    TInfoViewDataSet* InfoViewDataSet() const override;
    int RecordIDOf(const QModelIndex& AIndex) const override;
    TDateRangeEventViewDataSet* EventViewDataSet() const { return FEventViewDataSet.get(); }

    QTreeView* tvEvents;

protected:
    // A recurring event asks occurrence or series; the occurrence opens at the time its row stands for.
    void OpenRecord(const QModelIndex& AIndex) override;
    void ApplyListFont() override;

private:
    std::unique_ptr<TDateRangeEventViewDataSet> FEventViewDataSet;
    TqxDataSetModel* FModel = nullptr;
    // Label id to row colour; the group model asks it.
    std::unique_ptr<TEventTaskLabelColorProvider> FLabelColors;
    TTodayEventGroupModel* FGroups;
};

class TTodayTaskViewFrame : public TTodayEventTaskViewBaseFrame {
    Q_OBJECT
public:
    explicit TTodayTaskViewFrame(QWidget* AOwner);
    ~TTodayTaskViewFrame() override;

    void Refresh(TDateTime AToday) override;
    QAbstractItemView* ActiveView() const override;
    TInfoViewDataSet* InfoViewDataSet() const override;
    int RecordIDOf(const QModelIndex& AIndex) const override;
    bool TreeShown() const;
    TDateRangeTaskViewDataSet* TaskViewDataSet() const { return FTaskViewDataSet.get(); }
    void PreparePopup() override;
    void MarkComplete();

    TqxGridTableView* tvTasks;
    TqxDBTreeList* tlTasks;
    QAction* actMarkComplete;
    QAction* actExpandAll;
    QAction* actCollapseAll;

protected:
    void CheckBoxCellClicked(const QModelIndex& AIndex) override;
    bool IsCheckBoxCell(const QModelIndex& AIndex) const override;
    void ApplyListFont() override;
    bool CanShowPopup() const override;

private:
    void AddColumns();
    // The table or the tree, as the file's options say.
    void ApplyGridViewType();
    // Completed or not, through the task's state, after the rights check; saved at once.
    void SetCompleted(int AID, bool AToggle);

    std::unique_ptr<TDateRangeTaskViewDataSet> FTaskViewDataSet;
    TqxDataSetModel* FModel = nullptr;
    std::unique_ptr<TInfoViewEventHandler> FTaskViewEventHandler;
    std::unique_ptr<TTaskTreeListEventHandler> FTaskTreeListEventHandler;
};
