/*
 * Pins down the XML that TXmlSerializer writes and how forgivingly it reads it back. FillDemo and
 * FillAllKinds set up objects whose output is compared with stored reference documents, and those
 * documents serve again as input for the file test and the random-input test. A change to either
 * fill function therefore also needs new reference files and new literal expectations in the
 * tests. Three tests switch the process-wide default locale to one with a decimal comma and set it
 * to the C locale before they end, because later tests in the same process would inherit it.
 */
#include "SettingsObjects.h"
#include "TestSupport.h"
#include "qxException.h"
#include "qxTypInfo.h"
#include "qxXmlSerializer.h"

#include <QBuffer>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Byte strings as std::string, so a difference prints as readable text.
std::string Reference(const QString& name)
{
    return TestSupport::ReadFile(QStringLiteral(TARVIN_TEST_DATA_DIR) + "/foundation/xml/" + name).toStdString();
}

std::string ToBytes(const QObject& AObj)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TXmlSerializer::Serialize(&AObj, buffer);
    return buffer.data().toStdString();
}

// Expects a fresh object: Add appends, so a second call on the same object would leave four items
// and break the counts of 2 checked later. The ampersand in the caption forces escaping in the
// written XML.
void FillDemo(TDemoOptions& o)
{
    o.Width = 120;
    o.Visible = true;
    o.Caption = "A&B";
    o.Font()->Size = 9;
    static_cast<TDemoItem*>(o.Add())->Name = "x";
    static_cast<TDemoItem*>(o.Add())->Name = "y";
}

void FillAllKinds(TAllKinds& o)
{
    o.Flag = true;
    // Spelled as a subtraction because 2147483648 does not fit a 32-bit int, so writing the
    // minimum as one negated literal would give it a wider type.
    o.Amount = -2147483647 - 1;
    o.Mask = 4294967295u;
    o.Small = -7;
    o.Byte = 255;
    o.Letter = 'Z';
    o.Symbol = QChar(0x4E2D);
    o.Align = TAllKinds::alCenter;
    o.Styles = TAllKinds::TStyles(TAllKinds::fsBold) | TAllKinds::fsUnderline;
    o.Big = -9223372036854775807LL;
    o.Huge = 18446744073709551615ULL;
    // 1.5, 0.25 and 45366.75 are exact in binary, so the round trip can compare them for equality
    // without a tolerance.
    o.Ratio = 1.5;
    o.Scale = 0.25f;
    o.When = 45366.75;  // 2024-03-15 18:00
    // XML parsers normalise raw tabs and line breaks inside an attribute to spaces, so such
    // characters survive only as character references. The emoji lies outside the 16-bit range and
    // takes two QChars.
    o.Text = "Line 1\r\nLine \"2\" <tag> & 'quote'\tTab\r\n中文 ÄÖÜ 😀";
    o.Extra = 5;  // variants are not written
    o.Font()->Size = 10;
    FillDemo(*o.Options());
    TDemoGroup* g = static_cast<TDemoGroup*>(o.Add());
    g->Title = "First";
    static_cast<TDemoItem*>(g->Add())->Name = "a";
    static_cast<TDemoItem*>(g->Add())->Name = "";
    // A group without items, so that an empty list is also written and must come back with a count
    // of 0.
    static_cast<TDemoGroup*>(o.Add())->Title = "Empty";
}

TEST(XmlSerializerTest, WritesTheFixedFormByteForByte)
{
    TDemoOptions demo;
    FillDemo(demo);
    EXPECT_EQ(ToBytes(demo), Reference("TDemoOptions.xml"));

    // The same under a locale with a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TAllKinds all;
    FillAllKinds(all);
    EXPECT_EQ(ToBytes(all), Reference("TAllKinds.xml"));
    // The string form must give the same document as the stream form, so both are held against one
    // reference file.
    QString text;
    TXmlSerializer::Serialize(&all, text);
    EXPECT_EQ(text.toStdString(), Reference("TAllKinds.xml"));
    // Reached even when a comparison above fails, because EXPECT carries on where ASSERT would
    // leave the function with the German locale still set.
    QLocale::setDefault(QLocale::c());

    QTemporaryDir dir;
    TXmlSerializer::SerializeToFile(&demo, dir.filePath("demo.xml"));
    EXPECT_EQ(TestSupport::ReadFile(dir.filePath("demo.xml")).toStdString(), Reference("TDemoOptions.xml"));
}

