/*
 * Read accepts a key only after checking the opened file, and Get builds on it: it reads first,
 * makes a key when that yields nothing, and reads again if another program stored one meanwhile. A
 * new key reaches its final name only by a move, so readers do not meet a half-written one.
 */
#include "qxUserKey.h"

#include "qxException.h"
#include "qxFileUtils.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <array>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Four words of 8 digits give the 32 digits IsKey demands; change both together.
constexpr int KeyWords = 4;  // 128 random bits

bool IsKey(const QString& AText)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9A-F]{32}$"));
    return digits.match(AText).hasMatch();
}

}  // namespace

namespace TqxUserKey {

QString Read(const QString& AKeyFile)
{
    const int fd = ::open(QFile::encodeName(AKeyFile).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat info {};
    // Checks the open descriptor rather than the path, so the file examined is the one read even
    // if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return {};
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    char buffer[128];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    const QString key = QString::fromLatin1(buffer, n > 0 ? n : 0).trimmed();
    return IsKey(key) ? key : QString();
}

QString Get(const QString& AKeyFile)
{
    if (QString key = Read(AKeyFile); !key.isEmpty())
        return key;
    std::array<quint32, KeyWords> words{};
    QRandomGenerator::system()->generate(words.begin(), words.end());
    QString made;
    // Padding keeps leading zeros: 0xAB becomes 000000AB. Without it the key could be too short
    // for IsKey.
    for (const quint32 w : words)
        made += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0')).toUpper();
    const QString part =
        AKeyFile + QStringLiteral(".%1.part").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    TFileUtils::CreatePrivateFile(part, made.toLatin1() + '\n');
    // Cleans up on every way out, exceptions included; after a successful move there is nothing
    // left to remove.
    const auto removePart = qScopeGuard([&part] { QFile::remove(part); });
    try {
        TFileUtils::MoveFile(part, AKeyFile, false);
        return made;
    } catch (const EInOutError&) {
        if (QString key = Read(AKeyFile); !key.isEmpty())
            return key;
    }
    // Reached when the name is taken but holds no valid key; a failure here goes to the caller.
    TFileUtils::MoveFile(part, AKeyFile, true);
    return made;
}

}  // namespace TqxUserKey
