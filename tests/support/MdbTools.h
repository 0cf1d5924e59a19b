#pragma once
// The mdbtools programs run on a Jet file, as readers we did not write: what they print, and what mdb-export
// prints for rows the tests' writer wrote.

#include "JetFileWriter.h"

#include <QString>
#include <QStringList>

namespace MdbTools {

// What the program printed on standard output; fails the test when it is missing (scripts/setup installs mdbtools)
// or fails.
QString Run(const QString& AProgram, const QStringList& AArguments);
// A table's rows as mdb-export prints them with ExportArguments(): no header, binary values in hexadecimal,
// control characters escaped, dates to the second (mdbtools prints none before 1899-12-30).
QString Export(const TJetFileWriter::TTable& ATable);
QStringList ExportArguments(const QString& AFile, const QString& ATable);

}  // namespace MdbTools
