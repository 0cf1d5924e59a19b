// Labels on a small data file: new ids (a deleted row revived and moved last, else the generator's), the order
// swap in one transaction, the label dialog, and the label and attachment menus over events.
#include "../datafile/FirebirdFileFixture.h"

#include "AttachmentMenuManager.h"
#include "DomainSaves.h"
#include "Event.h"
#include "EventTaskLabel.h"
#include "GeneralFileOptions.h"
#include "KdCxSchedulerStorage.h"
#include "KdDataGatewayBase.h"
#include "LabelManagerForm.h"
#include "LabelMenuManager.h"
#include "qxAttachmentListEx.h"
#include "qxDateUtils.h"
#include "qxDomainNotificationMgr.h"
#include "qxException.h"

#include <QAbstractButton>
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>

namespace {

using namespace FirebirdFileTest;

// Each test works on a copy of a new data file with the clock held at 2024-06-15 10:00, so label
// ids, orders and occurrence dates come out the same on every run.
class LabelsTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        // Set before the file is opened, so that a time read during the opening is already the
        // fixed one.
        SetNowProvider([] { return EncodeDateTime(2024, 6, 15, 10, 0, 0, 0); });
        File().Open(CopyOfNewFile(QStringLiteral("labels.tcfw")), QString());
    }
    void TearDown() override
    {
        // The provider is held outside the fixture and would outlast the test, so an empty one
        // replaces the lambda before the base class cleans up.
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }
    // Changes rows directly, past the domain objects, in a transaction of its own. Objects and
    // menus that are already filled hear nothing of it; a test that needs them to follow has to
    // send the broadcast itself.
    static void Run(const QString& ASql) { TKdDataGateway::GetConn().ExecuteNonQueryInTrans(ASql); }
    static QString Cell(const QString& ASql)
    {
        // The query must return a row, because the first field is read without a check for an
        // empty result. Trimming lets the expected texts leave out padding.
        return TKdDataGateway::GetConn().ExecuteReader(ASql)->Fields()[0].AsString().trimmed();
    }
    static QString OrderOf(const QString& ATable, int AID)
    {
        return Cell(QStringLiteral("SELECT C_Order FROM %1 WHERE C_ID = %2").arg(ATable).arg(AID));
    }
    static TGeneralFileOptions& General()
    {
        // The cast to a reference throws when the options object has another type, so a wrong type
        // ends the test instead of giving a null to work with.
        return dynamic_cast<TGeneralFileOptions&>(*TFileOptions::Sole().GeneralFileOptionsObj());
    }
    // Tuesdays 09:00-10:00 from 2024-06-04, label 2.
    static TDomainPtr<TEvent> WeeklyEvent()
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(QStringLiteral("Standup"));
        event->SetStartTime(EncodeDateTime(2024, 6, 4, 9, 0, 0, 0));
        event->SetEndTime(EncodeDateTime(2024, 6, 4, 10, 0, 0, 0));
        event->SetLabelID(2);
        event->SetRecurrencePattern(rpWeekly);
        // Weekdays count from Monday as 1, so 2 matches the start date, a Tuesday. The occurrences
        // the tests use fall on June 4, 11 and 18.
        event->SetWeeklyPattern(TDaysOfWeek{2});
        event->SetRecurrenceFrequency(1);
        event->SetRecurrenceRangeType(rrtNoEndDate);
        event->SetRecurrenceStartDate(EncodeDate(2024, 6, 4));
        event->Save();
        return event;
    }
};

