#pragma once
// The update check: the maker's latest-version file (its address is a setting), what it says, and the check the
// user asks for. The check at start runs in the news thread and swallows the failures.
//
// The latest-version file is plain text: name=value lines ("MajorVer", "MinorVer", "ReleaseVer", "BuildVer",
// "ReleaseDate" as yyyymmdd, "FileURL", "NewsURL", any others), the first empty line, then the release notes.

#include "qxDateTime.h"
#include "qxException.h"
#include "qxInternetUtils.h"

#include <QString>
#include <memory>

class QWidget;

class ILatestSoftVerInfo {
public:
    virtual ~ILatestSoftVerInfo() = default;
    virtual int MajorVer() const = 0;
    virtual int MinorVer() const = 0;
    virtual int ReleaseVer() const = 0;
    virtual int BuildVer() const = 0;
    // The null date when the file gives none.
    virtual TDateTime ReleaseDate() const = 0;
    virtual QString FileURL() const = 0;
    virtual QString NewsURL() const = 0;
    // Every line after the first empty one, each followed by CR LF.
    virtual QString ReleaseNotes() const = 0;
    virtual QString GetValue(const QString& AName) const = 0;
    // Only the build number decides: a higher build than the running program's is newer.
    virtual bool IsNewer() const = 0;
};
using ILatestSoftVerInfoPtr = std::shared_ptr<ILatestSoftVerInfo>;

// The message is the library text "GetSoftUpdatesInfoFailure".
class ECannotGetLatestSoftVerInfoException : public Exception {
public:
    ECannotGetLatestSoftVerInfoException();
};

namespace TCheckForSoftUpdates {

// Parses the text of a latest-version file; raises ECannotGetLatestSoftVerInfoException unless "MajorVer" is
// above 0 and "ReleaseDate" is a date.
ILatestSoftVerInfoPtr ParseLatestSoftVerInfo(const QString& AText);
// Fetches and parses the file; any failure raises ECannotGetLatestSoftVerInfoException, as does a fetch that
// AAborted stops (the check at start, when the program ends meanwhile).
ILatestSoftVerInfoPtr GetLatestSoftVerInfo(const QString& ALatestVerInfoFileURL,
                                           const TInternetUtils::TAbortCheck& AAborted = {});
// The check the user asks for: the prompt when a newer build exists, else a message that this is the latest
// version; a failure is shown as a message too.
void ExecuteCheck(const QString& ALatestVerInfoFileURL);

}  // namespace TCheckForSoftUpdates
