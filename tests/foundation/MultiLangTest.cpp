/*
 * Writes small language files and Language.ini into the fixture's folders, switches language
 * through the manager and checks what follows: the file chosen and stored, the strings, fonts,
 * month names and saved text, and the order in which listeners and windows are told. FUserLangID,
 * FPortable and FFarEast set the surroundings that the manager sees and have to be set before the
 * call that depends on them. The manager keeps its loaded file between calls, so tests that
 * rewrite one file name call FinalizeLocalization first. Damaged files must fall back to the
 * English texts without an exception.
 */
#include "LanguageFixture.h"
#include "qxDateTime.h"
#include "qxIniFile.h"
#include "KdRSStore.h"
#include "qxRSStore.h"

#include <QRandomGenerator>
#include <QWidget>

namespace {

using TqxWinLangID::MakeLangID;

class MultiLangTest : public LanguageFixture {
protected:
    QString StoredChoice() const { return TqxIniFile(LanguageIni()).ReadString("General", "Language", "<none>"); }
};

struct TChoiceCase {
    const char* What;
    QStringList Files;  // written in this listing order
    int UserLangID;
    // Expected carries the ".lng" ending, while Stored is the bare name as it is written to
    // Language.ini.
    QString Expected;
    QString Stored;
};

// Covers the search that runs when no choice is stored. An exact sub-language match comes first,
// then the primary language, then English. If nothing fits, the name "English.lng" is still
// returned but not stored, so a language file added later can still be found.
TEST_F(MultiLangTest, ChoosingTheLanguageFileAtFirstStart)
{
    // The ids are hexadecimal and may have a leading zero or a space after the comma: "07" and "7"
    // are the same language, and "03, 1" lists sub-languages 3 and 1.
    const QMap<QString, QString> bodies = {
        {"A_English.lng", "[General]\r\nLangID=9\r\n"},
        {"B_German.lng", "[General]\r\nLangID=07\r\nSubLangIDs=03, 1\r\n"},
        {"C_German.lng", "[General]\r\nLangID=7\r\n"},
    };
    const QStringList all = {"A_English.lng", "B_German.lng", "C_German.lng"};
    const QStringList germans = {"B_German.lng", "C_German.lng"};
    // For user language 7 with sub-language 1, B_German lists 1 and wins although C_German comes
    // later. With sub-language 2 neither file lists it, so the last German file, C_German, is
    // taken.
    const std::vector<TChoiceCase> cases = {
        {"exact sub-language match wins at once", all, MakeLangID(7, 1), "B_German.lng", "B_German"},
        {"else the last file of the primary language", all, MakeLangID(7, 2), "C_German.lng", "C_German"},
        {"else the first English file", all, MakeLangID(0x11, 1), "A_English.lng", "A_English"},
        {"no suitable file: nothing stored", germans, MakeLangID(0x11, 1), "English.lng", "<none>"},
        {"no language file at all", {}, MakeLangID(7, 1), "English.lng", "<none>"},
    };
    for (const TChoiceCase& c : cases) {
        // Both the files and the stored choice have to go before each case: a choice left over
        // from the case before would be used in place of the search as long as its file exists.
        QDir(LanguageDir()).removeRecursively();
        QFile::remove(LanguageIni());
        for (const QString& f : c.Files)
            WriteLanguage(f, bodies[f]);
        FUserLangID = c.UserLangID;
        EXPECT_EQ(Lang().GetLastUsedLanguageFileName(), c.Expected) << c.What;
        EXPECT_EQ(StoredChoice(), c.Stored) << c.What;
    }
}

TEST_F(MultiLangTest, AStoredChoiceWhoseFileIsGoneIsReplaced)
{
    WriteLanguage("German.lng", "[General]\r\nLangID=07\r\n");
    // No French.lng exists, so the stored name cannot be used. The search by user language then
    // finds German.lng, and the new name overwrites the old entry.
    TestSupport::WriteFile(LanguageIni(), "[General]\nLanguage=French\n");
    FUserLangID = MakeLangID(7, 1);
    EXPECT_EQ(Lang().GetLastUsedLanguageFileName(), "German.lng");
    EXPECT_EQ(StoredChoice(), "German");

    // A stored choice whose file exists is used as it is, with ".lng" appended.
    FUserLangID = MakeLangID(0x11, 1);
    // A search for user language 0x11 would find neither a match nor an English file and end at
    // "English.lng", so getting German.lng shows that the stored choice was used.
    EXPECT_EQ(Lang().GetLastUsedLanguageFileName(), "German.lng");
}

TEST_F(MultiLangTest, LanguageIniLiesBesideTheProgramInThePortableEdition)
{
    // Has to be set before the path is first asked for. From then on Language.ini is expected in
    // the language folder, and the last check makes sure that nothing was written to the usual
    // place.
    FPortable = true;
    EXPECT_EQ(TqxMultiLang::LanguageIniFileName(), LanguageDir() + "Language.ini");
    WriteLanguage("German.lng", "[General]\r\nLangID=07\r\n");
    Lang().Localize("German.lng");
    EXPECT_EQ(TqxIniFile(LanguageDir() + "Language.ini").ReadString("General", "Language"), "German");
    EXPECT_FALSE(QFile::exists(LanguageIni()));
}

TEST_F(MultiLangTest, EnglishAtStartLoadsNoFile)
{
    // The file holds values that would show if it were read: a larger font of 20 and "Nope" for
    // No. The checks below expect 10 and "&No" instead, and no open language file.
    WriteLanguage("English.lng", "[General]\r\nLangID=09\r\nUseSystemFont=0\r\nLargerFontSize=20\r\n"
                                 "[qxStrings]\r\nMsgDlgNo=Nope\r\n");
    Lang().Localize();
    EXPECT_EQ(Lang().LanguageIniFile(), nullptr);
    EXPECT_EQ(Lang().CurrLanguageFileName(), "English.lng");
    EXPECT_TRUE(Lang().CurrIsEnglishLanguage());
    EXPECT_EQ(Lang().GetCurrLangID(), 9);
    EXPECT_EQ(Lang().GetLargerFontSize(), 10);
    EXPECT_EQ(Lang().GetLargestFontSize(), 12);
    // With no language file loaded, AssignFontTo has to leave the font it is given as it was.
    QFont font("Serif", 17);
    Lang().AssignFontTo(font);
    EXPECT_EQ(font, QFont("Serif", 17));
    EXPECT_EQ(TqxRSStore::Sole().Get("MsgDlgNo"), "&No");
    EXPECT_EQ(StoredChoice(), "English");
}

// Month and day names speak the language of the windows where it is not the user's own (a Chinese sentence names
// its months in Chinese); the date formats stay the user's, and English or the manager's end gives the user's
// names back.
TEST_F(MultiLangTest, MonthAndDayNamesFollowTheLanguageOfTheWindows)
{
    // The test must tell the user's own names from the switched ones, which is impossible if the
    // system already speaks Chinese or German, so it is skipped there.
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::Chinese || system.language() == QLocale::German)
        GTEST_SKIP() << "the user's own language is one this test switches to";
    const QString userMarch = system.monthName(3, QLocale::LongFormat);
    // Read before the first switch, as the value that must survive all of them.
    const QString userDateFormat = FormatSettings().ShortDateFormat;
    struct TCase {
        const char* File;
        const char* Text;
        QString LongMarch, ShortMarch, LongMonday, ShortMonday;
    };
    const QLocale china(QLocale::Chinese, QLocale::China), germany(QLocale::German, QLocale::Germany);
    const TCase cases[] = {
        {"Chinese_Simpl.lng", "[General]\r\nLangID=04\r\nSubLangIDs=02,04\r\n", china.monthName(3),
         china.monthName(3, QLocale::ShortFormat), china.dayName(1), china.dayName(1, QLocale::ShortFormat)},
        {"Deutsch.lng", "[General]\r\nLangID=07\r\n", germany.monthName(3), germany.monthName(3, QLocale::ShortFormat),
         germany.dayName(1), germany.dayName(1, QLocale::ShortFormat)},
        {"Klingon.lng", "[General]\r\nLangID=7F\r\n", userMarch, system.monthName(3, QLocale::ShortFormat),
         system.dayName(1), system.dayName(1, QLocale::ShortFormat)},  // a language we have no locale for
        {"English.lng", "", userMarch, system.monthName(3, QLocale::ShortFormat), system.dayName(1),
         system.dayName(1, QLocale::ShortFormat)},
    };
    // The cases run one after the other without a reset, so their order counts: Klingon comes
    // after German and thereby checks that the German names are replaced by the user's own and do
    // not linger.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        // English has an empty text here, so no file is written for it and the switch has to work
        // without one.
        if (*c.Text)
            WriteLanguage(QString::fromLatin1(c.File), QString::fromLatin1(c.Text));
        Lang().Localize(QString::fromLatin1(c.File));
        // QLocale counts months from 1 and the list from 0, so March is month 3 there and index 2
        // here. Monday is day 1 for QLocale and also index 1 in the list, because Sunday takes
        // index 0.
        EXPECT_EQ(FormatSettings().LongMonthNames.value(2), c.LongMarch);
        EXPECT_EQ(FormatSettings().ShortMonthNames.value(2), c.ShortMarch);
        EXPECT_EQ(FormatSettings().LongDayNames.value(1), c.LongMonday) << "Sunday first";
        EXPECT_EQ(FormatSettings().ShortDayNames.value(1), c.ShortMonday);
        EXPECT_EQ(FormatSettings().ShortDateFormat, userDateFormat);
    }
    // The loop ended with English, so a foreign language has to be loaded again; otherwise freeing
    // the manager would have nothing to give back.
    Lang().Localize(QStringLiteral("Chinese_Simpl.lng"));
    ASSERT_EQ(FormatSettings().LongMonthNames.value(2), china.monthName(3));
    TqxMultiLang::FreeSole();
    EXPECT_EQ(FormatSettings().LongMonthNames.value(2), userMarch) << "the manager gone";
}