TEST_F(LabelsTest, NewLabelsReviveDeletedRowsFirstThenTakeTheNextID)
{
    // A new file holds labels 1..12 and the deleted rows 13..50, each ordered by its id.
    for (TDomainClass labelClass : {TEventLabel::ClassType(), TTaskLabel::ClassType()}) {
        const QString table = labelClass->GetTableName();
        SCOPED_TRACE(table.toStdString());
        // Leaves 13 and 20 as the two rows still flagged as deleted. The first two calls below
        // must therefore revive them in that order, and the third finds none and has to use the
        // generator.
        Run(QStringLiteral("UPDATE %1 SET C_DeletedFlag = 0 WHERE C_ID > 13 AND C_ID <> 20").arg(table));

        // 13 comes back and takes the last place from 50, which takes 13's.
        EXPECT_EQ(TEventTaskLabelMapperBase::GetNewLabelID(labelClass), 13);
        EXPECT_EQ(OrderOf(table, 13), QStringLiteral("50"));
        EXPECT_EQ(OrderOf(table, 50), QStringLiteral("13"));
        // Reviving also resets the row: name, type and colour are those of a new label, so nothing
        // of the deleted one shows through.
        EXPECT_EQ(Cell(QStringLiteral("SELECT C_Name || '|' || C_LabelType || '|' || C_Color || '|' || C_DeletedFlag "
                                      "FROM %1 WHERE C_ID = 13")
                           .arg(table)),
                  QStringLiteral("Untitled|-1|%1|0").arg(DefaultLabelColor));
        // 20 is the last one: already last, it keeps its place.
        Run(QStringLiteral("UPDATE %1 SET C_Order = 99 WHERE C_ID = 20").arg(table));
        // Row 13 now holds order 50. Without the 99 set above, row 20 would still have order 20
        // and would have to trade places to become last.
        EXPECT_EQ(TEventTaskLabelMapperBase::GetNewLabelID(labelClass), 20);
        EXPECT_EQ(OrderOf(table, 20), QStringLiteral("99"));

        // An id above 50 lies past all the rows the file came with. The new order equals the id
        // itself, although row 20 holds order 99 at this point.
        const int fresh = TEventTaskLabelMapperBase::GetNewLabelID(labelClass);
        EXPECT_GT(fresh, 50);
        EXPECT_EQ(OrderOf(table, fresh), QString::number(fresh));
        // A new event label shows in the calendar, also when an earlier label of that id was hidden.
        if (labelClass == TEventLabel::ClassType()) {
            EXPECT_TRUE(General().GetEventLabelShowInCalendar(fresh));
        }
    }
}

TEST_F(LabelsTest, ExchangeOrderSwapsBothOrNeither)
{
    // The arguments are label ids, not positions. In a new file each order equals its id, so after
    // the swap label 3 holds 7 and label 7 holds 3.
    TEventTaskLabelMapperBase::ExchangeOrder(TEventLabel::ClassType(), 3, 7);
    EXPECT_EQ(OrderOf("T_EventLabel", 3) + "," + OrderOf("T_EventLabel", 7), QStringLiteral("7,3"));

    // The second save fails: the first is undone with it, so no two labels share an order.
    Run(QStringLiteral("CREATE EXCEPTION E_NoMove 'refused'"));
    // The trigger refuses updates of row 5 alone, the second id passed, so the update of row 4 can
    // go through first. Without a shared transaction row 4 would keep order 5 beside row 5's own
    // 5. The exception has to exist before the trigger that names it.
    Run(QStringLiteral("CREATE TRIGGER TR_NoMove FOR T_EventLabel BEFORE UPDATE AS BEGIN "
                       "IF (NEW.C_ID = 5) THEN EXCEPTION E_NoMove; END"));
    // The exception and the trigger were created by plain SQL, so the connection is told about the
    // changed schema before the exchange uses it.
    TKdDataGateway::GetConn().SchemaChanged();
    EXPECT_THROW(TEventTaskLabelMapperBase::ExchangeOrder(TEventLabel::ClassType(), 4, 5), Exception);
    EXPECT_EQ(OrderOf("T_EventLabel", 4) + "," + OrderOf("T_EventLabel", 5), QStringLiteral("4,5"));
}

