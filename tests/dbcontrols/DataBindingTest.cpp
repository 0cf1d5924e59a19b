// Widgets bound to fields, one table of kinds and read-only modes: each shows the current row, a user's change
// starts an edit that the post writes, and a read-only field or data set refuses the input. The table model over a
// data set reads rows without moving the cursor and writes through the data set.

#include "TestNames.h"
#include "qxDBBinding.h"
#include "qxDataSet.h"
#include "qxDataSetModel.h"
#include "qxException.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The place where input is refused: nowhere, at the field or at the whole data set. CaseName uses
// the value as an index into its array of names, so both orders must agree: romField is 1 and
// gives "read-only field".
enum TReadOnlyMode { romEditable, romField, romDataSet };

// One row of the table of widget kinds. Shown and Enter cast the widget with static_cast,
// unchecked, so they must name the class that Make creates. Make gives the widget the form as its
// parent, and the form deletes it.
struct TKind {
    const char* Name;
    TFieldType Type;
    QVariant Stored;  // the first row's value
    QVariant Typed;   // what the user enters
    std::function<QWidget*(QWidget& AForm)> Make;
    std::function<QVariant(QWidget*)> Shown;
    std::function<void(QWidget*, const QVariant&)> Enter;
    // A field value as the widget shows it (rich text: its plain text); empty: the value itself.
    std::function<QVariant(const QVariant&)> AsShown = {};
};

// An empty AsShown tests false, and the value passes through unchanged. For rich text
// "<b>bold</b>" becomes "bold", which is what toPlainText() returns.
QVariant Shown(const TKind& AKind, const QVariant& AValue) { return AKind.AsShown ? AKind.AsShown(AValue) : AValue; }

// UTC keeps 02:30 valid in whatever zone the test runs; as a local time it would not exist where
// the clocks skip that hour. It must stand above Kinds, which copies it during static
// initialisation. The typed value made from it is 03:30 on 30 March.
const QDateTime Morning(QDate(2026, 3, 29), QTime(2, 30), Qt::UTC);  // a wall-clock time inside a DST gap

// Typed must differ from Stored, or entering it would change nothing and start no edit, and also
// from what the widget shows for NULL, because the test compares the two after Next().
const TKind Kinds[] = {
    {"line edit", ftString, "Home", "Work", [](QWidget& AForm) { return new QLineEdit(&AForm); },
     [](QWidget* AW) { return QVariant(static_cast<QLineEdit*>(AW)->text()); },
     [](QWidget* AW, const QVariant& AV) { static_cast<QLineEdit*>(AW)->setText(AV.toString()); }},
    {"plain text", ftMemo, "one\ntwo", "three", [](QWidget& AForm) { return new QPlainTextEdit(&AForm); },
     [](QWidget* AW) { return QVariant(static_cast<QPlainTextEdit*>(AW)->toPlainText()); },
     [](QWidget* AW, const QVariant& AV) { static_cast<QPlainTextEdit*>(AW)->setPlainText(AV.toString()); }},
    {"rich text", ftMemo, "<b>bold</b>", "plain", [](QWidget& AForm) { return new QTextEdit(&AForm); },
     [](QWidget* AW) { return QVariant(static_cast<QTextEdit*>(AW)->toPlainText()); },
     [](QWidget* AW, const QVariant& AV) { static_cast<QTextEdit*>(AW)->setPlainText(AV.toString()); },
     [](const QVariant& AV) { return QVariant(QTextDocumentFragment::fromHtml(AV.toString()).toPlainText()); }},
    {"combo box", ftString, "Green", "Blue",
     [](QWidget& AForm) {
         auto* box = new QComboBox(&AForm);
         // Adding items to an empty box selects the first one, "Red". Stored is "Green", so a link
         // that failed to show the field would be noticed. setCurrentText() on a box that is not
         // editable selects listed items only, so both test values must be in the list.
         box->addItems({"Red", "Green", "Blue"});
         return box;
     },
     [](QWidget* AW) { return QVariant(static_cast<QComboBox*>(AW)->currentText()); },
     [](QWidget* AW, const QVariant& AV) { static_cast<QComboBox*>(AW)->setCurrentText(AV.toString()); }},
    {"check box", ftBoolean, false, true, [](QWidget& AForm) { return new QCheckBox(&AForm); },
     [](QWidget* AW) { return QVariant(static_cast<QCheckBox*>(AW)->isChecked()); },
     [](QWidget* AW, const QVariant& AV) { static_cast<QCheckBox*>(AW)->setChecked(AV.toBool()); }},
    {"spin box", ftInteger, 7, 42,
     [](QWidget& AForm) {
         auto* box = new QSpinBox(&AForm);
         // setValue() clamps to this range, so the stored 7 and the typed 42 must lie inside it.
         box->setRange(0, 100);
         return box;
     },
     [](QWidget* AW) { return QVariant(static_cast<QSpinBox*>(AW)->value()); },
     [](QWidget* AW, const QVariant& AV) { static_cast<QSpinBox*>(AW)->setValue(AV.toInt()); }},
    {"date-time edit", ftDateTime, Morning, Morning.addDays(1).addSecs(3600),
     [](QWidget& AForm) { return new QDateTimeEdit(&AForm); },
     [](QWidget* AW) { return QVariant(static_cast<QDateTimeEdit*>(AW)->dateTime()); },
     [](QWidget* AW, const QVariant& AV) { static_cast<QDateTimeEdit*>(AW)->setDateTime(AV.toDateTime()); }},
};

