#pragma once
// A CSV file of event rows (subject, place, start and end as date and time, a group) that the import benchmarks
// share: written once per folder and row count, the header of the event list's column captions.

#include <QChar>
#include <QDir>
#include <QFile>
#include <QString>
#include <stdexcept>

inline QString EventsCSVFile(const QString& AFolder, int ARows)
{
    const QString path = QDir(AFolder).filePath(QStringLiteral("events%1.csv").arg(ARows));
    if (QFile::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the CSV file");
    file.write("Subject,Location,Start Date,Start Time,End Date,End Time,Group\r\n");
    for (int i = 0; i < ARows; ++i)
        file.write(QStringLiteral("\"Event %1, planned\",Room %2,2030-01-%3,09:%4,2030-01-%3,10:%4,Folder %2\r\n")
                       .arg(i)
                       .arg(i % 10)
                       .arg(1 + i % 28, 2, 10, QChar('0'))
                       .arg(i % 60, 2, 10, QChar('0'))
                       .toUtf8());
    return path;
}
