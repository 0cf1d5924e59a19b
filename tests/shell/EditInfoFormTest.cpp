// The record editors' framework on a real data file, with a small event editor of the test's own: the pool and
// its reuse, the warm-up thread, saving, the close question, saves and deletes made elsewhere, navigation through
// the list's navigator, and the pool's close-all.
#include "ShellFixture.h"

#include "CalendarForm.h"
#include "EditInfoAssociatedInfosFrame.h"
#include "EditInfoBaseForm.h"
#include "EditInfoFormRegistry.h"
#include "EditInfoFormsCreatorThread.h"
#include "Event.h"
#include "FolderUtils.h"
#include "InfoTypeMgr.h"
#include "KdDataFileEnvironment.h"
#include "User.h"
#include "qxDateUtils.h"
#include "qxDBColorImageComboBox.h"
#include "FirebirdServer.h"
#include "qxMessageForm.h"
#include "qxScheduler.h"
#include "qxTarvinSoftwareOptions.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>
#include <QPointer>

namespace {

using TqxUtils::InvalidID;

// The smallest editor: the subject in a line edit.
class TTestEventEditForm : public TEditInfoBaseForm {
    Q_OBJECT
public:
    static TInfoClass GetInfoClass() { return AsInfoClass(TEvent::ClassType()); }
    explicit TTestEventEditForm(QWidget* AOwner) : TEditInfoBaseForm(AOwner)
    {
        // Counts constructions, so a test can tell a reused editor (Made unchanged) from a newly
        // built one. SetUp sets it back to 0 for each test.
        ++Made;
        auto* layout = new QVBoxLayout(ClientArea());
        edtSubject = new QLineEdit(ClientArea());
        edtSubject->setObjectName(QStringLiteral("edtSubject"));
        layout->addWidget(edtSubject);
        // Ties the line edit to the C_Subject field: text typed here reaches the record, and a
        // change of the field shows up in the control.
        BindInfoControl(edtSubject, QStringLiteral("C_Subject"));
        fraContactsCategories = new TEditInfoAssociatedInfosFrame(ClientArea());
        layout->addWidget(fraContactsCategories);
        // The strip follows the record the editor holds. The signal also comes with a null data
        // set when the record is let go; InfoObject() is then not asked, and the strip is given
        // null so that it keeps no pointer to the old record.
        connect(this, &TEditInfoBaseForm::InfoDataSetChanged, this, [this](TqxDataSet* ADataSet) {
            fraContactsCategories->SetDataSource(ADataSet);
            fraContactsCategories->SetInfoObject(ADataSet ? InfoObject() : nullptr);
        });
    }
    // Dereferences InfoObject(), so it may be called only while the editor holds a record; a
    // closed, hidden editor has none.
    TEvent& Event() const { return static_cast<TEvent&>(*InfoObject()); }
    // Enters text as a user would, through key events, so the edit counts as the user's own
    // change. Selecting everything first makes the new text replace the old one instead of being
    // added to it.
    void Type(const QString& AText)
    {
        edtSubject->setFocus();
        edtSubject->selectAll();
        QTest::keyClicks(edtSubject, AText);
    }

