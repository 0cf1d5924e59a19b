// The colour combo box bound to a label field.

#include "qxDBColorImageComboBox.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// The data set is declared outside the inner block so that it outlives the combo box. Field value
// 2 picks "Business", and NULL leaves the box with no item, which differs from 0, the value of
// "None".
TEST(DBColorImageComboBox, ShowsTheFieldAndWritesTheUsersChoice)
{
    TqxDataSet rows;
    rows.AddField(QStringLiteral("C_LabelID"), ftInteger);
    rows.Open();
    for (const QVariant& label : {QVariant(2), QVariant()}) {
        rows.Append();
        rows.FieldByName(QStringLiteral("C_LabelID")).SetValue(label);
        rows.Post();
    }
    rows.First();
    {
        TqxDBColorImageComboBox combo;
        combo.Properties()->AddItem(QStringLiteral("None"), clNone, 0, 0);
        combo.Properties()->AddItem(QStringLiteral("Important"), clRed, 1, 0);
        combo.Properties()->AddItem(QStringLiteral("Business"), clBlue, 2, 0);
        combo.SetDataSource(&rows);
        combo.SetDataField(QStringLiteral("C_LabelID"));
        EXPECT_EQ(combo.currentText(), "Business");
        rows.Next();
        EXPECT_EQ(combo.currentIndex(), -1) << "NULL shows no item";
        EXPECT_EQ(rows.State(), dsBrowse);

        // From index -1 the Down key goes to the first item, so the field gets 0 and stops being
        // NULL. The second press moves on to "Important" and writes 1 within the same edit.
        QTest::keyClick(&combo, Qt::Key_Down);
        EXPECT_EQ(combo.currentText(), "None");
        EXPECT_EQ(rows.State(), dsEdit);
        EXPECT_EQ(rows.FieldByName(QStringLiteral("C_LabelID")).AsInteger(), 0);
        QTest::keyClick(&combo, Qt::Key_Down);
        EXPECT_EQ(rows.FieldByName(QStringLiteral("C_LabelID")).AsInteger(), 1);
        rows.Cancel();
        EXPECT_EQ(combo.currentIndex(), -1);
    }
    // Moving the cursor makes the data set notify whatever is still bound to it, so a link left
    // behind by the destroyed box would show up here.
    EXPECT_NO_THROW(rows.First()) << "a freed combo box left its data set";
}

}  // namespace
