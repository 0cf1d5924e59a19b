#pragma once
// The data-set side of the database helpers: moves that must not fail, and the controls kept quiet for a scope.

#include "qxDataSet.h"

namespace TDBUtils {

// Moves to the bookmark when the data set still shows its row; nothing otherwise, and errors are swallowed.
void SafeSetBookmark(TqxDataSet& ADataSet, const TBookmark& ABookmark);

}  // namespace TDBUtils

// Disables the data set's controls for the life of the object.
class TDataSetControlsDisabled {
public:
    explicit TDataSetControlsDisabled(TqxDataSet& ADataSet) : FDataSet(ADataSet) { FDataSet.DisableControls(); }
    ~TDataSetControlsDisabled() { FDataSet.EnableControls(); }
    TDataSetControlsDisabled(const TDataSetControlsDisabled&) = delete;
    TDataSetControlsDisabled& operator=(const TDataSetControlsDisabled&) = delete;

private:
    TqxDataSet& FDataSet;
};
