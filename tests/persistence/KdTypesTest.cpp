/*
 * Pins numeric values the program relies on, by running bytes through the priority check and
 * casting plain numbers to enumerators.
 */
#include "KdTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(KdTypesTest, IsValidPriorityAcceptsOnlyTheFivePriorities)
{
    // Priorities run from 0 to 4, so 4 and 5 stand on either side of the upper limit.
    const std::vector<std::pair<std::uint8_t, bool>> cases = {
        {0, true}, {2, true}, {4, true}, {5, false}, {255, false}};
    // The failure text casts to int because a stream would print a std::uint8_t as a character.
    for (const auto& [value, valid] : cases)
        EXPECT_EQ(IsValidPriority(value), valid) << int(value);
}

TEST(KdTypesTest, StoredOrdinalsKeepTheirMeaning)
{
    // Ordinals are stored in data files: a reorder would change what old files mean.
    EXPECT_EQ(static_cast<TWorkPageKind>(3), TWorkPageKind::wpkAdvancedFind);
    EXPECT_EQ(static_cast<TCalendarTaskPaneViewKind>(7), TCalendarTaskPaneViewKind::ctpvkNoDueDate);
    EXPECT_EQ(static_cast<TNavBarPanelKind>(11), TNavBarPanelKind::nbpkRecycleBin);
    EXPECT_EQ(static_cast<TCalendarViewKind>(5), TCalendarViewKind::cvkTimeGrid);
}

}  // namespace