    QLineEdit* edtSubject;
    TEditInfoAssociatedInfosFrame* fraContactsCategories;
    static int Made;
};
int TTestEventEditForm::Made = 0;

// The list an editor was opened from: records in key order.
class TFakeNavigatorWindow : public QWidget, public IInfoRecordNavigator {
public:
    // The order of the keys is the order of navigation. The list starts empty, so a test that
    // needs neighbours fills it before it opens the editor.
    QList<int> Keys;
    int GetInfoTypeID() override { return AsInfoClass(TEvent::ClassType())->InfoTypeID(); }
    bool CanGotoFirst(int AKey) override { return !Keys.isEmpty() && Keys.first() != AKey; }
    // An unknown key gives index -1 and the first key gives 0; neither has a record before it, so
    // one comparison covers both.
    bool CanGotoPrior(int AKey) override { return Keys.indexOf(AKey) > 0; }
    // The list may lose its last rows while an editor shows: Next is offered for any record it holds.
    bool CanGotoNext(int AKey) override { return Keys.contains(AKey); }
    bool CanGotoLast(int AKey) override { return !Keys.isEmpty() && Keys.last() != AKey; }
    int GotoFirst() override { return Keys.value(0, InvalidID); }
    // For the first key the index is -1, for an unknown one -2. Both lie outside the list, so
    // value() falls back to InvalidID.
    int GotoPrior(int AKey) override { return Keys.value(Keys.indexOf(AKey) - 1, InvalidID); }
    int GotoNext(int AKey) override
    {
        const int index = Keys.indexOf(AKey);
        // The test for a missing key is needed: indexOf gives -1, and -1 + 1 = 0 would return the
        // first record as the neighbour of one the list does not hold. For the last key, index + 1
        // equals the size and the result is InvalidID.
        return index < 0 ? InvalidID : Keys.value(index + 1, InvalidID);
    }
    int GotoLast() override { return Keys.value(Keys.size() - 1, InvalidID); }
    void AddInfoRecordChangedListener(const TInfoRecordChangedEvent&) override {}
    void RemoveInfoRecordChangedListener(const TInfoRecordChangedEvent&) override {}
};

// Answers the next message box (or the switchable confirmation form) with the button and keeps its text.
void Answer(QMessageBox::StandardButton AButton, QString* AText = nullptr)
{
    // The handler runs later, when the window shows, so Answer must be called before the code that
    // blocks on that window. AText is written at that time and has to live until then.
    TestSupport::OnNextModal([AButton, AText](QWidget* AWindow) {
        if (auto* form = qobject_cast<TqxMessageForm*>(AWindow)) {
            if (AText)
                *AText = form->Message->text();
            // This form is answered with Yes or No alone: any button other than Yes, Cancel
            // included, clicks No.
            form->Button(AButton == QMessageBox::Yes ? TMsgDlgBtn::mbYes : TMsgDlgBtn::mbNo)->click();
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(AWindow);
        ASSERT_NE(box, nullptr);
        if (AText)
            *AText = box->text();
        // button() returns null when the box does not offer the wanted button. The check stops the
        // handler before the click and prints the text of the box that came instead.
        ASSERT_NE(box->button(AButton), nullptr) << box->text().toStdString();
        box->button(AButton)->click();
    });
}

// Gives each test a fresh copy of a data file, the test editor registered for events, and a fake
// list window as the main window. The helpers below open editors through the same static calls the
// program uses and read results back from the file.
class EditInfoFormTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        TTestEventEditForm::Made = 0;
        // The file is created and closed again before its path is used, so that OpenFile copies a
        // complete file that no connection holds.
        const QString templatePath = TestSupport::SharedFile(QStringLiteral("template.tcfw"), [](const QString& APath) {
            TKdDBFileBase::Sole().New(APath, QString());
            TKdDBFileBase::Sole().TempClose();
        });
        // Virtual, so the server fixture runs all tests' preparation unchanged and replaces just
        // the way the file is opened.
        OpenFile(templatePath);
        TEditInfoBaseForm::RegisterEditInfoForm<TTestEventEditForm>();
        // The main window doubles as the list the editors come from: Edit and New pass it as the
        // owner, and Navigator() casts it back to fill its keys.
        FOwner = std::make_unique<TFakeNavigatorWindow>();
        Application::SetMainForm(FOwner.get());
    }
    void TearDown() override
    {
        // Editors go first, while their owner window and the open file they read from still exist.
        TEditInfoFormRegistry::Sole().CloseAll();
        FOwner.reset();
        Application::SetMainForm(nullptr);
        TKdDBFileBase::Sole().TempClose();
        ShellTest::TearDown();
    }

