/*
 * Answers HTTP requests on loopback from prepared scripts, all on the event loop without a thread
 * of its own. Bytes gather per socket until the blank line that ends the header; then the path
 * picks a script and Play runs its steps one timer at a time.
 */
#include "HttpTestServer.h"

#include <QTcpSocket>
#include <QTimer>

THttpTestServer::THttpTestServer()
{
    // Port 0 lets the system pick a free one; Url reads it back.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = nextPendingConnection())
            connect(s, &QTcpSocket::readyRead, s, [this, s] { Answer(s); });
    });
}

QString THttpTestServer::Url(const char* path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QLatin1String(path));
}

QByteArray THttpTestServer::Head(int status, const QByteArray& contentType, qsizetype length)
{
    QByteArray h = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nConnection: close\r\n";
    if (!contentType.isEmpty())
        h += "Content-Type: " + contentType + "\r\n";
    return h + "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

QList<THttpTestServer::TStep> THttpTestServer::Reply(int status, const QByteArray& body,
                                                     const QByteArray& contentType)
{
    return {{Head(status, contentType, body.size()) + body}};
}

void THttpTestServer::Answer(QTcpSocket* s)
{
    QByteArray& request = FRequests[s];
    request += s->readAll();
    // A header may arrive in pieces, so an incomplete one waits for the next readyRead.
    if (!request.contains("\r\n\r\n"))
        return;
    // "GET /a HTTP/1.1" gives "/a".
    const QByteArray path = request.split(' ').value(1);
    ++Hits[path];
    Play(s, Routes.value(path, {{Head(404, "text/plain", 4) + "gone"}, {{}, 0, true}}), 0);
}

void THttpTestServer::Play(QPointer<QTcpSocket> s, QList<TStep> steps, int index)
{
    // The guarded pointer is null once the socket is deleted, which ends the script quietly.
    if (!s || index >= steps.size()) {
        if (s)
            s->disconnectFromHost();
        return;
    }
    const TStep step = steps[index];
    QTimer::singleShot(step.PauseMs, s, [this, s, steps, index, step] {
        if (step.Close) {
            s->abort();
            return;
        }
        s->write(step.Bytes);
        Play(s, steps, index + 1);
    });
}
