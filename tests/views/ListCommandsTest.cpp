// The list page's record commands over a real data file: which commands a selection, the record state and the
// user's rights allow; restoring from the recycle bin; drops onto a folder; private and owner; the record
// clipboard; the comments of records as rich-text and text files (read back by LibreOffice when installed).
#include "ListPageFixture.h"

#include "EditInfoBaseForm.h"
#include "EditInfoFormRegistry.h"
#include "Folder.h"
#include "InfoObjectMapperBase.h"
#include "InfoTypeMgr.h"
#include "KdDataFileEnvironment.h"
#include "PasteInfoObjectMgr.h"
#include "SelectFolderForm.h"
#include "SelectFoldersForm.h"
#include "User.h"
#include "qxDBRichViewUtils.h"
#include "qxDomainClipbrd.h"

#include <QLabel>
#include <QTest>
#include <QPushButton>
#include <QTreeWidget>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <set>

namespace {

using namespace ListPageTest;

// The smallest editor of events: the record it was opened with is all a test reads.
class TTestEventEditForm : public TEditInfoBaseForm {
public:
    static TInfoClass GetInfoClass() { return AsInfoClass(TEvent::ClassType()); }
    explicit TTestEventEditForm(QWidget* AOwner) : TEditInfoBaseForm(AOwner) {}
};
using TqxUtils::InvalidID;

// Folders belong to one type of record; this id ties the test's folders to events and finds their
// default folder.
int EventTypeID() { return AsInfoClass(TEvent::ClassType())->InfoTypeID(); }

class ListCommands : public ListPageFixture {
protected:
    void TearDown() override
    {
        // Open editors are closed before their classes are unregistered, and both happen before
        // the base fixture is torn down.
        TEditInfoFormRegistry::Sole().CloseAll();
        TEditInfoBaseForm::ClearEditInfoFormClasses();
        // The rights hang on the login user of the open data file, so they are put back only if a
        // test has left one open.
        if (TKdDBFileBase::Sole(false))
            Rights().SetValue(FRights);
        TDomainClipboard::FreeSole();
        ListPageFixture::TearDown();
    }
    void SetUp() override
    {
        ListPageFixture::SetUp();
        // Read after the base set-up, because the login user must exist by then. TearDown writes
        // this value back, so a test may change the rights freely.
        FRights = Rights().Value();
    }
    // Gives a reference, so a change through it acts on the login user at once and lasts until the
    // saved value is set again.
    static TUserRightsRecord& Rights() { return TKdDataFileEnvironment::LoginUser()->UserRightsRecord(); }

