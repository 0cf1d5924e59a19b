#pragma once
// The data-set side of the database helpers: blob fields as bytes and as text, moves that must not fail, and the
// controls kept quiet for a scope.

#include "qxDataSet.h"

namespace TDBUtils {

// Two blob fields hold the same bytes on their current rows; NULL and an empty blob are the same.
bool SameValue(const TqxField& AField1, const TqxField& AField2);
// A blob's bytes read as text of the ANSI code page, the stored form of text in binary blobs; a text blob (memo)
// is read as the text it holds.
QString ReadStringFromBlobField(const TqxField& AField);
// The text written into a blob as bytes of the ANSI code page (a memo takes it as it is); characters the code page
// lacks become '?'. The data set must be in edit or insert state.
void WriteStringToBlobField(TqxField& AField, const QString& AValue);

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
