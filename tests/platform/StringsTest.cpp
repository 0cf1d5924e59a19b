/*
 * Checks a string list: splitting and joining text, look-ups by name and by item, letter case, and
 * the ownership of attached objects. For ownership, tracked objects note their numbers in a vector
 * as they are freed, which shows both which ones went and in what order.
 */
#include "TestSupport.h"
#include "qxException.h"
#include "qxStrings.h"

#include <gtest/gtest.h>

namespace {

TEST(StringList, TextSplitsAtEveryLineBreakAndWritesCrLf)
{
    TStringList list;
    // "\r\n" counts as one break, while "\n\n" leaves an empty item between its two.
    list.SetText("one\r\ntwo\rthree\n\nfive");
    EXPECT_EQ(list.ToStringList(), QStringList({"one", "two", "three", "", "five"}));
    EXPECT_EQ(list.Text(), "one\r\ntwo\r\nthree\r\n\r\nfive\r\n");
    list.SetText("");
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, NamesAndValuesSplitAtTheFirstSeparator)
{
    TStringList list;
    list.SetText("Key=a=b\nplain\nEmpty=");
    EXPECT_EQ(list.Names(0), "Key");
    EXPECT_EQ(list.ValueFromIndex(0), "a=b");
    EXPECT_EQ(list.ValueFromIndex(1), "");
    EXPECT_EQ(list.Values("KEY"), "a=b");
    EXPECT_EQ(list.IndexOfName("empty"), 2);
    // A line without a separator has no name, so it is not found here although the list holds it.
    EXPECT_EQ(list.IndexOfName("plain"), -1);
}

TEST(StringList, CaseOfLookUpsFollowsTheSetting)
{
    TStringList list;
    list.Add("Alpha");
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ALPHA"), -1);
    EXPECT_EQ(list.IndexOf("Alpha"), 0);
}

TEST(StringList, OwningListFreesObjectsOfDroppedItems)
{
    using TestSupport::TTrackedObject;
    // Declared outside the block because the list's destructor still causes a number to be added.
    std::vector<int> freed;
    {
        TStringList list(true);
        list.AddObject("a", new TTrackedObject(1, freed));
        list.AddObject("b", new TTrackedObject(2, freed));
        list.AddObject("c", new TTrackedObject(3, freed));
        list.Delete(0);
        EXPECT_EQ(freed, std::vector<int>{1});
        // Two items are left, at 0 and 1, so 2 is past the end for Delete and 3 is beyond even the
        // place after the last.
        EXPECT_THROW(list.Delete(2), EArgumentOutOfRangeException);
        EXPECT_THROW(list.InsertObject(3, "x", nullptr), EArgumentOutOfRangeException);
        list.Clear();
        EXPECT_EQ(freed, (std::vector<int>{1, 2, 3}));
        list.AddObject("d", new TTrackedObject(4, freed));
    }
    EXPECT_EQ(freed, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