    // Selects the rows of the subjects, the first one focused.
    void Select(const QStringList& ASubjects)
    {
        TqxCustomGridView* view = Page->CurrentView();
        view->ClearSelection();
        // A row is the place of the subject in this list, which is read once for the whole
        // selection. If a subject occurred twice, only its first row would be found.
        const QStringList all = Subjects();
        for (int i = 0; i < ASubjects.size(); ++i) {
            // A subject that is not listed fails the test and ends this method, but the calling
            // test goes on with whatever was selected so far.
            const int row = all.indexOf(ASubjects[i]);
            ASSERT_GE(row, 0) << ASubjects[i].toStdString();
            if (i == 0)
                view->SetFocusedSourceRow(row);
            view->SelectSourceRow(row, true);
        }
    }
    static int NewFolder(const QString& AName)
    {
        auto folder = TDomainObject::Create<TFolder>();
        folder->SetName(AName);
        folder->SetInfoTypeID(EventTypeID());
        folder->Save();
        return folder->Key();
    }
    // The ids are sorted, so expected lists are written in ascending order and the order in which
    // the links were stored does not matter.
    static QList<int> FoldersOf(int AKey)
    {
        QList<int> ids = TDomainObject::Create<TEvent>(AKey)->Folders().IDs();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Replaces the folders of a saved event: the old links are cleared before the new ones are
    // added, otherwise the record would stay in both.
    static void SetFolders(int AKey, const QList<int>& AFolders)
    {
        auto event = TDomainObject::Create<TEvent>(AKey);
        // The record is loaded by its key for reading, so it is put into edit mode before its
        // folders change.
        event->EnsureEditMode();
        event->Folders().Clear();
        event->Folders().Add(AFolders);
        event->Save();
    }
    int Default() const { return TInfoTypeMgr::Sole()->GetDefaultFolderID(EventTypeID()); }

    quint32 FRights = 0;
};

// ---- the guards ----

TEST_F(ListCommands, GuardsFollowSelectionRecordStateAndRights)
{
    enum TView { vAll, vFolder, vDeleted };
    struct TCase {
        const char* Name;
        TView View;
        QStringList Selected;
        bool EditData, PurgeRecycleBin, ClipboardHoldsEvent;
        // The names of all guards that must be on. Those left out must be off, so a command
        // allowed by mistake fails the case as well.
        std::set<std::string> Enabled;
    };
    const std::set<std::string> single = {"Insert",     "Edit",          "Delete",      "CopyTo",
                                          "SetFolders", "SetCategories", "SetContacts", "AttachFile",
                                          "Cut",        "Copy",          "SelectAll"};
    // The other sets are derived from the one for a single record, so they show just the
    // difference: several records lose the attachment, a folder view with a copied event gains
    // Paste.
    std::set<std::string> several = single;
    several.erase("AttachFile");
    std::set<std::string> pasting = single;
    pasting.insert("Paste");
    const TCase cases[] = {
        {"nothing selected", vAll, {}, true, true, false, {"Insert", "SelectAll"}},
        {"one record", vAll, {"Alpha"}, true, true, false, single},
        {"three records: no attachment", vAll, {"Alpha", "Bravo", "Charlie"}, true, true, false, several},
        {"a copied record pastes into a folder", vFolder, {"Alpha"}, true, true, true, pasting},
        {"recycle bin: restore and delete for good, no cut or copy",
         vDeleted,
         {"Alpha"},
         true,
         true,
         true,
         {"Insert", "Delete", "Undelete", "SelectAll"}},
        {"recycle bin without the right to purge",
         vDeleted,
         {"Alpha"},
         true,
         false,
         false,
         {"Insert", "Undelete", "SelectAll"}},
        {"read-only user: no insert, delete, restore or attachment",
         vAll,
         {"Alpha"},
         false,
         true,
         false,
         {"Edit", "CopyTo", "SetFolders", "SetCategories", "SetContacts", "Cut", "Copy", "SelectAll"}},
        {"read-only user in the recycle bin", vDeleted, {"Alpha"}, false, true, false, {"SelectAll"}},
    };
    // The folder case shows the default folder, so the three records must be in it.
    for (const int key : Keys)
        SetFolders(key, {Default()});
    TDomainClipboard::Sole()->Copy(*TDomainObject::Create<TEvent>(Keys[0]));
    TTestEventPage& page = OpenPage();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The full rights come back first, so that moving records in or out of the recycle bin
        // does not run under the limits of the case before.
        Rights().SetValue(FRights);
        // The recycle bin holds the three records while its cases run.
        if (c.View == vDeleted) {
            // The case before may have left the records in the bin already, so only those not yet
            // there are deleted.
            for (const int key : Keys)
                if (!TDomainObject::Create<TEvent>(key)->DeletedFlag())
                    TDomainObject::Create<TEvent>(key)->Delete();
            page.ShowDeletedInfos();
        } else {
            // The way back for a case that follows one in the recycle bin: only records still
            // marked as deleted are restored.
            for (const int key : Keys)
                if (TDomainObject::Create<TEvent>(key)->DeletedFlag())
                    TInfoObjectMapper::ExecuteUnDelete(*TDomainObject::Create<TEvent>(key));
            c.View == vAll ? page.ShowAllInfos() : page.ShowInfos(Default());
        }
        // The clipboard keeps its content from case to case, so each case brings it to the state
        // it needs: emptied of events, or filled if no event can be pasted.
        if (!c.ClipboardHoldsEvent)
            TDomainClipboard::Sole()->Clear(TEvent::ClassType());
        else if (!TDomainClipboard::Sole()->CanPaste(TEvent::ClassType()))
            TDomainClipboard::Sole()->Copy(*TDomainObject::Create<TEvent>(Keys[0]));
        // The limits are set only now, when the records, the view and the clipboard are ready, so
        // they bear on the guards alone.
        Rights().SetCanEditData(c.EditData);
        Rights().SetCanDeleteRecycleBinData(c.PurgeRecycleBin);
        // Selecting comes after the view is shown, because the row numbers are those of the list
        // now on the page.
        Select(c.Selected);

        bool cut = false, copy = false, paste = false, del = false, selectAll = false;
        page.DoCanEdit(cut, copy, paste, del, selectAll);
        // MoveUp and Indent are in none of the expected sets, so each case also checks that they
        // stay off in this list.
        const std::pair<const char*, bool> guards[] = {
            {"Insert", page.CanInsertInfo()},
            {"Edit", page.CanEditInfo()},
            {"Delete", page.CanDeleteInfo()},
            {"Undelete", page.CanUndeleteInfo()},
            {"CopyTo", page.CanCopyInfoTo()},
            {"SetFolders", page.CanSetInfoFolders()},
            {"SetCategories", page.CanSetInfoCategories()},
            {"SetContacts", page.CanSetInfoContacts()},
            {"AttachFile", page.CanInsertAttachFile()},
            {"MoveUp", page.CanMoveUp()},
            {"Indent", page.CanIndent()},
            {"Cut", cut},
            {"Copy", copy},
            {"Paste", paste},
            {"SelectAll", selectAll},
        };
        std::set<std::string> enabled;
        for (const auto& [name, on] : guards)
            if (on)
                enabled.insert(name);
        // The two deletes differ: in the recycle bin without the right to purge, CanDeleteInfo is
        // false while this flag is still true.
        EXPECT_EQ(del, !c.Selected.isEmpty()) << "the clipboard's Delete needs a selection only";
        EXPECT_EQ(enabled, c.Enabled);
    }
}

// ---- restore, drops, field changes ----

TEST_F(ListCommands, UndeleteRestoresTheSelectedRecordsOnly)
{
    for (const int key : Keys)
        TDomainObject::Create<TEvent>(key)->Delete();
    TTestEventPage& page = OpenPage();
    page.ShowDeletedInfos();
    ASSERT_EQ(Subjects().size(), 3);
    // Bravo is left out, so a restore that took the whole list would show in the checks below.
    Select({"Alpha", "Charlie"});
    page.UndeleteInfo();
    EXPECT_EQ(Subjects(), QStringList{"Bravo"}) << "restored records leave the recycle bin";
    // Keys follows the order in which the events were made, not the alphabet: 0 is Bravo, 1 is
    // Alpha and 2 is Charlie.
    EXPECT_FALSE(TDomainObject::Create<TEvent>(Keys[1])->DeletedFlag());
    EXPECT_FALSE(TDomainObject::Create<TEvent>(Keys[2])->DeletedFlag());
    EXPECT_TRUE(TDomainObject::Create<TEvent>(Keys[0])->DeletedFlag());
    // The two selected rows have left the list; the selection is then the focused record alone.
    EXPECT_TRUE(page.SelectedFocusedRecordOnly());
}

TEST_F(ListCommands, DropsOntoAFolderMoveOrLink)
{
    const int a = NewFolder("A");
    const int b = NewFolder("B");
    struct TCase {
        const char* Name;
        // The folders each record is put into before every drop, not only before the first.
        QList<int> Before;
        int ShownFolder;  // the null id: the all-records view
        bool MapTo;
        QList<int> After;
    };
    // A move from the all-records view has no folder to leave, yet the record in A ends in B
    // alone. A link only adds, wherever it starts from.
    const TCase cases[] = {
        {"in A and B, moved from A onto B: B only", {a, b}, a, false, {b}},
        {"in A and B, linked onto B: both stay", {a, b}, a, true, {a, b}},
        {"only in A, moved onto B from all records", {a}, InvalidID, false, {b}},
        {"only in A, linked onto B from all records", {a}, InvalidID, true, {a, b}},
    };
    TTestEventPage& page = OpenPage();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The drops of the case before have changed these links, so they are written anew.
        for (const int key : Keys)
            SetFolders(key, c.Before);
        // The list is shown after the folders are set, so that it holds the records about to be
        // selected.
        c.ShownFolder == InvalidID ? page.ShowAllInfos() : page.ShowInfos(c.ShownFolder);
        // One record focused alone, then all three.
        Select({"Alpha"});
        page.MoveSelectedInfoObjectToFolder(c.ShownFolder, b, c.MapTo);
        EXPECT_EQ(FoldersOf(Keys[1]), c.After) << "single";
        for (const int key : Keys)
            SetFolders(key, c.Before);
        // Moved out of the shown folder A, a record has no place in that list. The folders were
        // put back without the page, so the view is shown again before all three are selected.
        c.ShownFolder == InvalidID ? page.ShowAllInfos() : page.ShowInfos(c.ShownFolder);
        Select({"Alpha", "Bravo", "Charlie"});
        page.MoveSelectedInfoObjectToFolder(c.ShownFolder, b, c.MapTo);
        for (const int key : Keys)
            EXPECT_EQ(FoldersOf(key), c.After) << "three";
    }
}

