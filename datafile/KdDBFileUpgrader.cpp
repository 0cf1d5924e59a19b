/*
 * Brings a data file of an older generation to the current one, one step for each generation that
 * can be written. Upgrade settles the generation, copies the original, lets PlanSteps lay out
 * sources and targets, collects an upgrader from the target class of each step, and hands them
 * together to the dialog; only then does the finished file get its final name. The classes come
 * from a registry that RegisterDBFileClass must have filled beforehand. Hooks that are set take
 * the place of the dialogs, the messages and the network drive test.
 */
#include "KdDBFileUpgrader.h"

#include "AppInfo.h"
#include "DataFileLog.h"
#include "KdRSStore.h"
#include "LoginForm.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "UpgradeDBFileForm.h"
#include "qxCommonDialogs.h"
#include "qxFileUtils.h"
#include "qxForms.h"
#include "qxRSStore.h"
#include "qxValueUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <sys/vfs.h>

namespace {

// The extensions of the product line's programs, by generation.
const QStringList Firebird3Exts = {"tffx", "tabx", "tcfx", "trfx", "ttdx", "tdfx", "tnfx", "tsnx", "tpmx"};
// The entries of these lists are lower case and have no dot, because AutoDetectFileType compares
// them with a lowered suffix.
const QStringList Access2Exts = {"tff", "tab", "tcf", "trf", "ttd", "tdf", "tnf", "tsn", "tpm"};
const QStringList Access1Exts = {"kdf"};
// Indexed by the integer value of the generation, like ProductVersions, so both arrays must follow
// the order of the enum. These entries carry the dot.
const char* const DefaultExts[] = {".kdf", ".tcf", ".tcfx", ".tcfw"};
// Shown in the filters of the older generations.
const char* const ProductVersions[] = {"", "1.x", "3.x", ""};
// Lines of the upgrade report shown in the success message; the rest are in the log.
constexpr int ShownReportLines = 20;

// The table is made at the first call, so a class may register itself during static
// initialisation, whatever the order of the source files.
QHash<int, TKdDBFileUpgrader::TFactory>& Factories()
{
    static QHash<int, TKdDBFileUpgrader::TFactory> factories;
    return factories;
}

void ShowMessage(const QString& AMessage)
{
    if (const auto& show = TKdDBFileUpgrader::Hooks().ShowMessage)
        show(AMessage);
    else
        TMsgBoxUtils::ShowInfo(AMessage, Application::MainForm());
}

bool OnNetworkDrive(const QString& APath)
{
    if (const auto& hook = TKdDBFileUpgrader::Hooks().IsOnNetworkDrive)
        return hook(APath);
    QFileInfo info(APath);
    // The folder is examined and not the file, since a target chosen for saving need not exist
    // yet.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    struct statfs fs {};
    // A folder that cannot be examined counts as local.
    if (statfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return false;
    // NFS, SMB, CIFS and SMB2.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:
    case 0x517BUL:
    case 0xFF534D42UL:
    case 0xFE534D42UL: return true;
    default: return false;
    }
}

QString ClassFilter(TKdDBFileGeneration AGeneration)
{
    const QString pattern = QLatin1Char('*') + TKdDBFileUpgrader::DefaultFileExt(AGeneration);
    return TKdRSStore::Sole().Fmt(QStringLiteral("KdDBFileFilterFmt"), {TAppInfo::ProductName(), pattern});
}

QString AskTargetFile(const QString& AInitialFileName, TKdDBFileGeneration AGeneration)
{
    const QString filter = ClassFilter(AGeneration);
    // Asks again, with the same suggested name, while the choice lies on a network drive. An empty
    // result means the user gave up.
    for (;;) {
        QString chosen;
        if (const auto& ask = TKdDBFileUpgrader::Hooks().AskTargetFile) {
            chosen = ask(AInitialFileName, filter);
        } else {
            TSaveDialog dialog(Application::MainForm());
            dialog.Options = {ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing};
            dialog.Filter = filter;
            dialog.FileName = AInitialFileName;
            // The dialog gets the extension without its dot: ".tcfw" becomes "tcfw".
            dialog.DefaultExt = TKdDBFileUpgrader::DefaultFileExt(AGeneration).mid(1);
            if (dialog.Execute())
                chosen = dialog.FileName;
        }
        if (chosen.isEmpty() || !OnNetworkDrive(chosen))
            return chosen;
        ShowMessage(TqxRSStore::Sole().Get(QStringLiteral("CannotOpenRemoteFile")));
    }
}

// Opens a step's source as its generation; null when it is no such file or the user gave up at the password.
std::unique_ptr<TKdDBFileBase> OpenStepSource(TKdDBFileGeneration AGeneration, const QString& AFile,
                                              const QString& ADisplayName)
{
    std::unique_ptr<TKdDBFileBase> file = TKdDBFileUpgrader::CreateDBFile(AGeneration);
    // The format is checked before the password, so the user is not asked for the password of a
    // file that cannot be used anyway.
    if (file->InvalidFileFormat(AFile)) {
        ShowMessage(
            TKdRSStore::Sole().Fmt(QStringLiteral("InvalidFileFormatFmt"), {ADisplayName, TAppInfo::ProductName()}));
        return nullptr;
    }
    QString password;
    if (file->RequirePassword(AFile)) {
        const auto& ask = TKdDBFileUpgrader::Hooks().AskPassword;
        const bool entered = ask ? ask(AFile, ADisplayName, *file, password)
                                 : TLoginForm::Execute(AFile, password, file.get(), ADisplayName, nullptr,
                                                       Application::MainForm(), false);
        if (!entered)
            return nullptr;
    }
    // The password stays empty when the file needs none. An error while opening leaves as an
    // exception and is not turned into null.
    file->Open(AFile, password);
    return file;
}

}  // namespace