struct TCase {
    const TKind* Kind;
    TReadOnlyMode Mode;
};

// Seven kinds in three modes give 21 cases. The loop takes each kind by reference because the case
// keeps its address; the address of a loop copy would dangle.
std::vector<TCase> AllCases()
{
    std::vector<TCase> cases;
    for (const TKind& kind : Kinds)
        for (TReadOnlyMode mode : {romEditable, romField, romDataSet})
            cases.push_back({&kind, mode});
    return cases;
}

// GoogleTest wants unique parameter names of letters, digits and underscores. "line edit read-only
// field" has spaces and a hyphen, so the text goes through TestNameOf first.
std::string CaseName(const ::testing::TestParamInfo<TCase>& AInfo)
{
    static const char* const modes[] = {"editable", "read-only field", "read-only data set"};
    return TestSupport::TestNameOf(std::string(AInfo.param.Kind->Name) + " " + modes[AInfo.param.Mode]);
}

class BoundWidget : public ::testing::TestWithParam<TCase> {
protected:
    void SetUp() override
    {
        const TKind& kind = *GetParam().Kind;
        FRows.AddField("C_Value", kind.Type, kind.Type == ftString ? 40 : 0);
        FRows.Open();
        // The NULL row gives the test a neighbour to move to, where the widget must drop the first
        // row's value.
        for (const QVariant& v : {kind.Stored, QVariant()}) {
            FRows.Append();
            FRows.FieldByName("C_Value").SetValue(v);
            FRows.Post();
        }
        FRows.First();
    }
    TqxField& Field() { return FRows.FieldByName("C_Value"); }

    // Members are destroyed in reverse order, so the data set goes first while the form and the
    // bound widget still exist.
    QWidget FForm;
    TqxDataSet FRows;
};

}  // namespace

