// The import wizard over a small data file with the real list pages: a file imported through the three steps
// with a corrected pairing that is learned and proposed again, the failed row named and the close answering true;
// files that are no import files refused with a message; Cancel during the import asking and rolling back.
#include "../datafile/FirebirdFileFixture.h"

#include "AppInfo.h"
#include "Event.h"
#include "ImportForm.h"
#include "ImportInfoHelper.h"
#include "InfoFieldProviders.h"
#include "InfoTypeMgr.h"
#include "KdDataGatewayBase.h"
#include "TestSupport.h"
#include "TreeViewUtils.h"
#include "ViewsRegistration.h"

#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

class ImportFormTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterViews();
        RegisterImportInfoHelpers();
        SetNowProvider([] { return EncodeDateTime(2025, 3, 1, 9, 0, 0, 0); });
        File().Open(CopyOfNewFile(QStringLiteral("wizard.tcfw")), QString());
        FFolder = TestSupport::NewTempDir(FDir);
        TFieldNameDisplayNamePairDynArray fields;
        TInfoViewFieldInfoProvider(AsInfoClass(TEvent::ClassType())).GetImportableFields(fields);
        for (const TFieldNameDisplayNamePair& field : fields)
            FCaptions.insert(field.FieldName, field.DisplayName);
    }
    void TearDown() override
    {
        if (File().Active())
            File().TempClose();
        SetNowProvider({});
        FinalizeViews();
        FirebirdFileFixture::TearDown();
    }
    static QString Stored(const QString& ASql)
    {
        return TKdDataGateway::GetConn().ExecuteReader(ASql)->Fields()[0].AsString();
    }
    QString WriteCSV(const QByteArray& ABytes, const QString& AName = QStringLiteral("events.csv")) const
    {
        const QString path = FFolder + '/' + AName;
        TestSupport::WriteFile(path, ABytes);
        return path;
    }
    // A header of the event fields' captions (the subject and start date) and "Where", then the rows.
    QByteArray EventFile(const QList<QByteArray>& ARows) const
    {
        QByteArray text =
            FCaptions.value("C_Subject").toUtf8() + ",Where," + FCaptions.value("StartTime_Date").toUtf8() + "\r\n";
        for (const QByteArray& row : ARows)
            text += row + "\r\n";
        return text;
    }
    static int EventTypeID() { return AsInfoClass(TEvent::ClassType())->InfoTypeID(); }
    // "Event 0" to "Event <n - 1>", all in one room on one day.
    QString ManyEventsFile(int ACount) const
    {
        QList<QByteArray> rows;
        for (int i = 0; i < ACount; ++i)
            rows << "Event " + QByteArray::number(i) + ",Room,2025-03-10";
        return WriteCSV(EventFile(rows));
    }
    // The user's correction on the mapping page: the file's "Where" column goes to the location.
    void PairWhereWithLocation(TImportForm& AForm) const
    {
        AForm.lvFieldMapping->setCurrentItem(AForm.lvFieldMapping->topLevelItem(1));
        AForm.cbTargetFieldList->setCurrentIndex(AForm.cbTargetFieldList->findText(FCaptions.value("C_Location")));
    }

    QTemporaryDir FDir;
    QString FFolder;
    QHash<QString, QString> FCaptions;
};

