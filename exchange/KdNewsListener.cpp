/*
 * Answers the news centre's questions by asking the program's singletons, keeping no state of its
 * own. The two startup checks share Due(), which compares whole days; the matching setters store
 * the next date in TOptions and save it in the same call, so the postponement also holds for the
 * next start.
 */
#include "KdNewsListener.h"

#include "InstStatManager.h"
#include "Local.h"
#include "ModalFormMonitor.h"
#include "Options.h"
#include "qxDBUtils.h"

#include <cmath>

namespace {

bool Due(TDateTime ANextDate)
{
    return TDBUtils::IsNullDateTime(ANextDate) || std::floor(ANextDate) <= std::floor(Date());
}

}  // namespace

bool TKdNewsListener::CanShowNewsNow() { return !TModalFormMonitor::Sole().HasCurrDialogWindow(); }

QString TKdNewsListener::GetNewsInfoURL() { return TLocal::Sole().NewsInfoURL(); }

QString TKdNewsListener::GetLatestVerInfoFileURL() { return TLocal::Sole().LatestVerInfoFileURL(); }

bool TKdNewsListener::CheckForUpdatesAtStartup()
{
    return TOptions::Sole().GetCheckForUpdatesAtStartup() && Due(TOptions::Sole().CheckForUpdatesNextDate());
}

void TKdNewsListener::SetCheckForUpdatesNextDate(TDateTime AValue)
{
    TOptions::Sole().SetCheckForUpdatesNextDate(AValue);
    TOptions::Sole().Save();
}

bool TKdNewsListener::CheckForNewsAtStartup() { return Due(TOptions::Sole().CheckForNewsNextDate()); }

void TKdNewsListener::SetCheckForNewsNextDate(TDateTime AValue)
{
    TOptions::Sole().SetCheckForNewsNextDate(AValue);
    TOptions::Sole().Save();
}

QString TKdNewsListener::GetInstStatURLFileName() { return TInstStatManager::GetInstStatURLFileName(); }

QString TKdNewsListener::GetInstStatURL() { return TInstStatManager::GetInstStatURL(); }

void TKdNewsListener::MarkInstStatSuccess() { TInstStatManager::MarkInstStatSuccess(); }