TEST_F(ListCommands, ADropThatOneRecordRefusesLeavesEveryRecordInItsFolders)
{
    const int a = NewFolder("A");
    const int b = NewFolder("B");
    // The links to A are saved while the trigger does not exist yet; afterwards it would refuse
    // Charlie's link here too.
    for (const int key : Keys)
        SetFolders(key, {a});
    // The database refuses the new folder link of one record, whichever of the three is saved last.
    File().TempClose();
    // The trigger acts on inserts for Keys[2] only, which is Charlie. The links of Alpha and Bravo
    // go in as usual, so a drop saved record by record would leave them in B.
    Alter(FPath, {"CREATE EXCEPTION E_REFUSED 'refused'",
                  QStringLiteral("CREATE TRIGGER BI_InfoFolderRefused FOR T_InfoFolder ACTIVE BEFORE INSERT AS "
                                 "BEGIN IF (NEW.C_InfoID = %1) THEN EXCEPTION E_REFUSED; END")
                      .arg(Keys[2])});
    File().Open(FPath, QString());
    TTestEventPage& page = OpenPage();
    page.ShowInfos(a);
    // Charlie is selected last and then first, so the outcome does not hang on where in the
    // selection the refused record stands.
    for (const QStringList& selected :
         {QStringList{"Alpha", "Bravo", "Charlie"}, QStringList{"Charlie", "Alpha", "Bravo"}}) {
        SCOPED_TRACE(selected.join(", ").toStdString());
        Select(selected);
        // The error has to reach the caller; a drop that swallowed it would look as if it had
        // worked.
        EXPECT_ANY_THROW(page.MoveSelectedInfoObjectToFolder(a, b, false));
        // Either all records move or none does: the two that were not refused must be in A again
        // and not in B.
        for (const int key : Keys)
            EXPECT_EQ(FoldersOf(key), QList<int>{a});
        EXPECT_EQ(Subjects().size(), 3) << "the list still shows the three records in A";
    }
}

