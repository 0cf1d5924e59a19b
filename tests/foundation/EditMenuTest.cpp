/*
 * Drives the shared edit popup menu by sending context-menu events to widgets in a shown window
 * and reading back the menu's visibility, target and actions. Add places a widget in the window,
 * RightClick delivers the event and tells whether the menu opened, and Run refreshes the enabled
 * states before it triggers an action. The menu comes from a static accessor and is not owned by
 * the fixture, so its state carries over unless it is hidden and its global switch restored. The
 * last test stands apart from the fixture and covers the tool bar helpers and the popup forwarder.
 */
#include "FoundationTest.h"
#include "HookEditPopupMenu.h"
#include "TestSupport.h"
#include "qxDxBarUtils.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

// The rich-text table's in-place editor: a text box that must never get the shared menu.
class TRVTableInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};

// A control of our own whose class name marks it as an edit.
class TNumberEdit : public QWidget {
    Q_OBJECT
public:
    // Q_OBJECT gives the class its own meta-object, so its name can be read at run time. The inner
    // box is created as a child, so Qt frees it with the control and it can be found among the
    // control's children.
    explicit TNumberEdit(QWidget* AParent = nullptr) : QWidget(AParent), Inner(new QLineEdit(this)) {}
    // A click on the outer control is expected to make this box the menu's target, not the control
    // itself.
    QLineEdit* Inner;
};

namespace {

// gtest builds a new fixture for each test, so Window starts out empty every time. Widgets added
// to its layout become its children and are freed with it; tests must not delete them.
class EditMenuTest : public FoundationTest {
protected:
    void SetUp() override
    {
        // The base fixture is prepared first, before the menu is asked for.
        FoundationTest::SetUp();
        Menu = THookEditPopupMenu::Sole();
        ASSERT_NE(Menu, nullptr);
        Window.resize(300, 300);
        // A layout constructed with a widget as its parent installs itself there, which is why the
        // pointer is not kept: Add reaches it through Window.layout().
        new QVBoxLayout(&Window);
    }
    // The menu outlives the test, so one left open would still be showing when the next test
    // starts.
    void TearDown() override { Menu->Menu()->hide(); }

    // Returns the pointer it was given with its concrete type, so a test can create, add and keep
    // a widget in one line.
    template <class T>
    T* Add(T* widget)
    {
        Window.layout()->addWidget(widget);
        Window.show();
        return widget;
    }

    // Right-clicks the widget as the window system reports it; true when the shared menu opened.
    bool RightClick(QWidget* w)
    {
        // Hiding first means that a visible menu at the end can only come from this event, not
        // from an earlier click.
        Menu->Menu()->hide();
        const QPoint local(4, 4);
        QContextMenuEvent request(QContextMenuEvent::Mouse, local, w->mapToGlobal(local));
        // sendEvent delivers at once and does not take ownership, so the event may live on the
        // stack and its handler has finished before visibility is read.
        QApplication::sendEvent(w, &request);
        return Menu->Menu()->isVisible();
    }

    // Triggers the action as the menu would: enabled for the target's state of now.
    void Run(QAction* AAction)
    {
        // The tests change text and selection after the menu has opened, so the states worked out
        // at that time may be stale. A disabled action ignores trigger(), and without the check
        // below such a step would fail only later, as a puzzling text mismatch.
        Menu->UpdateActions();
        EXPECT_TRUE(AAction->isEnabled()) << AAction->objectName().toStdString();
        AAction->trigger();
    }

