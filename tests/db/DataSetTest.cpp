// The in-memory cursor: states, stored values, events, filter, locate, bookmarks, sort and cached updates.

#include "qxDataSet.h"
#include "qxFieldValue.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace {

struct TRowSpec {
    int Id;
    QVariant Name;
    QVariant Start;  // a date-time
    int State;
};

// Five rows with wildcard characters, NULLs and times that the filter cases below tell apart.
std::unique_ptr<TqxDataSet> MakeRows()
{
    auto ds = std::make_unique<TqxDataSet>();
    ds->AddField(QStringLiteral("C_ID"), ftInteger);
    ds->AddField(QStringLiteral("C_Name"), ftString, 40);
    ds->AddField(QStringLiteral("C_StartTime"), ftDateTime);
    ds->AddField(QStringLiteral("C_State"), ftSmallint);
    ds->Open();
    const std::vector<TRowSpec> rows = {
        {1, QStringLiteral("50% off"), VarFromDateTime(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)), 0},
        {2, QStringLiteral("a_b"), VarFromDateTime(EncodeDateTime(2024, 3, 6, 0, 0, 0, 0)), 2},
        {3, QStringLiteral("axb"), QVariant(), 1},
        {4, QVariant(), VarFromDateTime(EncodeDateTime(2024, 3, 4, 23, 59, 59, 0)), 2},
        {5, QStringLiteral("Straße %"), VarFromDateTime(EncodeDateTime(2024, 3, 5, 0, 0, 0, 0)), 1},
    };
    for (const TRowSpec& r : rows) {
        ds->Append();
        ds->FieldByName(QStringLiteral("C_ID")).SetValue(r.Id);
        ds->FieldByName(QStringLiteral("C_Name")).SetValue(r.Name);
        ds->FieldByName(QStringLiteral("C_StartTime")).SetValue(r.Start);
        ds->FieldByName(QStringLiteral("C_State")).SetValue(r.State);
        ds->Post();
    }
    ds->First();
    return ds;
}

QList<int> VisibleIds(TqxDataSet& ds)
{
    QList<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next())
        ids << ds.FieldByName(QStringLiteral("C_ID")).AsInteger();
    return ids;
}

struct TFilterCase {
    const char* Filter;
    TFilterOptions Options;
    QList<int> Expected;
};

// Names ignoring letter case: ASCII letters fold among themselves only (signs a case bit apart stay apart), other
// letters fold as the library folds them, and a name of another length is another name. A few fields are searched
// in a row, more through the shared index: both find a name the same.
TEST(DataSetFields, NamesMatchIgnoringLetterCaseOnly)
{
    const struct {
        const char16_t* A;
        const char16_t* B;
        bool Same;
    } cases[] = {
        {u"C_Subject", u"C_SUBJECT", true},
        {u"c_id", u"C_ID", true},
        {u"C_ID", u"C_IDX", false},
        {u"C_A@", u"C_A`", false},
        {u"C_[", u"C_{", false},
        {u"C_^", u"C_~", false},
        {u"C_Ä", u"C_ä", true},
        {u"C_Ä", u"C_A", false},
        {u"C_ÄX", u"C_äx", true},
        {u"", u"", true},
        {u"C_1", u"C_", false},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf16(c.A);
        const QString b = QString::fromUtf16(c.B);
        EXPECT_EQ(SameFieldName(a, b), c.Same) << a.toStdString() << " " << b.toStdString();
        EXPECT_EQ(SameFieldName(b, a), c.Same) << b.toStdString() << " " << a.toStdString();
    }
    for (int count : {3, 12}) {
        TqxDataSet ds;
        for (int i = 0; i < count; ++i)
            ds.AddField(QStringLiteral("C_Field%1").arg(i), ftString, 20);
        ds.AddField(QStringLiteral("C_Ä"), ftString, 20);
        ds.Open();
        EXPECT_EQ(ds.Fields().IndexOf(QStringLiteral("c_field2")), 2) << count;
        EXPECT_EQ(ds.Fields().IndexOf(QStringLiteral("C_FIELD@")), -1) << count;
        EXPECT_EQ(ds.Fields().IndexOf(QStringLiteral("c_ä")), count) << count;
        EXPECT_EQ(ds.Fields().IndexOf(QStringLiteral("C_Field")), -1) << count;
    }
}

