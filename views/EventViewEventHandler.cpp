/*
 * Draws event rows and works out the texts of their time columns. The handler puts its own
 * delegate on the view; for each cell the delegate maps the shown row to its source row, asks
 * CellText for a replacement text and then applies the label's colour. CellText picks the text by
 * column name and reads the start and end from the row's fields, leaving the wording to the
 * functions in TEventViewTexts. The view's former delegate is remembered and put back at the end.
 */
#include "EventViewEventHandler.h"

#include "Event.h"
#include "EventTaskLabelColorProvider.h"
#include "EventTaskUtils.h"
#include "KdRSStore.h"
#include "qxCxGridUtils.h"
#include "qxDataSet.h"
#include "qxDateUtils.h"
#include "qxGridViews.h"

#include <QStyledItemDelegate>

namespace {

// From one midnight to a later one. An event that ends where it starts has no last day before its end.
bool WholeDays(TDateTime AStart, TDateTime AEnd)
{
    return TEventTaskUtils::IsMidnight(AStart) && TEventTaskUtils::IsMidnight(AEnd) &&
           TDateUtils::CompareDateTime(AStart, AEnd) < 0;
}

// An empty field gives no value instead of a date, which lets CellText leave the cell blank.
std::optional<TDateTime> CellDateTime(const QVariant& AValue)
{
    if (!AValue.isValid() || AValue.isNull())
        return std::nullopt;
    return VarToDateTime(AValue);
}

}  // namespace

namespace TEventViewTexts {

QString TimeText(TDateTime AStart, TDateTime AEnd)
{
    if (WholeDays(AStart, AEnd)) {
        // From 3 March 00:00 to 4 March 00:00, the start's date plus one equals the end's date:
        // one whole day. An end on 6 March 00:00 makes it several.
        const bool oneDay = TDateUtils::CompareDateTime(TDateUtils::DateOf(AStart) + 1, TDateUtils::DateOf(AEnd)) == 0;
        return TKdRSStore::Sole().Get(oneDay ? QStringLiteral("WholeDay") : QStringLiteral("MultiDay"));
    }
    return TKdRSStore::Sole().Fmt(QStringLiteral("StartTimeEndTimeFmt"),
                                  {TDateUtils::FormatShortTime(AStart), TDateUtils::FormatShortTime(AEnd)});
}

QString EndDateText(TDateTime AStart, TDateTime AEnd, const QString& AOwnText)
{
    // The end is exclusive: an event from 3 March 00:00 to 6 March 00:00 shows 5 March.
    return WholeDays(AStart, AEnd) ? DateToStr(TDateUtils::DateOf(AEnd) - 1) : AOwnText;
}

// Unlike TimeText, this makes no difference between one whole day and several: both get the
// WholeDay text.
QString EndTimeText(TDateTime AStart, TDateTime AEnd)
{
    return WholeDays(AStart, AEnd) ? TKdRSStore::Sole().Get(QStringLiteral("WholeDay"))
                                   : TDateUtils::FormatShortTime(AEnd);
}

QString DaysLeftText(TDateTime ACurrentTime, TDateTime AStart)
{
    return TEventTaskUtils::GetDaysLeft(ACurrentTime, AStart);
}

}  // namespace TEventViewTexts

class TEventViewEventHandler::TEventCellDelegate : public QStyledItemDelegate {
public:
    TEventCellDelegate(TEventViewEventHandler& AHandler, TqxGridTableView* AView)
        : QStyledItemDelegate(AView), FHandler(AHandler), FView(AView)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override
    {
        QStyledItemDelegate::initStyleOption(AOption, AIndex);
        TqxGridColumnsModel& model = FView->ColumnsModel();
        // The index counts rows as sorted and shown, while CellText and FieldValue take source
        // rows. Without the mapping a sorted list would show another event's texts and colour.
        const int row = model.mapToSource(model.index(AIndex.row(), 0)).row();
        if (const std::optional<QString> text = FHandler.CellText(row, AIndex.column()))
            AOption->text = *text;
        ApplyLabelBackground(*AOption, model.FieldValue(row, QStringLiteral("C_LabelID")),
                             *FHandler.FLabelColorProvider);
    }

private:
    TEventViewEventHandler& FHandler;
    TqxGridTableView* FView;
};

// The old delegate is recorded before the new one is installed. The new one has the view as its Qt
// parent, so the view deletes it if it goes first.
TEventViewEventHandler::TEventViewEventHandler(TqxGridTableView* AGridView)
    : TInfoViewEventHandler(AGridView),
      StartTimeColumn(TqxCxGridUtils::MakeColumnNameOfField(*AGridView, QStringLiteral("StartTime"))),
      EndDateColumn(TqxCxGridUtils::MakeColumnNameOfField(*AGridView, QStringLiteral("EndDate"))),
      EndTimeColumn(TqxCxGridUtils::MakeColumnNameOfField(*AGridView, QStringLiteral("EndTime"))),
      DaysLeftColumn(TqxCxGridUtils::MakeColumnNameOfField(*AGridView, QStringLiteral("DaysLeft"))),
      FLabelColorProvider(TEventTaskLabelColorProvider::CreateEventLabelColorProvider()),
      FView(AGridView),
      FOldDelegate(AGridView->itemDelegate()),
      FDelegate(new TEventCellDelegate(*this, AGridView))
{
    AGridView->setItemDelegate(FDelegate);
}

TEventViewEventHandler::~TEventViewEventHandler()
{
    // A view that died first took its delegates with it.
    if (FView && FView->itemDelegate() == FDelegate) {
        FView->setItemDelegate(FOldDelegate);
        // The view would otherwise keep this child, which holds a reference to the handler now
        // being destroyed.
        delete FDelegate;
    }
}

void TEventViewEventHandler::Register()
{
    RegisterInfoViewEventHandler(
        [](TqxGridTableView* AView) { return std::make_unique<TEventViewEventHandler>(AView); },
        AsInfoClass(TEvent::ClassType()));
}

std::optional<QString> TEventViewEventHandler::CellText(int ASourceRow, int AColumn) const
{
    if (!FView || AColumn < 0 || AColumn >= FView->Columns().Count())
        return std::nullopt;
    const QString& name = FView->Columns().Item(AColumn).Name;
    // A column member may be left empty for none. Without the first test, a column that has no
    // name would match it.
    if (name.isEmpty() ||
        (name != StartTimeColumn && name != EndDateColumn && name != EndTimeColumn && name != DaysLeftColumn))
        return std::nullopt;
    TqxGridColumnsModel& model = FView->ColumnsModel();
    const std::optional<TDateTime> start = CellDateTime(model.FieldValue(ASourceRow, QStringLiteral("C_StartTime")));
    const std::optional<TDateTime> end = CellDateTime(model.FieldValue(ASourceRow, QStringLiteral("C_EndTime")));
    // Days left needs only the start, so it is answered before the test that wants both times.
    if (name == DaysLeftColumn)
        return start ? TEventViewTexts::DaysLeftText(GetCurrentTimeFunc ? GetCurrentTimeFunc() : Now(), *start)
                     : QString();
    // An empty text blanks the cell; returning no value would let the delegate keep the default
    // text of the bound field.
    if (!start || !end)
        return QString();
    if (name == StartTimeColumn)
        return TEventViewTexts::TimeText(*start, *end);
    if (name == EndTimeColumn)
        return TEventViewTexts::EndTimeText(*start, *end);
    return TEventViewTexts::EndDateText(*start, *end, DateToStr(*end));
}
