// The product schema's declarations as a record save meets them.
#include "../foundation/LanguageFixture.h"
#include "KdDataSchema.h"
#include "qxAnsi.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

// In-memory record for feeding Check without a database. A column missing from the map reads as an
// invalid QVariant, which is how the cases express a column that was left null.
class TRow : public IRecordGettable {
public:
    TRow(QString table, QMap<QString, QVariant> values) : FTable(std::move(table)), FValues(std::move(values)) {}
    const IRecordGettable* GetRecordObject() const override { return this; }
    QString GetTableName() const override { return FTable; }
    QString GetKeyFieldName() const override { return QStringLiteral("C_ID"); }
    int GetKey() const override { return 1; }
    void GetFieldValue(const QString& fieldName, QVariant& value) const override { value = FValues.value(fieldName); }

private:
    QString FTable;
    QMap<QString, QVariant> FValues;
};

class KdDataSchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The length cases count bytes in this code page. In GBK the character U+4E2D takes two
        // bytes, so 64 of them make 128, one more than the 127 that still pass.
        TAnsiCodePage::SetName(QStringLiteral("GBK"));
        TqxDataSchema::RegisterSoleClass<TKdDataSchema>();
    }
    void TearDown() override
    {
        // Schema and code page are process-wide. Both are put back here, so that tests running
        // later neither meet the product schema nor count bytes in GBK.
        TqxDataSchema::RegisterSoleFactory({});
        TAnsiCodePage::SetName(QStringLiteral("WINDOWS-1252"));
    }
};

TEST_F(KdDataSchemaTest, PrefixesAndChecks)
{
    TqxDataSchema& schema = *TqxDataSchema::Sole();
    EXPECT_EQ(schema.GetTableNameIncludePrefix("Event"), "T_Event");
    EXPECT_EQ(schema.GetFieldNameExcludePrefix("C_Name"), "Name");

    const QDateTime t(QDate(2026, 5, 1), QTime(9, 0));
    struct Case {
        const char* What;
        QString Table;
        QMap<QString, QVariant> Values;
        QString FailingColumn;  // empty: passes
        // The display name where the message shows one, such as "End Time" for C_EndTime. For
        // C_InfoTypeID the message carries the column name itself.
        QString NamedInMessage;
    };
    // The 127 and 128 character passwords sit on both sides of the limit. An event needs both ends
    // of its time span, a folder needs a name and a type but no parent, and a table without a
    // declaration passes even with no values at all.
    const Case cases[] = {
        {"127 single-byte characters", "V_Password", {{"C_Password", QString(127, 'x')}}, "", ""},
        {"128 single-byte characters", "V_Password", {{"C_Password", QString(128, 'x')}}, "C_Password", "Password"},
        {"64 two-byte characters",
         "V_FavoriteURL",
         {{"C_Password", QString(64, QChar(0x4E2D))}},
         "C_Password",
         "Password"},
        {"long registration code",
         "V_SoftRegCode",
         {{"C_RegCode", QString(200, 'x')}},
         "C_RegCode",
         "Registration Code"},
        {"event without end", "V_Event", {{"C_StartTime", t}}, "C_EndTime", "End Time"},
        {"occurrence without start", "V_EventItem", {{"C_EndTime", t}}, "C_StartTime", "Start Time"},
        {"folder without name", "T_Folder", {{"C_InfoTypeID", 2}}, "C_Name", "Name"},
        {"folder without type", "T_Folder", {{"C_Name", "Work"}}, "C_InfoTypeID", "C_InfoTypeID"},
        {"folder without parent", "T_Folder", {{"C_InfoTypeID", 2}, {"C_Name", "Work"}}, "", ""},
        {"table not declared", "T_Note", {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const TRow row(c.Table, c.Values);
        if (c.FailingColumn.isEmpty()) {
            EXPECT_NO_THROW(schema.Check(row, nullptr));
            continue;
        }
        try {
            schema.Check(row, nullptr);
            // Reached only when Check returns normally; without it a missing refusal would let the
            // case pass unnoticed.
            ADD_FAILURE() << "no failure";
        } catch (const EqxInvalidFieldValueException& e) {
            EXPECT_EQ(e.FieldName(), c.FailingColumn);
            EXPECT_TRUE(e.Message().contains(c.NamedInMessage)) << e.Message().toStdString();
        }
    }
}

// The base fixture is set up first and torn down last, so the schema is registered only while the
// language environment exists.
class KdDataSchemaLanguageTest : public LanguageFixture {
protected:
    void SetUp() override
    {
        LanguageFixture::SetUp();
        TqxDataSchema::RegisterSoleClass<TKdDataSchema>();
    }
    void TearDown() override
    {
        TqxDataSchema::RegisterSoleFactory({});
        LanguageFixture::TearDown();
    }
};

TEST_F(KdDataSchemaLanguageTest, DisplayNamesFollowTheLanguage)
{
    const TRow event("V_Event", {{"C_StartTime", QDateTime(QDate(2026, 5, 1), QTime(9, 0))}});
    // Runs the same check afresh on each call and returns its message. If nothing is thrown the
    // result is an empty string, which fails the contains tests below.
    const auto failure = [&event] {
        try {
            TqxDataSchema::Sole()->Check(event, nullptr);
        } catch (const EqxFieldCannotBeNullException& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_TRUE(failure().contains("End Time"));
    // The schema is not registered again after the switch, so the second message has to pick up
    // the German text by itself. EventEndTime is the key under which that text is found.
    WriteLanguage("German.lng", "[General]\r\nLangID=07\r\n[Strings]\r\nEventEndTime=Endzeit\r\n");
    Lang().Localize("German.lng");
    EXPECT_TRUE(failure().contains("Endzeit")) << failure().toStdString();
}

}  // namespace
