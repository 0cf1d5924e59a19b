// The program's spell checker over Hunspell: where its files lie, learned words, its language, damaged files,
// and a check of a plain editor through the spell dialog.

#include "LanguageFixture.h"
#include "qxAddictSpell.h"
#include "qxHunspell.h"
#include "qxOSUtils.h"
#include "qxSpellDialogs.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Runs the one shared spell checker against files in a temporary folder. The fixture frees it
// before and after each of its tests, and freeing it in the middle of a test stands for a restart,
// because the next Spell() call has to read the files again. Tests that need real English words
// are skipped unless the system's en_US dictionary is found here. Tests with a window queue its
// handler before CheckWinControl, which returns only when the window has closed.
bool HaveEnglish() { return QFile::exists("/usr/share/hunspell/en_US.dic"); }

class AddictSpell : public LanguageFixture {
protected:
    void SetUp() override
    {
        LanguageFixture::SetUp();
        TqxAddictSpell::FreeSole();
    }
    void TearDown() override
    {
        // Freed before the base fixture is torn down, the reverse of SetUp, so that the checker
        // does not outlive the surroundings it was built in.
        TqxAddictSpell::FreeSole();
        LanguageFixture::TearDown();
    }
    // Asks for the checker on each call; a reference kept across FreeSole would point to a
    // destroyed object.
    static TqxAddictSpell& Spell() { return TqxAddictSpell::Sole(); }
    QString UserFolder() const { return FDir.path() + "/appdata/TarvinCalendar/"; }
};

TEST_F(AddictSpell, FilesLieBesideTheProgramOnlyInThePortableEdition)
{
    const QString user = TOSUtils::GetUserName("user");
    for (bool portable : {false, true}) {
        SCOPED_TRACE(portable ? "portable" : "installed");
        FPortable = portable;
        // Freed after the switch, so that the next checker works out its folders for the edition
        // just set.
        TqxAddictSpell::FreeSole();
        const QString folder = portable ? FDir.path() + "/program/" : UserFolder();
        EXPECT_EQ(Spell().ConfigurationFile(), folder + "Spell.cfg");
        EXPECT_EQ(Spell().LearnedWordsFile(), folder + user + "_sp.adl");
        EXPECT_EQ(Spell().DictionaryFolder(), folder + "Dictionaries");
        EXPECT_EQ(Spell().DictionaryFolders().last(), "/usr/share/hunspell");
    }
}

TEST_F(AddictSpell, LearnedWordsAndOptionsSurviveARestart)
{
    if (!HaveEnglish())
        GTEST_SKIP() << "hunspell-en-us is not installed";
    // Refused first, so that the acceptance after the restart can come only from the learned word
    // and not from the dictionary.
    EXPECT_FALSE(Spell().WordAccepted("Tarvinish"));
    Spell().AddWord("Tarvinish");
    // The umlaut tests the encoding: it must reach the file as the two UTF-8 bytes C3 B6.
    Spell().AddWord("K\u00F6nigsweg");
    TSpellingOptions options = Spell().SpellingOptionsValue();
    options.LiveSpelling = false;
    options.IgnoreUpperCase = false;
    Spell().SetSpellingOptions(options);

    TqxAddictSpell::FreeSole();
    EXPECT_TRUE(Spell().WordAccepted("Tarvinish"));
    EXPECT_EQ(TestSupport::ReadFile(Spell().LearnedWordsFile()), QString("Tarvinish\nK\u00F6nigsweg\n").toUtf8());
    EXPECT_FALSE(Spell().SpellingOptionsValue().LiveSpelling);
    // With IgnoreUpperCase on, this word would be passed over, so its refusal proves that the
    // false value was kept over the restart.
    EXPECT_FALSE(Spell().WordAccepted("XQZW")) << "upper-case words are checked now";
}

TEST_F(AddictSpell, TheCheckersLanguageFollowsTheUserInterface)
{
    WriteLanguage("German.lng", "[General]\r\nLangID=07\r\nUseSystemFont=0\r\nFontName=DejaVu Serif\r\n");
    WriteLanguage("Chinese.lng", "[General]\r\nLangID=04\r\nSubLangIDs=02\r\n");
    EXPECT_EQ(Spell().Language(), "English");
    Lang().Localize("German.lng");
    EXPECT_EQ(Spell().Language(), "German");
    EXPECT_EQ(Spell().DialogFont().family(), "DejaVu Serif") << "the language's own font";
    Lang().Localize("Chinese.lng");
    // A language without a match gives English and does not keep the German chosen before; ID 41
    // in the table below does the same.
    EXPECT_EQ(Spell().Language(), "English");

    // The sub-language decides between the two Serbian scripts: 26 with 3 is Cyrillic, 26 with 2
    // is Latin. The other rows do without one.
    const struct {
        int LangID;
        QList<int> SubLangIDs;
        const char* Language;
    } cases[] = {{26, {3}, "Serbian (Cyrillic)"},
                 {26, {2}, "Serbian (Latin)"},
                 {22, {}, "Brazilian Portuguese"},
                 {54, {}, "Afrikaans"},
                 {41, {}, "English"}};
    for (const auto& c : cases)
        EXPECT_EQ(TAddictUtils::LanguageOf(c.LangID, c.SubLangIDs), c.Language) << c.LangID;
}