// Reads ID and GUID of the table's rows on both sides, so that Map can go from a source ID over
// the GUID to the target ID. The source is kept by ID and the target by GUID. GUIDs are trimmed
// and put in upper case, so padding or a difference in case does not part two equal ones. Each
// call replaces the table loaded before.
void TKdIDsByGUID::Load(TqxConnectionBase& ASource, TqxConnectionBase& ATarget, const QString& ATable,
                        const QString& AGUIDColumn)
{
    FSource.clear();
    FTarget.clear();
    const QString sql = QStringLiteral("SELECT C_ID, %1 FROM %2").arg(AGUIDColumn, ATable);
    for (IDataSetSourcePtr rows = ASource.ExecuteReader(sql); !rows->Eof(); rows->Next())
        FSource.insert(rows->Fields()[0].AsInteger(), rows->Fields()[1].AsString().trimmed().toUpper());
    for (IDataSetSourcePtr rows = ATarget.ExecuteReader(sql); !rows->Eof(); rows->Next())
        FTarget.insert(rows->Fields()[1].AsString().trimmed().toUpper(), rows->Fields()[0].AsInteger());
}

// With source row 5 holding GUID "A1" and target row 12 holding the same, Map(5) gives 12.
// InvalidID comes back both when the source ID is unknown and when the target has no row with its
// GUID.
int TKdIDsByGUID::Map(int ASourceID) const
{
    const auto guid = FSource.constFind(ASourceID);
    return guid == FSource.cend() ? TqxUtils::InvalidID : FTarget.value(*guid, TqxUtils::InvalidID);
}

// Searches the target table by value, so the time grows with its size, unlike Map; an unknown ID
// gives an empty string.
QString TKdIDsByGUID::TargetGUID(int ATargetID) const { return FTarget.key(ATargetID); }

// One set for the whole program. A member left empty means the built-in behaviour.
TKdDBFileUpgraderHooks& TKdDBFileUpgrader::Hooks()
{
    static TKdDBFileUpgraderHooks hooks;
    return hooks;
}

// A second registration for the same generation replaces the first.
void TKdDBFileUpgrader::RegisterDBFileClass(TKdDBFileGeneration AGeneration, TFactory AFactory)
{
    Factories().insert(int(AGeneration), std::move(AFactory));
}

std::unique_ptr<TKdDBFileBase> TKdDBFileUpgrader::CreateDBFile(TKdDBFileGeneration AGeneration)
{
    // An unregistered generation yields an empty function here, which the test below turns into an
    // exception with a readable reason.
    const TFactory factory = Factories().value(int(AGeneration));
    if (!factory)
        throw EKdDBFileCannotUpgrade(
            QStringLiteral("Files of this generation (%1) cannot be opened here.").arg(DefaultFileExt(AGeneration)));
    return factory();
}

QString TKdDBFileUpgrader::DefaultFileExt(TKdDBFileGeneration AGeneration)
{
    return QString::fromLatin1(DefaultExts[int(AGeneration)]);
}

