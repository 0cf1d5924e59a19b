#pragma once
// Plain HTTP GET of a resource: news, update checks and the address service. Only http and https addresses are
// fetched; redirects are followed unless they lead from https to http. An HTTP error status is a failure.

#include "qxException.h"

#include <QByteArray>
#include <QString>
#include <functional>

class EGetURLException : public Exception {
public:
    using Exception::Exception;
};

namespace TInternetUtils {

// The largest body taken (news, the version file, the ads file, the address service's answers are a few KB): a
// larger one, announced or arriving, ends the transfer with EGetURLException.
constexpr qint64 MaxBodySize = 16 * 1024 * 1024;
// Redirects followed for one fetch; a server that sends more (one that redirects to itself) fails the fetch.
constexpr int MaxRedirects = 10;
// The longest a transfer may stand still before it counts as broken. A reply that leaves the HTTP client waiting
// (a chunked body cut short by a closing server) holds a fetch that long, and again for the client's one retry.
constexpr int DefaultStallTimeoutMs = 30000;
// The fuzz programs shorten it, so such a reply ends within their one second per input.
void SetStallTimeout(int AMilliseconds);

// Asked while a transfer runs (every 50 ms, on the fetching thread); true stops it at once with EGetURLException.
// A background thread that must end soon passes its terminate request, so the 30 s stall time-out never holds it.
using TAbortCheck = std::function<bool()>;

// The body as text, decoded once as a whole: in the charset the reply names, else (without a byte-order mark)
// in the ANSI code page. Raises EGetURLException "Cannot open url '<url>'" when no answer comes (or an HTTP
// error), "Cannot read file" when the body breaks off.
QString GetHttpURL(const QString& AURL, const TAbortCheck& AAborted = {});
// GetHttpURL, with any error an empty text.
QString TryGetHttpURL(const QString& AURL, const TAbortCheck& AAborted = {});
// Replaces AStream's bytes by the body.
void DownloadBinaryFile(const QString& AURL, QByteArray& AStream);
// Stores the body in ALocalFile; on any error the file stays as it was.
void DownloadFile(const QString& AURL, const QString& ALocalFile, const TAbortCheck& AAborted = {});

// The address up to and including its last "/"; the whole address when it holds none.
QString ExtractDomainNameFromURL(const QString& AURL);
// "&", "<" and ">" as entities, then CR LF as a line-break tag.
QString StrToHtml(const QString& AStr);

}  // namespace TInternetUtils