    // Separators are written as "-", so a comparison covers the grouping as well as the order and
    // the hot-key marks.
    QStringList Captions() const
    {
        QStringList captions;
        for (QAction* a : Menu->Menu()->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return captions;
    }

    THookEditPopupMenu* Menu = nullptr;
    QWidget Window;
};

TEST_F(EditMenuTest, TextBoxesWithoutAMenuOfTheirOwnGetTheSharedMenu)
{
    auto* plain = Add(new QLineEdit);
    auto* own = Add(new QLineEdit);
    own->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* memo = Add(new QPlainTextEdit);
    auto* combo = Add(new QComboBox);
    // An editable combo box is what has a line edit; before this call lineEdit() returns null, so
    // it must come before the table below is built.
    combo->setEditable(true);
    auto* comboWithMenu = Add(new QComboBox);
    comboWithMenu->setEditable(true);
    // The policy is set on the combo box while the click goes to its line edit, so the menu has to
    // respect the policy of the surrounding combo box too.
    comboWithMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* table = Add(new TRVTableInplaceEdit);
    auto* number = Add(new TNumberEdit);
    auto* button = Add(new QWidget);

    struct Case {
        const char* Name;
        QWidget* Clicked;
        QWidget* Target;  // null: the shared menu stays closed
    };
    // The memo is clicked through its viewport, the child that receives mouse input in a scroll
    // area, yet the memo itself must become the target because it holds the text.
    const Case cases[] = {
        {"plain edit", plain, plain},
        {"edit with its own menu", own, nullptr},
        {"memo, through its viewport", memo->viewport(), memo},
        {"combo box edit", combo->lineEdit(), combo->lineEdit()},
        {"edit of a combo box with its own menu", comboWithMenu->lineEdit(), nullptr},
        {"rich-text table editor", table, nullptr},
        {"control named as an edit", number, number->Inner},
        {"no text box", button, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // One column gives both expectations: a null target means closed, anything else means open
        // with that target.
        EXPECT_EQ(RightClick(c.Clicked), c.Target != nullptr);
        if (c.Target) {
            EXPECT_EQ(Menu->Target(), c.Target);
        }
    }
    // The last case leaves the menu closed, so it is opened again on a plain edit before its
    // captions are read.
    RightClick(plain);
    EXPECT_EQ(Captions(), (QStringList{"&Undo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Select &All"}));
    EXPECT_EQ(Menu->acEditCopy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));

    // The switch is static and so reaches beyond this test. The check between the two calls is
    // non-fatal, which ensures that the menu is switched on again even if it fails.
    THookEditPopupMenu::InitiaLize(false);
    EXPECT_FALSE(RightClick(plain)) << "switched off";
    THookEditPopupMenu::InitiaLize(true);
}

TEST_F(EditMenuTest, ActionsFollowSelectionReadOnlyPasswordAndClipboard)
{
    struct Case {
        const char* Name;
        bool ReadOnly;
        bool Password;
        bool Selected;
        bool ClipboardText;
        bool Cut, Copy, Paste, Delete;
    };
    // Cut and Delete need a selection in a writable box. Copy works in a read-only box but not in
    // a password box, and Paste is off where the box is read-only or the clipboard is empty.
    const Case cases[] = {
        {"selection", false, false, true, true, true, true, true, true},
        {"no selection", false, false, false, true, false, false, true, false},
        {"read-only with a selection", true, false, true, true, false, true, true, false},
        {"password with a selection", false, true, true, false, false, false, false, false},
    };
    auto* edit = Add(new QLineEdit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // One box serves all rows, so every row sets each condition anew. The text goes first
        // because setText drops the selection.
        edit->setText(QStringLiteral("lunch at noon"));
        edit->setReadOnly(c.ReadOnly);
        edit->setEchoMode(c.Password ? QLineEdit::Password : QLineEdit::Normal);
        if (c.Selected)
            edit->setSelection(0, 5);
        else
            edit->deselect();
        if (c.ClipboardText)
            QGuiApplication::clipboard()->setText(QStringLiteral("tea"));
        else
            QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(RightClick(edit));
        EXPECT_EQ(Menu->acEditCut->isEnabled(), c.Cut);
        EXPECT_EQ(Menu->acEditCopy->isEnabled(), c.Copy);
        EXPECT_EQ(Menu->acEditPaste->isEnabled(), c.Paste);
        EXPECT_EQ(Menu->acEditDel->isEnabled(), c.Delete);
        // Select All stays available in every row, even without a selection or in a read-only box.
        EXPECT_TRUE(Menu->acSelectAll->isEnabled());
    }
}

// The steps build on each other: "lunch at noon" loses "lunch " by Cut, gets it back at the end by
// Paste, loses it again by Undo and finally loses "at " by Delete. A step moved or removed changes
// the expectations after it.
TEST_F(EditMenuTest, TheActionsWorkOnTheTextBoxTheMenuOpenedFor)
{
    auto* edit = Add(new QLineEdit);
    auto* other = Add(new QLineEdit);
    edit->setText(QStringLiteral("lunch at noon"));
    ASSERT_TRUE(RightClick(edit));
    other->setFocus();  // the actions keep to the box the menu opened for
    Run(Menu->acSelectAll);
    EXPECT_EQ(edit->selectedText(), "lunch at noon");
    edit->setSelection(0, 6);
    Run(Menu->acEditCut);
    EXPECT_EQ(edit->text(), "at noon");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "lunch ");
    // Moves the cursor to the end without selecting, so Paste inserts there and replaces nothing.
    edit->end(false);
    Run(Menu->acEditPaste);
    EXPECT_EQ(edit->text(), "at noonlunch ");
    Run(Menu->acUnDo);
    EXPECT_EQ(edit->text(), "at noon");
    edit->setSelection(0, 3);
    Run(Menu->acEditDel);
    EXPECT_EQ(edit->text(), "noon");
}

TEST_F(EditMenuTest, TheMenuKeyOpensTheMenuOverTheTextBoxUnderTheMouse)
{
    auto* edit = Add(new QLineEdit);
    auto* focused = Add(new QLineEdit);
    // The positions are mapped to the screen below, so the window has to be on it first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    focused->setFocus();
    const QPoint mouse = edit->mapToGlobal(QPoint(5, 5));
    QCursor::setPos(mouse);
    // Some platforms ignore requests to move the pointer; the test is then skipped, as its premise
    // does not hold.
    if (QCursor::pos() != mouse)
        GTEST_SKIP() << "this platform cannot move the mouse";
    // The event goes to the focused box with a position inside it. Box and position therefore both
    // differ from the pointer's, which shows that the pointer decides the target and the place of
    // the menu.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(2, 2), focused->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(focused, &request);
    ASSERT_TRUE(Menu->Menu()->isVisible());
    EXPECT_EQ(Menu->Target(), edit);
    EXPECT_EQ(Menu->Menu()->pos(), mouse);
}

TEST(BarUtils, LinksAreFoundDeletedAndStrippedOfHotKeys)
{
    QToolBar bar;
    QAction* file = bar.addAction(QStringLiteral("&File"));
    QAction* save = bar.addAction(QIcon(QPixmap(16, 16)), QStringLiteral("&Save"));  // icon only: keeps its mark
    QAction* print = bar.addAction(QStringLiteral("Print && &Preview"));
    QAction elsewhere(QStringLiteral("elsewhere"));
    EXPECT_EQ(TqxDxBarUtils::IndexOf(&bar, print), 2);
    EXPECT_EQ(TqxDxBarUtils::IndexOf(&bar, &elsewhere), -1);

    // In "Print && &Preview" the doubled mark stands for a literal ampersand and becomes one,
    // while the single mark before the P disappears, giving "Print & Preview".
    TqxDxBarUtils::StripHotKey(&bar);
    EXPECT_EQ(file->text(), "File");
    EXPECT_EQ(save->text(), "&Save");
    EXPECT_EQ(print->text(), "Print & Preview");
    // "File" alone does not tell where its mark stood, so the original texts have to be remembered
    // for this to work.
    TqxDxBarUtils::UnStripHotKey(&bar);
    EXPECT_EQ(file->text(), "&File");
    EXPECT_EQ(print->text(), "Print && &Preview");

    TqxDxBarUtils::SetVisible(save, false);
    EXPECT_FALSE(TqxDxBarUtils::GetVisible(save));

    QMenu menu;
    menu.addAction(file);
    // Index 0 is the File action. With false it leaves the bar but is not freed, so its link in
    // the menu survives.
    TqxDxBarUtils::Delete(&bar, 0, false);
    EXPECT_EQ(bar.actions().size(), 2);
    EXPECT_EQ(menu.actions().size(), 1) << "only this bar lost the link";
    // A QPointer turns null when its object is destroyed, so freeing can be checked without
    // touching the dead action.
    QPointer<QAction> watched = save;
    TqxDxBarUtils::Clear(&bar, true);
    EXPECT_TRUE(bar.actions().isEmpty());
    EXPECT_TRUE(watched.isNull()) << "freed items";
    // The bar must still accept repaints once it has been cleared.
    EXPECT_TRUE(bar.updatesEnabled());

    TqxDxPopupMenu forwarder;
    forwarder.Popup(10, 10);  // nothing attached: nothing happens
    {
        // This menu is destroyed at the end of the block while the forwarder still refers to it;
        // afterwards the forwarder must report null, not a dangling pointer.
        QMenu shared;
        forwarder.SetDxPopupMenu(&shared);
        forwarder.Popup(10, 10);
        EXPECT_TRUE(shared.isVisible());
    }
    EXPECT_EQ(forwarder.dxPopupMenu(), nullptr) << "a freed menu is let go";
}

}  // namespace

#include "EditMenuTest.moc"