TEST_F(ImportFormTest, TheThreeStepsImportLearnTheCorrectedPairingAndTheCloseAnswersTrue)
{
    const QString file = WriteCSV(EventFile(
        {"Planning,Room 4,2025-03-10", QByteArray(300, 'x') + ",Room 5,2025-03-11", "Review,Room 6,2025-03-12"}));
    int typeID = EventTypeID();
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto& form = *qobject_cast<TImportForm*>(AWindow);
        EXPECT_FALSE(form.cbPrivate->isVisible()) << "a local file";
        ASSERT_TRUE(form.LoadImportFile(file));
        form.btnNextStep->click();
        ASSERT_EQ(form.CurrStep(), isFieldMapping);
        EXPECT_EQ(form.MappedCaptions(),
                  (QStringList{FCaptions.value("C_Subject"), "", FCaptions.value("StartTime_Date")}));
        PairWhereWithLocation(form);
        form.btnNextStep->click();
        ASSERT_EQ(form.CurrStep(), isImporting);
        EXPECT_EQ(form.lblRecordCount->text(), "3");
        form.btnStartImport->click();
        EXPECT_TRUE(form.lblImportingPrompt->text().startsWith("2 of 3 records have been imported."))
            << form.lblImportingPrompt->text().toStdString();
        EXPECT_TRUE(form.lblImportingPrompt->text().contains("Row 2: "))
            << form.lblImportingPrompt->text().toStdString();
        EXPECT_EQ(form.btnCancel->text(), "&Close");
        form.close();  // the window's close button: the records are there, so it answers true
    });
    ASSERT_TRUE(TImportForm::Execute(typeID, TInfoTypeMgr::Sole()->GetDefaultFolderID(EventTypeID())));
    EXPECT_EQ(typeID, EventTypeID());
    EXPECT_EQ(
        Stored("SELECT LIST(C_Subject || '@' || C_Location, ',') FROM (SELECT * FROM T_Event ORDER BY C_Subject)"),
        "Planning@Room 4,Review@Room 6");
    EXPECT_TRUE(TestSupport::ReadFile(TAppInfo::CustomImportRulePath() + "Event.ini").contains("Location=Where"));

    // A new wizard proposes what was learned.
    TImportForm again(nullptr);
    again.SetInfoType(EventTypeID(), TInfoTypeMgr::Sole()->GetDefaultFolderID(EventTypeID()));
    ASSERT_TRUE(again.LoadImportFile(file));
    EXPECT_EQ(again.MappedCaptions().at(1), FCaptions.value("C_Location"));
}

TEST_F(ImportFormTest, FilesThatHoldNoRecordsOfTextAreRefusedWithAMessage)
{
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"binary.csv", QByteArray("\x7f"
                                  "ELF\x02\x01\x01\x00\x00\x00,\x01\x02\r\n\x00\x00\x03,\x04",
                                  20)},
        {"empty.csv", QByteArray()},
        {"header.csv", EventFile({})},
        {"long.csv", EventFile({"Huge," + QByteArray(10 * 1024 * 1024, 'y') + ",2025-03-10"})},
    };
    TImportForm form(nullptr);
    form.SetInfoType(EventTypeID(), TInfoTypeMgr::Sole()->GetDefaultFolderID(EventTypeID()));
    for (const auto& c : cases) {
        const QString path = WriteCSV(c.Bytes, c.Name);
        QStringList messages;
        const TestSupport::TModalAnswerer answerer([&messages](QWidget* AWindow) {
            if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                messages << box->text();
                box->accept();
            }
        });
        EXPECT_FALSE(form.LoadImportFile(path)) << c.Name;
        EXPECT_EQ(messages, QStringList{QStringLiteral("'%1' is not a valid CSV file, or there is no valid data that "
                                                       "can be imported from this file.")
                                            .arg(path)})
            << c.Name;
        EXPECT_TRUE(form.edtImportFile->text().isEmpty()) << c.Name;
    }
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Event"), "0");
}

TEST_F(ImportFormTest, CancelDuringTheImportAsksAndRollsEverythingBack)
{
    const QString file = ManyEventsFile(200);
    const QString ruleFile = TAppInfo::CustomImportRulePath() + "Event.ini";
    QStringList questions;
    int typeID = EventTypeID();
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto& form = *qobject_cast<TImportForm*>(AWindow);
        ASSERT_TRUE(form.LoadImportFile(file));
        PairWhereWithLocation(form);
        form.GoToStep(isImporting);
        const TestSupport::TModalAnswerer answerer([&questions](QWidget* AWindow) {
            if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                questions << box->text();
                box->button(QMessageBox::Yes)->click();
            }
        });
        // Pressed while the first records are saved (the progress lets events through).
        QTimer::singleShot(0, &form, [&form] { form.btnCancel->click(); });
        form.btnStartImport->click();
    });
    EXPECT_FALSE(TImportForm::Execute(typeID, TInfoTypeMgr::Sole()->GetDefaultFolderID(EventTypeID())));
    EXPECT_EQ(questions, QStringList{"Are you sure you want to cancel import?"});
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Event"), "0");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_InfoFolder"), "0");
    EXPECT_FALSE(QFile::exists(ruleFile)) << "nothing learned";
}