// Records the order in which a switch tells its listeners and translates its windows.
class TRecorder : public IqxWindowLocalizer {
public:
    // Logs the current language name at the moment of the call, which shows whether the listener
    // was told before or after the new file was loaded.
    struct TListener : IAppLanguageChangedListener {
        TRecorder* Owner = nullptr;
        QString Name;
        void AppLanguageChanged() override { Owner->Log << Name + ":" + TqxMultiLang::Sole().CurrLanguageName(); }
    };

    QStringList Log;
    QList<QWidget*> Forms;
    QObject Module;
    TListener Primary, After;

    TRecorder()
    {
        // Both listeners need their Owner before the first notification, since they write to its
        // log through that pointer.
        Primary.Owner = After.Owner = this;
        Primary.Name = "primary";
        After.Name = "after";
    }
    QList<QWidget*> ExistingForms() const override { return Forms; }
    void LocalizeForm(QWidget* AForm) override
    {
        Log << "form:" + AForm->objectName();
        // The first form translates the last one itself, as a form's own handler may.
        if (AForm == Forms.front()) {
            // Marks the last form as already translated, so the manager passes over it when its
            // turn comes. With forms a, b and c the log therefore reads a, c, b. LocalizeForm
            // calls front() and needs at least one form in the list.
            TqxMultiLang::Sole().SuppressLocalize(Forms.back());
            Log << "form:" + Forms.back()->objectName();
        }
    }
    QList<QObject*> ExistingDataModules() const override { return {const_cast<QObject*>(&Module)}; }
    void LocalizeDataModule(QObject*) override { Log << "module"; }
    // Reads a string from the store, so the entry shows which language's texts were in place when
    // the toolkit was updated.
    void ApplyToolkitTexts() override { Log << "toolkit:" + TqxRSStore::Sole().Get("DatePopupToday"); }
};