// A name written in the program finds its field wherever it stands in each set of fields, and finds it anew when
// a set's fields change: a place found on one set is never taken for another whose names differ, and values go
// to the field of that name.
TEST(DataSetFields, ANameFindsItsOwnFieldOnEachSetAndAfterTheFieldsChange)
{
    // Its fields made again, as a provider whose columns changed does.
    struct TReshaped : TqxDataSet {
        using TqxDataSet::ClearFields;
    };
    auto make = [](std::unique_ptr<TReshaped>& AData, const QStringList& ANames) {
        if (!AData)
            AData = std::make_unique<TReshaped>();
        AData->Close();
        AData->ClearFields();
        for (const QString& name : ANames)
            AData->AddField(name, ftString, 20);
        AData->Open();
        AData->Append();
    };
    static const QString text = QStringLiteral("C_Text");
    static const QString id = QStringLiteral("c_id");
    // The same names at run time, as a caller may build them.
    const QString builtText = QStringLiteral("C_%1").arg(QStringLiteral("Text"));
    std::unique_ptr<TReshaped> forward, backward, wide;
    make(forward, {QStringLiteral("C_ID"), QStringLiteral("C_Name"), QStringLiteral("C_Text")});
    make(backward, {QStringLiteral("C_Text"), QStringLiteral("C_Name"), QStringLiteral("C_ID")});
    QStringList wideNames;
    for (int i = 0; i < 12; ++i)
        wideNames << QStringLiteral("C_Wide%1").arg(i);
    make(wide, wideNames + QStringList{QStringLiteral("C_Text"), QStringLiteral("C_ID")});
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(forward->FindField(text), &forward->Fields()[2]);
        EXPECT_EQ(backward->FindField(text), &backward->Fields()[0]);
        EXPECT_EQ(wide->FindField(text), &wide->Fields()[12]);
        EXPECT_EQ(forward->FindField(id), &forward->Fields()[0]);
        EXPECT_EQ(backward->FindField(id), &backward->Fields()[2]);
        EXPECT_EQ(wide->FindField(id), &wide->Fields()[13]);
    }
    // The first set's fields change under the same name: it finds the new place, and the value goes there.
    make(forward, {QStringLiteral("C_Text"), QStringLiteral("C_Other"), QStringLiteral("C_ID")});
    EXPECT_EQ(forward->FindField(text), &forward->Fields()[0]);
    forward->FieldByName(text).SetAsString(QStringLiteral("moved"));
    EXPECT_EQ(forward->FieldByName(builtText).AsString(), QStringLiteral("moved"));
    EXPECT_TRUE(forward->FieldByName(QStringLiteral("C_Other")).IsNull());
    EXPECT_EQ(forward->FindField(id), &forward->Fields()[2]);
    make(forward, {QStringLiteral("C_Name")});
    EXPECT_EQ(forward->FindField(text), nullptr);
    EXPECT_EQ(forward->FindField(id), nullptr);
    // A set that takes another's look-up takes it only with the very same names.
    std::unique_ptr<TReshaped> copy, other;
    make(copy, {QStringLiteral("C_Text"), QStringLiteral("C_Name"), QStringLiteral("C_ID")});
    copy->Fields().ShareIndexOf(backward->Fields());
    EXPECT_EQ(copy->FindField(text), &copy->Fields()[0]);
    make(other, {QStringLiteral("C_ID"), QStringLiteral("C_Name"), QStringLiteral("C_Textual")});
    other->Fields().ShareIndexOf(backward->Fields());
    EXPECT_EQ(other->FindField(text), nullptr);
    EXPECT_EQ(other->FindField(id), &other->Fields()[0]);
    EXPECT_EQ(backward->FindField(text), &backward->Fields()[0]);
    // A name over a buffer of the caller's, which later holds another name of that length at the same address.
    QChar buffer[6];
    std::copy_n(u"C_Text", 6, buffer);
    EXPECT_EQ(forward->FindField(QString::fromRawData(buffer, 6)), nullptr);
    EXPECT_EQ(backward->FindField(QString::fromRawData(buffer, 6)), &backward->Fields()[0]);
    std::copy_n(u"C_Name", 6, buffer);
    EXPECT_EQ(backward->FindField(QString::fromRawData(buffer, 6)), &backward->Fields()[1]);
}

