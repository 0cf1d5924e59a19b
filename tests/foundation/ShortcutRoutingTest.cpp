/*
 * Checks which shortcuts fire as the focus moves between two pages in one main form. One action
 * belongs to a frame on the first page, another to the main form, and key presses are sent to the
 * edit that has the focus. Counters raised by the actions tell which of them fired.
 */
#include "FoundationTest.h"
#include "qxBaseForm.h"
#include "qxBaseFrame.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A page embedded in the main window, with an edit to hold the focus.
TqxBaseForm* MakePage(QWidget* window, QLineEdit*& edit)
{
    auto* page = new TqxBaseForm(window);
    // Qt::Widget clears the window flags, so the form is laid out inside its parent instead of
    // opening as a window.
    page->setWindowFlags(Qt::Widget);
    edit = new QLineEdit(page);
    new QVBoxLayout(page);
    page->layout()->addWidget(edit);
    window->layout()->addWidget(page);
    return page;
}

QAction* MakeAction(QObject* owner, const QKeySequence& key, int& triggered)
{
    auto* action = new QAction(QStringLiteral("action"), owner);
    action->setShortcut(key);
    // The lambda holds a reference, so the counter must live as long as the action can fire.
    QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
    return action;
}

TEST_F(FoundationTest, AnEmbeddedPagesShortcutsFireOnlyWhileThePageHoldsTheFocus)
{
    TqxBaseForm window;
    new QVBoxLayout(&window);
    QLineEdit *notesEdit = nullptr, *tasksEdit = nullptr;
    TqxBaseForm* notes = MakePage(&window, notesEdit);
    MakePage(&window, tasksEdit);
    auto* frame = new TqxBaseFrame(notes);  // a frame on the notes page: its actions go with that page
    notes->layout()->addWidget(frame);
    int frameTriggered = 0, windowTriggered = 0;
    MakeAction(frame, QKeySequence(Qt::CTRL | Qt::Key_K), frameTriggered);
    MakeAction(&window, QKeySequence(Qt::CTRL | Qt::Key_J), windowTriggered);

    window.show();
    window.activateWindow();
    // Qt matches shortcuts against the active window, so without activation the counts below would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    tasksEdit->setFocus();
    QTest::keyClick(tasksEdit, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(frameTriggered, 0) << "another page holds the focus";
    QTest::keyClick(tasksEdit, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(windowTriggered, 1) << "the window's own actions fire wherever the focus is";

    notesEdit->setFocus();
    QTest::keyClick(notesEdit, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(frameTriggered, 1);
}

}  // namespace
