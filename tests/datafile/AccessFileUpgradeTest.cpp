// The upgrade of real Jet files of both Access generations into a current file, the way a user opens one: through
// the file manager, the login dialogs, the upgrade dialog and its message. The file is first read by mdbtools, which
// must see what the writer put in; then every value the writer put in is looked up in the new file. A wrong or
// missing password upgrades nothing and leaves the old file as it was.

#include "Event.h"
#include "FileMgrFixture.h"
#include "LegacyJetFileFixture.h"
#include "MdbTools.h"
#include "PasswordObject.h"
#include "StickyNote.h"
#include "UpgradeDBFileForm.h"
#include "qxAES.h"
#include "qxAnsi.h"
#include "qxAttachmentListEx.h"
#include "qxRichViewUtils.h"

#include <gtest/gtest.h>

namespace {

using namespace LegacyJetTest;

const QString Password = QStringLiteral("pw");

// The first generation's event label types as today's (the label row of type t has the id t + 1).
constexpr int NewEventLabelTypes[] = {0, 1, 2, 3, 11, 8, 9, 4, 6, 7, 10};

class AccessFileUpgradeTest : public LegacyJetFileFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        LegacyJetFileFixture::SetUp();
        FManager = std::make_unique<TKdDBFileMgr>(&FClient);
        FFile = PathOf(First() ? "Old.kdf" : "Old.tcf");
        FWriter = LegacyFile(GetParam(), Password);
        WriteLegacyFile(FWriter, FFile);
    }
    void TearDown() override
    {
        FManager.reset();
        LegacyJetFileFixture::TearDown();
    }
    bool First() const { return GetParam() == 1; }

    // Opens the file through the manager as a user does: the passwords typed in turn at the login dialogs, the
    // upgrade started, the messages confirmed.
    bool OpenAsUser(const QStringList& APasswords)
    {
        QStringList passwords = APasswords;
        const TestSupport::TModalAnswerer answerer([&](QWidget* AWindow) {
            if (AnswerMessageOrLogin(AWindow, passwords, Shown))
                return;
            if (auto* upgrade = qobject_cast<TUpgradeDBFileForm*>(AWindow)) {
                Shown << QStringLiteral("upgrade");
                upgrade->StartButton()->click();
            } else {
                Shown << QStringLiteral("unexpected ") + AWindow->metaObject()->className();
                AWindow->close();
            }
        });
        return FManager->Open(FFile);
    }

    static TqxConnectionBase& Conn() { return *TKdDBFileBase::Sole().Conn(); }
    // A row of the open file, by its condition; column names in upper case.
    static QHash<QString, QVariant> Row(const QString& ATable, const QString& AWhere)
    {
        IDataSetSourcePtr rows = Conn().ExecuteReader(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(ATable, AWhere));
        QHash<QString, QVariant> row;
        if (!rows->Eof())
            for (const auto& field : rows->DataSet().Fields())
                row.insert(field->FieldName().toUpper(), field->Value());
        return row;
    }
    static QStringList Texts(const QString& ASql)
    {
        QStringList texts;
        for (IDataSetSourcePtr rows = Conn().ExecuteReader(ASql); !rows->Eof(); rows->Next())
            texts << rows->Fields()[0].AsString();
        return texts;
    }
    // The new file's id of a written lookup id (calendars, record types), through the GUIDs.
    int MappedID(const QString& ATable, const QString& AGUIDColumn, const QVariant& AID)
    {
        const TJetFileWriter::TTable& lookup = FWriter.Table(ATable);
        for (const auto& row : lookup.Rows)
            if (row[0] == AID) {
                const QString guid = row[size_t(lookup.ColumnIndex(AGUIDColumn))].toString();
                return Texts(QStringLiteral("SELECT C_ID FROM %1 WHERE UPPER(%2) = UPPER('%3')")
                                 .arg(ATable, AGUIDColumn, guid))
                    .value(0, QStringLiteral("-1"))
                    .toInt();
            }
        return -1;
    }

    // Where the upgrade puts a written value, and what it makes of it; false when the value is checked on its own.
    bool Carried(const QString& ATable, const QString& AColumn, const QVariant& AValue, QString& ATargetColumn,
                 QVariant& AExpected)
    {
        static const QHash<QString, QString> eventRenames = {{"C_CONTENT", "C_Subject"},
                                                             {"C_PLACE", "C_Location"},
                                                             {"C_WHOLEDAYFLAG", "C_AllDayFlag"},
                                                             {"C_REMINDSOUNDFILE", "C_RemindSound"},
                                                             {"C_USEOWNLABELANDCOLOR", "C_UseOwnLabel"},
                                                             {"C_USEOWNCONTENT", "C_UseOwnSubject"},
                                                             {"C_USEOWNPLACE", "C_UseOwnLocation"},
                                                             {"C_USEOWNREMINDSOUNDFILE", "C_UseOwnRemindSound"}};
        static const QHash<QString, QString> contactRenames = {{"C_WORKPOSITION", "C_JobTitle"},
                                                               {"C_CHIEF", "C_Supervisor"},
                                                               {"C_PAS", "C_Custom7"},
                                                               {"C_PAGER", "C_Custom8"}};
        // Checked on their own below: keyed lists, secrets, folders' names and parents, the first generation's
        // labels, what the old files kept in other columns, and the columns the new file has no place for.
        static const QSet<QString> own = {"C_ATTACHMENTS",
                                          "C_PHOTOS",
                                          "C_ATTACHMENTFLAG",
                                          "C_PHOTOFLAG",
                                          "C_PASSWORD",
                                          "C_REGCODE",
                                          "C_INCOMINGPASSWORD",
                                          "C_OUTGOINGPASSWORD",
                                          "C_ANNIVERSARYCONTACTID",
                                          "C_ANNIVERSARYTYPE",
                                          "C_LASTDISMISSEDSCHEDULEDTIME",
                                          "C_USEOWNATTACHMENTS",
                                          "C_FONTNAME",
                                          "C_FONTSIZE",
                                          "C_BACKCOLOR",
                                          "C_FORMLEFT",
                                          "C_FORMTOP",
                                          "C_FORMWIDTH",
                                          "C_FORMHEIGHT"};
        const QString column = AColumn.toUpper();
        const bool eventLike = ATable == "T_Event" || ATable == "T_EventItem" || ATable == "T_Task";
        if (own.contains(column) ||
            (ATable == "T_Folder" && column != "C_INFOTYPEID" && column != "C_ORDER" && !column.endsWith("TIME")))
            return false;
        ATargetColumn = AColumn;
        AExpected = AValue;
        if (eventLike && eventRenames.contains(column))
            ATargetColumn = eventRenames.value(column);
        if (ATable == "T_Contact" && contactRenames.contains(column))
            ATargetColumn = contactRenames.value(column);
        if (column == "C_INFOTYPEID")
            AExpected = MappedID("T_InfoType", "C_InfoTypeGUID", AValue);
        else if (column.endsWith("CALENDARID"))
            AExpected = MappedID("T_Calendar", "C_CalendarGUID", AValue);
        else if (ATable == "T_ViewSetting" && column == "C_USERID")
            AExpected = 1;
        else if (ATable == "T_Diary" && column == "C_ICONKIND")
            ATargetColumn = "C_IconKind2";
        else if (First() && eventLike && column == "C_PRIORITY")
            AExpected = AValue.toInt() + 1;
        else if (First() && ATable != "T_Task" && eventLike && column == "C_LABELID")
            AExpected = Texts(QStringLiteral("SELECT C_ID FROM T_EventLabel WHERE C_LabelType = %1")
                                  .arg(NewEventLabelTypes[AValue.toInt() - 1]))
                            .value(0)
                            .toInt();
        else if (AValue.metaType().id() == QMetaType::Double && AValue.toDouble() < -657434.0)
            AExpected = QVariant();  // the older files' "no date"
        else if (AValue.metaType().id() == QMetaType::QString)
            AExpected =
                TAnsiCodePage::ToUnicode(TAnsiCodePage::FromUnicode(AValue.toString()));  // the third generation's
        return true;
    }

    // The written value and the stored one are the same.
    static void ExpectSame(TJetFileWriter::TType AType, const QVariant& AWritten, const QVariant& AStored)
    {
        using T = TJetFileWriter::TType;
        if (AWritten.isNull()) {
            EXPECT_TRUE(AStored.isNull()) << AStored.toString().toStdString();
        } else if (AType == T::Bool) {
            EXPECT_EQ(AStored.toInt() != 0, AWritten.toBool());
        } else if (AType == T::DateTime) {
            EXPECT_EQ(DateTimeToLinearMSecs(VarToDateTime(AStored)), DateTimeToLinearMSecs(VarToDateTime(AWritten)));
        } else if (AType == T::Double) {
            EXPECT_EQ(AStored.toDouble(), AWritten.toDouble());
        } else if (AType == T::OLE) {
            EXPECT_EQ(AStored.toByteArray(), AWritten.toByteArray());
        } else {
            EXPECT_EQ(AStored.toString(), AWritten.toString());
        }
    }

    TRecordingClient FClient;
    std::unique_ptr<TKdDBFileMgr> FManager;
    QStringList Shown;
    QString FFile;
    TJetFileWriter FWriter;
};

}  // namespace

