#pragma once
// What the fuzz programs share: the application object Qt needs, and a loopback server that answers every
// connection with the bytes it is given and closes it.

#include <QApplication>
#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace FuzzSupport {

// Made once, before the first input, on the offscreen platform.
inline void MakeApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

inline QByteArray Bytes(const uint8_t* AData, size_t ASize)
{
    return QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize));
}

// The input as the file AName in a folder of the program's own, for parsers that read by path; empty when it
// cannot be written.
inline QString InputFile(const QString& AName, const uint8_t* AData, size_t ASize)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(AName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Bytes(AData, ASize)) != qint64(ASize))
        return {};
    return path;
}

// Takes the request (up to its blank line), sends Reply and closes the connection, so every transfer ends.
class TLoopbackResponder : public QTcpServer {
public:
    QByteArray Reply;

    TLoopbackResponder()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                auto request = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    *request += socket->readAll();
                    if (!request->contains("\r\n\r\n"))
                        return;
                    request->clear();
                    socket->write(Reply);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString Url(const char* APath) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QLatin1String(APath));
    }
};

}  // namespace FuzzSupport