TEST_F(MultiLangTest, ASwitchTellsListenersAndWindowsInOrder)
{
    WriteLanguage("German.lng", "[General]\r\nLanguageName=Deutsch\r\n[qxStrings]\r\nDatePopupToday=Heute\r\n");
    TRecorder rec;
    QWidget a, b, c;
    a.setObjectName("a");
    b.setObjectName("b");
    c.setObjectName("c");
    rec.Forms = {&a, &b, &c};
    // The recorder is a local object, so the localizer and listeners have to be taken out again
    // before the test ends. The checks here use EXPECT, so a failed one does not leave early and
    // skip that.
    Lang().SetWindowLocalizer(&rec);
    Lang().RegisterPrimaryListener(&rec.Primary);
    Lang().RegisterPrimaryListener(&rec.Primary);  // a second registration is ignored
    Lang().RegisterAppLanguageChangedListener(&rec.After);

    Lang().Localize("English.lng");  // English with no file: only the primary listeners hear of it
    EXPECT_EQ(rec.Log, QStringList({"primary:"}));

    rec.Log.clear();
    Lang().Localize("German.lng");
    // The primary listener is told first, while the old language is still current, hence the empty
    // name. Then come the toolkit texts, the forms and the data modules, and last the ordinary
    // listener, which already sees "Deutsch".
    EXPECT_EQ(rec.Log,
              QStringList({"primary:", "toolkit:Heute", "form:a", "form:c", "form:b", "module", "after:Deutsch"}));
    EXPECT_FALSE(Lang().IsLocalized(&c));  // the marks live only during the switch

    // Selecting the loaded language again re-reads nothing but still translates and tells everyone.
    WriteLanguage("German.lng", "[General]\r\nLanguageName=Changed\r\n");
    rec.Log.clear();
    // The name differs only in case and counts as the loaded file. "Deutsch" in the log, and not
    // "Changed", shows that the rewritten file was not read.
    Lang().Localize("german.LNG");
    EXPECT_EQ(rec.Log, QStringList({"primary:Deutsch", "toolkit:Heute", "form:a", "form:c", "form:b", "module",
                                    "after:Deutsch"}));

    Lang().UnRegisterPrimaryListener(&rec.Primary);
    Lang().UnRegisterAppLanguageChangedListener(&rec.After);
    rec.Log.clear();
    Lang().Localize("English.lng");
    // Going back to English from a loaded language does translate the windows, unlike the English
    // call at the beginning, when no file had been loaded.
    EXPECT_EQ(rec.Log, QStringList({"toolkit:Today", "form:a", "form:c", "form:b", "module"}));
    Lang().SetWindowLocalizer(nullptr);
}

