/*
 * Declares two option holders whose fields are reached in two ways: by name through Qt properties,
 * for storing and for lookups per record class, and through typed accessors for the rest of the
 * program. Enumerations have a private pair of accessors that exchange plain numbers with the
 * stored text and check them on the way in, while the public typed setters store what they are
 * given. Starting values stand beside the fields and hold until a text is loaded or a setter is
 * called. A few getters compute their answer from user rights, the edition or the label storage
 * instead of returning the field.
 */
#pragma once
// The settings kept inside a data file as XML text (the settings serializer's form, every published property in
// declaration order): TGeneralFileOptions, one user's general options of the file (the row of V_FileOptions), and
// TGlobalGeneralFileOptions, the options all users of the file share (the row of T_GlobalFileOptions). Plain
// holders: every property is a field with its default; the few with logic say so. Made from their texts by the
// factory that RegisterRecords installs (SetFileOptionsObjectFactory); owned by the per-file option rows.

#include "FileOptions.h"
#include "GridViewSetting.h"
#include "ImagesStore.h"
#include "KdTypes.h"
#include "qxAttachmentOptions.h"
#include "qxDomainClass.h"
#include "qxValueUtils.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>

// Property names are part of the stored text and are also built at run time from class names, so
// renaming one loses saved values and cuts off the per-class getters. A further record class needs
// five properties, ending in DefaultPrivate, FolderSortKind, FolderShowHidden,
// ViewLastSelectedFolderID and ViewVerticalGridRowHeaderWidth, and an entry in the class-name list
// of the source file.
class TGeneralFileOptions : public TFileOptionsObject {
    Q_OBJECT
    // Enumerations travel as their ordinals; an ordinal outside the enumeration leaves the value as it was.
    Q_PROPERTY(int StartupShowWorkPageKind READ StartupShowWorkPageKindOrdinal WRITE SetStartupShowWorkPageKindOrdinal)
    Q_PROPERTY(
        QString StartupShowInfoTypeGUIDString READ StartupShowInfoTypeGUIDString WRITE SetStartupShowInfoTypeGUIDString)
    Q_PROPERTY(bool AutoCopyAttachFiles MEMBER FAutoCopyAttachFiles)
    Q_PROPERTY(bool AutoCopyAttachFilesBaseOnSize MEMBER FAutoCopyAttachFilesBaseOnSize)
    Q_PROPERTY(int NotAutoCopyAttachFileWhenGreaterThanMB MEMBER FNotAutoCopyAttachFileWhenGreaterThanMB)
    Q_PROPERTY(int AttachmentViewStyle READ AttachmentViewStyleOrdinal WRITE SetAttachmentViewStyleOrdinal)
    Q_PROPERTY(QString AttachFilePath MEMBER FAttachFilePath)
    Q_PROPERTY(bool HideOtherUsersPrivateData MEMBER FHideOtherUsersPrivateData)
    Q_PROPERTY(bool HideOtherUsersTasks MEMBER FHideOtherUsersTasks)
    Q_PROPERTY(bool ContactDefaultPrivate MEMBER FContactDefaultPrivate)
    Q_PROPERTY(bool EventDefaultPrivate MEMBER FEventDefaultPrivate)
    Q_PROPERTY(bool TaskDefaultPrivate MEMBER FTaskDefaultPrivate)
    Q_PROPERTY(bool DiaryDefaultPrivate MEMBER FDiaryDefaultPrivate)
    Q_PROPERTY(bool NoteDefaultPrivate MEMBER FNoteDefaultPrivate)
    Q_PROPERTY(bool StickyNoteDefaultPrivate MEMBER FStickyNoteDefaultPrivate)
    Q_PROPERTY(bool PasswordDefaultPrivate MEMBER FPasswordDefaultPrivate)
    Q_PROPERTY(bool SoftRegCodeDefaultPrivate MEMBER FSoftRegCodeDefaultPrivate)
    Q_PROPERTY(bool EmailAccountDefaultPrivate MEMBER FEmailAccountDefaultPrivate)
    Q_PROPERTY(bool FTPAccountDefaultPrivate MEMBER FFTPAccountDefaultPrivate)
    Q_PROPERTY(bool FavoriteURLDefaultPrivate MEMBER FFavoriteURLDefaultPrivate)
    Q_PROPERTY(int InfoViewMode READ InfoViewModeOrdinal WRITE SetInfoViewModeOrdinal)
    Q_PROPERTY(int ContactFolderSortKind MEMBER FContactFolderSortKind)
    Q_PROPERTY(int EventFolderSortKind MEMBER FEventFolderSortKind)
    Q_PROPERTY(int TaskFolderSortKind MEMBER FTaskFolderSortKind)
    Q_PROPERTY(int DiaryFolderSortKind MEMBER FDiaryFolderSortKind)
    Q_PROPERTY(int NoteFolderSortKind MEMBER FNoteFolderSortKind)
    Q_PROPERTY(int StickyNoteFolderSortKind MEMBER FStickyNoteFolderSortKind)
    Q_PROPERTY(int PasswordFolderSortKind MEMBER FPasswordFolderSortKind)
    Q_PROPERTY(int SoftRegCodeFolderSortKind MEMBER FSoftRegCodeFolderSortKind)
    Q_PROPERTY(int EmailAccountFolderSortKind MEMBER FEmailAccountFolderSortKind)
    Q_PROPERTY(int FTPAccountFolderSortKind MEMBER FFTPAccountFolderSortKind)
    Q_PROPERTY(int FavoriteURLFolderSortKind MEMBER FFavoriteURLFolderSortKind)
    Q_PROPERTY(bool ContactFolderShowHidden MEMBER FContactFolderShowHidden)
    Q_PROPERTY(bool EventFolderShowHidden MEMBER FEventFolderShowHidden)
    Q_PROPERTY(bool TaskFolderShowHidden MEMBER FTaskFolderShowHidden)
    Q_PROPERTY(bool DiaryFolderShowHidden MEMBER FDiaryFolderShowHidden)
    Q_PROPERTY(bool NoteFolderShowHidden MEMBER FNoteFolderShowHidden)
    Q_PROPERTY(bool StickyNoteFolderShowHidden MEMBER FStickyNoteFolderShowHidden)
    Q_PROPERTY(bool PasswordFolderShowHidden MEMBER FPasswordFolderShowHidden)
    Q_PROPERTY(bool SoftRegCodeFolderShowHidden MEMBER FSoftRegCodeFolderShowHidden)
    Q_PROPERTY(bool EmailAccountFolderShowHidden MEMBER FEmailAccountFolderShowHidden)
    Q_PROPERTY(bool FTPAccountFolderShowHidden MEMBER FFTPAccountFolderShowHidden)
    Q_PROPERTY(bool FavoriteURLFolderShowHidden MEMBER FFavoriteURLFolderShowHidden)
    Q_PROPERTY(int ContactViewLastSelectedFolderID MEMBER FContactViewLastSelectedFolderID)
    Q_PROPERTY(int EventViewLastSelectedFolderID MEMBER FEventViewLastSelectedFolderID)
    Q_PROPERTY(int TaskViewLastSelectedFolderID MEMBER FTaskViewLastSelectedFolderID)
    Q_PROPERTY(int DiaryViewLastSelectedFolderID MEMBER FDiaryViewLastSelectedFolderID)
    Q_PROPERTY(int NoteViewLastSelectedFolderID MEMBER FNoteViewLastSelectedFolderID)
    Q_PROPERTY(int StickyNoteViewLastSelectedFolderID MEMBER FStickyNoteViewLastSelectedFolderID)
    Q_PROPERTY(int PasswordViewLastSelectedFolderID MEMBER FPasswordViewLastSelectedFolderID)
    Q_PROPERTY(int SoftRegCodeViewLastSelectedFolderID MEMBER FSoftRegCodeViewLastSelectedFolderID)
    Q_PROPERTY(int EmailAccountViewLastSelectedFolderID MEMBER FEmailAccountViewLastSelectedFolderID)
    Q_PROPERTY(int FTPAccountViewLastSelectedFolderID MEMBER FFTPAccountViewLastSelectedFolderID)
    Q_PROPERTY(int FavoriteURLViewLastSelectedFolderID MEMBER FFavoriteURLViewLastSelectedFolderID)
    Q_PROPERTY(int ContactViewVerticalGridRowHeaderWidth MEMBER FContactViewVerticalGridRowHeaderWidth)
    Q_PROPERTY(int EventViewVerticalGridRowHeaderWidth MEMBER FEventViewVerticalGridRowHeaderWidth)
    Q_PROPERTY(int TaskViewVerticalGridRowHeaderWidth MEMBER FTaskViewVerticalGridRowHeaderWidth)
    Q_PROPERTY(int DiaryViewVerticalGridRowHeaderWidth MEMBER FDiaryViewVerticalGridRowHeaderWidth)
    Q_PROPERTY(int NoteViewVerticalGridRowHeaderWidth MEMBER FNoteViewVerticalGridRowHeaderWidth)
    Q_PROPERTY(int StickyNoteViewVerticalGridRowHeaderWidth MEMBER FStickyNoteViewVerticalGridRowHeaderWidth)
    Q_PROPERTY(int PasswordViewVerticalGridRowHeaderWidth MEMBER FPasswordViewVerticalGridRowHeaderWidth)
    Q_PROPERTY(int SoftRegCodeViewVerticalGridRowHeaderWidth MEMBER FSoftRegCodeViewVerticalGridRowHeaderWidth)
    Q_PROPERTY(int EmailAccountViewVerticalGridRowHeaderWidth MEMBER FEmailAccountViewVerticalGridRowHeaderWidth)
    Q_PROPERTY(int FTPAccountViewVerticalGridRowHeaderWidth MEMBER FFTPAccountViewVerticalGridRowHeaderWidth)
    Q_PROPERTY(int FavoriteURLViewVerticalGridRowHeaderWidth MEMBER FFavoriteURLViewVerticalGridRowHeaderWidth)
    Q_PROPERTY(int CalendarViewKind READ CalendarViewKindOrdinal WRITE SetCalendarViewKindOrdinal)
    Q_PROPERTY(bool IncludeTasksInCalendarView MEMBER FIncludeTasksInCalendarView)
    Q_PROPERTY(bool HideCompletedTasksInCalendarView MEMBER FHideCompletedTasksInCalendarView)
    Q_PROPERTY(bool DayViewWorkTimeOnly MEMBER FDayViewWorkTimeOnly)
    Q_PROPERTY(int DayViewTimeScale MEMBER FDayViewTimeScale)
    Q_PROPERTY(bool WeekViewShowAs1Column MEMBER FWeekViewShowAs1Column)
    Q_PROPERTY(bool WeekViewCompressWeekEnd MEMBER FWeekViewCompressWeekEnd)
    Q_PROPERTY(bool MonthViewCompressWeekEnd MEMBER FMonthViewCompressWeekEnd)
    Q_PROPERTY(bool YearViewAllDayEventsOnly MEMBER FYearViewAllDayEventsOnly)
    Q_PROPERTY(bool TimeGridViewWorkTimeOnly MEMBER FTimeGridViewWorkTimeOnly)
    Q_PROPERTY(bool ShowCalendarDateNavigator MEMBER FShowCalendarDateNavigator)
    Q_PROPERTY(int DateNavigatorRowCount MEMBER FDateNavigatorRowCount)
    Q_PROPERTY(int DateNavigatorColCount MEMBER FDateNavigatorColCount)
    Q_PROPERTY(bool ShowCalendarTaskPane MEMBER FShowCalendarTaskPane)
    Q_PROPERTY(
        int CalendarTaskPaneViewKind READ CalendarTaskPaneViewKindOrdinal WRITE SetCalendarTaskPaneViewKindOrdinal)
    Q_PROPERTY(bool ShowNoEndTimeTaskInCalendarTaskPane MEMBER FShowNoEndTimeTaskInCalendarTaskPane)
    Q_PROPERTY(bool HideCompletedTaskInCalendarTaskPane MEMBER FHideCompletedTaskInCalendarTaskPane)
    Q_PROPERTY(
        int CalendarTaskGridViewType READ CalendarTaskGridViewTypeOrdinal WRITE SetCalendarTaskGridViewTypeOrdinal)
    Q_PROPERTY(int CalendarTaskPaneLastSelectedRecordID MEMBER FCalendarTaskPaneLastSelectedRecordID)
    Q_PROPERTY(QString ShowInCalendarEventLabels READ ShowInCalendarEventLabels WRITE SetShowInCalendarEventLabels)
    Q_PROPERTY(QString NotShowInCalendarEventLabelIDs READ NotShowInCalendarEventLabelIDs WRITE
                   SetNotShowInCalendarEventLabelIDs)
    Q_PROPERTY(int ShowDaysInToday MEMBER FShowDaysInToday)
    Q_PROPERTY(bool ShowNoEndTimeTaskInTodayTaskView MEMBER FShowNoEndTimeTaskInTodayTaskView)
    Q_PROPERTY(bool HideCompletedTaskInTodayTaskView MEMBER FHideCompletedTaskInTodayTaskView)
    Q_PROPERTY(int TodayTaskGridViewType READ TodayTaskGridViewTypeOrdinal WRITE SetTodayTaskGridViewTypeOrdinal)
    Q_PROPERTY(bool ShowStartTimeInTodayTaskList MEMBER FShowStartTimeInTodayTaskList)
    Q_PROPERTY(int ContactActionsTaskGridViewType READ ContactActionsTaskGridViewTypeOrdinal WRITE
                   SetContactActionsTaskGridViewTypeOrdinal)
    Q_PROPERTY(bool HidePasswordInView MEMBER FHidePasswordInView)
    Q_PROPERTY(bool HidePasswordInEdit MEMBER FHidePasswordInEdit)
    Q_PROPERTY(int DiaryViewKind READ DiaryViewKindOrdinal WRITE SetDiaryViewKindOrdinal)
    Q_PROPERTY(int DiaryViewLastSelectedDateRangeKind READ DiaryViewLastSelectedDateRangeKindOrdinal WRITE
                   SetDiaryViewLastSelectedDateRangeKindOrdinal)
    Q_PROPERTY(int DiaryViewLastSelectedYear MEMBER FDiaryViewLastSelectedYear)
    Q_PROPERTY(int DiaryViewLastSelectedMonth MEMBER FDiaryViewLastSelectedMonth)
public:
    // The general options of the open data file; null while none is open.
    static TGeneralFileOptions* Current();

