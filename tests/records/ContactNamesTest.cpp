// Contact names without a data file: composing and splitting full names in every order, Chinese names by their
// surnames, titles, the pinyin abbreviations (checked against Debian's libpinyin data for characters of one
// reading), the address entry orders and the contact enumerations' texts.
#include "AppSettingsTestSupport.h"

#include "ChineseNames.h"
#include "ContactNames.h"
#include "ContactTypes.h"
#include "TestNames.h"
#include "qxAnsi.h"
#include "qxStrings.h"
#include "qxSystemLanguage.h"

#include <QProcess>
#include <QScopeGuard>

namespace {

// The ANSI code page of a Chinese user interface for the scope.
class TGBKCodePage {
public:
    TGBKCodePage() : FOld(TAnsiCodePage::Name()) { TAnsiCodePage::SetName(QStringLiteral("GBK")); }
    ~TGBKCodePage() { TAnsiCodePage::SetName(FOld); }

private:
    QString FOld;
};

struct TNameCase {
    const char* Name;
    TContactNameParts Parts;
    TFullNameOrder Order;
    TContactTitleOrder TitleOrder;
    QString FullName;
    QString Title;
    // The order the typed full name is taken for: the defaults come first.
    TFullNameOrder TypedOrder;
};

class FullNames : public ::testing::TestWithParam<TNameCase> {};

const QString Company = QStringLiteral("Acme");
const QString Nickname = QStringLiteral("Jo");

TEST_P(FullNames, ComposeAndSplitBack)
{
    const TNameCase& c = GetParam();
    const QString fullName = TContactFullNameMgr::Compose(c.Order, c.Parts);
    EXPECT_EQ(fullName, c.FullName);
    EXPECT_EQ(TContactTitleMgr::Compose(c.TitleOrder, fullName, Company, Nickname), c.Title);

    // Typed in one piece, the name gives its order and its parts again.
    TContactNameSettings settings;
    settings.DefaultOrder = fnoLFCompact;
    settings.DefaultEngOrder = fnoFML;
    EXPECT_EQ(TContactFullNameMgr::OrderOf(fullName, c.Parts, settings), c.TypedOrder);
    TChineseSurnameManager surnames;
    EXPECT_EQ(TContactFullNameMgr::Split(fullName, c.Order, {}, settings, &surnames), c.Parts);
}

const TNameCase NameCases[] = {
    {"FML", {"John", "Paul", "Smith"}, fnoFML, ctoFullName, "John Paul Smith", "John Paul Smith", fnoFML},
    {"LFM", {"John", "Paul", "Smith"}, fnoLFM, ctoFullNameCompany, "Smith John Paul", "Smith John Paul, Acme", fnoLFM},
    {"LcommaFM",
     {"John", "Paul", "Smith"},
     fnoLcommaFM,
     ctoCompanyFullName,
     "Smith, John Paul",
     "Acme, Smith, John Paul",
     fnoLcommaFM},
    {"LF", {"John", "", "Smith"}, fnoLF, ctoCompany, "Smith John", "Acme", fnoLFCompact},
    {"FL", {"John", "", "Smith"}, fnoFL, ctoNickname, "John Smith", "Jo", fnoFML},
    // Compact orders put a blank only between two ASCII letters or digits.
    {"LcommaFMCompact", {"John", "", "Smith"}, fnoLcommaFMCompact, ctoOther, "Smith,John", "", fnoLcommaFMCompact},
    {"FLCompact", {"John", "", "Smith"}, fnoFLCompact, ctoFullName, "John Smith", "John Smith", fnoFML},
    {"ChineseLFCompact", {"小明", "", "王"}, fnoLFCompact, ctoFullName, "王小明", "王小明", fnoLFCompact},
    {"MixedFLCompact", {"Anna", "", "李"}, fnoFLCompact, ctoFullName, "Anna李", "Anna李", fnoFMLCompact},
};
INSTANTIATE_TEST_SUITE_P(Orders, FullNames, ::testing::ValuesIn(NameCases),
                         [](const auto& AInfo) { return TestSupport::TestNameOf(AInfo.param.Name); });

TEST(ContactNames, ChineseNamesSplitAtTheirKnownSurname)
{
    TContactNameSettings settings;
    settings.DefaultOrder = fnoLFCompact;
    settings.DefaultEngOrder = fnoFML;
    TChineseSurnameManager surnames;
    struct TCase {
        QString FullName;
        TFullNameOrder Order;
        TContactNameParts Parts;
    };
    for (const TCase& c : {
             TCase{"李白", fnoLF, {"白", "", "李"}},
             TCase{"欧阳修", fnoLF, {"修", "", "欧阳"}},
             TCase{"司马相如", fnoLFCompact, {"相如", "", "司马"}},
             // Not a known surname: the first character is taken.
             TCase{"乙丙", fnoLF, {"丙", "", "乙"}},
             // The default order stands in for fnoOther and for the Western default.
             TCase{"欧阳修", fnoOther, {"修", "", "欧阳"}},
             // Surname last: taken from the end.
             TCase{"修欧阳", fnoFL, {"修", "", "欧阳"}},
         })
        EXPECT_EQ(TContactFullNameMgr::Split(c.FullName, c.Order, {}, settings, &surnames), c.Parts)
            << c.FullName.toStdString();
    // Without a surname manager the first character is the surname.
    EXPECT_EQ(TContactFullNameMgr::Split("欧阳修", fnoLF, {}, settings, nullptr),
              (TContactNameParts{"阳修", "", "欧"}));
    // A Western name with two pieces keeps the middle name empty and the parts it does not give.
    EXPECT_EQ(TContactFullNameMgr::Split("Smith, John", fnoLF, {"x", "Paul", "y"}, settings, nullptr),
              (TContactNameParts{"John", "", "Smith"}));
    EXPECT_EQ(TContactFullNameMgr::OrderOf("Johnny", {"John", "", "Smith"}, settings), fnoOther);
}

TEST(ContactNames, AbbreviationsHoldEveryReadingBetweenSemicolons)
{
    const TGBKCodePage gbk;
    TChineseAbbrArithmetic arithmetic;
    TChineseSurnameManager surnames;
    // 单 reads dan and, as a surname, shan: both alternatives are kept.
    EXPECT_EQ(TContactFullNameMgr::Abbreviation("单雄信", fnoLF, {"雄信", "", "单"}, &arithmetic, &surnames),
              ";dxx;sxx;");
    EXPECT_EQ(TContactFullNameMgr::Abbreviation("雄信单", fnoFL, {"雄信", "", "单"}, &arithmetic, &surnames),
              ";xxd;xxs;");
    EXPECT_EQ(TContactFullNameMgr::Abbreviation("张三", fnoLF, {"三", "", "张"}, &arithmetic, &surnames), ";zs;");
    // Without a name order, or without surnames, the whole name is abbreviated once.
    EXPECT_EQ(TContactFullNameMgr::Abbreviation("单雄信", fnoOther, {}, &arithmetic, &surnames), ";dxx;");
    EXPECT_EQ(TContactFullNameMgr::Abbreviation("单雄信", fnoLF, {"雄信", "", "单"}, &arithmetic, nullptr), ";dxx;");
    // Latin names have none; nor has anything without an arithmetic.
    EXPECT_EQ(TContactFullNameMgr::Abbreviation("John Smith", fnoFL, {"John", "", "Smith"}, &arithmetic, &surnames),
              "");
    EXPECT_EQ(TContactFullNameMgr::Abbreviation("张三", fnoLF, {"三", "", "张"}, nullptr, &surnames), "");
}

TEST(ContactNames, TheArithmeticWalksTheTextAsGBK)
{
    TChineseAbbrArithmetic arithmetic;
    {
        const TGBKCodePage gbk;
        struct TCase {
            QString Text;
            QString Abbr;
        };
        for (const TCase& c : {
                 TCase{"张三 Li", "zs Li"},
                 TCase{"ＡＢ", "AB"},
                 TCase{"①Ⅻ⒇", "11220"},
                 TCase{"Ωα", "oa"},
                 // A mark of the Greek row that is no letter, and a character without a reading.
                 TCase{"︵", "?"},
                 TCase{"、", "?"},
                 TCase{"  张三", "zs"},
             })
            EXPECT_EQ(arithmetic.GetAbbr(c.Text), c.Abbr) << c.Text.toStdString();
    }
    // Where the ANSI code page is not GBK, Chinese characters are question marks already.
    EXPECT_EQ(arithmetic.GetAbbr("张三 Li"), "?? Li");
}

TEST(ContactNames, SurnamesAndFactories)
{
    TChineseSurnameManager surnames;
    EXPECT_TRUE(surnames.IsSurname("欧阳"));
    EXPECT_FALSE(surnames.IsSurname("欧 阳"));
    EXPECT_FALSE(surnames.IsSurname(""));
    EXPECT_EQ(surnames.GetSurnameAbbr("单"), (QStringList{"d", "s"}));
    EXPECT_EQ(surnames.GetSurnameAbbr("长孙"), (QStringList{"cs", "zs"}));
    EXPECT_EQ(surnames.GetSurnameAbbr("赵"), QStringList{"z"});
    EXPECT_TRUE(surnames.GetSurnameAbbr("乙").isEmpty());

    for (const QString& bad : {QString(), QStringLiteral("{not-a-guid}"), TChineseAbbrArithmetic::GUID().toString()}) {
        EXPECT_EQ(TSurnameManagerFactory::CreateSurnameManager(bad), nullptr) << bad.toStdString();
        EXPECT_EQ(TAbbrArithmeticFactory::CreateAbbrArithmetic(bad == TChineseAbbrArithmetic::GUID().toString()
                                                                   ? TChineseSurnameManager::GUID().toString()
                                                                   : bad),
                  nullptr)
            << bad.toStdString();
    }
    const auto manager = TSurnameManagerFactory::CreateSurnameManager("{053E96C7-6E09-4EF3-A722-CD818A949C7E}");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->MaxSurnameWideStrLen(), 2);
    EXPECT_NE(TAbbrArithmeticFactory::CreateAbbrArithmetic("{9FBBC9F2-6363-48AF-AFF7-D62C7B026CAB}"), nullptr);
}

