#pragma once
// TEventTaskLabelColorProvider: the colour of an event label or a task label by id, for the task lists, the event
// list and the calendar's scheduler. Ids 1 to 50 come from a table read at the first request (a page's lists are made
// before their rows, and most pages paint no label); larger ids are read once on first request and kept. It reads
// the labels again when the options broadcast names its labels.

#include "OptionsNotificationMgr.h"
#include "qxGraphics.h"

#include <QHash>
#include <QStyleOptionViewItem>
#include <QVariant>
#include <array>
#include <memory>

class TEventTaskLabelColorProvider final : public IOptionsObserver {
public:
    static std::unique_ptr<TEventTaskLabelColorProvider> CreateEventLabelColorProvider();
    static std::unique_ptr<TEventTaskLabelColorProvider> CreateTaskLabelColorProvider();
    ~TEventTaskLabelColorProvider();
    TEventTaskLabelColorProvider(const TEventTaskLabelColorProvider&) = delete;
    TEventTaskLabelColorProvider& operator=(const TEventTaskLabelColorProvider&) = delete;

    // clDefault for an id no row has (and for a label without a colour of its own).
    TColor GetColor(int ALabelID);
    const QString& LabelTableName() const { return FLabelTableName; }

    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

private:
    TEventTaskLabelColorProvider(QString ALabelTableName, TOptionsKind AOptionsKind);
    void LoadLabelColors();
    void EnsureLabelColors();

    static constexpr int FixedLabelCount = 50;
    QString FLabelTableName;
    TOptionsKind FOptionsKind;
    std::array<TColor, FixedLabelCount> FLabelColors;
    QHash<int, TColor> FLabelColorsEx;
    bool FLabelColorsRead = false;
};

// Unless the cell is selected, the label's colour behind it; a label without a colour of its own (clNone,
// clDefault) and a row without a label keep the view's colours.
void ApplyLabelBackground(QStyleOptionViewItem& AOption, const QVariant& ALabelID,
                          TEventTaskLabelColorProvider& ALabelColors);
