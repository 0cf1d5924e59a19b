#pragma once
// A small HTTP server on 127.0.0.1 answering each path with a script of writes, pauses and a close; unknown paths
// get 404. It counts the requests per path. It runs on the thread's event loop, which the synchronous GET of the
// code under test keeps turning.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

class THttpTestServer : public QTcpServer {
public:
    struct TStep {
        QByteArray Bytes;
        int PauseMs = 0;  // before these bytes
        bool Close = false;
    };
    QMap<QByteArray, QList<TStep>> Routes;
    QMap<QByteArray, int> Hits;

    THttpTestServer();
    QString Url(const char* path) const;
    static QByteArray Head(int status, const QByteArray& contentType, qsizetype length);
    // A whole answer in one write.
    static QList<TStep> Reply(int status, const QByteArray& body, const QByteArray& contentType = "text/plain");

private:
    void Answer(QTcpSocket* s);
    void Play(QPointer<QTcpSocket> s, QList<TStep> steps, int index);

    QMap<QTcpSocket*, QByteArray> FRequests;
};
