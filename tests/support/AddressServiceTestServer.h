#pragma once
// The maker's address service on loopback: keeps what a server manager publishes ("u/<kind>_<id>_<value>") per
// server id, and answers "u/info_<id>" with it in the text form of the shared options (section "General") and
// "u/ip" with the caller's public address.

#include "HttpTestServer.h"

#include <QMap>
#include <QUrl>

class TAddressServiceTestServer {
public:
    THttpTestServer Http;
    QByteArray CallerAddress = "203.0.113.9";
    // Server id -> key of the shared options ("IP", "LocalIP", "DBPort", "DBFile", ...) -> value as sent.
    QMap<QString, QMap<QString, QString>> Published;

    TAddressServiceTestServer()
    {
        Http.Handler = [this](const QByteArray& ARequest) { return Answer(ARequest); };
    }
    // The base address, as the shared options' "AddressServiceURL" holds it.
    QString Url() const { return Http.Url("/svc/"); }

private:
    THttpTestServer::TScript Answer(const QByteArray& ARequest)
    {
        static const QMap<QString, QString> keys = {{"ip", "IP"},     {"li", "LocalIP"},  {"dp", "DBPort"},
                                                    {"df", "DBFile"}, {"hn", "HostName"}, {"e", "Email"}};
        const QString path = QString::fromLatin1(ARequest.split(' ').value(1));
        const QString request = path.mid(path.indexOf(QStringLiteral("/u/")) + 3);
        QByteArray body;
        if (request == QStringLiteral("ip")) {
            body = CallerAddress;
        } else if (request.startsWith(QStringLiteral("info_"))) {
            body = "[General]\r\n";
            const QMap<QString, QString> values = Published.value(request.mid(5));
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                body += (it.key() + '=' + it.value() + QStringLiteral("\r\n")).toUtf8();
        } else {
            const QStringList parts = request.split('_');
            if (parts.size() >= 3 && keys.contains(parts[0])) {
                const QString id = QUrl::fromPercentEncoding(parts[1].toLatin1());
                Published[id][keys.value(parts[0])] = parts.mid(2).join('_');
                body = id.toUtf8() + ":ok";
            }
        }
        return {{THttpTestServer::Head(200, "text/plain", body.size()) + body}};
    }
};