    // A copy of the new file, opened through the embedded engine.
    virtual void OpenFile(const QString& ATemplatePath)
    {
        FPath = FRoot + QStringLiteral("/editors.tcfw");
        QFile::copy(ATemplatePath, FPath);
        // QFile::copy carries over the permissions of the source, so write access is set
        // explicitly before the database is opened.
        QFile(FPath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        TKdDBFileBase::Sole().Open(FPath, QString());
    }

    // Stores an event from 10:00 to 11:00 on 21 December 2026 without any editor and returns its
    // key, which is valid only after Save.
    int SavedEvent(const QString& ASubject)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetName(ASubject);
        event->SetStartTime(EncodeDateTime(2026, 12, 21, 10, 0, 0, 0));
        event->SetEndTime(EncodeDateTime(2026, 12, 21, 11, 0, 0, 0));
        event->Save();
        return event->Key();
    }
    static QString StoredSubject(int AKey) { return TEvent::ClassType()->GetDomainObjectName(AKey); }
    // Returns the first column of the first row, so it serves for reading a single value such as
    // C_DeletedFlag as well as for COUNT(*). No row at all also gives 0.
    static int Count(const QString& ASql)
    {
        IDataSetSourcePtr rows = TKdDBFileBase::Sole().Conn()->ExecuteReader(ASql);
        return rows->Eof() ? 0 : rows->Fields()[0].AsInteger();
    }
    // The test editor has no control for the location, so the field is read straight from the
    // record's data set. That makes it the example of a field the user did not touch.
    static QString Location(TDomainObject& AEvent)
    {
        return AEvent.DataHolder()->DataSet().FieldByName(QStringLiteral("C_Location")).AsString();
    }
    static void SetLocation(TDomainObject& AEvent, const QString& AValue)
    {
        // The data set must be in edit mode before a field is set.
        AEvent.EnsureEditMode();
        AEvent.DataHolder()->DataSet().FieldByName(QStringLiteral("C_Location")).SetAsString(AValue);
    }
    static TTestEventEditForm* Edit(int AKey, const QVariant& AExtData = {})
    {
        // The unchecked cast holds because SetUp registered TTestEventEditForm as the editor for
        // events. AExtData tells occurrences of one series apart; left empty, it means the record
        // itself.
        return static_cast<TTestEventEditForm*>(
            TEditInfoBaseForm::ExecuteForEdit(Application::MainForm(), TEvent::ClassType(), InvalidID, AExtData, AKey));
    }
    static TTestEventEditForm* New()
    {
        return static_cast<TTestEventEditForm*>(
            TEditInfoBaseForm::ExecuteForNew(Application::MainForm(), TEvent::ClassType(), {}, InvalidID));
    }
    static TEditInfoFormRegistry& Pool() { return TEditInfoFormRegistry::Sole(); }
    // Counts the hidden editors waiting for reuse, whereas FormCount() also includes those on
    // screen.
    static int Hidden() { return Pool().GetFormCountInPool(EditInfoFormClassOf<TTestEventEditForm>()); }
    static TFakeNavigatorWindow& Navigator() { return *static_cast<TFakeNavigatorWindow*>(Application::MainForm()); }
    // Runs posted deletions.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QString FPath;
    std::unique_ptr<TFakeNavigatorWindow> FOwner;
};

TEST_F(EditInfoFormTest, ASecondOpenBringsTheEditorToTheFrontAndAClosedEditorIsHiddenForReuse)
{
    const int key = SavedEvent(QStringLiteral("Standup"));
    TTestEventEditForm* first = Edit(key);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->edtSubject->text(), QStringLiteral("Standup"));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Standup - Event"));

    EXPECT_EQ(Edit(key), first) << "the editor that shows the record is brought to the front";
    // Another occurrence of the same series is another editor.
    TTestEventEditForm* occurrence = Edit(key, EncodeDateTime(2026, 12, 28, 10, 0, 0, 0));
    ASSERT_NE(occurrence, first);
    // The lookup compares the extra data too: with an empty value it finds the first editor and
    // not the one opened for 28 December, though both have the same key.
    EXPECT_EQ(Pool().FindEditingForm(first->InfoClass()->InfoTypeID(), key, QVariant()), first);
    EXPECT_EQ(TTestEventEditForm::Made, 2);

    // Closing hides the first one (it holds no record); the second is freed, since one is hidden already.
    first->close();
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(first->Hided());
    EXPECT_EQ(Hidden(), 1);
    occurrence->close();
    // The second editor is deleted through the event queue, so the pool's count is right only
    // after the posted deletions have run.
    Settle();
    EXPECT_EQ(Pool().FormCount(), 1);
    EXPECT_EQ(Hidden(), 1);

    // The next open reuses the hidden editor: a new record in the type's default folder.
    TTestEventEditForm* fresh = New();
    EXPECT_EQ(fresh, first);
    // Still 2: the pointer to the first editor stayed valid while it was hidden, and no third one
    // was built.
    EXPECT_EQ(TTestEventEditForm::Made, 2);
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_TRUE(fresh->InfoObject()->IsNew());
    EXPECT_TRUE(TFolderUtils::IsDefaultFolder(fresh->InfoClass()->InfoTypeID(), fresh->FolderID()));
    EXPECT_EQ(fresh->Event().Folders().IDs(), QList<int>{fresh->FolderID()});
}