struct TGeneralCase {
    const char* What;
    const char* General;
    bool FarEast;
    int LangID;
    // The elements are hexadecimal, and one that cannot be read keeps its place as 0: "01,zz,0C"
    // gives 1, 0, 12.
    QList<qint32> SubLangIDs;
    int Larger;
    int Largest;
    QString FontFamily;
    int FontSize;
};

// With the system font the sizes are the menu font's 9 plus an increment. The defaults of 2 and 4
// give 11 and 13, and LargerFontSizeInc=3 gives 12. On a Far-East system the default for the
// largest drops to 2, hence 11. With an own font the absolute entries count instead: 14 as
// written, and 12 where LargestFontSize is missing.
TEST_F(MultiLangTest, GeneralEntriesAndFonts)
{
    // The fixture's menu font is DejaVu Sans 9.
    const std::vector<TGeneralCase> cases = {
        {"all defaults", "", false, 9, {}, 11, 13, "DejaVu Sans", 9},
        {"hexadecimal ids, bad elements count as 0",
         "LangID=1A\nSubLangIDs=01,zz,0C",
         false,
         0x1A,
         {1, 0, 12},
         11,
         13,
         "DejaVu Sans",
         9},
        {"unreadable LangID gives English", "LangID=German", false, 9, {}, 11, 13, "DejaVu Sans", 9},
        {"negative largest increment counts as missing",
         "LargerFontSizeInc=3\nLargestFontSizeInc=-1",
         false,
         9,
         {},
         12,
         13,
         "DejaVu Sans",
         9},
        {"the same on a Far-East system", "LargestFontSizeInc=-1", true, 9, {}, 11, 11, "DejaVu Sans", 9},
        {"own font uses the absolute sizes",
         "UseSystemFont=0\nFontName=Noto Serif\nFontSize=11\nLargerFontSize=14",
         false,
         9,
         {},
         14,
         12,
         "Noto Serif",
         11},
        {"any non-zero integer is true",
         "UseSystemFont=-5\nFontName=Noto Serif",
         false,
         9,
         {},
         11,
         13,
         "DejaVu Sans",
         9},
        {"an unreadable flag gives the default",
         "UseSystemFont=no\nFontName=Noto Serif",
         false,
         9,
         {},
         11,
         13,
         "DejaVu Sans",
         9},
    };
    for (const TGeneralCase& c : cases) {
        // All cases use the name Test.lng, and selecting a loaded file again does not read it.
        // Without this reset, later cases would still see the first case's entries.
        FinalizeLocalization();
        FFarEast = c.FarEast;
        WriteLanguage("Test.lng", QString("[General]\n%1\n").arg(c.General));
        Lang().Localize("Test.lng");
        EXPECT_EQ(Lang().GetCurrLangID(), c.LangID) << c.What;
        EXPECT_EQ(Lang().GetCurrSubLangIDs(), c.SubLangIDs) << c.What;
        EXPECT_EQ(Lang().GetLargerFontSize(), c.Larger) << c.What;
        EXPECT_EQ(Lang().GetLargestFontSize(), c.Largest) << c.What;
        // Starts with a family and size that no case expects, so both have to be assigned for the
        // checks to pass.
        QFont font("Serif", 30);
        Lang().AssignFontTo(font);
        EXPECT_EQ(font.family(), c.FontFamily) << c.What;
        EXPECT_EQ(font.pointSize(), c.FontSize) << c.What;
    }
}

