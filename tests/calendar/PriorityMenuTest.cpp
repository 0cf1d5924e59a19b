// The priority menu over events on a small data file: an occurrence's own override or its series, levels that
// change nothing, an editor's record changed in memory only, and the progress window for large selections.
#include "../datafile/FirebirdFileFixture.h"

#include "DomainSaves.h"
#include "Event.h"
#include "KdDataGatewayBase.h"
#include "PriorityMenuManager.h"
#include "qxDateUtils.h"

#include <QAction>
#include <QMenu>

namespace {

using namespace FirebirdFileTest;

// The manager under test serves two menus and asks the fixture for the selection through
// callbacks. A test fills the fields, clicks an item of the first menu and reads back the menus
// and the stored records.
class PriorityMenuTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        SetNowProvider([] { return EncodeDateTime(2024, 6, 15, 10, 0, 0, 0); });
        File().Open(CopyOfNewFile(QStringLiteral("priority.tcfw")), QString());
        // The callbacks read the fields at the time of the call, so one manager serves every
        // selection a test makes. It is created once the file is open.
        FManager = std::make_unique<TPriorityMenuManager>(
            QList<QMenu*>{&FMenu, &FSecondMenu},
            [this](TInfoObjectSelection& ASelection, bool) { ASelection = FSelected; }, true, TExecuteCaller(),
            [this](bool) { return FTimes; });
    }
    void TearDown() override
    {
        // The manager goes first, while the menus it serves and the open file are still there.
        FManager.reset();
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }
    static TDomainPtr<TEvent> NewEvent(const QString& AContent, TDateTime AStart, bool AWeekly)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(AContent);
        event->SetStartTime(AStart);
        // Times are counted in days, so 1.0 / 24 is one hour.
        event->SetEndTime(AStart + 1.0 / 24);
        event->SetPriority(TKdPriority::kdpNormal);
        if (AWeekly) {
            event->SetRecurrencePattern(rpWeekly);
            // The weekday is fixed to Tuesday, so a weekly event should be given a start on a
            // Tuesday, such as 2024-06-04.
            event->SetWeeklyPattern(TDaysOfWeek{2});
            event->SetRecurrenceFrequency(1);
            event->SetRecurrenceRangeType(rrtNoEndDate);
            event->SetRecurrenceStartDate(TDateUtils::DateOf(AStart));
        }
        event->Save();
        return event;
    }
    void SelectIDs(const TIntegerDynArray& AIDs, const QList<TDateTime>& ATimes = {})
    {
        // Starts from an empty selection so that nothing of the previous one is left; the kind
        // keeps its default. The times are replaced as well, and are empty when the caller selects
        // whole records.
        FSelected = {};
        FSelected.InfoClass = TEvent::ClassType();
        FSelected.IDs = AIDs;
        FTimes = ATimes;
    }
    // The level's number is its position in the menu: Lowest is 0, Normal 2 and Highest 4.
    void Click(TKdPriority ALevel) { TPriorityMenuManager::PriorityItems(&FMenu).at(int(ALevel))->trigger(); }
    // The pressed level of each menu, as "menu1,menu2".
    QString Pressed()
    {
        // Only the first menu announces that it opens, yet the items of both are read. A result
        // such as "2,2" therefore shows that the manager renews all its menus at once.
        emit FMenu.aboutToShow();
        QStringList levels;
        for (QMenu* menu : {&FMenu, &FSecondMenu})
            for (QAction* item : TPriorityMenuManager::PriorityItems(menu))
                if (item->isChecked())
                    levels << item->property("Priority").toString();
        return levels.join(',');
    }
    static int StoredPriority(int AEventID)
    {
        return TKdDataGateway::GetConn()
            .ExecuteReader(QStringLiteral("SELECT C_Priority FROM T_Event WHERE C_ID = %1").arg(AEventID))
            ->Fields()[0]
            .AsInteger();
    }

    QMenu FMenu;
    QMenu FSecondMenu;
    TInfoObjectSelection FSelected;
    QList<TDateTime> FTimes;
    // Declared last and so destroyed first, before the menus and the fields its callbacks use.
    std::unique_ptr<TPriorityMenuManager> FManager;
};

