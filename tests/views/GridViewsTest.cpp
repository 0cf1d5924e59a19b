// The list views, the grid helpers and the customizer over a small in-memory model whose header names its fields.
#include "GridViewCustomizer.h"
#include "qxCxGridUtils.h"
#include "qxDB.h"
#include "qxDateTime.h"
#include "qxEditControls.h"
#include "qxValueUtils.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Rows of (C_ID, C_ParentID, C_Title); a parent 0 is none.
std::unique_ptr<QStandardItemModel> MakeRows(const std::vector<std::tuple<int, int, QString>>& ARows)
{
    // The model is created at its full size, because setData on an index outside the model is
    // refused and the value would be lost.
    auto model = std::make_unique<QStandardItemModel>(int(ARows.size()), 3);
    model->setHorizontalHeaderLabels({"C_ID", "C_ParentID", "C_Title"});
    for (int r = 0; r < int(ARows.size()); ++r) {
        const auto& [id, parent, title] = ARows[size_t(r)];
        model->setData(model->index(r, 0), id);
        // Parent 0 is stored as an invalid QVariant, so the cell is empty rather than holding 0:
        // {1, 0, "a"} gets no parent, {2, 1, "b"} gets 1.
        model->setData(model->index(r, 1), parent == 0 ? QVariant() : QVariant(parent));
        model->setData(model->index(r, 2), title);
    }
    return model;
}

// The column's name is the view's name and the field joined without a separator, as in
// "grdListMainViewC_Title". Stored settings and FindByName use this full name, while sorting goes
// by the field name alone.
TqxGridColumn Column(const QString& AView, const QString& AField, int AWidth, bool AVisible = true)
{
    TqxGridColumn column;
    column.Name = AView + AField;
    column.FieldName = AField;
    // Drops the two characters of the "C_" prefix: "C_ParentID" gives the caption "ParentID".
    column.Caption = AField.mid(2);
    column.Width = AWidth;
    column.Visible = AVisible;
    return column;
}

// Builds one grid with a table view and a card view over the same four rows, afresh for each test.
// The columns are ID, ParentID and Title, each 80 wide and visible, so a test only states what it
// changes.
class GridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory is static and has to be in place before a test creates a setting: the tests
        // cast SortInfo() to TDataSetSortInfo, and a setting without such an object would give
        // them a null pointer.
        TGridViewSetting::SetSortInfoFactory([] { return std::make_unique<TDataSetSortInfo>(); });
        // Rows 1, 2 and 3 form a chain of parents, and 4 stands alone; the tree tests depend on
        // this shape.
        rows = MakeRows({{1, 0, "a"}, {2, 1, "b"}, {3, 2, "c"}, {4, 0, "d"}});
        grid = std::make_unique<TqxGrid>("grdList");
        table = grid->AddTableView("grdListMainView");
        card = grid->AddCardView("grdListCardView");
        for (const char* field : {"C_ID", "C_ParentID", "C_Title"})
            table->Columns().Add(Column(table->Name(), field, 80));
        table->SetSourceModel(rows.get());
        card->SetSourceModel(rows.get());
        // Runs after the table has its columns, since the card view gets its own from them. A test
        // that changes a table column's card options has to copy again.
        TqxCxGridUtils::CopyFieldsFromTableViewToCardView(*table, *card);
    }

    // Column names in their current order with the view's name cut off, so "grdListMainViewC_ID"
    // reads "C_ID".
    QStringList Order() const
    {
        QStringList names;
        for (int i = 0; i < table->Columns().Count(); ++i)
            names << table->Columns().Item(i).Name.mid(table->Name().length());
        return names;
    }

    // Declared before the grid, so it is destroyed after it: the views are given a plain pointer
    // to this model.
    std::unique_ptr<QStandardItemModel> rows;
    std::unique_ptr<TqxGrid> grid;
    // Both views come from the grid, which the fixture owns; these pointers are valid only while
    // it lives.
    TqxGridTableView* table = nullptr;
    TqxGridCardView* card = nullptr;
};

