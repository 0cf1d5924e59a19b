/*
 * Checks the published-property helpers on a TAllKinds object: listing properties by kind, writing
 * them through variants, searching sub-objects by name, and reading or writing with a fallback.
 * Every access names its property as text, and the outcome is compared with the object's own
 * members. Each test builds a new object, but the steps inside a test build on each other.
 */
#include "SettingsObjects.h"
#include "qxTypInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(TypInfoTest, KindsAndOrderOfThePublishedProperties)
{
    TAllKinds o;
    QStringList names;
    QList<TTypeKind> kinds;
    for (TPublishedPropIterator it(&o, TTypeKinds::All()); !it.IsDone(); it.Next()) {
        names << it.CurrentItem().GetName();
        kinds << it.CurrentItem().GetTypeKind();
    }
    using K = TTypeKind;
    EXPECT_EQ(names,
              QStringList({"Flag", "Amount", "Mask", "Small", "Byte", "Letter", "Symbol", "Align", "Styles", "Big",
                           "Huge", "Ratio", "Scale", "When", "Text", "Extra", "Font", "Missing", "Options"}));
    EXPECT_EQ(kinds, QList<K>({K::tkEnumeration, K::tkInteger, K::tkInteger, K::tkInteger, K::tkInteger, K::tkChar,
                               K::tkWChar, K::tkEnumeration, K::tkSet, K::tkInt64, K::tkInt64, K::tkFloat, K::tkFloat,
                               K::tkFloat, K::tkUString, K::tkVariant, K::tkClass, K::tkClass, K::tkClass}));
    // Flag to Styles make up the nine: two enumerations, four integers, two characters and one
    // set. The two tkInt64 properties, Big and Huge, do not count as ordinal here.
    EXPECT_EQ(TPublishedPropIterator(&o, tkOrdinalKinds).Count(), 9);

    QObject plain;  // QObject's own objectName is not published
    EXPECT_TRUE(TPublishedPropIterator(&plain, TTypeKinds::All()).IsDone());
    EXPECT_TRUE(TPublishedPropIterator(nullptr, TTypeKinds::All()).IsDone());
}

TEST(TypInfoTest, SettersTakeOnlyWhatThePropertyCanHold)
{
    TAllKinds o;
    struct TCase {
        const char* Prop;
        QVariant Value;
        bool Taken;
    };
    // The rows run in order on one object, so an accepted value stays until a later row replaces
    // it. The refusals include values out of range: 300 is past a byte's 255, and 2^40 does not
    // fit 32 bits.
    const std::vector<TCase> cases = {
        {"Amount", 42, true},
        {"Amount", "17", true},
        {"Amount", "abc", false},
        {"Amount", qint64(1) << 40, false},
        {"Byte", 300, false},
        {"Small", -32768, true},
        {"Align", 2, true},
        {"Align", 7, false},  // not a declared value
        {"Styles", 5, true},
        {"Styles", 8, false},  // not a declared bit
        {"Flag", "true", true},
        {"Flag", "abc", false},
        {"Huge", "18446744073709551615", true},
        {"Big", -5, true},
        {"Ratio", "2.5", true},
        {"Ratio", "2,5x", false},
        {"Font", QVariant::fromValue<QObject*>(o.Options()), false},  // not a TDemoFont
    };
    for (const TCase& c : cases) {
        TPublishedPropItem item(&o, c.Prop);
        // Checked first, so that an unknown name is not mistaken for a refused value.
        ASSERT_TRUE(item.IsValid()) << c.Prop;
        EXPECT_EQ(item.SetAsVariant(c.Value), c.Taken) << c.Prop << " " << c.Value.toString().toStdString();
    }
    // Amount went to 42 and then 17; neither "abc" nor 2^40 changed it afterwards.
    EXPECT_EQ(o.Amount, 17);
    EXPECT_EQ(o.Small, -32768);
    EXPECT_EQ(o.Align, TAllKinds::alRight);
    // The accepted 5 is bits 1 and 4 together, and the refused 8 left them alone.
    EXPECT_EQ(o.Styles, TAllKinds::TStyles(TAllKinds::fsBold) | TAllKinds::fsUnderline);
    EXPECT_TRUE(o.Flag);
    EXPECT_EQ(o.Huge, std::numeric_limits<quint64>::max());
    EXPECT_EQ(o.Ratio, 2.5);
    EXPECT_NE(o.Font(), nullptr);
    // Names are matched without regard to case, and a set reads as its bit mask.
    EXPECT_EQ(TPublishedPropItem(&o, "STYLES").GetAsOrd(), 5);
}

TEST(TypInfoTest, DeepSearchAndTolerantAccess)
{
    TAllKinds o;
    o.Options()->Caption = "inner";
    o.Options()->Width = 7;
    o.Options()->Font()->Size = 99;
    o.Font()->Size = 11;

    QString caption = "stale";
    EXPECT_TRUE(TTypInfoUtils::DeepGetStrProp(&o, "caption", caption));  // only the sub-object has one
    EXPECT_EQ(caption, "inner");
    EXPECT_FALSE(TTypInfoUtils::DeepGetStrProp(&o, "Nothing", caption));
    // A failed text search empties the variable instead of leaving the earlier "inner" in it.
    EXPECT_EQ(caption, "");

    int size = 0;
    EXPECT_TRUE(TTypInfoUtils::DeepGetIntegerProp(&o, "Size", size));  // depth first, declaration order
    // Font is declared before Options, so its 11 is met before the 99 two levels down.
    EXPECT_EQ(size, 11);

    QObject* found = nullptr;
    EXPECT_TRUE(TTypInfoUtils::DeepGetObjectProp(&o, "font", found, &TDemoFont::staticMetaObject));
    EXPECT_EQ(found, o.Font());  // the object's own property wins
    // Starts with a known pointer because a failed object search, unlike the text search above,
    // leaves the variable alone.
    QObject* untouched = &o;
    EXPECT_FALSE(TTypInfoUtils::DeepGetObjectProp(&o, "Font", untouched, &TDemoOptions::staticMetaObject));
    EXPECT_EQ(untouched, &o);
    EXPECT_FALSE(TTypInfoUtils::DeepGetObjectProp(&o, "Missing", untouched, nullptr));  // unassigned

    qint64 ord = 0;
    EXPECT_TRUE(TTypInfoUtils::DeepGetOrdProp(&o, "Options", ord));
    // An object property read as an ordinal yields the object's address.
    EXPECT_EQ(ord, qint64(reinterpret_cast<quintptr>(o.Options())));

    o.Flag = true;
    // The integer reader does not accept a Boolean and returns the fallback, while it does accept
    // the enumeration Align below.
    EXPECT_EQ(TTypInfoUtils::TryGetIntegerProp(&o, "Flag", -1), -1);
    EXPECT_TRUE(TTypInfoUtils::TryGetBoolProp(&o, "Flag", false));
    EXPECT_EQ(TTypInfoUtils::TryGetIntegerProp(&o, "Align", -1), 0);
    EXPECT_TRUE(TTypInfoUtils::TryGetPropValue(&o, "NoSuchProp").isNull());

    o.Amount = 3;
    TTypInfoUtils::TrySetPropValue(&o, "Amount", "abc");
    EXPECT_EQ(o.Amount, 3);
    TTypInfoUtils::TrySetPropValue(&o, "NoSuchProp", 1);
    TTypInfoUtils::TrySetPropValue(&o, "amount", 4);
    EXPECT_EQ(o.Amount, 4);
}

}  // namespace
