/*
 * Builds complete legacy files in memory through TJetFileWriter and writes them out with their
 * attachments. LegacyFile adds the tables one after another. It takes the record tables' columns
 * from RecordColumns, which filters what ThirdGenerationColumns parses out of the current create
 * script, so a change to that script reaches these files too. Secrets() feeds both generations, by
 * position in the second and by column name in the first. WriteLegacyFile puts the finished
 * writer's file on disk, and the fixture holds the clock still around each test.
 */
#pragma once
// Older data files as the first and second generations left them, written as real Jet 4 files by the tests' writer:
// the third generation's tables without the columns it added, with what the older generations kept instead, and rows
// of every record type (attachments and photos in the attachment folder, folders, a recurring event with a deleted
// occurrence and an event item of its own, secrets), protected by the file password as each generation did it (the
// engine password in the header; in the second generation also the check record and the secrets' blobs).

#include "FirebirdFileFixture.h"
#include "JetFileWriter.h"
#include "Kd2AccessDBFile.h"
#include "KdDBFileSQLProvider.h"
#include "KdInfoTypeGUIDs.h"
#include "KdSerializedPasswords.h"
#include "qxEncryption.h"
#include "qxRichView.h"

#include <QDir>
#include <QRegularExpression>
#include <QTextDocument>
#include <set>