TEST_F(AddictSpell, DamagedFilesGiveAMessageNotACrash)
{
    // A dictionary whose word file is no word file.
    TestSupport::WriteFile(UserFolder() + "Dictionaries/xx_XX.aff", "SET UTF-8\nTRY abc\n");
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    // The literal is split after \x7f because the E that follows is a hex digit and would be read
    // into the escape.
    TestSupport::WriteFile(UserFolder() + "Dictionaries/xx_XX.dic", QByteArray("\x7f"
                                                                               "ELF\x02\x01\x00\x00garbage",
                                                                               16));
    TSpellingOptions options = Spell().SpellingOptionsValue();
    options.Dictionary = "xx_XX";
    Spell().SetSpellingOptions(options);
    EXPECT_TRUE(Spell().WordAccepted("anything")) << "without a dictionary every word passes";
    EXPECT_TRUE(Spell().LoadError().contains("damaged"));
    QLineEdit edit("some text");
    QString message;
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        message = qobject_cast<QMessageBox*>(AWindow)->text();
        AWindow->close();
    });
    Spell().CheckWinControl(&edit, ctAll);
    EXPECT_TRUE(message.contains("xx_XX.dic is damaged")) << message.toStdString();

    // A word list that is not UTF-8 text is reported and never written over.
    const QByteArray damaged("good\n\xff\xfe\x00\x01"
                             "bad\n",
                             12);
    TqxAddictSpell::FreeSole();
    TestSupport::WriteFile(Spell().LearnedWordsFile(), damaged);
    // Asking for the path above made a new checker before the damaged file existed; it is freed
    // again so that the next one reads that file.
    TqxAddictSpell::FreeSole();
    EXPECT_TRUE(Spell().LoadError().contains("word list"));
    Spell().AddWord("Tarvinish");
    EXPECT_TRUE(Spell().WordAccepted("Tarvinish")) << "kept for this run";
    EXPECT_EQ(TestSupport::ReadFile(Spell().LearnedWordsFile()), damaged);
}

TEST_F(AddictSpell, TheDialogChangesEveryOccurrenceAndCloses)
{
    if (!HaveEnglish())
        GTEST_SKIP() << "hunspell-en-us is not installed";
    QLineEdit edit("teh cat saw teh dog and a mouse");
    QStringList shown;
    QString complete;
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* dialog = qobject_cast<TqxSpellDialog*>(AWindow);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(Spell().ShowingDialogForm());
        EXPECT_EQ(Spell().CheckingControl(), &edit);
        shown << Spell().CurrentWord();
        EXPECT_GT(dialog->lstSuggestions->count(), 0);
        dialog->edtChangeTo->setText("the");
        // The closing message opens while the click on Change All is still being handled, so its
        // handler must be queued from in here, before the click.
        TestSupport::OnNextModal([&](QWidget* ABox) {
            complete = qobject_cast<QMessageBox*>(ABox)->text();
            ABox->close();
        });
        dialog->btnChangeAll->click();
    });
    Spell().CheckWinControl(&edit, ctAll);
    // One entry shows that the dialog stopped once: the second "teh" was changed without a
    // question.
    EXPECT_EQ(shown, QStringList{"teh"});
    EXPECT_EQ(edit.text(), "the cat saw the dog and a mouse");
    EXPECT_EQ(complete, "The spelling check is complete.");
    EXPECT_FALSE(Spell().InSequenceChecking());

    // Cancel stops at once and says nothing more.
    edit.setText("one wrnog and another wrnog");
    // No second handler is queued, as no closing message is expected after Cancel.
    TestSupport::OnNextModal([&](QWidget* AWindow) { qobject_cast<TqxSpellDialog*>(AWindow)->btnCancel->click(); });
    Spell().CheckWinControl(&edit, ctAll);
    EXPECT_EQ(edit.text(), "one wrnog and another wrnog");
    EXPECT_EQ(Spell().CheckingControl(), nullptr);
}

TEST(SpellWords, WordsAreLettersWithInnerApostrophesAndHyphens)
{
    const struct {
        const char* Text;
        QStringList Words;
    } cases[] = {
        {"Don't stop-and-go, 'quoted' -dash- end.", {"Don't", "stop-and-go", "quoted", "dash", "end"}},
        {"gr\u00FC\u00DFe 42 x2", {"gr\u00FC\u00DFe", "42", "x2"}},
        {"  ", {}},
    };
    for (const auto& c : cases) {
        // Converted first, because Start and Length count characters of the QString: "grüße" has 5
        // there but 7 bytes in UTF-8.
        const QString text = QString::fromUtf8(c.Text);
        QStringList words;
        // Split gives positions, not strings. Marks at the edge of a word fall outside them, so
        // 'quoted' gives quoted and -dash- gives dash, while digits count as part of a word.
        for (const TSpellWords::TWord& w : TSpellWords::Split(text))
            words << text.mid(w.Start, w.Length);
        EXPECT_EQ(words, c.Words) << c.Text;
    }
}

}  // namespace