// A Cancel clicked on the wizard while the rows are saved, and once the bar is full, asks; Yes stops the import and
// leaves the file as it was with nothing learned, No lets the import finish with every row and the learned pairing.
TEST_F(ImportFormTest, ACancelClickedInEachPhaseAsksAndYesLeavesTheFileAsItWas)
{
    const QString file = ManyEventsFile(300);
    const QString ruleFile = TAppInfo::CustomImportRulePath() + "Event.ini";
    struct TCase {
        const char* Name;
        int Percent;  // of the bar when Cancel is clicked
        bool Yes;
    };
    const TCase cases[] = {
        {"while the rows are saved, Yes", 50, true},
        {"with the bar full, Yes", 100, true},
        {"while the rows are saved, No", 50, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(ruleFile);
        QStringList questions;
        int typeID = EventTypeID();
        TestSupport::OnNextModal([&](QWidget* AWindow) {
            auto& form = *qobject_cast<TImportForm*>(AWindow);
            ASSERT_TRUE(form.LoadImportFile(file));
            QTest::mouseClick(form.btnNextStep, Qt::LeftButton);
            PairWhereWithLocation(form);
            QTest::mouseClick(form.btnNextStep, Qt::LeftButton);
            ASSERT_EQ(form.CurrStep(), isImporting);
            const TestSupport::TModalAnswerer answerer([&questions, &c](QWidget* AWindow) {
                if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                    questions << box->text();
                    QTest::mouseClick(box->button(c.Yes ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
                }
            });
            // The click comes when the wizard looks at its events with the bar where the case wants it.
            QTimer watch;
            watch.setInterval(0);
            QObject::connect(&watch, &QTimer::timeout, &form, [&form, &watch, &c] {
                const QProgressBar* bar = form.pbProgress;
                if (bar->maximum() <= 1 || bar->value() * 100 < bar->maximum() * c.Percent)
                    return;
                watch.stop();
                QTest::mouseClick(form.btnCancel, Qt::LeftButton);
            });
            watch.start();
            QTest::mouseClick(form.btnStartImport, Qt::LeftButton);
            EXPECT_FALSE(watch.isActive()) << "Cancel was clicked";
            if (form.isVisible() && form.btnCancel->text() == "&Close")
                QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        });
        EXPECT_EQ(TImportForm::Execute(typeID, TInfoTypeMgr::Sole()->GetDefaultFolderID(EventTypeID())), !c.Yes);
        EXPECT_EQ(questions, QStringList{"Are you sure you want to cancel import?"});
        EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Event"), c.Yes ? "0" : "300");
        EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_InfoFolder"), c.Yes ? "0" : "300");
        EXPECT_EQ(QFile::exists(ruleFile), !c.Yes) << "learned only by an import that was made";
        TKdDataGateway::GetConn().ExecuteNonQueryInTrans(QStringLiteral("DELETE FROM T_InfoFolder"));
        TKdDataGateway::GetConn().ExecuteNonQueryInTrans(QStringLiteral("DELETE FROM T_Event"));
    }
}

// Each step offers the buttons that lead on from it; the last names the group the records go to, the type's default
// group when the caller names none; after the import only "&Close" is left.
TEST_F(ImportFormTest, EachStepOffersItsButtonsAndTheLastNamesTheTargetGroup)
{
    const QString file = WriteCSV(EventFile({"Planning,Room 4,2025-03-10"}));
    int typeID = EventTypeID();
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto& form = *qobject_cast<TImportForm*>(AWindow);
        const auto buttons = [&form] {
            return QString("%1%2%3")
                .arg(form.btnPrevStep->isEnabled())
                .arg(form.btnNextStep->isEnabled())
                .arg(form.btnStartImport->isEnabled());
        };
        EXPECT_EQ(buttons(), "010") << "the first step";
        ASSERT_TRUE(form.LoadImportFile(file));
        form.btnNextStep->click();
        EXPECT_EQ(buttons(), "110") << "the mapping";
        form.btnNextStep->click();
        EXPECT_EQ(buttons(), "101") << "the last step";
        EXPECT_EQ(TTreeViewUtils::GetSelectedID(form.tvFolderList),
                  TInfoTypeMgr::Sole()->GetDefaultFolderID(EventTypeID()));
        EXPECT_FALSE(form.lblImportToFolderName->text().isEmpty());
        EXPECT_EQ(form.lblImportToFolderName->text(), form.tvFolderList->currentItem()->text(0));
        form.btnPrevStep->click();
        EXPECT_EQ(form.CurrStep(), isFieldMapping);
        form.btnNextStep->click();
        form.btnStartImport->click();
        EXPECT_EQ(buttons(), "000") << "imported";
        EXPECT_EQ(form.btnCancel->text(), "&Close");
        form.btnCancel->click();
    });
    ASSERT_TRUE(TImportForm::Execute(typeID, TqxUtils::InvalidID));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Event"), "1");
}

