/*
 * Pins the rules for ownership, order and range of the maps, lists and deferred calls. Tracked
 * objects put their number into a vector when they are freed, which shows both who was freed and
 * in what order. Listeners and lambdas likewise record the values they receive, so a call on the
 * wrong object, a missing call or one too many becomes visible. The map and list tests go through
 * one sequence of changes, where each check relies on the steps before it.
 */
#include "TestSupport.h"
#include "qxClasses.h"
#include "qxContnrs.h"
#include "qxException.h"
#include "qxProcTypes.h"
#include "qxValueUtils.h"

#include <gtest/gtest.h>

#include <vector>

// The record class lives in a later layer; this stand-in puts its object part off the start, so a deferred call
// that forgot the conversion would hand over a wrong pointer.
class TDomainObject : public TNoRefInterfaced, public TObject {
public:
    int Id = 0;
};

namespace {

using TestSupport::TTrackedObject;

TEST(StrObjMap, OwningMapFreesReplacedAndRemovedObjects)
{
    // Declared before the map, so it is destroyed after it and objects freed late can still write
    // to it.
    std::vector<int> freed;
    IqxStrObjMapPtr map = TqxHashStrObjMap::Create(true, false);
    auto* first = new TTrackedObject(1, freed);
    map->Put("Key", first);
    // The keys differ only in case and mean the same entry here. Putting the same object again
    // must not free it, or the map would keep a dangling pointer.
    map->Put("KEY", first);
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(map->Count(), 1);

    auto* second = new TTrackedObject(2, freed);
    map->Put("key", second);
    EXPECT_EQ(freed, std::vector<int>{1});
    EXPECT_EQ(map->Get("Key"), second);

    map->Add("other", new TTrackedObject(3, freed));
    // A missing key is passed over. RemoveObject then finds its entry by pointer and frees the
    // object, so 2 joins the list while 3 stays in the map.
    map->Remove("absent");
    map->RemoveObject(second);
    EXPECT_EQ(freed, (std::vector<int>{1, 2}));
    EXPECT_FALSE(map->ContainsKey("key"));

    map->Add("fourth", new TTrackedObject(4, freed));
    map.reset();  // the last reference frees the map and what it holds
    EXPECT_EQ(freed, (std::vector<int>{1, 2, 3, 4}));
}

TEST(StrObjMap, KeyCaseFollowsTheChoice)
{
    std::vector<int> freed;
    // This object lives on the stack, so the map must not own it; an owning map would delete it.
    TTrackedObject object(1, freed);
    struct Case {
        bool CaseSensitive;
        const char* Key;
        bool Found;
    };
    // Ignoring case does not turn "ß" into "ss": "Strasse" remains another key.
    for (const Case c : {Case{false, "sTRAßE", true}, Case{true, "sTRAßE", false}, Case{true, "Straße", true},
                         Case{false, "Strasse", false}}) {
        TqxHashStrObjMap map(false, c.CaseSensitive);
        map.Put("Straße", &object);
        EXPECT_EQ(map.Get(QString::fromUtf8(c.Key)) == &object, c.Found) << c.Key << " " << c.CaseSensitive;
    }
}

TEST(StrObjMap, IteratorFollowsInsertionOrderAndSeesRemovals)
{
    std::vector<int> freed;
    TqxHashStrObjMap map(true, true);
    int id = 0;
    // The numbers follow the insertion: c is 1, a is 2, b is 3, d is 4.
    for (const char* key : {"c", "a", "b", "d"})
        map.Put(key, new TTrackedObject(++id, freed));
    map.Remove("a");

    QStringList keys;
    auto it = map.CreateIterator();
    for (; !it->IsDone(); it->Next())
        keys << it->CurrentKey();
    EXPECT_EQ(keys, QStringList({"c", "b", "d"}));
    // Past the end the iterator has no current object and throws; First makes it usable again.
    EXPECT_THROW(it->CurrentObject(), EArgumentOutOfRangeException);
    it->First();
    EXPECT_EQ(it->CurrentObject(), map.Get("c"));

    map.Clear();
    // The 2 comes first from the earlier Remove, then Clear frees the rest in insertion order. The
    // iterator made before sees the emptied map and reports that it is done.
    EXPECT_EQ(freed, (std::vector<int>{2, 1, 3, 4}));
    EXPECT_TRUE(it->IsDone());
}

TEST(IntegerStringMap, SortedLookupAndOrder)
{
    // Both modes must give the same lookups; only the index order differs: 10, 20, 30 when sorted,
    // 30, 10, 20 otherwise.
    for (const bool sorted : {false, true}) {
        TIntegerStringMap map;
        map.SetSorted(sorted);
        map.SetValueOfKey(30, "thirty");
        map.SetValueOfKey(10, "ten");
        map.SetValueOfKey(20, "twenty");
        // A known key gets a new value and no second pair, so the count stays 3.
        map.SetValueOfKey(10, "TEN");
        ASSERT_EQ(map.Count(), 3);
        EXPECT_EQ(map.GetValueByKey(10), "TEN");
        EXPECT_EQ(map.GetValueByKey(99), "");
        EXPECT_EQ(map.GetKeyByIndex(0), sorted ? 10 : 30);
        map.DeleteByKey(20);
        map.DeleteByKey(21);
        EXPECT_EQ(map.Count(), 2);
        EXPECT_EQ(map.GetValueByKey(30), "thirty");
    }

    TIntegerStringMap late;
    late.SetValueOfKey(5, "five");
    late.SetValueOfKey(-1, "minus one");
    // Switching sorting on later also puts the pairs already stored in order.
    late.SetSorted(true);
    EXPECT_EQ(late.GetKeyByIndex(0), -1);
    EXPECT_EQ(late.GetValueByIndex(1), "five");
}

TEST(IntegerStringMap, CapacityGrowsByTheRuleAndClearGivesItBack)
{
    // pairs stored -> capacity: +4 up to 8, +16 up to 64, a quarter above 64
    const std::vector<std::pair<int, int>> steps = {{1, 4},   {8, 8},   {9, 12},  {12, 12},
                                                    {13, 28}, {61, 76}, {77, 95}, {96, 118}};
    TIntegerStringMap map;
    int stored = 0;
    // Growth starts from the old capacity: 12 + 16 = 28, then 44, 60 and 76. From there a quarter
    // is added and rounded down: 76 + 19 = 95, 95 + 23 = 118.
    for (const auto& [count, capacity] : steps) {
        while (stored < count)
            map.SetValueOfKey(stored++, "x");
        EXPECT_EQ(map.Capacity(), capacity) << count << " pairs";
    }
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.Capacity(), 0);
}

