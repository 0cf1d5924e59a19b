/*
 * Checks that the day-change timer tells its listeners once when the date moves on, and holds back
 * while a listener declines, a dialog shows or no file is open. Time comes from a clock variable
 * that the fixture installs as the source of the current time, and the tests call Tick themselves,
 * so nothing waits for real time. The timer and its listener list are shared by the whole program,
 * so the fixture clears both after each test.
 */
#include "FoundationTest.h"
#include "KdTimer.h"
#include "TestSupport.h"
#include "qxBaseForm.h"
#include "qxDateUtils.h"
#include "qxForms.h"

namespace {

constexpr TDateTime NullDate = TDateUtils::NullDateTime;

// Counts questions and notifications apart, so a test can tell a listener that declined from one
// that was never asked.
class Listener : public IKdTimerListener {
public:
    void DateChanged() override { ++Changes; }
    bool CanProcessDateChangedEventNow() override
    {
        ++Asked;
        return Accepts;
    }
    int Changes = 0;
    int Asked = 0;
    bool Accepts = true;
};

// The timer on a clock the test sets.
class KdTimerTest : public FoundationTest {
protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        SetNowProvider([this] { return clock; });
    }
    void TearDown() override
    {
        // The listeners are members of the fixture, so the shared timer would be left with
        // dangling pointers. Some tests register only the first; unregistering the other must do
        // no harm.
        for (Listener* l : {&first, &second})
            TKdTimer::UnregisterListener(l);
        TKdTimer::Sole().SetFileOpenedTime(NullDate);
        SetNowProvider({});
    }
    void OpenFileAt(TDateTime time)
    {
        clock = time;
        TKdTimer::Sole().SetFileOpenedTime(time);
    }

    // Two seconds before midnight, so a few seconds are enough to reach the next day.
    TDateTime clock = EncodeDateTime(2024, 3, 10, 23, 59, 58, 0);
    Listener first, second;
};

TEST_F(KdTimerTest, TheFirstTickAfterMidnightTellsEveryListenerOnce)
{
    TKdTimer::RegisterListener(&first);
    TKdTimer::RegisterListener(&first);  // twice: told once
    TKdTimer::RegisterListener(&second);
    OpenFileAt(clock);
    EXPECT_TRUE(TKdTimer::Sole().IsRunning());

    TKdTimer::Sole().Tick();  // still the same day
    clock = EncodeDateTime(2024, 3, 11, 0, 0, 3, 0);
    TKdTimer::Sole().Tick();
    // Times are counted in days, so seconds are added as fractions and 1.0 means a whole day.
    clock += 5 * OneSecond;
    TKdTimer::Sole().Tick();  // the new day is handled already

    EXPECT_EQ(first.Changes, 1);
    EXPECT_EQ(second.Changes, 1);
    // Handling the change moves the opened time to the tick that noticed it, 0:00:03 and not
    // 0:00:08. Later ticks on that day therefore find no new date.
    EXPECT_DOUBLE_EQ(TKdTimer::Sole().FileOpenedTime(), EncodeDateTime(2024, 3, 11, 0, 0, 3, 0));
}

TEST_F(KdTimerTest, ADecliningListenerDelaysTheChangeForAllUntilTheNextTick)
{
    TKdTimer::RegisterListener(&first);
    TKdTimer::RegisterListener(&second);
    OpenFileAt(clock);
    second.Accepts = false;
    clock += 1.0;
    TKdTimer::Sole().Tick();
    // The first listener would accept, yet is not told either: the change goes to all or to none.
    EXPECT_EQ(first.Changes + second.Changes, 0);

    second.Accepts = true;
    TKdTimer::Sole().Tick();
    EXPECT_EQ(first.Changes, 1);
    EXPECT_EQ(second.Changes, 1);
}

TEST_F(KdTimerTest, AShowingDialogDelaysTheChangeUntilItCloses)
{
    TKdTimer::RegisterListener(&first);
    OpenFileAt(clock);
    clock += 1.0;
    TqxBaseForm dialog;
    // ShowModal returns only when the dialog closes, so the tick during it has to be arranged
    // beforehand.
    TestSupport::OnNextModal([&](QWidget*) {
        TKdTimer::Sole().Tick();
        EXPECT_EQ(first.Asked, 0) << "nobody is asked while a dialog shows";
        dialog.SetModalResult(mrOk);
    });
    dialog.ShowModal();
    EXPECT_EQ(first.Changes, 0);
    TKdTimer::Sole().Tick();
    EXPECT_EQ(first.Changes, 1);
}

TEST_F(KdTimerTest, NoFileOpenMeansNoTimer)
{
    TKdTimer::RegisterListener(&first);
    OpenFileAt(clock);
    TKdTimer::Sole().SetFileOpenedTime(NullDate);
    EXPECT_FALSE(TKdTimer::Sole().IsRunning());
    EXPECT_DOUBLE_EQ(TKdTimer::Sole().FileOpenedTime(), clock) << "the current time while none is set";
    clock += 1.0;
    TKdTimer::Sole().Tick();
    EXPECT_EQ(first.Changes, 0);
}

}  // namespace