    // Event labels with ids up to this have a flag each; those above are kept in a sorted list of hidden ids.
    static constexpr int FlaggedEventLabelCount = 50;

    // The defaults; then, when the text is not empty, the text.
    explicit TGeneralFileOptions(const QString& AGeneralFileOptions = QString());

    // Loading sets AutoCopyAttachFiles back to true, whatever the text held.
    void SetAsString(const QString& AText) override;

    // The record class of an info-type GUID text, null for none: the record-type registry installs it. Without it
    // a stored start-up record type is taken as it is.
    using TInfoClassOfGUID = std::function<TDomainClass(const QString& AGUIDString)>;
    // One lookup serves all objects and replaces the one before. It is consulted when the start-up
    // type is read, so it may be installed after options were loaded; an empty function turns the
    // check off.
    static void SetInfoClassOfGUID(TInfoClassOfGUID AInfoClassOfGUID);

    // The record type of the start-up page when that page is a list page: empty, or a type this edition does not
    // offer, becomes the edition's default type (the event), which is then stored.
    QString StartupShowInfoTypeGUIDString();
    // Takes any text without a check; the getter judges it later, and only while the start-up page
    // is the list page.
    void SetStartupShowInfoTypeGUIDString(const QString& AValue) { FStartupShowInfoTypeGUIDString = AValue; }
    // The stored mode only for a login user who may edit data and public data and who either cannot see other
    // users' data or may edit it too; browse otherwise.
    TInfoViewMode InfoViewMode() const;
    // Stores the wish, not the effect: after setting the edit mode, InfoViewMode still answers
    // browse for a user without the rights.
    void SetInfoViewMode(TInfoViewMode AValue) { FInfoViewMode = AValue; }

