// The data checker in an editor of offscreen widgets: which control a failing column finds, and what a failed
// check shows and focuses; the binding of a widget to a field.
#include "EmbeddedRecordsFixture.h"
#include "TestSupport.h"
#include "UIUtils.h"
#include "qxDBBinding.h"
#include "qxDataChecker.h"
#include "qxDataSchema.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Folds the listed options into one bit set, so the order does not matter and a repeated option
// changes nothing. An empty list gives 0, the same as the editor's default.
constexpr TCtrlFindOptions Opt(std::initializer_list<TCtrlFindOption> options)
{
    TCtrlFindOptions set = 0;
    for (TCtrlFindOption o : options)
        set |= CtrlFindOptionBit(o);
    return set;
}

// An editor form with a few edits; the map, when asked for, pairs the mapped edit with a column of no table.
class TEditor : public IDataEditor {
public:
    // The edits exist before this body runs, because the member initializers have already made
    // them. They have no parent until the loop hands them to Form, which then deletes them as its
    // children.
    TEditor()
    {
        auto* layout = new QVBoxLayout(&Form);
        for (auto* e : {Decoy, Candidate, Mapped}) {
            e->setParent(&Form);
            layout->addWidget(e);
        }
        // Neither name can answer a search by name: "edtComment" holds neither column, and
        // "edtStart" lacks the "Time" of C_StartTime. Mapped can therefore be found through the
        // map alone, and finding Decoy is an error in every case.
        Decoy->setObjectName("edtComment");
        Mapped->setObjectName("edtStart");
        DataSet.AddField("C_Name", ftString, 40);
        DataSet.AddField("C_StartTime", ftDateTime);
        DataSet.Open();
    }
    TCtrlFindOptions GetCtrlFindOptions() override { return Options; }
    QWidget* GetRootControl() override { return &Form; }
    void FillCtrlFieldMap(TCtrlFieldMap& AMap) override { AMap.Add(Mapped, "C_StartTime"); }
    QString GetDefaultTableName() override { return DefaultTable; }

    TCtrlFindOptions Options = 0;
    // The map entry names no table, so this one stands for it when cfoMatchTableName is set: a
    // search for T_Event reaches Mapped, one for T_Task does not.
    QString DefaultTable = "T_Event";
    QDialog Form;
    QLineEdit* Decoy = new QLineEdit;
    QLineEdit* Candidate = new QLineEdit;
    QLineEdit* Mapped = new QLineEdit;
    TqxDataSet DataSet;
};

class DataCheckerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPersistence();
        TqxDataSchema::RegisterSoleClass<TPrefixSchema>();
    }
    // The schema registration is process-wide. The empty factory takes it back, so that a later
    // test starts without a schema.
    void TearDown() override { TqxDataSchema::RegisterSoleFactory({}); }
};

