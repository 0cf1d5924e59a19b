/*
 * Checks how a record object behaves over a data set it shares with its caller. The object has no
 * row of its own: it reads and writes the holder's current row, so moving the cursor through the
 * holder changes the record it presents. To follow edits and scrolling it hooks the data set's
 * events, and it has to restore them when it goes. Writes need edit mode first, which the tests
 * enter through EnsureEditMode. The schema registered by the fixture supplies the table and field
 * prefixes.
 */
#include "EmbeddedRecordsFixture.h"
#include "qxDomainBase.h"

#include <gtest/gtest.h>

namespace {

// The smallest int stands for a missing key: a null key field reads as this value, and setting it
// makes the field null.
constexpr int NullID = std::numeric_limits<int>::min();

// A record whose handlers keep two columns in step, the way record classes keep dependent columns consistent.
class TEvent : public TDomainObject {
    QX_DOMAIN_OBJECT
public:
    // Keeps the end one above the start, while EndChanged does the reverse. Each writes the field
    // the other one listens to, so without the mutex registration one change would set off the
    // other handler as well.
    void StartChanged()
    {
        ++StartRuns;
        FieldByName("C_End").SetAsInteger(FieldByName("C_Start").AsInteger() + 1);
    }
    void EndChanged()
    {
        ++EndRuns;
        FieldByName("C_Start").SetAsInteger(FieldByName("C_End").AsInteger() - 1);
    }
    using TDomainObject::GetDateTimeValue;
    using TDomainObject::SetDateTimeValue;
    int StartRuns = 0;
    int EndRuns = 0;
    int InitNewRuns = 0;

protected:
    void InitNew() override { ++InitNewRuns; }
};
QX_DEFINE_DOMAIN_CLASS(TEvent, TDomainObject)

// An in-memory data set of the event table with two rows, the second without a key.
IDataSetSourcePtr EventRows()
{
    // Only the first row gets a key, and C_Start, C_End and C_Time are left null in both. The null
    // checks and the new-record test rely on this.
    auto dataSet = std::make_unique<TqxDataSet>();
    dataSet->AddField("C_ID", ftInteger);
    dataSet->AddField("C_Name", ftString, 100);
    dataSet->AddField("C_Start", ftInteger);
    dataSet->AddField("C_End", ftInteger);
    dataSet->AddField("C_Time", ftDateTime);
    dataSet->Open();
    dataSet->Append();
    dataSet->FieldByName("C_ID").SetAsInteger(1);
    dataSet->FieldByName("C_Name").SetAsString("Dentist");
    dataSet->Post();
    dataSet->Append();
    dataSet->FieldByName("C_Name").SetAsString("");
    dataSet->Post();
    // Returns to the row with key 1, since appending left the cursor on the second row.
    dataSet->First();
    return TDataSetSource::Make(std::move(dataSet));
}

// The object works on the caller's holder and not on a copy, so tests can move or edit through
// "rows" and watch the object follow.
TDomainPtr<TEvent> EventOver(const IDataSetSourcePtr& rows, bool readOnly = false)
{
    return TDomainObject::CreateOver<TEvent>(rows, false, false, false, readOnly);
}

class DomainObjectTest : public ::testing::Test {
protected:
    void SetUp() override { TqxDataSchema::RegisterSoleClass<TPrefixSchema>(); }
    // The schema registration is shared by the whole program, so it is withdrawn to keep its
    // prefixes out of other tests.
    void TearDown() override { TqxDataSchema::RegisterSoleFactory({}); }
};

TEST_F(DomainObjectTest, NamesFollowTheClassAndTheSchemaPrefixes)
{
    const TDomainClass cls = TEvent::ClassType();
    EXPECT_EQ(cls->GetTableName(), QStringLiteral("T_Event"));
    EXPECT_EQ(cls->GetKeyFieldName(), QStringLiteral("C_ID"));
    EXPECT_EQ(cls->GetNameFieldName(), QStringLiteral("C_Name"));
    EXPECT_TRUE(cls->InheritsFrom(TDomainObject::ClassType()));
    // Without a schema the logical names lose their prefixes, while the physical table name stays
    // "T_Event".
    TqxDataSchema::RegisterSoleFactory({});
    EXPECT_EQ(cls->GetTableName(), QStringLiteral("Event"));
    EXPECT_EQ(cls->GetKeyFieldName(), QStringLiteral("ID"));
    EXPECT_EQ(cls->GetPhysicalTableName(), QStringLiteral("T_Event"));
}

TEST_F(DomainObjectTest, NullKeysDatesAndNamesMapToTheirNullValues)
{
    IDataSetSourcePtr rows = EventRows();
    TDomainPtr<TEvent> event = EventOver(rows);
    EXPECT_EQ(event->Key(), 1);
    EXPECT_EQ(event->DisplayName(), QStringLiteral("Dentist"));
    // 3000000.0 is the number that stands for a missing date. It is read from a null field here,
    // and writing it below turns the field null again.
    EXPECT_EQ(event->GetDateTimeValue("C_Time"), 3000000.0);

    rows->Next();
    EXPECT_TRUE(event->IsNew());
    EXPECT_EQ(event->Key(), NullID);
    EXPECT_EQ(event->DisplayName(), QStringLiteral("Untitled"));

    event->EnsureEditMode();
    // Real values are written first, so the null checks at the end prove that the null values were
    // stored and not that the fields had been empty all along.
    event->SetKey(9);
    event->SetDateTimeValue("C_Time", 45000.5);
    EXPECT_FALSE(rows->FieldByName("C_Time").IsNull());
    event->SetKey(NullID);
    event->SetDateTimeValue("C_Time", 3000000.0);
    EXPECT_TRUE(rows->FieldByName("C_ID").IsNull());
    EXPECT_TRUE(rows->FieldByName("C_Time").IsNull());
}

TEST_F(DomainObjectTest, MutexHandlersNeverReEnterEachOther)
{
    IDataSetSourcePtr rows = EventRows();
    TDomainPtr<TEvent> event = EventOver(rows);
    event->RegisterFieldOnChange("C_Start", TqxProc(event.get(), &TEvent::StartChanged));
    event->RegisterFieldOnChange("C_End", TqxProc(event.get(), &TEvent::EndChanged));
    event->RegisterMutexFieldOnChanges(TqxProc(event.get(), &TEvent::StartChanged),
                                       TqxProc(event.get(), &TEvent::EndChanged));
    event->EnsureEditMode();
    // Writing 10 runs StartChanged, which sets the end to 11. That write would normally call
    // EndChanged, but the mutex pair holds it back, so its count stays 0.
    rows->FieldByName("C_Start").SetAsInteger(10);
    EXPECT_EQ(event->StartRuns, 1);
    EXPECT_EQ(event->EndRuns, 0);
    EXPECT_EQ(rows->FieldByName("C_End").AsInteger(), 11);

    // Disabling nests: one enable after two disables still dispatches nothing.
    event->DisableFieldOnChange();
    event->DisableFieldOnChange();
    event->EnableFieldOnChange();
    // One of the two disables is still open, so the start becomes 20 without a handler run and the
    // end stays at 11.
    rows->FieldByName("C_Start").SetAsInteger(20);
    EXPECT_EQ(event->StartRuns, 1);
    event->EnableFieldOnChange();
    // Now the pair works the other way: the end of 30 sets the start to 29, and StartChanged is
    // held back.
    rows->FieldByName("C_End").SetAsInteger(30);
    EXPECT_EQ(event->EndRuns, 1);
    EXPECT_EQ(event->StartRuns, 1);
    EXPECT_EQ(rows->FieldByName("C_Start").AsInteger(), 29);

    // A newly built TqxProc with the same object and method matches the one registered, so there
    // is no need to keep the original.
    event->UnRegisterFieldOnChange("C_End", TqxProc(event.get(), &TEvent::EndChanged));
    rows->FieldByName("C_End").SetAsInteger(40);
    EXPECT_EQ(event->EndRuns, 1);
}

TEST_F(DomainObjectTest, ValueChangedListenersRunWithoutHandlers)
{
    IDataSetSourcePtr rows = EventRows();
    TDomainPtr<TEvent> event = EventOver(rows);
    QStringList heard;
    event->AddFieldValueChangedListener("C_Name", [&] { heard << "first"; });
    // Field names are matched without regard to case, so both listeners sit on one field. A single
    // write runs each of them once, in the order they were added.
    event->AddFieldValueChangedListener("c_name", [&] { heard << "second"; });
    event->EnsureEditMode();
    event->SetName("Dentist at nine");
    EXPECT_EQ(heard, (QStringList{"first", "second"}));
}

TEST_F(DomainObjectTest, SharedHolderScrollsAndIsLeftAsItWasFound)
{
    IDataSetSourcePtr rows = EventRows();
    int earlierHandlerRuns = 0;
    // The value is not used; only the address is passed, as the owner of the handler.
    const int owner = 0;
    rows->DataSet().AfterScroll = TDataSetNotifyEvent(&owner, [&](TqxDataSet&) { ++earlierHandlerRuns; });
    const TDataSetNotifyEvent earlier = rows->DataSet().AfterScroll;
    {
        TDomainPtr<TEvent> event = EventOver(rows);
        int scrolled = 0;
        // A key generated in advance belongs to the row it was meant for. The scroll below
        // therefore has to drop it, so that another row cannot receive 57.
        event->SetPreGeneratedKey(57);
        event->RegisterDataSetAfterScroll(TDomainNotifyEvent(&scrolled, [&](TDomainObject&) { ++scrolled; }));
        bool freed = false;
        event->FreeNotification(TDomainNotifyEvent(&freed, [&](TDomainObject&) { freed = true; }));
        event->AddFieldValueChangedListener("C_Name", [] {});
        rows->Next();
        // The handler that was there before runs alongside the object's own: hooking the event
        // adds to it and does not replace it.
        EXPECT_EQ(earlierHandlerRuns, 1);
        EXPECT_EQ(scrolled, 1);
        EXPECT_EQ(event->PreGeneratedKey(), NullID);
        // Ends the object explicitly, since its callbacks refer to "scrolled" and "freed". Both
        // were declared after it and would be gone before it at the end of the block.
        event.reset();
        EXPECT_TRUE(freed);
    }
    EXPECT_TRUE(rows->DataSet().AfterScroll == earlier);
    // The listener had to hook the field's change event, which was empty before; it is empty again
    // once the object is gone.
    EXPECT_FALSE(rows->FieldByName("C_Name").OnChange);
    rows->Prior();
    EXPECT_EQ(earlierHandlerRuns, 2);
}

TEST_F(DomainObjectTest, ReadOnlyObjectsRunNoInitNewAndNewOnesRunItOnce)
{
    IDataSetSourcePtr rows = EventRows();
    // The second row has no key, so an object over it counts as a new record.
    rows->Next();
    TDomainPtr<TEvent> shown = EventOver(rows, true);
    EXPECT_EQ(shown->InitNewRuns, 0);
    TDomainPtr<TEvent> edited = EventOver(rows, false);
    EXPECT_EQ(edited->InitNewRuns, 1);
    // Setting up a new record does not count as an edit by the user, so it stays unmodified.
    EXPECT_FALSE(edited->Modified());
}

}  // namespace
