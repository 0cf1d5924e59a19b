// Copying values between rows: by field name, skipping equal values, keeping the user's edits.

#include "qxDB.h"

#include <gtest/gtest.h>

namespace {

// Builds an open data set of 20-character string fields holding one posted row. Values are matched
// to names by position, so the second list has to be at least as long as the first.
std::unique_ptr<TqxDataSet> OneRow(const QStringList& names, const QVariantList& values)
{
    auto ds = std::make_unique<TqxDataSet>();
    for (const QString& name : names)
        ds->AddField(name, ftString, 20);
    ds->Open();
    ds->Append();
    for (int i = 0; i < names.size(); ++i)
        ds->Fields()[i].SetValue(values[i]);
    ds->Post();
    return ds;
}

TEST(DataSetUtils, CopyDataSetValuesCopiesByNameAndSkipsEqualValues)
{
    auto source = OneRow({"C_A", "C_B", "C_C"}, {"same", QVariant(), "new"});
    // The fields stand in another order than in the source, so a copy by position would put "same"
    // into C_C. C_D has no counterpart there and has to keep "own".
    auto dest = OneRow({"C_C", "C_B", "C_A", "C_D"}, {"old", "to clear", "same", "own"});
    QStringList changed;
    // The handlers are attached after OneRow has filled and posted the row, so the log holds only
    // what the copy itself writes.
    for (const auto& f : dest->Fields())
        f->OnChange = TFieldNotifyEvent(&changed, [&changed](TqxField& field) { changed << field.FieldName(); });
    dest->Edit();
    TDataSetUtils::CopyDataSetValues(*source, *dest);
    // The names come in the order of the destination's fields, C_C before C_B. C_A holds "same" on
    // both sides and so fires no change.
    EXPECT_EQ(changed, (QStringList{"C_C", "C_B"})) << "an equal value is not written";
    EXPECT_EQ(dest->FieldByName("C_C").AsString(), QStringLiteral("new"));
    EXPECT_TRUE(dest->FieldByName("C_B").IsNull());
    EXPECT_EQ(dest->FieldByName("C_D").AsString(), QStringLiteral("own"));
}

TEST(DataSetUtils, SyncUnChangedFieldValuesKeepsTheUsersEdits)
{
    auto fresh = OneRow({"C_Name", "C_Note", "C_Place"}, {"theirs", "their note", QVariant()});
    auto edited = OneRow({"C_Name", "C_Note", "C_Place"}, {"stored", "stored note", "room 1"});
    edited->Edit();
    edited->FieldByName("C_Name").SetAsString(QStringLiteral("mine"));
    TDataSetUtils::SyncUnChangedFieldValues(*fresh, *edited);
    EXPECT_EQ(edited->FieldByName("C_Name").AsString(), QStringLiteral("mine"));
    EXPECT_EQ(edited->FieldByName("C_Note").AsString(), QStringLiteral("their note"));
    EXPECT_TRUE(edited->FieldByName("C_Place").IsNull());
}

}  // namespace