TEST(XmlSerializerTest, RoundTripOfEveryKindNestedAndEmptyLists)
{
    TAllKinds source;
    FillAllKinds(source);
    QString text;
    TXmlSerializer::Serialize(&source, text);

    TAllKinds target;
    target.Extra = "kept";
    // Three old groups against two in the source: the final count of 2 shows that reading replaces
    // the list. Appending would give 5, and overwriting in place would leave 3.
    static_cast<TDemoGroup*>(target.Add())->Title = "old 1";
    static_cast<TDemoGroup*>(target.Add())->Title = "old 2";
    static_cast<TDemoGroup*>(target.Add())->Title = "old 3";
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    TXmlSerializer::Deserialize(&target, text);
    QLocale::setDefault(QLocale::c());

    // Walks the published properties by type information, so a simple property added later is
    // compared without a change here. Objects are checked one by one below, and the variant must
    // keep the target's own value because it is not in the XML.
    for (TPublishedPropIterator it(&source, TTypeKinds::All()); !it.IsDone(); it.Next()) {
        const TPublishedPropItem& item = it.CurrentItem();
        if (item.GetTypeKind() == TTypeKind::tkClass || item.GetTypeKind() == TTypeKind::tkVariant)
            continue;
        EXPECT_EQ(TPublishedPropItem(&target, item.GetName()).GetAsVariant(), item.GetAsVariant())
            << item.GetName().toStdString();
    }
    EXPECT_EQ(target.Text, source.Text);
    EXPECT_EQ(target.Extra, QVariant("kept"));
    EXPECT_EQ(target.Font()->Size, 10);
    EXPECT_EQ(target.Options()->Caption, "A&B");
    EXPECT_EQ(target.Options()->Font()->Size, 9);
    // ASSERT, not EXPECT, since the next line indexes the list and must not run when it is too
    // short.
    ASSERT_EQ(target.Options()->Count(), 2);
    EXPECT_EQ(target.Options()->Item(1)->Name, "y");
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Item(0)->Title, "First");
    ASSERT_EQ(target.Item(0)->Count(), 2);
    EXPECT_EQ(target.Item(0)->Item(0)->Name, "a");
    EXPECT_EQ(target.Item(1)->Title, "Empty");
    EXPECT_EQ(target.Item(1)->Count(), 0);
}

struct TReadCase {
    const char* What;
    QString Xml;
    int Width;
    bool Visible;
    QString Caption;
    int FontSize;
    QStringList Items;
};

// Well-formed input clears the old list items even when it brings none, which is why most cases
// expect an empty list; malformed or blank text leaves "p", "q", "r" in place. Attributes behave
// differently: a missing, empty or unconvertible one keeps the old value. Thus Width "12px" leaves
// 5 and Font Size "99999999999", too big for 32 bits, leaves 8, while the new Caption beside them
// is still taken.
TEST(XmlSerializerTest, ReadingIsTolerant)
{
    // Before each read: Width 5, Visible true, Caption "old", Font size 8, items "p", "q", "r".
    const std::vector<TReadCase> cases = {
        {"another root name still applies", "<Other Width=\"3\"/>", 3, true, "old", 8, {}},
        {"empty and missing attributes keep the values", "<T Width=\"\" Caption=\"\"/>", 5, true, "old", 8, {}},
        {"unconvertible values are skipped, the rest is read",
         "<T Width=\"12px\" Visible=\"true\" Caption=\"new\"><Font Size=\"99999999999\"/></T>",
         5,
         true,
         "new",
         8,
         {}},
        {"Booleans are integers", "<T Visible=\"0\"/>", 5, false, "old", 8, {}},
        {"list items by the attribute, not by the name",
         "<T><X IsListItem=\"True\" Name=\"a\"/><Y IsListItem=\"1\" Name=\"b\"/><Z IsListItem=\"no\" Name=\"c\"/>"
         "<W Name=\"d\"/></T>",
         5,
         true,
         "old",
         8,
         {"a", "b"}},
        {"a list-item element is no property element",
         "<T><Font IsListItem=\"true\" Size=\"3\"/></T>",
         5,
         true,
         "old",
         8,
         {"<item>"}},
        {"the first property element is taken", "<T><Font Size=\"4\"/><Font Size=\"6\"/></T>", 5, true, "old", 4, {}},
        {"older documents bring line breaks as two line feeds",
         "<T Caption=\"a&#10;&#10;b\"/>",
         5,
         true,
         "a\r\nb",
         8,
         {}},
        {"character references of the current form", "<T Caption=\"a&#13;&#10;b&#9;c\"/>", 5, true, "a\r\nb\tc", 8, {}},
        {"malformed XML changes nothing", "<T Width=\"9\"><Font", 5, true, "old", 8, {"p", "q", "r"}},
        {"blank text changes nothing", " \r\n\t", 5, true, "old", 8, {"p", "q", "r"}},
    };
    for (const TReadCase& c : cases) {
        // A new object for each case, so no case starts from what the one before it read.
        TDemoOptions o;
        o.Width = 5;
        o.Visible = true;
        o.Caption = "old";
        for (const char* n : {"p", "q", "r"})
            static_cast<TDemoItem*>(o.Add())->Name = n;
        TXmlSerializer::Deserialize(&o, c.Xml);
        EXPECT_EQ(o.Width, c.Width) << c.What;
        EXPECT_EQ(o.Visible, c.Visible) << c.What;
        EXPECT_EQ(o.Caption, c.Caption) << c.What;
        EXPECT_EQ(o.Font()->Size, c.FontSize) << c.What;
        QStringList items;
        // An unnamed item is listed under a placeholder. The Font element marked as a list item
        // shows up this way: it becomes a new item without a name, and the real font keeps size 8.
        for (int i = 0; i < o.Count(); ++i)
            items << (o.Item(i)->Name.isEmpty() ? "<item>" : o.Item(i)->Name);
        EXPECT_EQ(items, c.Items) << c.What;
    }
}