// The common characters (GB2312's hanzi) that Debian's libpinyin data reads one way only give that reading's
// initial. Characters of several readings are left out: which reading comes first differs between sources.
TEST(ContactNames, SingleReadingCharactersAgreeWithLibpinyin)
{
    TCodePage gbk(QStringLiteral("CP936"));
    QString characters;
    for (int lead = 0xB0; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail)
            if (const char pair[] = {char(lead), char(trail)}; true)
                if (const QString c = gbk.ToUnicode(QByteArray(pair, 2)); c.size() == 1 && c != "?")
                    characters += c + u'\n';

    QTemporaryDir userDir;
    QProcess helper;
    helper.start(QStringLiteral(PINYIN_READINGS_HELPER),
                 {QStringLiteral("/usr/lib/x86_64-linux-gnu/libpinyin/data"), userDir.path()});
    ASSERT_TRUE(helper.waitForStarted());
    helper.write(characters.toUtf8());
    helper.closeWriteChannel();
    ASSERT_TRUE(helper.waitForFinished(TestSupport::EventDeadlineMs)) << helper.errorString().toStdString();
    ASSERT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().toStdString();

    const TGBKCodePage ansi;
    TChineseAbbrArithmetic arithmetic;
    int compared = 0;
    QStringList differing;
    for (const QString& line : QString::fromUtf8(helper.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        QStringList readings = fields.mid(1);
        readings.removeDuplicates();
        // 呒 reads m today and fu in older texts; libpinyin knows only the older one.
        if (readings.size() != 1 || fields[0] == u"呒")
            continue;
        ++compared;
        if (arithmetic.GetAbbr(fields[0]) != readings[0].left(1))
            differing << fields[0] + u':' + readings[0] + u'/' + arithmetic.GetAbbr(fields[0]);
    }
    EXPECT_GT(compared, 5000);
    EXPECT_TRUE(differing.isEmpty()) << differing.join(u' ').toStdString();
}

class ContactTypes : public AppSettingsTest::AppSettingsFixture {};

TEST_F(ContactTypes, AddressOrdersReadTheirLetterCodes)
{
    const QString defaultOrder = TqxUtils::IsSimplChineseSystem() ? "zscar" : "acszr";
    struct TCase {
        QString Text;
        QString AsString;
        QString Full;
    };
    for (const TCase& c :
         {TCase{"", "", defaultOrder}, TCase{"zscar", "zscar", "zscar"}, TCase{"ZSCAR", "", defaultOrder},
          TCase{"zscaa", "", defaultOrder}, TCase{"zsca", "", defaultOrder}}) {
        const TEnterAddressOrder order(c.Text);
        EXPECT_EQ(order.AsString(), c.AsString) << c.Text.toStdString();
        EXPECT_EQ(order.GetFullAsString(), c.Full) << c.Text.toStdString();
    }
    const TEnterAddressOrder order("rzsca");
    EXPECT_EQ((QList<int>{order.GetPart1(), order.GetPart2(), order.GetPart3(), order.GetPart4(), order.GetPart5()}),
              (QList<int>{4, 3, 2, 1, 0}));
}

TEST_F(ContactTypes, AChangedDefaultAddressOrderSurvivesAReload)
{
    TEnterAddressOrder order(TOptions::Sole().EnterAddressOrder());
    ASSERT_TRUE(order.IsDefault());
    order.SetPart1(4);
    order.SetPart5(0);
    // The default mark stays, so AsString would store nothing: the stored text is the full one.
    EXPECT_EQ(order.AsString(), "");
    TOptions::Sole().SetEnterAddressOrder(order.GetFullAsString());
    TOptions::FreeSole();
    const TEnterAddressOrder reloaded(TOptions::Sole().EnterAddressOrder());
    EXPECT_EQ(reloaded.GetFullAsString(), order.GetFullAsString());
    EXPECT_EQ(reloaded.GetPart1(), 4);
}

TEST_F(ContactTypes, EnumerationTextsAndLists)
{
    struct TCase {
        QString Text;
        TGenderType Gender;
    };
    for (const TCase& c : {TCase{"m", gtMale}, TCase{"Male", gtMale}, TCase{"FEMALE", gtFemale}, TCase{"f", gtFemale},
                           TCase{"", gtUnknown}, TCase{"x", gtUnknown}})
        EXPECT_EQ(TContactTypesUtils::StrToGenderType(c.Text), c.Gender) << c.Text.toStdString();
    EXPECT_EQ(TContactTypesUtils::GenderTypeToStr(gtUnknown), "");
    EXPECT_TRUE(TContactTypesUtils::GenderTypeInRange(2));
    EXPECT_FALSE(TContactTypesUtils::GenderTypeInRange(3));

    TStringList list;
    TContactTypesUtils::FillFullNameOrderList(list);
    ASSERT_EQ(list.Count(), 11);
    EXPECT_EQ(list.Get(3), "[Last Name], [First Name] [Middle Name]");
    EXPECT_EQ(TContactTypesUtils::GetFullNameOrder(list, 3), fnoLcommaFM);
    EXPECT_EQ(TContactTypesUtils::IndexOfFullNameOrder(list, fnoFLCompact), 10);
    TContactTypesUtils::FillContactTitleOrderList(list);
    EXPECT_EQ(list.Count(), 6);
    EXPECT_EQ(TContactTypesUtils::GetContactTitleOrder(list, -1), -1);
    EXPECT_EQ(TContactTypesUtils::GetFullNameOrderName(11), "");
    EXPECT_EQ(TContactTypesUtils::GetAddressPartName(4), "Country/Region");
}

}  // namespace