class TListener {
public:
    void OnEvent(int value) { Seen.push_back(value); }
    std::vector<int> Seen;
};

// A listener that is not the first base of its object lives at another address than the object.
class TWindow : public TObject, public TListener {};

TEST(MethodList, AMethodOfASecondBaseRunsOnThatBase)
{
    TWindow window;
    // The pointer is converted to the TListener part here. The comparison below starts from the
    // converted pointer and must still find the same method.
    const TqxMethod<int> m(&window, &TListener::OnEvent);
    m(5);
    EXPECT_EQ(window.Seen, std::vector<int>{5});
    EXPECT_TRUE(TqxUtils::SameMethod(m, TqxMethod<int>(static_cast<TListener*>(&window), &TListener::OnEvent)));
}

TEST(MethodList, SameCodeOnAnotherObjectIsAnotherMethod)
{
    TListener a, b;
    TMethodList<int> list;
    const TqxMethod<int> ma(&a, &TListener::OnEvent);
    const TqxMethod<int> mb(&b, &TListener::OnEvent);
    list.Add(ma);
    list.Add(ma);
    // The function is the same but the object is not, so the entry is not found.
    EXPECT_EQ(list.IndexOf(mb), -1);
    EXPECT_EQ(list.Remove(mb), -1);
    // Replaces the second of the two equal entries. The loop then passes 7 to a and 8 to b, which
    // shows that each entry keeps its own object.
    list.Put(1, mb);
    for (int i = 0; i < list.Count(); ++i)
        list.Get(i)(i + 7);
    EXPECT_EQ(a.Seen, std::vector<int>{7});
    EXPECT_EQ(b.Seen, std::vector<int>{8});
    EXPECT_EQ(list.Remove(mb), 1);
    EXPECT_THROW(list.Get(1), EArgumentOutOfRangeException);
}

