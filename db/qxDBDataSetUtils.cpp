/*
 * Helpers for blob fields and bookmarks; text passes straight through a text field and by way of
 * ANSI bytes through the others.
 */
#include "qxDBDataSetUtils.h"

#include "DBLog.h"
#include "qxAnsi.h"
#include "qxException.h"
#include "qxValueUtils.h"

namespace TDBUtils {

bool SameValue(const TqxField& AField1, const TqxField& AField2)
{
    return TqxUtils::SameValue(AField1.AsBytes(), AField2.AsBytes());
}

QString ReadStringFromBlobField(const TqxField& AField)
{
    // Must make the same choice as WriteStringToBlobField, or a text would be read back
    // differently from how it was written.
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
        // Active is asked first, so a closed data set is never asked about the bookmark.
        if (ADataSet.Active() && ADataSet.BookmarkValid(ABookmark))
            ADataSet.GotoBookmark(ABookmark);
    } catch (...) {
        // The cursor stays where it is; callers rely on this never raising.
        qCWarning(lcDB) << "A bookmark could not be restored:" << ExceptionMessage(std::current_exception());
    }
}

}  // namespace TDBUtils