TEST_F(EditInfoFormTest, TheFirstNewEventUsesTheEditorTheWarmUpPrepared)
{
    {
        // Stopped before it got its turn, the thread prepares nothing.
        auto stopped = TEditInfoFormsCreatorThread::StartNew();
        stopped.reset();
        // Runs the event loop for a while. A creation still pending after the stop would run here
        // and raise Made to 1.
        QTest::qWait(50);
        EXPECT_EQ(TTestEventEditForm::Made, 0);
    }
    auto thread = TEditInfoFormsCreatorThread::StartNew();
    // The thread object must stay alive until the editor is in the pool; destroying it earlier
    // stops the preparation, as the block above shows.
    ASSERT_TRUE(TestSupport::WaitFor([] { return Hidden() == 1; }));
    thread.reset();
    EXPECT_EQ(TTestEventEditForm::Made, 1);
    TEditInfoBaseForm* prepared = Pool().Form(0);
    EXPECT_FALSE(prepared->isVisible());

    EXPECT_EQ(New(), prepared);
    // New() took the prepared editor out of the pool; a count of 2 would mean the warm-up had been
    // wasted.
    EXPECT_EQ(TTestEventEditForm::Made, 1);
    EXPECT_TRUE(prepared->isVisible());
}

TEST_F(EditInfoFormTest, SaveStoresTheEditsAndSaveAndNewStartsANewRecordInTheSameEditor)
{
    TTestEventEditForm* form = New();
    form->Type(QStringLiteral("Review"));
    form->actFileSaveAndNew->trigger();
    // A record has no key until it is saved, so InvalidID marks the change from the stored event
    // to the next, unsaved one.
    EXPECT_EQ(form->InfoID(), InvalidID) << "the editor holds the next new record";
    EXPECT_TRUE(form->edtSubject->text().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_Subject = 'Review'")), 1);
    EXPECT_EQ(Pool().FormCount(), 1);

    form->Type(QStringLiteral("Retro"));
    form->actFileSaveAndClose->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->Hided());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_Subject = 'Retro'")), 1);
}

TEST_F(EditInfoFormTest, TheCloseQuestionSavesDropsOrKeepsTheChanges)
{
    // One row per button: whether the editor stays on screen, and which subject the file holds
    // afterwards.
    struct TCase {
        QMessageBox::StandardButton Answer;
        bool StaysOpen;
        QString Stored;
    };
    const std::vector<TCase> cases = {
        {QMessageBox::Yes, false, QStringLiteral("Changed")},
        {QMessageBox::No, false, QStringLiteral("Original")},
        {QMessageBox::Cancel, true, QStringLiteral("Original")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Answer));
        // A new record for each case, so the subject stored by the Yes case cannot pass for the
        // result of another.
        const int key = SavedEvent(QStringLiteral("Original"));
        TTestEventEditForm* form = Edit(key);
        form->Type(QStringLiteral("Changed"));
        QString question;
        // Prepared before close(), which does not return until the question has been answered.
        Answer(c.Answer, &question);
        form->close();
        // The question names the record by its edited subject, although the file still holds
        // 'Original' at this point.
        EXPECT_EQ(question, QStringLiteral("Do you want to save changes to 'Changed'?"));
        EXPECT_EQ(form->isVisible(), c.StaysOpen);
        EXPECT_EQ(StoredSubject(key), c.Stored);
        // After Cancel the editor still holds its unsaved change. Dropping it with No brings every
        // case to the same end, a hidden editor.
        if (c.StaysOpen) {
            Answer(QMessageBox::No);
            form->close();
        }
        EXPECT_TRUE(form->Hided());
    }
    // An unchanged record closes without a question.
    TTestEventEditForm* form = Edit(SavedEvent(QStringLiteral("Quiet")));
    // No answer is prepared here, so a question would be left without anyone to click it.
    form->close();
    EXPECT_TRUE(form->Hided());
}

