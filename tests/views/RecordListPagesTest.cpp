// The list pages of the other record types on a real data file: every secret masked by the per-user option and
// shown deciphered (once) when the option is off, the registration code always as stored, the details frame
// following the same option, the contact list's messenger captions following the file-wide options.
#include "FirebirdFileFixture.h"

#include "Contact.h"
#include "ContactUtils.h"
#include "DiaryNote.h"
#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "PasswordRecords.h"
#include "PasswordUtils.h"
#include "RecordListPages.h"
#include "TestSupport.h"
#include "ViewSetting.h"
#include "ViewsRegistration.h"
#include "qxDateUtils.h"
#include "qxMultiLang.h"
#include "qxStrings.h"

#include <functional>

namespace {

using TqxUtils::InvalidID;

// Gives each test a copied data file with the views registered and at most one list page open over
// it. Tests save records, open the page of the record class and compare the first row's cell
// texts, or skip the page and ask a field provider built on the class alone. The page, the file
// and the options are shared state: an option change reaches an open page through the notification
// manager, so it has to be announced after it is set.
class RecordListPagesTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    // The base fixture comes first, then the view registration that Open and the field providers
    // look their form classes up in, then the file.
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterViews();
        File().Open(CopyOfNewFile("pages.tcfw"), QString());
    }
    void TearDown() override
    {
        // The page goes first because it shows records of the open file through registered views.
        // Left to the member's destructor, it would outlive both, as a fixture object is destroyed
        // only after TearDown.
        FPage.reset();
        File().TempClose();
        FinalizeViews();
        FirebirdFileFixture::TearDown();
    }
    // Finds the form class registered for the record class, creates its page without a parent and
    // loads the records. The reference it returns is valid only until the next Open or TearDown,
    // since FPage owns the page.
    TInfoViewBaseForm& Open(TDomainClass AClass)
    {
        const TInfoViewFormClass* formClass = TInfoViewBaseForm::GetInfoViewForm(AsInfoClass(AClass));
        EXPECT_NE(formClass, nullptr);
        // The new page is constructed before reset deletes the previous one, so for a moment both
        // exist.
        FPage.reset(formClass->Create(nullptr));
        FPage->resize(900, 600);
        FPage->ShowAllInfos();
        return *FPage;
    }
    // The text the table view shows in the first row for the field.
    QString Cell(const QString& AFieldName) const
    {
        TqxGridTableView* view = FPage->GetTableView();
        // The column's position in Columns() doubles as the model's column number, so both must
        // count columns in the same order.
        const int column = view->Columns().IndexOf(view->Columns().FindByFieldName(AFieldName));
        EXPECT_GE(column, 0) << AFieldName.toStdString();
        return view->model()->index(0, column).data().toString();
    }
    // Sets the option and then announces it. The tests call this before a page exists, to fix the
    // first display, and while one is open, to check that it repaints its texts.
    static void SetHidePassword(bool AHide)
    {
        dynamic_cast<TGeneralFileOptions&>(*TFileOptions::Sole().GeneralFileOptionsObj()).SetHidePasswordInView(AHide);
        TOptionsNotificationMgr::Sole().OptionsModified({okHidePassword});
    }

    // The page under test, owned here; null until Open is called.
    std::unique_ptr<TInfoViewBaseForm> FPage;
};

// One record type for the parameterised test: how to reach its class, how to save a secret in it
// and which column shows that secret.
struct TSecretCase {
    const char* Name;
    // A function rather than a value, so ClassType() is called when the test runs and not while
    // the static table is being initialised.
    std::function<TDomainClass()> Class;
    // Saves one record whose secret column holds the value.
    std::function<void(const QString& ASecret)> Save;
    const char* SecretField;
    // False means the column is expected to show the stored text whether the option is on or off.
    bool Masked;
};