// A value that cannot be read as its field's is named with its row and column; the record comes without it, or
// not at all, as chosen. An empty cell keeps the field's default without a word.
TEST_F(ImportFormTest, AValueThatCannotBeReadIsNamedAndTheRecordComesWithoutItOrNotAtAll)
{
    const QString file = WriteCSV(EventFile({"Planning,Room 4,soon", "Review,Room 5,2025-03-12", "Lunch,Room 6,"}));
    const QString column = FCaptions.value("StartTime_Date");
    struct TCase {
        const char* Name;
        bool Skip;
        QString Subjects;
        QString Said;
    };
    const TCase cases[] = {
        {"imported without it", false, "Lunch,Planning,Review",
         QStringLiteral("Row 1, column \"%1\": \"soon\" cannot be read; the record was imported without it.")
             .arg(column)},
        {"not imported", true, "Lunch,Review",
         QStringLiteral("Row 1: The column \"%1\" holds \"soon\", which cannot be read as its field's value.")
             .arg(column)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TKdDataGateway::GetConn().ExecuteNonQueryInTrans(QStringLiteral("DELETE FROM T_Event"));
        TImportForm form(nullptr);
        form.SetInfoType(EventTypeID(), TInfoTypeMgr::Sole()->GetDefaultFolderID(EventTypeID()));
        ASSERT_TRUE(form.LoadImportFile(file));
        form.btnNextStep->click();
        (c.Skip ? form.rbSkipRecordWithUnreadValue : form.rbImportWithoutUnreadValue)->click();
        form.btnNextStep->click();
        form.btnStartImport->click();
        EXPECT_TRUE(form.lblImportingPrompt->text().contains(c.Said)) << form.lblImportingPrompt->text().toStdString();
        EXPECT_FALSE(form.lblImportingPrompt->text().contains("Row 3")) << "an empty cell is no fault";
        EXPECT_EQ(Stored("SELECT LIST(C_Subject, ',') FROM (SELECT C_Subject FROM T_Event ORDER BY C_Subject)"),
                  c.Subjects);
    }
    // Without its date the record keeps the new record's start, as an empty cell does.
    EXPECT_EQ(Stored("SELECT CAST(C_StartTime AS DATE) FROM T_Event WHERE C_Subject = 'Lunch'"), "2025-03-01");
}

// The learned pairings cannot be written: the user is told, and the import that was made stands: the wizard ends
// with "&Close" and answers true, so the pages and reminders are refreshed.
TEST_F(ImportFormTest, ARuleFileThatCannotBeWrittenIsToldAndTheImportStands)
{
    const QString file = WriteCSV(EventFile({"Planning,Room 4,2025-03-10"}));
    ASSERT_TRUE(QDir().mkpath(TAppInfo::CustomImportRulePath() + "Event.ini")) << "a folder where the file goes";
    QStringList shown;
    int typeID = EventTypeID();
    TestSupport::OnNextModal([&](QWidget* AWindow) {
        auto& form = *qobject_cast<TImportForm*>(AWindow);
        const TestSupport::TModalAnswerer answerer([&shown](QWidget* AWindow) {
            if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
                shown << box->text();
                box->accept();
            }
        });
        ASSERT_TRUE(form.LoadImportFile(file));
        PairWhereWithLocation(form);
        form.GoToStep(isImporting);
        form.btnStartImport->click();
        EXPECT_TRUE(form.lblImportingPrompt->text().startsWith("Import was successful!"))
            << form.lblImportingPrompt->text().toStdString();
        EXPECT_EQ(form.btnCancel->text(), "&Close");
        form.btnCancel->click();
    });
    EXPECT_TRUE(TImportForm::Execute(typeID, TInfoTypeMgr::Sole()->GetDefaultFolderID(EventTypeID())));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith("The records have been imported, but the field mapping could not be "
                                         "remembered: "))
        << shown.first().toStdString();
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM T_Event"), "1");
}

}  // namespace
