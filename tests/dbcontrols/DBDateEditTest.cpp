// The date editor bound to the fields of a data set.

#include "qxDBDateEdit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Two rows: the first without a date, the second on 10 February 2024; dates written yyyy-mm-dd.
class DBDateEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings();
        FormatSettings().ShortDateFormat = QStringLiteral("yyyy-mm-dd");
        Rows.AddField(QStringLiteral("C_StartDate"), ftDate);
        Rows.AddField(QStringLiteral("C_CalendarID"), ftInteger);
        Rows.Open();
        for (const QVariant& date : {QVariant(), VarFromDateTime(EncodeDate(2024, 2, 10))}) {
            Rows.Append();
            Rows.FieldByName(QStringLiteral("C_StartDate")).SetValue(date);
            Rows.Post();
        }
        Rows.First();
        Edit = std::make_unique<TqxDBDateEdit>();
        Edit->SetDataSourceOfDate(&Rows);
        Edit->SetDataFieldOfDate(QStringLiteral("C_StartDate"));
        Edit->SetDataSourceOfCalendar(&Rows);
        Edit->SetDataFieldOfCalendar(QStringLiteral("C_CalendarID"));
    }
    void TearDown() override
    {
        Edit.reset();  // unbound before the rows go
        FormatSettings() = FSaved;
    }
    TqxField& Date() { return Rows.FieldByName(QStringLiteral("C_StartDate")); }

    TFormatSettings FSaved;
    TqxDataSet Rows;
    std::unique_ptr<TqxDBDateEdit> Edit;
};

TEST_F(DBDateEditTest, TheFieldShowsAndTheUsersChoiceIsWrittenAtOnce)
{
    EXPECT_TRUE(Edit->DateIsNull()) << "a NULL field shows empty";
    EXPECT_EQ(Edit->DateEdit()->Text(), "");
    EXPECT_EQ(Rows.State(), dsBrowse) << "showing the field writes nothing";

    Rows.Next();
    EXPECT_EQ(Edit->Date(), EncodeDate(2024, 2, 10));
    EXPECT_EQ(Edit->DateEdit()->Text(), "2024-02-10");
    EXPECT_EQ(Rows.State(), dsBrowse);

    // Clearing in the drop-down clears the field.
    Edit->show();
    QTest::keyClick(Edit->DateEdit()->Edit(), Qt::Key_F4);
    QTest::mouseClick(Edit->DateEdit()->ClearButton(), Qt::LeftButton);
    EXPECT_TRUE(Edit->DateIsNull());
    EXPECT_EQ(Rows.State(), dsEdit);
    EXPECT_TRUE(Date().IsNull());
    Rows.Post();

    // A typed date is written as a date without a time.
    Edit->DateEdit()->Edit()->setText(QStringLiteral("2024-03-01"));
    QTest::keyClick(Edit->DateEdit()->Edit(), Qt::Key_Return);
    EXPECT_EQ(Date().AsDateTime(), EncodeDate(2024, 3, 1));
    Rows.Cancel();
    EXPECT_TRUE(Edit->DateIsNull()) << "a cancelled edit shows the stored value again";

    // The program's own setting goes into the field too; the same day is no change.
    Rows.First();
    Edit->SetDate(EncodeDate(2024, 5, 6));
    EXPECT_EQ(Date().AsDateTime(), EncodeDate(2024, 5, 6));
    Rows.Post();
    Edit->SetDate(EncodeDateTime(2024, 5, 6, 15, 0, 0, 0));
    EXPECT_EQ(Rows.State(), dsBrowse);

    // Without a calendar store the calendar field holds the id it was given.
    EXPECT_TRUE(Rows.FieldByName(QStringLiteral("C_CalendarID")).IsNull());
    Edit->SetCalendarID(2);
    EXPECT_EQ(Rows.FieldByName(QStringLiteral("C_CalendarID")).AsInteger(), 2);
    Rows.Post();

    // Unbound, the editor keeps its date and no longer follows the rows.
    Edit->SetDataSourceOfDate(nullptr);
    EXPECT_TRUE(Edit->DateIsNull()) << "no field: no date";
    Rows.Next();
    EXPECT_TRUE(Edit->DateIsNull());
}

}  // namespace