TEST_F(EditInfoFormTest, ASaveElsewhereUpdatesTheFieldsTheEditorDidNotChange)
{
    const int key = SavedEvent(QStringLiteral("Planning"));
    TTestEventEditForm* form = Edit(key);
    // A second object for the same record, loaded on its own, plays the part of another window. It
    // is kept for both saves below.
    TDomainPtr<TEvent> elsewhere = TDomainObject::Create<TEvent>(key);
    elsewhere->SetName(QStringLiteral("Planning 2"));
    SetLocation(*elsewhere, QStringLiteral("Room 4"));
    elsewhere->Save();
    // Checked right after Save without running the event loop: the editor has taken over the new
    // values by the time Save returns.
    EXPECT_EQ(form->edtSubject->text(), QStringLiteral("Planning 2"));
    EXPECT_EQ(Location(form->Event()), QStringLiteral("Room 4"));
    EXPECT_FALSE(form->InfoObject()->Modified()) << "an unchanged editor stays unchanged";

    // A field the user changed keeps the user's value.
    form->Type(QStringLiteral("Mine"));
    elsewhere->SetName(QStringLiteral("Theirs"));
    SetLocation(*elsewhere, QStringLiteral("Room 5"));
    elsewhere->Save();
    // The merge goes field by field. The subject was typed, so 'Mine' beats 'Theirs'; the location
    // was not touched, so it moves from Room 4 to Room 5.
    EXPECT_EQ(form->edtSubject->text(), QStringLiteral("Mine"));
    EXPECT_EQ(Location(form->Event()), QStringLiteral("Room 5"));
}

TEST_F(EditInfoFormTest, ARecordDeletedElsewhereIsToldAndUnsavedChangesCanBeKeptAsANewRecord)
{
    // Unchanged: the user is told, and the editor closes.
    const int plain = SavedEvent(QStringLiteral("Lunch"));
    TTestEventEditForm* form = Edit(plain);
    // Closing may free the editor, so it is watched through a guarded pointer that turns null
    // instead of dangling.
    const QPointer<TTestEventEditForm> closed(form);
    QString message;
    // The delete returns before the user is told. The notice appears while the wait below runs the
    // event loop, which is why the answer can be prepared after the delete.
    TDomainObject::Create<TEvent>(plain)->Delete();
    Answer(QMessageBox::Ok, &message);
    // Closed, it is hidden for reuse or freed.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !closed || closed->Hided(); }));
    EXPECT_TRUE(message.contains(QStringLiteral("'Lunch' has been deleted")));
    EXPECT_TRUE(!closed || !closed->isVisible());

    // Changed: the user may keep the edits as a record of their own.
    const int edited = SavedEvent(QStringLiteral("Dinner"));
    form = Edit(edited);
    form->Type(QStringLiteral("Dinner at eight"));
    TDomainObject::Create<TEvent>(edited)->Delete();
    Answer(QMessageBox::Yes, &message);
    // Yes turns the edits into a new record, seen by the key going back to InvalidID while the
    // editor stays open.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return form->InfoID() == InvalidID; }));
    EXPECT_TRUE(message.contains(QStringLiteral("keep your changes as a new record")));
    EXPECT_TRUE(form->isVisible());
    form->actFileSaveAndClose->trigger();
    EXPECT_TRUE(form->Hided());
    // A deleted event stays in the table with C_DeletedFlag set, so the flag is part of the
    // condition: the kept edits must be stored as a live record.
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_Subject = 'Dinner at eight' AND C_DeletedFlag = 0")),
        1);
}

