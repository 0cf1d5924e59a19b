// Custom fields in a real data file: columns added and dropped with the privacy view redefined, definitions kept
// in order across a reopen, and a failed change that leaves no trace.
#include "FirebirdFileFixture.h"

#include "CustomFieldManager.h"
#include "Event.h"

namespace {

const QString Isql = QStringLiteral("/usr/bin/isql-fb");
// The type number handed to the manager in both tests; its fields show up as columns of T_Event.
constexpr int EventTypeID = 2;

class CustomFieldFileTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        FPath = CopyOfNewFile(QStringLiteral("fields.tcfw"));
        File().Open(FPath, QString());
    }

    // Joins title and column name of each field in the manager's own order, so that one list
    // comparison checks titles, column names and order together.
    static QStringList Titles()
    {
        QStringList titles;
        for (const TCustomFieldInfo* field : TCustomFieldManager::Sole().GetFields(EventTypeID))
            titles << field->FieldTitle() + "=" + field->DBFieldName();
        return titles;
    }
    // Shows the schema through isql, a separate process. The file's own connection is closed first
    // and opened again afterwards, so a test can go on using File() after the call.
    QString IsqlShow(const QString& AWhat)
    {
        File().TempClose();
        const QString text =
            Run(Isql, {QStringLiteral("-q"), QStringLiteral("-user"), TestSupport::EmbeddedUser, FPath},
                (QStringLiteral("SHOW ") + AWhat + QStringLiteral(";\n")).toUtf8());
        File().Open(FPath, QString());
        return text;
    }

    QString FPath;
};

TEST_F(CustomFieldFileTest, FieldsAreAddedRenamedReorderedAndDeletedWithTheSchema)
{
    TCustomFieldManager& fields = TCustomFieldManager::Sole();
    // An event saved before the fields exist gets their columns with the Boolean one false.
    TDomainPtr<TEvent> before = TDomainObject::Create<TEvent>();
    before->SetContent(QStringLiteral("Before"));
    // Saved before the first Add, so the new columns are added to a table that already holds a
    // row. The count of 1 further down is this row.
    before->Save();
    fields.Add(EventTypeID, QStringLiteral("Room"), cftText);
    fields.Add(EventTypeID, QStringLiteral("Cost"), cftNumber);
    fields.Add(EventTypeID, QStringLiteral("Due"), ctfDate);
    // The title holds both kinds of quotation mark, which must come through storing and a later
    // reopen unchanged.
    fields.Add(EventTypeID, QStringLiteral("Paid \"yes\" or 'no'"), ctfBoolean);
    EXPECT_EQ(Titles(),
              (QStringList{"Room=C_Custom1", "Cost=C_Custom2", "Due=C_Custom3", "Paid \"yes\" or 'no'=C_Custom4"}));
    EXPECT_TRUE(fields.TitleExists(EventTypeID, QStringLiteral("Room")));
    // Titles are compared with case: "room" does not count as a duplicate of "Room".
    EXPECT_FALSE(fields.TitleExists(EventTypeID, QStringLiteral("room")));
    EXPECT_EQ(Values(FPath, "SELECT COUNT(*) FROM T_Event WHERE C_Custom4 = 0").value(0), QStringLiteral("1"));

    // A new event starts with the Boolean field false, and the view reads the new columns.
    TDomainPtr<TEvent> after = TDomainObject::Create<TEvent>();
    after->SetContent(QStringLiteral("After"));
    after->Save();

    fields.ChangeTitle(EventTypeID, QStringLiteral("C_Custom1"), QStringLiteral("Meeting room"));
    // From the order 1, 2, 3, 4 this gives 1, 3, 2, 4. Moving C_Custom4 down then changes nothing,
    // as it is already last, and deleting C_Custom2 leaves 1, 3, 4.
    fields.MoveUp(EventTypeID, QStringLiteral("C_Custom3"));
    fields.MoveDown(EventTypeID, QStringLiteral("C_Custom4"));
    fields.Delete(EventTypeID, QStringLiteral("C_Custom2"));

    // Closing and opening makes the next comparison test what the file holds, not what the manager
    // still had in memory.
    File().TempClose();
    File().Open(FPath, QString());
    EXPECT_EQ(Titles(), (QStringList{"Meeting room=C_Custom1", "Due=C_Custom3", "Paid \"yes\" or 'no'=C_Custom4"}));
    EXPECT_EQ(Values(FPath, "SELECT COUNT(*) FROM T_Event WHERE C_Custom4 = 0").value(0), QStringLiteral("2"));

    const QString table = IsqlShow(QStringLiteral("TABLE T_Event"));
    // Firebird stores unquoted names in upper case, so column names are looked for without regard
    // to case.
    EXPECT_TRUE(table.contains(QStringLiteral("C_CUSTOM4"), Qt::CaseInsensitive));
    EXPECT_FALSE(table.contains(QStringLiteral("C_CUSTOM2"), Qt::CaseInsensitive));
    const QString view = IsqlShow(QStringLiteral("VIEW V_Event"));
    // The view's source text keeps its spelling, so these two are matched exactly. They show that
    // the redefined view still has its privacy condition.
    EXPECT_TRUE(view.contains(QStringLiteral("C_Private = 0")));
    EXPECT_TRUE(view.contains(QStringLiteral("C_Modifier")));
    EXPECT_FALSE(view.contains(QStringLiteral("C_CUSTOM2"), Qt::CaseInsensitive));

    // Numbers are never reused.
    TCustomFieldManager::Sole().Add(EventTypeID, QStringLiteral("Again"), cftText);
    // Three fields are left and number 2 is free, yet the new column is C_Custom5, one past the
    // highest number ever given.
    EXPECT_EQ(TCustomFieldManager::Sole().GetLastAddedField()->DBFieldName(), QStringLiteral("C_Custom5"));
}

TEST_F(CustomFieldFileTest, AFailedAddLeavesNeitherColumnNorDefinition)
{
    File().TempClose();
    // The trigger refuses every update of T_GlobalFileOptions, which makes Add fail part-way. It
    // is created while the file is closed.
    Alter(FPath, {"CREATE EXCEPTION E_REFUSED 'refused'",
                  "CREATE TRIGGER BU_GlobalFileOptions FOR T_GlobalFileOptions ACTIVE BEFORE UPDATE AS "
                  "BEGIN EXCEPTION E_REFUSED; END"});
    File().Open(FPath, QString());
    EXPECT_ANY_THROW(TCustomFieldManager::Sole().Add(EventTypeID, QStringLiteral("Room"), cftText));
    EXPECT_TRUE(TCustomFieldManager::Sole().GetFields(EventTypeID).isEmpty());
    // Definition and column are checked separately, because undoing one of them would not prove
    // that the other is gone too.
    EXPECT_FALSE(File().Conn()->TableFieldExists(QStringLiteral("T_Event"), QStringLiteral("C_Custom1")));
}

}  // namespace
