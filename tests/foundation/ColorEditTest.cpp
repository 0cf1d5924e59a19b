#include "TestSupport.h"
#include "qxColorEdit.h"

#include <QColorDialog>
#include <gtest/gtest.h>

// The colour picked in the dialog becomes the value in its stored form and is told once; cancelling the dialog or
// setting the colour it has changes nothing.
TEST(ColorEdit, TakesThePickedColourAndTellsOnlyOfChanges)
{
    TqxColorEdit edit;
    QList<TColor> told;
    QObject::connect(&edit, &TqxColorEdit::ColorChanged, [&told](TColor AValue) { told << AValue; });

    const auto pick = [&edit](const QColor& AColor) {
        TestSupport::OnNextModal([AColor](QWidget* AWindow) {
            auto* dialog = qobject_cast<QColorDialog*>(AWindow);
            ASSERT_NE(dialog, nullptr);
            if (!AColor.isValid())
                return dialog->reject();
            dialog->setCurrentColor(AColor);
            dialog->accept();
        });
        edit.click();
    };
    pick(QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(edit.ColorValue(), TColor(0x332211)) << "$00BBGGRR";
    pick(QColor());
    edit.SetColorValue(TColor(0x332211));
    EXPECT_EQ(told, QList<TColor>{TColor(0x332211)});
}