TEST_F(EditInfoFormTest, NavigationLoadsTheNeighbourClosesAtTheEndAndDefersToAnOpenEditor)
{
    const int a = SavedEvent(QStringLiteral("A")), b = SavedEvent(QStringLiteral("B")),
              c = SavedEvent(QStringLiteral("C"));
    // Set before the editor opens, because the state of its navigation commands is checked right
    // away. With the first key, Prior is off (index 0) and Next is on.
    Navigator().Keys = {a, b, c};
    TTestEventEditForm* form = Edit(a);
    EXPECT_FALSE(form->actViewPriorRecord->isEnabled());
    EXPECT_TRUE(form->actViewNextRecord->isEnabled());
    form->actViewNextRecord->trigger();
    EXPECT_EQ(form->InfoID(), b);
    EXPECT_EQ(form->edtSubject->text(), QStringLiteral("B"));

    // The next record is open in another editor already: that one comes forward and this one closes.
    TTestEventEditForm* third = Edit(c);
    // A separate editor is expected because the first one now shows the second record.
    ASSERT_NE(third, form);
    form->actViewNextRecord->trigger();
    EXPECT_TRUE(third->isVisible());
    EXPECT_TRUE(form->Hided());

    // Past the end of the list the editor closes.
    const int typeID = third->InfoClass()->InfoTypeID();
    // The list offers Next for its last record, but GotoNext looks at index 3 of three keys and
    // returns InvalidID, which closes the editor. One editor is hidden already, so this one is
    // freed and its deletion has to be run.
    third->actViewNextRecord->trigger();
    Settle();
    EXPECT_EQ(Pool().FindEditingForm(typeID, c, QVariant()), nullptr);
}

TEST_F(EditInfoFormTest, CloseAllQueryFreesTheEditorsThatAgreedWhenOneRefuses)
{
    std::vector<TTestEventEditForm*> forms;
    for (const char* subject : {"One", "Two", "Three"}) {
        forms.push_back(Edit(SavedEvent(QString::fromLatin1(subject))));
        // Every editor gets an unsaved change, so that each would have to ask before closing.
        forms.back()->Type(QStringLiteral("Edited ") + QString::fromLatin1(subject));
    }
    QPointer<TTestEventEditForm> first = forms[0], second = forms[1], third = forms[2];
    // The first agrees to drop its changes, the second refuses to close; the third is never asked.
    int asked = 0;
    TestSupport::TModalAnswerer answers([&](QWidget* AWindow) {
        auto* box = qobject_cast<QMessageBox*>(AWindow);
        // The first box raises asked to 1 and gets No; the next raises it to 2 and gets Cancel. A
        // third question would show up as 3 in the last check.
        box->button(++asked == 1 ? QMessageBox::No : QMessageBox::Cancel)->click();
    });
    EXPECT_FALSE(Pool().CloseAllQuery());
    // Null without running posted deletions: an editor that agreed is freed during the call, not
    // hidden for reuse.
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    ASSERT_FALSE(third.isNull());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(third->edtSubject->text(), QStringLiteral("Edited Three"));
    // Three editors less the one that agreed. The refusal leaves the other two with their edits.
    EXPECT_EQ(Pool().FormCount(), 2);
    EXPECT_EQ(asked, 2);
}

TEST_F(EditInfoFormTest, DeleteAsksForAStoredRecordAndDropsAnUntouchedNewOne)
{
    TTestEventEditForm* form = New();
    form->actFileDelete->trigger();
    EXPECT_TRUE(form->Hided()) << "no question for a new record never changed";

    const int key = SavedEvent(QStringLiteral("Doomed"));
    form = Edit(key);
    QString question;
    Answer(QMessageBox::Yes, &question);
    form->actFileDelete->trigger();
    EXPECT_EQ(question, QStringLiteral("Are you sure you want to delete 'Doomed'?"));
    EXPECT_TRUE(form->Hided());
    // Reads the flag itself, not a number of rows: 1 means the record was marked as deleted and
    // its row is still in the table.
    EXPECT_EQ(Count(QStringLiteral("SELECT C_DeletedFlag FROM T_Event WHERE C_ID = %1").arg(key)), 1);
}

