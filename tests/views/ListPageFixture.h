/*
 * Gives each list page test a fresh data file and takes it down again, so that a test only has to
 * open the page and look at it. SetUp registers the views, the details frame and the page class
 * first, then opens the file and saves the events. OpenPage builds the page and Subjects reads its
 * current view, so Subjects needs an opened page. Count asks the database itself, past the page,
 * which lets a test compare what is shown with what is stored.
 */
#pragma once
// A real data file with the list pages registered, and a list page of events over it: three events "Alpha",
// "Bravo" and "Charlie" in the events' default folder.

#include "FirebirdFileFixture.h"
#include "TestSupport.h"

#include "Event.h"
#include "InfoAllFieldsFrame.h"
#include "InfoViewBaseForm.h"
#include "KdDataGatewayBase.h"
#include "ViewsRegistration.h"
#include "qxDataSetModel.h"

namespace ListPageTest {

// The events' details pane: subject and location under one category, the comment under another.
class TTestEventAllFieldsFrame : public TInfoAllFieldsFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTestEventAllFieldsFrame(QWidget* AOwner) : TInfoAllFieldsFrame(AOwner)
    {
        grdAllFields->AddCategoryRow("grdAllFieldsGeneralCategory", "General");
        grdAllFields->AddEditorRow("grdAllFieldsC_Subject", "Subject", "C_Subject");
        grdAllFields->AddEditorRow("grdAllFieldsC_Location", "Location", "C_Location");
        grdAllFields->AddCategoryRow("grdAllFieldsNotesCategory", "Notes");
        grdAllFields->AddEditorRow("grdAllFieldsC_CommentPlainText", "Comment", "C_CommentPlainText");
        // The rows, each editor row bound to the field in its third argument, are in place by the
        // time InitFrame runs.
        InitFrame();
    }
    TDomainClass GetInfoClass() const override { return TEvent::ClassType(); }
};

// The event list as designed for these tests: subject, location, start, the importance and the hidden key.
class TTestEventPage : public TInfoViewBaseForm {
    Q_OBJECT
public:
    explicit TTestEventPage(QWidget* AOwner) : TInfoViewBaseForm(AOwner, AsInfoClass(TEvent::ClassType())) {}
    bool RefuseCheck = false;
    // A refusal returns before the base class's check runs and leaves AErrMsg untouched.
    bool CheckData(QString& AErrMsg) override { return !RefuseCheck && TInfoViewBaseForm::CheckData(AErrMsg); }

protected:
    void DesignColumns() override
    {
        AddColumn("C_Subject", "Subject", 200);
        AddColumn("C_Location", "Location", 120);
        AddColumn("C_StartTime", "Start", 140);
        AddColumn("C_Priority", "", 80);
        AddColumn("C_ID", "", 60, false).VisibleForCustomization = false;
    }
};

inline const TInfoViewFormClass& EventPageClass()
{
    // Static because RegisterInfoViewForm is handed its address: the object has to outlive each
    // single fixture.
    static const TInfoViewFormClass formClass(AsInfoClass(TEvent::ClassType()),
                                              [](QWidget* AOwner) { return new TTestEventPage(AOwner); });
    return formClass;
}

class ListPageFixture : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        RegisterViews();
        TInfoDetailsFrame::RegisterInfoDetailsFrame(TEvent::ClassType(), &TTestEventAllFieldsFrame::staticMetaObject);
        TInfoViewBaseForm::RegisterInfoViewForm(&EventPageClass());
        FPath = CopyOfNewFile("list.tcfw");
        File().Open(FPath, QString());
        // Saved out of alphabetical order, so that a sorted list differs from the order of
        // creation: Keys[0] is Bravo, Keys[1] Alpha and Keys[2] Charlie.
        for (const char* subject : {"Bravo", "Alpha", "Charlie"})
            Keys.append(NewEvent(subject));
    }
    void TearDown() override
    {
        // The page goes first, while the file it shows is still open and the views are not yet
        // finalized.
        Page.reset();
        if (TKdDBFileBase::Sole(false))
            File().TempClose();
        FinalizeViews();
        FirebirdFileFixture::TearDown();
    }

    static int NewEvent(const QString& ASubject)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetName(ASubject);
        event->SetStartTime(EncodeDateTime(2024, 6, 3, 9, 0, 0, 0));
        event->SetEndTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
        event->Save();
        return event->Key();
    }
    TTestEventPage& OpenPage()
    {
        // On a second call the new page is built before the assignment destroys the old one.
        Page = std::make_unique<TTestEventPage>(nullptr);
        Page->resize(900, 600);
        Page->ShowAllInfos();
        return *Page;
    }
    // The subjects as the current view lists them.
    QStringList Subjects() const
    {
        QStringList subjects;
        QAbstractItemModel* model = Page->CurrentView()->ItemView()->model();
        // Each view has columns of its own, so the position is looked up in the current one.
        const int column =
            Page->CurrentView()->Columns().IndexOf(Page->CurrentView()->Columns().FindByFieldName("C_Subject"));
        for (int r = 0; r < model->rowCount(); ++r)
            subjects << model->index(r, column).data().toString();
        return subjects;
    }
    static int Count(const QString& ASql)
    {
        // Reads the first field of the first row, so the statement has to return a row, as a COUNT
        // does.
        return TKdDataGateway::GetConn().ExecuteReader(ASql)->Fields()[0].AsInteger();
    }
    static int SettingRows() { return Count("SELECT COUNT(*) FROM T_ViewSetting"); }

    QString FPath;
    QList<int> Keys;
    std::unique_ptr<TTestEventPage> Page;
};

}  // namespace ListPageTest
