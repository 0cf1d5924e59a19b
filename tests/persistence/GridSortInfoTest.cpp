// A grid view setting keeps its sort order in the data-set sort description once the persistence layer is there.
#include "GridViewSetting.h"
#include "PersistenceRegistration.h"
#include "qxDB.h"

#include <gtest/gtest.h>

namespace {

TEST(GridSortInfo, TravelsInsideTheGridViewSetting)
{
    RegisterPersistence();
    TGridViewSetting s(QStringLiteral("C_Subject"));
    auto* sort = qobject_cast<TDataSetSortInfo*>(s.SortInfo());
    ASSERT_NE(sort, nullptr);
    sort->AddField(QStringLiteral("C_StartTime"), sdDescending);
    sort->AddField(QStringLiteral("C_Subject"), sdAscending);
    s.AddColumn(QStringLiteral("C_Subject"), 120, true, false);

    const TGridViewSetting back(QString(), s.AsString());
    const auto* backSort = qobject_cast<TDataSetSortInfo*>(back.SortInfo());
    ASSERT_NE(backSort, nullptr);
    EXPECT_EQ(backSort->AsSQL(), sort->AsSQL());
    EXPECT_EQ(backSort->FieldCount(), 2);
    EXPECT_EQ(back.ColumnCount(), 1);
    EXPECT_EQ(back.AsString(), s.AsString());
}

}  // namespace