TEST_P(AccessFileUpgradeTest, ARealFileArrivesInACurrentFileValueByValue)
{
    // mdbtools read the file as the writer wrote it.
    QStringList names;
    for (const TJetFileWriter::TTable& table : FWriter.Tables) {
        names << table.Name;
        EXPECT_EQ(MdbTools::Run("mdb-export", MdbTools::ExportArguments(FFile, table.Name)), MdbTools::Export(table))
            << table.Name.toStdString();
    }
    EXPECT_EQ(MdbTools::Run("mdb-tables", {"-1", FFile}).split('\n', Qt::SkipEmptyParts), names);
    const QByteArray before = TestSupport::ReadFile(FFile);

    // The old file's password, the intermediate file's (the same), then the new file's.
    ASSERT_TRUE(OpenAsUser({Password, Password, Password})) << Shown.join('\n').toStdString();
    const QString name = QFileInfo(FFile).fileName();
    // The upgrade names the one character the ANSI code page lacks.
    EXPECT_EQ(Shown,
              (QStringList{"password asked", "upgrade", "password asked",
                           QStringLiteral("message: File '%1' has been successfully upgraded to 'Old.tcfw'.\r\n\r\n"
                                          "T_Contact 2, C_FULLNAME: characters the code page WINDOWS-1252 lacks became "
                                          "'?' in \"Bea Müller 穆\"")
                               .arg(name),
                           "password asked"}));
    EXPECT_EQ(TestSupport::ReadFile(FFile), before) << "the old file is byte for byte as it was";
    EXPECT_EQ(QDir(FDir).entryList(QDir::Files | QDir::Hidden), QStringList({name, "Old.tcfw"}))
        << "no intermediate file is left";
    EXPECT_EQ(QFileInfo(TKdDBFileBase::Sole().FilePathName()).fileName(), "Old.tcfw");
    EXPECT_EQ(TKdDBFileBase::Sole().Password(), Password);

    // Every written value of the record tables, the folders and view settings, where the upgrade puts it.
    const QStringList recordTables = {"T_Folder",      "T_ViewSetting",  "T_Contact",    "T_Event",      "T_EventItem",
                                      "T_Task",        "T_Diary",        "T_StickyNote", "T_Note",       "T_Password",
                                      "T_SoftRegCode", "T_EmailAccount", "T_FTPAccount", "T_FavoriteURL"};
    int compared = 0;
    for (const QString& tableName : recordTables) {
        const TJetFileWriter::TTable& table = FWriter.Table(tableName);
        for (const std::vector<QVariant>& row : table.Rows) {
            const QString id = row[size_t(table.ColumnIndex("C_ID"))].toString();
            const QHash<QString, QVariant> stored = Row(tableName, "C_ID = " + id);
            if (tableName == "T_ViewSetting" && First()) {
                EXPECT_TRUE(stored.isEmpty()) << "the first generation's view settings are not carried over";
                continue;
            }
            ASSERT_FALSE(stored.isEmpty()) << tableName.toStdString() << " " << id.toStdString();
            for (size_t c = 0; c < row.size(); ++c) {
                const TJetFileWriter::TColumn& column = table.Columns[c];
                QString target;
                QVariant expected;
                if ((row[c].isNull() && column.Type != TJetFileWriter::TType::Bool) ||
                    !Carried(tableName, column.Name, row[c], target, expected))
                    continue;
                SCOPED_TRACE((tableName + ' ' + id + ", " + column.Name).toStdString());
                ASSERT_TRUE(stored.contains(target.toUpper())) << target.toStdString();
                ExpectSame(column.Type, expected, stored.value(target.toUpper()));
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, First() ? 150 : 170);

    // Folders: the defaults without a name, a repeated name numbered, the first generation's roots as defaults.
    EXPECT_EQ(
        Texts("SELECT C_ID || ' ' || COALESCE(C_Name, '-') || ' ' || COALESCE(CAST(C_ParentID AS VARCHAR(11)), '-') "
              "|| ' ' || C_IsDefault FROM T_Folder ORDER BY C_ID"),
        QStringList({"2 - - 1", "3 - - 1", "20 Projects - 0", "21 Work 20 0", "22 Work1 20 0", "23 Trips - 0"}));
    EXPECT_EQ(Texts("SELECT C_InfoTypeID || ' ' || C_InfoID || ' ' || C_FolderID FROM T_InfoFolder ORDER BY 1"),
              QStringList({"2 1 23", "3 1 22"}));
    EXPECT_EQ(Texts("SELECT C_Folders FROM T_Task WHERE C_ID = 1"), QStringList({"22"}));
    EXPECT_EQ(Texts("SELECT C_Contacts FROM T_Event WHERE C_ID = 1"), QStringList({"Ann Example"}));
    EXPECT_EQ(Texts("SELECT C_Categories FROM T_Diary WHERE C_ID = 1"), QStringList({"Travel"}));
    EXPECT_EQ(Texts("SELECT C_ContactID || ' ' || C_EventID || ' ' || C_AnniversaryType FROM T_ContactEvent"),
              QStringList({"1 1 0"}));

    // Labels: the first generation's reordered to today's types, a custom name back to its default.
    EXPECT_EQ(Texts("SELECT C_LabelType || ' ' || COALESCE(C_Name, 'default') FROM T_EventLabel WHERE C_LabelType IN "
                    "(0, 1, 4, 5, 8, 11) ORDER BY C_LabelType"),
              First()
                  ? QStringList({"0 None", "1 Important!", "4 default", "5 default", "8 default", "11 Holiday trip"})
                  : QStringList({"0 None", "1 Important!", "4 Holiday trip", "5 Custom 1", "8 default", "11 default"}));
    EXPECT_EQ(Texts("SELECT C_Name FROM T_TaskLabel WHERE C_LabelType = 1"), QStringList({"Urgent"}));

    // Attachments and photos of the attachment folder became rows; a link stays a link.
    for (const auto& [table, id, files] : std::vector<std::tuple<QString, int, QStringList>>{
             {"T_Event", 1, {"plan.pdf"}}, {"T_Task", 1, {"notes.txt", "D:\\Docs\\plan.doc"}}}) {
        SCOPED_TRACE(table.toStdString());
        TqxAttachmentListEx list;
        list.SetAsString(Row(table, QStringLiteral("C_ID = %1").arg(id)).value("C_ATTACHMENTS").toString());
        ASSERT_EQ(list.Count(), files.size());
        for (int i = 0; i < list.Count(); ++i) {
            EXPECT_TRUE(list.Attachments(i).endsWith(files[i])) << list.Attachments(i).toStdString();
            if (files[i].contains('\\')) {
                EXPECT_TRUE(list.IsLink(i));
                continue;
            }
            const auto& attached = AttachedFiles();
            const auto bytes = std::find_if(attached.begin(), attached.end(),
                                            [&](const auto& AFile) { return AFile.first == files[i]; });
            EXPECT_EQ(Row("T_Attachment", QStringLiteral("C_ID = %1").arg(list.Key(i))).value("C_DATA").toByteArray(),
                      bytes->second);
        }
        EXPECT_EQ(Row(table, QStringLiteral("C_ID = %1").arg(id)).value("C_ATTACHMENTFLAG").toInt(), 1);
    }
    EXPECT_EQ(Texts("SELECT C_ContactID || ' ' || CAST(C_Data AS VARCHAR(20)) FROM T_ContactPhoto"),
              QStringList({"1 jpeg bytes"}));
    EXPECT_TRUE(Row("T_Contact", "C_ID = 1").value("C_PHOTOS").toString().contains("face.jpg"));
    EXPECT_EQ(Row("T_Contact", "C_ID = 1").value("C_PHOTOFLAG").toInt(), 1);

    // The secrets, enciphered under the file password.
    for (const auto& [where, secret] : Secrets()) {
        SCOPED_TRACE(where.toStdString());
        QString plain;
        EXPECT_TRUE(TPasswordDataSetConverter::DecodeText(
            Row(where.section('.', 0, 0), "C_ID = 1").value(where.section('.', 1).toUpper()).toString(), Password, true,
            plain));
        EXPECT_EQ(plain, secret);
    }

    // What the older files kept elsewhere: the desktop note's look, the document's plain texts and brief.
    const QHash<QString, QVariant> note = Row("T_StickyNote", "C_ID = 1");
    const TStickyNoteSettings look(note.value("C_SETTINGS").toString());
    EXPECT_EQ(look.property("FontName").toString() + ' ' + look.property("FontSize").toString(), "Serif 14");
    EXPECT_EQ(look.BackColor(), 0x80FFFF);
    EXPECT_EQ(TStickyNoteFormBounds(nullptr, note.value("C_FORMBOUNDS").toString()).GetRect(), QRect(40, 60, 200, 120));
    EXPECT_EQ(Row("T_Note", "C_ID = 1").value("C_CONTENTBRIEF").toString(), "First idea");
    EXPECT_EQ(Row("T_Note", "C_ID = 1").value("C_CONTENTPLAINTEXT").toString(), "First idea\r\nSecond");
    EXPECT_EQ(Row("T_Diary", "C_ID = 1").value("C_CONTENTPLAINTEXT").toString(),
              First() ? "Went skiing" : LongPlainText());
    EXPECT_EQ(Row("T_Diary", "C_ID = 1").value("C_ICONKIND").toInt(), 0);
    EXPECT_EQ(Row("T_Event", "C_ID = 1").value("C_COMMENTPLAINTEXT").toString(), "Bring the card");
    EXPECT_EQ(TDeletedEventItems(Row("T_Event", "C_ID = 2").value("C_DELETEDEVENTITEMS").toString())
                  .ItemDeleted(VarToDateTime(At(10, 9, 0))),
              true);

    // Reminders: the dentist's; the standup's next occurrence after the one dismissed (the first from today in the
    // first generation), passing over the deleted one, at its event item's own time; the open task's. None for the
    // deleted event or the completed task.
    EXPECT_EQ(
        Texts("SELECT C_InfoTypeID || ' ' || C_InfoID || ' ' || C_Subject || ' / ' || COALESCE(C_Location, '-') || "
              "' / ' || COALESCE(CAST(C_ScheduledTime AS VARCHAR(24)), '-') || ' / ' || C_DueTime || ' / ' || "
              "C_RemindTime "
              "FROM T_Reminder ORDER BY C_InfoTypeID, C_InfoID"),
        QStringList(
            {"2 1 Dentist / Room 'A'); DELETE FROM T_Event; -- / - / 2030-01-15 09:00:00.0000 / 2030-01-15 "
             "08:45:00.0000",
             "2 2 Moved standup /  / 2030-01-11 09:00:00.0000 / 2030-01-11 10:00:00.0000 / 2030-01-11 09:50:00.0000",
             "3 1 Plan trip /  / - / 2030-01-20 08:00:00.0000 / 2030-01-20 07:30:00.0000"}));
}

TEST_P(AccessFileUpgradeTest, AWrongOrMissingPasswordUpgradesNothing)
{
    const QByteArray before = TestSupport::ReadFile(FFile);
    EXPECT_FALSE(OpenAsUser({"wrong", "", "PW"}));
    const QString invalid = QStringLiteral("message: The password is invalid. Please re-enter it.");
    EXPECT_EQ(Shown, (QStringList{"password asked", invalid, invalid, invalid}));
    EXPECT_EQ(TestSupport::ReadFile(FFile), before);
    EXPECT_EQ(QDir(FDir).entryList(QDir::Files | QDir::Hidden), QStringList({QFileInfo(FFile).fileName()}));
    EXPECT_FALSE(TKdDBFileBase::Sole().Active());
}

INSTANTIATE_TEST_SUITE_P(Generations, AccessFileUpgradeTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& AInfo) {
                             return AInfo.param == 1 ? std::string("FirstGeneration") : std::string("SecondGeneration");
                         });
