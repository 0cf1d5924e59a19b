// The attachment list control bound to the attachment column of a record row: every change goes through the
// field, the list follows the field, and the selection follows the user's work.

#include "FakeAttachmentOptions.h"
#include "TestSupport.h"
#include "qxAttachmentListEx.h"
#include "qxDBAttachmentsEdit.h"
#include "qxDataSet.h"
#include "qxException.h"
#include "qxLanguageEnvironment.h"
#include "qxMultiLang.h"
#include "qxShellUtils.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QUrl>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// No test sets DataField, so the control has to come with this name as its default; the first test
// checks that it does.
const QString Field = QStringLiteral("C_Attachments");

// An icon theme of our own with two file types, so the icons do not depend on the machine's themes.
class TTestIconTheme {
public:
    // Qt keeps the icon theme settings for the whole process. The initialisers save them before
    // the body replaces them, and the destructor puts them back, so other tests in the same
    // program keep their icons.
    TTestIconTheme()
        : FPaths(QIcon::themeSearchPaths()), FFallback(QIcon::fallbackSearchPaths()), FName(QIcon::themeName())
    {
        // Qt looks for a theme in a folder of the theme's name below a search path, so this folder
        // name and the name passed to setThemeName have to agree.
        const QString root = TestSupport::NewTempDir(FDir) + "/tarvin-test";
        // The one folder is scalable from 8 to 256, which covers both sizes the tests ask for, 16
        // and 32.
        TestSupport::WriteFile(root + "/index.theme", "[Icon Theme]\nName=tarvin-test\nDirectories=scalable\n\n"
                                                      "[scalable]\nSize=32\nMinSize=8\nMaxSize=256\nType=Scalable\n");
        // The fill colour is left open as %1, so the two file types get pictures that differ.
        // QByteArray::replace changes its object in place, hence the copy of the sheet for each
        // icon.
        const QByteArray sheet = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\"><rect x=\"2\" "
                                 "y=\"1\" width=\"12\" height=\"14\" fill=\"%1\"/></svg>";
        // Named as the desktop names icons of file types: the MIME type with a dash for the slash,
        // here application/pdf.
        TestSupport::WriteFile(root + "/scalable/application-pdf.svg", QByteArray(sheet).replace("%1", "#c03030"));
        TestSupport::WriteFile(root + "/scalable/text-plain.svg", QByteArray(sheet).replace("%1", "#3060c0"));
        QIcon::setThemeSearchPaths({FDir.path()});
        // Without fallback paths, a file type that lacks a picture in this theme stays without one
        // on every machine.
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName("tarvin-test");
    }
    ~TTestIconTheme()
    {
        QIcon::setThemeSearchPaths(FPaths);
        QIcon::setFallbackSearchPaths(FFallback);
        QIcon::setThemeName(FName);
    }

private:
    // Declared first and therefore destroyed last; its folder goes only after the destructor has
    // turned the search path away from it.
    QTemporaryDir FDir;
    QStringList FPaths, FFallback;
    QString FName;
};

