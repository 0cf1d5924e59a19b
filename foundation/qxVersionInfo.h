#pragma once
// Version information of a program file: the four-part file and product versions and the standard text entries.
// Linux executables carry no version resource, so each program of the system has its resource compiled in and
// installs it at start (SetProgramResource); without that, the running program has the TarvinCalendar resource
// built from the project version. Any other file has no version information.

#include "qxObject.h"

#include <QList>
#include <QPair>
#include <QString>
#include <array>

struct TVersionResource {
    std::array<quint16, 4> FileVersion{};  // major, minor, release, build
    std::array<quint16, 4> ProductVersion{};
    QList<QPair<QString, QString>> Entries;  // text entries by key, e.g. ("ProductName", "TarvinCalendar")
};

class TqxVersionInfo : public TObject {
public:
    // Reads AFile's resource when AFile names an existing file, else the running program's.
    explicit TqxVersionInfo(const QString& AFile = QString());

    bool VersionInfoAvailable() const { return FVersionInfoAvailable; }
    const QString& CompanyName() const { return FCompanyName; }
    const QString& FileDescription() const { return FFileDescription; }
    const QString& FileVersion() const { return FFileVersion; }
    const QString& InternalName() const { return FInternalName; }
    const QString& Copyright() const { return FLegalCopyright; }
    const QString& Trademarks() const { return FLegalTrademarks; }
    const QString& OriginalFilename() const { return FOriginalFilename; }
    const QString& ProductName() const { return FProductName; }
    const QString& ProductVersion() const { return FProductVersion; }
    const QString& Comments() const { return FComments; }
    int FileMajorVer() const { return FFileMajorVer; }
    int FileMinorVer() const { return FFileMinorVer; }
    int FileReleaseVer() const { return FFileReleaseVer; }
    int FileBuildVer() const { return FFileBuildVer; }
    int ProductMajorVer() const { return FProductMajorVer; }
    int ProductMinorVer() const { return FProductMinorVer; }
    int ProductReleaseVer() const { return FProductReleaseVer; }
    int ProductBuildVer() const { return FProductBuildVer; }

    // Any text entry, read again; empty when the file has no version information or no such entry.
    QString GetCustomKeyValue(const QString& AKey) const;
    // "5.01 (Build 123)" (TqxUtils::FormatVersion).
    QString FormattedFileVersion() const;
    QString FormattedProductVersion() const;

    // An empty name means the running program.
    static QString GetProductName(const QString& AFile = QString());
    static int GetFileBuildVer(const QString& AFile = QString());

    // The running program's resource; set once at start, before anything reads it.
    static void SetProgramResource(const TVersionResource& AResource);
    // A resource with the project's version and company for a program of the system.
    static TVersionResource ProjectResource(const QString& AProductName, const QString& AFileDescription);

private:
    // The resource of FFile, or false when it has none.
    bool ReadResource(TVersionResource& AResource) const;

    QString FFile;
    bool FVersionInfoAvailable = false;
    qint32 FProductBuildVer = 0;
    qint32 FFileMajorVer = 0;
    qint32 FProductReleaseVer = 0;
    qint32 FFileBuildVer = 0;
    qint32 FProductMajorVer = 0;
    qint32 FFileMinorVer = 0;
    qint32 FFileReleaseVer = 0;
    qint32 FProductMinorVer = 0;
    QString FLegalCopyright;
    QString FOriginalFilename;
    QString FComments;
    QString FInternalName;
    QString FCompanyName;
    QString FProductName;
    QString FProductVersion;
    QString FLegalTrademarks;
    QString FFileDescription;
    QString FFileVersion;
};
