#pragma once
// A small HTTP server on 127.0.0.1 for tests: each request (read whole, its body by its Content-Length) is kept in
// Requests and answered with a script of writes, pauses and a close, chosen by its path in Routes or by Handler.
// A path without a route gets a 404.

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

class THttpTestServer : public QTcpServer {
public:
    struct TStep {
        QByteArray Bytes;
        int PauseMs = 0;  // before these bytes
        bool Close = false;
    };
    using TScript = QList<TStep>;

    QMap<QByteArray, TScript> Routes;
    // When set, chooses the script of every request (the whole request text) in place of Routes.
    std::function<TScript(const QByteArray& ARequest)> Handler;
    QList<QByteArray> Requests;

    THttpTestServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, s, [this, s] { Answer(s); });
        });
    }
    QString Url(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QLatin1String(path));
    }
    static QByteArray Head(int status, const QByteArray& contentType, qsizetype length)
    {
        QByteArray h = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nConnection: close\r\n";
        if (!contentType.isEmpty())
            h += "Content-Type: " + contentType + "\r\n";
        return h + "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
    }
    // The paths of the requests so far, in order.
    QList<QByteArray> Paths() const
    {
        QList<QByteArray> paths;
        for (const QByteArray& r : Requests)
            paths << r.split(' ').value(1);
        return paths;
    }

private:
    void Answer(QTcpSocket* s)
    {
        if (FAnswered.contains(s))
            return;
        QByteArray& request = FRequests[s];
        request += s->readAll();
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray& line : request.left(end).split('\n'))
            if (line.trimmed().toLower().startsWith("content-length:"))
                length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        if (request.size() < end + 4 + length)
            return;
        FAnswered << s;
        Requests << request;
        const QByteArray path = request.split(' ').value(1);
        TScript steps =
            Handler ? Handler(request) : Routes.value(path, {{Head(404, "text/plain", 4) + "gone"}, {{}, 0, true}});
        Play(s, steps, 0);
    }
    void Play(QPointer<QTcpSocket> s, TScript steps, int index)
    {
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
    QMap<QTcpSocket*, QByteArray> FRequests;
    QList<QTcpSocket*> FAnswered;
};
