// Desktop notes in a real data file: the defaults of a new note, the window sized to the text while it keeps its
// automatic size, the transparency steps, the stored settings texts, and a modification time that only a change
// of the text moves.
#include "FirebirdFileFixture.h"

#include "Options.h"
#include "StickyNote.h"
#include "qxDataSet.h"

#include <QFontMetrics>
#include <QMenu>

namespace {

using TqxUtils::InvalidID;

// Each test works on its own copy of a new file and on a clock it can set. A note is changed
// through one object and then read back through a second one created from its key, or through
// plain SQL, so that the expectations hold for what was stored and not for what the first object
// still has in memory.
class StickyNoteFileTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        // The lambda reads FNow at each call, so a test moves the clock just by assigning the
        // field. It is set before the file is opened, so the opening already runs under it.
        SetNowProvider([this] { return FNow; });
        File().Open(CopyOfNewFile(QStringLiteral("notes.tcfw")), QString());
    }
    void TearDown() override
    {
        // The provider holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }
    // Reads one column past the domain objects. The column name and key are pasted into the SQL
    // text, so pass only literals and real keys. A missing row gives "<no row>", which would also
    // equal a second missing row.
    static QString Stored(const QString& AColumn, int AKey)
    {
        IDataSetSourcePtr rows = File().Conn()->ExecuteReader(
            QStringLiteral("SELECT %1 FROM T_StickyNote WHERE C_ID = %2").arg(AColumn).arg(AKey));
        return rows->Eof() ? QStringLiteral("<no row>") : rows->Fields()[0].AsString();
    }
    // The window the text needs in the note's font, as the desktop measures it.
    static QSize Extent(TStickyNote& ANote, const QStringList& ALines)
    {
        // The size is measured in the note's own font and not written down as numbers, because it
        // depends on the fonts of the machine. With no lines the result is 20 x 20, as 0 + 8 is
        // below the minimum of 20.
        TFont font;
        ANote.FontAssignTo(font);
        const QFontMetrics metrics(font.Font);
        int widest = 0;
        for (const QString& line : ALines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        return QSize(std::max(20, widest + 8), std::max(20, int(ALines.size()) * metrics.lineSpacing() + 8));
    }

    TDateTime FNow = EncodeDateTime(2024, 6, 3, 9, 0, 0, 0);
};

TEST_F(StickyNoteFileTest, ANewNoteIsShownTransparentUnplacedAndAtTheSmallestSize)
{
    // The note is never saved here, so the values are those it has in memory from its creation.
    TDomainPtr<TStickyNote> note = TDomainObject::Create<TStickyNote>();
    EXPECT_TRUE(note->ShowOnDesktop());
    TStickyNoteSettings& settings = note->SettingsObj();
    EXPECT_EQ(settings.FormTransparency(), 30);
    EXPECT_TRUE(settings.FormUseGradientBackground());
    EXPECT_EQ(settings.BackColor(), TOptions::Sole().DefaultStickyNoteBackColor());
    EXPECT_TRUE(note->NeedSetPosition());
    EXPECT_EQ(note->FormBoundsObj().Width(), 20);
    EXPECT_EQ(note->FormBoundsObj().Height(), 20);
    EXPECT_TRUE(note->AutoSize());
    EXPECT_TRUE(note->Settings().startsWith("<TStickyNoteSettings FontCharset=\"1\""))
        << note->Settings().toStdString();
    // The smallest 32-bit integer as Left and Top goes with NeedSetPosition being true. Only the
    // start of the text is compared.
    EXPECT_TRUE(note->FormBounds().startsWith("<TStickyNoteFormBounds Left=\"-2147483648\" Top=\"-2147483648\" "
                                              "Width=\"20\" Height=\"20\""))
        << note->FormBounds().toStdString();
}

TEST_F(StickyNoteFileTest, TheWindowFollowsTheTextOnlyWhileItKeepsItsAutomaticSize)
{
    TDomainPtr<TStickyNote> note = TDomainObject::Create<TStickyNote>();
    note->SetContent(QStringLiteral("Buy milk\nand a much longer second line"));
    note->Save();
    const QSize first = Extent(*note, {"Buy milk", "and a much longer second line"});
    EXPECT_EQ(note->FormBoundsObj().GetRect().size(), first);
    // Shows that the text decided the width; at the minimum of 20 the comparison above would prove
    // little.
    EXPECT_GT(first.width(), 20);

    // Still at its automatic size: the window follows the new text.
    TDomainPtr<TStickyNote> automatic = TDomainObject::Create<TStickyNote>(note->Key());
    // This object was loaded by key, so it can know of the automatic size only from the stored
    // data.
    automatic->SetContent(QStringLiteral("Buy milk"));
    automatic->Save();
    EXPECT_EQ(automatic->FormBoundsObj().GetRect().size(), Extent(*automatic, {"Buy milk"}));

    // Resized by the user: the size stays whatever the text.
    TDomainPtr<TStickyNote> resized = TDomainObject::Create<TStickyNote>(note->Key());
    resized->FormBoundsObj().SetWidth(300);
    resized->FormBoundsObj().SetHeight(200);
    resized->Save();
    // Loaded anew, the note must work out from its stored bounds that 300 x 200 is not the size
    // its text "Buy milk" needs.
    TDomainPtr<TStickyNote> again = TDomainObject::Create<TStickyNote>(note->Key());
    EXPECT_FALSE(again->AutoSize());
    again->SetContent(QStringLiteral("Buy bread instead"));
    again->Save();
    EXPECT_EQ(TDomainObject::Create<TStickyNote>(note->Key())->FormBoundsObj().GetRect().size(), QSize(300, 200));
}

TEST_F(StickyNoteFileTest, OnlyAChangeOfTheTextMovesTheModificationTime)
{
    TDomainPtr<TStickyNote> note = TDomainObject::Create<TStickyNote>();
    note->SetContent(QStringLiteral("Call Ann"));
    note->Save();
    const QString created = Stored("C_LastModificationTime", note->Key());

    // A day later, so a time written by the next save would differ from the one kept in created.
    FNow = EncodeDateTime(2024, 6, 4, 9, 0, 0, 0);
    TDomainPtr<TStickyNote> moved = TDomainObject::Create<TStickyNote>(note->Key());
    moved->FormBoundsObj().SetLeft(100);
    moved->FormBoundsObj().SetTop(50);
    moved->SettingsObj().SetBackColor(clYellow);
    // Makes sure the save below has something to write; otherwise an unchanged time would prove
    // nothing.
    EXPECT_TRUE(moved->Modified());
    moved->Save();
    EXPECT_EQ(Stored("C_LastModificationTime", note->Key()), created);
    TDomainPtr<TStickyNote> stored = TDomainObject::Create<TStickyNote>(note->Key());
    EXPECT_FALSE(stored->NeedSetPosition());
    EXPECT_EQ(stored->FormBoundsObj().Left(), 100);
    EXPECT_EQ(stored->SettingsObj().BackColor(), clYellow);

    // The clock still stands at 4 June, so the change of the text is what makes the time differ
    // now.
    stored->SetContent(QStringLiteral("Call Ann at noon"));
    stored->Save();
    EXPECT_NE(Stored("C_LastModificationTime", note->Key()), created);
}

TEST_F(StickyNoteFileTest, TransparencyGoesInStepsOfTenUpToNinety)
{
    // Values go down to the ten below and not to the nearest one: 37 gives 30 and 5 gives 0. A
    // negative value ends at 0.
    const std::vector<std::pair<int, int>> cases = {{95, 90}, {90, 90}, {37, 30}, {10, 10}, {5, 0}, {-5, 0}};
    TStickyNoteSettings settings;
    for (const auto& [given, stored] : cases) {
        settings.SetFormTransparency(given);
        EXPECT_EQ(settings.FormTransparency(), stored) << given;
    }
    settings.SetFormTransparency(30);
    // 30% transparent leaves 70% of 255, which is 178.5, and the half is rounded up to 179.
    EXPECT_EQ(settings.FormAlphaBlendValue(), 179);
    // 255 is fully opaque, so there is nothing left to blend.
    settings.SetFormAlphaBlendValue(255);
    EXPECT_FALSE(settings.FormAlphaBlend());

    QStringList names;
    QList<int> values;
    // The two lists run in parallel and the index is the tens digit: 40 is at index 4 and index 9
    // holds 90.
    TStickyNoteUtils::FillFormTransparencyList(names, values);
    EXPECT_EQ(names.first(), "opaque");
    EXPECT_EQ(names.at(1), "10% transparent");
    EXPECT_EQ(names.last(), "90% transparent");
    EXPECT_EQ(TStickyNoteUtils::ItemIndexOfFormTransparency(values, 40), 4);
    EXPECT_EQ(TStickyNoteUtils::GetFormTransparency(values, 9), 90);

    QMenu menu;
    // An item put in beforehand: the count of exactly 10 below shows that filling the menu clears
    // it first.
    menu.addAction(QStringLiteral("stale"));
    int clicked = -1;
    TStickyNoteUtils::AddFormTransparencyMenuItems(menu, [&](int AValue) { clicked = AValue; });
    ASSERT_EQ(menu.actions().size(), 10);
    // The menu writes "Transparent" with a capital, unlike the names in the list above.
    EXPECT_EQ(menu.actions().at(2)->text(), "20% Transparent");
    EXPECT_TRUE(menu.actions().at(2)->isCheckable());
    menu.actions().at(2)->trigger();
    EXPECT_EQ(clicked, 20);
}

}  // namespace