TEST_F(ListCommands, PrivateAndOwnerChangeOnlyRecordsThatDiffer)
{
    {
        // The block ends the life of this object before the page is opened, so only the saved
        // record counts from here on. It gives one private record among three.
        auto bravo = TDomainObject::Create<TEvent>(Keys[0]);
        bravo->EnsureEditMode();
        bravo->SetIsPrivate(true);
        bravo->Save();
    }
    // Read straight from the table, so the comparison below sees what was stored and not what an
    // object holds.
    const QString before =
        TKdDataGateway::GetFieldValue("T_Event", "C_ID", Keys[0], "C_LastModificationTime").toString();
    TTestEventPage& page = OpenPage();
    Select({"Alpha", "Bravo", "Charlie"});
    page.SetInfoAccess(true);
    for (const int key : Keys)
        EXPECT_TRUE(TDomainObject::Create<TEvent>(key)->IsPrivate());
    EXPECT_EQ(TKdDataGateway::GetFieldValue("T_Event", "C_ID", Keys[0], "C_LastModificationTime").toString(), before)
        << "a record already private is not saved again";
    Select({"Bravo"});
    EXPECT_TRUE(page.CurrInfoIsPrivate());
    const int me = TKdDBFileBase::Sole().UserID();
    page.SetInfoModifier(me);
    EXPECT_TRUE(page.ModifierOfCurrInfoIs(me));
    // Any other id will do here; it shows that the answer compares the user and is not simply
    // true.
    EXPECT_FALSE(page.ModifierOfCurrInfoIs(me + 1));
}