TEST(DataSetFilter, SelectsTheRowsTheExpressionMatches)
{
    const std::vector<TFilterCase> cases = {
        {"C_State = 2", 0, {2, 4}},
        {"C_State <> 2 AND C_State >= 1", 0, {3, 5}},
        {"C_State = 0 OR C_State = 1 AND C_ID > 3", 0, {1, 5}},  // AND binds tighter than OR
        {"(C_State = 0 OR C_State = 1) AND C_ID > 3", 0, {5}},
        {"NOT (C_State = 2)", 0, {1, 3, 5}},
        {"C_Name IS NULL", 0, {4}},
        {"C_Name = NULL", 0, {4}},
        {"C_Name IS NOT NULL AND C_StartTime IS NULL", 0, {3}},
        {"C_Name <> 'axb'", 0, {1, 2, 5}},  // NULL is neither equal nor unequal
        {"C_ID IN (1, 3, 99)", 0, {1, 3}},
        {"C_ID NOT IN (1, 3)", 0, {2, 4, 5}},
        // Doubled wildcards are the characters themselves; single ones are wildcards.
        {"C_Name LIKE 'a_b'", 0, {2, 3}},
        {"C_Name LIKE 'a__b'", 0, {2}},
        {"C_Name LIKE '%%%%'", 0, {1, 5}},  // contains "%"
        {"C_Name LIKE '%%%'", 0, {}},       // starts with "%"
        {"UPPER(C_Name) LIKE '50%% %'", 0, {1}},
        {"UPPER(C_Name) LIKE '%A__B%'", 0, {2}},
        {"C_Name LIKE '%% %'", 0, {}},
        {"C_Name LIKE 'a\\_b' ESCAPE '\\'", 0, {2}},
        // Letter by letter, as the database upper-cases: "ß" stays.
        {"UPPER(C_Name) LIKE 'STRAßE%'", 0, {5}},
        {"UPPER(C_Name) LIKE 'STRASSE%'", 0, {}},
        {"C_Name LIKE 'AXB'", foCaseInsensitive, {3}},
        {"C_Name = 'AXB'", 0, {}},
        {"C_Name = 'ax*'", 0, {3}},
        {"C_Name = 'ax*'", foNoPartialCompare, {}},
        // Date-time literals of the filter form compare with date-time columns.
        {"C_StartTime >= '2024-03-05 00:00:00' AND C_StartTime < '2024-03-06 00:00:00'", 0, {1, 5}},
        {"C_StartTime < '2024-03-05'", 0, {4}},
        {"C_ID = (CAST(6 AS DOUBLE PRECISION)*POWER(2E0,-1))", 0, {3}},  // an exact double literal
        // A text that is no number makes the arithmetic unknown for its row, negation included.
        {"-C_Name < 0 OR C_ID = 4", 0, {4}},
        {"", 0, {1, 2, 3, 4, 5}},
    };
    for (const TFilterCase& c : cases) {
        auto ds = MakeRows();
        ds->SetFilterOptions(c.Options);
        ds->SetFilter(QString::fromUtf8(c.Filter));
        ds->SetFiltered(true);
        EXPECT_EQ(VisibleIds(*ds), c.Expected) << c.Filter;
        EXPECT_EQ(ds->RecordCount(), c.Expected.size()) << c.Filter;
    }
}