TEST_P(BoundWidget, ShowsTheRowEditsAndPostsOrRefusesInput)
{
    const TKind& kind = *GetParam().Kind;
    const TReadOnlyMode mode = GetParam().Mode;
    QWidget* control = kind.Make(FForm);
    new TqxFieldLink(control, &FRows, "C_Value");
    EXPECT_EQ(kind.Shown(control), Shown(kind, kind.Stored));

    // The mode is set after binding, so the link has to pass the change on to a widget that is
    // already showing the field.
    if (mode == romField)
        Field().SetReadOnly(true);
    else if (mode == romDataSet)
        FRows.SetReadOnly(true);
    const bool readOnly = mode != romEditable;
    // Line, text, spin and date-time editors have a readOnly property; a combo box and a check box
    // have none and are disabled instead. The lambda below reads the state anew at each call,
    // since it changes during the test.
    const bool hasReadOnly = control->property("readOnly").isValid();
    const auto takesInput = [&] {
        return hasReadOnly ? !control->property("readOnly").toBool() : control->isEnabled();
    };
    EXPECT_EQ(takesInput(), !readOnly);

    // Neither readOnly nor a disabled state stops a widget's own setters, so the value does change
    // here even in a read-only case, and the link has to put the field's value back.
    kind.Enter(control, kind.Typed);
    if (readOnly) {
        EXPECT_EQ(FRows.State(), dsBrowse) << "no edit begins";
        EXPECT_EQ(kind.Shown(control), Shown(kind, kind.Stored)) << "the widget shows the field again";
        EXPECT_EQ(Field().Value(), kind.Stored);
        Field().SetReadOnly(false);
        FRows.SetReadOnly(false);
        EXPECT_TRUE(takesInput());
        return;
    }
    EXPECT_EQ(FRows.State(), dsEdit) << "the user's change starts an edit";
    FRows.Post();
    // Both sides go through Shown because a rich text field may hold markup around the typed
    // "plain".
    EXPECT_EQ(Shown(kind, Field().Value()), Shown(kind, kind.Typed));

    // The widget follows the cursor to the next row (NULL) and back.
    FRows.Next();
    EXPECT_NE(kind.Shown(control), Shown(kind, kind.Typed));
    FRows.Prior();
    EXPECT_EQ(kind.Shown(control), Shown(kind, kind.Typed));

    // A cancelled edit shows the stored value again.
    kind.Enter(control, kind.Stored);
    EXPECT_EQ(FRows.State(), dsEdit);
    // The post above made Typed the stored value, so cancelling returns to Typed and not to the
    // first row's original value.
    FRows.Cancel();
    EXPECT_EQ(kind.Shown(control), Shown(kind, kind.Typed));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoundWidget, ::testing::ValuesIn(AllCases()), CaseName);

namespace {

class DataSetModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRows.AddField("C_ID", ftInteger);
        FRows.AddField("C_Name", ftString, 40);
        FRows.AddField("C_Done", ftBoolean);
        FRows.Open();
        for (int i = 1; i <= 4; ++i) {
            FRows.Append();
            FRows.FieldByName("C_ID").SetValue(i);
            FRows.FieldByName("C_Name").SetValue(QString("row %1").arg(i));
            // Rows 2 and 4 start as done. The check box edit in the first test adds row 3, which
            // is why its filter later finds three rows.
            FRows.FieldByName("C_Done").SetValue(i % 2 == 0);
            FRows.Post();
        }
        FRows.First();
    }
    // Reads column 1, which is C_Name as long as the model shows the fields in the order they were
    // added.
    static QStringList Names(const QAbstractItemModel& AModel)
    {
        QStringList names;
        for (int r = 0; r < AModel.rowCount(); ++r)
            names << AModel.index(r, 1).data().toString();
        return names;
    }

    TqxDataSet FRows;
};

}  // namespace

