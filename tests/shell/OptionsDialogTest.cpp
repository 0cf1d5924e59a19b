// The options dialog over a real data file: the tree of offered pages, each page's change reaching its option
// and broadcasting its kind, refused checks, pages the tree leaves out, the portable page's desktop files and a
// picture of the dialog.
#include "ShellFixture.h"

#include "CalendarOptionsFrame.h"
#include "ContactOptionsFrame.h"
#include "DialogsOptionsFrame.h"
#include "FontOptionsFrame.h"
#include "GeneralFileOptions.h"
#include "GeneralOptionsFrame.h"
#include "MRUItemsManager.h"
#include "OptionsForm.h"
#include "OptionsNotificationMgr.h"
#include "PortableOptionsFrame.h"
#include "PrivacyOptionsFrame.h"
#include "TodayOptionsFrame.h"
#include "qxDateUtils.h"
#include "qxForms.h"
#include "qxPanels.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <vector>

namespace {

// Keeps the raw bits of every broadcast in order of arrival, so a test can check how often
// something was announced as well as what: two broadcasts of the same kind stay two entries.
class TKindsRecorder : public IOptionsObserver {
public:
    void OptionsModified(TOptionsKinds AKinds) override { Broadcasts << AKinds.Bits(); }
    QList<std::uint16_t> Broadcasts;
};

// Gives each test its own data file at FPath, open through TKdDBFileBase::Sole(), with FRecorder
// listening. The dialogs write to singletons, so the tests read results back from
// TOptions::Sole(), TGeneralFileOptions::Current() or the file itself and not from the form.
class OptionsDialogTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The lambda creates the template and closes it again, so the copy below is taken from a
        // file that is not open.
        const QString templatePath = TestSupport::SharedFile(QStringLiteral("template.tcfw"), [](const QString& APath) {
            TKdDBFileBase::Sole().New(APath, QString());
            TKdDBFileBase::Sole().TempClose();
        });
        FPath = FRoot + QStringLiteral("/options.tcfw");
        QFile::copy(templatePath, FPath);
        // QFile::copy hands the source's permissions on to the copy, and the tests save into this
        // file, so it is made writable before it is opened.
        QFile(FPath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        TKdDBFileBase::Sole().Open(FPath, QString());
        // The per-file options row as any earlier session's close leaves it.
        TGeneralFileOptions::Current();
        TFileOptions::Sole().Save();
        // Attached last, so nothing announced while the file is opened and its options row saved
        // counts in a test.
        TOptionsNotificationMgr::Sole().AttachObserver(&FRecorder);
    }
    void TearDown() override
    {
        // The manager holds the address of a fixture member, so it has to be detached before the
        // fixture is destroyed. Doing it before the close also keeps the closing out of the
        // record.
        TOptionsNotificationMgr::Sole().DetachObserver(&FRecorder);
        TKdDBFileBase::Sole().TempClose();
        ShellTest::TearDown();
    }
    // The node texts top to bottom, children indented by two blanks.
    static QStringList Nodes(const TOptionsForm& AForm)
    {
        QStringList texts;
        // The iterator goes depth first and also visits the children of collapsed nodes. The
        // indent only tells whether there is a parent, so a deeper level would look the same as
        // the second.
        for (QTreeWidgetItemIterator it(AForm.tvOptionsSubType); *it; ++it)
            texts << ((*it)->parent() ? QStringLiteral("  ") : QString()) + (*it)->text(0);
        return texts;
    }
    static QString CurrentNode(const TOptionsForm& AForm)
    {
        return AForm.tvOptionsSubType->currentItem() ? AForm.tvOptionsSubType->currentItem()->text(0) : QString();
    }
    static QTreeWidgetItem* Node(const TOptionsForm& AForm, const QString& AText)
    {
        // Without MatchRecursive only top nodes would be searched and "Portable Edition", a child
        // of "General", would not be found. The result is null when no node has the text.
        const auto found = AForm.tvOptionsSubType->findItems(AText, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The per-file options as the data file holds them.
    QString StoredFileOptions() const
    {
        // Goes by SQL past the option objects, so a value found here was really written to the
        // file. An empty view gives a null string, in which no text is found.
        TqxConnectionBase& conn = *TKdDBFileBase::Sole().Conn();
        IDataSetSourcePtr rows = conn.ExecuteReader(QStringLiteral("SELECT C_GeneralFileOptions FROM V_FileOptions"));
        return rows->Eof() ? QString() : rows->Fields()[0].AsString();
    }
    static QByteArray OptionsFileBytes() { return TestSupport::ReadFile(TAppInfo::OptionsFile()); }

    QString FPath;
    TKindsRecorder FRecorder;
};

// The cast is not checked: T must be the frame class that belongs to ASubType, otherwise using the
// result is undefined behaviour.
template <class T>
T* PageOf(TOptionsForm& AForm, TOptionsSubType ASubType)
{
    return static_cast<T*>(AForm.Page(ASubType));
}

TEST_F(OptionsDialogTest, TreeHoldsTheOfferedPagesAndOpensOnTheUsersPage)
{
    const QStringList local = {"General", "Today", "Calendar", "Fonts", "Action Confirmation", "Privacy"};
    TOptionsForm form(nullptr, ostContact);
    EXPECT_EQ(Nodes(form), local) << "no contact pages in this edition, no network page for a local file";
    EXPECT_EQ(CurrentNode(form), "General") << "a page the tree does not offer opens the first node";
    EXPECT_EQ(form.pnlOptionsSubTypeTitle->Caption(), " General");

    struct TCase {
        TWorkPageKind Kind;
        int InfoTypeID;
        TOptionsSubType Expected;
    };
    // The default page need not be offered: wpkInfo with type 1 gives ostContact, which this
    // edition's tree lacks, and the first form above shows that such a request ends on "General".
    // wpkAdvancedFind gives ostGeneral although a type is passed with it.
    const TCase cases[] = {
        {TWorkPageKind::wpkToday, TqxUtils::InvalidID, ostToday},
        {TWorkPageKind::wpkCalendar, TqxUtils::InvalidID, ostCalendar},
        {TWorkPageKind::wpkInfo, 1, ostContact},
        {TWorkPageKind::wpkRecycleBin, 6, ostStickyNote},
        {TWorkPageKind::wpkAdvancedFind, 2, ostGeneral},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TOptionsForm::DefaultSubTypeOfWorkPage(c.Kind, c.InfoTypeID), c.Expected) << int(c.Kind);
    TOptionsForm calendar(nullptr, TOptionsForm::DefaultSubTypeOfWorkPage(TWorkPageKind::wpkCalendar, 0));
    EXPECT_EQ(CurrentNode(calendar), "Calendar");

    // The portable installation shows its page below General; top nodes stay open.
    TestSupport::WriteFile(TAppInfo::PortableEditionFile(), {});
    // Built after the marker file is written; an empty marker is enough for the page to appear.
    TOptionsForm portable(nullptr, ostPortable);
    QStringList withPortable = local;
    // Index 1 is the place right after "General", and the two blanks are the indent that Nodes
    // gives a child.
    withPortable.insert(1, QStringLiteral("  Portable Edition"));
    EXPECT_EQ(Nodes(portable), withPortable);
    EXPECT_EQ(CurrentNode(portable), "Portable Edition");
    QTreeWidgetItem* general = Node(portable, QStringLiteral("General"));
    // The collapse is made from code, as a click on the branch would do it, and the node must be
    // open again as soon as the call returns.
    portable.tvOptionsSubType->collapseItem(general);
    EXPECT_TRUE(general->isExpanded());
    QFile::remove(TAppInfo::PortableEditionFile());
}

// Each case builds a new form, changes one control, clicks OK and looks at the option and the
// broadcasts. The cases share one file and one set of options, so earlier changes stay in force
// for later ones.
TEST_F(OptionsDialogTest, EachPageChangedThroughOKReachesItsOptionAndBroadcastsItsKind)
{
    TOptions& options = TOptions::Sole();
    // Reached is called twice, before the change, when it must be false, and after OK, when it
    // must be true. Empty Kinds mean that the page saves without a broadcast.
    struct TCase {
        const char* Name;
        std::function<void(TOptionsForm&)> Change;
        std::function<bool()> Reached;
        TOptionsKinds Kinds;
    };
    const TCase cases[] = {
        {"general: several instances",
         [](TOptionsForm& AForm) {
             PageOf<TGeneralOptionsFrame>(AForm, ostGeneral)->cbAllowMultipleInstances->toggle();
         },
         [&] { return options.AllowMultipleInstances(); },
         {okGeneral}},
        {"general: start page",
         [](TOptionsForm& AForm) {
             // The position in the list is not the stored number: entry 0 is written as kind 1.
             PageOf<TGeneralOptionsFrame>(AForm, ostGeneral)->cbWorkPageList->setCurrentIndex(0);
         },
         [&] { return StoredFileOptions().contains(QLatin1String("StartupShowWorkPageKind=\"1\"")); },
         {okGeneral}},
        {"general: backup folder",
         [&](TOptionsForm& AForm) {
             PageOf<TGeneralOptionsFrame>(AForm, ostGeneral)->edtAutoBackupFolder->setText(FRoot + "/backups/");
         },
         [&] { return options.AutoBackupPath() == FRoot + "/backups/"; },
         {okGeneral}},
        {"today: days",
         [](TOptionsForm& AForm) { PageOf<TTodayOptionsFrame>(AForm, ostToday)->edtShowDaysInToday->setValue(3); },
         [&] {
             // Checks the live object and the file, because a value that was only set in memory
             // would pass the first half.
             return TGeneralFileOptions::Current()->ShowDaysInToday() == 3 &&
                    StoredFileOptions().contains(QLatin1String("ShowDaysInToday=\"3\""));
         },
         {okToday}},
        {"calendar: work start",
         [](TOptionsForm& AForm) {
             PageOf<TCalendarOptionsFrame>(AForm, ostCalendar)
                 ->cbWorkStart->setEditText(TDateUtils::FormatShortTime(EncodeTime(7, 30, 0, 0)));
         },
         [&] {
             // Both sides go through the same short time format, so the comparison follows the
             // locale and is no finer than what a user can type.
             return TDateUtils::FormatShortTime(options.WorkStart()) ==
                    TDateUtils::FormatShortTime(EncodeTime(7, 30, 0, 0));
         },
         {okCalendar}},
        {"calendar: time scale, stored with the network page's save",
         [](TOptionsForm& AForm) {
             PageOf<TCalendarOptionsFrame>(AForm, ostCalendar)->cbTimeScale->setCurrentText("15");
         },
         [&] { return StoredFileOptions().contains(QLatin1String("DayViewTimeScale=\"15\"")); },
         {okCalendar}},
        {"calendar: work days",
         [](TOptionsForm& AForm) {
             // The row and the weekday number differ: Sunday is row 0 of the list but day 7 in the
             // stored set.
             QListWidgetItem* sunday = PageOf<TCalendarOptionsFrame>(AForm, ostCalendar)->clbWorkdays->item(0);
             sunday->setCheckState(Qt::Checked);
         },
         [&] { return options.Workdays().Contains(7); },
         {okCalendar}},
        {"fonts: folder font",
         [](TOptionsForm& AForm) {
             TFont font;
             font.Font = QFont(QStringLiteral("DejaVu Sans"), 13);
             // Only the size 13 is looked for afterwards, so the check does not depend on how the
             // family name is written.
             PageOf<TFontOptionsFrame>(AForm, ostFont)->SetFont(QStringLiteral("FolderFont"), font);
         },
         [&] { return options.FolderFontString().contains(QLatin1String("13")); },
         {okFont}},
        {"action confirmation: deleting asks no more",
         [](TOptionsForm& AForm) { PageOf<TDialogsOptionsFrame>(AForm, ostDialogs)->cbQueryDelete->click(); },
         [&] { return !options.DeleteRecordConfirmation() && !options.DeleteInStickyNoteFormConfirmation(); },
         {}},
        {"privacy: recent files",
         [](TOptionsForm& AForm) {
             PageOf<TPrivacyOptionsFrame>(AForm, ostPrivacy)->cbRecentFilesMaxCount->setCurrentText("8");
         },
         [&] { return options.RecentFilesMaxCount() == 8; },
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The recorder lives as long as the test, so without this each case would also see the
        // broadcasts of the cases before it.
        FRecorder.Broadcasts.clear();
        // If the option already had the new value, the case would prove nothing. ASSERT leaves the
        // whole test here, not just this case.
        ASSERT_FALSE(c.Reached());
        // The form opens on "General" even when the case changes another page: PageOf reaches a
        // page without selecting its node, and OK has to save it all the same.
        TOptionsForm form(nullptr, ostGeneral);
        c.Change(form);
        form.btnOK->click();
        EXPECT_EQ(form.ModalResult(), mrOk);
        EXPECT_TRUE(c.Reached());
        // As vectors: Qt's list comparison hands a null pointer to memcmp when one side is empty.
        const std::vector<std::uint16_t> expected =
            c.Kinds.IsEmpty() ? std::vector<std::uint16_t>{} : std::vector<std::uint16_t>{c.Kinds.Bits()};
        // The whole list is compared, so a second broadcast or an extra kind fails too. The
        // "today: days" case expects exactly one entry with the okToday bit, the privacy case
        // expects none.
        EXPECT_EQ(std::vector<std::uint16_t>(FRecorder.Broadcasts.begin(), FRecorder.Broadcasts.end()), expected);
    }
}

TEST_F(OptionsDialogTest, OKWithoutChangesSavesAndBroadcastsNothingAndApplyOnlyWhatChangedSince)
{
    {
        TOptionsForm form(nullptr, ostGeneral);
        form.show();
        // Taken after show(), so the comparison covers only what the click on OK does.
        const QByteArray before = OptionsFileBytes();
        const QString fileOptions = StoredFileOptions();
        form.btnOK->click();
        EXPECT_EQ(form.ModalResult(), mrOk);
        EXPECT_EQ(OptionsFileBytes(), before);
        EXPECT_EQ(StoredFileOptions(), fileOptions);
        EXPECT_TRUE(FRecorder.Broadcasts.isEmpty());
    }
    TOptionsForm form(nullptr, ostToday);
    PageOf<TTodayOptionsFrame>(form, ostToday)->cbHideCompletedTask->toggle();
    form.btnApply->click();
    // The first Apply saves the toggled box and makes its state the new starting point. The second
    // finds no difference, so one broadcast is expected from two clicks.
    form.btnApply->click();
    EXPECT_EQ(FRecorder.Broadcasts, QList<std::uint16_t>{TOptionsKinds{okToday}.Bits()});
    EXPECT_EQ(form.ModalResult(), mrNone) << "Apply keeps the dialog open";
}

TEST_F(OptionsDialogTest, ARefusedWorkTimeKeepsTheUserOnTheCalendarPage)
{
    // FinishRefused names the field that must get the focus back. For a wrong order, as with nine
    // to nine, that is the start field, although both texts are valid times.
    struct TCase {
        QString Start;
        QString Finish;
        QString Message;
        bool FinishRefused;
    };
    const QString nine = TDateUtils::FormatShortTime(EncodeTime(9, 0, 0, 0));
    const TCase cases[] = {
        {nine, nine, "The end time must be later than the start time.", false},
        {"x9", nine, "Invalid time format.", false},
        {nine, "25:99", "Invalid time format.", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.Start + " - " + c.Finish).toStdString());
        TOptionsForm form(nullptr, ostCalendar);
        form.show();
        form.activateWindow();
        // Keyboard focus is given only in an active window, so without this the wait for the focus
        // below could not be relied on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        auto* page = PageOf<TCalendarOptionsFrame>(form, ostCalendar);
        page->cbWorkStart->setEditText(c.Start);
        page->cbWorkFinish->setEditText(c.Finish);
        QStringList messages;
        // Has to exist before the node is changed: the message box is modal and would hold up the
        // test until something closes it. Closing it also lets the page go on to its refusal.
        const TestSupport::TModalAnswerer answers([&messages](QWidget* AWindow) {
            if (auto* box = qobject_cast<QMessageBox*>(AWindow))
                messages << box->text();
            AWindow->close();
        });
        // Leaving the page runs its check. The refusal puts the tree back on "Calendar", which is
        // why the current node is read again right afterwards.
        form.tvOptionsSubType->setCurrentItem(Node(form, QStringLiteral("Today")));
        EXPECT_EQ(CurrentNode(form), "Calendar");
        // Message 1025 gives the focus back to the refused field.
        QComboBox* refused = c.FinishRefused ? page->cbWorkFinish : page->cbWorkStart;
        // Puts the focus somewhere else first, so finding it in the refused field shows that it
        // was moved there. WaitFor is needed because the move comes with a later message and not
        // within the refusal.
        form.tvOptionsSubType->setFocus();
        EXPECT_TRUE(TestSupport::WaitFor([&form, refused] {
            QWidget* focus = form.focusWidget();
            // An editable combo box has a line edit inside, which may be the widget that holds the
            // focus, so a child of the refused box counts as well.
            return focus && (focus == refused || refused->isAncestorOf(focus));
        }));
        form.btnOK->click();
        EXPECT_EQ(form.ModalResult(), mrNone);
        // Two equal messages: one from trying to leave the page, one from OK, which runs the same
        // check again.
        EXPECT_EQ(messages, QStringList({c.Message, c.Message}));
        EXPECT_TRUE(FRecorder.Broadcasts.isEmpty());
    }
}

TEST_F(OptionsDialogTest, AHiddenPageThatFailsItsCheckNeverBlocksOK)
{
    // The contact page is not in this edition's tree: the file's empty and duplicate messenger titles would
    // refuse it.
    auto* global = dynamic_cast<TGlobalGeneralFileOptions*>(TGlobalFileOptions::Sole().GeneralFileOptionsObj());
    // The cast gives null for another class, and the titles below are set through this pointer.
    ASSERT_NE(global, nullptr);
    global->SetIMTitle(1, QString());
    global->SetIMTitle(2, QStringLiteral("Chat"));
    global->SetIMTitle(3, QStringLiteral("chat"));
    TOptionsForm form(nullptr, ostGeneral);
    ASSERT_FALSE(form.PageOffered(ostContact));
    // A valid change on an offered page, so the test can tell an OK that saved from one that
    // merely closed the dialog.
    PageOf<TTodayOptionsFrame>(form, ostToday)->edtShowDaysInToday->setValue(9);
    int shown = 0;
    // Counts the windows and closes them, so an unexpected message makes the test fail instead of
    // hanging it.
    const TestSupport::TModalAnswerer answers([&shown](QWidget* AWindow) {
        ++shown;
        AWindow->close();
    });
    form.btnOK->click();
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(TGeneralFileOptions::Current()->ShowDaysInToday(), 9) << "the offered pages were saved";
    EXPECT_EQ(FRecorder.Broadcasts, QList<std::uint16_t>{TOptionsKinds{okToday}.Bits()});
}

TEST_F(OptionsDialogTest, ActionConfirmationsKeepWhatTheUserDidNotTouch)
{
    TOptions& options = TOptions::Sole();
    // One box stands for several confirmations. Deleting a record still asks and deleting an event
    // does not, so the delete box is grey; both cut confirmations are off, so the cut box is
    // plainly unchecked.
    options.SetDeleteEventInCalendarConfirmation(false);
    options.SetCutRecordConfirmation(false);
    options.SetCutEventInCalendarConfirmation(false);
    options.SetEncryptFileConfirmation(true);
    {
        TOptionsForm form(nullptr, ostDialogs);
        auto* page = PageOf<TDialogsOptionsFrame>(form, ostDialogs);
        EXPECT_EQ(page->cbQueryDelete->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(page->cbQueryCut->checkState(), Qt::Unchecked);
        // OK with the grey box untouched must write neither value: on or off for both would lose
        // the difference between them.
        form.btnOK->click();
    }
    EXPECT_TRUE(options.DeleteRecordConfirmation());
    EXPECT_FALSE(options.DeleteEventInCalendarConfirmation()) << "the grey box was not touched";
    EXPECT_FALSE(options.CutRecordConfirmation());

    // Recovering asks every confirmation again; the encryption box is written after the erase.
    options.SetDismissAllRemindersConfirmation(false);
    TOptionsForm form(nullptr, ostDialogs);
    auto* page = PageOf<TDialogsOptionsFrame>(form, ostDialogs);
    page->cbQueryEncryptFile->setChecked(false);
    // Recovering sets the boxes at once, so the grey delete box turns checked before OK. The
    // encryption box was unchecked first, and that choice must outlast the recovery when OK saves.
    page->cbRecoverConfirmation->setChecked(true);
    EXPECT_EQ(page->cbQueryDelete->checkState(), Qt::Checked);
    form.btnOK->click();
    EXPECT_TRUE(options.DeleteEventInCalendarConfirmation());
    EXPECT_TRUE(options.CutRecordConfirmation());
    EXPECT_TRUE(options.DismissAllRemindersConfirmation());
    EXPECT_FALSE(options.EncryptFileConfirmation());
}

TEST_F(OptionsDialogTest, PrivacyListsOnlyStoredTextsAndClearsTheChecked)
{
    TMRUItemsManager::SaveMRUFindTexts({"budget"}, true);
    TMRUItemsManager::SaveMRULocations({"office"}, true);
    TOptionsForm form(nullptr, ostPrivacy);
    auto* page = PageOf<TPrivacyOptionsFrame>(form, ostPrivacy);
    // ASSERT, because the rows are read by position next. Locations come first although the find
    // texts were stored first, so the order of the list is its own.
    ASSERT_EQ(page->clbMRUItems->count(), 2);
    EXPECT_EQ(page->clbMRUItems->item(0)->text(), "Locations");
    EXPECT_EQ(page->clbMRUItems->item(1)->text(), "Find texts");
    page->clbMRUItems->item(1)->setCheckState(Qt::Checked);
    form.btnOK->click();
    EXPECT_FALSE(TMRUItemsManager::ContainsMRUItems(TMRUItemsManager::MRUFindTexts));
    EXPECT_TRUE(TMRUItemsManager::ContainsMRUItems(TMRUItemsManager::MRULocations));

    // The find texts went with OK above, so this removes the last stored texts and leaves the next
    // form nothing to list.
    TMRUItemsManager::ClearMRUItems(TMRUItemsManager::MRULocations);
    TOptionsForm empty(nullptr, ostPrivacy);
    // The form is never shown, so isVisible() would be false in any case. isVisibleTo asks whether
    // the list itself has been hidden.
    EXPECT_FALSE(PageOf<TPrivacyOptionsFrame>(empty, ostPrivacy)->clbMRUItems->isVisibleTo(&empty));
}

TEST_F(OptionsDialogTest, TheEditorsReadingDirectionIsOfferedOnRightToLeftLocales)
{
    for (const char* locale : {"en_US", "ar_EG", "he_IL"}) {
        SCOPED_TRACE(locale);
        // Set before the form is built, and it holds for the whole process, so the locale is put
        // back after the loop.
        QLocale::setDefault(QLocale(QLatin1String(locale)));
        TOptionsForm form(nullptr, ostGeneral);
        const auto* page = PageOf<TGeneralOptionsFrame>(form, ostGeneral);
        EXPECT_EQ(page->rgBiDiMode->isVisibleTo(page), QLocale().textDirection() == Qt::RightToLeft);
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(OptionsDialogTest, PortablePageAssociatesTheFileTypeAndMakesValidShortcuts)
{
    TestSupport::WriteFile(TAppInfo::PortableEditionFile(), {});
    // A guard and not a last line, because the ASSERTs below may leave the test early and the
    // marker would then turn up in later forms.
    const auto portableEnd = qScopeGuard([] { QFile::remove(TAppInfo::PortableEditionFile()); });
    const QString sample = FRoot + QStringLiteral("/x.tcfw");
    TestSupport::WriteFile(sample, "data");
    // Asks the desktop from outside the program, so it shows what other applications would see. If
    // the tool does not start, the answer is empty, which is not our type either.
    const auto query = [&sample] {
        QProcess xdg;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The desktop's own type lookup (GIO), which reads the user's type database.
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        xdg.setProcessEnvironment(env);
        xdg.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), sample});
        xdg.waitForFinished(60000);
        return QString::fromUtf8(xdg.readAllStandardOutput()).trimmed();
    };
    // The type is made from the executable's name in lower case: a program file called Demo would
    // give application/x-demo-tcfw.
    const QString ourType = QStringLiteral("application/x-%1-tcfw")
                                .arg(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toLower());
    ASSERT_NE(query(), ourType);

    // Expects the association box to show the opposite of AOn when the form opens, so the calls
    // must alternate, starting with true. This also checks that the page reads the present state
    // from the desktop.
    const auto setAll = [](bool AOn) {
        TOptionsForm form(nullptr, ostPortable);
        auto* page = PageOf<TPortableOptionsFrame>(form, ostPortable);
        EXPECT_EQ(page->cbAssociate->text(), "Associate &with .tcfw files");
        EXPECT_EQ(page->cbAssociate->isChecked(), !AOn);
        for (QCheckBox* box : {page->cbAssociate, page->cbDesktop, page->cbStartMenu})
            box->setChecked(AOn);
        form.btnOK->click();
    };
    setAll(true);
    EXPECT_EQ(query(), ourType);
    for (TShellLinkKind kind : {slkDesktop, slkStartMenu}) {
        const QString entry = TShellUtils::ShellLinkFile(kind, TAppInfo::ProductName());
        // ASSERT, since validating a missing entry would only give a confusing second failure.
        ASSERT_TRUE(QFile::exists(entry)) << entry.toStdString();
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {entry});
        ASSERT_TRUE(validate.waitForFinished(60000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().constData();
    }
    // The second form finds the association made by the first. Clearing the boxes has to undo it
    // and remove the desktop entry.
    setAll(false);
    EXPECT_NE(query(), ourType);
    EXPECT_FALSE(QFile::exists(TShellUtils::ShellLinkFile(slkDesktop, TAppInfo::ProductName())));
}

TEST_F(OptionsDialogTest, Screenshot)
{
    TOptionsForm form(nullptr, ostCalendar);
    form.show();
    // The picture is not compared with anything: the test fails only when the window does not
    // appear or the file cannot be written.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(form.grab().save(TestSupport::ArtifactsDir() + QStringLiteral("/options-dialog.png")));
}

}  // namespace
