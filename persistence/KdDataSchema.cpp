/*
 * Builds the table and field definitions from a fixed list of columns, with display names in the
 * current language. The constructor registers for language changes and fills the definitions; the
 * destructor takes the registration back. Because the names are looked up while building, a new
 * language shows only after BuildDefs has run again.
 */
#include "KdDataSchema.h"

#include "KdRSStore.h"
#include "qxRSStore.h"

namespace {

struct TColumnDecl {
    const char* Table;
    const char* Column;
    TFieldType Type;
    int Size;
    bool Required;
    // Empty: the column name is its display name. A leading "qx:" reads the library catalogue.
    const char* TextKey;
};

constexpr int PasswordSize = 127;

// Rows of one table must stand together, because BuildDefs compares each row only with the table
// it added last.
const TColumnDecl Decls[] = {
    {"T_Folder", "C_InfoTypeID", ftInteger, 0, true, ""},
    {"T_Folder", "C_ParentID", ftInteger, 0, false, ""},
    {"T_Folder", "C_Name", ftString, 0, true, "qx:Name"},
    {"V_Event", "C_StartTime", ftDateTime, 0, true, "EventStartTime"},
    {"V_Event", "C_EndTime", ftDateTime, 0, true, "EventEndTime"},
    {"V_EventItem", "C_StartTime", ftDateTime, 0, true, "EventStartTime"},
    {"V_EventItem", "C_EndTime", ftDateTime, 0, true, "EventEndTime"},
    {"V_Password", "C_Password", ftString, PasswordSize, false, "PasswordFieldDisplayName"},
    {"V_SoftRegCode", "C_RegCode", ftString, PasswordSize, false, "RegCodeFieldDisplayName"},
    {"V_EmailAccount", "C_IncomingPassword", ftString, PasswordSize, false, "IncomingPasswordFieldDisplayName"},
    {"V_EmailAccount", "C_OutgoingPassword", ftString, PasswordSize, false, "OutgoingPasswordFieldDisplayName"},
    {"V_FTPAccount", "C_Password", ftString, PasswordSize, false, "PasswordFieldDisplayName"},
    {"V_FavoriteURL", "C_Password", ftString, PasswordSize, false, "PasswordFieldDisplayName"},
};

QString DisplayName(const TColumnDecl& ADecl)
{
    const QString key = QString::fromLatin1(ADecl.TextKey);
    if (key.isEmpty())
        return QString::fromLatin1(ADecl.Column);
    // The three characters of the mark are cut off before the lookup: "qx:Name" asks the library
    // catalogue for "Name".
    if (key.startsWith(QLatin1String("qx:")))
        return TqxRSStore::Sole().Get(key.mid(3));
    return TKdRSStore::Sole().Get(key);
}

}  // namespace

TKdDataSchema::TKdDataSchema()
{
    TqxMultiLang::Sole().RegisterAppLanguageChangedListener(this);
    FTableNamePrefix = QStringLiteral("T_");
    FFieldNamePrefix = QStringLiteral("C_");
    BuildDefs();
}

TKdDataSchema::~TKdDataSchema()
{
    // Asks without creating: the language object may already be gone, and then there is nothing to
    // unregister from.
    if (TqxMultiLang* lang = TqxMultiLang::Sole(false))
        lang->UnRegisterAppLanguageChangedListener(this);
}

void TKdDataSchema::BuildDefs()
{
    // Emptying first lets this run repeatedly without doubling the tables.
    TableDefs().Clear();
    TqxTableDef* table = nullptr;
    for (const TColumnDecl& decl : Decls) {
        const QString tableName = QString::fromLatin1(decl.Table);
        // The three T_Folder rows share one definition; the first V_Event row differs in name and
        // starts the next. The pointer only refers to a definition that TableDefs owns.
        if (!table || table->TableName != tableName)
            table = TableDefs().Add(std::make_unique<TqxTableDef>(tableName));
        table->FieldDefs().Add(std::make_unique<TqxFieldDef>(QString::fromLatin1(decl.Column), DisplayName(decl),
                                                             decl.Type, decl.Required, decl.Size));
    }
}
