// The event list page over a small data file whose "today" is fixed: recurring rows shown at their occurrence,
// the filter panel's conditions and the rows they admit, the computed texts, in-place edits of a series and of an
// override, editing and deleting a recurring row as the user chose, and the label menu over the page's selection.
#include "FirebirdFileFixture.h"
#include "TestSupport.h"

#include "EditInfoBaseForm.h"
#include "EditInfoFormRegistry.h"
#include "Event.h"
#include "EventItem.h"
#include "EventTaskUtils.h"
#include "EventViewController.h"
#include "EventViewDataSet.h"
#include "EventViewEventHandler.h"
#include "EventViewFilterFrame.h"
#include "EventViewForm.h"
#include "KdDataGatewayBase.h"
#include "LabelMenuManager.h"
#include "QueryEventKindBaseForm.h"
#include "RecurrencePattern.h"
#include "ViewsRegistration.h"
#include "qxDB.h"
#include "qxDataSet.h"
#include "qxDateUtils.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace FirebirdFileTest;

// Records the occurrence each opened editor was given.
class TRecordingEventEditForm : public TEditInfoBaseForm {
public:
    // Ties the form to events, as the registration below passes nothing but the form's type.
    static TInfoClass GetInfoClass() { return AsInfoClass(TEvent::ClassType()); }
    explicit TRecordingEventEditForm(QWidget* AOwner) : TEditInfoBaseForm(AOwner) {}
};

// The page with the commands' view of the focused record in reach.
class TOpenEventViewForm : public TEventViewForm {
public:
    using TEventViewForm::TEventViewForm;
    using TEventViewForm::GetActualFocusedInfoObject;
};

// Midnight of the day FNow starts on. It stays fixed when a test moves FNow.
const TDateTime Today = EncodeDate(2024, 6, 12);  // a Wednesday

// Here "nn" stands for minutes, "mm" being the month. Comparing text to the minute avoids trouble
// with fractions of a day held as floating point, and with the year first the texts also sort by
// date.
QString Stamp(TDateTime ADateTime) { return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), ADateTime); }

