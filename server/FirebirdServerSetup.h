#pragma once
// TFirebirdServerSetup: gives the database server a free pair of TCP ports, written into its configuration file
// "firebird.conf" and into the shared options, so the desktop programs and the server manager use the same ports.
// Runs when the server manager is started with "firebirdsetup". The user's file is never lost: the new text goes
// to a file beside it that then replaces it, keeping its owner, mode, line breaks and every byte not changed.

#include <QString>
#include <QStringList>
#include <functional>

namespace TFirebirdServerSetup {

// The server's two services, in the order they are stopped and started.
QString GuardianService();
QString ServerService();

// With a folder, sets up the firebird.conf in it; with an empty path, each of StandardFolders in turn.
// Never raises: a folder whose work fails is left as it was, its services started again. Answers what failed,
// one message a folder (the lines to set by hand when the file cannot be written); empty when all went well.
QString Execute(const QString& AFirebirdPath);
// The work for one folder: nothing when it holds no firebird.conf. Answers the failure's message or nothing.
QString SetupFolder(const QString& APath);

// Where the installed server keeps its configuration (Debian's Firebird 3: "/etc/firebird/3.0/").
QStringList StandardFolders();
void SetStandardFolders(const QStringList& AFolders);

// The first p of 3050, 3052, ... 65534 for which neither p nor p + 1 is in use; 0 when there is none.
int FindFreePortPair();
// Tests replace the test of a taken port (TNetworkUtils::PortInUse); an empty function puts it back.
void SetPortInUseTest(std::function<bool(int APort)> ATest);

// The configuration text with "RemoteServiceName" commented out and the service and auxiliary ports set to
// APort and APort + 1; settings it replaces stay as comment lines. Line breaks keep the text's own style.
QString SetPortsInConfig(const QString& AText, int APort);

}  // namespace TFirebirdServerSetup