    // Per record class (TContact ... TFavoriteURL, by class name); any other class reads 0 or false and writes
    // nothing.
    TInfoFolderSortKind GetInfoFolderSortKind(TDomainClass AInfoClass) const;
    // For TTask this writes the property TaskFolderSortKind as a number. A class outside the list
    // is dropped without a sign to the caller.
    void SetInfoFolderSortKind(TDomainClass AInfoClass, TInfoFolderSortKind AValue);
    // Read by the folder tree's fill to decide whether folders marked as not visible get a node.
    bool GetInfoFolderShowHidden(TDomainClass AInfoClass) const;
    void SetInfoFolderShowHidden(TDomainClass AInfoClass, bool AValue);
    // The id comes back as stored; nothing here checks that the folder still exists.
    int GetInfoViewLastSelectedFolderID(TDomainClass AInfoClass) const;
    void SetInfoViewLastSelectedFolderID(TDomainClass AInfoClass, int AValue);
    // 0 is both the starting value and the answer for an unlisted class, so the two cannot be told
    // apart.
    int GetInfoViewVerticalGridRowHeaderWidth(TDomainClass AInfoClass) const;
    void SetInfoViewVerticalGridRowHeaderWidth(TDomainClass AInfoClass, int AValue);
    // Starting values differ by class: true for events, tasks, diaries and sticky notes, false for
    // the others.
    bool GetInfoDefaultPrivate(TDomainClass AInfoClass) const;
    void SetInfoDefaultPrivate(TDomainClass AInfoClass, bool AValue);