// The steps build on each other: edits, cursor position and handlers carry over from one block to
// the next, so moving a block changes what later ones expect.
TEST_F(DataSetModel, ReadsTheVisibleRowsFollowsTheCursorAndWritesThroughTheDataSet)
{
    TqxDataSetModel model(&FRows);
    QSignalSpy cursor(&model, &TqxDataSetModel::CurrentRowChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "C_Name");
    EXPECT_EQ(Names(model), (QStringList{"row 1", "row 2", "row 3", "row 4"}));
    EXPECT_EQ(model.index(1, 2).data(Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(model.CurrentRow(), 0);

    FRows.Last();
    EXPECT_EQ(model.CurrentRow(), 3);
    // The jump from row 0 to row 3 is reported once, not once per row passed.
    EXPECT_EQ(cursor.count(), 1);

    // An edit of a row moves the cursor there and posts through the data set's events.
    int posts = 0;
    FRows.AfterPost = TDataSetNotifyEvent(this, [&](TqxDataSet&) { ++posts; });
    // The cursor stands on row 3 here. Each setData() moves it to its own row, edits and posts, so
    // two calls give two posts and leave the cursor on row 2, where C_Done is read below.
    EXPECT_TRUE(model.setData(model.index(1, 1), "second"));
    EXPECT_TRUE(model.setData(model.index(2, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(FRows.State(), dsBrowse);
    EXPECT_EQ(FRows.FieldByName("C_Done").AsBoolean(), true);
    EXPECT_EQ(model.CurrentRow(), 2);
    EXPECT_EQ(Names(model), (QStringList{"row 1", "second", "row 3", "row 4"}));
    EXPECT_EQ(resets.count(), 0) << "rows that stay in their places keep a view's selection";

    // A refused post is cancelled and answers false; the row keeps its value.
    FRows.BeforePost = TDataSetNotifyEvent(this, [](TqxDataSet&) { throw EAbort(); });
    // The exception must not leave setData(): it cancels the edit, so the data set is back in
    // browse state and not stuck in a half-made change.
    EXPECT_FALSE(model.setData(model.index(0, 1), "refused"));
    EXPECT_EQ(FRows.State(), dsBrowse);
    EXPECT_EQ(model.index(0, 1).data().toString(), "row 1");
    // With this handler left in place, the setData() of "x" below would answer false because of
    // it, and the read-only check would prove nothing.
    FRows.BeforePost = {};

    // The row being edited shows its edit; filters and sorts reset the rows.
    FRows.Edit();
    FRows.FieldByName("C_Name").SetValue("typing");
    EXPECT_EQ(model.index(0, 1).data().toString(), "typing");
    FRows.Cancel();
    FRows.SetFilter("C_Done = TRUE");
    FRows.SetFiltered(true);
    EXPECT_EQ(Names(model), (QStringList{"second", "row 3", "row 4"}));
    // Setting the filter text and switching it on give one reset together.
    EXPECT_EQ(resets.count(), 1);
    FRows.SetFiltered(false);
    // The true asks for descending order, so the row with C_ID 4 comes first.
    FRows.SortBy({{"C_ID", true}});
    EXPECT_EQ(Names(model), (QStringList{"row 4", "row 3", "second", "row 1"}));

    // Read-only fields and data sets are not editable in the model either.
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    FRows.FieldByName("C_Name").SetReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 1), "x"));
    // C_Done is not read-only itself, so its check box loses the flag through the data set alone.
    FRows.SetReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsUserCheckable);
}

TEST_F(DataSetModel, OnlyTheNamedColumnsAndEmptyOnceTheDataSetDies)
{
    auto rows = std::make_unique<TqxDataSet>();
    rows->AddField("C_ID", ftInteger);
    rows->AddField("C_Name", ftString, 40);
    rows->Open();
    rows->Append();
    rows->FieldByName("C_Name").SetValue("only");
    rows->Post();
    // A name without a field is left out and does not fail. C_Name becomes column 0 although it is
    // the second field, and ColumnOfField() finds it regardless of case.
    TqxDataSetModel model(rows.get(), {"C_Name", "C_Missing"});
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.ColumnOfField("c_name"), 0);
    EXPECT_EQ(model.index(0, 0).data().toString(), "only");
    // The model outlives its data set here; it must forget the pointer and report no rows instead
    // of reading through it.
    rows.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.DataSet(), nullptr);
}
