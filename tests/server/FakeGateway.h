#pragma once
// A home router for tests, on 127.0.0.1 only: it answers discovery datagrams on a loopback UDP port with the
// replies it is given, and serves its device description and SOAP replies over HTTP (THttpTestServer).
// Route() points TAutoNAT's discovery at it.

#include "AutoNAT.h"
#include "HttpTestServer.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

class TFakeGateway {
public:
    THttpTestServer Http;
    // Sent back, in order, for every discovery datagram; "<PORT>" becomes the HTTP port.
    QList<QByteArray> SearchReplies;
    QList<QByteArray> Datagrams;

    TFakeGateway()
    {
        FUdp.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&FUdp, &QUdpSocket::readyRead, &FUdp, [this] {
            while (FUdp.hasPendingDatagrams()) {
                const QNetworkDatagram d = FUdp.receiveDatagram();
                Datagrams << d.data();
                for (QByteArray reply : SearchReplies)
                    FUdp.writeDatagram(reply.replace("<PORT>", QByteArray::number(Http.serverPort())),
                                       d.senderAddress(), quint16(d.senderPort()));
            }
        });
    }
    TAutoNAT::TDiscoveryRoute Route() const
    {
        TAutoNAT::TDiscoveryRoute route;
        route.GroupAddress = QStringLiteral("127.0.0.1");
        route.GroupPort = FUdp.localPort();
        route.LocalAddress = QStringLiteral("127.0.0.1");
        route.FirstLocalPort = 0;
        return route;
    }
    static QByteArray SearchReply(const QByteArray& ALocation, const QByteArray& AUSN)
    {
        return "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\nST: upnp:rootdevice\r\nUSN: " + AUSN +
               "\r\nEXT:\r\nSERVER: Test/1.0 UPnP/1.0 FakeIGD/2.1\r\nLOCATION: " + ALocation + "\r\n\r\n";
    }
    // A device description: the gateway, its WAN device and connection device, and one connection service.
    static QByteArray Description(const QByteArray& AServiceType, const QByteArray& AControlURL,
                                  const QByteArray& AURLBase = {}, bool AWithConnectionDevice = true)
    {
        QByteArray x = "<?xml version=\"1.0\"?>\r\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\">\r\n";
        if (!AURLBase.isEmpty())
            x += "<URLBase>" + AURLBase + "</URLBase>\r\n";
        x += "<device><deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>\r\n"
             "<serviceList><service><serviceType>urn:schemas-upnp-org:service:Layer3Forwarding:1</serviceType>"
             "<controlURL>/ctl/L3F</controlURL></service></serviceList>\r\n"
             "<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>\r\n"
             "<deviceList><device>";
        if (AWithConnectionDevice)
            x += "<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>\r\n";
        x += "<serviceList><service><serviceType>" + AServiceType +
             "</serviceType>\r\n"
             "<serviceId>urn:upnp-org:serviceId:WANConn1</serviceId>\r\n<controlURL>" +
             AControlURL +
             "</controlURL>\r\n<eventSubURL>/evt/IPConn</eventSubURL></service></serviceList>\r\n"
             "</device></deviceList></device></deviceList></device></root>\r\n";
        return x;
    }
    static QByteArray Ok(const QByteArray& ABody = {})
    {
        return THttpTestServer::Head(200, "text/xml; charset=\"utf-8\"", ABody.size()).replace(" X\r\n", " OK\r\n") +
               ABody;
    }

private:
    QUdpSocket FUdp;
};