TEST_F(LabelsTest, TheLabelDialogFollowsItsOwnChanges)
{
    // The dialog is never shown: the test drives its list and its actions directly. The class
    // passed in decides that it edits event labels.
    TLabelManagerForm form(nullptr, TEventLabel::ClassType());
    QListWidget& list = *form.LabelList();
    // Joins the ids in row order, so one comparison covers which labels are listed, how many there
    // are and how they are sorted.
    const auto ids = [&list] {
        QStringList shown;
        for (int i = 0; i < list.count(); ++i)
            shown << list.item(i)->data(Qt::UserRole).toString();
        return shown.join(',');
    };
    // The label of the default type (1) is never listed.
    EXPECT_EQ(ids(), QStringLiteral("2,3,4,5,6,7,8,9,10,11,12"));
    EXPECT_FALSE(form.LabelObjectsModified());
    list.item(0)->setSelected(true);
    EXPECT_FALSE(form.MoveUpAction()->isEnabled());
    EXPECT_TRUE(form.MoveDownAction()->isEnabled());

    // Adding revives row 13, the lowest deleted id, and puts it last. The new label must also
    // become the selected one, because the move further down acts on the selection.
    form.AddAction()->trigger();
    EXPECT_EQ(ids(), QStringLiteral("2,3,4,5,6,7,8,9,10,11,12,13"));
    EXPECT_EQ(form.SelectedLabel()->Key(), 13);
    EXPECT_TRUE(form.LabelObjectsModified());
    // Row 11 is the new label, as the rows begin with id 2. Changing the item's text is a rename
    // in place: it is stored at once without the outer spaces, and the trimmed name is written
    // back to the list.
    list.item(11)->setText(QStringLiteral("  Gym "));
    EXPECT_EQ(Cell("SELECT C_Name FROM T_EventLabel WHERE C_ID = 13"), QStringLiteral("Gym"));
    EXPECT_EQ(list.item(11)->text(), QStringLiteral("Gym"));

    // Labels 13 and 12 change places. The selection has to stay with the label and not with the
    // row, so a further move would carry the same label on.
    form.MoveUpAction()->trigger();
    EXPECT_EQ(ids(), QStringLiteral("2,3,4,5,6,7,8,9,10,11,13,12"));
    EXPECT_EQ(form.SelectedLabel()->Key(), 13);

    // Birthday (9) stays; a user's label may go.
    list.item(7)->setSelected(true);
    // Row 7 holds id 9, since row 0 holds id 2.
    EXPECT_FALSE(form.DeleteAction()->isEnabled());
    // After the move, rows 0 to 9 hold ids 2 to 11, and row 10 holds 13, the label added above.
    list.item(10)->setSelected(true);
    // The handler has to be in place before the delete action runs, because the question is modal
    // and the trigger does not return until it is answered.
    TestSupport::OnNextModal([](QWidget* AWindow) {
        auto* box = qobject_cast<QMessageBox*>(AWindow);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Are you sure you want to delete 'Gym'?"));
        box->button(QMessageBox::Yes)->click();
    });
    form.DeleteAction()->trigger();
    EXPECT_EQ(ids(), QStringLiteral("2,3,4,5,6,7,8,9,10,11,12"));
    // Deleting sets the flag and keeps the row, which is what lets a later new label revive it.
    EXPECT_EQ(Cell("SELECT C_DeletedFlag FROM T_EventLabel WHERE C_ID = 13"), QStringLiteral("1"));
}

