#include "qxDBDataSetUtils.h"

namespace TDBUtils {

void SafeSetBookmark(TqxDataSet& ADataSet, const TBookmark& ABookmark)
{
    try {
        if (ADataSet.Active() && ADataSet.BookmarkValid(ABookmark))
            ADataSet.GotoBookmark(ABookmark);
    } catch (const std::exception&) {
    }
}

}  // namespace TDBUtils
