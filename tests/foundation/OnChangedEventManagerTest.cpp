/*
 * Checks that a TOnChangedEventManager silences the change handlers of the controls registered
 * with it and brings them back. The fixture connects a counter to every control and registers the
 * same controls with the manager; ChangeEverything then alters them all, and Fired adds up what
 * got through. Suspensions nest, so each DisableEvents needs its EnableEvents before the handlers
 * run again.
 */
#include "FoundationTest.h"
#include "OnChangedEventManager.h"
#include "UIUtils.h"
#include "qxException.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace {

// A record editor's controls, each counting how often its change handler ran.
class EditorControls : public FoundationTest {
protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        // The items go in before the counters are connected, because the first item added moves
        // the current index and would be counted.
        combo.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        QObject::connect(&first, &QRadioButton::toggled, [this] { ++radioClicks; });
        QObject::connect(&second, &QRadioButton::toggled, [this] { ++radioClicks; });
        QObject::connect(&combo, &QComboBox::currentIndexChanged, [this] { ++comboChanges; });
        QObject::connect(&edit, &QLineEdit::textChanged, [this] { ++editChanges; });
        manager.SetRadioButtonArray({&first, &second});
        manager.SetEditPropertiesArray({&combo});
        manager.AddObjectEvent(&edit, QStringLiteral("OnChange"));
    }

    // Every call gives each control a value it does not have yet, since Qt sends no change signal
    // for an equal one. The combo index goes round 0, 1, 2, 0.
    void ChangeEverything()
    {
        (first.isChecked() ? second : first).setChecked(true);
        combo.setCurrentIndex((combo.currentIndex() + 1) % 3);
        edit.setText(edit.text() + QLatin1Char('x'));
    }

    int Fired() const { return radioClicks + comboChanges + editChanges; }

    // Declared before its child controls so that it is destroyed after them; otherwise it would
    // delete members it does not own.
    QWidget form;
    QRadioButton first{&form};
    QRadioButton second{&form};
    QComboBox combo{&form};
    QLineEdit edit{&form};
    TOnChangedEventManager manager;
    int radioClicks = 0, comboChanges = 0, editChanges = 0;
};

TEST_F(EditorControls, LoadingValuesFiresNoHandlerAndTheHandlersComeBack)
{
    manager.DisableEvents();
    ChangeEverything();
    EXPECT_EQ(Fired(), 0);
    manager.EnableEvents();

    ChangeEverything();
    EXPECT_GT(radioClicks, 0);
    EXPECT_EQ(comboChanges, 1);
    EXPECT_EQ(editChanges, 1);
}

TEST_F(EditorControls, NestedSuspensionsRestoreTheFirstHandlers)
{
    manager.DisableEvents();
    manager.DisableEvents();
    manager.EnableEvents();
    ChangeEverything();
    EXPECT_EQ(Fired(), 0) << "the inner level restored the handlers it found: none";
    manager.EnableEvents();
    EXPECT_EQ(TUIUtils::DisabledEventCount(), 0);
    ChangeEverything();
    EXPECT_GT(Fired(), 0);
}

TEST_F(EditorControls, AnErrorWhileLoadingLeavesNoHandlerOff)
{
    // The suspension is a local object, so unwinding the exception ends it before the checks below
    // run.
    EXPECT_THROW(
        {
            TOnChangedEventsSuspension suspension(manager);
            ChangeEverything();
            throw EConvertError(QStringLiteral("bad value"));
        },
        EConvertError);
    EXPECT_EQ(Fired(), 0);
    EXPECT_EQ(TUIUtils::DisabledEventCount(), 0);
    ChangeEverything();
    EXPECT_EQ(comboChanges, 1);
    EXPECT_EQ(editChanges, 1);
}

}  // namespace
