/*
 * Tests the rules of a data schema without a database: a fake record supplies the column values
 * and a fake finder answers whether a combination of them is taken. The test schema describes one
 * table whose columns bring out different rules, and the cases start from a valid row and change
 * what they need. A broken rule comes back as an exception that carries the message, the table and
 * the field. The registered schema and the code page are process-wide, so the fixture resets both
 * after each test.
 */
#include "qxAnsi.h"
#include "qxDataSchema.h"

#include <gtest/gtest.h>

#include <QMap>
#include <optional>

namespace {

// The smallest int stands for the key of a record that has not been stored yet.
constexpr int NullID = std::numeric_limits<int>::min();

// A record as the schema sees it: a table name, a key and some column values.
class TFakeRecord : public IRecordGettable {
public:
    TFakeRecord(QString table, int key, QMap<QString, QVariant> values)
        : FTable(std::move(table)), FKey(key), FValues(std::move(values))
    {
    }
    const IRecordGettable* GetRecordObject() const override { return this; }
    QString GetTableName() const override { return FTable; }
    QString GetKeyFieldName() const override { return QStringLiteral("C_ID"); }
    int GetKey() const override { return FKey; }
    // A column missing from the map reads as an invalid QVariant, which is null to the schema.
    // ValidFolder has neither C_ID nor C_Code: the code is optional, and the required C_ID passes
    // because the key column is not held to the rule.
    void GetFieldValue(const QString& fieldName, QVariant& value) const override { value = FValues.value(fieldName); }

private:
    QString FTable;
    int FKey;
    QMap<QString, QVariant> FValues;
};

// Answers every uniqueness question with a fixed answer and remembers the question.
class TFakeFinder : public IRecordFindable {
public:
    explicit TFakeFinder(bool exists) : FExists(exists) {}
    bool RecordExists(const QString& fieldNames, const QVariant& fieldValues, int key,
                      const IRecordGettable* object) override
    {
        // The question is kept as it was put, so that a test can check the column list, the values
        // and the key that the schema sends.
        AskedNames = fieldNames;
        AskedValues = fieldValues;
        AskedKey = key;
        AskedObject = object;
        return FExists;
    }
    QString AskedNames;
    QVariant AskedValues;
    int AskedKey = 0;
    const IRecordGettable* AskedObject = nullptr;

private:
    bool FExists;
};

class TTestSchema : public TqxDataSchema {
public:
    TTestSchema()
    {
        FTableNamePrefix = QStringLiteral("T_");
        FFieldNamePrefix = QStringLiteral("C_");
        // Add takes over the definition and hands back a plain pointer to it, which stays usable
        // here because the schema owns the object.
        TqxTableDef* t = TableDefs().Add(std::make_unique<TqxTableDef>(QStringLiteral("T_Folder")));
        t->FieldDefs().Add(std::make_unique<TqxFieldDef>("C_ID", "Key", ftInteger, true, 0));
        t->FieldDefs().Add(std::make_unique<TqxFieldDef>("C_Name", "Name", ftString, true, 0));
        t->FieldDefs().Add(std::make_unique<TqxFieldDef>("C_InfoTypeID", "Type", ftInteger, true, 0));
        // The limit of 127 counts bytes in the ANSI code page, not characters.
        t->FieldDefs().Add(std::make_unique<TqxFieldDef>("C_Code", "Code", ftString, false, 127));
        // A message of its own replaces the standard one. The label goes in at %0:s, which gives
        // "Write a Note."
        t->FieldDefs().Add(std::make_unique<TqxFieldDef>("C_Note", "Note", ftString, true, 0,
                                                         QStringLiteral("Write a %0:s."), QString()));
        TqxFieldDef* first = t->FieldDefs().Add(std::make_unique<TqxFieldDef>("C_First", "First", ftString, false, 0));
        TqxFieldDef* second =
            t->FieldDefs().Add(std::make_unique<TqxFieldDef>("C_Second", "Second", ftString, false, 0));
        // The pair refers to the field definitions the table already owns. The order of adding
        // decides the order in the question and which column a failure names, namely the last.
        TqxUniqueDef* pair = t->UniqueDefs().Add(std::make_unique<TqxUniqueDef>());
        pair->Add(first);
        pair->Add(second);
    }
};

QMap<QString, QVariant> ValidFolder()
{
    return {{"C_Name", "Home"}, {"C_InfoTypeID", 2}, {"C_Note", "n"}, {"C_First", "a"}, {"C_Second", "b"}};
}

struct TFieldCase {
    const char* Name;
    int Key;
    QString Column;
    QVariant Value;
    std::optional<QString> Message;  // none: the record passes
};

class DataSchemaTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Without this a schema registered by one test would be found by the next, and the GBK
        // setting would change the byte counts in ColumnChecks.
        TqxDataSchema::RegisterSoleFactory({});
        TAnsiCodePage::SetName(QStringLiteral("WINDOWS-1252"));
    }
    TTestSchema FSchema;
};

