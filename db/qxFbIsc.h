#pragma once
// fbclient's ISC API inside the data-set layer only: status checks and parameter-buffer helpers.

#include "qxFbClient.h"

#include <ibase.h>

namespace FbIsc {

EFbError MakeError(const ISC_STATUS* AStatus);
// Throws the status vector's error, if any.
void Check(const ISC_STATUS* AStatus);
// Appends a parameter-buffer item with a one-byte length (at most 255 bytes).
void PutItem(QByteArray& ABuffer, char AItem, const QByteArray& AValue);
// The same with a two-byte length, as the services interface wants.
void PutItem2(QByteArray& ABuffer, char AItem, const QByteArray& AValue);

}  // namespace FbIsc
