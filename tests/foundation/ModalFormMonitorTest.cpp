/*
 * Checks the program-wide record of modal windows: how its count, stack and top form move as modal
 * loops nest, when the main form asks for a dialog to be brought forward, and which windows count
 * as ancestors of the current dialog. Observations during a modal loop are made in callbacks
 * queued with TestSupport::OnNextModal. The monitor and the main form setting are shared by the
 * whole program, so a test has to undo what it sets before its widgets go out of scope.
 */
#include "FoundationTest.h"
#include "ModalFormMonitor.h"
#include "TestSupport.h"
#include "qxBaseForm.h"
#include "qxForms.h"
#include "qxMessages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <vector>

namespace {

// Holds what the monitor reports at one moment. Top is kept for comparing addresses only.
struct Snapshot {
    int Count;
    int StackSize;
    QWidget* Top;
};

Snapshot Take()
{
    const TModalFormMonitor& monitor = TModalFormMonitor::Sole();
    return {monitor.ShowingModalFormCount(), monitor.ShowingModalFormStackSize(), monitor.ShowingModalForm()};
}

TEST_F(FoundationTest, CountAndStackFollowNestedModalWindows)
{
    // The order of declaration matters: inner is a child of outer and has to be destroyed first,
    // or outer would delete an object that lives on the stack.
    TqxBaseForm outer;
    TqxBaseForm inner(&outer);
    std::vector<Snapshot> seen;

    // outer -> inner (ours) -> a Qt message box (not ours: counted, not stacked); each closed from its own loop.
    TestSupport::OnNextModal([&](QWidget*) {
        seen.push_back(Take());
        // The next callback is queued before the next window opens, because the opening call does
        // not return until that callback has closed the window.
        TestSupport::OnNextModal([&](QWidget*) {
            seen.push_back(Take());
            TestSupport::OnNextModal([&](QWidget* box) {
                seen.push_back(Take());
                static_cast<QMessageBox*>(box)->done(QMessageBox::Ok);
            });
            QMessageBox::information(&inner, QStringLiteral("t"), QStringLiteral("text"));
            seen.push_back(Take());
            inner.SetModalResult(mrOk);
        });
        EXPECT_EQ(inner.ShowModal(), mrOk);
        seen.push_back(Take());
        // Rejecting makes ShowModal return mrCancel, while inner above returns the mrOk that was
        // set on it.
        outer.reject();  // Escape or the close button
    });
    EXPECT_EQ(outer.ShowModal(), mrCancel);
    seen.push_back(Take());

    // The first three entries are taken on the way in and the last three on the way out. With the
    // Qt box open the count is 3 but the stack stays at 2 with inner on top; each window that
    // closes then takes one off the count.
    const std::vector<Snapshot> expected = {{1, 1, &outer}, {2, 2, &inner}, {3, 2, &inner},
                                            {2, 2, &inner}, {1, 1, &outer}, {0, 0, nullptr}};
    // Stops the test here if a callback was missed, since the loop indexes both vectors together.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].Count, expected[i].Count);
        EXPECT_EQ(seen[i].StackSize, expected[i].StackSize);
        EXPECT_EQ(seen[i].Top, expected[i].Top);
    }
    EXPECT_FALSE(TModalFormMonitor::Sole().HasCurrDialogWindow());
}

// A main form that counts the requests to bring the modal dialog to the front.
class TCountingForm : public TqxBaseForm {
public:
    using TqxBaseForm::TqxBaseForm;
    int BringRequests = 0;

protected:
    // Counts the request and still hands the message to the base class, so the form handles it as
    // it otherwise would.
    bool PrivateMessage(TqxMessageEvent& AMessage) override
    {
        if (AMessage.Msg() == QXM_BRING_DIALOG_TO_FRONT)
            ++BringRequests;
        return TqxBaseForm::PrivateMessage(AMessage);
    }
};

TEST_F(FoundationTest, ActivatingTheMainFormBringsAForeignModalDialogBack)
{
    struct Case {
        const char* Name;
        bool IsMainForm;
        bool DialogOwnedByForm;  // the form is then an ancestor of the dialog
        bool DialogShows;
        int BringRequests;
    };
    const Case cases[] = {
        {"dialog of another window", true, false, true, 1},
        {"dialog of the form itself", true, true, true, 0},
        {"no dialog showing", true, false, false, 0},
        {"not the main form", false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new form for each case starts the counter at 0. It and otherWindow are declared before
        // the dialog, so the dialog is destroyed before its parent.
        TCountingForm form;
        QWidget otherWindow;
        if (c.IsMainForm)
            Application::SetMainForm(&form);
        TqxBaseForm dialog(c.DialogOwnedByForm ? static_cast<QWidget*>(&form) : &otherWindow);
        // sendEvent runs the activation handler at once. sendPostedEvents then delivers whatever
        // was posted to the form, so a request that travels as a posted message is counted before
        // the result is compared.
        auto activate = [&] {
            QEvent activation(QEvent::WindowActivate);
            QCoreApplication::sendEvent(&form, &activation);
            QCoreApplication::sendPostedEvents(&form);
        };
        if (c.DialogShows) {
            TestSupport::OnNextModal([&](QWidget*) {
                activate();
                dialog.SetModalResult(mrOk);
            });
            dialog.ShowModal();
        } else {
            activate();
        }
        EXPECT_EQ(form.BringRequests, c.BringRequests);
        // The form is about to be destroyed, so the application must not keep pointing to it.
        Application::SetMainForm(nullptr);
    }
}

TEST_F(FoundationTest, TheMessageBoxOwnerAndItsParentsAreAncestorsOfTheDialogWindow)
{
    TModalFormMonitor& monitor = TModalFormMonitor::Sole();
    QWidget window;
    QWidget panel(&window);
    QWidget unrelated;
    // Registering panel makes panel itself and its parent window ancestors of the current dialog,
    // though no box is open; unrelated is outside that parent chain.
    monitor.SetOwnerWndHandleOfShowingMessageBox(&panel);
    EXPECT_TRUE(monitor.HasCurrDialogWindow());
    EXPECT_TRUE(monitor.IsAncestorOfCurrDialogWindow(&panel));
    EXPECT_TRUE(monitor.IsAncestorOfCurrDialogWindow(&window));
    EXPECT_FALSE(monitor.IsAncestorOfCurrDialogWindow(&unrelated));
    monitor.ClearShowingMessageBox();
    EXPECT_FALSE(monitor.HasShowingMessageBox());
    EXPECT_FALSE(monitor.IsAncestorOfCurrDialogWindow(&window));
}

}  // namespace