// Fills a fresh file with three series and two single events, then lets each test open the page on
// it. What the list shows is read through the page's data set and what is stored is read by SQL,
// so a test can tell a row moved to its occurrence from the series behind it.
class EventViewFormTest : public FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        // FNow is read at each call, so assigning it later changes the day the page sees.
        SetNowProvider([this] { return FNow; });
        RegisterViews();
        File().Open(CopyOfNewFile(QStringLiteral("eventpage.tcfw")), QString());
        // Mondays at 10:00 since last month; daily at 07:00 since the 1st, today's occurrence moved to 11:00;
        // a series that ended in May; single events on the 20th and, important, at the end of July.
        Weekly = Series(QStringLiteral("Weekly"), EncodeDateTime(2024, 5, 6, 10, 0, 0, 0), 7);
        Daily = Series(QStringLiteral("Daily"), EncodeDateTime(2024, 6, 1, 7, 0, 0, 0), 1);
        TDomainPtr<TEvent> daily = TDomainObject::Create<TEvent>(Daily);
        // The special item is found by the occurrence's regular start, 07:00. That stays its key
        // after the move to 11:00, so later lookups ask for 07:00 too.
        TEventItem& item = daily->EditSpecialItem(EncodeDateTime(2024, 6, 12, 7, 0, 0, 0));
        item.SetContent(QStringLiteral("Daily, late"));
        item.SetStartTime(EncodeDateTime(2024, 6, 12, 11, 0, 0, 0));
        item.SetEndTime(EncodeDateTime(2024, 6, 12, 12, 0, 0, 0));
        daily->Save();
        Ended = Series(QStringLiteral("Ended"), EncodeDateTime(2024, 5, 1, 9, 0, 0, 0), 1, EncodeDate(2024, 5, 3));
        Single = NewEvent(QStringLiteral("Single"), EncodeDateTime(2024, 6, 20, 15, 0, 0, 0), 30);
        Important =
            NewEvent(QStringLiteral("Important"), EncodeDateTime(2024, 7, 30, 8, 0, 0, 0), 60, TKdPriority::kdpHigh);
    }
    void TearDown() override
    {
        // Editors are closed before the page, and the page goes before the file. The form classes
        // are cleared so that one test's registration does not reach the next.
        TEditInfoFormRegistry::Sole().CloseAll();
        TEditInfoBaseForm::ClearEditInfoFormClasses();
        FPage.reset();
        if (TKdDBFileBase::Sole(false))
            File().TempClose();
        FinalizeViews();
        // The provider holds this fixture's address and must be dropped before the fixture goes.
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }

    static int NewEvent(const QString& ASubject, TDateTime AStart, int AMinutes,
                        TKdPriority APriority = TKdPriority::kdpNormal)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(ASubject);
        event->SetStartTime(AStart);
        event->SetEndTime(TEventTaskUtils::IncSeconds(AStart, AMinutes * 60));
        event->SetPriority(APriority);
        event->Save();
        return event->Key();
    }
    // Every ADays days, an hour long, from the start's date; AEnd the last day (the null date: no end).
    static int Series(const QString& ASubject, TDateTime AStart, int ADays, TDateTime AEnd = TDateUtils::NullDateTime)
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(ASubject);
        event->SetStartTime(AStart);
        event->SetEndTime(TEventTaskUtils::IncSeconds(AStart, 3600));
        // A weekly series is written as a daily one with a frequency of 7: from Monday 6 May, six
        // steps reach 17 June, the first occurrence after 12 June.
        event->SetRecurrencePattern(rpDaily);
        event->SetRecurrenceFrequency(ADays);
        event->SetRecurrenceStartDate(TDateUtils::DateOf(AStart));
        // Without an end date the range type is left as a new event has it, which the tests rely
        // on to mean a series without end.
        if (!TDateUtils::InvalidDateTime(AEnd)) {
            event->SetRecurrenceRangeType(rrtEndByDate);
            event->SetRecurrenceEndDate(AEnd);
        }
        event->Save();
        return event->Key();
    }
    TOpenEventViewForm& OpenPage()
    {
        // Must be called before Rows(), Shown() or Select(), which all go through FPage.
        FPage = std::make_unique<TOpenEventViewForm>(nullptr);
        FPage->resize(900, 600);
        FPage->ShowAllInfos();
        return *FPage;
    }
    // The cast to a reference throws if the page has another kind of data set, so a wrong type
    // cannot pass unnoticed.
    TEventViewDataSet& Rows() const { return dynamic_cast<TEventViewDataSet&>(*FPage->InfoViewDataSet()); }
    // "subject start" of the rows the list shows, in its order.
    QStringList Shown() const
    {
        QStringList rows;
        // Walks the page's own data set and leaves it at the end, so a test must call LocateKey()
        // or Select() before it uses the current record again.
        TqxDataSet& ds = Rows().DataSet();
        for (ds.First(); !ds.Eof(); ds.Next())
            rows << ds.FieldByName("C_Subject").AsString() + " " + Stamp(ds.FieldByName("C_StartTime").AsDateTime());
        return rows;
    }
    QStringList ShownSubjects() const
    {
        QStringList subjects;
        // Cuts off the last two words, date and time: "Daily, late 2024-06-12 11:00" becomes
        // "Daily, late". Counting from the end keeps subjects with spaces whole.
        for (const QString& row : Shown())
            subjects << row.section(' ', 0, -3);
        return subjects;
    }
    // Selects the events of these keys, the first one focused.
    void Select(const QList<int>& AKeys)
    {
        // The list of keys must not be empty. Rows are looked up by key because their position
        // changes with the shown date.
        TqxCustomGridView& view = *FPage->CurrentView();
        view.ClearSelection();
        view.SetFocusedSourceRow(view.SourceRowOfKey(AKeys.first()));
        for (int key : AKeys)
            view.SelectSourceRow(view.SourceRowOfKey(key), true);
        // The data set's cursor is placed as well, since Shown() may have left it at the end.
        Rows().LocateKey(AKeys.first());
    }
    static QString Stored(const QString& AField, int AKey)
    {
        // Asks the database directly, past the page and its data set. A field whose name ends in
        // "Time" comes back in the form of Stamp(), and a missing record gives "(none)".
        const auto reader = TKdDataGateway::GetConn().ExecuteReader(
            QStringLiteral("SELECT %1 FROM T_Event WHERE C_ID = %2").arg(AField).arg(AKey));
        return reader->Eof()                            ? QStringLiteral("(none)")
               : AField.endsWith(QLatin1String("Time")) ? Stamp(reader->Fields()[0].AsDateTime())
                                                        : reader->Fields()[0].AsString();
    }

    // Between the regular 07:00 and the moved 11:00 of the daily series.
    TDateTime FNow = EncodeDateTime(2024, 6, 12, 8, 30, 0, 0);
    int Weekly = 0, Daily = 0, Ended = 0, Single = 0, Important = 0;
    std::unique_ptr<TOpenEventViewForm> FPage;
};