TEST_F(LabelsTest, ALabelSetOnAnOccurrenceGoesToItsOverrideOnly)
{
    const TDomainPtr<TEvent> series = WeeklyEvent();
    const TDomainPtr<TEvent> single = TDomainObject::Create<TEvent>();
    single->SetContent(QStringLiteral("Dentist"));
    single->SetStartTime(EncodeDateTime(2024, 6, 5, 15, 0, 0, 0));
    single->SetEndTime(EncodeDateTime(2024, 6, 5, 16, 0, 0, 0));
    single->SetLabelID(2);
    single->Save();
    // An occurrence is addressed by its scheduled start, here the second Tuesday of the series.
    const TDateTime second = EncodeDateTime(2024, 6, 11, 9, 0, 0, 0);

    // The menu, the selection and the times are declared before the manager, whose callbacks refer
    // to them, so they outlive it. Changing them later changes what the next click or opening of
    // the menu works on.
    QMenu menu;
    TInfoObjectSelection selected;
    QList<TDateTime> times;
    const auto manager = TLabelMenuManager::CreateForSetLabel<TEventLabelMenuManager>(
        {&menu}, [&](TInfoObjectSelection& ASelection, bool) { ASelection = selected; }, true, {},
        [&](bool) { return times; });
    // Finds the item by its label id, not by its position. An id that is not in the menu clicks
    // nothing, and then the checks after the click fail.
    const auto click = [&menu](int ALabelID) {
        for (QAction* item : TLabelMenuManager::LabelItems(&menu))
            if (item->property("LabelID").toInt() == ALabelID)
                item->trigger();
    };
    const auto pressed = [&menu] {
        QStringList ids;
        for (QAction* item : TLabelMenuManager::LabelItems(&menu))
            if (item->isChecked())
                ids << item->property("LabelID").toString();
        return ids.join(',');
    };
    // Unlike the dialog, the menu offers label 1 as well, hence 12 items. The edit entry at the
    // end is not counted among them.
    EXPECT_EQ(TLabelMenuManager::LabelItems(&menu).size(), 12);
    EXPECT_EQ(menu.actions().last()->text(), QStringLiteral("&Edit Labels..."));

    selected.Kind = TInfoObjectSelection::skIDs;
    selected.InfoClass = TEvent::ClassType();
    // Ids and times run in parallel: the first time picks the June 11 occurrence of the series,
    // and the null time marks the single event as a whole record.
    selected.IDs = {series->Key(), single->Key()};
    times = {second, TDateUtils::NullDateTime};
    click(5);
    const TDomainPtr<TEvent> stored = TDomainObject::Create<TEvent>(series->Key());
    // Stops the test here when the override is missing, since the next line reads through the
    // pointer.
    ASSERT_NE(stored->GetSpecialItem(second), nullptr);
    EXPECT_EQ(stored->GetSpecialItem(second)->LabelID(), 5);
    EXPECT_EQ(stored->LabelID(), 2);
    // A null means that the occurrence has no override, so the click touched neither June 18 nor
    // the label of the series itself.
    EXPECT_EQ(stored->GetSpecialItem(EncodeDateTime(2024, 6, 18, 9, 0, 0, 0)), nullptr);
    EXPECT_EQ(TDomainObject::Create<TEvent>(single->Key())->LabelID(), 5);

    // The menu shows the occurrence's label; the series' first occurrence has its own.
    emit menu.aboutToShow();
    // Emitting the signal stands in for opening the menu, which is when the checked item is worked
    // out. Both selected records carry 5 now.
    EXPECT_EQ(pressed(), QStringLiteral("5"));
    times = {EncodeDateTime(2024, 6, 4, 9, 0, 0, 0), TDateUtils::NullDateTime};
    emit menu.aboutToShow();
    // The selection is mixed here: the June 4 occurrence has label 2 and the single event has 5.
    // One item is checked, and it is the label of the first selected record.
    EXPECT_EQ(pressed(), QStringLiteral("2"));

    // The label they already have: nothing is saved.
    times = {second, TDateUtils::NullDateTime};
    // Counts from its construction on, so it is created after the saves of the earlier click.
    TDomainSaves saves(TEvent::ClassType());
    click(5);
    EXPECT_EQ(saves.Count, 0);

    // A renamed label shows its new name after the label broadcast.
    Run(QStringLiteral("UPDATE T_EventLabel SET C_Name = 'Urgent' WHERE C_ID = 5"));
    // The plain update above tells nobody, so the broadcast is what makes the menu read the names
    // again, without being opened.
    TOptionsNotificationMgr::Sole().OptionsModified({okEventLabel});
    // Position 4 holds id 5, because the menu starts with label 1.
    EXPECT_EQ(TLabelMenuManager::LabelItems(&menu).at(4)->text(), QStringLiteral("Urgent"));
}