// Two record rows, the first without attachments, and files to attach in a temporary folder.
class DBAttachmentsEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDir = TestSupport::NewTempDir(FTemp);
        FRows.AddField("C_ID", ftInteger);
        FRows.AddField(Field, ftMemo);
        FRows.Open();
        for (const QString& text : {QString(), QString("other.txt\r\n?Keys=-1\r\n")}) {
            FRows.Append();
            FRows.FieldByName("C_ID").SetValue(FRows.RecordCount() + 1);
            FRows.FieldByName(Field).SetAsString(text);
            FRows.Post();
        }
        // Appending leaves the cursor on the last row, while the tests start from the first, which
        // has no attachments.
        FRows.First();
        SetAttachmentOptionsProvider([this] { return &FOptions; });
        // Records the path instead of starting a program, and returns true to report that the file
        // was opened.
        TShellUtils::SetDesktopOpener([this](const QUrl& AUrl) {
            FOpened << AUrl.toLocalFile();
            return true;
        });
    }
    // Both functions hold a pointer to this fixture and are kept outside it, so they have to be
    // withdrawn before it dies.
    void TearDown() override
    {
        TShellUtils::SetDesktopOpener({});
        SetAttachmentOptionsProvider({});
    }

    // Creates the file with its own name as content and returns the full path, so a call can stand
    // where a path is needed. A second call with the same name writes the same content again.
    QString File(const QString& AName)
    {
        TestSupport::WriteFile(FDir + '/' + AName, AName.toUtf8());
        return FDir + '/' + AName;
    }
    // Reads the texts the user sees, not AttachmentList(), so the tests notice a list that was
    // changed but not redrawn.
    static QStringList Names(const TqxDBAttachmentsEdit& AEdit)
    {
        QStringList names;
        for (int i = 0; i < AEdit.count(); ++i)
            names << AEdit.item(i)->text();
        return names;
    }
    // Walks the rows from top to bottom, so the result is in ascending order whatever the order of
    // selecting.
    static QList<int> Selected(const TqxDBAttachmentsEdit& AEdit)
    {
        QList<int> rows;
        for (int i = 0; i < AEdit.count(); ++i)
            if (AEdit.item(i)->isSelected())
                rows << i;
        return rows;
    }
    // Leaves exactly ARows selected. Every row must exist, as the item is used without a check.
    static void Select(TqxDBAttachmentsEdit& AEdit, const QList<int>& ARows)
    {
        AEdit.clearSelection();
        for (int row : ARows)
            AEdit.item(row)->setSelected(true);
    }
    QString FieldText() const { return FRows.FieldByName(Field).AsString(); }

    QTemporaryDir FTemp;
    QString FDir;
    TqxDataSet FRows;
    TFakeAttachmentOptions FOptions;
    QStringList FOpened;
    // Being the last member, it is built after the others and destroyed before them; controls made
    // in a test body live entirely within its lifetime.
    TTestIconTheme FTheme;
};