TEST_F(EventViewFormTest, RecurringRowsShowTheirOccurrenceAndFollowTheDay)
{
    TOpenEventViewForm& page = OpenPage();
    // Sorted by the shown start: an override's values, the next Monday, the last day of an ended series.
    EXPECT_EQ(Shown(), QStringList({"Ended 2024-05-03 09:00", "Daily, late 2024-06-12 11:00", "Weekly 2024-06-17 10:00",
                                    "Single 2024-06-20 15:00", "Important 2024-07-30 08:00"}));
    // The commands on one record get the stored series, not the row moved to its occurrence.
    Select({Weekly});
    EXPECT_EQ(Stamp(dynamic_cast<TEvent&>(page.GetActualFocusedInfoObject()).StartTime()), "2024-05-06 10:00");

    // Monday the 17th has passed, so the weekly row goes on to the 24th. The daily row leaves its
    // override of the 12th behind and shows its regular subject and time again, while the stored
    // start does not move.
    FNow = EncodeDateTime(2024, 6, 18, 0, 5, 0, 0);
    page.RefreshViewWhenDateChanges();
    EXPECT_TRUE(Shown().contains("Weekly 2024-06-24 10:00")) << Shown().join('|').toStdString();
    EXPECT_TRUE(Shown().contains("Daily 2024-06-18 07:00")) << Shown().join('|').toStdString();
    EXPECT_EQ(Stored("C_StartTime", Weekly), "2024-05-06 10:00");
}

TEST_F(EventViewFormTest, EachFilterKindNarrowsTheListByTheShownOccurrence)
{
    struct TCase {
        TEventFilterKind Kind;
        QString Condition;
        QStringList Admitted;
    };
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    const QString today = conn.DateTimeToSQL(Today);
    // Half open, from today's midnight up to but not including the last limit. Seven days end
    // before 19 June, which admits Weekly on the 17th and leaves out Single on the 20th; thirty
    // days end before 12 July, which admits Single and leaves out Important on the 30th.
    const auto range = [&](int ADays) {
        return QStringLiteral("C_StartTime >= %1 AND C_StartTime < %2").arg(today, conn.DateTimeToSQL(Today + ADays));
    };
    const TCase cases[] = {
        {efkAll, QString(), {"Ended", "Daily, late", "Weekly", "Single", "Important"}},
        // Daily and Weekly began before today, and still their occurrences count as today's and this week's.
        {efkToday, range(1), {"Daily, late"}},
        {efkLater7Days, range(7), {"Daily, late", "Weekly"}},
        {efkLater30Days, range(30), {"Daily, late", "Weekly", "Single"}},
        {efkNotOverdue, "C_StartTime >= " + today, {"Daily, late", "Weekly", "Single", "Important"}},
        {efkOverdue, "C_StartTime < " + today, {"Ended"}},
        {efkHighPriority, "C_Priority >= 3", {"Important"}},
    };
    OpenPage();
    // Created without a parent widget, so the unique pointer is its sole owner.
    std::unique_ptr<TInfoViewFilterFrame> frame(
        TInfoViewFilterFrame::CreateInfoViewFilterFrame(AsInfoClass(TEvent::ClassType()), nullptr));
    auto* events = dynamic_cast<TEventViewFilterFrame*>(frame.get());
    ASSERT_NE(events, nullptr);
    // Asked before the navigator places it, the best height shows the seven choices one below the other.
    EXPECT_GE(events->GetBestFixHeight(), 7 * events->rbAll->sizeHint().height());
    int changes = 0;
    // Joins the two halves under test: the frame reports its condition and the page applies it, so
    // a click alone must change the rows read below.
    events->OnFilterChanged = [&](const QString& ASQL) {
        ++changes;
        FPage->SetInfoViewBaseFilter(ASQL);
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        events->Button(c.Kind)->click();
        EXPECT_EQ(events->GetFilterAsSQL(), c.Condition);
        EXPECT_EQ(ShownSubjects(), c.Admitted);
    }
    // One report per click, seven in all; a button that reported both its own change and the
    // release of the previous one would give more.
    EXPECT_EQ(changes, int(std::size(cases)));

    // A stored filter is shown without reporting a change; a kind it does not know filters nothing.
    changes = 0;
    events->SetFilterInfo(QStringLiteral("<TEventViewFilter FilterKind=\"5\"/>"));
    EXPECT_TRUE(events->rbOverdue->isChecked());
    EXPECT_EQ(events->GetFilterAsSQL(), "C_StartTime < " + today);
    events->SetFilterInfo(QStringLiteral("<TEventViewFilter FilterKind=\"99\"/>"));
    EXPECT_TRUE(events->rbAll->isChecked());
    EXPECT_EQ(events->GetFilterAsSQL(), QString());
    EXPECT_EQ(changes, 0);
    // QRect::bottom() is the last pixel row inside the button, so a height that holds the button
    // has to be greater.
    EXPECT_GT(events->GetBestFixHeight(), events->rbOverdue->geometry().bottom());
}

