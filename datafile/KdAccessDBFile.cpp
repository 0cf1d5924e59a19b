/*
 * Backs a data-file generation that can be opened and read but not written: it hands out the
 * connection for reading, and the operations that would write end in an exception. The password
 * affix and the scrambler seed live in two process-wide settings. The header's GetRealPassword and
 * GetEncryptionSeed read them anew at each call, so a changed setting must be in place before the
 * file it concerns is opened.
 */
#include "KdAccessDBFile.h"

#include "qxAccessDB.h"

namespace {

// The settings' defaults: this system's own constants for its Access generations.
QString& Affix1()
{
    // Made at the first call and handed out by reference, so the getter and the setter work on the
    // same string whatever the order of static initialisation.
    static QString affix = QStringLiteral("Tk1#");
    return affix;
}
int& Seed1()
{
    static int seed = 0x5B;
    return seed;
}

}  // namespace

QString TKdAccessDBFile::FileFlag() { return QStringLiteral("{6F1C2A4E-93B7-4D05-A8E2-7C3B5D9E1F40}"); }
QString TKdAccessDBFile::PasswordAffix1() { return Affix1(); }
void TKdAccessDBFile::SetPasswordAffix1(const QString& AValue) { Affix1() = AValue; }
int TKdAccessDBFile::EncryptionSeed1() { return Seed1(); }
void TKdAccessDBFile::SetEncryptionSeed1(int AValue) { Seed1() = AValue; }

// AWhat opens the message's sentence, so callers pass it with a capital letter. The throw on every
// path is what lets the void overrides above and below consist of this one call.
void TKdAccessDBFile::NotAvailable(const QString& AWhat)
{
    throw EKdDBFileException(QStringLiteral("%1 is not available for Access data files: they are only read, to be "
                                            "upgraded.")
                                 .arg(AWhat));
}

void TKdAccessDBFile::CreateDatabaseFile(const QString&, const QString&)
{
    NotAvailable(QStringLiteral("Creating a file"));
}
void TKdAccessDBFile::CreateTables(TqxConnectionBase&) { NotAvailable(QStringLiteral("Creating a file")); }
std::unique_ptr<TqxConnectionBase> TKdAccessDBFile::CreateConnection()
{
    return std::make_unique<TqxAccessConnection>();
}

void TKdAccessDBFile::DoCompact(const QString&, const QString&, const QString&, const QString&, const QString&)
{
    NotAvailable(QStringLiteral("Compacting"));
}

void TKdAccessDBFile::DoChangeFilePassword(const QString&, const QString&, const QString&, const QString&,
                                           const QString&)
{
    NotAvailable(QStringLiteral("Changing the password"));
}

void TKdAccessDBFile::DoRepair(const QString&, const QString&, const QString&, const QString&, const QString&)
{
    NotAvailable(QStringLiteral("Repairing"));
}