TEST_F(ListCommands, CopiesAndFoldersGoThroughTheFolderDialogs)
{
    const int work = NewFolder("Work");
    for (const int key : Keys)
        SetFolders(key, {Default()});
    // Finds the folder at any depth of the tree and insists on exactly one hit, so that a second
    // folder of that name could not be taken by chance.
    const auto choose = [](QTreeWidget* ATree) {
        const QList<QTreeWidgetItem*> found = ATree->findItems("Work", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        // What the dialog has selected on opening is dropped first. Otherwise the folders dialog,
        // which can hold several, could give back the default folder beside Work.
        ATree->clearSelection();
        ATree->setCurrentItem(found.first());
        found.first()->setSelected(true);
    };
    TTestEventPage& page = OpenPage();
    struct TCase {
        const char* Name;
        QStringList Selected;
    };
    const TCase cases[] = {{"the focused record", {"Alpha"}}, {"two records", {"Bravo", "Charlie"}}};
    // A running total, because the copies of the first case stay in Work: 1 after the first case,
    // 1 + 2 = 3 after the second.
    int copies = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        page.ShowAllInfos();
        Select(c.Selected);
        // Set up before the command, since CopyInfoTo waits in the dialog until it is answered.
        TestSupport::OnNextModal([&](QWidget* AWindow) {
            auto* form = qobject_cast<TSelectFolderForm*>(AWindow);
            ASSERT_NE(form, nullptr);
            choose(form->tvFolders);
            form->btnOK->click();
        });
        page.CopyInfoTo();
        copies += int(c.Selected.size());
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_InfoFolder WHERE C_FolderID = %1").arg(work)), copies);
    }
    for (const int key : Keys)
        EXPECT_EQ(FoldersOf(key), QList<int>{Default()}) << "the copied records keep their folders";

    // The focused record's folders, saved after OK.
    page.ShowAllInfos();
    Select({"Alpha"});
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        // This dialog is another class than the one for copying: there one folder is the target,
        // here the chosen folders replace those of the record.
        auto* form = qobject_cast<TSelectFoldersForm*>(AWindow);
        ASSERT_NE(form, nullptr);
        choose(form->tvFolders);
        form->btnOK->click();
    });
    page.SetInfoFolders();
    // The default folder is gone, so the choice replaced the old folders and was not added to
    // them.
    EXPECT_EQ(FoldersOf(Keys[1]), QList<int>{work});
}

// ---- the fields offered to searches, imports and exports ----

TEST_F(ListCommands, TheRecordClassOffersItsListsFieldsWithoutAPage)
{
    // Only the record class is given, so the captions and columns are found with no list page
    // open.
    TInfoViewFieldInfoProvider provider(AsInfoClass(TEvent::ClassType()));
    TFieldNameDisplayNamePairDynArray imported;
    provider.GetImportableFields(imported);
    QStringList importable;
    for (const TFieldNameDisplayNamePair& pair : imported)
        importable << pair.FieldName + "=" + pair.DisplayName;
    // By their actual captions (the image column of the priority has none of its own); the hidden key is no
    // import target.
    EXPECT_EQ(importable, QStringList({"C_Subject=Subject", "C_Location=Location", "C_StartTime=Start",
                                       "C_Priority=Importance", "C_Comment=Comment", "C_FolderID=Group"}));

    // In the setting's column order, which need not be the list's.
    TGridViewSetting setting;
    // Start stands before Subject here, the reverse of the list, and the result keeps this order.
    // Its width of 90 comes back as 140, while the 200 of Subject is kept.
    setting.AddColumn("grdListMainViewC_StartTime", 90, true, false);
    setting.AddColumn("grdListMainViewC_Subject", 200, true, false);
    // A setting may name a column the list does not have; it is passed over and gives no field.
    setting.AddColumn("grdListMainViewNoSuchColumn", 50, true, false);
    TExportableFieldInfoDynArray exported;
    provider.GetExportableFields(setting, exported);
    QStringList exportable;
    // Written as field=caption@column/width. The comment and the group have no column in the
    // setting, so they come last with an empty column name and the width 0.
    for (const TExportableFieldInfo& field : exported)
        exportable
            << QStringLiteral("%1=%2@%3/%4").arg(field.FieldName, field.DisplayName, field.ColumnName).arg(field.Width);
    EXPECT_EQ(exportable, QStringList({"C_StartTime=Start@grdListMainViewC_StartTime/140",
                                       "C_Subject=Subject@grdListMainViewC_Subject/200", "C_Comment=Comment@/0",
                                       "C_FolderID=Group@/0"}));

    // Gives caption=fields for each search field of a kind. One search field may cover several
    // data fields, which are joined by commas.
    const auto names = [&provider](TFieldDataKind AKind) {
        TFindFieldInfoDynArray fields;
        provider.GetFindFieldInfos(AKind, fields);
        QStringList found;
        for (const TFindFieldInfo& field : fields)
            found << field.DisplayName + "=" + field.FieldNames.join(",");
        return found;
    };
    const QStringList text = names(fdkText);
    EXPECT_TRUE(text.contains("Subject=C_Subject"));
    EXPECT_TRUE(text.contains("Location=C_Location"));
    // The comment is searched in its plain-text field, not in C_Comment, and comes after the
    // list's own text fields.
    EXPECT_EQ(text.last(), "Comment=C_CommentPlainText");
    EXPECT_FALSE(text.contains("Start=C_StartTime")) << "a date is no text field";
    const QStringList dates = names(fdkDateTime);
    EXPECT_TRUE(dates.contains("Start=C_StartTime"));
    // The last two entries are the record's own times, which follow the date columns of the list.
    EXPECT_EQ(dates.mid(dates.size() - 2),
              QStringList({"Creation Time=C_CreationTime", "Last Modification Time=C_LastModificationTime"}));
}

