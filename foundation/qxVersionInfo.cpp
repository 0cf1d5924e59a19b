/*
 * Answers version questions from a resource compiled into the running program, since the file
 * itself is never parsed. One process-wide slot holds that resource: SetProgramResource fills it,
 * or the first read fills it with a default. The constructor settles on a file, asks ReadResource
 * whether it is the running program, and copies the entries and numbers into fields; the getters
 * then serve those copies. A program with its own resource must therefore install it before it
 * constructs the first object.
 */
#include "qxVersionInfo.h"

#include "qxValueUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <optional>

#ifndef TARVIN_VERSION_MAJOR
#error "The build gives the project version (TARVIN_VERSION_MAJOR ... TARVIN_BUILD_NUMBER)."
#endif

namespace {

// The static lives inside the function, so it is ready whenever it is first asked for. An empty
// optional means that nothing has been installed or built yet.
std::optional<TVersionResource>& ProgramResource()
{
    static std::optional<TVersionResource> resource;
    return resource;
}

const TVersionResource& CurrentProgramResource()
{
    auto& resource = ProgramResource();
    // The default stays in the slot after the first read. A later SetProgramResource still
    // replaces it, but objects already constructed keep the fields they copied.
    if (!resource)
        resource = TqxVersionInfo::ProjectResource(QStringLiteral("TarvinCalendar"), QStringLiteral("TarvinCalendar"));
    return *resource;
}

QString RunningProgramFile()
{
    // Qt knows the program's path only while an application object exists; before that, the link
    // the Linux kernel keeps for the process is resolved instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString EntryOf(const TVersionResource& AResource, const QString& AKey)
{
    for (const auto& [key, value] : AResource.Entries)
        if (key == AKey)
            return value;
    return QString();
}

}  // namespace

// A name that leads to no file falls back to the running program and yields its data, while an
// existing file of another program leaves the texts empty and the numbers 0.
TqxVersionInfo::TqxVersionInfo(const QString& AFile)
    : FFile(!AFile.isEmpty() && QFileInfo(AFile).isFile() ? AFile : RunningProgramFile())
{
    TVersionResource resource;
    FVersionInfoAvailable = ReadResource(resource);
    if (!FVersionInfoAvailable)
        return;
    FCompanyName = EntryOf(resource, QStringLiteral("CompanyName"));
    FFileDescription = EntryOf(resource, QStringLiteral("FileDescription"));
    FFileVersion = EntryOf(resource, QStringLiteral("FileVersion"));
    FInternalName = EntryOf(resource, QStringLiteral("InternalName"));
    FLegalCopyright = EntryOf(resource, QStringLiteral("LegalCopyright"));
    FLegalTrademarks = EntryOf(resource, QStringLiteral("LegalTrademarks"));
    FOriginalFilename = EntryOf(resource, QStringLiteral("OriginalFilename"));
    FProductName = EntryOf(resource, QStringLiteral("ProductName"));
    FProductVersion = EntryOf(resource, QStringLiteral("ProductVersion"));
    FComments = EntryOf(resource, QStringLiteral("Comments"));
    FFileMajorVer = resource.FileVersion[0];
    FFileMinorVer = resource.FileVersion[1];
    FFileReleaseVer = resource.FileVersion[2];
    FFileBuildVer = resource.FileVersion[3];
    FProductMajorVer = resource.ProductVersion[0];
    FProductMinorVer = resource.ProductVersion[1];
    FProductReleaseVer = resource.ProductVersion[2];
    FProductBuildVer = resource.ProductVersion[3];
}

bool TqxVersionInfo::ReadResource(TVersionResource& AResource) const
{
    // Both paths are made canonical, so a relative path or a symbolic link to the program still
    // matches. An unresolvable path comes back empty, and two empty paths would compare equal,
    // hence the test for empty first.
    const QString self = QFileInfo(RunningProgramFile()).canonicalFilePath();
    if (self.isEmpty() || QFileInfo(FFile).canonicalFilePath() != self)
        return false;
    AResource = CurrentProgramResource();
    return true;
}

QString TqxVersionInfo::GetCustomKeyValue(const QString& AKey) const
{
    TVersionResource resource;
    return ReadResource(resource) ? EntryOf(resource, AKey) : QString();
}

QString TqxVersionInfo::FormattedFileVersion() const
{
    return TqxUtils::FormatVersion(FFileMajorVer, FFileMinorVer, FFileReleaseVer, FFileBuildVer);
}

QString TqxVersionInfo::FormattedProductVersion() const
{
    return TqxUtils::FormatVersion(FProductMajorVer, FProductMinorVer, FProductReleaseVer, FProductBuildVer);
}

QString TqxVersionInfo::GetProductName(const QString& AFile) { return TqxVersionInfo(AFile).ProductName(); }

int TqxVersionInfo::GetFileBuildVer(const QString& AFile) { return TqxVersionInfo(AFile).FileBuildVer(); }

void TqxVersionInfo::SetProgramResource(const TVersionResource& AResource) { ProgramResource() = AResource; }

TVersionResource TqxVersionInfo::ProjectResource(const QString& AProductName, const QString& AFileDescription)
{
    TVersionResource resource;
    // The braces refuse narrowing, so a version constant above 65535 does not compile.
    resource.FileVersion = {TARVIN_VERSION_MAJOR, TARVIN_VERSION_MINOR, TARVIN_VERSION_RELEASE, TARVIN_BUILD_NUMBER};
    resource.ProductVersion = resource.FileVersion;
    const QString version = QStringLiteral("%1.%2.%3.%4")
                                .arg(TARVIN_VERSION_MAJOR)
                                .arg(TARVIN_VERSION_MINOR)
                                .arg(TARVIN_VERSION_RELEASE)
                                .arg(TARVIN_BUILD_NUMBER);
    resource.Entries = {
        {QStringLiteral("CompanyName"), QStringLiteral("Tarvin Software")},
        {QStringLiteral("FileDescription"), AFileDescription},
        {QStringLiteral("FileVersion"), version},
        {QStringLiteral("InternalName"), AProductName},
        {QStringLiteral("OriginalFilename"), AProductName},
        {QStringLiteral("ProductName"), AProductName},
        {QStringLiteral("ProductVersion"), version},
    };
    return resource;
}
