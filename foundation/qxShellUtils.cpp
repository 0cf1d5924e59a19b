/*
 * Opens files and links, and writes the desktop entries and MIME packages behind shortcuts and
 * file associations. OpenURL passes confirmed local paths to OpenFile, and OpenFile passes a text
 * that names no existing file but has a scheme to OpenURL. What goes to the desktop's handler
 * passes through OpenOnDesktop, where an installed opener takes the place of QDesktopServices. The
 * opener and the confirmation hook are shared by the whole process. The names of an association
 * come from one function, so creating, checking and deleting it meet the same files.
 */
#include "qxShellUtils.h"

#include "FoundationLog.h"
#include "qxDesktopEntry.h"
#include "qxException.h"
#include "qxIniFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

namespace {

// The function-local static is constructed on first use, so an opener can be set even while other
// static objects are still being initialised.
TShellUtils::TDesktopOpener& Opener()
{
    static TShellUtils::TDesktopOpener opener;
    return opener;
}

TShellUtils::TConfirmOpenHook& ConfirmHook()
{
    static TShellUtils::TConfirmOpenHook hook;
    return hook;
}

// Compares the file's folder with the application's, both with symbolic links resolved. A link in
// the program folder that points elsewhere does not count, nor does a file in a subfolder.
bool InProgramFolder(const QFileInfo& AFile)
{
    return AFile.canonicalPath() == QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
}

// A file the desktop would run rather than show: a desktop entry or Windows program always, and with the
// execute bit binaries, scripts (a "#!" line) and content of no known kind. Documents that merely carry the
// bit, as everything on a FAT stick does, still open.
bool IsRunnable(const QFileInfo& AFile)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(AFile);
    static const char* always[] = {"application/x-desktop", "application/x-ms-dos-executable",
                                   "application/x-msdownload", "application/x-msi", "application/x-java-archive"};
    // inherits also accepts types derived from a listed one, so the list needs only the base
    // types.
    for (const char* name : always)
        if (type.inherits(QLatin1String(name)))
            return true;
    if (!AFile.isExecutable())
        return false;
    static const char* programs[] = {"application/x-executable", "application/x-sharedlib",
                                     "application/x-pie-executable", "application/x-shellscript",
                                     "application/vnd.appimage"};
    for (const char* name : programs)
        if (type.inherits(QLatin1String(name)))
            return true;
    if (type.name() == QLatin1String("application/octet-stream") || type.name() == QLatin1String("text/plain"))
        return true;
    // A file that cannot be read counts as runnable, so doubt leads to the stricter treatment. A
    // file shorter than two bytes cannot match and counts as a document.
    QFile f(AFile.absoluteFilePath());
    return !f.open(QIODevice::ReadOnly) || f.read(2) == "#!";
}

// Whether the process still runs; one that ended and waits for its reaper (a zombie) does not.
bool ProcessRuns(qint64 APid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(APid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The process name stands in parentheses and may itself contain spaces and parentheses, so the
    // last closing one is searched for. The state letter follows two characters on: in "42 (a) b)
    // S 1" the parenthesis is at index 8 and S at 10.
    const qsizetype nameEnd = text.lastIndexOf(')');
    return nameEnd >= 0 && nameEnd + 2 < text.size() && text[nameEnd + 2] != 'Z';
}

// The program is started detached, so it outlives this one and no process object is left behind while it runs.
bool StartAndWait(const QString& AProgram, const QStringList& AArgs, int AWaitMs)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(AProgram, AArgs, QFileInfo(AProgram).absolutePath(), &pid))
        return false;
    const QDeadlineTimer deadline(AWaitMs);
    // No process object stands for a detached program, so its end is noticed by looking into /proc
    // every 10 ms, which blocks the calling thread. The answer is true even when the wait elapses,
    // because the program did start.
    while (ProcessRuns(pid) && !deadline.hasExpired())
        QThread::msleep(10);
    return true;
}

bool HasUrlScheme(const QString& AText)
{
    // At least two characters must precede the colon, so a drive path such as C:\docs is not taken
    // for a link, while mailto: is.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(AText).hasMatch();
}

