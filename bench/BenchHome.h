#pragma once
// Points the home and the per-user folders at a temporary one for the life of a benchmark program, so a benchmark
// that starts the settings, or a first start that makes its file in the documents folder, never writes into the
// real user's folders.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline void UseTemporaryUserFolders()
{
    static QTemporaryDir home;
    if (!home.isValid())
        return;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, QFile::encodeName(home.path() + '/' + QString::fromLatin1(name)));
    qputenv("HOME", QFile::encodeName(home.path()));
}