TEST_F(EventViewFormTest, ComputedTextsOfTimesAndDaysLeft)
{
    // EndDateText() gets "own" as the row's plain text; a case that expects "own" therefore says
    // that the text is passed through unchanged.
    struct TCase {
        const char* Name;
        TDateTime Start, End;
        QString Time, EndDate, EndTime, DaysLeft;
    };
    using TDateUtils::FormatShortTime;
    // A TDateTime counts days, with the time as a fraction: d3 + 22.0 / 24 is 22:00 on 3 June.
    const TDateTime d3 = EncodeDate(2024, 6, 3), d4 = EncodeDate(2024, 6, 4), d6 = EncodeDate(2024, 6, 6);
    const TDateTime tomorrow8 = EncodeDateTime(2024, 6, 13, 8, 0, 0, 0);
    const TDateTime today0001 = EncodeDateTime(2024, 6, 12, 0, 1, 0, 0);
    // Taken from the formatter, because the look of a time depends on the locale.
    const QString midnight = FormatShortTime(d3);
    // A span is in whole days when both ends are midnight and the end is later. The end is
    // exclusive, so 3 to 6 June is shown as ending on the 5th. Equal ends at midnight, or 22:00 to
    // midnight, stay ordinary times. Days left go by the calendar day: 00:01 today is "Today"
    // although it is 08:30, and noon on the 17th is "5".
    const TCase cases[] = {
        {"one whole day", d3, d4, "All day", DateToStr(d3), "All day", "Overdue"},
        {"three whole days", d3, d6, "Multi-day", DateToStr(EncodeDate(2024, 6, 5)), "All day", "Overdue"},
        {"start equals end at midnight", d3, d3, midnight + " - " + midnight, "own", midnight, "Overdue"},
        {"ends at midnight", d3 + 22.0 / 24, d4, FormatShortTime(22.0 / 24) + " - " + midnight, "own", midnight,
         "Overdue"},
        {"tomorrow morning", tomorrow8, tomorrow8 + 1.0 / 24,
         FormatShortTime(tomorrow8) + " - " + FormatShortTime(tomorrow8 + 1.0 / 24), "own",
         FormatShortTime(tomorrow8 + 1.0 / 24), "Tomorrow"},
        {"started today, still running", today0001, today0001 + 1,
         FormatShortTime(today0001) + " - " + FormatShortTime(today0001), "own", FormatShortTime(today0001), "Today"},
        {"in five days", Today + 5 + 0.5, Today + 5.75, FormatShortTime(0.5) + " - " + FormatShortTime(0.75), "own",
         FormatShortTime(0.75), "5"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TEventViewTexts::TimeText(c.Start, c.End), c.Time);
        EXPECT_EQ(TEventViewTexts::EndDateText(c.Start, c.End, "own"), c.EndDate);
        EXPECT_EQ(TEventViewTexts::EndTimeText(c.Start, c.End), c.EndTime);
        EXPECT_EQ(TEventViewTexts::DaysLeftText(FNow, c.Start), c.DaysLeft);
    }

    // The list and its details pane show them for the row's occurrence.
    TOpenEventViewForm& page = OpenPage();
    // The details pane follows the focused row, so the selection has to come before the pane is
    // read.
    Select({Daily});
    TqxGridTableView& view = *page.grdListMainView;
    const int row = view.SourceRowOfKey(Daily);
    // Column names start with the view's own name. "(plain)" marks a cell for which the handler
    // gives no text of its own.
    const auto cell = [&](const char* ASuffix) {
        const int column = view.Columns().IndexOf(view.Columns().FindByName(view.Name() + ASuffix));
        return page.EventViewEventHandler().CellText(row, column).value_or("(plain)");
    };
    // The times of the override, 11:00 to 12:00, not the 07:00 of the series.
    EXPECT_EQ(cell("StartTime"),
              FormatShortTime(EncodeTime(11, 0, 0, 0)) + " - " + FormatShortTime(EncodeTime(12, 0, 0, 0)));
    EXPECT_EQ(cell("DaysLeft"), "Today");
    EXPECT_EQ(cell("C_Content"), "(plain)");
    auto* details = dynamic_cast<TEventAllFieldsFrame*>(page.InfoDetailsFrame());
    ASSERT_NE(details, nullptr);
    const TqxPropertyGrid& grid = *details->grdAllFields;
    EXPECT_EQ(grid.RowValue(grid.IndexOfRow("grdAllFieldsDaysLeft")), "Today");
    EXPECT_EQ(grid.RowValue(grid.IndexOfRow("grdAllFieldsStartTime")), cell("StartTime"));
    // A computed text cannot be typed back into the record, so its row must be read-only, while
    // the plain location stays editable.
    EXPECT_FALSE(grid.topLevelItem(grid.IndexOfRow("grdAllFieldsStartTime"))->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.topLevelItem(grid.IndexOfRow("grdAllFieldsC_Location"))->flags() & Qt::ItemIsEditable);
}