// Text is both the expected output for Value and the input that is read back.
struct TFloatCase {
    double Value;
    const char* Text;
};

TEST(XmlSerializerTest, FloatsWithAPointWhateverTheLocale)
{
    // The rows mark where the notation changes: 0.00001 is still plain but 0.000001 becomes 1E-6,
    // and a 15-digit whole number is plain while 1e15, which needs 16 digits, becomes 1E15. One
    // third is cut to fifteen threes.
    const std::vector<TFloatCase> written = {
        {1.5, "1.5"},
        {-0.25, "-0.25"},
        {0, "0"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1.0 / 3, "0.333333333333333"},
        {45366.75, "45366.75"},
        {-2.5e-300, "-2.5E-300"},
    };
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const TFloatCase& c : written) {
        // Runs under the German locale, so formatting through the default locale would show up as
        // a comma. The tolerance below is relative: for the value 0 it is 0, so zero must come
        // back exactly.
        EXPECT_EQ(TXmlSerializer::FloatToXml(c.Value), c.Text);
        // Fifteen digits hold every value of the table but the third.
        EXPECT_NEAR(*TXmlSerializer::XmlToFloat(c.Text), c.Value, std::abs(c.Value) * 1e-15) << c.Text;
    }
    EXPECT_EQ(TXmlSerializer::FloatToXml(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(TXmlSerializer::FloatToXml(-std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(TXmlSerializer::XmlToFloat("-INF"), -std::numeric_limits<double>::infinity());
    // NaN is unequal even to itself, so the result is tested with isnan; the spelling of the text
    // is left open here.
    EXPECT_TRUE(std::isnan(*TXmlSerializer::XmlToFloat(TXmlSerializer::FloatToXml(std::nan("")))));
    // What computers with a decimal comma wrote before.
    EXPECT_EQ(TXmlSerializer::XmlToFloat("1,5"), 1.5);
    EXPECT_EQ(TXmlSerializer::XmlToFloat("-1,5"), -1.5);
    EXPECT_EQ(TXmlSerializer::XmlToFloat("1,500"), 1.5);  // not one thousand five hundred
    EXPECT_EQ(TXmlSerializer::XmlToFloat("2,5E-3"), 0.0025);
    // An empty optional, not 0, lets a caller tell text that is no number from a real zero.
    EXPECT_EQ(TXmlSerializer::XmlToFloat("1.5.5"), std::nullopt);
    EXPECT_EQ(TXmlSerializer::XmlToFloat("abc"), std::nullopt);
    QLocale::setDefault(QLocale::c());

    // The locale is C again here, so the decimal commas below are accepted by the reader itself
    // and not through the locale.
    TAllKinds o;
    TXmlSerializer::Deserialize(&o, QString("<TAllKinds Ratio=\"1,5\" When=\"45366,75\"/>"));
    EXPECT_EQ(o.Ratio, 1.5);
    EXPECT_EQ(o.When, 45366.75);
}

TEST(XmlSerializerTest, StreamsFilesAndNodes)
{
    TDemoOptions o;
    o.Width = 5;
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    TXmlSerializer::Deserialize(&o, empty);
    EXPECT_EQ(o.Width, 5);

    // Reading starts at the stream's current position.
    QBuffer buffer;
    buffer.setData("skip<TDemoOptions Width=\"8\"/>");
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(4);
    TXmlSerializer::Deserialize(&o, buffer);
    EXPECT_EQ(o.Width, 8);

    QTemporaryDir dir;
    // A missing file is an error, unlike the empty stream above, which just leaves the object as
    // it was.
    EXPECT_THROW(TXmlSerializer::DeserializeFromFile(&o, dir.filePath("missing.xml")), EInOutError);
    EXPECT_THROW(TXmlSerializer::SerializeToFile(&o, dir.filePath("no/such/folder/x.xml")), EInOutError);
    TestSupport::WriteFile(dir.filePath("in.xml"), QByteArray::fromStdString(Reference("TDemoOptions.xml")));
    TXmlSerializer::DeserializeFromFile(&o, dir.filePath("in.xml"));
    EXPECT_EQ(o.Width, 120);
    EXPECT_EQ(o.Count(), 2);

    // Into and out of an element of a larger document.
    QDomDocument doc;
    QDomElement host = doc.createElement("Host");
    doc.appendChild(host);
    // The properties go straight onto the given element as attributes and children, with no extra
    // element in between. The element keeps its own name, and reading it back works because the
    // root name is not checked.
    TXmlSerializer::Serialize(&o, host);
    EXPECT_EQ(host.attribute("Width"), "120");
    EXPECT_EQ(host.firstChildElement("Font").attribute("Size"), "9");
    EXPECT_EQ(host.elementsByTagName("TDemoItem").size(), 2);
    TDemoOptions copy;
    TXmlSerializer::Deserialize(&copy, host);
    EXPECT_EQ(copy.Caption, "A&B");
    EXPECT_EQ(copy.Count(), 2);
}

// Building a document takes time that grows with the square of its depth (40,000 levels took 13 s): text deeper
// or larger than any settings object writes is refused before that, in each form, and changes nothing.
TEST(XmlSerializerTest, TextTooDeepOrTooLargeIsRefusedAndChangesNothing)
{
    // The root counts as the first level, so ADepth 3 gives T with two nested elements. Each inner
    // level costs 7 bytes, so 40,000 levels take 39,999 x 7 + 17 = 280,010 bytes.
    const auto nested = [](int ADepth) {
        return "<T Width=\"9\">" + QByteArray("<a>").repeated(ADepth - 1) + QByteArray("</a>").repeated(ADepth - 1) +
               "</T>";
    };
    struct TCase {
        const char* What;
        QByteArray Xml;
        bool Refused;
    };
    // In the last case the caption alone fills the allowed size, so the markup around it pushes
    // the text over the limit.
    const TCase cases[] = {
        {"as deep as allowed", nested(TXmlSerializer::MaxDepth), false},
        {"one level deeper", nested(TXmlSerializer::MaxDepth + 1), true},
        {"40,000 levels in 280 KB", nested(40000), true},
        {"larger than allowed", "<T Width=\"9\" Caption=\"" + QByteArray(TXmlSerializer::MaxTextSize, 'x') + "\"/>",
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Separate targets, so a value set through one form cannot hide a failure in the other.
        TDemoOptions fromText, fromStream;
        QBuffer stream;
        stream.setData(c.Xml);
        stream.open(QIODevice::ReadOnly);
        if (c.Refused) {
            EXPECT_THROW(TXmlSerializer::Deserialize(&fromText, QString::fromLatin1(c.Xml)), EConvertError);
            EXPECT_THROW(TXmlSerializer::Deserialize(&fromStream, stream), EConvertError);
        } else {
            TXmlSerializer::Deserialize(&fromText, QString::fromLatin1(c.Xml));
            TXmlSerializer::Deserialize(&fromStream, stream);
        }
        // Every case carries Width 9, so a refused text that had been applied in part would show
        // as a departure from the default of a new object.
        const int width = c.Refused ? TDemoOptions().Width : 9;
        EXPECT_EQ(fromText.Width, width);
        EXPECT_EQ(fromStream.Width, width);
    }
}

TEST(XmlSerializerTest, RandomInputNeverCrashes)
{
    const QByteArray valid = QByteArray::fromStdString(Reference("TAllKinds.xml"));
    // The fixed seed repeats the same inputs on each run, so the round number in a failure message
    // is enough to reproduce it.
    QRandomGenerator rng(7);
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        if (round % 2) {
            bytes = valid;
            // Overwrites 1 to 8 bytes of the reference document, then cuts it to a random length
            // from nothing to the whole. Even rounds use 0 to 299 purely random bytes instead.
            for (int flips = int(rng.bounded(8)) + 1; flips > 0; --flips)
                bytes[int(rng.bounded(bytes.size()))] = char(rng.bounded(256));
            bytes.truncate(int(rng.bounded(bytes.size() + 1)));
        } else {
            for (int i = int(rng.bounded(300)); i > 0; --i)
                bytes += char(rng.bounded(256));
        }
        TAllKinds o;
        // The buffer works on bytes itself; opened read-only, it leaves them unchanged for the
        // string form below. There, invalid UTF-8 becomes replacement characters, so the two forms
        // can see different text.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        ASSERT_NO_THROW(TXmlSerializer::Deserialize(&o, buffer)) << "round " << round;
        ASSERT_NO_THROW(TXmlSerializer::Deserialize(&o, QString::fromUtf8(bytes))) << "round " << round;
    }
}

}  // namespace