TEST_F(MultiLangTest, WrittenGeneralEntriesAndTheSavedFile)
{
    // Section names differ only in case here, and the file also holds comments and a key without
    // "=", to show what reading and saving do with each.
    WriteLanguage("Test.lng", "; translated by hand\r\n[General]\r\nLanguageName=Test\r\n\r\n"
                              "[Strings]\r\nFolder=Gruppe\r\n; a comment\r\nNoValue\r\n"
                              "[strings]\r\nFolder=second section is not read\r\nFolders=Gruppen\r\n");
    Lang().Localize("Test.lng");
    EXPECT_EQ(TKdRSStore::Sole().Get("Folders"), "Groups");  // the first section of a name is the one read
    // A key without "=" exists with an empty value, so the default is not returned.
    EXPECT_EQ(Lang().GetSectionValue("Strings", "NoValue", "dflt"), "");
    TqxLanguageIniFile* file = Lang().LanguageIniFile();
    // These setters change the loaded file, and SaveLanguageFile below writes it out. The ids come
    // back as two hexadecimal digits: 7 as 07 and 0x1A as 1A.
    file->SetLangID(7);
    file->SetSubLangIDs({1, 0x1A});
    file->SetUseSystemFont(false);
    file->SetLargestFontSize(16);
    Lang().SaveLanguageFile();
    // The saved file starts with a UTF-8 mark, has the new entries after the existing ones of
    // their section and gives NoValue its "=". The comments and the second [strings] section are
    // gone, so saving does not keep text that was not read.
    EXPECT_EQ(TestSupport::ReadFile(LanguageDir() + "Test.lng"),
              QByteArray("\xEF\xBB\xBF[General]\r\nLanguageName=Test\r\nLangID=07\r\nSubLangIDs=01,1A\r\n"
                         "UseSystemFont=0\r\nLargestFontSize=16\r\n\r\n"
                         "[Strings]\r\nFolder=Gruppe\r\nNoValue=\r\n\r\n"));
    // With true each line is "name=value"; with false only the value is given, and an empty value
    // still takes its place in the list.
    EXPECT_EQ(Lang().ReadSectionValues("Strings", true), QStringList({"Folder=Gruppe", "NoValue="}));
    EXPECT_EQ(Lang().ReadSectionValues("Strings", false), QStringList({"Gruppe", ""}));
}

TEST_F(MultiLangTest, FormatAndUnFormatLineBreaks)
{
    // CR LF and a lone CR both become the mark, while a lone LF stays. A round trip is therefore
    // not exact: "b\rc" comes back as "b\r\nc". UnFormat minds the case of the mark and leaves
    // "{crlf}" alone.
    EXPECT_EQ(TqxMultiLang::Format("a\r\nb\rc\nd"), "a{CrLf}b{CrLf}c\nd");
    EXPECT_EQ(TqxMultiLang::UnFormat("a{CrLf}b{crlf}c"), "a\r\nb{crlf}c");
}

