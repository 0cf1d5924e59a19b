#pragma once
// XDG desktop entries (".desktop" files): what stands here for shell shortcuts, the Startup folder and the
// program half of a file-type association. Only the few keys the system writes are known.

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace TDesktopEntry {

using TKeys = QVector<QPair<QString, QString>>;

// The Exec value of a program with its arguments: arguments with reserved characters quoted, "%" doubled.
// The value still needs EscapeValue before it goes into the file.
QString ExecLine(const QString& AProgram, const QStringList& AArguments);
// A string value with backslash, line breaks and tabs escaped as the format wants.
QString EscapeValue(const QString& AValue);

// Writes the group "Desktop Entry" with the keys in order; the values are escaped here. False on any error.
bool Write(const QString& AFile, const TKeys& AKeys);
// True when the file exists and its first group is "Desktop Entry".
bool IsDesktopEntry(const QString& AFile);

}  // namespace TDesktopEntry