// The icon columns show pictures: the record type's in "Icon", a paper clip in "Attachment" for a record that has
// attachments; never the key or the flag they are bound to.
TEST_F(EventViewFormTest, TheIconColumnsShowPicturesNotTheirValues)
{
    // Written to the database before the page opens, so the page loads the flag with the record.
    // No attachment is added; the flag alone decides the picture.
    TKdDataGateway::GetConn().ExecuteNonQueryInTrans(
        QStringLiteral("UPDATE T_Event SET C_AttachmentFlag = 1 WHERE C_ID = %1").arg(Single));
    TOpenEventViewForm& page = OpenPage();
    TqxGridTableView& view = *page.grdListMainView;
    // Reads through the columns model, where the text and the picture of a cell are separate
    // roles.
    const auto cell = [&view](int AKey, const char* ASuffix) {
        const int column = view.Columns().IndexOf(view.Columns().FindByName(view.Name() + ASuffix));
        return view.ColumnsModel().index(view.SourceRowOfKey(AKey), column);
    };
    for (int key : {Single, Important}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(cell(key, "Icon").data(Qt::DisplayRole).toString(), QString());
        EXPECT_FALSE(cell(key, "Icon").data(Qt::DecorationRole).value<QIcon>().isNull());
        EXPECT_EQ(cell(key, "C_AttachmentFlag").data(Qt::DisplayRole).toString(), QString());
        // Just Single was flagged, so the clip must be missing for Important.
        EXPECT_EQ(cell(key, "C_AttachmentFlag").data(Qt::DecorationRole).value<QIcon>().isNull(), key == Important);
    }
}

TEST_F(EventViewFormTest, InPlaceEditsReachTheSeriesOrTheOverrideOnly)
{
    OpenPage();
    TqxDataSet& ds = Rows().DataSet();
    // Asserted, because a failed search would let the edit below land on another record.
    ASSERT_TRUE(Rows().LocateKey(Weekly));
    ds.Edit();
    ds.FieldByName("C_Location").SetAsString("Room 4");
    ds.Post();
    EXPECT_EQ(Stored("C_Location", Weekly), "Room 4");
    // The row being posted carries the times of 17 June. They must not be written over the start
    // and end of the series.
    EXPECT_EQ(Stored("C_StartTime", Weekly), "2024-05-06 10:00") << "the series keeps its start";
    EXPECT_EQ(Stored("C_EndTime", Weekly), "2024-05-06 11:00") << "and its end";
    EXPECT_TRUE(Shown().contains("Weekly 2024-06-17 10:00"));

    // Today's row is the override, so the new subject belongs to the special item and the series
    // keeps "Daily".
    ASSERT_TRUE(Rows().LocateKey(Daily));
    ds.Edit();
    ds.FieldByName("C_Subject").SetAsString("Daily, later");
    ds.Post();
    // Loaded again by key, to see what was saved and not what the page holds.
    const TDomainPtr<TEvent> daily = TDomainObject::Create<TEvent>(Daily);
    EXPECT_EQ(daily->Content(), "Daily");
    ASSERT_NE(daily->GetSpecialItem(EncodeDateTime(2024, 6, 12, 7, 0, 0, 0)), nullptr);
    EXPECT_EQ(daily->GetSpecialItem(EncodeDateTime(2024, 6, 12, 7, 0, 0, 0))->Content(), "Daily, later");
}