    // Whether the events of a label show in the calendar.
    bool GetEventLabelShowInCalendar(int AEventLabelID) const;
    // Ids below 1 are ignored, and their getter answers shown. Repeating a call changes nothing,
    // since an id is listed at most once.
    void SetEventLabelShowInCalendar(int AEventLabelID, bool AShow);
    // The stored form: the hidden ids, those with flags first, in ascending order, joined by ",". Writing shows
    // every label, then hides each part that reads as an id; other parts are ignored.
    QString NotShowInCalendarEventLabelIDs() const;
    // "3, 60,x" hides labels 3 and 60 and shows all others, including labels hidden before the
    // call.
    void SetNotShowInCalendarEventLabelIDs(const QString& AValue);
    // The older stored form, 50 Booleans joined by ","; only read (any other count is ignored), written empty.
    QString ShowInCalendarEventLabels() const { return QString(); }
    // Changes the flagged labels alone; hidden ids above that range stay as they are.
    void SetShowInCalendarEventLabels(const QString& AValue);
    // The labels of the open file that are not deleted, in their order, whose events show; writing shows exactly
    // those labels of the file that are in the list. Read through the calling thread's connection.
    QList<int> ShowInCalendarEventLabelIDs() const;
    // Goes by the label table, not by the list: an id in the list that the table lacks is ignored,
    // and a deleted label keeps its state.
    void SetShowInCalendarEventLabelIDs(const QList<int>& AValue);