TEST(DataSetFilter, RejectsBadTextAndKeepsTheFilterItHad)
{
    const char* bad[] = {"C_State =", "C_Nope = 1", "C_Name LIKE 'x", "(C_State = 1", "C_State = 1 C_ID"};
    for (const char* text : bad) {
        auto ds = MakeRows();
        ds->SetFilter(QStringLiteral("C_State = 2"));
        ds->SetFiltered(true);
        EXPECT_THROW(ds->SetFilter(QString::fromUtf8(text)), EDatabaseError) << text;
        EXPECT_EQ(ds->Filter(), QStringLiteral("C_State = 2")) << text;
        EXPECT_EQ(VisibleIds(*ds), (QList<int>{2, 4})) << text;
    }
}

TEST(DataSetFilter, FindOperationsUseTheFilterTextWhileUnfiltered)
{
    auto ds = MakeRows();
    ds->SetFilter(QStringLiteral("C_State = 2"));
    EXPECT_EQ(ds->RecordCount(), 5);
    EXPECT_TRUE(ds->FindFirst());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_ID")).AsInteger(), 2);
    EXPECT_TRUE(ds->FindNext());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_ID")).AsInteger(), 4);
    EXPECT_FALSE(ds->FindNext());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_ID")).AsInteger(), 4);
    EXPECT_TRUE(ds->FindPrior());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_ID")).AsInteger(), 2);
}

TEST(DataSetEditing, KeepsStoredValuesUntilPostAndDropsThemOnCancel)
{
    auto ds = MakeRows();
    TqxField& name = ds->FieldByName(QStringLiteral("C_Name"));
    ds->Edit();
    EXPECT_FALSE(ds->Modified());
    name.SetAsString(QStringLiteral("changed"));
    EXPECT_TRUE(ds->Modified());
    EXPECT_TRUE(name.IsModified());
    EXPECT_EQ(name.OldValue().toString(), QStringLiteral("50% off"));
    EXPECT_FALSE(ds->FieldByName(QStringLiteral("C_State")).IsModified());
    ds->Cancel();
    EXPECT_EQ(name.AsString(), QStringLiteral("50% off"));

    ds->Edit();
    name.Clear();
    ds->Post();
    EXPECT_TRUE(name.IsNull());
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_THROW(name.SetAsString(QStringLiteral("x")), EDatabaseError) << "writing outside edit state";
    EXPECT_THROW(ds->FieldByName(QStringLiteral("C_Missing")), EDatabaseError);
    ds->Edit();
    EXPECT_THROW(ds->FieldByName(QStringLiteral("C_ID")).SetAsString(QStringLiteral("twelve")), EConvertError);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_ID")).AsInteger(), 1) << "a refused value loses nothing";
}

