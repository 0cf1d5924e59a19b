/*
 * Fetches http and https resources synchronously: one routine checks the address, runs the
 * transfer inside a local event loop and either returns the body with its charset or throws. The
 * public fetch functions differ in what they do with that result: decode it, hand over the bytes
 * or write them to a file. The stall time-out is shared by the whole process and read at the start
 * of each transfer, so it must be set before the fetch it is meant for.
 */
#include "qxInternetUtils.h"

#include "qxIniFile.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

namespace {

// Handing out a reference lets SetStallTimeout assign to the same variable that Fetch reads.
int& StallTimeoutMs()
{
    static int timeout = TInternetUtils::DefaultStallTimeoutMs;
    return timeout;
}

struct TBody {
    QByteArray Bytes;
    QByteArray Charset;
};

[[noreturn]] void CannotOpen(const QString& AUrl)
{
    throw EGetURLException(QStringLiteral("Cannot open url '%1'").arg(AUrl));
}

constexpr int AbortPollMs = 50;

TBody Fetch(const QString& AAddress, const TInternetUtils::TAbortCheck& AAborted)
{
    const QUrl url(AAddress, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A URL can be valid and still be relative: "news.txt" has neither scheme nor host and is
    // refused before any request is made.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        CannotOpen(AAddress);

    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    manager.setTransferTimeout(StallTimeoutMs());
    // The system may list several proxies in order of preference; only the first is used, with no
    // fallback to the others.
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    if (!proxies.isEmpty())
        manager.setProxy(proxies.first());
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(TInternetUtils::MaxRedirects);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Application"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Uncompressed, so the announced length is the length of what arrives.
    request.setRawHeader("Accept-Encoding", "identity");

    // Declared after the manager and so destroyed before it. The manager is the reply's parent,
    // and in the other order both would delete it.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    TBody body;
    // The body is taken as it comes and the transfer ends as soon as it would pass the limit, announced or not.
    bool tooLarge = false;
    const auto takeBody = [&] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!tooLarge && announced.isValid() && announced.toLongLong() > TInternetUtils::MaxBodySize)
            tooLarge = true;
        // Asks for at most one byte beyond the limit, enough to tell a full body from one too
        // large. With 16777210 bytes held it reads up to 7; a total of 16777216 passes, 16777217
        // does not.
        if (!tooLarge)
            body.Bytes += reply->read(TInternetUtils::MaxBodySize + 1 - body.Bytes.size());
        if (!tooLarge && body.Bytes.size() > TInternetUtils::MaxBodySize)
            tooLarge = true;
        if (tooLarge && reply->isRunning())
            reply->abort();
    };
    QEventLoop loop;
    // The loop is the context of these connections and is destroyed before the reply and the body,
    // so no late signal reaches the captured locals.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, takeBody);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, takeBody);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    bool aborted = false;
    QTimer abortPoll;
    if (AAborted) {
        QObject::connect(&abortPoll, &QTimer::timeout, &loop, [&] {
            // The flag is set before abort(), whose finished signal ends the loop, and AAborted is
            // not asked again once it has said yes.
            if (!aborted && AAborted()) {
                aborted = true;
                reply->abort();
            }
        });
        abortPoll.start(AbortPollMs);
    }
    // A reply that has already finished would not emit the signal that quits the loop, so the loop
    // is entered only while the transfer runs. Asking AAborted up front spares a thread already
    // told to end the first polling interval. User input is held back during the wait, so a click
    // cannot start something else in the middle of the fetch.
    if (!reply->isFinished() && !(AAborted && AAborted()))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    else if (!reply->isFinished())
        aborted = true;
    abortPoll.stop();
    if (aborted)
        throw EGetURLException(QStringLiteral("The transfer of '%1' was stopped").arg(AAddress));
    // Takes what is still buffered, which also covers a reply that finished before the loop was
    // entered.
    takeBody();
    if (tooLarge)
        throw EGetURLException(QStringLiteral("The answer of '%1' is larger than %2 bytes")
                                   .arg(AAddress)
                                   .arg(TInternetUtils::MaxBodySize));

    // Tested before error(), because Qt also reports an error for statuses from 400 up, and those
    // must give the "Cannot open url" message.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() >= 400)
        CannotOpen(AAddress);
    // A connection cut short is not always reported as an error: the announced length tells.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (reply->error() != QNetworkReply::NoError || (length.isValid() && length.toLongLong() != body.Bytes.size()))
        throw EGetURLException(QStringLiteral("Cannot read file"));

    // The optional opening quote stays outside the capture and the closing one ends it, so
    // charset="utf-8" gives utf-8.
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9._:-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = charset.match(reply->header(QNetworkRequest::ContentTypeHeader).toString());
    if (m.hasMatch())
        body.Charset = m.captured(1).toLatin1();
    return body;
}

}  // namespace

namespace TInternetUtils {

void SetStallTimeout(int AMilliseconds) { StallTimeoutMs() = AMilliseconds; }

QString GetHttpURL(const QString& AURL, const TAbortCheck& AAborted)
{
    const TBody body = Fetch(AURL, AAborted);
    if (!body.Charset.isEmpty()) {
        QStringDecoder decoder(body.Charset.constData());
        // A charset name that Qt does not know leaves the decoder invalid; the text is then
        // decoded as if the reply had named none.
        if (decoder.isValid())
            return decoder.decode(body.Bytes);
    }
    return DecodeTextFile(body.Bytes, TIniEncoding::tieAnsi);
}

QString TryGetHttpURL(const QString& AURL, const TAbortCheck& AAborted)
{
    try {
        return GetHttpURL(AURL, AAborted);
    } catch (const Exception&) {
        // An empty result can therefore mean a failure as well as an empty body.
        return {};
    }
}

void DownloadBinaryFile(const QString& AURL, QByteArray& AStream)
{
    // Cleared before the fetch, so a failure leaves an empty buffer and not the previous content.
    AStream.clear();
    AStream = Fetch(AURL, {}).Bytes;
}

void DownloadFile(const QString& AURL, const QString& ALocalFile, const TAbortCheck& AAborted)
{
    const QByteArray bytes = Fetch(AURL, AAborted).Bytes;
    // QSaveFile writes to a temporary file and replaces the target only in commit(); leaving by
    // the exception discards the temporary one.
    QSaveFile file(ALocalFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(QStringLiteral("Cannot write the file \"%1\"").arg(ALocalFile));
}

QString ExtractDomainNameFromURL(const QString& AURL)
{
    // Keeps the path as well as the host: "host/news/a.txt" gives "host/news/".
    const qsizetype slash = AURL.lastIndexOf('/');
    return slash < 0 ? AURL : AURL.left(slash + 1);
}

QString StrToHtml(const QString& AStr)
{
    QString s = AStr;
    // The ampersand goes first; replaced later, it would escape the ampersands of the other two
    // entities again.
    s.replace('&', QStringLiteral("&amp;")).replace('<', QStringLiteral("&lt;")).replace('>', QStringLiteral("&gt;"));
    // Follows the escaping so that the inserted tag keeps its angle brackets. A lone LF stays as
    // it is.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    return s;
}

}  // namespace TInternetUtils
