// A CSV import file of any bytes: decoded as the import decodes it, its header and records walked.
#include "CSVFileReader.h"
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    // In memory where the system offers it: a stalled disk must not count as a slow input.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isDir()
                                 ? QStringLiteral("/dev/shm/fuzz_csv-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_csv-XXXXXX"));
    const QString file = dir.path() + QStringLiteral("/import.csv");
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(AData), qint64(ASize)) != qint64(ASize))
            std::abort();
    }
    TCSVFileReader reader(file);
    int walked = 0;
    for (reader.First(); !reader.Eof(); reader.Next()) {
        for (int i = 0; i < reader.GetFieldCount(); ++i)
            (void)reader.GetFieldValue(i);
        ++walked;
    }
    if (walked != reader.GetRecordCount())
        std::abort();
    return 0;
}
