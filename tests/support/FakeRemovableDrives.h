#pragma once
// Folders that count as removable drives for the life of the object, since the machines tests run on mount none.

#include "qxFileUtils.h"

#include <QStringList>

class TFakeRemovableDrives {
public:
    explicit TFakeRemovableDrives(const QStringList& ARoots)
    {
        TFileUtils::SetRemovableDriveProvider([ARoots] { return ARoots; });
    }
    ~TFakeRemovableDrives() { TFileUtils::SetRemovableDriveProvider({}); }
    TFakeRemovableDrives(const TFakeRemovableDrives&) = delete;
    TFakeRemovableDrives& operator=(const TFakeRemovableDrives&) = delete;
};
