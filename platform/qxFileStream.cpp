/*
 * Opens a file by descriptor, locks it according to the sharing right, and only then hands the
 * descriptor to QFile. The constructor either finishes with an open, locked stream or closes the
 * descriptor and throws through Fail.
 */
#include "qxFileStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemMessage(int AError)
{
    if (AError == EWOULDBLOCK)
        return QStringLiteral("The process cannot access the file because it is being used by another process.");
    return QString::fromLocal8Bit(std::strerror(AError));
}

[[noreturn]] void Fail(bool ACreate, const QString& AFileName, int AError)
{
    const QString text =
        QStringLiteral("Cannot %1 file \"%2\". %3")
            .arg(ACreate ? QStringLiteral("create") : QStringLiteral("open"), AFileName, SystemMessage(AError));
    if (ACreate)
        throw EFCreateError(text);
    throw EFOpenError(text);
}

}  // namespace

TFileStream::TFileStream(const QString& AFileName, std::uint16_t AMode)
{
    // All eight high bits must be set. fmCreate with fmShareDenyNone is 0xFF40, which leaves
    // 0x0040 as the sharing right.
    const bool create = (AMode & fmCreate) == fmCreate;
    const std::uint16_t access = AMode & 0x0003;
    const std::uint16_t share = AMode & 0x00F0;

    int flags = O_CLOEXEC;
    QIODevice::OpenMode qtMode;
    if (create) {
        flags |= O_RDWR | O_CREAT;
        qtMode = QIODevice::ReadWrite;
    } else if (access == fmOpenWrite) {
        flags |= O_WRONLY;
        qtMode = QIODevice::WriteOnly;
    } else if (access == fmOpenReadWrite) {
        flags |= O_RDWR;
        qtMode = QIODevice::ReadWrite;
    } else {
        flags |= O_RDONLY;
        qtMode = QIODevice::ReadOnly;
    }

    const QByteArray path = QFile::encodeName(AFileName);
    const int fd = ::open(path.constData(), flags, 0666);
    if (fd < 0)
        Fail(create, AFileName, errno);
    // QFile does not own the descriptor yet, so it is closed by hand. The error is passed by value
    // because close may change errno.
    auto failWith = [&](int AError) {
        ::close(fd);
        Fail(create, AFileName, AError);
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        failWith(errno);
    // A folder can be opened for reading without an error, so it has to be turned away here.
    if (S_ISDIR(st.st_mode))
        failWith(EISDIR);
    const bool shared = share == fmShareDenyWrite || share == fmShareDenyNone;
    if (::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0)
        failWith(errno);
    if (create && ::ftruncate(fd, 0) != 0)
        failWith(errno);

    // Opening by descriptor sets no name; FlushFileBuffers needs it for its message.
    setFileName(AFileName);
    if (!open(fd, qtMode, QFileDevice::AutoCloseHandle))
        failWith(EIO);
}

TFileStream::~TFileStream() { close(); }

void TFileStream::FlushFileBuffers()
{
    // flush empties QFile's own buffer into the system first; fsync would not see that data
    // otherwise.
    if (!flush() || ::fsync(handle()) != 0)
        throw EInOutError(QStringLiteral("Cannot write file \"%1\" to disk. %2").arg(fileName(), SystemMessage(errno)));
}
