#pragma once
// Small database helpers shared by the record layer, the data-file management and the connection dialogs: the
// null identifier and null date-time, and the text form of a data source, "server:file", whose server part may
// carry a port, "host/port".

#include "qxDateTime.h"

#include <QString>
#include <cstdint>

namespace TDBUtils {

constexpr int DefaultServerPort = 3050;

bool IsNullID(std::int32_t AID);
bool IsNullDate(TDateTime ADate);
bool IsNullTime(TDateTime ATime);
bool IsNullDateTime(TDateTime ADateTime);

// AServer, ":" and ADatabaseFile.
QString GenerateDataSource(const QString& AServer, const QString& ADatabaseFile);
// Splits at the first colon when the part before it names a server ("host" or "host/port"): not a drive letter
// ("C:\Data\a.fdb"), not part of a local path ("/home/me/a:b.fdb"). Otherwise the server is empty and the whole
// text is the file.
void ExtractDataSource(const QString& ADataSource, QString& AServer, QString& ADatabaseFile);
bool DataSourceContainsServerInfo(const QString& ADataSource);
// "host/port" into its parts; without a numeric last part the whole text is the host and the port 3050.
void ExtractServerPort(const QString& AServerPort, QString& AServer, int& APort);
// True when the host part names this computer: "localhost", "127.0.0.1", one of its IPv4 addresses or its host
// name, ignoring letter case.
bool IsLocalHostServer(const QString& AServer);
// For a server on this computer: its host, with "/" and the database server's port of the shared options when
// that is not 3050. Any other server unchanged.
QString GetRealLocalHostServer(const QString& AServer);
QString GetRealLocalHostServer(const QString& AServer, int ADBPort);

}  // namespace TDBUtils