TEST_F(DataSchemaTest, ColumnChecks)
{
    // Windows-1252 has no such character, so each is counted as one substitute byte: 64 in all,
    // well below 127. Under GBK the same text is too long.
    const QString chinese64(64, QChar(0x4E2D));
    const std::vector<TFieldCase> cases = {
        {"valid record", 7, {}, {}, std::nullopt},
        {"empty required text", 7, "C_Name", QString(""), QStringLiteral("Name cannot be empty!")},
        {"null required text", 7, "C_Name", QVariant(), QStringLiteral("Name cannot be empty!")},
        {"required integer zero", 7, "C_InfoTypeID", 0, std::nullopt},
        {"null required integer", 7, "C_InfoTypeID", QVariant(), QStringLiteral("Type cannot be empty!")},
        {"required key of a new record", NullID, "C_ID", QVariant(), std::nullopt},
        {"own message", 7, "C_Note", QString(""), QStringLiteral("Write a Note.")},
        {"127 bytes", 7, "C_Code", QString(127, 'x'), std::nullopt},
        {"128 bytes", 7, "C_Code", QString(128, 'x'),
         QStringLiteral("Code cannot be more than 127 characters in size!")},
        {"characters the code page lacks count one byte", 7, "C_Code", chinese64, std::nullopt},
    };
    for (const TFieldCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QMap<QString, QVariant> values = ValidFolder();
        // An empty column name means that the valid record is checked unchanged.
        if (!c.Column.isEmpty())
            values[c.Column] = c.Value;
        const TFakeRecord record(QStringLiteral("T_Folder"), c.Key, values);
        if (!c.Message) {
            EXPECT_NO_THROW(FSchema.Check(record, nullptr));
            continue;
        }
        try {
            FSchema.Check(record, nullptr);
            // Reached only when Check accepts a record it should refuse; without it such a case
            // would pass in silence.
            ADD_FAILURE() << "no exception";
        } catch (const EqxInvalidFieldValueException& e) {
            EXPECT_EQ(e.Message(), *c.Message);
            EXPECT_EQ(e.TableName(), QStringLiteral("T_Folder"));
            EXPECT_EQ(e.FieldName(), c.Column);
        }
    }
}

TEST_F(DataSchemaTest, AnsiSizeCountsBytesOfTheCodePage)
{
    // 64 characters of two bytes each are 128 bytes under GBK.
    TAnsiCodePage::SetName(QStringLiteral("GBK"));
    QMap<QString, QVariant> values = ValidFolder();
    values["C_Code"] = QString(64, QChar(0x4E2D));
    EXPECT_THROW(FSchema.Check(TFakeRecord("T_Folder", 7, values), nullptr), EqxFieldSizeTooLongException);
    // One character fewer makes 126 bytes, the longest text of two-byte characters that fits in
    // 127.
    values["C_Code"] = QString(63, QChar(0x4E2D));
    EXPECT_NO_THROW(FSchema.Check(TFakeRecord("T_Folder", 7, values), nullptr));
}

TEST_F(DataSchemaTest, TableIsFoundIgnoringCaseAndUnknownTablesPass)
{
    QMap<QString, QVariant> values = ValidFolder();
    // The same faulty row is used for both tables. It is refused under "t_folder", so the table
    // was found despite the case; it passes under "T_Other", since an unknown table has no rules
    // to break.
    values["C_Name"] = QString();
    EXPECT_THROW(FSchema.Check(TFakeRecord("t_folder", 7, values), nullptr), EqxFieldCannotBeNullException);
    EXPECT_NO_THROW(FSchema.Check(TFakeRecord("T_Other", 7, values), nullptr));
}

TEST_F(DataSchemaTest, UniqueCheckAsksForBothColumnsAndNamesTheLast)
{
    const TFakeRecord record(QStringLiteral("T_Folder"), 7, ValidFolder());
    TFakeFinder finder(true);
    try {
        FSchema.Check(record, &finder);
        ADD_FAILURE() << "no exception";
    } catch (const EqxDupFieldValueException& e) {
        // The message joins the labels with a plus sign, while UniqueFields joins the column names
        // with a semicolon, the form in which the finder was asked.
        EXPECT_EQ(e.Message(), QStringLiteral("First+Second cannot be duplicated!"));
        EXPECT_EQ(e.FieldName(), QStringLiteral("C_Second"));
        EXPECT_EQ(e.UniqueFields(), QStringLiteral("C_First;C_Second"));
    }
    EXPECT_EQ(finder.AskedNames, QStringLiteral("C_First;C_Second"));
    EXPECT_EQ(finder.AskedValues.toList(), (QVariantList{"a", "b"}));
    EXPECT_EQ(finder.AskedKey, 7);
    // The schema passes on the record object itself, the one GetRecordObject returns, and not a
    // copy.
    EXPECT_EQ(finder.AskedObject, &record);

    TFakeFinder none(false);
    EXPECT_NO_THROW(FSchema.Check(record, &none));
}

TEST_F(DataSchemaTest, SoleIsNullUntilAClassIsRegistered)
{
    // Holds only if no earlier test in the process left a factory behind, which is what the
    // TearDown methods see to.
    EXPECT_EQ(TqxDataSchema::Sole(), nullptr);
    TqxDataSchema::RegisterSoleClass<TTestSchema>();
    // Registering makes no schema yet, and with false the call does not make one either. This has
    // to come before the plain Sole() below, which makes the schema and then returns the same one.
    EXPECT_EQ(TqxDataSchema::Sole(false), nullptr);
    TqxDataSchema* schema = TqxDataSchema::Sole();
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(TqxDataSchema::Sole(), schema);
    EXPECT_EQ(schema->GetTableNameIncludePrefix("Event"), QStringLiteral("T_Event"));
    // The prefix is recognised whatever its case, and a name that has it comes back as it was
    // written, not corrected to "T_".
    EXPECT_EQ(schema->GetTableNameIncludePrefix("t_Event"), QStringLiteral("t_Event"));
    EXPECT_EQ(schema->GetFieldNameExcludePrefix("c_Name"), QStringLiteral("Name"));
    EXPECT_EQ(schema->GetFieldNameExcludePrefix("Name"), QStringLiteral("Name"));
}

}  // namespace