    TWorkPageKind StartupShowWorkPageKind() const { return FStartupShowWorkPageKind; }
    // Choosing the list page here makes the next read of the start-up record type check it and
    // possibly replace it.
    void SetStartupShowWorkPageKind(TWorkPageKind AValue) { FStartupShowWorkPageKind = AValue; }
    bool AutoCopyAttachFiles() const { return FAutoCopyAttachFiles; }
    // False lasts until the next SetAsString, which puts the flag back to true, so it does not
    // survive saving and loading.
    void SetAutoCopyAttachFiles(bool AValue) { FAutoCopyAttachFiles = AValue; }
    bool AutoCopyAttachFilesBaseOnSize() const { return FAutoCopyAttachFilesBaseOnSize; }
    void SetAutoCopyAttachFilesBaseOnSize(bool AValue) { FAutoCopyAttachFilesBaseOnSize = AValue; }
    int NotAutoCopyAttachFileWhenGreaterThanMB() const { return FNotAutoCopyAttachFileWhenGreaterThanMB; }
    // Stored without a range check, so zero and negative numbers are kept as given.
    void SetNotAutoCopyAttachFileWhenGreaterThanMB(int AValue) { FNotAutoCopyAttachFileWhenGreaterThanMB = AValue; }
    TViewStyle AttachmentViewStyle() const { return FAttachmentViewStyle; }
    // Typed setters such as this one trust their argument; the range check is in the ordinal
    // setter used for stored text.
    void SetAttachmentViewStyle(TViewStyle AValue) { FAttachmentViewStyle = AValue; }
    const QString& AttachFilePath() const { return FAttachFilePath; }
    // The path is kept as given; it is neither normalised nor tested for existence.
    void SetAttachFilePath(const QString& AValue) { FAttachFilePath = AValue; }
    bool HideOtherUsersPrivateData() const { return FHideOtherUsersPrivateData; }
    // Changes the stored choice and nothing else; no records are filtered here.
    void SetHideOtherUsersPrivateData(bool AValue) { FHideOtherUsersPrivateData = AValue; }
    bool HideOtherUsersTasks() const { return FHideOtherUsersTasks; }
    void SetHideOtherUsersTasks(bool AValue) { FHideOtherUsersTasks = AValue; }
    TCalendarViewKind CalendarViewKind() const { return FCalendarViewKind; }
    // Has no fallback to the day view; that belongs to the ordinal setter, which deals with stored
    // numbers.
    void SetCalendarViewKind(TCalendarViewKind AValue) { FCalendarViewKind = AValue; }
    bool IncludeTasksInCalendarView() const { return FIncludeTasksInCalendarView; }
    void SetIncludeTasksInCalendarView(bool AValue) { FIncludeTasksInCalendarView = AValue; }
    bool HideCompletedTasksInCalendarView() const { return FHideCompletedTasksInCalendarView; }
    void SetHideCompletedTasksInCalendarView(bool AValue) { FHideCompletedTasksInCalendarView = AValue; }
    bool DayViewWorkTimeOnly() const { return FDayViewWorkTimeOnly; }
    void SetDayViewWorkTimeOnly(bool AValue) { FDayViewWorkTimeOnly = AValue; }
    int DayViewTimeScale() const { return FDayViewTimeScale; }
    // Any number is accepted, zero included, so a caller that divides by the scale has to check it
    // first.
    void SetDayViewTimeScale(int AValue) { FDayViewTimeScale = AValue; }
    bool WeekViewShowAs1Column() const { return FWeekViewShowAs1Column; }
    void SetWeekViewShowAs1Column(bool AValue) { FWeekViewShowAs1Column = AValue; }
    bool WeekViewCompressWeekEnd() const { return FWeekViewCompressWeekEnd; }
    void SetWeekViewCompressWeekEnd(bool AValue) { FWeekViewCompressWeekEnd = AValue; }
    bool MonthViewCompressWeekEnd() const { return FMonthViewCompressWeekEnd; }
    void SetMonthViewCompressWeekEnd(bool AValue) { FMonthViewCompressWeekEnd = AValue; }
    bool YearViewAllDayEventsOnly() const { return FYearViewAllDayEventsOnly; }
    void SetYearViewAllDayEventsOnly(bool AValue) { FYearViewAllDayEventsOnly = AValue; }
    bool TimeGridViewWorkTimeOnly() const { return FTimeGridViewWorkTimeOnly; }
    void SetTimeGridViewWorkTimeOnly(bool AValue) { FTimeGridViewWorkTimeOnly = AValue; }
    bool ShowCalendarDateNavigator() const { return FShowCalendarDateNavigator; }
    void SetShowCalendarDateNavigator(bool AValue) { FShowCalendarDateNavigator = AValue; }
    int DateNavigatorRowCount() const { return FDateNavigatorRowCount; }
    // Rows and columns are set separately and without limits, so a caller changing the layout sets
    // both.
    void SetDateNavigatorRowCount(int AValue) { FDateNavigatorRowCount = AValue; }
    int DateNavigatorColCount() const { return FDateNavigatorColCount; }
    void SetDateNavigatorColCount(int AValue) { FDateNavigatorColCount = AValue; }
    bool ShowCalendarTaskPane() const { return FShowCalendarTaskPane; }
    void SetShowCalendarTaskPane(bool AValue) { FShowCalendarTaskPane = AValue; }
    TCalendarTaskPaneViewKind CalendarTaskPaneViewKind() const { return FCalendarTaskPaneViewKind; }
    // Independent of ShowCalendarTaskPane: the kind is remembered while the pane is hidden.
    void SetCalendarTaskPaneViewKind(TCalendarTaskPaneViewKind AValue) { FCalendarTaskPaneViewKind = AValue; }
    bool ShowNoEndTimeTaskInCalendarTaskPane() const { return FShowNoEndTimeTaskInCalendarTaskPane; }
    void SetShowNoEndTimeTaskInCalendarTaskPane(bool AValue) { FShowNoEndTimeTaskInCalendarTaskPane = AValue; }
    bool HideCompletedTaskInCalendarTaskPane() const { return FHideCompletedTaskInCalendarTaskPane; }
    void SetHideCompletedTaskInCalendarTaskPane(bool AValue) { FHideCompletedTaskInCalendarTaskPane = AValue; }
    TGridViewType CalendarTaskGridViewType() const { return FCalendarTaskGridViewType; }
    void SetCalendarTaskGridViewType(TGridViewType AValue) { FCalendarTaskGridViewType = AValue; }
    int CalendarTaskPaneLastSelectedRecordID() const { return FCalendarTaskPaneLastSelectedRecordID; }
    // InvalidID stands for no selection. The record may have gone since the id was stored, as
    // nothing here looks it up.
    void SetCalendarTaskPaneLastSelectedRecordID(int AValue) { FCalendarTaskPaneLastSelectedRecordID = AValue; }
    int ShowDaysInToday() const { return FShowDaysInToday; }
    // Zero and negative counts are stored as given.
    void SetShowDaysInToday(int AValue) { FShowDaysInToday = AValue; }
    bool ShowNoEndTimeTaskInTodayTaskView() const { return FShowNoEndTimeTaskInTodayTaskView; }
    void SetShowNoEndTimeTaskInTodayTaskView(bool AValue) { FShowNoEndTimeTaskInTodayTaskView = AValue; }
    bool HideCompletedTaskInTodayTaskView() const { return FHideCompletedTaskInTodayTaskView; }
    void SetHideCompletedTaskInTodayTaskView(bool AValue) { FHideCompletedTaskInTodayTaskView = AValue; }
    TGridViewType TodayTaskGridViewType() const { return FTodayTaskGridViewType; }
    // The calendar pane, the today page and the contact actions each have a grid type of their
    // own, so changing one leaves the other two alone.
    void SetTodayTaskGridViewType(TGridViewType AValue) { FTodayTaskGridViewType = AValue; }
    bool ShowStartTimeInTodayTaskList() const { return FShowStartTimeInTodayTaskList; }
    void SetShowStartTimeInTodayTaskList(bool AValue) { FShowStartTimeInTodayTaskList = AValue; }
    TGridViewType ContactActionsTaskGridViewType() const { return FContactActionsTaskGridViewType; }
    void SetContactActionsTaskGridViewType(TGridViewType AValue) { FContactActionsTaskGridViewType = AValue; }
    bool HidePasswordInView() const { return FHidePasswordInView; }
    void SetHidePasswordInView(bool AValue) { FHidePasswordInView = AValue; }
    bool HidePasswordInEdit() const { return FHidePasswordInEdit; }
    // Separate from HidePasswordInView; a change to one does not carry over to the other.
    void SetHidePasswordInEdit(bool AValue) { FHidePasswordInEdit = AValue; }
    TDiaryViewKind DiaryViewKind() const { return FDiaryViewKind; }
    void SetDiaryViewKind(TDiaryViewKind AValue) { FDiaryViewKind = AValue; }
    TDiaryDateRangeKind DiaryViewLastSelectedDateRangeKind() const { return FDiaryViewLastSelectedDateRangeKind; }
    // Leaves the last selected year and month alone, so a caller changing the whole selection sets
    // all three.
    void SetDiaryViewLastSelectedDateRangeKind(TDiaryDateRangeKind AValue)
    {
        FDiaryViewLastSelectedDateRangeKind = AValue;
    }
    int DiaryViewLastSelectedYear() const { return FDiaryViewLastSelectedYear; }
    void SetDiaryViewLastSelectedYear(int AValue) { FDiaryViewLastSelectedYear = AValue; }
    int DiaryViewLastSelectedMonth() const { return FDiaryViewLastSelectedMonth; }
    // No range check: 13 would be stored and returned as it is.
    void SetDiaryViewLastSelectedMonth(int AValue) { FDiaryViewLastSelectedMonth = AValue; }

private:
    // Expects an enumeration that counts up from 0 without gaps and ALast as its highest value.
    // When a value is added after the last one, the calls naming the old last value must change
    // too, or the new value is refused on loading.
    template <class E>
    static void SetOrdinal(E& AField, int AValue, E ALast)
    {
        // Tested before the cast, so the field cannot receive a value outside the enumeration: -1
        // and int(ALast) + 1 both leave it as it was, while int(ALast) itself is accepted.
        if (AValue >= 0 && AValue <= int(ALast))
            AField = E(AValue);
    }
    // The name of the class's property with that suffix ("ContactFolderSortKind"); empty for other classes.
    static QByteArray InfoTypePropertyName(TDomainClass AInfoClass, const char* ASuffix);
    // The stored mode is what the text keeps, whatever the rights of the user who saves it.
    int InfoViewModeOrdinal() const { return int(FInfoViewMode); }
    // Loading sets the stored mode without asking for rights; these are applied when InfoViewMode
    // is read.
    void SetInfoViewModeOrdinal(int AValue) { SetOrdinal(FInfoViewMode, AValue, TInfoViewMode::ivmBrowse); }
    int StartupShowWorkPageKindOrdinal() const { return int(FStartupShowWorkPageKind); }
    void SetStartupShowWorkPageKindOrdinal(int AValue)
    {
        // The recycle bin is the highest page accepted; a larger number keeps the page set before
        // the load.
        SetOrdinal(FStartupShowWorkPageKind, AValue, TWorkPageKind::wpkRecycleBin);
    }
    int AttachmentViewStyleOrdinal() const { return int(FAttachmentViewStyle); }
    // vsReport is the upper limit, so a number beyond it keeps the current style.
    void SetAttachmentViewStyleOrdinal(int AValue) { SetOrdinal(FAttachmentViewStyle, AValue, vsReport); }
    int CalendarViewKindOrdinal() const { return int(FCalendarViewKind); }
    // A kind this program does not know (a newer program's) opens the day view.
    void SetCalendarViewKindOrdinal(int AValue)
    {
        // Differs from SetOrdinal, which would keep the old value: -1 or one more than the time
        // grid's number gives the day view, not the month view that a new object starts with.
        FCalendarViewKind = AValue >= 0 && AValue <= int(TCalendarViewKind::cvkTimeGrid) ? TCalendarViewKind(AValue)
                                                                                         : TCalendarViewKind::cvkDay;
    }
    int CalendarTaskPaneViewKindOrdinal() const { return int(FCalendarTaskPaneViewKind); }
    void SetCalendarTaskPaneViewKindOrdinal(int AValue)
    {
        // The limit is the "no due date" kind; it must follow if another kind is added behind it.
        SetOrdinal(FCalendarTaskPaneViewKind, AValue, TCalendarTaskPaneViewKind::ctpvkNoDueDate);
    }
    int CalendarTaskGridViewTypeOrdinal() const { return int(FCalendarTaskGridViewType); }
    // The three grid types share gvtTree as their limit, so a grid type added after it has to be
    // allowed in each of the three setters.
    void SetCalendarTaskGridViewTypeOrdinal(int AValue) { SetOrdinal(FCalendarTaskGridViewType, AValue, gvtTree); }
    int TodayTaskGridViewTypeOrdinal() const { return int(FTodayTaskGridViewType); }
    void SetTodayTaskGridViewTypeOrdinal(int AValue) { SetOrdinal(FTodayTaskGridViewType, AValue, gvtTree); }
    int ContactActionsTaskGridViewTypeOrdinal() const { return int(FContactActionsTaskGridViewType); }
    void SetContactActionsTaskGridViewTypeOrdinal(int AValue)
    {
        SetOrdinal(FContactActionsTaskGridViewType, AValue, gvtTree);
    }
    int DiaryViewKindOrdinal() const { return int(FDiaryViewKind); }
    // Accepts numbers up to the folder view; a larger one leaves the diary in its present view.
    void SetDiaryViewKindOrdinal(int AValue) { SetOrdinal(FDiaryViewKind, AValue, TDiaryViewKind::dvkFolderView); }
    int DiaryViewLastSelectedDateRangeKindOrdinal() const { return int(FDiaryViewLastSelectedDateRangeKind); }
    void SetDiaryViewLastSelectedDateRangeKindOrdinal(int AValue)
    {
        // The last 30 days are the highest range accepted; with a larger number the range chosen
        // before stays.
        SetOrdinal(FDiaryViewLastSelectedDateRangeKind, AValue, TDiaryDateRangeKind::ddrkLast30Days);
    }

