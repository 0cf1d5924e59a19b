/*
 * Checks the two text stores, TqxRSStore for the library and TKdRSStore for the product, in
 * English and in a translated language. English needs no language file. For the other language the
 * test writes a small file, switches to it through Localize and looks the keys up; the product
 * reads the Strings section and the library qxStrings. Switching back must bring the built-in
 * texts again without any reset of the stores.
 */
#include "KdRSStore.h"
#include "LanguageFixture.h"
#include "qxRSStore.h"

namespace {

class RSStoreTest : public LanguageFixture {};

TEST_F(RSStoreTest, EnglishGivesTheBuiltInTextsWithoutAnyFile)
{
    EXPECT_EQ(TqxRSStore::Sole().Get("DupFieldValueFmt"), "%0:s cannot be duplicated!");
    EXPECT_EQ(TqxRSStore::Sole().Get("DBLostConnectErrMsg").count("\r\n"), 1);
    EXPECT_EQ(TqxRSStore::Sole().Get("MsgDlgYesToAll"), "Yes to &All");
    // Fmt puts the argument in place of the %0:s marker, whereas Get returns a format text with
    // its markers untouched.
    EXPECT_EQ(TKdRSStore::Sole().Fmt("QueryDeleteFmt", {"Dentist"}), "Are you sure you want to delete 'Dentist'?");
    EXPECT_EQ(TKdRSStore::Sole().Get("AllFavoriteURLs"), "All Favorite URLs");
    EXPECT_EQ(TKdRSStore::Sole().Get("DaysLeft_Overdue"), "Overdue");
    // A known key may have an empty text. An unknown one, such as NoSuchKey below, gives back its
    // own name.
    EXPECT_EQ(TKdRSStore::Sole().Get("DiaryIconKind_General"), "");
    EXPECT_EQ(TKdRSStore::Sole().Get("TarvinPIMProductName"), "Velmora");
    EXPECT_EQ(TKdRSStore::Sole().Get("completed"), "Completed");
    EXPECT_EQ(TKdRSStore::Sole().Get("NoSuchKey"), "NoSuchKey");
    // Adding or removing a library text means changing this count.
    EXPECT_EQ(TqxRSStore::Keys().size(), 110);
    EXPECT_TRUE(TqxRSStore::Contains("YesToAll"));
    EXPECT_FALSE(TqxRSStore::Contains("Velmora"));
}

struct TLookupCase {
    const char* What;
    bool Library;  // TqxRSStore, else TKdRSStore
    const char* Key;
    QString Expected;
};

TEST_F(RSStoreTest, LookupsInATranslatedLanguage)
{
    WriteLanguage("German.lng",
                  "[General]\r\nLangID=07\r\n"
                  "[Strings]\r\nfolder=Gruppe\r\nQueryDeleteFmt=Wirklich '%0:s' löschen?{CrLf}Sicher?\r\n"
                  "Completed=Erledigt\r\nTarvinPIMProductName=tarvinpim Deutsch\r\nMyFmt=\r\n"
                  "EventLabels=Zeile{crlf}eins\r\n"
                  "[qxStrings]\r\nYesToAll=Ja, &alle\r\nDupFieldValueFmt=%0:s doppelt!{CrLf}Bitte ändern.\r\n"
                  "MsgDlgYesToAll=ignored: the key is YesToAll\r\n");
    // The file has to be written before the switch that loads it.
    Lang().Localize("German.lng");
    // Rows differ in store, letter case and whether the file has the key. An entry that is present
    // but empty, such as MyFmt, stays empty and does not fall back to English, while a missing one
    // does. The line-break marker is replaced only when spelled {CrLf}.
    const std::vector<TLookupCase> cases = {
        {"a key present in the file", false, "Folder", "Gruppe"},
        {"the key in another letter case", false, "FOLDER", "Gruppe"},
        {"{CrLf} becomes CR LF", false, "QueryDeleteFmt", "Wirklich '%0:s' löschen?\r\nSicher?"},
        {"the marker is case-sensitive", false, "EventLabels", "Zeile{crlf}eins"},
        {"a missing key gives English", false, "Folders", "Groups"},
        {"a present empty entry is empty", false, "MyFmt", ""},
        {"the lower-case property finds Completed", false, "completed", "Erledigt"},
        {"the brand replaces the working name in any case", false, "TarvinPIMProductName", "Velmora Deutsch"},
        {"library text from qxStrings", true, "MsgDlgYesToAll", "Ja, &alle"},
        {"library format with a line break", true, "DupFieldValueFmt", "%0:s doppelt!\r\nBitte ändern."},
        {"library key missing in the file", true, "MsgDlgNo", "&No"},
        {"product section does not serve the library", true, "Completed", "Completed"},
    };
    for (const TLookupCase& c : cases) {
        const QString got = c.Library ? TqxRSStore::Sole().Get(c.Key) : TKdRSStore::Sole().Get(c.Key);
        EXPECT_EQ(got, c.Expected) << c.What;
    }
    // Button captions come from the same library texts, so the translation shows here too. The
    // close button has no text of its own and gives an empty caption.
    EXPECT_EQ(TqxRSStore::Sole().GetMsgDlgBtnCaptions(TMsgDlgBtn::mbYesToAll), "Ja, &alle");
    EXPECT_EQ(TqxRSStore::Sole().GetMsgDlgBtnCaptions(TMsgDlgBtn::mbClose), "");

    // A switch back to English answers the built-in texts at once.
    Lang().Localize("English.lng");
    EXPECT_EQ(TKdRSStore::Sole().Get("Folder"), "Group");
    EXPECT_EQ(TqxRSStore::Sole().Get("MsgDlgYesToAll"), "Yes to &All");
}

}  // namespace