// The layout goes from the grid to a setting, to text, to a second setting and back to the grid.
// Values are checked one by one, then the whole text is compared, which also covers stored
// properties that have no check of their own.
TEST_F(GridFixture, LoadThenApplyLeavesTheGridAsItWas)
{
    TqxGridColumns& columns = table->Columns();
    // The order is now Title, ID, ParentID, so the positions below refer to the moved columns:
    // Item(1) is C_ID and Item(0) is C_Title.
    columns.Move(2, 0);
    columns.Item(1).Visible = false;
    columns.Item(0).Width = 150;
    columns.SetSortOrder(columns.Item(0), gsoDescending);
    card->SetCardWidth(260);
    card->SetLayoutDirection(qcldVertical);

    TGridViewSetting setting;
    TcxGridViewCustomizer customizer(grid.get());
    customizer.LoadFromGrid(setting);
    const QString stored = setting.AsString();

    TGridViewSetting read(QString(), stored);
    customizer.ApplyToGrid(read);
    EXPECT_EQ(Order(), QStringList({"C_Title", "C_ID", "C_ParentID"}));
    EXPECT_FALSE(columns.Item(1).Visible);
    EXPECT_EQ(columns.Item(0).Width, 150);
    ASSERT_EQ(columns.SortedItems().size(), 1u);
    EXPECT_EQ(columns.SortedItems().front()->FieldName, "C_Title");
    EXPECT_EQ(columns.SortedItems().front()->SortOrder, gsoDescending);
    EXPECT_EQ(card->CardWidth(), 260);
    EXPECT_EQ(card->LayoutDirection(), qcldVertical);
    TGridViewSetting again;
    customizer.LoadFromGrid(again);
    EXPECT_EQ(again.AsString(), stored);
}

// Two stored columns meet a table of three. The order cannot be taken over, but width, visibility
// and sort are still matched by name, so C_ID becomes 30 wide although its place stays the same.
TEST_F(GridFixture, AStoredLayoutOfAnotherColumnCountKeepsTheOrderButAppliesTheRest)
{
    TGridViewSetting setting;
    // The values after the name are the width, whether the column is visible and whether it is
    // fixed.
    setting.AddColumn("grdListMainViewC_Title", 40, false, false);
    setting.AddColumn("grdListMainViewC_ID", 30, true, false);
    qobject_cast<TDataSetSortInfo*>(setting.SortInfo())->AddField("C_ID", sdAscending);
    // No column has this field, so it is skipped when applied and C_ID remains the only sorted
    // column.
    qobject_cast<TDataSetSortInfo*>(setting.SortInfo())->AddField("C_Gone", sdAscending);
    TcxGridViewCustomizer(grid.get()).ApplyToGrid(setting);

    EXPECT_EQ(Order(), QStringList({"C_ID", "C_ParentID", "C_Title"}));
    EXPECT_FALSE(table->Columns().FindByName("grdListMainViewC_Title")->Visible);
    EXPECT_EQ(table->Columns().FindByName("grdListMainViewC_ID")->Width, 30);
    ASSERT_EQ(table->Columns().SortedItems().size(), 1u);
    EXPECT_EQ(table->Columns().SortedItems().front()->FieldName, "C_ID");
    // The card view always takes the stored order.
    EXPECT_EQ(card->Columns().Item(0).FieldName, "C_Title");
}

// Customizable goes to the grid's column and StoredFixed to the setting. StartVisible is the
// column's state before the setting is applied, Expected the state after it.
struct TFixedCase {
    const char* Name;
    bool Customizable;
    bool StoredFixed;
    bool StartVisible;
    bool Expected;
};

class FixedAndCustomizable : public GridFixture, public ::testing::WithParamInterface<TFixedCase> {};

// Stored visible false throughout: what decides is the pair of flags.
TEST_P(FixedAndCustomizable, DecideTheColumnsVisibility)
{
    TqxGridColumn& column = *table->Columns().FindByName("grdListMainViewC_Title");
    // Both properties belong to the live column and must be set before ApplyToGrid, which decides
    // from them.
    column.VisibleForCustomization = GetParam().Customizable;
    column.Visible = GetParam().StartVisible;
    TGridViewSetting setting;
    setting.AddColumn("grdListMainViewC_Title", 80, false, GetParam().StoredFixed);
    TcxGridViewCustomizer(grid.get()).ApplyToGrid(setting);
    EXPECT_EQ(column.Visible, GetParam().Expected);
}