// ---- the record clipboard ----

TEST_F(ListCommands, PastedRecordsLandInTheShownFolderAndTheDefaultFolderIsReset)
{
    const int target = NewFolder("Target");
    TTestEventPage& page = OpenPage();
    Select({"Alpha", "Charlie"});
    page.DoCopy();
    page.ShowInfos(target);
    // The folder must be empty before the paste, so that what is listed afterwards can only be the
    // pasted records.
    ASSERT_TRUE(Subjects().isEmpty());
    page.DoPaste();
    QStringList pasted = Subjects();
    pasted.sort();
    EXPECT_EQ(pasted, QStringList({"Alpha", "Charlie"}));
    // The default folder holds for one paste only. If it stayed, a later paste could land in
    // Target although another folder is shown.
    EXPECT_EQ(TPasteInfoObjectMgr::Sole()->DefaultFolderID(), InvalidID);

    // A paste with nothing to paste resets it too.
    TDomainClipboard::Sole()->Clear(TEvent::ClassType());
    // Set by hand, so that there is something to reset when the paste finds an empty clipboard.
    TPasteInfoObjectMgr::Sole()->SetDefaultFolderID(target);
    page.DoPaste();
    EXPECT_EQ(TPasteInfoObjectMgr::Sole()->DefaultFolderID(), InvalidID);
}

// ---- comments as files ----

