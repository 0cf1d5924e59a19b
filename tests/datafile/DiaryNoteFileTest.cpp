// Diary entries and notes in a real data file: the defaults of a new entry, the plain text and brief that follow
// the document, the brief cut to its column, a failing save that leaves nothing behind, and documents of another
// program's format that stay as stored.
#include "FirebirdFileFixture.h"

#include "DiaryNote.h"
#include "qxDataSet.h"
#include "qxRichView.h"

#include <QTextDocument>

namespace {

using TqxUtils::InvalidID;

class DiaryNoteFileTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        // The clock stands at 21:30, so a default date that kept its time of day would differ from
        // the plain date the first test expects.
        SetNowProvider([] { return EncodeDateTime(2024, 6, 3, 21, 30, 0, 0); });
        File().Open(CopyOfNewFile(QStringLiteral("diary.tcfw")), QString());
    }
    void TearDown() override
    {
        // Clears the fixed clock, which is set outside the fixture object and would otherwise
        // reach into later tests.
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }

    // Gives the bytes of a document in the program's own format, the form in which C_Content can
    // be parsed for plain text and brief.
    static QByteArray Document(const QString& AText)
    {
        QTextDocument document;
        document.setPlainText(AText);
        return TRichViewDocument::Save(document);
    }
    // Reaches a column through the record's data set, so a test can write C_Content as raw bytes
    // and watch the columns that depend on it.
    static TqxField& Field(TDomainObject& ARecord, const QString& AColumn)
    {
        return ARecord.DataHolder()->DataSet().FieldByName(AColumn);
    }
    // Reads the table itself and not the record object. The text "<no row>" keeps a missing row
    // apart from an empty column, which gives an empty string.
    static QString Stored(const QString& ATable, const QString& AColumn, int AKey)
    {
        IDataSetSourcePtr rows = File().Conn()->ExecuteReader(
            QStringLiteral("SELECT %1 FROM %2 WHERE C_ID = %3").arg(AColumn, ATable).arg(AKey));
        return rows->Eof() ? QStringLiteral("<no row>") : rows->Fields()[0].AsString();
    }
    static int Rows(const QString& ATable)
    {
        return File()
            .Conn()
            ->ExecuteReader(QStringLiteral("SELECT COUNT(*) FROM %1").arg(ATable))
            ->Fields()[0]
            .AsInteger();
    }
};

TEST_F(DiaryNoteFileTest, ANewDiaryEntryIsTodaysWithFineWeatherAndAHappyMood)
{
    TDomainPtr<TDiary> diary = TDomainObject::Create<TDiary>();
    EXPECT_EQ(diary->Date(), EncodeDate(2024, 6, 3));
    EXPECT_EQ(diary->Year(), 2024);
    EXPECT_EQ(diary->Month(), 6);
    EXPECT_EQ(diary->IconKind(), TDiaryIconKind::dikFine);
    EXPECT_EQ(diary->IconKind2(), TDiaryIconKind::dikHappy);
    EXPECT_EQ(diary->Title(), "Diary Entry");

    // One minute before the new year: the time is dropped, and year and month follow the date to
    // 2023 and 12.
    diary->SetDate(EncodeDateTime(2023, 12, 31, 23, 59, 0, 0));
    EXPECT_EQ(diary->Date(), EncodeDate(2023, 12, 31));
    EXPECT_EQ(diary->Year(), 2023);
    EXPECT_EQ(diary->Month(), 12);
    // No icon is a value of its own: it comes back as nullopt, and its column reads as empty text
    // and not as the number of some icon.
    diary->SetIconKind(std::nullopt);
    diary->Save();
    TDomainPtr<TDiary> stored = TDomainObject::Create<TDiary>(diary->Key());
    EXPECT_EQ(stored->IconKind(), std::nullopt);
    EXPECT_EQ(Stored("T_Diary", "C_IconKind", diary->Key()), "");
    EXPECT_EQ(stored->Date(), EncodeDate(2023, 12, 31));
}