namespace LegacyJetTest {

using T = TJetFileWriter::TType;

// A moment of January 2030, when the tests' clock says it is the 10th at noon.
inline QVariant At(int ADay, int AHour, int AMinute, int AMonth = 1, int AYear = 2030)
{
    // The day comes first and the month and year last: At(12, 0, 0, 4, 1985) is midnight on 12
    // April 1985.
    return VarFromDateTime(EncodeDateTime(AYear, AMonth, ADay, AHour, AMinute, 0, 0));
}

// A stored document of the rich-text editor.
inline QVariant Document(const QString& AText)
{
    // The text goes through a real document so that the stored value has the form Save gives it,
    // not bare text. A line feed in AText starts a new paragraph.
    QTextDocument document;
    document.setPlainText(AText);
    return TRichViewDocument::Save(document);
}

// A diary's plain text longer than one long-value page and than libmdb's texts hold, in characters the ANSI code
// page holds.
inline QString LongPlainText()
{
    // The size is checked before each line is added, so the text ends on a whole line and runs a
    // little over the limit: 395 lines make 20037 characters, as 394 stop at 19986.
    QString text;
    for (int i = 1; text.size() < 20000; ++i)
        text += QStringLiteral("Day %1 of the journey, über die Alpen für Anaïs.\r\n").arg(i);
    return text;
}

// The builders are static and depend on no test's state, so one test can make files of both
// generations. Only the clock is set per test.
class LegacyJetFileFixture : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the fixed clock covers just the test
        // itself.
        FirebirdFileFixture::SetUp();
        SetNowProvider([] { return EncodeDateTime(2030, 1, 10, 12, 0, 0, 0); });
    }
    void TearDown() override
    {
        // The clock is set through a free function outside the fixture, so one left in place would
        // carry over into later tests.
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }

    // The third generation's columns of a table as Jet types.
    static std::vector<TJetFileWriter::TColumn> ThirdGenerationColumns(const QString& ATable)
    {
        // The script holds every table, so it is fetched once and searched again on each call.
        static const QString script = TKdDBFileSQLProvider::GetCreateTablesSQL(TKdDBFileSQLVer::v3);
        // The lazy match stops at the first closing bracket followed by a semicolon, and the
        // option lets it run across lines. The space and bracket after the name keep T_Event from
        // finding T_EventItem. The name goes into the pattern unescaped, so it must hold no
        // special characters.
        const QRegularExpression create(QStringLiteral("CREATE TABLE %1 \\((.*?)\\);").arg(ATable),
                                        QRegularExpression::DotMatchesEverythingOption);
        // A table the script lacks gives an empty body here, then no columns, and the check at the
        // end reports its name.
        const QString body = create.match(script).captured(1);
        std::vector<TJetFileWriter::TColumn> columns;
        for (const QString& line : body.split(QLatin1Char('\n'))) {
            // The parsing relies on the script giving each column a line of its own. Lines that do
            // not start with C_ are passed over.
            const QString definition = line.trimmed();
            if (!definition.startsWith(QLatin1String("C_")))
                continue;
            // The first word is the name and all the rest is the type, so a type of several words
            // such as BLOB SUB_TYPE 1 stays whole for the tests below.
            const QString name = definition.section(QLatin1Char(' '), 0, 0);
            const QString type = definition.section(QLatin1Char(' '), 1);
            // Whatever no branch below recognises stays text of 255 characters, whatever length
            // the script gives it.
            TJetFileWriter::TColumn column{name, T::Text, 255};
            // The names shift by one size: an SQL INTEGER is Jet's LongInteger, and a SMALLINT is
            // Jet's Integer. BLOB SUB_TYPE 1 has to be tested before plain BLOB, which is a prefix
            // of it and would turn memos into OLE columns.
            if (type.startsWith(QLatin1String("INTEGER")))
                column.Type = T::LongInteger;
            else if (type.startsWith(QLatin1String("SMALLINT")))
                column.Type = T::Integer;
            else if (type.startsWith(QLatin1String("D_BOOLEAN")))
                column.Type = T::Bool;
            else if (type.startsWith(QLatin1String("TIMESTAMP")))
                column.Type = T::DateTime;
            else if (type.startsWith(QLatin1String("DOUBLE")))
                column.Type = T::Double;
            else if (type.startsWith(QLatin1String("BLOB SUB_TYPE 1")))
                column.Type = T::Memo;
            else if (type.startsWith(QLatin1String("BLOB")))
                column.Type = T::OLE;
            columns.push_back(column);
        }
        // A fatal assertion needs a function that returns nothing, so this one only records the
        // failure and the empty list is still returned.
        EXPECT_FALSE(columns.empty()) << ATable.toStdString();
        return columns;
    }

    // A record table of a generation: the third generation's columns without those it added, with those it
    // dropped; the first generation also without the second's additions.
    static std::vector<TJetFileWriter::TColumn> RecordColumns(const QString& ATable, int AGeneration,
                                                              const std::vector<TJetFileWriter::TColumn>& AOwn = {})
    {
        // One list serves all record tables, as a name that a table does not have simply drops
        // nothing.
        std::set<QString> dropped = {"C_Creator",    "C_Modifier",  "C_Private",          "C_Folders",
                                     "C_Categories", "C_Contacts",  "C_CommentPlainText", "C_Custom7",
                                     "C_Custom8",    "C_IconKind2", "C_Settings",         "C_FormBounds"};
        // LegacyFile must not set any of these cells in a first-generation file. It puts
        // attachments, photos and deleted occurrences into tables of their own instead, and leaves
        // out the rest.
        if (AGeneration == 1) {
            dropped.insert({"C_Attachments", "C_AttachmentFlag", "C_Photos", "C_PhotoFlag", "C_DeletedEventItems",
                            "C_ContentBrief", "C_ContentPlainText", "C_Custom1", "C_Custom2", "C_Custom3", "C_Custom4",
                            "C_Custom5", "C_Custom6", "C_IsDefault"});
            // These go for tasks alone, because T_Folder needs its C_Order and C_ParentID in both
            // generations.
            if (ATable == QLatin1String("T_Task"))
                dropped.insert({"C_Order", "C_ParentID", "C_RecurrenceRemindType"});
            if (ATable != QLatin1String("T_Event") && ATable != QLatin1String("T_EventItem") &&
                ATable != QLatin1String("T_Task"))
                dropped.insert("C_Priority");
        }
        std::vector<TJetFileWriter::TColumn> columns;
        // The columns keep the order of the script.
        for (const TJetFileWriter::TColumn& column : ThirdGenerationColumns(ATable))
            if (!dropped.count(column.Name))
                columns.push_back(column);
        // The generation's own columns are added after the filter and are not compared with the
        // list, so AOwn must not name a column that was kept, or the table would have it twice.
        columns.insert(columns.end(), AOwn.begin(), AOwn.end());
        return columns;
    }

    // The engine password a generation keyed its file with.
    static QString EnginePassword(int AGeneration, const QString& APassword)
    {
        // Any generation other than 1 counts as the second here, as it does in RecordColumns and
        // LegacyFile.
        return AGeneration == 1 ? TKdAccessDBFile().GetRealPassword(APassword)
                                : TKd2AccessDBFile().GetRealPassword(APassword);
    }

    // The secrets of the password-like records, as the tests expect them back.
    static const std::vector<std::pair<QString, QString>>& Secrets()
    {
        // Each key is a table and a column joined by a dot, which LegacyFile splits again. The
        // order matters as well: the entry at position n goes into the blob column C_P(n+1), so a
        // new entry needs a further name in LegacyFile's blobs array.
        static const std::vector<std::pair<QString, QString>> secrets = {
            {"T_Password.C_Password", "bank secret"},
            {"T_SoftRegCode.C_RegCode", "ABCD-1234"},
            {"T_EmailAccount.C_IncomingPassword", "mail secret"},
            {"T_EmailAccount.C_OutgoingPassword", "smtp secret"},
            {"T_FTPAccount.C_Password", "ftp secret"},
            {"T_FavoriteURL.C_Password", "url secret"}};
        return secrets;
    }

    // A data file of the generation (1 or 2) with every record type, protected by APassword.
    static TJetFileWriter LegacyFile(int AGeneration, const QString& APassword)
    {
        const bool first = AGeneration == 1;
        // Each table reference taken from the writer below is used up before the next AddTable
        // call, so nothing relies on it lasting longer.
        TJetFileWriter w;
        // The engine gets the password that GetRealPassword derives, while the check record and
        // the blobs below take APassword itself.
        w.Password = EnginePassword(AGeneration, APassword);
        // The file flag is the same in both generations, and the version tells them apart: 1.0.0
        // for the first and 2.0.8 for the second.
        w.AddTable("T_Common", {{"C_ID", T::LongInteger},
                                {"C_FileFlag", T::Text, 38},
                                {"C_MajorVer", T::LongInteger},
                                {"C_MinorVer", T::LongInteger},
                                {"C_RevisionVer", T::LongInteger},
                                {"C_CreateOK", T::Bool},
                                {"C_CloseOK", T::Bool}})
            .AddRow({{"C_ID", 1},
                     {"C_FileFlag", TKdAccessDBFile::FileFlag()},
                     {"C_MajorVer", AGeneration},
                     {"C_MinorVer", 0},
                     {"C_RevisionVer", first ? 0 : 8},
                     {"C_CreateOK", true},
                     {"C_CloseOK", true}});

        // The list has to be complete before AddTable takes it, so the second generation's columns
        // are added to it first.
        std::vector<TJetFileWriter::TColumn> options = {{"C_ID", T::LongInteger},
                                                        {"C_GeneralFileOptions", T::Memo},
                                                        {"C_CalendarTaskPaneGridViewSetting", T::Memo}};
        if (!first) {
            options.push_back({"C_GlobalSearchResultGridViewSetting", T::Memo});
            options.push_back({"C_OtherOptions", T::OLE});
            // Seven columns are made but only six are filled below, so C_P7 stays without a value.
            for (int p = 1; p <= 7; ++p)
                options.push_back({QStringLiteral("C_P%1").arg(p), T::OLE});
        }
        // This refers to the new row and not to its table, so the blobs set through it further
        // down land in the writer's data.
        auto& fileOptions = w.AddTable("T_FileOptions", options)
                                .AddRow({{"C_ID", 1}, {"C_CalendarTaskPaneGridViewSetting", "<OldTaskPane/>"}});
        if (!first) {
            // A cell is found by its column's index in the table. That is why cells of one
            // generation are set only under the condition that also added their columns.
            w.Table("T_FileOptions").Rows.back()[size_t(w.Table("T_FileOptions").ColumnIndex("C_OtherOptions"))] =
                TKd2AccessDBFile::CheckRecord(APassword);
            // The secrets in their blobs, keyed by the file password, one blob per column.
            const char* blobs[] = {"C_P1", "C_P2", "C_P3", "C_P4", "C_P5", "C_P6"};
            // The secret at position s goes into the blob at position s. T_EmailAccount has two
            // secrets and so takes two blobs, C_P3 for incoming and C_P4 for outgoing mail.
            for (size_t s = 0; s < Secrets().size(); ++s) {
                TKdSerializedPasswords set(nullptr, QString::fromLatin1(blobs[s]), APassword);
                // The 1 is the C_ID that each secret record gets near the end of this method. The
                // two must stay equal for a secret to find its record.
                set.SetPassword(1, Secrets()[s].second);
                fileOptions[size_t(w.Table("T_FileOptions").ColumnIndex(QString::fromLatin1(blobs[s])))] = set.ToBlob();
            }
        }

        // The ids count from 1 and the GUID list from 0, so id 3, the tasks, takes entry 2.
        auto& infoTypes = w.AddTable("T_InfoType", {{"C_ID", T::LongInteger}, {"C_InfoTypeGUID", T::Text, 38}});
        for (int k = 1; k <= 11; ++k)
            infoTypes.AddRow(
                {{"C_ID", k}, {"C_InfoTypeGUID", QString::fromLatin1(TKdInfoTypeGUIDs::InIDOrder[size_t(k - 1)])}});
        // Calendar ids unlike the new file's, to be mapped through their GUIDs.
        auto& calendars = w.AddTable("T_Calendar", {{"C_ID", T::LongInteger},
                                                    {"C_CalendarGUID", T::Text, 38},
                                                    {"C_Name", T::Text},
                                                    {"C_IsGregorianCalendar", T::Bool}});
        // The ids run on from 7 in the order of this list. The records below use 7 and 8, its
        // first two calendars.
        const auto guids = TKdDBFileBase::Hooks().CalendarGUIDs();
        for (int k = 0; k < guids.size(); ++k)
            calendars.AddRow(
                {{"C_ID", k + 7}, {"C_CalendarGUID", guids[k].first}, {"C_IsGregorianCalendar", guids[k].second}});

        // Default folders of events and tasks; "Projects" holds two folders of one name; "Trips" for events. In the
        // first generation the default folders are the roots, and the other folders stand under them.
        auto& folders = w.AddTable("T_Folder", RecordColumns("T_Folder", AGeneration));
        // An empty parent makes a root folder, and the order follows the id, so folders under one
        // parent stand in the order they are added here.
        const auto folder = [&](int AID, const QVariant& AParent, int AType, const QString& AName, bool ADefault) {
            auto& row = folders.AddRow({{"C_ID", AID},
                                        {"C_ParentID", AParent},
                                        {"C_InfoTypeID", AType},
                                        {"C_Order", AID},
                                        {"C_Name", AName},
                                        {"C_CreationTime", At(1, 8, 0, 6, 2020)},
                                        {"C_LastModificationTime", At(2, 8, 0, 6, 2020)}});
            // RecordColumns leaves the first generation without C_IsDefault, so ADefault has no
            // effect there and the default folders are known only by being roots.
            if (!first)
                row[size_t(folders.ColumnIndex("C_IsDefault"))] = ADefault;
        };
        folder(2, QVariant(), 2, "Events", true);
        folder(3, QVariant(), 3, "Tasks", true);
        // Only the first generation gives this folder a parent, the tasks' default folder 3. In
        // the second it is a root beside it.
        folder(20, first ? QVariant(3) : QVariant(), 3, "Projects", false);
        // Folders 21 and 22 differ in nothing but id and order. Task 1 is linked to 22 below, so
        // matching folders by name could put it into the wrong one.
        folder(21, 20, 3, "Work", false);
        folder(22, 20, 3, "Work", false);
        folder(23, first ? QVariant(2) : QVariant(), 2, "Trips", false);

        // This table takes the third generation's columns unfiltered, as do both label tables. The
        // row belongs to events (type 2) in folder 23, "Trips".
        w.AddTable("T_ViewSetting", ThirdGenerationColumns("T_ViewSetting"))
            .AddRow({{"C_ID", 4},
                     {"C_UserID", 9},
                     {"C_InfoTypeID", 2},
                     {"C_FolderID", 23},
                     {"C_ViewSettingType", 1},
                     {"C_GeneralViewSetting", "<View kind=\"list\"/>"}});
        auto& labels = w.AddTable("T_EventLabel", ThirdGenerationColumns("T_EventLabel"));
        // The label types have gaps and each id is the type plus one, giving ids 1, 2, 5 and 6.
        // The events' C_LabelID 2 therefore means "Important!", and the event item's 1 means
        // "None".
        const std::vector<std::pair<int, QString>> names = {
            {0, "None"}, {1, "Important!"}, {4, "Holiday trip"}, {5, "Custom 1"}};
        for (const auto& [type, name] : names)
            labels.AddRow({{"C_ID", type + 1},
                           {"C_Order", type + 1},
                           {"C_Name", name},
                           {"C_LabelType", type},
                           {"C_Color", 0x2020F0}});
        w.AddTable("T_TaskLabel", ThirdGenerationColumns("T_TaskLabel"))
            .AddRow({{"C_ID", 2}, {"C_Order", 2}, {"C_Name", "Urgent"}, {"C_LabelType", 1}, {"C_Color", 0x0000FF}});
        w.AddTable("T_Category", {{"C_ID", T::LongInteger}, {"C_Name", T::Text}})
            .AddRow({{"C_ID", 5}, {"C_Name", "Travel"}});
        const std::vector<TJetFileWriter::TColumn> link = {{"C_InfoTypeID", T::LongInteger},
                                                           {"C_InfoID", T::LongInteger}};
        // The return type has to be spelled out: a deduced one would drop the reference, and the
        // rows would be added to a copy of the table and lost.
        const auto linkTable = [&](const QString& AName, const QString& AColumn) -> TJetFileWriter::TTable& {
            std::vector<TJetFileWriter::TColumn> columns = link;
            columns.push_back({AColumn, T::LongInteger});
            return w.AddTable(AName, columns);
        };
        linkTable("T_InfoCategory", "C_CategoryID").AddRow({{"C_InfoTypeID", 4}, {"C_InfoID", 1}, {"C_CategoryID", 5}});
        auto& infoFolders = linkTable("T_InfoFolder", "C_FolderID");
        // Task 1 goes into the second "Work" folder, and event 1 on the next line into "Trips".
        infoFolders.AddRow({{"C_InfoTypeID", 3}, {"C_InfoID", 1}, {"C_FolderID", 22}});
        infoFolders.AddRow({{"C_InfoTypeID", 2}, {"C_InfoID", 1}, {"C_FolderID", 23}});
        linkTable("T_InfoContact", "C_ContactID").AddRow({{"C_InfoTypeID", 2}, {"C_InfoID", 1}, {"C_ContactID", 1}});

        // The records.
        auto& contacts = w.AddTable(
            "T_Contact", RecordColumns("T_Contact", AGeneration, {{"C_PAS", T::Text, 50}, {"C_Pager", T::Text, 50}}));
        // The birthday and the anniversary use different calendars, 7 and 8, so a mix-up of the
        // two mapped ids shows. C_PAS and C_Pager are the columns passed to RecordColumns as this
        // table's own.
        contacts.AddRow({{"C_ID", 1},
                         {"C_FirstName", "Ann"},
                         {"C_LastName", "Example"},
                         {"C_FullName", "Ann Example"},
                         {"C_Gender", 1},
                         {"C_Birthday", At(12, 0, 0, 4, 1985)},
                         {"C_BirthdayCalendarID", 7},
                         {"C_RemindBirthday", true},
                         {"C_AnniversaryCalendarID", 8},
                         {"C_Email", "ann@example.org"},
                         {"C_HomePhone", "+49 30 1234"},
                         {"C_WorkPosition", "Engineer"},
                         {"C_Chief", "Bea"},
                         {"C_PAS", "pas value"},
                         {"C_Pager", "pager 7"},
                         {"C_CreationTime", At(1, 9, 0, 3, 2021)},
                         {"C_LastModificationTime", At(1, 9, 30, 3, 2021)}});
        // The full name mixes an umlaut with a Chinese character, which a Western code page cannot
        // hold. The birthday is a raw day number: -700000 lies before day -657434, 1 January of
        // the year 100, where the range of Automation dates begins.
        contacts.AddRow({{"C_ID", 2},
                         {"C_FullName", QString::fromUtf8("Bea Müller 穆")},
                         {"C_BirthdayCalendarID", 7},
                         {"C_AnniversaryCalendarID", 7},
                         {"C_Birthday", -700000.0},
                         {"C_CreationTime", At(1, 9, 0, 3, 2021)},
                         {"C_LastModificationTime", At(1, 9, 0, 3, 2021)}});
        // File names are stored as one text with a line break after each, also after the last. The
        // first generation's photo is a row of T_ContactPhoto below.
        if (!first)
            contacts.Rows[0][size_t(contacts.ColumnIndex("C_Photos"))] = "face.jpg\r\n";

        std::vector<TJetFileWriter::TColumn> eventOwn = {{"C_AnniversaryContactID", T::LongInteger},
                                                         {"C_AnniversaryType", T::Integer}};
        // Only the second generation has a column for the last dismissed occurrence, so the first
        // generation's file cannot tell that the 9th was dismissed.
        if (!first)
            eventOwn.push_back({"C_LastDismissedScheduledTime", T::DateTime});
        auto& events = w.AddTable("T_Event", RecordColumns("T_Event", AGeneration, eventOwn));
        // Gives every event the same basic values and appends AMore, which should not name one of
        // them again. The lambda returns a copy of the row, so later changes go through
        // events.Rows.
        const auto event = [&](int AID, const QString& AContent, const QVariant& AStart, const QVariant& AEnd,
                               std::vector<std::pair<QString, QVariant>> AMore) {
            std::vector<std::pair<QString, QVariant>> values = {{"C_ID", AID},
                                                                {"C_Content", AContent},
                                                                {"C_StartTime", AStart},
                                                                {"C_EndTime", AEnd},
                                                                {"C_LabelID", 2},
                                                                {"C_Priority", 1},
                                                                {"C_CalendarID", 7},
                                                                {"C_RemindType", 1},
                                                                {"C_CreationTime", At(2, 9, 0)},
                                                                {"C_LastModificationTime", At(3, 9, 0)}};
            values.insert(values.end(), AMore.begin(), AMore.end());
            return events.AddRow(values);
        };
        // The place holds a quote and a piece of SQL that must arrive as plain text. A conversion
        // that pasted values into its statements would break on it or empty the table.
        event(1, "Dentist", At(15, 9, 0), At(15, 9, 30),
              {{"C_Place", "Room 'A'); DELETE FROM T_Event; --"},
               {"C_RemindBeforeMinutes", 15},
               {"C_AnniversaryContactID", 1},
               {"C_AnniversaryType", 0},
               {"C_Comment", Document("Bring the card")}});
        // Daily from the 1st; the occurrence of the 9th was dismissed, the 10th's deleted, the 11th's moved.
        event(2, "Standup", At(1, 9, 0), At(1, 9, 15),
              {{"C_RemindBeforeMinutes", 10},
               {"C_RecurrencePattern", 1},
               {"C_RecurrenceFrequency", 1},
               {"C_RecurrenceRangeType", 0},
               {"C_RecurrenceStartDate", At(1, 0, 0)},
               {"C_HasSpecialItem", true}});
        // The row is still in the file and still has a reminder; only its flag marks it as
        // deleted.
        event(3, "Cancelled party", At(20, 18, 0), At(20, 23, 0),
              {{"C_DeletedFlag", true}, {"C_RemindBeforeMinutes", 60}});
        if (!first) {
            events.Rows[0][size_t(events.ColumnIndex("C_Attachments"))] = "plan.pdf\r\n";
            // Rows count from 0, so Rows[1] is event 2, the daily one.
            events.Rows[1][size_t(events.ColumnIndex("C_LastDismissedScheduledTime"))] = At(9, 9, 0);
            // The deleted occurrence is stored as the text of its day number. 10 January 2030 at
            // 9:00 is 47493.375, where .375 is nine hours of 24, and 15 digits keep the time of
            // day exact enough to match it.
            events.Rows[1][size_t(events.ColumnIndex("C_DeletedEventItems"))] =
                QString::number(VarToDateTime(At(10, 9, 0)), 'g', 15);
        }
        std::vector<TJetFileWriter::TColumn> itemOwn;
        if (!first)
            itemOwn.push_back({"C_UseOwnAttachments", T::Bool});
        // C_ScheduledTime names the occurrence this item replaces, the 11th at 9:00, and
        // C_StartTime says where it went, 10:00. Only the time and the content are flagged as the
        // item's own.
        w.AddTable("T_EventItem", RecordColumns("T_EventItem", AGeneration, itemOwn))
            .AddRow({{"C_ID", 1},
                     {"C_EventID", 2},
                     {"C_ScheduledTime", At(11, 9, 0)},
                     {"C_LabelID", 1},
                     {"C_Content", "Moved standup"},
                     {"C_StartTime", At(11, 10, 0)},
                     {"C_EndTime", At(11, 10, 30)},
                     {"C_Priority", 1},
                     {"C_UseOwnTimeSetting", true},
                     {"C_UseOwnContent", true}});

        auto& tasks = w.AddTable("T_Task", RecordColumns("T_Task", AGeneration));
        tasks.AddRow({{"C_ID", 1},
                      {"C_Content", "Plan trip"},
                      {"C_StartTime", At(20, 8, 0)},
                      {"C_EndTime", At(20, 9, 0)},
                      {"C_State", 0},
                      {"C_RemindType", 1},
                      {"C_RemindBeforeMinutes", 30},
                      {"C_LabelID", 2},
                      {"C_CalendarID", 7},
                      {"C_Priority", 3},
                      {"C_CompletionPercent", 10},
                      {"C_CreationTime", At(4, 9, 0)},
                      {"C_LastModificationTime", At(5, 9, 0)}});
        // The completed task has neither an end time nor a label, so a reader meets empty cells in
        // both columns.
        tasks.AddRow({{"C_ID", 2},
                      {"C_Content", "Book flights"},
                      {"C_State", 2},
                      {"C_RemindType", 1},
                      {"C_StartTime", At(21, 8, 0)},
                      {"C_CalendarID", 7},
                      {"C_CompletedFlag", true},
                      {"C_CompletionPercent", 100},
                      {"C_CreationTime", At(4, 9, 0)},
                      {"C_LastModificationTime", At(5, 9, 0)}});
        if (!first) {
            // Orders are spread over the whole range of a double: the largest double divided by
            // 2147483647 is about 8.4e298. Twice that still fits, but the values are far beyond
            // any integer type.
            const double spacing = std::numeric_limits<double>::max() / double(std::numeric_limits<qint32>::max());
            // The first name is a file of the attachment folder. The second is a full path outside
            // it, and AttachedFiles has no such file.
            tasks.Rows[0][size_t(tasks.ColumnIndex("C_Attachments"))] = "notes.txt\r\nD:\\Docs\\plan.doc\r\n";
            tasks.Rows[0][size_t(tasks.ColumnIndex("C_Order"))] = spacing;
            tasks.Rows[1][size_t(tasks.ColumnIndex("C_Order"))] = 2 * spacing;
            // Task 2 stands under task 1 in the second generation only; the first has no parent
            // column for tasks.
            tasks.Rows[1][size_t(tasks.ColumnIndex("C_ParentID"))] = 1;
        }

        auto& diaries = w.AddTable("T_Diary", RecordColumns("T_Diary", AGeneration));
        // C_Year and C_Month repeat parts of C_Date, so a changed date needs all three changed.
        diaries.AddRow({{"C_ID", 1},
                        {"C_Date", At(3, 0, 0)},
                        {"C_Year", 2030},
                        {"C_Month", 1},
                        {"C_Title", "Day one"},
                        {"C_IconKind", 4},
                        {"C_Content", Document("Went skiing")},
                        {"C_CreationTime", At(3, 21, 0)},
                        {"C_LastModificationTime", At(3, 22, 0)}});
        // The long text differs from the document in C_Content, so a test can tell which of the
        // two columns it was given.
        if (!first)
            diaries.Rows[0][size_t(diaries.ColumnIndex("C_ContentPlainText"))] = LongPlainText();

        // RecordColumns drops C_Settings and C_FormBounds, and the note's font, colour and bounds
        // stand in these single columns instead.
        w.AddTable("T_StickyNote", RecordColumns("T_StickyNote", AGeneration,
                                                 {{"C_FontName", T::Text, 64},
                                                  {"C_FontSize", T::Integer},
                                                  {"C_BackColor", T::LongInteger},
                                                  {"C_FormLeft", T::LongInteger},
                                                  {"C_FormTop", T::LongInteger},
                                                  {"C_FormWidth", T::LongInteger},
                                                  {"C_FormHeight", T::LongInteger}}))
            .AddRow({{"C_ID", 1},
                     {"C_Content", "Buy milk"},
                     {"C_ShowOnDesktop", true},
                     {"C_FontName", "Serif"},
                     {"C_FontSize", 14},
                     {"C_BackColor", 0x80FFFF},
                     {"C_FormLeft", 40},
                     {"C_FormTop", 60},
                     {"C_FormWidth", 200},
                     {"C_FormHeight", 120},
                     {"C_CreationTime", At(6, 9, 0)},
                     {"C_LastModificationTime", At(6, 9, 0)}});
        w.AddTable("T_Note", RecordColumns("T_Note", AGeneration))
            .AddRow({{"C_ID", 1},
                     {"C_Title", "Ideas"},
                     {"C_Content", Document("First idea\nSecond")},
                     {"C_CreationTime", At(7, 9, 0)},
                     {"C_LastModificationTime", At(7, 9, 0)}});

        // Only the open fields are listed here. The secrets come from Secrets(), into the blobs
        // above or into the columns below.
        const std::vector<std::pair<QString, std::vector<std::pair<QString, QVariant>>>> secretRecords = {
            {"T_Password", {{"C_Title", "Bank"}, {"C_UserName", "ann"}}},
            {"T_SoftRegCode", {{"C_SoftwareName", "Editor"}, {"C_SoftwareVersion", "2.1"}}},
            {"T_EmailAccount",
             {{"C_EmailAddress", "ann@example.org"}, {"C_IncomingHost", "imap.example.org"}, {"C_IncomingPort", 993}}},
            {"T_FTPAccount", {{"C_Name", "Server"}, {"C_Host", "ftp.example.org"}, {"C_Port", 21}}},
            {"T_FavoriteURL", {{"C_Title", "News"}, {"C_URL", "https://example.org/news"}}}};
        // Each table gets one row. In the first generation the Secrets() keys are split at the
        // dot, so T_EmailAccount matches two entries and fills both its password columns. In the
        // second those columns stay unset.
        for (const auto& [table, values] : secretRecords) {
            auto& rows = w.AddTable(table, RecordColumns(table, AGeneration));
            auto& row = rows.AddRow(values);
            row[size_t(rows.ColumnIndex("C_ID"))] = 1;
            row[size_t(rows.ColumnIndex("C_CreationTime"))] = At(8, 9, 0);
            row[size_t(rows.ColumnIndex("C_LastModificationTime"))] = At(8, 9, 0);
            // The first generation scrambled each secret in its column; the second keeps them in the blobs.
            if (first)
                for (const auto& [column, secret] : Secrets())
                    if (column.section('.', 0, 0) == table)
                        row[size_t(rows.ColumnIndex(column.section('.', 1)))] =
                            TqxEncryption::Encode(secret, TKdAccessDBFile::EncryptionSeed1());
        }

        // What the second generation packs into one text column is a row per item here, pointing
        // to its owner's id.
        if (first) {
            // As with linkTable, the written return type keeps this a reference to the writer's
            // own table.
            const auto oldTable = [&](const QString& AName, const QString& AOwner, const QString& AValue,
                                      T AType) -> TJetFileWriter::TTable& {
                return w.AddTable(AName, {{"C_ID", T::LongInteger}, {AOwner, T::LongInteger}, {AValue, AType}});
            };
            oldTable("T_ContactPhoto", "C_ContactID", "C_FileName", T::Text)
                .AddRow({{"C_ID", 1}, {"C_ContactID", 1}, {"C_FileName", "face.jpg"}});
            oldTable("T_EventAttachment", "C_EventID", "C_FileName", T::Text)
                .AddRow({{"C_ID", 1}, {"C_EventID", 1}, {"C_FileName", "plan.pdf"}});
            auto& taskFiles = oldTable("T_TaskAttachment", "C_TaskID", "C_FileName", T::Text);
            // These two rows correspond to the two lines of C_Attachments in the second
            // generation's task 1.
            taskFiles.AddRow({{"C_ID", 1}, {"C_TaskID", 1}, {"C_FileName", "notes.txt"}});
            taskFiles.AddRow({{"C_ID", 2}, {"C_TaskID", 1}, {"C_FileName", "D:\\Docs\\plan.doc"}});
            // The deleted occurrence is a real date here and not the text of a day number.
            oldTable("T_DeletedEventItem", "C_EventID", "C_ScheduledTime", T::DateTime)
                .AddRow({{"C_ID", 1}, {"C_EventID", 2}, {"C_ScheduledTime", At(10, 9, 0)}});
        }
        // Nothing is on disk yet, so a test can still change the tables before it calls
        // WriteLegacyFile.
        return w;
    }

    // The attachment folder's files.
    static const std::vector<std::pair<QString, QByteArray>>& AttachedFiles()
    {
        // The names must match those in the records above, which refer to these files by bare
        // name.
        static const std::vector<std::pair<QString, QByteArray>> files = {
            {"plan.pdf", "%PDF-1.4 the plan"}, {"notes.txt", "packing list"}, {"face.jpg", "jpeg bytes"}};
        return files;
    }

    // Writes the file and its attachment folder.
    static void WriteLegacyFile(const TJetFileWriter& AWriter, const QString& APath)
    {
        // The folder's name is the file's whole path, extension included, with .attach added.
        AWriter.Write(APath);
        for (const auto& [name, bytes] : AttachedFiles())
            TestSupport::WriteFile(APath + QStringLiteral(".attach/") + name, bytes);
    }
};

}  // namespace LegacyJetTest