// Goes by the name alone and does not read the file: "a.tcfxbak" loses "bak" and counts as
// Firebird3. An extension in none of the lists counts as Current, which makes Upgrade hand the
// file back untouched.
TKdDBFileGeneration TKdDBFileUpgrader::AutoDetectFileType(const QString& AFile)
{
    QString ext = QFileInfo(AFile).suffix();
    // Backup copies carry "bak" after the extension.
    if (ext.endsWith(QLatin1String("bak"), Qt::CaseInsensitive))
        ext.chop(3);
    ext = ext.toLower();
    if (Firebird3Exts.contains(ext))
        return TKdDBFileGeneration::Firebird3;
    if (Access2Exts.contains(ext))
        return TKdDBFileGeneration::Access2;
    if (Access1Exts.contains(ext))
        return TKdDBFileGeneration::Access1;
    return TKdDBFileGeneration::Current;
}

// Moves the name of a file still to be made to the current extension: "notes.tcf" becomes
// "notes.tcfw". An existing file keeps its name, as it may really be of the older generation.
QString TKdDBFileUpgrader::AdjustNewFileName(const QString& AFileName)
{
    if (QFileInfo::exists(AFileName))
        return AFileName;
    const QFileInfo info(AFileName);
    const QString ext = QLatin1Char('.') + info.suffix();
    // Only the default extension of each older generation is replaced, so a new "notes.tff" keeps
    // its name.
    for (TKdDBFileGeneration g :
         {TKdDBFileGeneration::Access1, TKdDBFileGeneration::Access2, TKdDBFileGeneration::Firebird3})
        if (!info.suffix().isEmpty() && ext.compare(DefaultFileExt(g), Qt::CaseInsensitive) == 0)
            return AFileName.left(AFileName.size() - ext.size()) + DefaultFileExt(TKdDBFileGeneration::Current);
    return AFileName;
}

QString TKdDBFileUpgrader::GetKdDBFileExt() { return QLatin1Char('*') + DefaultFileExt(TKdDBFileGeneration::Current); }

QString TKdDBFileUpgrader::GetKdDBFileExts()
{
    return QStringList({GetKdDBFileExt(), QLatin1Char('*') + DefaultFileExt(TKdDBFileGeneration::Firebird3),
                        QLatin1Char('*') + DefaultFileExt(TKdDBFileGeneration::Access2)})
        .join(QLatin1Char(';'));
}

QString TKdDBFileUpgrader::GetKdDBFileFilter(bool AOnlyLatestVersion)
{
    const QString product = TAppInfo::ProductName();
    const QString current = GetKdDBFileExt();
    QString filter = ClassFilter(TKdDBFileGeneration::Current);
    if (!AOnlyLatestVersion) {
        // The pattern "*.tcfw" becomes "*.tcfw;*.tcf" in the first entry. The older generations
        // follow as entries of their own, and the one for all files comes last.
        filter.replace(current, current + QLatin1Char(';') + current.left(current.size() - 1));
        for (TKdDBFileGeneration g : {TKdDBFileGeneration::Firebird3, TKdDBFileGeneration::Access2}) {
            const QString name = TKdRSStore::Sole().Fmt(QStringLiteral("ProductNameWithVerFmt"),
                                                        {product, QString::fromLatin1(ProductVersions[int(g)])});
            filter += QLatin1Char('|') + TKdRSStore::Sole().Fmt(QStringLiteral("KdDBFileFilterFmt"),
                                                                {name, QLatin1Char('*') + DefaultFileExt(g)});
        }
    }
    return filter + QLatin1Char('|') + TqxRSStore::Sole().Get(QStringLiteral("OpenAllFilesDialogFilter"));
}

// "/data/notes.tcfw" is made as "/data/.notes.tcfw.upgrading". Staying in the folder of the target
// keeps the final rename within one file system.
QString TKdDBFileUpgrader::MakingName(const QString& ATarget)
{
    const QFileInfo info(ATarget);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".upgrading");
}