TEST_F(DBAttachmentsEdit, EveryChangeGoesIntoTheFieldAndTheSelectionFollows)
{
    TqxDBAttachmentsEdit edit;
    edit.SetDataSource(&FRows);
    EXPECT_EQ(edit.DataField(), Field);
    EXPECT_TRUE(edit.isHidden()) << "an empty list hides";

    edit.Add(File("a.txt"));
    EXPECT_EQ(FRows.State(), dsEdit);
    // The field holds one line for each file, then the keys in the same order, each line ending in
    // CR LF. Key -1 goes with a file just added from disk, 0 with a link and a positive number
    // with a stored attachment. Adding put the row into edit state by itself and posted nothing.
    EXPECT_EQ(FieldText(), FDir + "/a.txt\r\n?Keys=-1\r\n?DeletedKeys=\r\n");
    EXPECT_FALSE(edit.isHidden());
    edit.Add(File("b.pdf"));
    edit.AddLink(File("c.pdf"));
    EXPECT_EQ(Selected(edit), QList<int>{2});
    edit.Add(File("d.txt"));
    EXPECT_EQ(Names(edit), QStringList({"a.txt", "b.pdf", "c.pdf", "d.txt"}));
    EXPECT_EQ(Selected(edit), QList<int>{3}) << "the added fourth";
    edit.Add(FDir + "/b.pdf");
    EXPECT_EQ(edit.count(), 4) << "the same file once";
    // Adding a known path selects the line already there, so the selection moves from row 3 back
    // to row 1.
    EXPECT_EQ(Selected(edit), QList<int>{1});

    // The steps run on one control, each from the list the step before left, so their order
    // matters. Deleting keeps the place: with a.txt gone from row 1, d.txt moves up into it and is
    // selected. Deleting rows 0 and 2 leaves one line, and the selection falls back to row 0.
    struct Step {
        const char* Name;
        QList<int> Select;
        void (TqxDBAttachmentsEdit::*Action)();
        QStringList Names;
        QList<int> Selected;
    };
    const Step steps[] = {
        {"up", {1}, &TqxDBAttachmentsEdit::MoveUp, {"b.pdf", "a.txt", "c.pdf", "d.txt"}, {0}},
        {"up at the top", {0}, &TqxDBAttachmentsEdit::MoveUp, {"b.pdf", "a.txt", "c.pdf", "d.txt"}, {0}},
        {"down", {2}, &TqxDBAttachmentsEdit::MoveDown, {"b.pdf", "a.txt", "d.txt", "c.pdf"}, {3}},
        {"delete the second", {1}, &TqxDBAttachmentsEdit::Delete, {"b.pdf", "d.txt", "c.pdf"}, {1}},
        {"delete the first and third", {0, 2}, &TqxDBAttachmentsEdit::Delete, {"d.txt"}, {0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        Select(edit, step.Select);
        (edit.*step.Action)();
        EXPECT_EQ(Names(edit), step.Names);
        EXPECT_EQ(Selected(edit), step.Selected);
        // The field's text is parsed and written out again before comparing, so only the content
        // counts and not the way the text was spelled.
        TqxAttachmentListEx field;
        field.SetAsString(FieldText());
        EXPECT_EQ(field.AsString(), edit.AttachmentList().AsString()) << "the list is the field's";
    }
    // Proves that keys travel with their files. The keys began as -1, -1, 0, -1, the 0 belonging
    // to the link c.pdf. Had MoveDown swapped only the names of c.pdf and d.txt, the two deletions
    // would have left d.txt with 0.
    EXPECT_EQ(edit.AttachmentList().Key(0), -1);

    // Changes made elsewhere: the same line keeps the selection, else the same place, kept in range.
    FRows.FieldByName(Field).SetAsString("x.doc\r\n" + FDir + "/d.txt\r\n?Keys=5,-1\r\n");
    // The selected d.txt stood at row 0 and now stands second, so the selection moves to row 1
    // with it.
    EXPECT_EQ(Names(edit), QStringList({"x.doc", "d.txt"}));
    EXPECT_EQ(Selected(edit), QList<int>{1});
    FRows.FieldByName(Field).SetAsString("x.doc\r\n?Keys=5\r\n");
    // Now d.txt is gone and so is row 1; the old place is brought back into range, to row 0.
    EXPECT_EQ(Selected(edit), QList<int>{0});
    FRows.Post();
    FRows.Next();
    EXPECT_EQ(Names(edit), QStringList{"other.txt"});
    FRows.Prior();
    EXPECT_EQ(Names(edit), QStringList{"x.doc"});
    FRows.Edit();
    FRows.FieldByName(Field).SetAsString({});
    EXPECT_TRUE(edit.isHidden());
    // Takes effect at once, with no change to the field and no new binding.
    edit.SetAutoHide(false);
    EXPECT_FALSE(edit.isHidden()) << "an empty list shows without AutoHide";
    EXPECT_EQ(edit.count(), 0);
}

TEST_F(DBAttachmentsEdit, WithSeveralSelectedOpenOpensThemAllAndSaveAsWaits)
{
    FRows.Edit();
    // One attachment of each kind: a file added from disk (-1), a link (0) and a stored one (7).
    // No file is made for stored.pdf, so it can only open from its stored data.
    FRows.FieldByName(Field).SetAsString(File("a.txt") + "\r\n" + File("c.pdf") + "\r\nstored.pdf\r\n?Keys=-1,0,7\r\n");
    FRows.Post();
    TqxDBAttachmentsEdit edit;
    edit.SetDataSource(&FRows);
    ASSERT_EQ(edit.count(), 3);

    Select(edit, {0, 1, 2});
    edit.PopupMenu()->popup({});  // the menu sets its items as it opens
    // Finds the items by object name, so the check does not depend on captions or language.
    const auto item = [&edit](const char* AName) { return edit.PopupMenu()->findChild<QAction*>(AName); };
    EXPECT_FALSE(item("itmSaveAs")->isEnabled());
    EXPECT_TRUE(item("itmOpen")->isEnabled());
    EXPECT_TRUE(item("itmDelete")->isEnabled());
    edit.PopupMenu()->hide();
    item("itmOpen")->trigger();
    // Fatal, because the lines below index the third path.
    ASSERT_EQ(FOpened.size(), 3);
    EXPECT_EQ(FOpened.mid(0, 2), QStringList({FDir + "/a.txt", FDir + "/c.pdf"}));
    EXPECT_EQ(TestSupport::ReadFile(FOpened[2]), "data of 7") << "a stored attachment opens from its copy";
    EXPECT_TRUE(FOpened[2].startsWith(TqxAttachmentListEx::TempFolder()));

    FOpened.clear();
    Select(edit, {1});
    // Item views receive the mouse on their viewport, and visualItemRect gives its coordinates, so
    // the click lands in the middle of row 1.
    QTest::mouseDClick(edit.viewport(), Qt::LeftButton, {}, edit.visualItemRect(edit.item(1)).center());
    EXPECT_EQ(FOpened, QStringList{FDir + "/c.pdf"}) << "a double-click opens";

    // With nothing selected a double-click adds.
    edit.clearSelection();
    // Has to be set before the double-click: the dialog is modal, and the click returns only once
    // the dialog is closed.
    TestSupport::OnNextModal([this](QWidget* AWindow) {
        auto* dialog = qobject_cast<QFileDialog*>(AWindow);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(FDir);
        // The file is created at this moment, and the dialog gets its bare name, which it looks up
        // in the folder set just before.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QFileInfo(File("new.txt")).fileName());
        // Called by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // Two pixels from the lower right corner, a point that has to lie outside every item for the
    // click to count as one on empty space.
    QTest::mouseDClick(edit.viewport(), Qt::LeftButton, {},
                       QPoint(edit.viewport()->width() - 2, edit.viewport()->height() - 2));
    EXPECT_EQ(Names(edit), QStringList({"a.txt", "c.pdf", "stored.pdf", "new.txt"}));
    EXPECT_EQ(Selected(edit), QList<int>{3});
    // Takes back the unposted new.txt, so the list holds the three posted lines again.
    FRows.Cancel();

    // Save As proposes the bare name.
    Select(edit, {2});
    QString proposed;
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto* dialog = qobject_cast<QFileDialog*>(AWindow);
        ASSERT_NE(dialog, nullptr);
        // Read before the test types a name of its own over it.
        proposed = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        dialog->setDirectory(FDir);
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("saved.pdf");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    edit.SaveAs();
    EXPECT_EQ(proposed, "stored.pdf");
    EXPECT_EQ(TestSupport::ReadFile(FDir + "/saved.pdf"), "data of 7");

    // A link whose file is gone says so instead of doing nothing.
    QFile::remove(FDir + "/c.pdf");
    Select(edit, {1});
    EXPECT_THROW(edit.Open(), EInOutError);
}

TEST_F(DBAttachmentsEdit, ReadOnlyRefusesEveryChange)
{
    struct Case {
        const char* Name;
        std::function<void(TqxDBAttachmentsEdit&, TqxDataSet&)> MakeReadOnly;
    };
    // Read-only can come from three places, and each case sets just one, so each has to be enough
    // by itself.
    const Case cases[] = {
        {"the control", [](TqxDBAttachmentsEdit& AEdit, TqxDataSet&) { AEdit.SetReadOnly(true); }},
        {"the field", [](TqxDBAttachmentsEdit&, TqxDataSet& ARows) { ARows.FieldByName(Field).SetReadOnly(true); }},
        {"the data set", [](TqxDBAttachmentsEdit&, TqxDataSet& ARows) { ARows.SetReadOnly(true); }},
    };
    FRows.Edit();
    FRows.FieldByName(Field).SetAsString(File("a.txt") + "\r\n" + File("b.txt") + "\r\n?Keys=-1,-1\r\n");
    // Posting returns the data set to dsBrowse, so the state checked below shows whether a refused
    // change had at least begun an edit.
    FRows.Post();
    const QString stored = FieldText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TqxDataSet& rows = FRows;
        TqxDBAttachmentsEdit edit;
        edit.SetDataSource(&rows);
        // Set after the control was bound, so the control has to notice a change that comes later.
        c.MakeReadOnly(edit, rows);
        // The second of two rows, so that Delete and MoveUp would have something to do if they
        // were allowed.
        Select(edit, {1});
        EXPECT_FALSE(edit.CanAdd() || edit.CanDelete() || edit.CanMoveUp() || edit.CanMoveDown());
        EXPECT_TRUE(edit.CanOpen() && edit.CanSaveAs()) << "reading stays allowed";
        // Called directly and not through the menu: the methods have to refuse by themselves,
        // quietly and without an exception.
        edit.Add(File("c.txt"));
        edit.AddLink(File("c.txt"));
        edit.Delete();
        edit.MoveUp();
        EXPECT_EQ(FieldText(), stored);
        EXPECT_EQ(rows.State(), dsBrowse);
        EXPECT_EQ(edit.count(), 2);
        // The three cases share the data set, so both of its switches are cleared whichever was
        // set. The control's own switch goes with the control.
        rows.FieldByName(Field).SetReadOnly(false);
        rows.SetReadOnly(false);
    }

    TqxDataSet empty;
    empty.AddField(Field, ftMemo);
    empty.Open();
    TqxDBAttachmentsEdit edit;
    edit.SetDataSource(&empty);
    EXPECT_FALSE(edit.CanAdd()) << "no current record";
    edit.SetDataSource(nullptr);
    EXPECT_FALSE(edit.CanAdd()) << "no data set";
}

TEST_F(DBAttachmentsEdit, OneImagePerExtensionAndLinkFlag)
{
    struct Case {
        const char* File;
        bool Link;
        char Image;  // files with the same letter share an image; '-' none
    };
    // Upper and lower case share an image, Windows paths count like others, and all links to one
    // file type share a second image. In /my.pdf/README the dot belongs to the folder, so the file
    // has no extension and no image.
    const Case cases[] = {
        {"/docs/a.pdf", false, 'P'},    {"/docs/B.PDF", false, 'P'},    {"C:\\Docs\\c.Pdf", false, 'P'},
        {"/docs/a.pdf", true, 'L'},     {"/docs/x.pdf", true, 'L'},     {"/docs/notes.txt", false, 'T'},
        {"/docs/data.xyz", false, '-'}, {"/my.pdf/README", false, '-'},
    };
    for (TAttachmentImageKind kind : {aikSmall, aikLarge}) {
        TAttachmentImageList images(nullptr, kind);
        const int size = kind == aikLarge ? 32 : 16;
        std::map<char, int> indexes;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.File);
            const int index = images.GetImageIndex(c.File, c.Link);
            if (c.Image == '-') {
                EXPECT_EQ(index, -1);
                continue;
            }
            ASSERT_GE(index, 0);
            EXPECT_EQ(images.Image(index).size(), QSize(size, size));
            // emplace keeps the first entry for a letter, so known holds the index its first file
            // got. a.pdf settles 'P', and B.PDF and c.Pdf then have to give the same index.
            const auto [known, added] = indexes.emplace(c.Image, index);
            EXPECT_EQ(known->second, index);
        }
        // One image each for P, L and T; the files marked '-' must not have added an empty one.
        EXPECT_EQ(images.Count(), 3);
        // Compared as QImage because QPixmap has no comparison of its own.
        EXPECT_NE(images.Image(indexes['P']).toImage(), images.Image(indexes['L']).toImage())
            << "a link shows its arrow";
    }

    FRows.Edit();
    FRows.FieldByName(Field).SetAsString("/d/a.pdf\r\n/d/B.PDF\r\n/d/c.pdf\r\n/d/none.xyz\r\n?Keys=-1,-1,0,-1\r\n");
    TqxDBAttachmentsEdit edit;
    edit.SetDataSource(&FRows);
    // Four lines but two images, the PDF and the PDF link: the third line has key 0, and .xyz has
    // no picture.
    EXPECT_EQ(edit.LargeImageList()->Count(), 2);
    EXPECT_EQ(edit.SmallImageList()->Count(), 2) << "both lists grow in step";
    const auto picture = [&edit](int ARow, int ASize) { return edit.item(ARow)->icon().pixmap(ASize).toImage(); };
    for (int size : {16, 32}) {
        EXPECT_EQ(picture(0, size), picture(1, size)) << size;
        EXPECT_NE(picture(0, size), picture(2, size)) << size;
    }
    EXPECT_TRUE(edit.item(3)->icon().isNull()) << "no icon, no picture";
}

TEST_F(DBAttachmentsEdit, TheMenuSwitchesBetweenLargeAndSmallIconsAndRemembersTheChoice)
{
    // Has to be set before the control is built, since the control takes its view style from the
    // options without being bound to data.
    FOptions.AttachmentViewStyle = vsSmallIcon;
    TqxDBAttachmentsEdit edit;
    EXPECT_EQ(edit.ViewStyle(), vsSmallIcon) << "the data file's choice";
    QMenu* menu = edit.PopupMenu();
    const auto item = [menu](const char* AName) { return menu->findChild<QAction*>(AName); };
    menu->popup({});
    // Both choices are offered, and only the one in force is ticked.
    EXPECT_TRUE(item("itmLargeIcon")->isVisible() && item("itmSmallIcon")->isChecked());
    EXPECT_FALSE(item("itmLargeIcon")->isChecked());
    EXPECT_FALSE(item("itmAdd")->isEnabled()) << "not bound";
    menu->hide();
    item("itmLargeIcon")->trigger();
    EXPECT_EQ(edit.ViewStyle(), vsIcon);
    EXPECT_EQ(FOptions.AttachmentViewStyle, vsIcon);
    EXPECT_EQ(edit.iconSize(), QSize(32, 32));

    // The report view belongs to neither icon size, so the menu hides both choices, and the column
    // header appears instead.
    edit.SetViewStyle(vsReport);
    menu->popup({});
    EXPECT_FALSE(item("itmLargeIcon")->isVisible() || item("itmSmallIcon")->isVisible());
    menu->hide();
    const QHeaderView* header = edit.findChild<QHeaderView*>();
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->isHidden());
    EXPECT_EQ(header->model()->headerData(0, Qt::Horizontal).toString(), "File");
    EXPECT_EQ(FOptions.AttachmentViewStyle, vsIcon) << "only the two icon views are stored";
}