// The delete command is hidden from a user who may not purge the recycle bin; reached anyway, it refuses with the
// reason, asks nothing, and the editor keeps the record.
TEST_F(EditInfoFormTest, DeleteWithoutTheRightRefusesAndKeepsTheRecord)
{
    const int key = SavedEvent(QStringLiteral("Binned"));
    // Puts the event into the recycle bin first, since the right taken away below concerns data
    // that is already there.
    TDomainObject::Create<TEvent>(key)->Delete();
    // Taken away before the editor opens, so that the editor sets up its delete command for a user
    // without the right.
    TKdDataFileEnvironment::LoginUser()->UserRightsRecord().SetCanDeleteRecycleBinData(false);
    TTestEventEditForm* form = Edit(key);
    ASSERT_FALSE(form->actFileDelete->isVisible());
    QStringList shown;
    {
        // Notes the text of every message and closes it, so an unexpected confirmation would
        // appear as an extra entry in the list. The block ends its life right after the command.
        const TestSupport::TModalAnswerer answerer([&shown](QWidget* AWindow) {
            if (auto* box = qobject_cast<QMessageBox*>(AWindow))
                shown << box->text();
            else if (auto* prompt = qobject_cast<TqxMessageForm*>(AWindow))
                shown << prompt->Message->text();
            AWindow->close();
        });
        form->actFileDelete->trigger();
    }
    EXPECT_EQ(shown, QStringList{QStringLiteral("You don't have rights to delete 'Binned'.")});
    EXPECT_FALSE(form->Hided());
    EXPECT_TRUE(form->isVisible());
    // Counts by key without regard to the flag, since the event was in the bin from the start; a
    // purge would have removed the row.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Event WHERE C_ID = %1").arg(key)), 1);
}

TEST_F(EditInfoFormTest, TheCalendarPageOpensItsNewEventInTheRegisteredEditor)
{
    const TDateTime start = EncodeDateTime(2026, 12, 21, 10, 0, 0, 0),
                    finish = EncodeDateTime(2026, 12, 21, 11, 0, 0, 0);
    TCalendarForm page;
    page.resize(1000, 700);
    page.show();
    page.ShowDate(TCalendarViewKind::cvkDay, 0, TDateUtils::NullDateTime, start);
    // The selection must be made before NewEvent, which takes the start and end of the new event
    // from it: 10:00 to 11:00 here.
    page.Scheduler()->SelectTime(start, finish);
    auto* form = static_cast<TTestEventEditForm*>(page.NewEvent());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->InfoObject()->IsNew());
    EXPECT_TRUE(TDateUtils::SameDateTime(form->Event().StartTime(), start));
    EXPECT_TRUE(TDateUtils::SameDateTime(form->Event().EndTime(), finish));
}

TEST_F(EditInfoFormTest, InALocalFileTheStripShowsOnlyTheGroups)
{
    TTestEventEditForm* form = Edit(SavedEvent(QStringLiteral("Local")));
    TEditInfoAssociatedInfosFrame& strip = *form->fraContactsCategories;
    EXPECT_EQ(strip.edtFolders->text(), TInfoTypeMgr::GetDefaultFolderName(form->InfoClass()->InfoTypeID()));
    EXPECT_TRUE(strip.btnFolders->isEnabled());
    // isVisibleTo asks whether the control would show if the strip did, so the result depends on
    // the control's own state and not on the windows around it.
    EXPECT_FALSE(strip.cbPrivate->isVisibleTo(&strip));
    EXPECT_FALSE(strip.cbModifier->isVisibleTo(&strip));
    EXPECT_FALSE(strip.edtContacts->isVisibleTo(&strip));
    // A closed editor holds no record: the strip forgets it.
    form->close();
    // The strip may still be read, because the only editor is hidden on closing and not freed.
    EXPECT_EQ(strip.InfoObject(), nullptr);
    EXPECT_TRUE(strip.edtFolders->text().isEmpty());
    EXPECT_FALSE(strip.btnFolders->isEnabled());
}