    // The initialisers from here on are the options of an object made from an empty text.
    TWorkPageKind FStartupShowWorkPageKind = TWorkPageKind::wpkCalendar;
    // Starts true and is set to true again after every load, so only a direct setter call or a
    // write to the property can make it false.
    bool FAutoCopyAttachFiles = true;
    bool FAutoCopyAttachFilesBaseOnSize = true;
    // Held beside the flag that turns the size rule on, so the limit is remembered while the rule
    // is off.
    int FNotAutoCopyAttachFileWhenGreaterThanMB = 20;
    TViewStyle FAttachmentViewStyle = vsIcon;
    QString FAttachFilePath;
    bool FHideOtherUsersPrivateData = false;
    bool FHideOtherUsersTasks = false;
    // Reached by GetInfoDefaultPrivate through the property name, not through a typed accessor for
    // each class; the same holds for the four groups of per-class fields below.
    bool FContactDefaultPrivate = false;
    bool FEventDefaultPrivate = true;
    bool FTaskDefaultPrivate = true;
    bool FDiaryDefaultPrivate = true;
    bool FNoteDefaultPrivate = false;
    bool FStickyNoteDefaultPrivate = true;
    bool FPasswordDefaultPrivate = false;
    bool FSoftRegCodeDefaultPrivate = false;
    bool FEmailAccountDefaultPrivate = false;
    bool FFTPAccountDefaultPrivate = false;
    bool FFavoriteURLDefaultPrivate = false;
    // Plain numbers, not the enumeration, because the per-class accessors read and write them as
    // integer properties. No range check applies on loading: an unknown number stays in the field,
    // is read as by name and is written back unchanged.
    int FContactFolderSortKind = int(TInfoFolderSortKind::ifskByName);
    int FEventFolderSortKind = int(TInfoFolderSortKind::ifskByName);
    int FTaskFolderSortKind = int(TInfoFolderSortKind::ifskByName);
    int FDiaryFolderSortKind = int(TInfoFolderSortKind::ifskByName);
    int FNoteFolderSortKind = int(TInfoFolderSortKind::ifskByName);
    int FStickyNoteFolderSortKind = int(TInfoFolderSortKind::ifskByName);
    int FPasswordFolderSortKind = int(TInfoFolderSortKind::ifskByName);
    int FSoftRegCodeFolderSortKind = int(TInfoFolderSortKind::ifskByName);
    int FEmailAccountFolderSortKind = int(TInfoFolderSortKind::ifskByName);
    int FFTPAccountFolderSortKind = int(TInfoFolderSortKind::ifskByName);
    int FFavoriteURLFolderSortKind = int(TInfoFolderSortKind::ifskByName);
    // Starts false, so hidden folders are left out until the user asks for them for that record
    // class.
    bool FContactFolderShowHidden = false;
    bool FEventFolderShowHidden = false;
    bool FTaskFolderShowHidden = false;
    bool FDiaryFolderShowHidden = false;
    bool FNoteFolderShowHidden = false;
    bool FStickyNoteFolderShowHidden = false;
    bool FPasswordFolderShowHidden = false;
    bool FSoftRegCodeFolderShowHidden = false;
    bool FEmailAccountFolderShowHidden = false;
    bool FFTPAccountFolderShowHidden = false;
    bool FFavoriteURLFolderShowHidden = false;
    // InvalidID says that no folder was selected yet in that view, as opposed to the 0 returned
    // for a class outside the list.
    int FContactViewLastSelectedFolderID = TqxUtils::InvalidID;
    int FEventViewLastSelectedFolderID = TqxUtils::InvalidID;
    int FTaskViewLastSelectedFolderID = TqxUtils::InvalidID;
    int FDiaryViewLastSelectedFolderID = TqxUtils::InvalidID;
    int FNoteViewLastSelectedFolderID = TqxUtils::InvalidID;
    int FStickyNoteViewLastSelectedFolderID = TqxUtils::InvalidID;
    int FPasswordViewLastSelectedFolderID = TqxUtils::InvalidID;
    int FSoftRegCodeViewLastSelectedFolderID = TqxUtils::InvalidID;
    int FEmailAccountViewLastSelectedFolderID = TqxUtils::InvalidID;
    int FFTPAccountViewLastSelectedFolderID = TqxUtils::InvalidID;
    int FFavoriteURLViewLastSelectedFolderID = TqxUtils::InvalidID;
    int FContactViewVerticalGridRowHeaderWidth = 0;
    int FEventViewVerticalGridRowHeaderWidth = 0;
    int FTaskViewVerticalGridRowHeaderWidth = 0;
    int FDiaryViewVerticalGridRowHeaderWidth = 0;
    int FNoteViewVerticalGridRowHeaderWidth = 0;
    int FStickyNoteViewVerticalGridRowHeaderWidth = 0;
    int FPasswordViewVerticalGridRowHeaderWidth = 0;
    int FSoftRegCodeViewVerticalGridRowHeaderWidth = 0;
    int FEmailAccountViewVerticalGridRowHeaderWidth = 0;
    int FFTPAccountViewVerticalGridRowHeaderWidth = 0;
    int FFavoriteURLViewVerticalGridRowHeaderWidth = 0;
    // The month view is the start for new options; it is not what an unknown stored number turns
    // into.
    TCalendarViewKind FCalendarViewKind = TCalendarViewKind::cvkMonth;
    bool FIncludeTasksInCalendarView = false;
    bool FHideCompletedTasksInCalendarView = false;
    bool FDayViewWorkTimeOnly = false;
    int FDayViewTimeScale = 30;
    bool FWeekViewShowAs1Column = false;
    bool FWeekViewCompressWeekEnd = false;
    bool FMonthViewCompressWeekEnd = true;
    bool FYearViewAllDayEventsOnly = false;
    bool FTimeGridViewWorkTimeOnly = false;
    bool FShowCalendarDateNavigator = true;
    // Together with the column count of 1 this starts the navigator as two rows in a single
    // column.
    int FDateNavigatorRowCount = 2;
    int FDateNavigatorColCount = 1;
    bool FShowCalendarTaskPane = true;
    TCalendarTaskPaneViewKind FCalendarTaskPaneViewKind = TCalendarTaskPaneViewKind::ctpvkTasksOfSelectedDays;
    bool FShowNoEndTimeTaskInCalendarTaskPane = true;
    bool FHideCompletedTaskInCalendarTaskPane = false;
    TGridViewType FCalendarTaskGridViewType = gvtTree;
    // InvalidID until a task has been selected in the pane.
    int FCalendarTaskPaneLastSelectedRecordID = TqxUtils::InvalidID;
    int FShowDaysInToday = 7;
    bool FShowNoEndTimeTaskInTodayTaskView = true;
    bool FHideCompletedTaskInTodayTaskView = false;
    TGridViewType FTodayTaskGridViewType = gvtTree;
    bool FShowStartTimeInTodayTaskList = false;
    TGridViewType FContactActionsTaskGridViewType = gvtTree;
    bool FHidePasswordInView = true;
    // Both password flags start true, so passwords are hidden until the user chooses otherwise.
    bool FHidePasswordInEdit = true;
    TDiaryViewKind FDiaryViewKind = TDiaryViewKind::dvkDateView;
    TDiaryDateRangeKind FDiaryViewLastSelectedDateRangeKind = TDiaryDateRangeKind::ddrkAll;
    // Year and month start at 0, which is no calendar month, so a reader must not build a date
    // from them unchecked.
    int FDiaryViewLastSelectedYear = 0;
    int FDiaryViewLastSelectedMonth = 0;
    // Stays empty while the start-up page is another page, as with the calendar a new object
    // starts with; the first read on the list page fills it with the default type.
    QString FStartupShowInfoTypeGUIDString;
    // Starts as edit, yet a user without the rights gets browse from InfoViewMode.
    TInfoViewMode FInfoViewMode = TInfoViewMode::ivmEdit;
    // The flag of label id n is at index n - 1. There is no initialiser here, so the constructor
    // must fill the array before anything reads it.
    std::array<bool, FlaggedEventLabelCount> FEventLabelShown;
    // Sorted ascending.
    QList<int> FHiddenEventLabelIDs;
};

