/*
 * Pins who frees the items of the object lists, and when. Tracked objects write their id to the
 * fixture's Freed vector as they are destroyed, so its contents show both what was freed and in
 * which order. The tests compare owning and borrowing lists, failed calls, copying through
 * CloneItem, and the hooks of the extended list. The last test covers the interface objects that
 * keep no reference count.
 */
#include "TestSupport.h"
#include "qxException.h"
#include "qxObjectList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TTracked = TestSupport::TTrackedObject;

class ObjectListTest : public ::testing::Test {
protected:
    TTracked* New(int id) { return new TTracked(id, Freed); }
    std::vector<int> Freed;
};

TEST_F(ObjectListTest, OwningListFreesEveryItemThatLeaves)
{
    {
        TqxObjectList list;
        TTracked* a = New(1);
        TTracked* b = New(2);
        TTracked* c = New(3);
        list.Add(a);
        list.Add(b);
        list.Add(c);
        list.Add(New(4));

        // Remove returns the index the item had, here 1.
        EXPECT_EQ(list.Remove(b), 1);
        EXPECT_EQ(Freed, (std::vector<int>{2}));

        // The stranger lives on the stack, so a list that deleted it would destroy it twice. An
        // object that is not held gives -1.
        TTracked stranger(99, Freed);
        EXPECT_EQ(list.Remove(&stranger), -1);
        EXPECT_EQ(Freed, (std::vector<int>{2}));

        list.SetItem(0, a);  // its own place: nothing freed
        // The list is now 1, 3, 4. Replacing slot 0 frees 1, and deleting slot 1 then frees 3.
        list.SetItem(0, New(5));
        list.Delete(1);
        EXPECT_EQ(Freed, (std::vector<int>{2, 1, 3}));
    }
    // The stack object goes first, then the list frees what it still held, in order.
    EXPECT_EQ(Freed, (std::vector<int>{2, 1, 3, 99, 5, 4}));
}

TEST_F(ObjectListTest, NonOwningListFreesNothing)
{
    // These are stack objects, which the list must not delete. Freed is read while both still
    // live, since their own destruction would add to it.
    TTracked a(1, Freed), b(2, Freed);
    {
        TqxObjectList list(false);
        list.Add(&a);
        list.Add(&b);
        // The same object now fills both slots, so Remove and Clear both meet it.
        list.SetItem(0, &b);
        list.Remove(&b);
        list.Clear();
    }
    EXPECT_TRUE(Freed.empty());
}

TEST_F(ObjectListTest, BadIndexesRaiseArgumentOutOfRange)
{
    TqxObjectList list;
    EXPECT_THROW(list.First(), EArgumentOutOfRangeException);
    EXPECT_THROW(list.Last(), EArgumentOutOfRangeException);
    list.Add(New(1));
    EXPECT_THROW(list.GetItem(1), EArgumentOutOfRangeException);
    EXPECT_THROW(list.GetItem(-1), EArgumentOutOfRangeException);
    EXPECT_THROW(list.SetItem(1, nullptr), EArgumentOutOfRangeException);
    EXPECT_THROW(list.Delete(1), EArgumentOutOfRangeException);
    EXPECT_THROW(list.Exchange(0, 1), EArgumentOutOfRangeException);
    // The refused calls must leave the list as it was, with its one item alive.
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(Freed.empty());
}

TEST_F(ObjectListTest, ExchangeByObjectNeedsBothPresent)
{
    TqxObjectList list;
    TTracked* a = New(1);
    TTracked* b = New(2);
    list.Add(a);
    list.Add(b);
    TTracked stranger(99, Freed);
    // One of the two objects is not in the list, so the order stays as it is.
    list.Exchange(a, &stranger);
    EXPECT_EQ(list.First(), a);
    list.Exchange(a, b);
    EXPECT_EQ(list.First(), b);
    EXPECT_EQ(list.Last(), a);
}

// A list whose items copy themselves, as the record-side lists do.
class TTrackedList : public TqxObjectList {
public:
    using TqxObjectList::TqxObjectList;
    std::unique_ptr<TObject> CloneItem(int Index) const override
    {
        const auto* item = GetItemAs<TTracked>(Index);
        // The added 100 tells a clone from its original: item 1 gives clone 101.
        return std::make_unique<TTracked>(item->Id + 100, *FFreed);
    }
    // Must be set before the list is copied into an owning one, because CloneItem dereferences it.
    std::vector<int>* FFreed = nullptr;
};