// The same on a file shared through the loopback server, as its administrator.
class EditInfoFormServerTest : public EditInfoFormTest {
protected:
    // The same template, copied into the server's data folder and opened through a connection.
    // Port and password are set in the options before connecting.
    void OpenFile(const QString& ATemplatePath) override
    {
        TestSupport::TFirebirdServer& server = TestSupport::Server();
        TTwOptions::Sole().SetDBPort(server.Port());
        TTwOptions::Sole().SetSYSDBAPassword(server.AdminPassword());
        FPath = server.DataFolder() + QStringLiteral("/editors.tcfw");
        // QFile::copy does not overwrite, so a file left in the server's folder by an earlier run
        // would otherwise be opened in place of the fresh copy.
        QFile::remove(FPath);
        QFile::copy(ATemplatePath, FPath);
        QFile(FPath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        TKdDBFileBase::Sole().ConnectToServer(server.Host(), FPath, TestSupport::TFirebirdServer::AdminUser(),
                                              server.AdminPassword(), QString());
    }
};

TEST_F(EditInfoFormServerTest, ANewRecordIsTheLoginUsersWhateverTheRecordEditedBefore)
{
    TqxConnectionBase& conn = *TKdDBFileBase::Sole().Conn();
    conn.ExecuteNonQueryInTrans(QStringLiteral(
        "INSERT INTO T_User (C_ID, C_Name, C_Active, C_Super, C_ReadOnly, C_CanEditFolder, C_CanEditLabelType, "
        "C_Rights, C_Level) VALUES (2, 'USER2', 1, 0, 0, 0, 0, 0, 0)"));
    // The record edited first is another user's, its private flag the opposite of the file's default.
    const bool defaultPrivate = TInfoObject::Hooks().InfoDefaultPrivate(TEvent::ClassType());
    const int theirs = SavedEvent(QStringLiteral("Theirs"));
    // SavedEvent stores the event for the login user, so it is handed to user 2 directly in the
    // table, before the editor loads it. The private flag is reversed: a default of true gives 0,
    // false gives 1.
    conn.ExecuteNonQueryInTrans(
        QStringLiteral("UPDATE T_Event SET C_Private = %1, C_Creator = 2, C_Modifier = 2 WHERE C_ID = %2")
            .arg(defaultPrivate ? 0 : 1)
            .arg(theirs));
    TTestEventEditForm* form = Edit(theirs);
    TEditInfoAssociatedInfosFrame& strip = *form->fraContactsCategories;
    ASSERT_TRUE(strip.cbPrivate->isVisibleTo(&strip));
    // Makes sure the editor really shows the other user's values; without this, the checks after
    // Save and New could pass with nothing having changed.
    EXPECT_EQ(strip.cbPrivate->isChecked(), !defaultPrivate);
    EXPECT_EQ(strip.cbModifier->Value().toInt(), 2);

    // Save and New after it: the new record is the login user's own, with the file's default privacy.
    form->actFileSaveAndNew->trigger();
    const int login = TKdDBFileBase::Sole().UserID();
    // The strip belongs to the same editor and has just shown user 2 and the opposite flag. Both
    // must be replaced by the values of the new record, not carried over.
    EXPECT_EQ(strip.cbModifier->Value().toInt(), login);
    EXPECT_EQ(strip.cbPrivate->isChecked(), defaultPrivate);
    form->Type(QStringLiteral("Mine"));
    form->actFileSaveAndClose->trigger();
    // Reads the stored modifier, not a number of rows, to show that the file received the same
    // values as the strip displayed.
    EXPECT_EQ(Count(QStringLiteral("SELECT C_Modifier FROM T_Event WHERE C_Subject = 'Mine'")), login);
    EXPECT_EQ(Count(QStringLiteral("SELECT C_Private FROM T_Event WHERE C_Subject = 'Mine'")), defaultPrivate ? 1 : 0);
}

}  // namespace

#include "EditInfoFormTest.moc"
