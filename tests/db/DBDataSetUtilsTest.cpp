// Blob fields as text of the ANSI code page, and the sameness of two blobs.

#include "TestNames.h"
#include "qxAnsi.h"
#include "qxDBDataSetUtils.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// One row with two binary blobs and a text blob, in edit state.
std::unique_ptr<TqxDataSet> BlobRow()
{
    // The columns are added before Open, and Append leaves a new row open for editing. The tests
    // write to its fields with no call to Edit and never post, so what they read back comes from
    // the row still being edited.
    auto ds = std::make_unique<TqxDataSet>();
    ds->AddField(QStringLiteral("C_Data"), ftBlob);
    ds->AddField(QStringLiteral("C_Other"), ftBlob);
    ds->AddField(QStringLiteral("C_Memo"), ftMemo);
    ds->Open();
    ds->Append();
    return ds;
}

// ReadBack is kept apart from Text because a code page can lose characters: "aЖb" goes in, and
// "a?b" is both stored and read back.
struct TBlobTextCase {
    const char* Name;
    const char* CodePage;
    QString Text;
    QByteArray Stored;
    QString ReadBack;
};

class BlobText : public ::testing::TestWithParam<TBlobTextCase> {};

TEST_P(BlobText, IsStoredInTheAnsiCodePage)
{
    const TBlobTextCase& c = GetParam();
    const QString previous = TAnsiCodePage::Name();
    TAnsiCodePage::SetName(QString::fromLatin1(c.CodePage));
    // The code page is set through static calls and would outlast this test. The guard puts the
    // previous name back on every way out, an exception included.
    const auto restore = qScopeGuard([&] { TAnsiCodePage::SetName(previous); });
    auto ds = BlobRow();
    TqxField& data = ds->FieldByName(QStringLiteral("C_Data"));

    TDBUtils::WriteStringToBlobField(data, c.Text);
    // The raw bytes are checked as well as the text, since a wrong encoding undone by an equally
    // wrong decoding would still read back right.
    EXPECT_EQ(data.AsBytes(), c.Stored);
    EXPECT_EQ(TDBUtils::ReadStringFromBlobField(data), c.ReadBack);
}

// The first byte literal is split after \xDF because a hex escape takes in every hex digit that
// follows, and the "e" of "Grüße" would count as one.
INSTANTIATE_TEST_SUITE_P(
    CodePages, BlobText,
    ::testing::Values(TBlobTextCase{"WesternAccentsAndEuro", "WINDOWS-1252", QStringLiteral(u"Grüße €"),
                                    QByteArray("Gr\xFC\xDF"
                                               "e \x80"),
                                    QStringLiteral(u"Grüße €")},
                      TBlobTextCase{"MissingCharacterBecomesQuestionMark", "WINDOWS-1252", QStringLiteral(u"aЖb"),
                                    "a?b", "a?b"},
                      TBlobTextCase{"ChineseInGBK", "GBK", QStringLiteral(u"中文"), QByteArray("\xD6\xD0\xCE\xC4"),
                                    QStringLiteral(u"中文")},
                      TBlobTextCase{"EmptyText", "WINDOWS-1252", QString(), QByteArray(), QString()}),
    [](const ::testing::TestParamInfo<TBlobTextCase>& info) { return std::string(info.param.Name); });

TEST(TextBlob, KeepsEveryCharacter)
{
    auto ds = BlobRow();
    TqxField& memo = ds->FieldByName(QStringLiteral("C_Memo"));
    // No single-byte page such as WINDOWS-1252 holds both Ж and 中, so this text survives only if a
    // memo field does not go through the path of the binary blobs above.
    TDBUtils::WriteStringToBlobField(memo, QStringLiteral(u"aЖb中"));
    EXPECT_EQ(TDBUtils::ReadStringFromBlobField(memo), QStringLiteral(u"aЖb中"));
}

struct TSameCase {
    const char* Name;
    // A variant can hold NULL as well as an empty byte array, which the cases need to tell apart
    // on the way in.
    QVariant First, Second;
    bool Same;
};

class BlobSameness : public ::testing::TestWithParam<TSameCase> {};

TEST_P(BlobSameness, ComparesTheBytes)
{
    const TSameCase& c = GetParam();
    auto ds = BlobRow();
    TqxField& data = ds->FieldByName(QStringLiteral("C_Data"));
    TqxField& other = ds->FieldByName(QStringLiteral("C_Other"));
    data.SetValue(c.First);
    other.SetValue(c.Second);
    EXPECT_EQ(TDBUtils::SameValue(data, other), c.Same);
    // The comparison must not depend on which field comes first, so a case such as "ab" against
    // "abc" also runs as "abc" against "ab".
    EXPECT_EQ(TDBUtils::SameValue(other, data), c.Same);
}

// The arrays that begin with a zero byte are given their length of 3. Without it the constructor
// would stop at the first zero and compare empty arrays.
INSTANTIATE_TEST_SUITE_P(
    Blobs, BlobSameness,
    ::testing::Values(TSameCase{"BothNull", QVariant(), QVariant(), true},
                      TSameCase{"NullAndEmpty", QVariant(), QByteArray(""), true},
                      TSameCase{"SameBytes", QByteArray("\x00\x01\xFF", 3), QByteArray("\x00\x01\xFF", 3), true},
                      TSameCase{"OneByteDiffers", QByteArray("\x00\x01\xFF", 3), QByteArray("\x00\x02\xFF", 3), false},
                      TSameCase{"ALongerOne", QByteArray("ab"), QByteArray("abc"), false},
                      TSameCase{"NullAndBytes", QVariant(), QByteArray("a"), false}),
    [](const ::testing::TestParamInfo<TSameCase>& info) { return std::string(info.param.Name); });

}  // namespace