// Both record types derive their plain text and brief from the document alone; a brief longer than its column is
// cut to 256 characters at the save.
TEST_F(DiaryNoteFileTest, PlainTextAndBriefFollowTheDocumentAndTheBriefIsCutToItsColumn)
{
    struct TCase {
        const char* Name;
        std::function<TDomainObjectPtr()> New;
        QString Table;
    };
    const std::vector<TCase> cases = {
        {"diary entry", [] { return TDomainObjectPtr(TDomainObject::Create<TDiary>()); }, "T_Diary"},
        {"note", [] { return TDomainObjectPtr(TDomainObject::Create<TNote>()); }, "T_Note"},
    };
    // 300 characters are 44 more than the 256 the brief's column takes.
    const QString longLine(300, u'x');
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDomainObjectPtr record = c.New();
        // The two leading spaces go, the space before the line break stays in the plain text, and
        // the break becomes CR LF. The brief is the first line trimmed at both ends.
        Field(*record, "C_Content").SetAsBytes(Document("  First line \nSecond line"));
        EXPECT_EQ(Field(*record, "C_ContentPlainText").AsString(), "First line \r\nSecond line");
        EXPECT_EQ(Field(*record, "C_ContentBrief").AsString(), "First line");
        // Writing another column must leave the derived brief alone.
        Field(*record, "C_Title").SetAsString("Only the title");
        EXPECT_EQ(Field(*record, "C_ContentBrief").AsString(), "First line");

        Field(*record, "C_Content").SetAsBytes(Document(longLine + "\nrest"));
        record->Save();
        // Only the brief is cut, to 256 of the 300 characters; the plain text is stored in full
        // with its second line.
        EXPECT_EQ(Stored(c.Table, "C_ContentBrief", record->Key()), longLine.left(256));
        EXPECT_EQ(Stored(c.Table, "C_ContentPlainText", record->Key()), longLine + "\r\nrest");
    }
}

TEST_F(DiaryNoteFileTest, ASaveThatFailsLeavesNothingBehind)
{
    TDomainPtr<TNote> note = TDomainObject::Create<TNote>();
    Field(*note, "C_Content").SetAsBytes(Document("text"));
    // Unlike the brief, a title of 300 characters is not cut to fit but makes the save fail.
    note->SetTitle(QString(300, u't'));
    EXPECT_ANY_THROW(note->Save());
    // The record must still count as new, so that the second save of the same object inserts it.
    // The empty T_InfoFolder shows that no folder row outlives the failed insert.
    EXPECT_TRUE(note->IsNew());
    EXPECT_EQ(Rows("T_Note"), 0);
    EXPECT_EQ(Rows("T_InfoFolder"), 0);
    note->SetTitle(QStringLiteral("short"));
    note->Save();
    EXPECT_EQ(Rows("T_Note"), 1);
}

// A document that an earlier program wrote in its own format is never parsed: its stored plain text and brief stay.
TEST_F(DiaryNoteFileTest, ADocumentOfAnotherFormatKeepsItsStoredPlainText)
{
    TDomainPtr<TDiary> diary = TDomainObject::Create<TDiary>();
    diary->Save();
    const int key = diary->Key();
    // Written by SQL, past the record object, so that the plain text and brief in the row did not
    // come from parsing the content.
    File().Conn()->ExecuteNonQueryInTrans(
        QStringLiteral("UPDATE T_Diary SET C_Content = x'00FF0102', C_ContentPlainText = 'Old text', "
                       "C_ContentBrief = 'Old text' WHERE C_ID = %1")
            .arg(key));
    TDomainPtr<TDiary> stored = TDomainObject::Create<TDiary>(key);
    EXPECT_EQ(stored->ContentPlainText(), "Old text");
    // These bytes are not in the program's format either. Setting them must not blank the derived
    // columns, as it would if they were parsed to an empty text.
    Field(*stored, "C_Content").SetAsBytes(QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(stored->ContentPlainText(), "Old text");
    EXPECT_EQ(stored->ContentBrief(), "Old text");
    stored->SetTitle(QStringLiteral("renamed"));
    stored->Save();
    // Saving a change of the title must not rewrite the stored plain text.
    EXPECT_EQ(Stored("T_Diary", "C_ContentPlainText", key), "Old text");
}

}  // namespace
