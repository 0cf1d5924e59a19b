#include "qxDBDataSetUtils.h"

#include "qxAnsi.h"
#include "qxValueUtils.h"

namespace TDBUtils {

bool SameValue(const TqxField& AField1, const TqxField& AField2)
{
    return TqxUtils::SameValue(AField1.AsBytes(), AField2.AsBytes());
}

QString ReadStringFromBlobField(const TqxField& AField)
{
    if (AField.IsText())
        return AField.AsString();
    return TAnsiCodePage::ToUnicode(AField.AsBytes());
}

void WriteStringToBlobField(TqxField& AField, const QString& AValue)
{
    if (AField.IsText())
        AField.SetAsString(AValue);
    else
        AField.SetAsBytes(TAnsiCodePage::FromUnicode(AValue));
}

void SafeSetBookmark(TqxDataSet& ADataSet, const TBookmark& ABookmark)
{
    try {
        if (ADataSet.Active() && ADataSet.BookmarkValid(ABookmark))
            ADataSet.GotoBookmark(ABookmark);
    } catch (const std::exception&) {
    }
}

}  // namespace TDBUtils
