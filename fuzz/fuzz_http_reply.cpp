// HTTP replies of the maker's services, served raw from a loopback server: taken by the HTTP client (status,
// length, charset, the body limit), then read as the latest-version file and as the address service's answer.
#include "CheckForSoftUpdates.h"
#include "FuzzSupport.h"
#include "qxInternetUtils.h"
#include "qxTarvinSoftwareOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    FuzzSupport::MakeApplication();
    // A reply that leaves the client waiting for more ends at the stall time-out (and its one retry).
    static const bool shortened = (TInternetUtils::SetStallTimeout(100), true);
    Q_UNUSED(shortened);
    static FuzzSupport::TLoopbackResponder server;
    server.Reply = FuzzSupport::Bytes(AData, ASize);
    QString text;
    try {
        text = TInternetUtils::GetHttpURL(server.Url("/latest.txt"));
    } catch (const EGetURLException&) {
        return 0;
    }
    try {
        const ILatestSoftVerInfoPtr info = TCheckForSoftUpdates::ParseLatestSoftVerInfo(text);
        (void)info->IsNewer();
        (void)info->ReleaseNotes();
        (void)info->FileURL();
    } catch (const ECannotGetLatestSoftVerInfoException&) {
    }
    const TTwOptions answer(text);
    (void)answer.IP();
    (void)answer.DBPort();
    (void)answer.DBFile();
    (void)answer.HostName();
    return 0;
}