TEST(DataSetEditing, RaisesEventsInTheOrderOfTheClassLibrary)
{
    struct TCase {
        const char* Name;
        std::function<void(TqxDataSet&)> Action;
        QStringList Expected;
    };
    const std::vector<TCase> cases = {
        {"insert and post",
         [](TqxDataSet& d) {
             d.Insert();
             d.FieldByName("C_ID").SetAsInteger(9);
             d.Post();
         },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "Change:C_ID", "BeforePost",
          "AfterPost"}},
        {"cancel an insert",
         [](TqxDataSet& d) {
             d.Append();
             d.Cancel();
         },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforeCancel", "BeforeScroll",
          "AfterCancel", "AfterScroll"}},
        {"edit then move posts",
         [](TqxDataSet& d) {
             d.Edit();
             d.FieldByName("C_State").SetAsInteger(7);
             d.Next();
         },
         {"BeforeEdit", "AfterEdit", "Change:C_State", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
        {"delete", [](TqxDataSet& d) { d.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"locate", [](TqxDataSet& d) { d.Locate("C_ID", 3); }, {"BeforeScroll", "AfterScroll"}},
        {"next at the end",
         [](TqxDataSet& d) {
             d.Last();
             d.Next();
         },
         {"BeforeScroll", "AfterScroll"}},
    };
    for (const TCase& c : cases) {
        auto ds = MakeRows();
        QStringList log;
        auto record = [&](const char* name) {
            return TDataSetNotifyEvent(&log, [&log, name](TqxDataSet&) { log << name; });
        };
        ds->BeforeInsert = record("BeforeInsert");
        ds->AfterInsert = record("AfterInsert");
        ds->OnNewRecord = record("OnNewRecord");
        ds->BeforeEdit = record("BeforeEdit");
        ds->AfterEdit = record("AfterEdit");
        ds->BeforePost = record("BeforePost");
        ds->AfterPost = record("AfterPost");
        ds->BeforeCancel = record("BeforeCancel");
        ds->AfterCancel = record("AfterCancel");
        ds->BeforeDelete = record("BeforeDelete");
        ds->AfterDelete = record("AfterDelete");
        ds->BeforeScroll = record("BeforeScroll");
        ds->AfterScroll = record("AfterScroll");
        for (TqxField* f : {&ds->FieldByName("C_ID"), &ds->FieldByName("C_State")})
            f->OnChange = TFieldNotifyEvent(&log, [&log](TqxField& field) { log << "Change:" + field.FieldName(); });
        c.Action(*ds);
        EXPECT_EQ(log, c.Expected) << c.Name;
    }
}

TEST(DataSetCursor, LocatesBookmarksAndSortsWithoutLosingTheRow)
{
    auto ds = MakeRows();
    EXPECT_TRUE(ds->Locate(QStringLiteral("C_Name"), QStringLiteral("AXB"), loCaseInsensitive));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_ID")).AsInteger(), 3);
    EXPECT_TRUE(ds->Locate(QStringLiteral("C_Name;C_State"), QVariantList{QVariant(), 2}));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_ID")).AsInteger(), 4);
    EXPECT_FALSE(ds->Locate(QStringLiteral("C_ID"), QStringLiteral("not a number")));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_ID")).AsInteger(), 4) << "a failed locate keeps the cursor";

    const TBookmark mark = ds->GetBookmark();
    ds->SortBy({{QStringLiteral("C_State"), true}, {QStringLiteral("C_Name"), false}});
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_ID")).AsInteger(), 4) << "sorting keeps the current row";
    EXPECT_EQ(VisibleIds(*ds), (QList<int>{4, 2, 5, 3, 1}));  // NULL first; texts by code unit
    ASSERT_TRUE(ds->BookmarkValid(mark));
    ds->GotoBookmark(mark);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_ID")).AsInteger(), 4);

    ds->SetFilter(QStringLiteral("C_State <> 2"));
    ds->SetFiltered(true);
    EXPECT_FALSE(ds->BookmarkValid(mark)) << "a hidden row's bookmark is not valid";
    ds->SetFiltered(false);
    ds->Delete();
    EXPECT_FALSE(ds->BookmarkValid(mark));
    EXPECT_THROW(ds->GotoBookmark(mark), EDatabaseError);
}

TEST(DataSetCursor, CachedUpdatesStayPendingUntilAppliedOrCancelled)
{
    auto ds = std::make_unique<TqxDataSet>();
    ds->AddField(QStringLiteral("C_ID"), ftInteger);
    ds->SetCachedUpdates(true);
    ds->Open();
    ds->Append();
    ds->FieldByName(QStringLiteral("C_ID")).SetAsInteger(1);
    ds->Post();
    EXPECT_TRUE(ds->UpdatesPending());
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("C_ID")).OldValue().isNull()) << "not stored yet";
    ds->ApplyUpdates();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_ID")).OldValue(), QVariant(1));
    ds->Edit();
    ds->FieldByName(QStringLiteral("C_ID")).SetAsInteger(2);
    ds->Post();
    ds->CancelUpdates();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_ID")).AsInteger(), 1);
    EXPECT_FALSE(ds->UpdatesPending());
}

