#pragma once
// The class library's file stream: a QFile opened with an open mode and sharing rights, closed by its destructor.
//
// Sharing rights are kept with advisory whole-file locks (flock), the locks the embedded database engine takes on
// its files too: an exclusive opening (fmShareExclusive, fmShareDenyRead and fmShareCompat, which the class library
// treats as exclusive) holds an exclusive lock, fmShareDenyWrite and fmShareDenyNone a shared one. So an exclusive
// opening fails while any other stream has the file open, and every opening fails while one holds it exclusively.
// Programs that take no lock are not seen.

#include "qxException.h"

#include <QFile>
#include <QString>
#include <cstdint>

constexpr std::uint16_t fmCreate = 0xFF00;  // create or replace; opened for reading and writing
constexpr std::uint16_t fmOpenRead = 0x0000;
constexpr std::uint16_t fmOpenWrite = 0x0001;
constexpr std::uint16_t fmOpenReadWrite = 0x0002;
constexpr std::uint16_t fmShareCompat = 0x0000;
constexpr std::uint16_t fmShareExclusive = 0x0010;
constexpr std::uint16_t fmShareDenyWrite = 0x0020;
constexpr std::uint16_t fmShareDenyRead = 0x0030;
constexpr std::uint16_t fmShareDenyNone = 0x0040;

class EStreamError : public EInOutError {
public:
    using EInOutError::EInOutError;
};

// The file could not be opened: missing, not permitted, a folder, or locked against the requested sharing.
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// The file could not be created or replaced.
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class TFileStream : public QFile {
public:
    // AMode is an open mode (or fmCreate) combined with one sharing right. Throws EFOpenError, or EFCreateError
    // with fmCreate. With fmCreate the file is emptied only once the lock is held, so a file in use is never lost.
    TFileStream(const QString& AFileName, std::uint16_t AMode);
    ~TFileStream() override;

    // Asks the system to write the file's buffers to disk; throws EInOutError when it cannot.
    void FlushFileBuffers();
};
