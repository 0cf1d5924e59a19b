#pragma once
// The program's answers to the news centre: its web addresses (TLocal), the "check at startup" options and their
// next dates (TOptions, saved at once), whether a dialog is showing (TModalFormMonitor), and the install ping
// (TInstStatManager).

#include "qxNewsCenter.h"

class TKdNewsListener : public TqxNewsListener {
public:
    bool AppIsFreeware() override { return false; }
    bool CanShowNewsNow() override;
    QString GetNewsInfoURL() override;
    QString GetLatestVerInfoFileURL() override;
    // The option is on and its next date is unset, today or past.
    bool CheckForUpdatesAtStartup() override;
    void SetCheckForUpdatesNextDate(TDateTime AValue) override;
    // The next date is unset, today or past.
    bool CheckForNewsAtStartup() override;
    void SetCheckForNewsNextDate(TDateTime AValue) override;
    QString GetInstStatURLFileName() override;
    QString GetInstStatURL() override;
    void MarkInstStatSuccess() override;
};
