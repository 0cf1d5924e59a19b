/*
 * Answers label colours from memory so that painting rarely goes to the database. One provider
 * serves one label table. The first GetColor reads the whole table, and an options broadcast
 * naming its kind reads it again. Ids 1 to 50 sit in an array, the others in a hash that also
 * remembers ids looked up singly.
 */
#include "EventTaskLabelColorProvider.h"

#include "EventTaskLabel.h"
#include "KdDataGatewayBase.h"
#include "ViewsLog.h"
#include "qxException.h"

std::unique_ptr<TEventTaskLabelColorProvider> TEventTaskLabelColorProvider::CreateEventLabelColorProvider()
{
    return std::unique_ptr<TEventTaskLabelColorProvider>(
        new TEventTaskLabelColorProvider(TEventLabel::ClassType()->GetTableName(), okEventLabel));
}

std::unique_ptr<TEventTaskLabelColorProvider> TEventTaskLabelColorProvider::CreateTaskLabelColorProvider()
{
    return std::unique_ptr<TEventTaskLabelColorProvider>(
        new TEventTaskLabelColorProvider(TTaskLabel::ClassType()->GetTableName(), okTaskLabel));
}

TEventTaskLabelColorProvider::TEventTaskLabelColorProvider(QString ALabelTableName, TOptionsKind AOptionsKind)
    : FLabelTableName(std::move(ALabelTableName)), FOptionsKind(AOptionsKind)
{
    // A fixed id without a row keeps this value, so GetColor needs no query for it.
    FLabelColors.fill(clDefault);
    TOptionsNotificationMgr::Sole().AttachObserver(this);
}

TEventTaskLabelColorProvider::~TEventTaskLabelColorProvider()
{
    // The manager may be null here, and then there is nothing to detach from.
    if (TOptionsNotificationMgr* mgr = TOptionsNotificationMgr::Sole(false))
        mgr->DetachObserver(this);
}

void TEventTaskLabelColorProvider::LoadLabelColors()
{
    const IDataSetSourcePtr rows =
        TKdDataGateway::FindAll(FLabelTableName, dstReader, QStringLiteral("C_ID,C_Color"), QStringLiteral("C_ID"));
    for (; !rows->Eof(); rows->Next()) {
        // The indexes follow the column list of the query: C_ID first, C_Color second.
        const int id = rows->Fields()[0].AsInteger();
        const TColor color = rows->Fields()[1].AsInteger();
        // Id 1 goes to slot 0 and id 50 to slot 49; 51, or an id below 1, goes to the hash.
        if (id >= 1 && id <= FixedLabelCount)
            FLabelColors[std::size_t(id - 1)] = color;
        else
            FLabelColorsEx.insert(id, color);
    }
}

void TEventTaskLabelColorProvider::EnsureLabelColors()
{
    if (FLabelColorsRead)
        return;
    // Asked while a list paints: a failed read keeps the colours so far, and a broadcast of the labels tries again.
    FLabelColorsRead = true;
    try {
        LoadLabelColors();
    } catch (const Exception& e) {
        qCWarning(lcViews) << "Reading the label colours of" << FLabelTableName << "failed:" << e.Message();
    }
}

TColor TEventTaskLabelColorProvider::GetColor(int ALabelID)
{
    // Must precede both lookups, as it fills them.
    EnsureLabelColors();
    if (ALabelID >= 1 && ALabelID <= FixedLabelCount)
        return FLabelColors[std::size_t(ALabelID - 1)];
    const auto found = FLabelColorsEx.constFind(ALabelID);
    if (found != FLabelColorsEx.constEnd())
        return *found;
    const QVariant color =
        TKdDataGateway::GetFieldValue(FLabelTableName, QStringLiteral("C_ID"), ALabelID, QStringLiteral("C_Color"));
    const TColor result = color.isValid() && !color.isNull() ? TColor(color.toInt()) : clDefault;
    // The answer is kept even when no row or colour was found, so repainting the same cell does
    // not query again.
    FLabelColorsEx.insert(ALabelID, result);
    return result;
}

void TEventTaskLabelColorProvider::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    if (!AModifiedOptionsKinds.Contains(FOptionsKind))
        return;
    // EnsureLabelColors returns at once while this flag is set, so it is cleared first.
    FLabelColorsRead = false;
    EnsureLabelColors();
}

void ApplyLabelBackground(QStyleOptionViewItem& AOption, const QVariant& ALabelID,
                          TEventTaskLabelColorProvider& ALabelColors)
{
    // A selected cell keeps its selection colours, and a row without a label causes no lookup.
    if ((AOption.state & QStyle::State_Selected) || !ALabelID.isValid() || ALabelID.isNull())
        return;
    const TColor color = ALabelColors.GetColor(ALabelID.toInt());
    if (color != clNone && color != clDefault)
        AOption.backgroundBrush = ColorToQColor(color);
}