TEST_F(LabelsTest, TheFilterMenuHidesAnEventLabelAndShowsItAgain)
{
    const TDomainPtr<TEvent> series = WeeklyEvent();
    TKdCxSchedulerStorage storage(nullptr);
    const TSchedulerStorage& items = storage.cxSchedulerStorage();
    const auto visible = [&items] {
        int count = 0;
        for (int i = 0; i < items.Count(); ++i)
            count += items.IsItemVisible(*items.Items(i)) ? 1 : 0;
        return count;
    };
    const int all = visible();
    // With nothing visible at the start, the comparisons with 0 and with the full count below
    // would both hold without proving anything.
    ASSERT_GT(all, 0);
    int calendarBroadcasts = 0;
    // Kept in a variable because the same value is needed again to take the handler out. Other
    // kinds of option broadcasts are not counted.
    const TOptionsModifiedEvent counter(
        this, [&](TOptionsKinds AKinds) { calendarBroadcasts += AKinds.Contains(okCalendar) ? 1 : 0; });
    TOptionsNotificationMgr::Sole().AddOnOptionsModifiedEvent(counter);

    QMenu menu;
    const auto filter = TLabelMenuManager::CreateForSelectLabels<TEventLabelMenuManager>({&menu});
    EXPECT_EQ(menu.actions().last()->text(), QStringLiteral("&Select Labels..."));
    QAction* business = TLabelMenuManager::LabelItems(&menu).at(1);
    ASSERT_EQ(business->property("LabelID").toInt(), 2);
    // Each click turns the label over: the first hides it and with it the whole series, the one
    // event here, and the second brings all items back. Each click sends one calendar broadcast,
    // two in total.
    for (const bool shown : {false, true}) {
        business->trigger();
        EXPECT_EQ(General().GetEventLabelShowInCalendar(2), shown);
        EXPECT_EQ(visible(), shown ? all : 0);
        // Opening the menu must read the check mark from the options and agree with what the click
        // left there.
        emit menu.aboutToShow();
        EXPECT_EQ(business->isChecked(), shown);
    }
    EXPECT_EQ(calendarBroadcasts, 2);
    // Removed while the counter variable still exists, as the notification manager outlives this
    // test.
    TOptionsNotificationMgr::Sole().RemoveOnOptionsModifiedEvent(counter);
}

TEST_F(LabelsTest, TheAttachmentMenuListsTheRecordsAttachmentsByFileName)
{
    struct TCaption {
        QString Line, Caption;
    };
    // Slash, backslash and the colon of a drive all end the folder part, whichever platform the
    // test runs on; a text with none of them is the caption as it stands.
    for (const TCaption& c : {TCaption{"/home/ann/notes.txt", "notes.txt"}, TCaption{"C:\\Docs\\plan.doc", "plan.doc"},
                              TCaption{"D:agenda.pdf", "agenda.pdf"}, TCaption{"bare.png", "bare.png"}})
        EXPECT_EQ(TAttachmentMenuManager::AttachmentCaption(c.Line), c.Caption);

    TqxAttachmentListEx files;
    files.AddLink(QStringLiteral("/srv/agenda.pdf"));
    files.AddLink(QStringLiteral("/srv/minutes.txt"));
    TDomainPtr<TEvent> series = WeeklyEvent();
    series->SetAttachments(files.AsDBString());
    series->Save();

    QMenu menu;
    TDomainObject* current = nullptr;
    // An occurrence shows the attachments of its series, override or not.
    TAttachmentMenuManager manager(
        {&menu}, [&] { return current; }, [] { return EncodeDateTime(2024, 6, 11, 9, 0, 0, 0); });
    // Emits the signal first, so each call sees the menu filled anew for the record that is
    // current at that moment.
    const auto captions = [&menu] {
        emit menu.aboutToShow();
        QStringList texts;
        for (QAction* item : menu.actions())
            texts << item->text();
        return texts;
    };
    // Without a current record the menu stays empty.
    EXPECT_TRUE(captions().isEmpty());
    current = series.get();
    // The given time is the June 11 occurrence, which has no override, so the names come from the
    // series, in the order the links were added.
    EXPECT_EQ(captions(), (QStringList{"agenda.pdf", "minutes.txt"}));
}

}  // namespace