TEST_F(DBAttachmentsEdit, CaptionsFollowALanguageSwitch)
{
    // The loaded language belongs to the whole process. Clearing it first makes the captions start
    // in English whatever ran before, and clearing it again at the end keeps German from the tests
    // that follow.
    FinalizeLocalization();
    TqxLanguageEnvironment env;
    env.ProgramDir = [this] { return FDir + "/program"; };
    env.AppDataDir = [this] { return FDir + "/appdata"; };
    // Named so that it lasts to the end of the test; an unnamed temporary would be gone at the end
    // of its own statement.
    const TqxLanguageEnvironmentScope scope(env);
    // The file starts with the UTF-8 byte order mark and translates just two texts. Everything
    // else is left out on purpose, to see what an incomplete translation shows.
    TestSupport::WriteFile(FDir + "/program/Language/German.lng",
                           "\xEF\xBB\xBF[General]\r\nLanguageName=Deutsch\r\n[qxStrings]\r\nFileSpell=Datei\r\n"
                           "AddFile=&Anlage hinzuf\xC3\xBCgen...\r\n");
    {
        // Lives in a block of its own so that it is destroyed before the localization is finalized
        // below.
        TqxDBAttachmentsEdit edit;
        const auto caption = [&edit](const char* AName) {
            return edit.PopupMenu()->findChild<QAction*>(AName)->text();
        };
        EXPECT_EQ(caption("itmAdd"), "Add &Attachment...");
        // The control already exists and is not touched here, so its captions can change only if
        // it follows the switch by itself.
        TqxMultiLang::Sole().Localize("German.lng");
        EXPECT_EQ(caption("itmAdd"), QString::fromUtf8("&Anlage hinzuf\xC3\xBCgen..."));
        EXPECT_EQ(caption("itmOpen"), "&Open") << "untranslated texts stay English";
        EXPECT_EQ(edit.findChild<QHeaderView*>()->model()->headerData(0, Qt::Horizontal).toString(), "Datei");
        // The way back has to work too, though this test writes no English.lng.
        TqxMultiLang::Sole().Localize("English.lng");
        EXPECT_EQ(caption("itmAdd"), "Add &Attachment...");
    }
    FinalizeLocalization();
}

}  // namespace
