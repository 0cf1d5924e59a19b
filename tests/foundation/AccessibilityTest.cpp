// What a screen reader is told of the windows: the kind of each base form, and a name for every control a user
// reaches, taken from what a sighted user reads beside it.
#include "FoundationTest.h"
#include "qxAccessibility.h"
#include "qxBaseForm.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

using AccessibilityTest = FoundationTest;

QAccessible::Role RoleOf(QWidget* AW)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(AW);
    return face ? face->role() : QAccessible::NoRole;
}

TEST_F(AccessibilityTest, TheMainWindowIsAFrameAnEmbeddedPageAPanelAndTheRestDialogs)
{
    TqxBaseForm main;
    TqxBaseForm dialog;
    TqxAppWindowBaseForm appWindow;
    QWidget host;
    auto* page = new TqxBaseForm(&host);
    page->setWindowFlags(Qt::Widget);
    Application::SetMainForm(&main);
    EXPECT_EQ(RoleOf(&main), QAccessible::Window);
    EXPECT_EQ(RoleOf(&appWindow), QAccessible::Window);
    EXPECT_EQ(RoleOf(&dialog), QAccessible::Dialog);
    EXPECT_EQ(RoleOf(page), QAccessible::Pane);
    Application::SetMainForm(nullptr);
    EXPECT_EQ(RoleOf(&main), QAccessible::Dialog);
}

TEST_F(AccessibilityTest, ControlsWithoutANameTakeTheTextBesideThem)
{
    QWidget window;
    auto* grid = new QGridLayout(&window);
    // "Remind: [before due date] [1] [day(s)]": the amount box is named by the check box that starts its row.
    auto* remind = new QCheckBox(QStringLiteral("&Remind:"), &window);
    auto* when = new QComboBox(&window);
    auto* amount = new QComboBox(&window);
    amount->setEditable(true);
    grid->addWidget(remind, 0, 0);
    grid->addWidget(when, 0, 1);
    grid->addWidget(amount, 0, 2);
    auto* subjectLabel = new QLabel(QStringLiteral("S&ubject:"), &window);
    auto* subject = new QLineEdit(&window);
    grid->addWidget(subjectLabel, 1, 0);
    grid->addWidget(subject, 1, 1);
    auto* own = new QSpinBox(&window);
    own->setAccessibleName(QStringLiteral("Copies"));
    grid->addWidget(new QLabel(QStringLiteral("Number:"), &window), 2, 0);
    grid->addWidget(own, 2, 1);
    auto* row = new QHBoxLayout;
    grid->addLayout(row, 3, 0, 1, 3);
    auto* location = new QLineEdit(&window);
    row->addWidget(new QLabel(QStringLiteral("&Location:"), &window));
    row->addWidget(location);
    // Placed by hand, without a layout: the button that fills it names it.
    auto* groups = new QPushButton(QStringLiteral("&Groups..."), &window);
    auto* chosen = new QLineEdit(&window);
    chosen->setReadOnly(true);
    TqxAccessibility::SetNamedBy(chosen, groups);

    TqxAccessibility::NameControls(&window);
    EXPECT_EQ(amount->lineEdit()->accessibleName(), QStringLiteral("Remind:"));
    EXPECT_EQ(amount->accessibleName(), QStringLiteral("Remind:"));
    EXPECT_EQ(subject->accessibleName(), QStringLiteral("Subject:"));
    EXPECT_EQ(own->accessibleName(), QStringLiteral("Copies")) << "a name the window gave stays";
    EXPECT_EQ(location->accessibleName(), QStringLiteral("Location:"));
    EXPECT_EQ(chosen->accessibleName(), QStringLiteral("Groups..."));

    // A language switch renames what was named from the texts, and only that.
    remind->setText(QStringLiteral("提醒(&R)："));
    groups->setText(QStringLiteral("分组(&G)..."));
    TqxAccessibility::NameControls(&window);
    EXPECT_EQ(amount->accessibleName(), QStringLiteral("提醒(R)："));
    EXPECT_EQ(chosen->accessibleName(), QStringLiteral("分组(G)..."));
    EXPECT_EQ(own->accessibleName(), QStringLiteral("Copies"));
}

TEST_F(AccessibilityTest, AControlNothingOnTheScreenNamesTakesTheCataloguesText)
{
    QWidget window;
    auto* list = new QComboBox(&window);
    TqxAccessibility::SetNameKey(list, QStringLiteral("ToolBarMoreCommands"));
    EXPECT_EQ(list->accessibleName(), QStringLiteral("More Commands"));
    TqxAccessibility::NameControls(&window);
    EXPECT_EQ(list->accessibleName(), QStringLiteral("More Commands"));
}

}  // namespace