// A customizable column is shown if fixed and otherwise takes the stored false. One that is not
// customizable is hidden unless fixed, and then stays as it was. The start value is the opposite
// of the expected one in the first three cases, so there a column left untouched would fail.
INSTANTIATE_TEST_SUITE_P(GridViewCustomizer, FixedAndCustomizable,
                         ::testing::Values(TFixedCase{"CustomizableNotFixed", true, false, true, false},
                                           TFixedCase{"CustomizableFixed", true, true, false, true},
                                           TFixedCase{"NotCustomizableNotFixed", false, false, true, false},
                                           TFixedCase{"NotCustomizableFixedUntouched", false, true, true, true}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// The stretch column gets what the other visible columns leave of the client width, with 0 as the
// lower limit.
TEST_F(GridFixture, TheStretchColumnNeverGetsANegativeWidth)
{
    table->resize(300, 200);
    TqxGridColumns& columns = table->Columns();
    // 5000 and the 80 of the second column far exceed the view's 300, so the remainder is negative
    // and is cut to 0.
    columns.Item(0).Width = 5000;
    TcxGridViewCustomizer customizer(grid.get());
    customizer.AutoSetStretchColumnWidth("grdListMainViewC_Title");
    EXPECT_EQ(columns.Item(2).Width, 0);
    columns.Item(0).Width = 10;
    columns.Item(1).Width = 10;
    customizer.AutoSetStretchColumnWidth("grdListMainViewC_Title");
    // The other two take 10 + 10 = 20. ClientWidth() is used instead of 300 because the frame may
    // take part of the view's width.
    EXPECT_EQ(columns.Item(2).Width, table->ClientWidth() - 20);
}

TEST_F(GridFixture, BandedCaptionsCarryTheirBandAndBandsOrderByTheirFirstStoredColumn)
{
    TqxGridColumns& columns = table->Columns();
    // AddBand returns the number by which columns and Band() refer to the band. It stays the same
    // when the band moves; only Position changes.
    const int general = columns.AddBand("General");
    const int more = columns.AddBand("");
    columns.Item(0).BandIndex = more;
    columns.Item(1).BandIndex = general;
    columns.Item(2).BandIndex = general;
    // The band's caption goes in front with " | " between; a band with an empty caption adds
    // nothing, so C_ID reads just "ID".
    EXPECT_EQ(TqxCxGridUtils::GetColumnCaption(*table, columns.Item(2)), "General | Title");
    EXPECT_EQ(TqxCxGridUtils::GetColumnCaption(*table, columns.Item(0)), "ID");
    // Bands are compared without regard to case. Two captions without a band count as the same
    // band, but one with and one without do not.
    EXPECT_TRUE(TqxCxGridUtils::ColumnInSameBand("General | Title", "general | Start"));
    EXPECT_FALSE(TqxCxGridUtils::ColumnInSameBand("General | Title", "Title"));
    EXPECT_TRUE(TqxCxGridUtils::ColumnInSameBand("Title", "Start"));

    TGridViewSetting setting;
    for (const char* name : {"C_ParentID", "C_Title", "C_ID"})
        setting.AddColumn(QString("grdListMainView") + name, 50, true, false);
    TcxGridViewCustomizer customizer(grid.get());
    customizer.ApplyToGrid(setting);
    // C_ParentID is stored first and belongs to "General", so that band leads; the band of C_ID
    // follows because its only column is stored last.
    EXPECT_EQ(columns.Band(general).Position, 0);
    EXPECT_EQ(columns.Band(more).Position, 1);
    TGridViewSetting loaded;
    customizer.LoadFromGrid(loaded);
    EXPECT_EQ(loaded.Columns(0).ColumnName(), "grdListMainViewC_ParentID");
    EXPECT_EQ(loaded.Columns(2).ColumnName(), "grdListMainViewC_ID");
}

TEST_F(GridFixture, GridModeStartsAt200RowsAndFetchesOnDemand)
{
    QStandardItemModel many(450, 1);
    many.setHorizontalHeaderLabels({"C_ID"});
    table->SetSourceModel(&many);
    // The count passed in decides, not the 450 rows of the model: 199 leaves all rows present, 200
    // exposes only the first 200.
    TqxCxGridUtils::AutoSetGridModeProperty(*table, 199);
    EXPECT_EQ(table->model()->rowCount(), 450);
    TqxCxGridUtils::AutoSetGridModeProperty(*table, 200);
    EXPECT_EQ(table->model()->rowCount(), 200);
    ASSERT_TRUE(table->model()->canFetchMore({}));
    table->model()->fetchMore({});
    EXPECT_EQ(table->model()->rowCount(), 400);
    // Row 420 lies beyond the 400 fetched so far, so focusing it has to fetch the last 50 first.
    // Without that the focus would have no row to go to.
    table->SetFocusedSourceRow(420);
    EXPECT_EQ(table->model()->rowCount(), 450);
    EXPECT_EQ(table->FocusedSourceRow(), 420);
}

TEST_F(GridFixture, TheTreeHangsRowsUnderTheirParentsAndALoopStaysAtTheTop)
{
    // Rows 1 to 3 are a chain, 4 and 5 form a loop, and 6 names a parent 9 that no row has.
    auto loop = MakeRows({{1, 0, "a"}, {2, 1, "b"}, {3, 2, "c"}, {4, 5, "d"}, {5, 4, "e"}, {6, 9, "orphan"}});
    TqxGridTreeList tree("tlList");
    tree.SetParentFieldName("C_ParentID");
    TqxCxGridUtils::CopyFieldsFromTableViewToTreeList(*table, tree);
    tree.SetSourceModel(loop.get());
    TqxParentIDProxyModel& nodes = tree.TreeModel();
    QStringList top;
    for (int r = 0; r < nodes.rowCount(); ++r)
        top << nodes.index(r, 2).data().toString();
    // 4 and 5 name each other: both stay top-level, as does the row whose parent is not listed.
    EXPECT_EQ(top, QStringList({"a", "d", "e", "orphan"}));
    const QModelIndex a = nodes.index(0, 0);
    // The inner index is b, the first child of a; c is the first child of b.
    const QModelIndex c = nodes.index(0, 0, nodes.index(0, 0, a));
    EXPECT_EQ(c.siblingAtColumn(2).data().toString(), "c");
    EXPECT_TRUE(TqxCxGridUtils::IsAncestorNode(a, c));
    EXPECT_FALSE(TqxCxGridUtils::IsAncestorNode(c, a));
    EXPECT_EQ(TqxCxGridUtils::GetRecordIDOfNode(tree, c), 3);
    // An invalid index stands for no node and gives InvalidID, so callers need not check the index
    // first.
    EXPECT_EQ(TqxCxGridUtils::GetRecordIDOfNode(tree, {}), TqxUtils::InvalidID);
    // The position counts through the whole tree; under its own parent b, c is row 0.
    EXPECT_EQ(nodes.AbsoluteIndexOf(c), 2);

    // Takes record ids and selects their rows: 3 and 5 are source rows 2 and 4, and 77 has no row
    // and is passed over.
    TqxCxGridUtils::RestoreSelection(tree, {3, 5, 77});
    EXPECT_EQ(tree.SelectedSourceRows(), std::vector<int>({2, 4}));
}

// The indentation and the expand glyphs are drawn in the first column shown: a hidden first column takes them
// nowhere.
TEST_F(GridFixture, TheTreeIsDrawnInItsFirstShownColumn)
{
    TqxGridTreeList tree("tlList");
    tree.SetParentFieldName("C_ParentID");
    TqxCxGridUtils::CopyFieldsFromTableViewToTreeList(*table, tree);
    tree.SetSourceModel(rows.get());
    EXPECT_EQ(tree.treePosition(), 0);
    tree.Columns().Item(0).Visible = false;
    // Visible is set on the column first and Changed() is called after it; the checks below expect
    // the tree to have hidden the column and moved its indentation by then.
    tree.Columns().Changed();
    EXPECT_TRUE(tree.isColumnHidden(0));
    EXPECT_EQ(tree.treePosition(), 1);

    // "+" and "-" on any cell of a row unfold and fold it.
    const QModelIndex a = tree.TreeModel().index(0, 0);
    tree.setCurrentIndex(a.siblingAtColumn(2));
    QTest::keyClick(&tree, Qt::Key_Plus);
    EXPECT_TRUE(tree.isExpanded(a));
    QTest::keyClick(&tree, Qt::Key_Minus);
    EXPECT_FALSE(tree.isExpanded(a));
}

// A key typed on a row, or the click that gives the list the focus, never opens the cell's editor; F2 does, and so
// does a second click on the row; Escape leaves the cell as it was and Undo takes back a committed edit.
TEST_F(GridFixture, InPlaceEditingStartsOnlyWithF2OrASecondClickAndUndoTakesItBack)
{
    // AnyKeyPressed and DoubleClicked are left out, so a typed letter does not start an edit.
    table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    grid->resize(400, 200);
    grid->show();
    grid->activateWindow();
    // Keyboard focus needs an active window. Without one focusWidget() could be null, and the key
    // events below would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    const QModelIndex title = table->ColumnsModel().index(0, 2);
    // Only a visible line edit counts, since a closed editor can remain a child of the table until
    // the event loop deletes it.
    const auto editing = [this] {
        for (const QLineEdit* editor : table->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return true;
        return false;
    };
    const auto cellText = [this] { return rows->index(0, 2).data().toString(); };
    const QPoint cell = table->visualRect(title).center();
    // Qt delays the editor of a click on a selected item until the double-click interval has
    // passed, to tell the two apart. Checking sooner would find no editor even where one is about
    // to open.
    const auto clickAndWait = [&] {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::qWait(QApplication::doubleClickInterval() + 200);
    };

    // The list as a page shows it: the first row current and selected, the list focused. The user's first click on
    // that row, and a key typed there, edit nothing.
    table->setFocus();
    // The row is made current and selected beforehand, so the first click already meets the
    // condition under which SelectedClicked would open an editor.
    table->SetFocusedSourceRow(0);
    table->SelectSourceRow(0, true);
    clickAndWait();
    EXPECT_FALSE(editing()) << "the click that focused the list";
    QTest::keyClick(table, Qt::Key_Plus, {}, 0);
    QTest::keyClicks(table, "x");
    EXPECT_FALSE(editing());
    EXPECT_EQ(cellText(), "a");

    // A second click on the row opens the editor; Escape leaves the cell as it was.
    clickAndWait();
    ASSERT_TRUE(editing()) << "a second click on the current row";
    // The keys go to the widget with the focus, which is the editor now; sent to the table they
    // would not reach its text.
    QTest::keyClicks(QApplication::focusWidget(), "zz");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(editing());
    EXPECT_EQ(cellText(), "a");

    // F2 opens it; the typed text is committed, Undo puts the old text back.
    QTest::keyClick(table, Qt::Key_F2);
    ASSERT_TRUE(editing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Selecting everything makes the typed text replace "a" instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, "renamed");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits a moment later
    EXPECT_EQ(cellText(), "renamed");
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cellText(), "a");
    // Ctrl+Z has used up the only recorded edit, so a further undo finds nothing and returns
    // false.
    EXPECT_FALSE(table->UndoInPlaceEdit()) << "one edit, taken back once";
}

TEST_F(GridFixture, AColumnKeptHiddenInTheTreeReturnsToTheTableWithItsVisibility)
{
    TqxGridColumn& title = *table->Columns().FindByName("grdListMainViewC_Title");
    // An empty caption arrives in the tree as a single space, as checked below.
    title.Caption.clear();
    // Has to come before the copy, which reads this flag: the column is still created in the tree,
    // but hidden.
    TqxCxGridManager::GetTableViewWrapper(*table).SetAvailableInTreeList(title, false);
    TqxGridTreeList tree("tlList");
    TqxCxGridUtils::CopyFieldsFromTableViewToTreeList(*table, tree);
    TqxGridColumn* treeTitle = TqxCxGridUtils::GetColumnByFieldName(tree, "C_Title");
    ASSERT_NE(treeTitle, nullptr);
    EXPECT_FALSE(treeTitle->Visible);
    EXPECT_EQ(treeTitle->Caption, " ");
    tree.Columns().Move(tree.Columns().IndexOf(treeTitle), 0);
    // The table's column is hidden before the sync to show that the sync sets it: it ends visible,
    // as it was when copied, and does not take the false of the tree's column. The order does
    // follow the tree, where the title was moved to the front.
    title.Visible = false;
    TqxCxGridUtils::SyncLayoutFromTreeListToTableView(tree, *table);
    EXPECT_TRUE(title.Visible);
    EXPECT_EQ(Order(), QStringList({"C_Title", "C_ID", "C_ParentID"}));
}

TEST_F(GridFixture, AWrapperGoesWithItsView)
{
    // The manager is shared by the whole process and may already hold wrappers of other views, so
    // the test compares with the count at the start.
    const int before = TqxCxGridManager::Sole().WrapperCount();
    {
        TqxGridTableView view("grdOther");
        // The first request for a view's wrapper creates it, which accounts for the one added; the
        // end of the block destroys the view and its wrapper goes too.
        TqxCxGridManager::GetTableViewWrapper(view).SetQxAlternateCaption(Column("grdOther", "C_Icon", 20), "Icon");
        EXPECT_EQ(TqxCxGridManager::Sole().WrapperCount(), before + 1);
    }
    EXPECT_EQ(TqxCxGridManager::Sole().WrapperCount(), before);
}

TEST_F(GridFixture, TheCardViewShowsItsCaptionRowFirstWhateverTheSettingSays)
{
    TqxCxGridManager::GetTableViewWrapper(*table).SetIsCaptionRowInCardView(
        *table->Columns().FindByName("grdListMainViewC_Title"), true);
    // The copy made in SetUp came before the caption flag was set, so the card view is filled
    // again to receive it.
    TqxCxGridUtils::CopyFieldsFromTableViewToCardView(*table, *card);
    TGridViewSetting setting;
    // The setting places the title second and hides it. The caption flag outweighs both, so the
    // card still shows it in first place.
    setting.AddColumn("grdListMainViewC_ID", 50, true, false);
    setting.AddColumn("grdListMainViewC_Title", 50, false, false);
    setting.AddColumn("grdListMainViewC_ParentID", 50, true, false);
    TcxGridViewCustomizer(grid.get()).ApplyToGrid(setting);
    EXPECT_EQ(card->Columns().Item(0).FieldName, "C_Title");
    EXPECT_TRUE(card->Columns().Item(0).Visible);
    EXPECT_EQ(card->VisibleRowColumns().front(), 0);
}

// A priority picked by name, a date, a date with its time and a yes/no value, in a row with values and one without.
TEST(GridCellEditors, CellsShowAndEditAsTheirColumnSays)
{
    QStandardItemModel rows(2, 4);
    rows.setHorizontalHeaderLabels({"C_Priority", "C_Due", "C_DueAt", "C_Done"});
    const QDateTime due(QDate(2024, 6, 3), QTime(9, 30));
    // Both date columns receive the same date and time; only the editor kind decides whether the
    // time is shown.
    for (int c = 0; c < 4; ++c)
        rows.setData(rows.index(0, c), QList<QVariant>{3, due, due, 1}[c]);
    // Priority 2 has no pick item below, and the two date cells of this row stay empty.
    rows.setData(rows.index(1, 0), 2);
    rows.setData(rows.index(1, 3), 0);
    TqxGridTableView view("grdListMainView");
    const std::pair<const char*, TqxGridEditorKind> kinds[] = {
        {"C_Priority", gekImageCombo}, {"C_Due", gekDate}, {"C_DueAt", gekDateTime}, {"C_Done", gekCheckBox}};
    for (const auto& [field, kind] : kinds) {
        TqxGridColumn column = Column(view.Name(), field, 80);
        column.EditorKind = kind;
        view.Columns().Add(column);
    }
    view.Columns().Item(0).PickItems = {{"Low", 1, {}}, {"High", 3, {}}};
    view.SetSourceModel(&rows);
    // This is the view's own model, which formats and converts. Edits are made through it and then
    // checked in rows, where the raw values are stored.
    QAbstractItemModel& model = *view.model();

    EXPECT_EQ(model.index(0, 0).data().toString(), "High");
    // A value without an item shows nothing rather than the bare number.
    EXPECT_EQ(model.index(1, 0).data().toString(), "");
    view.Columns().Item(0).ShowDescriptions = false;
    EXPECT_EQ(model.index(0, 0).data().toString(), "");
    view.Columns().Item(0).ShowDescriptions = true;
    EXPECT_EQ(model.index(0, 1).data().toString(), DateToStr(EncodeDate(2024, 6, 3)));
    EXPECT_EQ(model.index(0, 2).data().toString(), ShortDateTimeToStr(EncodeDateTime(2024, 6, 3, 9, 30, 0, 0)));
    EXPECT_EQ(model.index(1, 1).data().toString(), "");
    // A check box column has no display text at all; its state is available only through
    // CheckStateRole.
    EXPECT_FALSE(model.index(0, 3).data().isValid());
    EXPECT_EQ(model.index(0, 3).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.index(1, 3).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(model.flags(model.index(1, 3)) & Qt::ItemIsUserCheckable);
    ASSERT_TRUE(model.setData(model.index(1, 3), Qt::Checked, Qt::CheckStateRole));
    // The source receives 1, not the number of Qt::Checked, which is 2.
    EXPECT_EQ(rows.index(1, 3).data(), QVariant(1));

    QSignalSpy editing(&view.Columns(), &TqxGridColumns::EditingStarted);
    QAbstractItemDelegate& delegate = *view.itemDelegate();
    // The delegate is called directly, so neither a shown window nor focus is needed. The editor
    // is a child of the view but is deleted first, as the pointer is declared after the view, and
    // so leaves its parent in time.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&view, {}, model.index(0, 0)));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(editing.count(), 1);
    delegate.setEditorData(combo, model.index(0, 0));
    EXPECT_EQ(combo->currentText(), "High");
    combo->setCurrentIndex(0);
    delegate.setModelData(combo, &model, model.index(0, 0));
    // Index 0 of the combo is "Low" with the value 1; the item's value is stored, not its index.
    EXPECT_EQ(rows.index(0, 0).data(), QVariant(1));

    // The date edit starts empty for a cell without a date; cleared, it stores none.
    editor.reset(delegate.createEditor(&view, {}, model.index(1, 1)));
    auto* date = qobject_cast<TDropDownDateEdit*>(editor.get());
    ASSERT_NE(date, nullptr);
    delegate.setEditorData(date, model.index(1, 1));
    EXPECT_TRUE(date->IsNull());
    date->SetValue(EncodeDate(2025, 1, 2));
    delegate.setModelData(date, &model, model.index(1, 1));
    EXPECT_EQ(rows.index(1, 1).data().toDateTime().date(), QDate(2025, 1, 2));
    // The same editor is loaded with a cell that has a date, so the null stored next really clears
    // a value.
    delegate.setEditorData(date, model.index(0, 1));
    date->SetValue(EditorNullDate);
    delegate.setModelData(date, &model, model.index(0, 1));
    EXPECT_TRUE(rows.index(0, 1).data().isNull());

    // Turning Editing off takes away the checkable flag even though the column keeps its check box
    // editor.
    view.Columns().Item(3).Editing = false;
    EXPECT_FALSE(model.flags(model.index(1, 3)) & Qt::ItemIsUserCheckable);
}

}  // namespace

namespace {

// Fields is the sort as stored, in order of precedence; Expected is the complete clause, including
// its leading space.
struct TSortCase {
    const char* Name;
    std::vector<std::pair<QString, TSortDirection>> Fields;
    QString Expected;
};

class SortOfStoredFields : public ::testing::TestWithParam<TSortCase> {};

// The sort of a stored setting names its fields in text another user may have written.
TEST_P(SortOfStoredFields, KeepsOnlyTheTablesColumnsWrittenAsTheirOwnNames)
{
    TDataSetSortInfo sort;
    for (const auto& [field, direction] : GetParam().Fields)
        sort.AddField(field, direction);
    // The list holds the table's own column names. A field is kept only if the whole of it equals
    // an entry, ignoring case, and the entry's spelling is written: "c_title" becomes C_TITLE.
    // Ascending adds no keyword, descending adds DESC.
    EXPECT_EQ(sort.AsSQL({"C_ID", "C_TITLE", "C_STARTTIME"}), GetParam().Expected);
}

// A name followed by further text equals no entry and is dropped, while the C_ID after it is kept.
// If no field remains the result is empty, without a bare ORDER BY.
INSTANTIATE_TEST_SUITE_P(
    DataSetSortInfo, SortOfStoredFields,
    ::testing::Values(
        TSortCase{
            "Known", {{"c_title", sdAscending}, {"C_StartTime", sdDescending}}, " ORDER BY C_TITLE,C_STARTTIME DESC"},
        TSortCase{"Injected", {{"C_Title; DELETE FROM T_Event", sdAscending}, {"C_ID", sdAscending}}, " ORDER BY C_ID"},
        TSortCase{"Unknown", {{"C_Gone", sdAscending}}, ""}, TSortCase{"Empty", {}, ""}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