TEST_F(MultiLangTest, BrokenLanguageFilesGiveTheEnglishTexts)
{
    // Entries with embedded zero bytes pass their length, because QByteArray would otherwise stop
    // at the first zero. In the last entry, length 5 covers the two-byte mark, one full UTF-16
    // unit and half of the next.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"binary garbage", QByteArray("\x00\xFF\x13[\x00]=\xFE\xFE", 10)},
        {"truncated in a UTF-8 sequence", QByteArray("\xEF\xBB\xBF[qxStrings]\r\nMsgDlgNo=Nei\xC3")},
        {"invalid UTF-8 after the mark", QByteArray("\xEF\xBB\xBF[qxStrings]\r\nMsgDlgOK=\xFF\xFE\xFD\r\n")},
        {"a section that never closes", QByteArray("[qxStrings\r\nMsgDlgNo=x\r\n")},
        {"only a mark", QByteArray("\xEF\xBB\xBF")},
        {"a lone UTF-16 mark", QByteArray("\xFF\xFE")},
        {"odd-length UTF-16", QByteArray("\xFF\xFE[\x00q\x00", 5)},
    };
    for (const auto& [what, bytes] : cases) {
        // Each round rewrites Broken.lng, so the manager has to forget the file it loaded before.
        FinalizeLocalization();
        TestSupport::WriteFile(LanguageDir() + "Broken.lng", bytes);
        EXPECT_NO_THROW(Lang().Localize("Broken.lng")) << what;
        // None of the files sets MsgDlgCancel, so the built-in English text has to come through
        // however the rest was read. The language id likewise falls back to 9.
        EXPECT_EQ(TqxRSStore::Sole().Get("MsgDlgCancel"), "Cancel") << what;
        EXPECT_EQ(Lang().GetCurrLangID(), 9) << what;
    }
    // A file without a mark is read in the ANSI code page.
    TestSupport::WriteFile(LanguageDir() + "Ansi.lng", "[qxStrings]\r\nMsgDlgNo=Gr\xFC\xDF"
                                                       "e\r\n");
    // Bytes FC and DF stand for ü and ß in Windows-1252. The literal above is split before its "e"
    // because a hexadecimal escape would otherwise take that letter as another digit.
    Lang().Localize("Ansi.lng");
    EXPECT_EQ(TqxRSStore::Sole().Get("MsgDlgNo"), "Grüße");
}

TEST_F(MultiLangTest, RandomBytesAsLanguageFileAndLanguageIniNeverCrash)
{
    // The fixed seed yields the same 300 files in every run, so a round reported as failing can be
    // repeated.
    QRandomGenerator rng(20240611);
    static const char chars[] = "[]=;{}CrLf\r\n \xEF\xBB\xBF\xFF\xFE\x00qxStrings";
    // sizeof minus 1 drops the closing zero but keeps the one inside the text, which a length
    // found by strlen would cut off.
    const QByteArray alphabet(chars, sizeof(chars) - 1);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        const int size = int(rng.bounded(400));
        // About half of the bytes are drawn from all 256 values and the rest from the alphabet, so
        // brackets, equals signs and byte order marks turn up often enough to get past the first
        // parsing steps. A size of 0 is possible too.
        for (int i = 0; i < size; ++i)
            bytes += rng.bounded(2) ? char(rng.bounded(256)) : alphabet[int(rng.bounded(alphabet.size()))];
        TestSupport::WriteFile(LanguageDir() + "Fuzz.lng", bytes);
        // The same bytes serve as Language.ini, so the stored choice is read from garbage as well.
        TestSupport::WriteFile(LanguageIni(), bytes);
        FinalizeLocalization();
        // Localize() without a name goes through Language.ini, and the second call loads the
        // random file itself. The results of the queries are dropped, since the test asks only
        // that nothing throws or crashes.
        ASSERT_NO_THROW({
            Lang().Localize();
            Lang().Localize("Fuzz.lng");
            (void)TqxRSStore::Sole().Get("MsgDlgYes");
            (void)Lang().GetLargestFontSize();
            (void)Lang().GetLanguageFileInfos();
            (void)Lang().ReadSectionValues("qxStrings", false);
        }) << "round "
           << round;
    }
}

}  // namespace
