#pragma once
// The update checker's one setting, "CheckForUpdatesAtStartup" of the options file. The application options hand
// their object over at start-up and take it back at the end; while none is set the new-version prompt leaves its
// check box as it is and ignores clicks on it. The news thread reads it too, so the slot is atomic.

class ICheckForUpdatesOptions {
public:
    virtual bool GetCheckForUpdatesAtStartup() const = 0;
    virtual void SetCheckForUpdatesAtStartup(bool AValue) = 0;

protected:
    ~ICheckForUpdatesOptions() = default;
};

// Null clears it.
void SetCheckForUpdatesOptions(ICheckForUpdatesOptions* AOptions);
// Null while none is set.
ICheckForUpdatesOptions* GetCheckForUpdatesOptions();