const TSecretCase SecretCases[] = {
    {"Password", [] { return TPassword::ClassType(); },
     [](const QString& ASecret) {
         // Every call builds a new record. The test calls Save twice and counts on getting two
         // rows, not one overwritten row.
         TDomainPtr<TPassword> r = TDomainObject::Create<TPassword>(InvalidID, true);
         r->SetTitle("Bank");
         r->SetPassword(ASecret);
         r->Save();
     },
     "C_Password", true},
    {"EmailAccount", [] { return TEmailAccount::ClassType(); },
     [](const QString& ASecret) {
         TDomainPtr<TEmailAccount> r = TDomainObject::Create<TEmailAccount>(InvalidID, true);
         r->SetEmailAddress("ann@example.org");
         r->SetIncomingPassword(ASecret);
         r->Save();
     },
     "C_IncomingPassword", true},
    {"FTPAccount", [] { return TFTPAccount::ClassType(); },
     [](const QString& ASecret) {
         TDomainPtr<TFTPAccount> r = TDomainObject::Create<TFTPAccount>(InvalidID, true);
         r->SetHost("ftp.example.org");
         r->SetPassword(ASecret);
         r->Save();
     },
     "C_Password", true},
    {"FavoriteURL", [] { return TFavoriteURL::ClassType(); },
     [](const QString& ASecret) {
         TDomainPtr<TFavoriteURL> r = TDomainObject::Create<TFavoriteURL>(InvalidID, true);
         r->SetTitle("Shop");
         r->SetPassword(ASecret);
         r->Save();
     },
     "C_Password", true},
    {"SoftRegCode", [] { return TSoftRegCode::ClassType(); },
     [](const QString& ASecret) {
         TDomainPtr<TSoftRegCode> r = TDomainObject::Create<TSoftRegCode>(InvalidID, true);
         r->SetSoftwareName("Editor");
         r->SetRegCode(ASecret);
         r->Save();
     },
     "C_RegCode", false},
};

// Each parameter runs as its own test with its own SetUp and file copy, which is why the test can
// expect its two records to be the only rows.
class SecretColumns : public RecordListPagesTest, public ::testing::WithParamInterface<TSecretCase> {};

TEST_P(SecretColumns, AreMaskedByTheOptionAndShowTheDecipheredValueOtherwise)
{
    const TSecretCase& c = GetParam();
    const QString secret = QStringLiteral("correct-horse");
    // Saved before the page opens, so this row arrives through ShowAllInfos; the second record
    // further down takes the other route, into a list already open.
    c.Save(secret);
    SetHidePassword(true);
    TInfoViewBaseForm& page = Open(c.Class());
    EXPECT_EQ(page.GetInfoClass(), c.Class());
    // The mask is eight asterisks although the secret has 13 characters, so its length does not
    // show either.
    const QString masked = c.Masked ? QStringLiteral("********") : secret;
    EXPECT_EQ(Cell(c.SecretField), masked);

    // The switch shows at once in the open list and its details frame; the row was deciphered once only, so
    // the clear value is the stored one's and not a second deciphering's empty text.
    SetHidePassword(false);
    EXPECT_EQ(Cell(c.SecretField), secret);
    // The frame is checked only if the page uses the all-fields kind; for another frame the cast
    // gives null and the block is skipped.
    if (auto* frame = qobject_cast<TInfoAllFieldsFrame*>(page.InfoDetailsFrame())) {
        // Rows of the details grid are found by the grid's name followed by the field name, for
        // example grdAllFieldsC_Password.
        const int row = frame->grdAllFields->IndexOfRow(QStringLiteral("grdAllFields") + c.SecretField);
        // Ends the test if the row is missing, because the row number is used right after.
        ASSERT_GE(row, 0);
        EXPECT_EQ(frame->grdAllFields->RowValue(row), secret);
        // Switching back on checks the other direction: the clear text already shown has to give
        // way to the mask in both the frame and the list.
        SetHidePassword(true);
        EXPECT_EQ(frame->grdAllFields->RowValue(row), masked);
        EXPECT_EQ(Cell(c.SecretField), masked);
        // Off again, since the comparison of all rows below expects clear text.
        SetHidePassword(false);
    }

    // A record saved while the list is open arrives through the broadcast in the clear, as do the others.
    c.Save(QStringLiteral("second"));
    QStringList shown;
    TqxGridTableView* view = page.GetTableView();
    const int column = view->Columns().IndexOf(view->Columns().FindByFieldName(c.SecretField));
    for (int r = 0; r < view->model()->rowCount(); ++r)
        shown << view->model()->index(r, column).data().toString();
    // Sorting makes the result independent of where the list puts the new row: correct-horse comes
    // before second.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{secret, "second"}));
}