class CommentFiles : public ListCommands {
protected:
    void SetUp() override
    {
        ListCommands::SetUp();
        FDir = TestSupport::NewTempDir(FTemp);
        // Appended behind Bravo, Alpha and Charlie, so Delta is Keys[3] and has the comment number
        // 3, Echo is Keys[4] and has number 4.
        for (const char* subject : {"Delta", "Echo"})
            Keys.append(NewEvent(subject));
        for (int i = 0; i < Keys.size(); ++i) {
            auto event = TDomainObject::Create<TEvent>(Keys[i]);
            event->EnsureEditMode();
            // The exported files are named after this day: 3 June 2024 gives Event240603. Without
            // a fixed time the names would change with the day of the run.
            event->SetCreationTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
            // The comment is kept in three fields, the rich text, its short form and its plain
            // text, and the import is told all three.
            TRichViewUtils::ImportFromText(QStringLiteral("Comment number %1").arg(i), event->DataHolder()->DataSet(),
                                           "C_Comment", "C_CommentBrief", "C_CommentPlainText");
            event->Save();
        }
    }
    // Answers the folder chooser with the folder and every message with its default button.
    std::unique_ptr<TestSupport::TModalAnswerer> AnswerFolder(const QString& AFolder, QStringList& AMessages)
    {
        // The folder is copied into the answerer but the messages are held by reference, so the
        // caller's list must outlive it. Callers keep the answerer in a block around the one
        // command it is meant for.
        return std::make_unique<TestSupport::TModalAnswerer>([AFolder, &AMessages](QWidget* AWindow) {
            if (auto* dialog = qobject_cast<QFileDialog*>(AWindow)) {
                // The dialog is put into the parent folder and the last part of the path is typed
                // as the name, which chooses the folder itself.
                dialog->setDirectory(QFileInfo(AFolder).path());
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QFileInfo(AFolder).fileName());
                // accept is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
                return;
            }
            // The texts are collected before the window is closed, since the tests read the
            // outcome of a command from its last message.
            for (QLabel* label : AWindow->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    AMessages << label->text();
            QTest::keyClick(AWindow, Qt::Key_Return);
        });
    }
    // Answers a file dialog with the file and every message with its default button.
    std::unique_ptr<TestSupport::TModalAnswerer> AnswerFile(const QString& AFile, QStringList& AMessages)
    {
        return std::make_unique<TestSupport::TModalAnswerer>([AFile, &AMessages](QWidget* AWindow) {
            if (auto* dialog = qobject_cast<QFileDialog*>(AWindow)) {
                // fileNameEdit is the input line of Qt's own file dialog, so this relies on the
                // application not showing the platform's native one.
                dialog->findChild<QLineEdit*>("fileNameEdit")->setText(AFile);
                QMetaObject::invokeMethod(dialog, "accept");
                // A dialog still visible has not taken the name. It is then closed as a failure,
                // because the command would otherwise wait in it without end.
                if (dialog->isVisible()) {
                    ADD_FAILURE() << "the file dialog refused " << AFile.toStdString();
                    dialog->reject();
                }
                return;
            }
            for (QLabel* label : AWindow->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    AMessages << label->text();
            QTest::keyClick(AWindow, Qt::Key_Return);
        });
    }
    static QStringList ExportedNames(const QString& ADir)
    {
        // QDir::System makes the listing include links whose target does not exist, and the test
        // of the failed target counts on seeing one. Plain QDir::Files would leave it out.
        QStringList names = QDir(ADir).entryList({"*.rtf"}, QDir::Files | QDir::System);
        // The dot sorts before the bracket, so Event240603.rtf comes ahead of Event240603[1].rtf.
        names.sort();
        return names;
    }
    // LibreOffice's texts of rich-text files, in their order: one start of it converts them all.
    QStringList ReadByLibreOffice(const QStringList& AFiles)
    {
        QProcess tool;
        tool.setWorkingDirectory(FDir);
        // A profile of its own in the temporary folder keeps the run apart from the user's
        // settings and from a LibreOffice already running.
        const QString profile = "-env:UserInstallation=" + QUrl::fromLocalFile(FDir + "/profile").toString();
        tool.start("soffice", QStringList{profile, "--headless", "--norestore", "--convert-to",
                                          "txt:Text (encoded):UTF8", "--outdir", FDir + "/txt"} +
                                  AFiles);
        EXPECT_TRUE(tool.waitForFinished(TestSupport::EventDeadlineMs * 2));
        QStringList texts;
        // The converted file keeps the name up to the last dot, so Event240603[1].rtf is read back
        // from Event240603[1].txt.
        for (const QString& file : AFiles)
            texts << QString::fromUtf8(
                TestSupport::ReadFile(FDir + "/txt/" + QFileInfo(file).completeBaseName() + ".txt"));
        return texts;
    }

    // The folder and all files written by the test are removed when this object is destroyed.
    QTemporaryDir FTemp;
    QString FDir;
};

TEST_F(CommentFiles, FiveCommentsExportAsUniqueRichTextFilesAndImportBack)
{
    TTestEventPage& page = OpenPage();
    page.SortBy(*page.grdListMainView->Columns().FindByFieldName("C_Subject"));
    Select({"Alpha", "Bravo", "Charlie", "Delta", "Echo"});
    const QString out = FDir + "/out";
    QDir().mkpath(out);
    QStringList messages;
    {
        auto answer = AnswerFolder(out, messages);
        page.ExportToFile();
    }
    // All five events have the same creation day and so the same base name. The first takes it as
    // it is, the others get the next free number from 1 to 4.
    const QStringList expected = {"Event240603.rtf", "Event240603[1].rtf", "Event240603[2].rtf", "Event240603[3].rtf",
                                  "Event240603[4].rtf"};
    EXPECT_EQ(ExportedNames(out), expected) << messages.join("|").toStdString();
    ASSERT_FALSE(messages.isEmpty());
    // The messages are gathered in the order they appear, so the last one is the summary of the
    // export.
    EXPECT_TRUE(messages.last().contains("5 records have been exported")) << messages.last().toStdString();

    // Each file holds one record's comment; LibreOffice reads them all.
    QStringList files;
    for (const QString& name : expected) {
        const QByteArray rtf = TestSupport::ReadFile(out + "/" + name);
        EXPECT_TRUE(rtf.startsWith("{\\rtf")) << name.toStdString();
        files << out + "/" + name;
    }
    QStringList comments;
    // Without LibreOffice on the path the list stays empty and the comparison below is left out;
    // the check of the file's opening bytes still counts.
    if (!QStandardPaths::findExecutable("soffice").isEmpty())
        for (const QString& comment : ReadByLibreOffice(files))
            comments << comment.trimmed();
    if (!comments.isEmpty()) {
        // Sorted, because which record went into which numbered file is not part of the test.
        comments.sort();
        EXPECT_EQ(comments, QStringList({"Comment number 0", "Comment number 1", "Comment number 2", "Comment number 3",
                                         "Comment number 4"}));
    }

    // One record as text.
    Select({"Delta"});
    const QString text = FDir + "/delta.txt";
    {
        // With a single record selected the command asks for a file and not for a folder, so the
        // other answerer is needed.
        auto answer = AnswerFile(text, messages);
        page.ExportToFile();
    }
    const QByteArray bytes = TestSupport::ReadFile(text);
    ASSERT_GT(bytes.size(), 2);
    // The text is UTF-16. The first two bytes are skipped and the rest is halved into 16-bit
    // units: 34 bytes would give (34 - 2) / 2 = 16 units.
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                    .contains("Comment number 3"));