// A listener removed by an earlier one during a call (its owner may be going) is not called any more.
TEST(MethodList, AListenerRemovedDuringACallIsNotCalled)
{
    TMethodList<int> list;
    TListener later;
    const TqxMethod<int> removed(&later, &TListener::OnEvent);
    std::vector<int> first;
    // The method to remove exists before this one, as the lambda looks it up by reference. The
    // second Call shows that the remover itself is still in the list and that removing an absent
    // method does no harm.
    list.Add(TqxMethod<int>(&list, [&](int value) {
        first.push_back(value);
        list.Remove(removed);
    }));
    list.Add(removed);
    list.Call(3);
    list.Call(4);
    EXPECT_EQ(first, (std::vector<int>{3, 4}));
    EXPECT_TRUE(later.Seen.empty());
}

TEST(IntegerList, RemovesFirstOccurrenceAndChecksRange)
{
    TIntegerList list;
    list.AddValues({4, 5, 4});
    list.Add(6);
    // Only the first 4 goes: 4, 5, 4, 6 becomes 5, 4, 6, and the other 4 is now at index 1.
    EXPECT_EQ(list.Remove(4), 0);
    EXPECT_EQ(list.Remove(9), -1);
    EXPECT_EQ(list.ToDynArray(), TIntegerDynArray({5, 4, 6}));
    EXPECT_EQ(list.IndexOf(4), 1);
    // An index equal to the count is already out of range; Put replaces and does not append.
    EXPECT_THROW(list.Put(3, 1), EArgumentOutOfRangeException);
    EXPECT_THROW(list.Get(-1), EArgumentOutOfRangeException);
}

TEST(ProcCaller, RunsExactlyTheShapeTheRecordWasBuiltFor)
{
    QStringList calls;
    // The infos keep pointers to these two objects, so both must live until the calls are made.
    TDomainObject record;
    record.Id = 42;
    TObject plain;

    // One info per parameter shape, plus an empty one whose call does nothing: six infos leave
    // five entries.
    const std::vector<TCallProcInfo> infos = {
        TProcCaller::GetCallProcInfo(TProc([&] { calls << "none"; })),
        TProcCaller::GetCallProcInfo(TIntParaProc([&](qint32 i) { calls << QString("int %1").arg(i); }), 7),
        TProcCaller::GetCallProcInfo(TObjParaProc([&](TObject* o) { calls << (o == &plain ? "obj" : "?"); }), &plain),
        TProcCaller::GetCallProcInfo(
            TDomainObjParaProc([&](TDomainObject* o) { calls << QString("record %1").arg(o->Id); }), &record),
        TProcCaller::GetCallProcInfo(TVarParaProc([&](const QVariant& v) { calls << "var " + v.toString(); }),
                                     QVariant("x")),
        TCallProcInfo(),
    };
    for (const TCallProcInfo& info : infos)
        TProcCaller::Call(info);
    EXPECT_EQ(calls, QStringList({"none", "int 7", "obj", "record 42", "var x"}));

    // The procedures of the other four shapes stay empty, so the call cannot take a wrong one.
    const TCallProcInfo intInfo = infos[1];
    EXPECT_FALSE(intInfo.ProcNoPara || intInfo.ProcObjPara || intInfo.ProcDomainObjPara || intInfo.ProcVarPara);
    EXPECT_EQ(intInfo.ObjPara, nullptr);

    // An exception in a deferred call, a silent EAbort too, passes through to whoever makes the
    // call.
    EXPECT_THROW(TProcCaller::Call(TProcCaller::GetCallProcInfo(TProc([] { throw EAbort(); }))), EAbort);
}

}  // namespace
