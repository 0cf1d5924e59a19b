// A record grid's stored layout: its text form, reading stored texts, and the column operations.
#include "GridViewSetting.h"
#include "qxException.h"

#include <gtest/gtest.h>

namespace {

// Names come out in stored order, so one comparison against a list checks both which columns exist
// and where each stands.
QStringList ColumnNames(const TGridViewSetting& s)
{
    QStringList names;
    for (int i = 0; i < s.ColumnCount(); ++i)
        names << s.Columns(i).ColumnName();
    return names;
}

TEST(GridViewSetting, StartsWithTheDefaultsAndTheStretchColumn)
{
    const TGridViewSetting s(QStringLiteral("C_Name"));
    EXPECT_EQ(s.ColumnCount(), 0);
    EXPECT_EQ(s.GridViewType(), gvtAuto);
    EXPECT_EQ(s.CardLayoutDirection(), cldHorizontal);
    EXPECT_EQ(s.CardWidth(), 200);
    EXPECT_EQ(s.StretchColumnName(), QStringLiteral("C_Name"));
    // SortInfo exists from construction, so callers can use it without a null check even before
    // any column is added.
    EXPECT_NE(s.SortInfo(), nullptr);
}

TEST(GridViewSetting, IsWrittenInTheStoredFormAndReadBack)
{
    TGridViewSetting s(QStringLiteral("C_Name"));
    s.SetGridViewType(gvtTable);
    s.AddColumn(QStringLiteral("C_Name"), 150, true, false);
    s.AddColumn(QStringLiteral("C_Modifier"), 80, false, false);
    // The whole text is compared, so attribute order, the two-space indent and the final line
    // break belong to the stored form. Enum values are stored as numbers (gvtTable as 1,
    // cldHorizontal as 0), so renumbering an enum would change the meaning of texts already
    // stored.
    const QString expected = QStringLiteral(
        "<TGridViewSetting StretchColumnName=\"C_Name\" FilterInfo=\"\" GridViewType=\"1\" CardLayoutDirection=\"0\" "
        "CardWidth=\"200\">\n"
        "  <SortInfo/>\n"
        "  <TGridColumnInfo IsListItem=\"true\" ColumnName=\"C_Name\" Width=\"150\" Visible=\"1\" Fixed=\"0\"/>\n"
        "  <TGridColumnInfo IsListItem=\"true\" ColumnName=\"C_Modifier\" Width=\"80\" Visible=\"0\" Fixed=\"0\"/>\n"
        "</TGridViewSetting>\n");
    EXPECT_EQ(s.AsString(), expected);

    s.AddColumn(QStringLiteral("C_Priority"), 24, true, true);
    // The filter holds quotes, an ampersand, angle brackets and a CR LF, all of which need
    // escaping in an XML attribute. An unescaped line break there would be read back as a space.
    s.SetFilterInfo(QStringLiteral("C_Name LIKE 'a&b%' AND\r\nC_Kind <> \"x\""));
    s.SetCardLayoutDirection(cldVertical);
    s.SetCardWidth(320);
    // The stretch column is passed empty here, so the C_Name expected below can only have come
    // from the text.
    const TGridViewSetting back(QString(), s.AsString());
    EXPECT_EQ(back.AsString(), s.AsString());
    ASSERT_EQ(ColumnNames(back), (QStringList{"C_Name", "C_Modifier", "C_Priority"}));
    for (int i = 0; i < back.ColumnCount(); ++i) {
        // Two equal texts would not reveal a field that is never written, so each value is
        // compared with its source as well.
        EXPECT_EQ(back.Columns(i).Width(), s.Columns(i).Width());
        EXPECT_EQ(back.Columns(i).Visible(), s.Columns(i).Visible());
        EXPECT_EQ(back.Columns(i).Fixed(), s.Columns(i).Fixed());
    }
    EXPECT_EQ(back.FilterInfo(), s.FilterInfo());
    EXPECT_EQ(back.StretchColumnName(), QStringLiteral("C_Name"));
    EXPECT_EQ(back.GridViewType(), gvtTable);
    EXPECT_EQ(back.CardLayoutDirection(), cldVertical);
    EXPECT_EQ(back.CardWidth(), 320);
}

TEST(GridViewSetting, ReadsStoredTextsTolerantly)
{
    struct TCase {
        const char* Name;
        QString Text;
        QStringList Columns;
        TGridViewType ViewType;
        int CardWidth;
    };
    // A blank text or one that breaks off changes nothing, not even the view kind that stands
    // before the break. A well-formed text replaces the columns, even by none, while an absent,
    // empty or unknown attribute keeps the current value: kind 9 leaves gvtCard and an empty
    // CardWidth leaves 150.
    const std::vector<TCase> cases = {
        {"empty", "", {"C_Name", "C_Title"}, gvtCard, 150},
        {"blank", " \r\n ", {"C_Name", "C_Title"}, gvtCard, 150},
        {"malformed", "<TGridViewSetting GridViewType=\"3\"", {"C_Name", "C_Title"}, gvtCard, 150},
        {"tree, no columns", "<TGridViewSetting GridViewType=\"3\"/>", {}, gvtTree, 150},
        {"unknown view kind kept", "<TGridViewSetting GridViewType=\"9\" CardWidth=\"\"/>", {}, gvtCard, 150},
        {"columns rebuilt",
         "<TGridViewSetting CardWidth=\"90\"><TGridColumnInfo IsListItem=\"true\" ColumnName=\"C_Due\"/>"
         "<Other ColumnName=\"C_Skipped\"/></TGridViewSetting>",
         {"C_Due"},
         gvtCard,
         90},
    };
    for (const TCase& c : cases) {
        TGridViewSetting s(QStringLiteral("C_Name"));
        // These starting values differ from the defaults (gvtAuto, 200), so a reset to defaults
        // cannot pass for a kept value.
        s.SetGridViewType(gvtCard);
        s.SetCardWidth(150);
        s.AddColumn(QStringLiteral("C_Name"), 100, true, false);
        s.AddColumn(QStringLiteral("C_Title"), 100, true, false);
        s.SetAsString(c.Text);
        EXPECT_EQ(ColumnNames(s), c.Columns) << c.Name;
        EXPECT_EQ(s.GridViewType(), c.ViewType) << c.Name;
        EXPECT_EQ(s.CardWidth(), c.CardWidth) << c.Name;
    }
}

TEST(GridViewSetting, FindsMovesAndSortsColumnsKeepingEveryOne)
{
    TGridViewSetting s;
    for (const char* name : {"C_Name", "C_Start", "C_End", "C_Priority"})
        s.AddColumn(QString::fromLatin1(name), 10, true, false);
    // The address is taken before any move; the later comparisons with it prove that columns are
    // moved and not recreated, so references held by callers stay valid.
    TGridColumnInfo* priority = &s.Columns(3);
    // Neither a position nor the -1 of a failed search, so a search that leaves the index
    // unwritten shows up.
    int index = -2;
    EXPECT_EQ(s.FindColumn(QStringLiteral("c_name")), &s.Columns(0));
    EXPECT_EQ(s.FindColumn(QStringLiteral("C_PRIORITY"), index), priority);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(s.FindColumn(QStringLiteral("C_Missing"), index), nullptr);
    EXPECT_EQ(index, -1);

    s.SetColumnIndex(QStringLiteral("C_Priority"), 0);
    EXPECT_EQ(ColumnNames(s), (QStringList{"C_Priority", "C_Name", "C_Start", "C_End"}));
    EXPECT_EQ(&s.Columns(0), priority);
    // The target index counts in the finished order: moving from 0 to 2 lets C_Name and C_Start
    // close up, and C_Priority lands between C_Start and C_End.
    s.SetColumnIndex(*priority, 2);
    EXPECT_EQ(ColumnNames(s), (QStringList{"C_Name", "C_Start", "C_Priority", "C_End"}));
    // An unknown name is ignored, while an index outside 0 to 3 throws; 4 does not mean "append".
    s.SetColumnIndex(QStringLiteral("C_Missing"), 0);
    EXPECT_THROW(s.SetColumnIndex(QStringLiteral("C_End"), 4), EArgumentOutOfRangeException);
    EXPECT_THROW(s.Columns(4), EArgumentOutOfRangeException);

    const QStringList gridOrder = {"C_End", "C_Priority", "C_Name", "C_Start"};
    // The comparer returns a signed difference, not a bool: C_End at 0 against C_Name at 2 gives
    // -2, so C_End goes first.
    s.SortColumn([&](const QString& a, const QString& b) { return int(gridOrder.indexOf(a) - gridOrder.indexOf(b)); });
    EXPECT_EQ(ColumnNames(s), gridOrder);
    EXPECT_EQ(&s.Columns(1), priority);
    EXPECT_EQ(priority->Width(), 10);

    s.SetFilterInfo(QStringLiteral("x"));
    // Returning to the default drops the columns but leaves the filter alone.
    s.SetAsDefault();
    EXPECT_EQ(s.ColumnCount(), 0);
    EXPECT_EQ(s.FilterInfo(), QStringLiteral("x"));
}

}  // namespace