QString EscapeMailPart(QString AS)
{
    // The percent sign must be replaced first. Otherwise the signs brought in by the other escapes
    // would be escaped again, and "a&b" would end as a%2526b instead of a%26b.
    AS.replace('%', QStringLiteral("%25"))
        .replace('<', QStringLiteral("%3C"))
        .replace('>', QStringLiteral("%3E"))
        .replace('?', QStringLiteral("%3F"))
        .replace('&', QStringLiteral("%26"))
        .replace('#', QStringLiteral("%23"));  // else the rest would read as a fragment and be lost
    return AS;
}

QString KindFolder(TShellLinkKind AKind)
{
    switch (AKind) {
    case slkDesktop: return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case slkStartMenu: return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    // Desktop entries in the autostart folder are started by the session at login.
    case slkStartup: return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart";
    case slkQuickLaunch: break;
    }
    return {};
}

// The name becomes a single path component, so a slash or a dot name, which would lead to another
// folder, is refused, as is a null character, which cannot be part of a file name.
bool PlainFileName(const QString& AName)
{
    return !AName.isEmpty() && AName != QLatin1String(".") && AName != QLatin1String("..") && !AName.contains('/') &&
           !AName.contains(QChar(0));
}

// The names behind an association of one extension with one program.
struct TAssociation {
    QString MimeType;
    QString PackageFile;
    // The entry's file name without its folder, which is how mimeapps.list refers to it.
    QString DesktopId;
    QString DesktopFile;
    // The root that update-mime-database expects, not the packages folder below it.
    QString MimeDir;
    QString Glob;
};

// Derives all names from the extension and the program's base name. The extension .TCFW and the
// program /opt/Viewer give the stem viewer-tcfw, the type application/x-viewer-tcfw, the entry
// viewer-tcfw.desktop and the glob *.tcfw. On false AA is left untouched, so callers must not use
// it then.
bool Association(const QString& AExt, const QString& ACommandFile, TAssociation& AA)
{
    static const QRegularExpression validExt(QStringLiteral("^\\.[A-Za-z0-9_+-]+$"));
    const QString name = QFileInfo(ACommandFile).completeBaseName();
    // These characters need no escaping in XML or in a path, which matters because
    // CreateFileAssociation puts the name into the package text as it is.
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z0-9_.+-]+$"));
    if (!validExt.match(AExt).hasMatch() || !validName.match(name).hasMatch())
        return false;
    const QString suffix = AExt.mid(1).toLower();
    const QString stem = name.toLower() + '-' + suffix;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    AA.MimeType = QStringLiteral("application/x-") + stem;
    AA.MimeDir = data + "/mime";
    AA.PackageFile = AA.MimeDir + "/packages/" + stem + ".xml";
    AA.DesktopId = stem + ".desktop";
    AA.DesktopFile = data + "/applications/" + AA.DesktopId;
    AA.Glob = '*' + AExt.toLower();
    return true;
}

void UpdateMimeDatabase(const QString& AMimeDir)
{
    QProcess p;
    p.start(QStringLiteral("update-mime-database"), {AMimeDir});
    // Where the tool is not installed the step is passed over: the package file stays but is not
    // compiled into the database. A run longer than 30 seconds is killed when the QProcess is
    // destroyed.
    if (p.waitForStarted())
        p.waitForFinished(30000);
}

// Makes the desktop entry the default for the type in the user's mimeapps.list, or removes the default (empty).
void SetDefaultApplication(const QString& AMimeType, const QString& ADesktopId)
{
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/mimeapps.list";
    // A list that does not exist holds no default to remove, so the file is left alone.
    if (ADesktopId.isEmpty() && !QFileInfo::exists(file))
        return;
    TqxIniFile apps(file);
    const QString section = QStringLiteral("Default Applications");
    if (ADesktopId.isEmpty())
        apps.DeleteKey(section, AMimeType);
    else
        apps.WriteString(section, AMimeType, ADesktopId);
    try {
        apps.UpdateFile();
    } catch (const Exception& e) {
        // The association itself stands; only the desktop's default handler stays as it was.
        qCWarning(lcFoundation) << "The default application of" << AMimeType << "was not stored:" << e.Message();
    }
}

}  // namespace