// Tries name1, name2 and so on, and returns the first that does not exist; the plain name without
// a number is not tried.
QString TKdDBFileUpgrader::FreeNumberedName(const QString& AFolder, const QString& AName, const QString& AExt)
{
    for (int n = 1;; ++n) {
        const QString candidate = QDir(AFolder).filePath(AName + QString::number(n) + AExt);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Only plans; no file is made here. Each step reads what the step before wrote: "/d/a.kdf" of the
// first generation gives "/d/a.kdf" to "/d/a1.tcfx", then "/d/a1.tcfx" to "/d/a.tcfw". A file
// already of the current generation gives no steps.
QList<TKdDBFileUpgrader::TStep> TKdDBFileUpgrader::PlanSteps(const QString& AOriginalFile,
                                                             TKdDBFileGeneration AGeneration)
{
    const QFileInfo info(AOriginalFile);
    const QString name = info.completeBaseName();
    const QString folder = OnNetworkDrive(AOriginalFile) ? TAppInfo::DocumentsPath() : info.absolutePath();
    QList<TStep> steps;
    QString source = AOriginalFile;
    for (int position = int(AGeneration) + 1; position <= int(TKdDBFileGeneration::Current); ++position) {
        const auto generation = TKdDBFileGeneration(position);
        // No second-generation file can be written here: the Access upgrader reads the first generation itself.
        if (generation == TKdDBFileGeneration::Access2)
            continue;
        const QString ext = DefaultFileExt(generation);
        // The final target gets no number here: when its name is taken, Upgrade asks the user for
        // another. Intermediate files are numbered without asking, since they are deleted at the
        // end.
        const QString target = generation == TKdDBFileGeneration::Current
                                   ? QDir(info.absolutePath()).filePath(name + ext)
                                   : FreeNumberedName(folder, name, ext);
        steps << TStep{source, generation, target};
        source = target;
    }
    return steps;
}

// Returns the original name for a file that is already current, the name of the new file after an
// upgrade, and an empty string when the user gives up or a step fails. Callers must therefore test
// for empty before they open the result.
QString TKdDBFileUpgrader::Upgrade(const QString& AOriginalFile, std::optional<TKdDBFileGeneration> AOriginalFileType,
                                   const QString& AOriginalFileDisplayName, bool AShowSuccessInfo)
{
    const QString displayName = AOriginalFileDisplayName.isEmpty() ? AOriginalFile : AOriginalFileDisplayName;
    QString result = AOriginalFile;
    // A type given by the caller wins over the extension. It is needed for a file whose name tells
    // nothing, since that would be taken for a current one.
    const TKdDBFileGeneration generation = AOriginalFileType.value_or(AutoDetectFileType(AOriginalFile));
    if (generation == TKdDBFileGeneration::Current)
        return result;
    TUIUtils::DoBusy(true);
    std::vector<std::unique_ptr<IDBFileUpgrader>> upgraders;
    QStringList toDelete;
    // The name the upgraded file is made under.
    QString upgraded;
    QStringList report;
    // Runs on every way out below, by return or by exception. It is declared after the lists it
    // uses, so they still exist when it runs. After a success the making name no longer exists and
    // is passed over, while the private copy and the intermediate files are deleted.
    const auto cleanUp = qScopeGuard([&] {
        // The upgraders close their files first.
        upgraders.clear();
        for (const QString& file : toDelete)
            if (QFileInfo::exists(file) && !QFile::remove(file))
                qCWarning(lcDataFile) << "An intermediate file of the upgrade could not be deleted:" << file;
        TUIUtils::DoBusy(false);
    });
    try {
        // The engine writes into a file it attaches: the steps read a private copy, so the old file stays as it was.
        const QString copy = TFileUtils::GetTempFileName();
        // QFile::copy does not overwrite, so the temporary file that holds the name is removed
        // first.
        if (copy.isEmpty() || !QFile::remove(copy) || !QFile::copy(AOriginalFile, copy))
            throw EInOutError(QStringLiteral("Cannot copy %1 to read it").arg(AOriginalFile));
        toDelete << copy;
        // QFile::copy takes over the permissions of the original; without this, a write-protected
        // original would give a copy the engine cannot write to.
        QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        TKdDBFileGeneration previous = generation;
        for (TStep step : PlanSteps(AOriginalFile, generation)) {
            // Only the first step has the original as its source, and it reads the private copy
            // instead; messages still show the display name.
            const bool intermediateSource = step.Source != AOriginalFile;
            const QString source = intermediateSource ? step.Source : copy;
            // With "/d/a.tcfw" already there, the dialog suggests "/d/a1.tcfw".
            if (QFileInfo::exists(step.Target) || step.Target.isEmpty()) {
                const QFileInfo info(step.Target);
                step.Target = AskTargetFile(
                    FreeNumberedName(info.absolutePath(), info.completeBaseName(), DefaultFileExt(step.Generation)),
                    step.Generation);
                if (step.Target.isEmpty())
                    return {};
            }
            // A constant of its own for each round, captured by value: the opener keeps the right
            // generation even if it is called after the loop has moved on and previous has
            // changed.
            const TKdDBFileGeneration sourceGeneration = previous;
            const QString sourceName = intermediateSource ? step.Source : displayName;
            // The upgraded file is made under a name of its own beside its target and takes the target's name only
            // when whole: an upgrade cut short never leaves a file that the next start takes for the upgraded one.
            const bool last = step.Generation == TKdDBFileGeneration::Current;
            const QString making = last ? MakingName(step.Target) : step.Target;
            if (last) {
                // Clears what an earlier upgrade that was cut short left under this name. Listing
                // the name before the work starts lets the guard delete the unfinished file
                // whatever goes wrong later.
                QFile::remove(making);
                toDelete << making;
                upgraded = making;
            }
            std::unique_ptr<IDBFileUpgrader> upgrader;
            try {
                // The target object lives only to the end of this statement, so whatever is needed
                // later must be held by the returned upgrader.
                upgrader = CreateDBFile(step.Generation)
                               ->UpgradeFromFileOfPreviousVer(
                                   [sourceGeneration, source, sourceName] {
                                       return OpenStepSource(sourceGeneration, source, sourceName);
                                   },
                                   sourceName, making);
            } catch (const EAbort&) {
                // EAbort ends the upgrade without a message, unlike the errors below, so its
                // handler has to stand before the one for Exception.
                QFile::remove(making);
                return {};
            } catch (const Exception& AError) {
                QFile::remove(making);
                ShowMessage(TKdRSStore::Sole().Fmt(
                    QStringLiteral("UpgradeFileFailFmt"),
                    {QFileInfo(displayName).fileName(), QFileInfo(step.Target).fileName(), AError.Message()}));
                return {};
            }
            // A step may return no upgrader; it then has no part in the dialog, and with none at
            // all the dialog is left out.
            if (upgrader)
                upgraders.push_back(std::move(upgrader));
            if (!last)
                toDelete << step.Target;
            result = step.Target;
            previous = step.Generation;
        }
        if (!upgraders.empty()) {
            // The list only borrows the pointers, in step order; upgraders keeps the ownership
            // until it is cleared below. The option is offered as soon as one step offers it.
            std::vector<IDBFileUpgrader*> list;
            bool option = false;
            for (const auto& u : upgraders) {
                list.push_back(u.get());
                option = option || u->OffersPureFirebirdFileOption();
            }
            const auto& execute = Hooks().ExecuteDialog;
            const bool ok =
                execute ? execute(list, option) : TUpgradeDBFileForm::Execute(list, option, Application::MainForm());
            // Giving up here needs no clearing of its own: the guard closes the upgraders and
            // deletes the unfinished and intermediate files.
            if (!ok)
                return {};
            // The report must be fetched before the upgraders are cleared, because they supply its
            // lines.
            for (const auto& u : upgraders)
                report << u->UpgradeReport();
        }
        // The upgraders close their files before the upgraded one takes its name.
        upgraders.clear();
        if (!upgraded.isEmpty() && QFileInfo::exists(upgraded) && !QFile::rename(upgraded, result)) {
            ShowMessage(TKdRSStore::Sole().Fmt(
                QStringLiteral("UpgradeFileFailFmt"),
                {QFileInfo(displayName).fileName(), QFileInfo(result).fileName(), QFile(upgraded).errorString()}));
            return {};
        }
    } catch (const std::exception& AError) {
        // Errors that the handler of a single step did not take end here; they go to the log and
        // the caller sees only the empty result.
        qCWarning(lcDataFile) << "The upgrade of" << AOriginalFile << "failed:" << AError.what();
        return {};
    }
    if (!result.isEmpty() && result.compare(AOriginalFile, Qt::CaseInsensitive) != 0 && AShowSuccessInfo) {
        QString message = TKdRSStore::Sole().Fmt(QStringLiteral("UpgradeFileSuccessFmt"),
                                                 {QFileInfo(displayName).fileName(), QFileInfo(result).fileName()});
        if (!report.isEmpty()) {
            message += QStringLiteral("\r\n\r\n") + report.mid(0, ShownReportLines).join(QStringLiteral("\r\n"));
            // A report of 25 lines shows the first 20 and a closing line that gives the remaining
            // 5 as a number.
            if (report.size() > ShownReportLines)
                message += QStringLiteral("\r\n") + TKdRSStore::Sole().Fmt(QStringLiteral("UpgradeReportMoreFmt"),
                                                                           {int(report.size() - ShownReportLines)});
        }
        ShowMessage(message);
    }
    return result;
}