    // Both kinds come back into a new record's comment, which the editor then holds as a change.
    TEditInfoBaseForm::RegisterEditInfoForm<TTestEventEditForm>();
    // One rich-text and one plain-text file, so both ways of reading a file are taken. Only the
    // words common to all comments are looked for, as the rich-text file may hold any of the five.
    for (const QString& file : {out + "/" + expected[2], text}) {
        SCOPED_TRACE(file.toStdString());
        auto answer = AnswerFile(file, messages);
        page.ImportFromFile();
        TEditInfoFormRegistry& editors = TEditInfoFormRegistry::Sole();
        ASSERT_GT(editors.FormCount(), 0);
        // The editor opened by the import is taken to be the last one in the registry.
        TEditInfoBaseForm* editor = editors.Form(editors.FormCount() - 1);
        ASSERT_TRUE(editor->InfoObject() && editor->InfoObject()->IsNew());
        EXPECT_TRUE(editor->InfoObject()->Modified());
        EXPECT_TRUE(editor->InfoObject()->CommentPlainText().contains("Comment number"));
        // Closed at once, so that the next file starts without an editor and cannot be mistaken
        // for this one.
        editors.CloseAll();
    }
}

TEST_F(CommentFiles, AFailedTargetIsNamedAndNotCounted)
{
    TTestEventPage& page = OpenPage();
    Select({"Alpha", "Bravo", "Charlie"});
    const QString out = FDir + "/out";
    QDir().mkpath(out);
    // A name that seems free but cannot be written: a link into a folder that does not exist.
    ASSERT_TRUE(QFile::link(FDir + "/missing/nowhere.rtf", out + "/Event240603[2].rtf"));
    QStringList messages;
    {
        auto answer = AnswerFolder(out, messages);
        page.ExportToFile();
    }
    ASSERT_FALSE(messages.isEmpty());
    const QString said = messages.last();
    // The three records would take the plain name, [1] and [2]. The third name is the link, so
    // writing fails there and two files are counted.
    EXPECT_TRUE(said.contains("2 of 3 records have been exported")) << said.toStdString();
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(out + "/Event240603[2].rtf"))) << said.toStdString();
    // The third entry is the link itself, seen because of QDir::System. No [3] appears, so the
    // export does not try a further name after the failure.
    EXPECT_EQ(ExportedNames(out), QStringList({"Event240603.rtf", "Event240603[1].rtf", "Event240603[2].rtf"}));
    EXPECT_FALSE(said.contains("Export was successful"));
}

}  // namespace
