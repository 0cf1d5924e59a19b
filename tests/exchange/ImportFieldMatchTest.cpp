// Field matching: the rule chain as a table of columns and the field each maps to (built-in caption, the user's,
// the program's and the language's rule files in that order, a whole-name regular expression), learning into the
// user's file and reading it back as a restart would, the comma texts of the files, and the first matching target.
#include "ImportFieldMatchRule.h"
#include "PrefixSchema.h"
#include "TestSupport.h"
#include "qxException.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace TImportFieldMatchRuleUtils;

const TFieldNameDisplayNamePairDynArray Targets{
    {QStringLiteral("C_FirstName"), QStringLiteral("First Name")},
    {QStringLiteral("C_LastName"), QStringLiteral("Last Name")},
    {QStringLiteral("C_Custom1"), QStringLiteral("Hobby")},
    {QStringLiteral("C_Email"), QStringLiteral("E-mail")},
    {QStringLiteral("C_Email2"), QStringLiteral("E-mail")},
    {QStringLiteral("C_Phone"), QStringLiteral("Phone")},
};

class ImportFieldMatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        TqxDataSchema::RegisterSoleClass<TPrefixSchema>();
        for (const char* name : {"user", "program", "language"})
            FFolders << FDir.path() + '/' + name + '/';
        for (const QString& folder : FFolders)
            QDir().mkpath(folder);
    }
    void TearDown() override { TqxDataSchema::RegisterSoleFactory({}); }

    void WriteRules(int AFolder, const QByteArray& AText)
    {
        TestSupport::WriteFile(FFolders.at(AFolder) + "Contact.ini", AText);
    }
    QString Mapped(const TImportFieldMatchRuleManager& AManager, const QString& AColumn) const
    {
        return TImportTableDataFieldMapping({AColumn}, *AManager.MatchRule(), Targets).GetTargetFieldName(AColumn);
    }

    QTemporaryDir FDir;
    QStringList FFolders;
};

TEST_F(ImportFieldMatch, TheChainMapsEachColumnByTheFirstRuleThatKnowsIt)
{
    WriteRules(0, "[GeneralRule]\r\nFirstName=Given,\"Christian Name\"\r\n");
    // UTF-8 with a mark in the program's folder; a language file without a mark in the code page.
    WriteRules(1, "\xEF\xBB\xBF[RegExprRule]\r\nPhone=(Tel|Phone)[0-9]*\r\n[GeneralRule]\r\nLastName=Nom\xC3\xA9\r\n");
    WriteRules(2, "[GeneralRule]\r\nLastName=Surname\r\nHobby=Pastime\r\nFirstName=Surname\r\n");
    const TImportFieldMatchRuleManager manager(QStringLiteral("TContact"), FFolders);
    const struct {
        const char* Column;
        const char* Field;
    } cases[] = {
        {"  first name\t", "C_FirstName"},  // built in: the caption, trimmed, any case
        {"GIVEN", "C_FirstName"},           // the user's file
        {"christian name", "C_FirstName"},  // quoted in the file for its blank
        {"Nomé", "C_LastName"},             // the program's file
        {"Tel42", "C_Phone"},               // a whole-name expression
        {"Tel42 home", ""},                 // only a part matches: nothing
        {"Surname", "C_FirstName"},         // the language's file names it for two: the first target wins
        {"Pastime", "C_Custom1"},           // a custom field is keyed by its caption
        {"E-mail", "C_Email"},              // two fields of one caption: the first of the list
        {"Unknown", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mapped(manager, QString::fromUtf8(c.Column)), c.Field) << c.Column;
}

TEST_F(ImportFieldMatch, LearnedNamesReachTheUserFileOnlyOnSaveAndMapAfterARestart)
{
    const QString userFile = FFolders.at(0) + "Contact.ini";
    {
        TImportFieldMatchRuleManager manager(QStringLiteral("TContact"), FFolders);
        IImportFieldMatchRuleStorage& storage = manager.CustomMatchRuleStorage();
        storage.AddMatchedFieldName(QStringLiteral("Family Name"), Targets[1]);
        storage.AddMatchedFieldName(QStringLiteral("Sippe"), Targets[1]);
        storage.AddMatchedFieldName(QStringLiteral("SIPPE"), Targets[1]);        // known already
        storage.AddMatchedFieldName(QStringLiteral(" Last Name "), Targets[1]);  // the caption: the built-in rule
        storage.AddMatchedFieldName(QStringLiteral("Hobbies"), Targets[2]);
        storage.AddMatchedFieldName(QStringLiteral("Ignored"), {QString(), QStringLiteral("Nothing")});
        EXPECT_EQ(Mapped(manager, "sippe"), "C_LastName") << "learned in memory";
        EXPECT_FALSE(QFile::exists(userFile));
        storage.Save();
    }
    const QByteArray text = TestSupport::ReadFile(userFile);
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF")) << text.constData();
    EXPECT_TRUE(text.contains("LastName=\"Family Name\",Sippe")) << text.constData();
    EXPECT_TRUE(text.contains("Hobby=Hobbies")) << text.constData();
    EXPECT_FALSE(text.contains("Ignored"));

    const TImportFieldMatchRuleManager restarted(QStringLiteral("TContact"), FFolders);
    EXPECT_EQ(Mapped(restarted, "family name"), "C_LastName");
    EXPECT_EQ(Mapped(restarted, "Hobbies"), "C_Custom1");
}

TEST_F(ImportFieldMatch, ABadExpressionFailsTheMatchWithItsText)
{
    WriteRules(1, "[RegExprRule]\r\nPhone=(Tel\r\n");
    const TImportFieldMatchRuleManager manager(QStringLiteral("TContact"), FFolders);
    try {
        Mapped(manager, "Tel");
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("(Tel")) << e.Message().toStdString();
    }
}

TEST(ImportCommaText, ReadsAndWritesTheStringListForm)
{
    const struct {
        const char* Text;
        QStringList Items;
    } cases[] = {
        {"a,b", {"a", "b"}},
        {"\"a b\",c", {"a b", "c"}},
        {"a b", {"a", "b"}},  // an unquoted blank separates too
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {" a , ,b", {"a", "", "b"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseCommaText(c.Text), c.Items) << c.Text;
        EXPECT_EQ(ParseCommaText(MakeCommaText(c.Items)), c.Items) << c.Text;
    }
}

TEST(ImportMapping, ColumnsAreLookedUpIgnoringCaseAndUnknownOnesAreLeftAlone)
{
    const TImportFieldBaseMatchRule rule;
    TImportTableDataFieldMapping mapping({"Phone", "Other", "phone"}, rule, Targets);
    EXPECT_EQ(mapping.GetTargetFieldName("PHONE"), "C_Phone");
    mapping.SetTargetFieldName("other", "C_LastName");
    mapping.SetTargetFieldName("missing", "C_LastName");
    EXPECT_EQ(mapping.GetTargetFieldName("Other"), "C_LastName");
    EXPECT_EQ(mapping.GetTargetFieldName("missing"), "");
}

}  // namespace
