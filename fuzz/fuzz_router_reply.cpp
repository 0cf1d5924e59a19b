// The home router's replies to the server manager's UPnP client, from a fake router on the loopback address only:
// the first byte picks the task, the rest is the reply, a discovery datagram or the whole HTTP answer (device
// description, SOAP replies). The router's own address is never taken from the input, so nothing else is reached.
#include "FakeGateway.h"
#include "FuzzSupport.h"

#include <QElapsedTimer>
#include <functional>
#include <memory>

namespace {

struct TFixture {
    TFakeGateway Gateway;
    FuzzSupport::TLoopbackResponder Http;
    std::unique_ptr<TAutoNAT> Client;
    bool Ended = false;

    TFixture()
    {
        TAutoNAT::SetDiscoveryRoute(Gateway.Route());
        Client = NewClient();
        // One router found for the HTTP tasks: the fake router at the loopback responder.
        Gateway.SearchReplies = {
            TFakeGateway::SearchReply("http://127.0.0.1:" + QByteArray::number(Http.serverPort()) + "/rootDesc.xml",
                                      "uuid:igd-1::upnp:rootdevice")};
        Run([this] { return Client->SearchRouter(); }, -1);
    }
    std::unique_ptr<TAutoNAT> NewClient()
    {
        auto client = std::make_unique<TAutoNAT>();
        client->OnTaskSuccess = [this](TAutoNAT*) { Ended = true; };
        client->OnTaskFail = [this](TAutoNAT*) { Ended = true; };
        return client;
    }
    // Runs events until the task ends or, with AQuietMs >= 0, for that long after it started: a discovery reply
    // that is not taken leaves the search waiting for its time-out.
    void Run(const std::function<bool()>& AStart, int AQuietMs)
    {
        Ended = false;
        if (!AStart())
            return;
        QElapsedTimer clock;
        clock.start();
        while (!Ended && (AQuietMs < 0 || clock.elapsed() < AQuietMs))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    if (ASize == 0)
        return 0;
    FuzzSupport::MakeApplication();
    static TFixture fixture;
    const QByteArray reply = FuzzSupport::Bytes(AData + 1, ASize - 1);
    TAutoNAT& client = *fixture.Client;
    switch (AData[0] % 5) {
    case 0: {
        // A fresh client, so a reply that chooses a router never leads anywhere.
        std::unique_ptr<TAutoNAT> searching = fixture.NewClient();
        fixture.Gateway.SearchReplies = {reply};
        fixture.Run([&] { return searching->SearchRouter(); }, 20);
        break;
    }
    case 1:
        fixture.Http.Reply = reply;
        fixture.Run([&] { return client.GetControlURL(); }, -1);
        break;
    case 2:
        fixture.Http.Reply = reply;
        fixture.Run([&] { return client.GetExternalIp(); }, -1);
        break;
    case 3:
        fixture.Http.Reply = reply;
        fixture.Run(
            [&] {
                return client.AddNatMapping(QStringLiteral("Tarvin"), 3050, QStringLiteral("TCP"), 3050,
                                            QStringLiteral("192.168.1.20"));
            },
            -1);
        break;
    default:
        fixture.Http.Reply = reply;
        fixture.Run([&] { return client.DeleteNatMapping(3050, QStringLiteral("TCP")); }, -1);
        break;
    }
    return 0;
}
