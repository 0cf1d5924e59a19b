#pragma once
// A small disk for the full-disk tests: a tmpfs mounted on a folder (which needs root or CAP_SYS_ADMIN), filled to
// its last byte on demand, unmounted when the object goes.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace TestSupport {

class TSmallDisk {
public:
    // Mounts ASizeMiB of tmpfs on AFolder (made when missing); Mounted() tells whether it could, Error() why not.
    TSmallDisk(const QString& AFolder, int ASizeMiB) : FFolder(QDir(AFolder).absolutePath() + QLatin1Char('/'))
    {
        QDir().mkpath(FFolder);
        const QByteArray options = "size=" + QByteArray::number(ASizeMiB) + "m,mode=0700";
        if (mount("tmpfs", QFile::encodeName(FFolder).constData(), "tmpfs", 0, options.constData()) == 0)
            FMounted = true;
        else
            FError = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~TSmallDisk()
    {
        if (FMounted)
            umount2(QFile::encodeName(FFolder).constData(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool Mounted() const { return FMounted; }
    const QString& Error() const { return FError; }
    // The folder, with a closing slash.
    const QString& Folder() const { return FFolder; }
    // Takes the free space to its last byte.
    void Fill()
    {
        QFile filler(FFolder + QStringLiteral("filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    void Free() { QFile::remove(FFolder + QStringLiteral("filler")); }

private:
    QString FFolder;
    bool FMounted = false;
    QString FError;
};

}  // namespace TestSupport