TEST_F(PriorityMenuTest, AnOccurrenceWithAnOverrideChangesAloneAnyOtherChangesItsSeries)
{
    const TDateTime first = EncodeDateTime(2024, 6, 4, 9, 0, 0, 0);
    const TDateTime second = EncodeDateTime(2024, 6, 11, 9, 0, 0, 0);
    const TDomainPtr<TEvent> series = NewEvent(QStringLiteral("Standup"), first, true);
    series->EnsureEditMode();
    // The override changes the place alone, so its priority is still the Normal of the series, as
    // the first check of the menus shows.
    series->EditSpecialItem(second).SetPlace(QStringLiteral("Room 2"));
    series->Save();
    QStringList names;
    for (QAction* item : TPriorityMenuManager::PriorityItems(&FSecondMenu))
        names << item->text();
    EXPECT_EQ(names.join(','), QStringLiteral("Lowest,Low,Normal,High,Highest"));

    SelectIDs({series->Key()}, {second});
    EXPECT_EQ(Pressed(), QStringLiteral("2,2"));
    Click(TKdPriority::kdpHighest);
    TDomainPtr<TEvent> stored = TDomainObject::Create<TEvent>(series->Key());
    ASSERT_NE(stored->GetSpecialItem(second), nullptr);
    EXPECT_EQ(stored->GetSpecialItem(second)->Priority(), TKdPriority::kdpHighest);
    EXPECT_EQ(stored->Priority(), TKdPriority::kdpNormal);
    EXPECT_EQ(Pressed(), QStringLiteral("4,4"));

    // An occurrence without an override of its own: the series changes, and no override is made.
    SelectIDs({series->Key()}, {first});
    // The same series now shows 2 again, since the level follows the selected occurrence: June 4
    // has no override, while June 11 keeps its 4.
    EXPECT_EQ(Pressed(), QStringLiteral("2,2"));
    Click(TKdPriority::kdpLow);
    stored = TDomainObject::Create<TEvent>(series->Key());
    EXPECT_EQ(stored->Priority(), TKdPriority::kdpLow);
    EXPECT_EQ(stored->GetSpecialItem(first), nullptr);
    // The new level of the series must not reach the occurrence that was given its own.
    EXPECT_EQ(stored->GetSpecialItem(second)->Priority(), TKdPriority::kdpHighest);

    // The level it already has: nothing is saved.
    TDomainSaves saves(TEvent::ClassType());
    Click(TKdPriority::kdpLow);
    EXPECT_EQ(saves.Count, 0);
}

TEST_F(PriorityMenuTest, AGivenRecordWithoutImmediateSaveChangesInMemoryOnly)
{
    const TDomainPtr<TEvent> saved =
        NewEvent(QStringLiteral("Dentist"), EncodeDateTime(2024, 6, 5, 15, 0, 0, 0), false);
    // A second object of the stored record plays the editor's copy, so the record and the row can
    // differ.
    TDomainPtr<TEvent> edited = TDomainObject::Create<TEvent>(saved->Key());
    QMenu importance;
    // The selection hands over the object itself instead of an id, and the final false turns
    // saving off. No times are supplied.
    TPriorityMenuManager editorMenu(
        {&importance},
        [&edited](TInfoObjectSelection& ASelection, bool) {
            ASelection.Kind = TInfoObjectSelection::skObjects;
            ASelection.InfoClass = TEvent::ClassType();
            ASelection.Objects = {edited.get()};
        },
        false);
    TDomainSaves saves(TEvent::ClassType());
    TPriorityMenuManager::PriorityItems(&importance).at(int(TKdPriority::kdpHigh))->trigger();
    EXPECT_EQ(editorMenu.SelectedPriority(), TKdPriority::kdpHigh);
    EXPECT_TRUE(edited->Modified());
    EXPECT_EQ(edited->Priority(), TKdPriority::kdpHigh);
    EXPECT_EQ(saves.Count, 0);
    // The row still holds Normal, while the object above already has High and counts as modified.
    EXPECT_EQ(StoredPriority(saved->Key()), int(TKdPriority::kdpNormal));
}

TEST_F(PriorityMenuTest, MoreThanTwentyRecordsChangeBehindTheProgressWindow)
{
    struct TCase {
        int Count;
        bool Busy;
    };
    TIntegerDynArray ids;
    for (int i = 0; i < 21; ++i)
        ids << NewEvent(QStringLiteral("Event %1").arg(i), EncodeDateTime(2024, 6, 5, 8, 0, 0, 0) + i, false)->Key();
    for (const TCase& c : {TCase{20, false}, TCase{21, true}}) {
        SCOPED_TRACE(c.Count);
        SelectIDs(ids.mid(0, c.Count));
        TDomainSaves saves(TEvent::ClassType());
        // The levels must differ. After the first case 20 records are High already, and choosing
        // High again would save just the 21st, as an unchanged level is not saved.
        Click(c.Count == 20 ? TKdPriority::kdpHigh : TKdPriority::kdpLowest);
        EXPECT_EQ(saves.Count, c.Count);
        // Twenty records are still handled without the progress window, so none of the saves
        // counts as busy; with 21 all of them do.
        EXPECT_EQ(saves.Busy, c.Busy ? c.Count : 0);
        // The last selected record stands for the end of the batch.
        EXPECT_EQ(StoredPriority(ids[c.Count - 1]),
                  c.Count == 20 ? int(TKdPriority::kdpHigh) : int(TKdPriority::kdpLowest));
    }
}

}  // namespace