// Counts what the data set would write to a provider.
class TWriteCountingDataSet : public TqxDataSet {
public:
    int Writes = 0;

protected:
    void WriteRow(const std::vector<QVariant>&, std::vector<QVariant>&) override { ++Writes; }
};

TEST(DataSetCursor, RowMarkedStoredWritesNothingAndHasNoChangeLeft)
{
    struct TCase {
        const char* Name;
        bool Cached;
        std::function<void(TqxDataSet&)> Change;  // leaves the row changed, posted or still open
        TDataSetState StateAfter;
    };
    const std::vector<TCase> cases = {
        {"posted edit, cached", true,
         [](TqxDataSet& d) {
             d.Edit();
             d.FieldByName("C_Name").SetAsString("new");
             d.Post();
         },
         dsBrowse},
        {"open edit, cached", true,
         [](TqxDataSet& d) {
             d.Edit();
             d.FieldByName("C_Name").SetAsString("new");
         },
         dsEdit},
        {"open edit, immediate", false,
         [](TqxDataSet& d) {
             d.Edit();
             d.FieldByName("C_Name").SetAsString("new");
         },
         dsEdit},
        {"open insert, cached", true,
         [](TqxDataSet& d) {
             d.Append();
             d.FieldByName("C_ID").SetAsInteger(3);
             d.FieldByName("C_Name").SetAsString("new");
         },
         dsEdit},
        {"open insert, immediate", false,
         [](TqxDataSet& d) {
             d.Append();
             d.FieldByName("C_ID").SetAsInteger(3);
             d.FieldByName("C_Name").SetAsString("new");
         },
         dsEdit},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWriteCountingDataSet ds;
        ds.AddField(QStringLiteral("C_ID"), ftInteger);
        ds.AddField(QStringLiteral("C_Name"), ftString, 40);
        ds.SetCachedUpdates(c.Cached);
        ds.Open();
        for (int id : {1, 2}) {
            ds.Append();
            ds.FieldByName(QStringLiteral("C_ID")).SetAsInteger(id);
            ds.FieldByName(QStringLiteral("C_Name")).SetAsString(QStringLiteral("old"));
            ds.Post();
        }
        if (c.Cached)
            ds.ApplyUpdates();
        ds.First();
        c.Change(ds);
        const int rows = ds.State() == dsInsert ? 3 : 2;
        ds.Writes = 0;

        ds.MarkRowStored();
        EXPECT_EQ(ds.Writes, 0);
        EXPECT_EQ(ds.State(), c.StateAfter);
        EXPECT_FALSE(ds.Modified());
        EXPECT_EQ(ds.RecordCount(), rows);
        for (const auto& field : ds.Fields()) {
            EXPECT_FALSE(field->IsModified()) << field->FieldName().toStdString();
            EXPECT_EQ(field->OldValue(), field->Value()) << field->FieldName().toStdString();
        }
        EXPECT_EQ(ds.FieldByName(QStringLiteral("C_Name")).OldValue(), QVariant(QStringLiteral("new")));
        // Cancelling the open edit returns to the values marked stored, and nothing is left to apply.
        ds.Cancel();
        EXPECT_EQ(ds.FieldByName(QStringLiteral("C_Name")).AsString(), QStringLiteral("new"));
        if (c.Cached) {
            EXPECT_FALSE(ds.UpdatesPending());
            ds.ApplyUpdates();
            EXPECT_EQ(ds.Writes, 0);
        }
    }
}

}  // namespace