// The options every user of the file shares. The captions of the instant-messenger fields and of the contact
// custom fields take their defaults at creation from an empty text and after every load, whenever the first of
// each group is empty: the options' titles, and "Custom 1" ... "Custom 8".
class TGlobalGeneralFileOptions : public TGlobalGeneralFileOptionsBase {
    Q_OBJECT
    Q_PROPERTY(bool IsPureFirebirdFile MEMBER FIsPureFirebirdFile)
    Q_PROPERTY(QString T MEMBER FT)
    Q_PROPERTY(QString P MEMBER FP)
    Q_PROPERTY(QString HiddenGroupIDs MEMBER FHiddenGroupIDs)
    Q_PROPERTY(QString UserRights MEMBER FUserRights)
    Q_PROPERTY(QString UserDepartments MEMBER FUserDepartments)
    Q_PROPERTY(QString UserJobTitles MEMBER FUserJobTitles)
    Q_PROPERTY(bool HasLastSyncTime MEMBER FHasLastSyncTime)
    Q_PROPERTY(double LastSyncTime MEMBER FLastSyncTime)
    Q_PROPERTY(QString IM1Title MEMBER FIM1Title)
    Q_PROPERTY(QString IM2Title MEMBER FIM2Title)
    Q_PROPERTY(QString IM3Title MEMBER FIM3Title)
    Q_PROPERTY(QString IM4Title MEMBER FIM4Title)
    Q_PROPERTY(QString ContactCustomField1Name MEMBER FContactCustomField1Name)
    Q_PROPERTY(QString ContactCustomField2Name MEMBER FContactCustomField2Name)
    Q_PROPERTY(QString ContactCustomField3Name MEMBER FContactCustomField3Name)
    Q_PROPERTY(QString ContactCustomField4Name MEMBER FContactCustomField4Name)
    Q_PROPERTY(QString ContactCustomField5Name MEMBER FContactCustomField5Name)
    Q_PROPERTY(QString ContactCustomField6Name MEMBER FContactCustomField6Name)
    Q_PROPERTY(QString ContactCustomField7Name MEMBER FContactCustomField7Name)
    Q_PROPERTY(QString ContactCustomField8Name MEMBER FContactCustomField8Name)
public:
    // Must agree with the number of IM title properties declared above, since the accessors build
    // the property name from the number.
    static constexpr int IMTitleCount = 4;
    // Raising this without declaring the matching property would make the setter create a dynamic
    // one, which is not among the class's declared properties.
    static constexpr int ContactCustomFieldCount = 8;