TEST_F(EventViewFormTest, EditOpensTheChosenOccurrenceOrSeriesAndAtMostTwentyEditors)
{
    // Without this no form class of this test would answer for events; the form itself adds no
    // behaviour, so the base's InfoID() and ExtData() can be read as they were given.
    TEditInfoBaseForm::RegisterEditInfoForm<TRecordingEventEditForm>();
    TOpenEventViewForm& page = OpenPage();
    TEditInfoFormRegistry& editors = TEditInfoFormRegistry::Sole();
    struct TCase {
        const char* Name;
        std::function<void(TQueryEditEventKindForm*)> Answer;
        QVariant ExtData;
        int Editors;
    };
    // ExtData is the start of the occurrence to edit, and an invalid value stands for the series.
    // Return takes the form's default, which here is the series; Escape must open nothing.
    const TCase cases[] = {
        {"this occurrence",
         [](TQueryEditEventKindForm* AForm) { QTest::mouseDClick(AForm->EventItemButton(), Qt::LeftButton); },
         QVariant(EncodeDateTime(2024, 6, 17, 10, 0, 0, 0)), 1},
        {"the series", [](TQueryEditEventKindForm* AForm) { QTest::keyClick(AForm, Qt::Key_Return); }, QVariant(), 1},
        {"cancelled", [](TQueryEditEventKindForm* AForm) { QTest::keyClick(AForm, Qt::Key_Escape); }, QVariant(), 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Select({Weekly});
        // Set before EditInfo(), which blocks while the question is open; the captured case
        // therefore outlives the answer.
        TestSupport::OnNextModal([&c](QWidget* AWindow) {
            auto* form = qobject_cast<TQueryEditEventKindForm*>(AWindow);
            ASSERT_NE(form, nullptr);
            c.Answer(form);
        });
        page.EditInfo();
        // Asserted, as Form(0) below needs an editor to exist.
        ASSERT_EQ(editors.FormCount(), c.Editors);
        if (c.Editors) {
            EXPECT_EQ(editors.Form(0)->InfoID(), Weekly);
            EXPECT_EQ(editors.Form(0)->ExtData().isValid(), c.ExtData.isValid());
            if (c.ExtData.isValid()) {
                EXPECT_EQ(Stamp(editors.Form(0)->ExtData().toDouble()), Stamp(c.ExtData.toDouble()));
            }
        }
        // Leaves no editor open, so the next case counts from zero.
        editors.CloseAll();
    }

    // Single events open without a question, never more than twenty at once.
    QList<int> keys;
    // Two more than the limit, on consecutive days from 1 August. They are saved while the page is
    // open, so the page has to take them in before Select() can find their rows.
    for (int i = 0; i < 22; ++i)
        keys << NewEvent(QStringLiteral("Many %1").arg(i), EncodeDateTime(2024, 8, 1, 9, 0, 0, 0) + i, 30);
    Select(keys);
    page.EditInfo();
    EXPECT_EQ(editors.FormCount(), TInfoViewController::MaxOpenEditForms);
}

TEST_F(EventViewFormTest, DeletingARecurringRowDoesWhatWasChosen)
{
    TOpenEventViewForm& page = OpenPage();
    struct TCase {
        const char* Name;
        std::function<void(TQueryDeleteEventKindForm*)> Answer;
        QString Deleted, Shown;
    };
    // The cases build on one another, so their order matters. Cancelling leaves 17 June, deleting
    // that occurrence moves the row to the 24th, and deleting the series removes the row. Return
    // means the occurrence here, unlike in the question about editing.
    const TCase cases[] = {
        {"cancelled", [](TQueryDeleteEventKindForm* AForm) { QTest::keyClick(AForm, Qt::Key_Escape); }, "0",
         "Weekly 2024-06-17 10:00"},
        {"this occurrence", [](TQueryDeleteEventKindForm* AForm) { QTest::keyClick(AForm, Qt::Key_Return); }, "0",
         "Weekly 2024-06-24 10:00"},
        {"the series",
         [](TQueryDeleteEventKindForm* AForm) { QTest::mouseDClick(AForm->EventButton(), Qt::LeftButton); }, "1",
         QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Select({Weekly});
        TestSupport::OnNextModal([&c](QWidget* AWindow) {
            auto* form = qobject_cast<TQueryDeleteEventKindForm*>(AWindow);
            ASSERT_NE(form, nullptr);
            c.Answer(form);
        });
        page.DeleteInfo();
        EXPECT_EQ(Stored("C_DeletedFlag", Weekly), c.Deleted);
        EXPECT_EQ(Stored("C_StartTime", Weekly), "2024-05-06 10:00") << "the series keeps its start";
        // With no such row value(0) gives an empty string, which is what the last case expects.
        const QStringList weekly = Shown().filter(QStringLiteral("Weekly"));
        EXPECT_EQ(weekly.value(0), c.Shown);
    }
    // The deleted occurrence stays recorded in the series even though the series itself has been
    // deleted since.
    EXPECT_TRUE(TDomainObject::Create<TEvent>(Weekly)->ItemDeleted(EncodeDateTime(2024, 6, 17, 10, 0, 0, 0)));

    // Several rows: one question for all of them, one more for the recurring one.
    QStringList asked;
    {
        // Answers the dialogs as long as it is in scope and notes their classes in order. The
        // recurring question gets "the series", another dialog gets its "Yes".
        TestSupport::TModalAnswerer answer([&asked](QWidget* AWindow) {
            asked << AWindow->metaObject()->className();
            if (auto* form = qobject_cast<TQueryDeleteEventKindForm*>(AWindow)) {
                QTest::mouseDClick(form->EventButton(), Qt::LeftButton);
                return;
            }
            // The "&" that marks the shortcut key is removed before the text is compared.
            for (QAbstractButton* button : AWindow->findChildren<QAbstractButton*>())
                if (button->text().remove('&') == QLatin1String("Yes"))
                    return button->click();
            // A dialog without such a button is closed, so that the test does not hang in it.
            AWindow->close();
        });
        Select({Single, Daily, Important});
        page.DeleteInfo();
    }
    // Three rows but two questions: the single events must not cause one each.
    ASSERT_EQ(asked.size(), 2) << asked.join(',').toStdString();
    EXPECT_EQ(asked.last(), "TQueryDeleteEventKindForm");
    for (int key : {Single, Daily, Important})
        EXPECT_EQ(Stored("C_DeletedFlag", key), "1");
    // Weekly was already deleted by the cases above, which leaves the ended series.
    EXPECT_EQ(ShownSubjects(), QStringList{"Ended"});
}

TEST_F(EventViewFormTest, TheLabelMenuChangesTheSelectedEventsInTheDatabase)
{
    TOpenEventViewForm& page = OpenPage();
    Select({Weekly, Single});
    QMenu menu;
    // The manager gets the page's selection through the callback and as keys, not as loaded
    // objects, so the label has to reach records the menu never held.
    const auto manager = TLabelMenuManager::CreateForSetLabel<TEventLabelMenuManager>(
        {&menu},
        [&page](TInfoObjectSelection& ASelection, bool) {
            ASelection.Kind = TInfoObjectSelection::skIDs;
            ASelection.InfoClass = TEvent::ClassType();
            ASelection.IDs = page.GetSelectedRecordIDs();
        },
        false);
    // Triggers the item by its label number and not by its text or place in the menu.
    for (QAction* item : TLabelMenuManager::LabelItems(&menu))
        if (item->property("LabelID").toInt() == 3)
            item->trigger();
    for (int key : {Weekly, Single})
        EXPECT_EQ(Stored("C_LabelID", key), "3");
    EXPECT_EQ(Stored("C_LabelID", Important), "1") << "the default label";
    // Setting a label through a row shown at 17 June must not store that date as the start of the
    // series.
    EXPECT_EQ(Stored("C_StartTime", Weekly), "2024-05-06 10:00");
    ASSERT_TRUE(Rows().LocateKey(Weekly));
    // The open page must show the change without being reloaded by the test, and the row must
    // still stand at its occurrence.
    EXPECT_EQ(Rows().CurrEvent().LabelID(), 3) << "the row follows";
    EXPECT_EQ(Stamp(Rows().CurrEvent().StartTime()), "2024-06-17 10:00");
}

// Series of every kind, some starting after today and one whose end date is no day of it, each row at its own
// next occurrence (a row's pattern is never another row's), the rows in date order also when one is added and the
// day changes, and "Delete this occurrence" deleting the one the row shows.
TEST_F(EventViewFormTest, EachSeriesShowsItsOwnNextOccurrenceAndDeletingRemovesTheShownOne)
{
    struct TSeriesCase {
        const char* Subject;
        TRecurrencePattern Pattern;
        int Sub;
        int Frequency;
        TDateTime Start;
        TRecurrenceRangeType Range;
        TDateTime End;  // the null date: the end of ten occurrences, as the recurrence page stores it
        const char* Shown;
    };
    const TDateTime none = TDateUtils::NullDateTime;
    // Series that start after today show their first occurrence. "The third" has passed 3 June and
    // shows 3 July. "Last Friday until June" falls on 29 March, 26 April and 31 May; its end, 1
    // June, is a Saturday, so the row must stop at 31 May and not show the end date.
    const TSeriesCase cases[] = {
        {"Every 2 days", rpDaily, rdpEveryDay, 2, EncodeDateTime(2024, 6, 20, 10, 0, 0, 0), rrtEndByTimes, none,
         "2024-06-20 10:00"},
        {"Last Friday", rpMonthly, rmpLastWeek, 1, EncodeDateTime(2024, 6, 28, 10, 0, 0, 0), rrtNoEndDate, none,
         "2024-06-28 10:00"},
        {"Yearly", rpAnnually, rapOneDayOfMonth, 1, EncodeDateTime(2024, 7, 15, 10, 0, 0, 0), rrtNoEndDate, none,
         "2024-07-15 10:00"},
        {"The third", rpMonthly, rmpOneDay, 1, EncodeDateTime(2024, 4, 3, 10, 0, 0, 0), rrtNoEndDate, none,
         "2024-07-03 10:00"},
        {"Last Friday until June", rpMonthly, rmpLastWeek, 1, EncodeDateTime(2024, 3, 29, 10, 0, 0, 0), rrtEndByDate,
         EncodeDate(2024, 6, 1), "2024-05-31 10:00"},
    };
    // Keeps the keys by subject, so that a series can be selected later.
    QHash<QString, int> keys;
    const auto save = [&keys](const TSeriesCase& c) {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>();
        event->SetContent(QString::fromUtf8(c.Subject));
        event->SetStartTime(c.Start);
        event->SetEndTime(TEventTaskUtils::IncSeconds(c.Start, 3600));
        event->SetRecurrencePattern(c.Pattern);
        event->SetRecurrenceSubPattern(c.Sub);
        event->SetRecurrenceFrequency(c.Frequency);
        event->SetRecurrenceStartDate(TDateUtils::DateOf(c.Start));
        event->SetRecurrenceRangeType(c.Range);
        event->SetRecurrenceTimes(10);
        // Must follow the setters above, because the pattern is built from the event. For "Every 2
        // days" from 20 June the tenth occurrence is 8 July.
        TDateTime end = c.End;
        if (TDateUtils::InvalidDateTime(end))
            end = TRecurrencePatternFactory::CreateRecurrencePattern(event.get())
                      ->GetRecurrenceEndDateAfterTimes(TDateUtils::DateOf(c.Start), 10);
        event->SetRecurrenceEndDate(TDateUtils::DateOf(end));
        event->Save();
        keys.insert(QString::fromUtf8(c.Subject), event->Key());
    };
    for (const TSeriesCase& c : cases)
        save(c);
    // Compares the whole subject, since "Last Friday" is also the beginning of "Last Friday until
    // June".
    const auto shownOf = [this](const QString& ASubject) {
        for (const QString& row : Shown())
            if (row.section(' ', 0, -3) == ASubject)
                return row.section(' ', -2);
        return QStringLiteral("(none)");
    };
    // Comparing as text is enough: with the year first and fixed widths, text order is date order.
    const auto inDateOrder = [this] {
        QStringList starts;
        for (const QString& row : Shown())
            starts << row.section(' ', -2);
        return std::is_sorted(starts.begin(), starts.end());
    };
    OpenPage();
    for (const TSeriesCase& c : cases)
        EXPECT_EQ(shownOf(c.Subject), c.Shown) << c.Subject;
    EXPECT_TRUE(inDateOrder()) << Shown().join('|').toStdString();

    // One added while the list shows goes where its date puts it.
    save({"Every 3 days", rpDaily, rdpEveryDay, 3, EncodeDateTime(2024, 6, 13, 9, 0, 0, 0), rrtNoEndDate, none, ""});
    EXPECT_EQ(shownOf("Every 3 days"), "2024-06-13 09:00");
    EXPECT_TRUE(inDateOrder()) << Shown().join('|').toStdString();

    // Past 28 June the last Friday is 26 July. Counting in twos from 20 June gives 30 June and
    // then 2 July, not 1 July.
    FNow = EncodeDateTime(2024, 7, 1, 0, 5, 0, 0);
    FPage->RefreshViewWhenDateChanges();
    EXPECT_EQ(shownOf("Last Friday"), "2024-07-26 10:00");
    EXPECT_EQ(shownOf("Every 2 days"), "2024-07-02 10:00");
    EXPECT_TRUE(inDateOrder()) << Shown().join('|').toStdString();

    // This series has ended, so its row shows a past occurrence; deleting must still hit that one.
    const int untilJune = keys.value("Last Friday until June");
    Select({untilJune});
    TestSupport::OnNextModal([](QWidget* AWindow) {
        auto* form = qobject_cast<TQueryDeleteEventKindForm*>(AWindow);
        ASSERT_NE(form, nullptr);
        QTest::keyClick(form, Qt::Key_Return);  // "Delete this occurrence", as it comes
    });
    FPage->DeleteInfo();
    const TDomainPtr<TEvent> stored = TDomainObject::Create<TEvent>(untilJune);
    EXPECT_TRUE(stored->ItemDeleted(EncodeDateTime(2024, 5, 31, 10, 0, 0, 0)));
    // Exactly one deletion: neither the end date nor a later Friday may be recorded as well.
    EXPECT_EQ(stored->DeletedItems().Count(), 1);
    // With 31 May gone, the last occurrence left in the ended series is 26 April.
    EXPECT_EQ(shownOf("Last Friday until June"), "2024-04-26 10:00");
}

}  // namespace
