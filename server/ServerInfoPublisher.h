#pragma once
// TServerInfoPublisher: publishes the server's addresses, host name, database port, database file and contact
// e-mail to the maker's address service under the server id, so desktop clients outside the network find the
// server. Only values that differ from those last accepted ("TwServer" of the shared options) are sent, and a value
// counts as published only when the service confirms it; a failed request is simply sent again next cycle.
// Requests are plain GETs under TTwOptions::AddressServiceURL; nothing is sent while it is empty.

#include <QString>

// What one cycle of the server manager collected.
struct TServerInfo {
    // The external address the router reported this cycle; empty when it reported none.
    QString ExternalIP;
    QString LocalIP;
    QString HostName;
    int DBPort = 3050;
    QString DBFile;
    QString Email;
    // The first cycle after the program started.
    bool FirstRun = false;
};

namespace TServerInfoPublisher {

// The days an external address learnt from the service stays good when no router reports one.
constexpr int ExternalIPAskDays = 5;

// Sends every changed value: e-mail, external address, LAN address, host name, port, database file.
void PublishServerInfo(const TServerInfo& AInfo);
// Sends the database file alone when it differs from the one last published; true when it was accepted.
bool PublishDBFile(const QString& ADBFile);

// The comparisons with what the service last accepted. Paths are compared exactly: on this system letter case
// tells two files apart.
bool EmailChanged(const QString& AEmail);
bool LocalIPChanged(const QString& ALocalIP);
bool HostNameChanged(const QString& AHostName);
bool DBPortChanged(int ADBPort);
bool DBFileChanged(const QString& ADBFile);
// A router's report that names an address: "0.0.0.0" and texts that are no address do not.
bool IsReportedAddress(const QString& AIP);

}  // namespace TServerInfoPublisher
