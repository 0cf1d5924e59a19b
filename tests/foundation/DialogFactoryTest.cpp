/*
 * Checks the factory for open and save dialogs in three steps: translating filter texts for Qt,
 * the settings given to a dialog for each purpose, and one save dialog run from start to end. That
 * last test answers the modal windows with handlers, because Execute does not return until the
 * dialog closes. It also checks that the modal form monitor knows the dialog while it shows and
 * forgets it afterwards.
 */
#include "DialogFactory.h"
#include "FoundationTest.h"
#include "ModalFormMonitor.h"
#include "TestSupport.h"
#include "qxRSStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <functional>

namespace {

TEST(CommonDialogs, FilterTextsBecomeQtNameFilters)
{
    struct Case {
        const char* Filter;
        QStringList NameFilters;
    };
    // A filter is a chain of description and pattern pairs divided by bars, and each pair becomes
    // one Qt filter. Semicolons become spaces, and "*.*" becomes "*" because the Qt wildcard with
    // a dot would miss names without one. A description that has no pattern in brackets, such as
    // "Bitmaps", gets one added.
    const Case cases[] = {
        {"All Files (*.*)|*.*", {"All Files (*)"}},
        {"Comma Separated Files (*.csv;*.txt)|*.csv;*.txt", {"Comma Separated Files (*.csv *.txt)"}},
        {"Text Files (*.txt)|*.txt|All Files (*.*)|*.*", {"Text Files (*.txt)", "All Files (*)"}},
        {"Bitmaps|*.bmp", {"Bitmaps (*.bmp)"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterToNameFilters(QString::fromLatin1(c.Filter)), c.NameFilters) << c.Filter;
}

TEST_F(FoundationTest, EachPurposeHasItsFilterExtensionAndOptions)
{
    using namespace TDialogFactory;
    struct Case {
        const char* What;
        std::function<std::unique_ptr<TOpenDialog>(QWidget*, const QString&)> Make;
        bool Save;
        const char* FilterKey;
        const char* DefaultExt;
        TOpenOptions Options;
    };
    // The two lambdas fix the third argument of CreateOpenAllFilesDialog, so that it fits the same
    // two-parameter signature as the other makers.
    const Case cases[] = {
        {"all files", [](QWidget* o, const QString& d) { return CreateOpenAllFilesDialog(o, d, false); }, false,
         "OpenAllFilesDialogFilter", "", StandardOpenOptions},
        {"all files, several", [](QWidget* o, const QString& d) { return CreateOpenAllFilesDialog(o, d, true); }, false,
         "OpenAllFilesDialogFilter", "", MultiSelectOpenOptions},
        {"open CSV", CreateOpenCSVFileDialog, false, "OpenCSVFileDialogFilter", "csv", StandardOpenOptions},
        {"picture", CreateOpenPictureDialog, false, "OpenPictureDialogFilter", "", StandardOpenOptions},
        {"rich text", CreateOpenRichViewSupportedFileDialog, false, "OpenRichViewSupportedFileDialogFilter", "rtf",
         StandardOpenOptions},
        {"text", CreateOpenTextFileDialog, false, "OpenTextFileDialogFilter", "txt", StandardOpenOptions},
        {"sound", CreateOpenSoundFileDialog, false, "OpenSoundFileDialogFilter", "wav", StandardOpenOptions},
        {"save as", CreateSaveAsDialog, true, "OpenAllFilesDialogFilter", "", StandardSaveOptions},
        {"save CSV", CreateSaveCSVFileDialog, true, "OpenCSVFileDialogFilter", "csv", StandardSaveOptions},
        {"save HTML", CreateSaveHtmlFileDialog, true, "OpenHtmlFileDialogFilter", "htm", StandardSaveOptions},
        {"save rich text", CreateSaveRichViewSupportedFileDialog, true, "OpenRichViewSupportedFileDialogFilter", "rtf",
         StandardSaveOptions},
        {"save text", CreateSaveTextFileDialog, true, "OpenTextFileDialogFilter", "txt", StandardSaveOptions},
    };
    QWidget owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const auto dialog = c.Make(&owner, QStringLiteral("/home/me/Documents/"));
        // Makers return a pointer to the open dialog type for both kinds, so a cast is needed to
        // tell a save dialog apart.
        EXPECT_EQ(dynamic_cast<TSaveDialog*>(dialog.get()) != nullptr, c.Save);
        // The expected filter is looked up by its key, so a change to the stored text does not
        // break this test.
        EXPECT_EQ(dialog->Filter, TqxRSStore::Sole().Get(QString::fromLatin1(c.FilterKey)));
        EXPECT_EQ(dialog->DefaultExt, QString::fromLatin1(c.DefaultExt));
        EXPECT_EQ(dialog->Options, c.Options);
        // The folder was passed with a slash at the end, which the factory takes off. An empty
        // folder stays empty, as the last check shows.
        EXPECT_EQ(dialog->InitialDir, QStringLiteral("/home/me/Documents"));
        EXPECT_EQ(dialog->Owner(), &owner);
    }
    EXPECT_TRUE(TDialogFactory::CreateOpenTextFileDialog(&owner, {})->InitialDir.isEmpty());
}

TEST_F(FoundationTest, ASaveDialogAppendsItsExtensionAsksBeforeOverwritingAndIsKnownWhileItShows)
{
    QTemporaryDir dir;
    // The file must exist under its full name. The overwrite question then appears only if
    // "report", typed below, has already become "report.csv".
    TestSupport::WriteFile(dir.path() + "/report.csv", "old");
    QWidget activeForm;
    activeForm.show();
    activeForm.activateWindow();
    // Activation arrives as an event, so it is processed before the factory looks for the active
    // window.
    QCoreApplication::processEvents();

    const auto dialog = TDialogFactory::CreateSaveCSVFileDialog(nullptr, dir.path());
    EXPECT_EQ(dialog->Owner(), QApplication::activeWindow()) << "no owner given: the active form";
    bool known = false, askedToOverwrite = false;
    // The handler has to be in place before Execute blocks. It keeps what it sees in flags that
    // are checked after the dialog has closed.
    TestSupport::OnNextModal([&](QWidget* w) {
        TModalFormMonitor& monitor = TModalFormMonitor::Sole();
        known = monitor.ShowingDialog() == dialog.get() && monitor.IsAncestorOfCurrDialogWindow(w);
        auto* fileDialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(fileDialog, nullptr);
        // Accepting the dialog opens the question inside that same call, so the handler for it
        // must be registered first.
        TestSupport::OnNextModal([&](QWidget* question) {
            askedToOverwrite = qobject_cast<QMessageBox*>(question) != nullptr;
            static_cast<QMessageBox*>(question)->button(QMessageBox::Yes)->click();
        });
        // This is the object name of the line edit in Qt's own file dialog; a native system dialog
        // would have no such child.
        fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("report"));
        // QFileDialog declares accept as protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(fileDialog, "accept");
    });
    ASSERT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName, dir.path() + "/report.csv");
    EXPECT_TRUE(known);
    EXPECT_TRUE(askedToOverwrite);
    EXPECT_EQ(TModalFormMonitor::Sole().ShowingDialog(), nullptr);
}

}  // namespace