// The case name becomes the end of the test's name, so names in the table must be unique and made
// of characters the test framework accepts.
INSTANTIATE_TEST_SUITE_P(RecordListPages, SecretColumns, ::testing::ValuesIn(SecretCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(RecordListPagesTest, ContactAndNotePagesShowTheirColumnsAndFollowTheMessengerCaptions)
{
    TDomainPtr<TContact> contact = TDomainObject::Create<TContact>(InvalidID, true);
    contact->SetFirstName("Ann");
    contact->SetLastName("Lee");
    contact->SetCompany("Acme");
    contact->SetGender(gtFemale);
    contact->Save();
    Open(TContact::ClassType());
    EXPECT_EQ(Cell("C_FullName"), "Ann Lee");
    EXPECT_EQ(Cell("C_Company"), "Acme");
    EXPECT_EQ(Cell("C_Gender"), "Female");
    // The column is present but hidden by default; it is still found by its field name.
    EXPECT_FALSE(FPage->GetTableView()->Columns().FindByFieldName("C_JobTitle")->Visible);

    auto& global = dynamic_cast<TGlobalGeneralFileOptions&>(*TGlobalFileOptions::Sole().GeneralFileOptionsObj());
    global.SetIMTitle(2, "Signal");
    // The page stays open here, so the new caption must come from handling this notification and
    // not from building the columns again.
    TOptionsNotificationMgr::Sole().OptionsModified({okContact});
    EXPECT_EQ(FPage->GetTableView()->Columns().FindByFieldName("C_IM2")->Caption, "Signal");

    TDomainPtr<TNote> note = TDomainObject::Create<TNote>(InvalidID, true);
    note->SetTitle("Ideas");
    note->Save();
    // Replaces the contact page; from here on Cell and FPage refer to the note list.
    Open(TNote::ClassType());
    EXPECT_EQ(Cell("C_Title"), "Ideas");
    // Compared with the record's own creation time in the same format, so the test does not depend
    // on the clock.
    EXPECT_EQ(Cell("C_CreationTime"), TDateUtils::FormatShortDateTime(note->CreationTime()));
    // By default the most recently modified note comes first.
    EXPECT_EQ(FPage->GetTableView()->Columns().FindByFieldName("C_LastModificationTime")->SortOrder, gsoDescending);
}

TEST_F(RecordListPagesTest, ACopyOfAPasswordColumnStillMasksAfterItsPageIsGone)
{
    SetHidePassword(true);
    // A view that belongs to no page. The columns are copied from the form class, and this test
    // never calls Open, so the masking has to travel with the column itself.
    TqxGridTableView copy("copy");
    TInfoViewBaseForm::CopyTableViewFieldsTo(*TInfoViewBaseForm::GetInfoViewForm(AsInfoClass(TPassword::ClassType())),
                                             copy);
    const TqxGridColumn* password = copy.Columns().FindByFieldName("C_Password");
    ASSERT_NE(password, nullptr);
    // The column's text conversion must be set before it can be called below.
    ASSERT_TRUE(password->DisplayText);
    EXPECT_EQ(password->DisplayText(QStringLiteral("abc")), "********");
}

// ---- the fields offered to searches, imports and exports, asked of the record class alone ----

// A field a hook offers (with its caption, and for an export its width; -1 for any) or must not offer (null caption).
struct TOfferedField {
    const char* FieldName;
    const char* Caption;
    int Width = -1;
};

// One record class with the fields expected of it and the interface language to ask in.
struct TOfferCase {
    const char* Name;
    std::function<TDomainClass()> Class;
    bool Chinese;
    std::vector<TOfferedField> Fields;
};

// Compares what a field provider offers for a record class with a table of expected fields. Each
// test flattens the provider's answer into a hash from field name to caption and width, which
// Check then reads.
class FieldOffers : public RecordListPagesTest {
protected:
    // The user interface in simplified Chinese, from a language file without texts of its own.
    void UseChinese(bool AChinese)
    {
        // Switches only towards Chinese. With false it merely checks the current language, so a
        // case in Chinese has to stand after those in English or the check below fails.
        if (AChinese) {
            TestSupport::WriteFile(FProgram + "Language/Chinese_Simpl.lng", "\xEF\xBB\xBF[General]\r\nLangID=04\r\n");
            TqxMultiLang::Sole().Localize("Chinese_Simpl.lng");
        }
        // A failed ASSERT leaves only this method; the calling test carries on with its case.
        ASSERT_EQ(TqxMultiLang::Sole().CurrIsChineseLanguage(), AChinese);
    }
    // Checks each expected field against what the hook offered: field name to caption and width.
    static void Check(const TOfferCase& ACase, const QHash<QString, std::pair<QString, int>>& AOffered)
    {
        // Only the listed fields are looked up, so other fields the hook offers do not fail the
        // test.
        for (const TOfferedField& f : ACase.Fields) {
            SCOPED_TRACE(f.FieldName);
            const auto it = AOffered.constFind(QLatin1String(f.FieldName));
            if (!f.Caption) {
                EXPECT_EQ(it, AOffered.constEnd()) << "offered";
                continue;
            }
            // Stops here because the iterator is read next. The remaining fields of this case go
            // unchecked, while the caller moves on to its next case.
            ASSERT_NE(it, AOffered.constEnd()) << "not offered";
            EXPECT_EQ(it->first, QLatin1String(f.Caption));
            // A width of 0 is a real expectation, as for the reminder fields in exports; only the
            // default of -1 skips the comparison.
            if (f.Width >= 0) {
                EXPECT_EQ(it->second, f.Width);
            }
        }
    }
};

// The password-like types: searches and exports offer their other fields and never a ciphered one.
std::vector<TOfferCase> WithoutSecrets(std::initializer_list<TOfferCase> AOthers)
{
    std::vector<TOfferCase> cases{
        {"Password",
         [] { return TPassword::ClassType(); },
         false,
         {{"C_UserName", "User Name"}, {"C_Password", nullptr}}},
        {"EmailAccount",
         [] { return TEmailAccount::ClassType(); },
         false,
         {{"C_EmailAddress", "E-mail Address"}, {"C_IncomingPassword", nullptr}, {"C_OutgoingPassword", nullptr}}},
        {"FTPAccount", [] { return TFTPAccount::ClassType(); }, false, {{"C_Host", "Host"}, {"C_Password", nullptr}}},
        {"FavoriteURL", [] { return TFavoriteURL::ClassType(); }, false, {{"C_URL", "URL"}, {"C_Password", nullptr}}},
        {"SoftRegCode",
         [] { return TSoftRegCode::ClassType(); },
         false,
         {{"C_RegUserName", "User Name"}, {"C_RegCode", nullptr}}},
    };
    // Appended at the end, which keeps a Chinese case passed in last behind the five English ones
    // here.
    cases.insert(cases.end(), AOthers);
    return cases;
}

TEST_F(FieldOffers, TextSearchesOfferTheNoteContentAndNoSecret)
{
    const std::vector<TOfferCase> cases = WithoutSecrets({
        {"Note",
         [] { return TNote::ClassType(); },
         false,
         {{"C_Title", "Title"}, {"C_ContentBrief", "Content Brief"}, {"C_ContentPlainText", "Note Content"}}},
    });
    for (const TOfferCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TInfoViewFieldInfoProvider provider(AsInfoClass(c.Class()));
        TFindFieldInfoDynArray infos;
        provider.GetFindFieldInfos(fdkText, infos);
        QHash<QString, std::pair<QString, int>> offered;
        // One entry can name several fields under a single caption, so each name gets its own key.
        // Searches have no width; -1 fills the place, and the cases here leave theirs at -1 too.
        for (const TFindFieldInfo& info : infos)
            for (const QString& field : info.FieldNames)
                offered.insert(field, {info.DisplayName, -1});
        Check(c, offered);
    }
    // The note content is no date.
    TInfoViewFieldInfoProvider notes(AsInfoClass(TNote::ClassType()));
    TFindFieldInfoDynArray dates;
    notes.GetFindFieldInfos(fdkDateTime, dates);
    for (const TFindFieldInfo& info : dates)
        EXPECT_FALSE(info.FieldNames.contains("C_ContentPlainText"));
}

TEST_F(FieldOffers, ImportsOfferTheFieldsWithoutAColumn)
{
    // The lunar calendar flags are expected only with the Chinese interface, hence contacts appear
    // twice. Their captions stay English because the language file brings no texts.
    const TOfferCase cases[] = {
        {"ContactEnglish",
         [] { return TContact::ClassType(); },
         false,
         {{"C_FullName", "Full Name"},
          {"C_RemindBirthday", "Birthday Reminder On/Off"},
          {"C_RemindAnniversary", "Anniversary Reminder On/Off"},
          {"BirthdayLunarFlag", nullptr},
          {"AnniversaryLunarFlag", nullptr}}},
        {"Note", [] { return TNote::ClassType(); }, false, {{"C_Title", "Title"}, {"C_ContentPlainText", "Content"}}},
        // An import writes a secret through its record, which ciphers it.
        {"Password", [] { return TPassword::ClassType(); }, false, {{"C_Password", "Password"}}},
        // The interface language stays Chinese for the rest of the test.
        {"ContactChinese",
         [] { return TContact::ClassType(); },
         true,
         {{"C_RemindBirthday", "Birthday Reminder On/Off"},
          {"BirthdayLunarFlag", "Birthday Lunar Calendar Flag"},
          {"AnniversaryLunarFlag", "Anniversary Lunar Calendar Flag"}}},
    };
    for (const TOfferCase& c : cases) {
        SCOPED_TRACE(c.Name);
        UseChinese(c.Chinese);
        TInfoViewFieldInfoProvider provider(AsInfoClass(c.Class()));
        TFieldNameDisplayNamePairDynArray pairs;
        provider.GetImportableFields(pairs);
        QHash<QString, std::pair<QString, int>> offered;
        for (const TFieldNameDisplayNamePair& pair : pairs)
            offered.insert(pair.FieldName, {pair.DisplayName, -1});
        Check(c, offered);
        // Inserting a name again replaces the earlier entry, so a repeated field makes the hash
        // smaller than the list: two pairs for C_Title would count 2 against 1.
        EXPECT_EQ(pairs.size(), offered.size()) << "a field twice";
    }
}

TEST_F(FieldOffers, ExportsAddTheFieldsWithoutAColumnAndLeaveSecretsOut)
{
    // The same secret columns as for searches must be absent, though an import does offer
    // C_Password.
    const std::vector<TOfferCase> cases = WithoutSecrets({
        {"ContactEnglish",
         [] { return TContact::ClassType(); },
         false,
         {{"C_FullName", "Full Name", 160},
          {"C_RemindBirthday", "Birthday Reminder On/Off", 0},
          {"C_RemindAnniversary", "Anniversary Reminder On/Off", 0},
          {"BirthdayLunarFlag", nullptr}}},
        // Twice the width of the content brief's column.
        {"Note",
         [] { return TNote::ClassType(); },
         false,
         {{"C_Title", "Title"}, {"C_ContentPlainText", "Content", 480}}},
        // The interface language stays Chinese for the rest of the test.
        {"ContactChinese",
         [] { return TContact::ClassType(); },
         true,
         {{"BirthdayLunarFlag", "Birthday Lunar Calendar Flag", 0},
          {"AnniversaryLunarFlag", "Anniversary Lunar Calendar Flag", 0}}},
    });
    for (const TOfferCase& c : cases) {
        SCOPED_TRACE(c.Name);
        UseChinese(c.Chinese);
        const TInfoClass infoClass = AsInfoClass(c.Class());
        TInfoViewFieldInfoProvider provider(infoClass);
        // Exports depend on a view setting; the class's default one is used, so no page has to be
        // open.
        TGridViewSetting setting(QString(), TViewSetting::DefaultGridViewSetting(infoClass));
        TExportableFieldInfoDynArray fields;
        provider.GetExportableFields(setting, fields);
        QHash<QString, std::pair<QString, int>> offered;
        // The width is kept here, unlike in the search and import tests, because the export cases
        // state some.
        for (const TExportableFieldInfo& field : fields)
            offered.insert(field.FieldName, {field.DisplayName, field.Width});
        Check(c, offered);
    }
}

// Needs neither a file nor registered views, so it runs without the fixture.
TEST(PasswordUtils, MasksWithAFixedLengthAndReadsAuthenticationTexts)
{
    // Empty text stays empty, so a record without a password is not shown as having one; 1 and 12
    // characters both give eight asterisks.
    EXPECT_EQ(TPasswordUtils::ConvertToPasswordString(""), "");
    EXPECT_EQ(TPasswordUtils::ConvertToPasswordString("a"), "********");
    EXPECT_EQ(TPasswordUtils::ConvertToPasswordString("twelve chars"), "********");
    // The first phrase is accepted in either case, but SMTP Login only exactly as written.
    // Negated, empty or otherwise unmatched texts give atNone.
    const struct {
        const char* Text;
        TAuthenticationType Type;
    } cases[] = {
        {"Require Authentication", TAuthenticationType::atLogin},
        {"require authentication", TAuthenticationType::atLogin},
        {"SMTP Login", TAuthenticationType::atLogin},
        {"smtp login", TAuthenticationType::atNone},
        {"Not Require Authentication", TAuthenticationType::atNone},
        {"", TAuthenticationType::atNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPasswordUtils::StrToEmailAccountOutgoingServerAuthenticationType(c.Text), c.Type) << c.Text;
    EXPECT_EQ(TPasswordUtils::GetDescriptionOfEmailAccountOutgoingServerAuthenticationType(2), "");
    TStringList genders;
    TContactUtils::FillGenderList(genders);
    // The count is asserted first because entries 1 and 2 are read next; the last entry is the
    // empty text.
    ASSERT_EQ(genders.Count(), 3);
    EXPECT_EQ(genders.Get(1), "Female");
    EXPECT_EQ(genders.Get(2), "");
}

}  // namespace