    // An empty text is not parsed and the captions are filled directly; any other text goes
    // through SetAsString, which fills them after loading.
    explicit TGlobalGeneralFileOptions(const QString& AGeneralFileOptions = QString());
    void SetAsString(const QString& AText) override;

    bool IsPureFirebirdFile() const override { return FIsPureFirebirdFile; }
    void SetIsPureFirebirdFile(bool AValue) { FIsPureFirebirdFile = AValue; }
    // The time P was written and the file password, each enciphered with the user-password cipher.
    const QString& T() const { return FT; }
    // Stores the text as given; no enciphering happens in this setter or the next, so it has to be
    // done before the call.
    void SetT(const QString& AValue) { FT = AValue; }
    const QString& P() const { return FP; }
    void SetP(const QString& AValue) { FP = AValue; }
    QString HiddenGroupIDs() const override { return FHiddenGroupIDs; }
    // The list of ids is kept as one text; it is neither split nor checked here.
    void SetHiddenGroupIDs(const QString& AValue) override { FHiddenGroupIDs = AValue; }
    QString UserRights() const override { return FUserRights; }
    // Replaces the whole text, so a caller changing the rights of one user must pass those of the
    // others along with it.
    void SetUserRights(const QString& AValue) override { FUserRights = AValue; }
    QString UserDepartments() const override { return FUserDepartments; }
    void SetUserDepartments(const QString& AValue) override { FUserDepartments = AValue; }
    QString UserJobTitles() const override { return FUserJobTitles; }
    void SetUserJobTitles(const QString& AValue) override { FUserJobTitles = AValue; }
    bool HasLastSyncTime() const override { return FHasLastSyncTime; }
    // Does not touch the time; a caller recording a synchronisation sets both values.
    void SetHasLastSyncTime(bool AValue) override { FHasLastSyncTime = AValue; }
    TDateTime LastSyncTime() const override { return FLastSyncTime; }
    // Does not raise HasLastSyncTime, so a time set alone is stored but still counts as absent for
    // readers that ask the flag first.
    void SetLastSyncTime(TDateTime AValue) override { FLastSyncTime = AValue; }
    // 1 to 4; another number reads empty and writes nothing.
    QString IMTitle(int ANumber) const;
    // Setting title 1 to an empty text has a wider effect: the next load finds it empty and
    // replaces all four titles with the defaults.
    void SetIMTitle(int ANumber, const QString& AValue);
    // 1 to 8; another number reads empty and writes nothing.
    QString ContactCustomFieldName(int ANumber) const;
    // Clearing name 1 likewise makes the next load renew all eight names, while clearing one of
    // the others leaves it empty.
    void SetContactCustomFieldName(int ANumber, const QString& AValue);

private:
    // Runs after the fields have their loaded values. When the first caption of each group is
    // filled it changes nothing, so repeated calls do no harm.
    void ApplyCaptionDefaults();

    bool FIsPureFirebirdFile = false;
    QString FT;
    QString FP;
    QString FHiddenGroupIDs;
    QString FUserRights;
    QString FUserDepartments;
    QString FUserJobTitles;
    // Tells whether the time beside it means anything; the starting 0 in that field is not a time
    // to be used.
    bool FHasLastSyncTime = false;
    // A floating-point number so that the property can store it; the accessors convert from and to
    // the date type.
    double FLastSyncTime = 0;
    // The first title doubles as the mark of whether this group still needs its defaults.
    QString FIM1Title, FIM2Title, FIM3Title, FIM4Title;
    // Read and written by number through the property names, so a field added here stays out of
    // reach until it has a property and the count is raised.
    QString FContactCustomField1Name, FContactCustomField2Name, FContactCustomField3Name, FContactCustomField4Name,
        FContactCustomField5Name, FContactCustomField6Name, FContactCustomField7Name, FContactCustomField8Name;
};

// Makes the two objects from their stored texts (SetFileOptionsObjectFactory); RegisterRecords installs it.
std::unique_ptr<TFileOptionsObject> MakeGeneralFileOptionsObject(TFileOptionsObjectKind AKind, const QString& AText);