TEST_F(ObjectListTest, AssignClonesFromTheSourceOnlyIntoAnOwningList)
{
    TTrackedList source(true);
    source.FFreed = &Freed;
    source.Add(New(1));
    source.Add(New(2));

    TqxObjectList owning;
    owning.Add(New(7));
    // The clones come from the source's CloneItem, so the target can be a plain list.
    owning.Assign(source);
    ASSERT_EQ(owning.Count(), 2);
    EXPECT_EQ(Freed, (std::vector<int>{7}));  // cleared first
    EXPECT_EQ(owning.GetItemAs<TTracked>(0)->Id, 101);
    EXPECT_EQ(owning.GetItemAs<TTracked>(1)->Id, 102);

    TqxObjectList borrowing(false);
    // A borrowing list takes the same pointers and makes no clones, so the source must outlive
    // their use.
    borrowing.Assign(source);
    EXPECT_EQ(borrowing.GetItem(1), source.GetItem(1));

    // A source that does not copy its items hands null clones to an owning list.
    TqxObjectList plain;
    plain.Add(New(3));
    TqxObjectList target;
    target.Assign(plain);
    ASSERT_EQ(target.Count(), 1);
    EXPECT_EQ(target.GetItem(0), nullptr);
}

// Records the hooks in the order they run.
class THookedList : public TqxObjectListEx {
public:
    using TqxObjectListEx::TqxObjectListEx;
    std::vector<std::string> Calls;

protected:
    void BeforeRemoveItem(TObject* AObject) override
    {
        // The cast requires that every item in this list is a TTracked. The hook runs while the
        // object is still alive, so its id can be read.
        Calls.push_back("before " + std::to_string(static_cast<TTracked*>(AObject)->Id));
    }
    void Changed() override { Calls.push_back("changed"); }
};

TEST_F(ObjectListTest, ExtendedListRunsHooksPerItemAndKeepsTheFlag)
{
    THookedList list;
    // Clearing an empty list is no change: no hook runs and the flag stays off.
    list.Clear();
    EXPECT_FALSE(list.Modified());
    EXPECT_TRUE(list.Calls.empty());

    TTracked* one = New(1);
    list.Add(one);
    list.Add(New(2));
    list.Add(New(3));
    list.SetModified(false);
    list.Calls.clear();

    list.SetItem(0, one);
    EXPECT_FALSE(list.Modified());

    // Clear works from the last item to the first and runs both hooks for every item, not once for
    // the whole list.
    list.Clear();
    EXPECT_EQ(list.Calls,
              (std::vector<std::string>{"before 3", "changed", "before 2", "changed", "before 1", "changed"}));
    EXPECT_EQ(Freed, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(list.Modified());

    list.SetModified(false);
    list.Calls.clear();
    TTracked* four = New(4);
    list.Add(four);
    EXPECT_EQ(list.Remove(four), 0);
    EXPECT_EQ(list.Calls, (std::vector<std::string>{"changed", "before 4", "changed"}));
}

class IProbe {
public:
    virtual ~IProbe() = default;
    virtual int Answer() const = 0;
};

class TProbeList : public TNoRefInterfacedObjectList, public IProbe {
public:
    int Answer() const override { return Count(); }
};

TEST(NoRefInterfaced, AnswersOnlyTheInterfacesItsClassImplements)
{
    TProbeList list;
    list.Add(new TNoRefInterfacedObject);
    IProbe* probe = nullptr;
    // The interface asked for follows from the type of the pointer passed in, which receives the
    // result.
    EXPECT_EQ(list.QueryInterface(probe), S_OK);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Answer(), 1);
    // The -1 means no count is kept, so releasing the interface does not end the object's life;
    // here the scope does.
    EXPECT_EQ(list._AddRef(), -1);
    EXPECT_EQ(list._Release(), -1);

    TNoRefInterfacedObject plain;
    // Starts out non-null to show that a refused query resets the pointer.
    IProbe* none = probe;
    EXPECT_EQ(plain.QueryInterface(none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

}  // namespace