namespace TShellUtils {

// An empty function brings QDesktopServices back.
void SetDesktopOpener(TDesktopOpener AOpener) { Opener() = std::move(AOpener); }

bool OpenOnDesktop(const QUrl& AUrl)
{
    const auto& opener = Opener();
    return opener ? opener(AUrl) : QDesktopServices::openUrl(AUrl);
}
void SetConfirmOpenHook(TConfirmOpenHook AHook) { ConfirmHook() = std::move(AHook); }

bool OpenFile(const QString& AFile, const QString& AParams, int AWaitMilliseconds)
{
    if (AFile.isEmpty())
        return false;
    // With a wait, AFile is taken as a program as it stands; the distinction of links, folders,
    // programs and documents below applies only without one.
    if (AWaitMilliseconds > 0)
        return StartAndWait(AFile, QProcess::splitCommand(AParams), AWaitMilliseconds);
    const QFileInfo file(AFile);
    // Existing files come first, so a file named note:1.txt is opened as a file although its name
    // looks like a link.
    if (!file.exists())
        return HasUrlScheme(AFile) && OpenURL(AFile);
    if (file.isDir())
        return OpenOnDesktop(QUrl::fromLocalFile(file.absoluteFilePath()));
    if (IsRunnable(file)) {
        if (!InProgramFolder(file))
            return false;
        // Started here rather than by the desktop, because the desktop is given only a URL and
        // AParams would be lost. For folders and documents AParams has no effect.
        return QProcess::startDetached(file.absoluteFilePath(), QProcess::splitCommand(AParams), file.absolutePath());
    }
    return OpenOnDesktop(QUrl::fromLocalFile(file.absoluteFilePath()));
}

bool OpenURL(const QString& AURL)
{
    const QString text = AURL.trimmed();
    if (text.isEmpty())
        return false;
    // A text such as page/index gets the http prefix. One that begins with a slash, a dot or a
    // tilde is taken as a path and goes on to the confirmation.
    if (!HasUrlScheme(text) && !text.startsWith('/') && !text.startsWith('.') && !text.startsWith('~'))
        return OpenOnDesktop(QUrl(QStringLiteral("http://") + text, QUrl::TolerantMode));
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    // An http text that QUrl cannot parse is not opened here, and even a yes from the hook does
    // not help it, since the last line checks the validity again.
    if (url.isValid() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")))
        return OpenOnDesktop(url);
    const auto& confirm = ConfirmHook();
    if (!confirm || !confirm(text))
        return false;
    // A confirmed path still goes through OpenFile, so the user's yes does not start a program
    // that lies outside the program folder.
    if (scheme == QLatin1String("file") || !HasUrlScheme(text))
        return OpenFile(scheme == QLatin1String("file") ? url.toLocalFile() : QDir::cleanPath(text));
    return url.isValid() && OpenOnDesktop(url);
}

// The address is used as it stands; only the subject and body are escaped. The subject "A&B" with
// the body "x" adds ?subject=A%26B&body=x, and without both not even the question mark is added.
QString MailToLink(const QString& AEmailAddress, const QString& ASubject, const QString& ABody)
{
    QString link = QStringLiteral("mailto:") + AEmailAddress;
    if (ASubject.isEmpty() && ABody.isEmpty())
        return link;
    link += '?';
    if (!ASubject.isEmpty())
        link += QStringLiteral("subject=") + EscapeMailPart(ASubject);
    if (!ABody.isEmpty()) {
        if (!ASubject.isEmpty())
            link += '&';
        // The line breaks are replaced after the escaping, or the percent sign of %0A would itself
        // be escaped to %250A.
        link += QStringLiteral("body=") + EscapeMailPart(ABody).replace(QStringLiteral("\r\n"), QStringLiteral("%0A"));
    }
    return link;
}

bool SendMailTo(const QString& AEmailAddress, const QString& ASubject, const QString& ABody)
{
    return OpenURL(MailToLink(AEmailAddress, ASubject, ABody));
}

QString ShellLinkFile(TShellLinkKind AKind, const QString& ALinkName)
{
    const QString folder = KindFolder(AKind);
    if (folder.isEmpty() || !PlainFileName(ALinkName))
        return {};
    return folder + '/' + ALinkName + ".desktop";
}

bool CreateShellLink(TShellLinkKind AKind, const QString& AShortcutTo, const QString& ALinkName,
                     const QString& AParameters)
{
    const QString file = ShellLinkFile(AKind, ALinkName);
    if (file.isEmpty() || AShortcutTo.isEmpty())
        return false;
    // A relative target is resolved against the current folder now, because the desktop will later
    // start the entry from somewhere else.
    const QFileInfo target(AShortcutTo);
    return TDesktopEntry::Write(
        file, {{QStringLiteral("Type"), QStringLiteral("Application")},
               {QStringLiteral("Name"), ALinkName},
               {QStringLiteral("Exec"),
                TDesktopEntry::ExecLine(target.absoluteFilePath(), QProcess::splitCommand(AParameters))},
               {QStringLiteral("Path"), target.absolutePath()},
               {QStringLiteral("Terminal"), QStringLiteral("false")}});
}

bool ShellLinkExists(TShellLinkKind AKind, const QString& ALinkName)
{
    const QString file = ShellLinkFile(AKind, ALinkName);
    return !file.isEmpty() && TDesktopEntry::IsDesktopEntry(file);
}

void DeleteShellLink(TShellLinkKind AKind, const QString& ALinkName)
{
    const QString file = ShellLinkFile(AKind, ALinkName);
    // A shortcut that is not there is no error; the result of the removal is ignored.
    if (!file.isEmpty())
        QFile::remove(file);
}

void CreateFileAssociation(const QString& AFileExt, const QString& ACommandFile)
{
    TAssociation a;
    if (!Association(AFileExt, ACommandFile, a))
        return;
    const QString name = QFileInfo(ACommandFile).completeBaseName();
    const QString package =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"%1\">\n"
                       "    <comment>%2 file</comment>\n"
                       "    <glob pattern=\"%3\"/>\n"
                       "  </mime-type>\n"
                       "</mime-info>\n")
            .arg(a.MimeType, name, a.Glob);
    // QSaveFile does not create folders, and a new user account may not have this one yet.
    QDir().mkpath(QFileInfo(a.PackageFile).absolutePath());
    QSaveFile f(a.PackageFile);
    // QSaveFile puts the file in place only at commit, so a failure leaves an earlier package as
    // it was. Returning here also keeps a desktop entry from being written for a type that was not
    // declared.
    if (!f.open(QIODevice::WriteOnly) || f.write(package.toUtf8()) < 0 || !f.commit())
        return;
    // The field code %f is added after ExecLine, so that it is not treated as an ordinary
    // argument; the desktop replaces it with the file to open. NoDisplay keeps the entry out of
    // the menus, as it serves only the association.
    TDesktopEntry::Write(
        a.DesktopFile,
        {{QStringLiteral("Type"), QStringLiteral("Application")},
         {QStringLiteral("Name"), name},
         {QStringLiteral("Exec"), TDesktopEntry::ExecLine(QFileInfo(ACommandFile).absoluteFilePath(), {}) + " %f"},
         {QStringLiteral("MimeType"), a.MimeType + ';'},
         {QStringLiteral("NoDisplay"), QStringLiteral("true")}});
    SetDefaultApplication(a.MimeType, a.DesktopId);
    // The tool reads the packages folder, so it runs once the package is in place.
    UpdateMimeDatabase(a.MimeDir);
}

// The names are derived anew, so the extension and the program's base name must be those used at
// creation. The program's folder does not matter, and files already gone are passed over.
void DeleteFileAssociation(const QString& AFileExt, const QString& ACommandFile)
{
    TAssociation a;
    if (!Association(AFileExt, ACommandFile, a))
        return;
    QFile::remove(a.PackageFile);
    QFile::remove(a.DesktopFile);
    SetDefaultApplication(a.MimeType, {});
    UpdateMimeDatabase(a.MimeDir);
}

// Both files must be there. The default in mimeapps.list is not looked at, so the association
// counts as present even when the user has made another program the default.
bool FileAssociationExists(const QString& AFileExt, const QString& ACommandFile)
{
    TAssociation a;
    return Association(AFileExt, ACommandFile, a) && QFileInfo::exists(a.PackageFile) &&
           TDesktopEntry::IsDesktopEntry(a.DesktopFile);
}

}  // namespace TShellUtils