TEST_F(DataCheckerTest, FindsTheControlOfAColumnAsTheEditorsOptionsSay)
{
    struct Case {
        const char* What;
        TCtrlFindOptions Options;
        QString CandidateName;
        bool Bound;
        QString Field;
        QString Table;
        enum { None, Candidate, Mapped } Expected;
    };
    // The pairs differ in one thing at a time. "edtName" is missed by cfoSameName but found by
    // cfoNameContains. In the last case "StartTime" finds the map's C_StartTime although prefix
    // and table differ, because cfoMatchTableName is absent; "edtX" matches nothing, so the tree
    // cannot give the answer instead.
    const Case cases[] = {
        {"same name with prefix", Opt({cfoSameName}), "C_Name", false, "C_Name", "T_Folder", Case::Candidate},
        {"same name without prefix", Opt({cfoSameName}), "name", false, "C_Name", "T_Folder", Case::Candidate},
        {"a name that only contains it", Opt({cfoSameName}), "edtName", false, "C_Name", "T_Folder", Case::None},
        {"contains", Opt({cfoNameContains}), "edtName", false, "C_Name", "T_Folder", Case::Candidate},
        {"bound", Opt({cfoDataField}), "edtTitle", true, "c_name", "T_Folder", Case::Candidate},
        {"bound, tables must match", Opt({cfoDataField, cfoMatchTableName}), "edtTitle", true, "C_Name", "T_Folder",
         Case::None},
        {"map, default table", Opt({cfoCtrlFieldMap, cfoMatchTableName}), "StartTime", false, "C_StartTime", "T_Event",
         Case::Mapped},
        {"map, another table falls to the tree", Opt({cfoCtrlFieldMap, cfoMatchTableName, cfoSameName}), "StartTime",
         false, "C_StartTime", "T_Task", Case::Candidate},
        {"map, any table", Opt({cfoCtrlFieldMap}), "edtX", false, "StartTime", "T_Task", Case::Mapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh editor for each case keeps the object name and the field link of one case out of
        // the next.
        TEditor editor;
        editor.Options = c.Options;
        editor.Candidate->setObjectName(c.CandidateName);
        // The link names C_Name while the case asks for "c_name", so the comparison must ignore
        // case. The data set is given no table name here, which is why adding cfoMatchTableName
        // makes the same bound edit a miss for T_Folder.
        if (c.Bound)
            new TqxFieldLink(editor.Candidate, &editor.DataSet, "C_Name");
        QWidget* expected = c.Expected == Case::Candidate ? editor.Candidate
                            : c.Expected == Case::Mapped  ? editor.Mapped
                                                          : nullptr;
        EXPECT_EQ(TqxDataChecker::FindCtrl(editor, c.Field, c.Table), expected);
    }
}

TEST_F(DataCheckerTest, AFailedCheckFocusesTheBoundControlAndShowsTheMessage)
{
    TEditor editor;
    editor.Options = Opt({cfoDataField});
    new TqxFieldLink(editor.Candidate, &editor.DataSet, "C_Name");
    editor.Candidate->setText("old title");
    editor.Form.show();
    editor.Form.activateWindow();
    // A widget has the keyboard focus only in an active window. Without this wait the hasFocus
    // check below could fail for reasons that have nothing to do with the checker.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor.Form));
    // Focus starts away from the bound edit, so that a move to it, or the lack of one, can be
    // seen.
    editor.Decoy->setFocus();

    // Required and without a size limit. The message is built from the label "Name", not from the
    // column name C_Name.
    const TqxFieldDef nameDef("C_Name", "Name", ftString, true, 0);
    const TProc failing = [&] { throw EqxFieldCannotBeNullException("T_Folder", nameDef); };

    QString quietMsg;
    // The overload with a message argument returns the text there and opens no box.
    EXPECT_FALSE(TqxDataChecker::Check(failing, nullptr, quietMsg));
    EXPECT_EQ(quietMsg, QStringLiteral("Name cannot be empty!"));
    EXPECT_TRUE(editor.Decoy->hasFocus()) << "no editor, nothing focused";

    QString shown;
    QString selectedWhileShown;
    // The handler has to be in place before Check is called, because Check does not return until
    // the box is closed, and the handler is what closes it.
    TestSupport::OnNextModal([&](QWidget* box) {
        for (QLabel* l : box->findChildren<QLabel*>())
            shown += l->text();
        // Read while the box is still open, which proves that the edit was focused and its text
        // selected before the message appeared.
        selectedWhileShown = editor.Candidate->selectedText();
        qobject_cast<QDialog*>(box)->done(0);
    });
    EXPECT_FALSE(TqxDataChecker::Check(failing, &editor));
    EXPECT_TRUE(shown.contains(QStringLiteral("Name cannot be empty!"))) << shown.toStdString();
    // The form's focus (given back to it when the box closes) stands on the bound edit, its text selected.
    EXPECT_EQ(editor.Form.focusWidget(), editor.Candidate);
    EXPECT_EQ(selectedWhileShown, QStringLiteral("old title"));

    // Another exception of the family is shown without moving the focus; one of another kind passes through.
    shown.clear();
    // Back to Decoy, since the check above left the focus on Candidate and an unwanted move there
    // would go unnoticed.
    editor.Decoy->setFocus();
    TestSupport::OnNextModal([&](QWidget* box) {
        for (QLabel* l : box->findChildren<QLabel*>())
            shown += l->text();
        qobject_cast<QDialog*>(box)->done(0);
    });
    // The exception takes its text from the argument, so "disk full" in the box also shows that
    // the value reached the procedure.
    EXPECT_FALSE(TqxDataChecker::Check(TVarParaProc([](const QVariant& v) { throw Exception(v.toString()); }),
                                       QVariant("disk full"), &editor));
    EXPECT_TRUE(shown.contains(QStringLiteral("disk full")));
    EXPECT_EQ(editor.Form.focusWidget(), editor.Decoy);
    EXPECT_THROW(TqxDataChecker::Check(TProc([] { throw std::runtime_error("not ours"); }), &editor),
                 std::runtime_error);

    // The silent abort is refused without a box (a box would wait here for an answer), also quietly.
    QString abortMsg = "untouched";
    EXPECT_FALSE(TqxDataChecker::Check(TProc([] { throw EAbort(); }), &editor));
    EXPECT_FALSE(TqxDataChecker::Check(TProc([] { throw EAbort(); }), &editor, abortMsg));
    // The text started as "untouched", so an empty string means that Check cleared it rather than
    // left it alone.
    EXPECT_TRUE(abortMsg.isEmpty());

    QString none = "untouched";
    EXPECT_TRUE(TqxDataChecker::Check(TIntParaProc([](qint32) {}), 5, &editor));
    EXPECT_TRUE(TqxDataChecker::Check(TProc([] {}), &editor, none));
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(DataCheckerTest, ABoundWidgetFollowsTheRowAndPostsItsValue)
{
    TEditor editor;
    TqxDataSet& ds = editor.DataSet;
    for (const char* name : {"First", "Second"}) {
        ds.Append();
        ds.FieldByName("C_Name").SetAsString(name);
        ds.Post();
    }
    // The cursor goes to the first row before the link is made, so the edit has to take up the
    // current row on binding, without waiting for a move.
    ds.First();
    new TqxFieldLink(editor.Candidate, &ds, "C_Name");
    EXPECT_EQ(editor.Candidate->text(), QStringLiteral("First"));
    ds.Next();
    EXPECT_EQ(editor.Candidate->text(), QStringLiteral("Second"));

    // Typing starts an edit; the pending value reaches the field when the edit is posted on request.
    editor.Candidate->setText("Changed");
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(ds.FieldByName("C_Name").AsString(), QStringLiteral("Second"));
    // This hands the text to the field but does not post the row. The set is still editing, which
    // is why Cancel below can bring back "Second".
    TUIUtils::PostEditValue(editor.Candidate);
    EXPECT_EQ(ds.FieldByName("C_Name").AsString(), QStringLiteral("Changed"));

    // A cancelled edit shows the stored value again; a post writes what was typed.
    ds.Cancel();
    EXPECT_EQ(editor.Candidate->text(), QStringLiteral("Second"));
    editor.Candidate->setText("Typed");
    // No PostEditValue comes before this: posting the row must itself collect the text still
    // waiting in the edit.
    ds.Post();
    EXPECT_EQ(ds.FieldByName("C_Name").AsString(), QStringLiteral("Typed"));
}

}  // namespace
