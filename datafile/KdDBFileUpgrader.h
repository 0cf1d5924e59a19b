#pragma once
// The upgrade driver: tells a data file's generation by its extension, builds the chain of upgraders that carries
// it step by step to the current generation (each step writes a new file; the old file is never changed), lets
// the user run them in the upgrade dialog, deletes the intermediate files and names the result. Also the
// extension lists and open-dialog filters of the data files. The file manager calls it through its seams
// (RegisterDataFile installs them).

#include "KdDBFileBase.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TqxConnectionBase;

// The ids of a lookup table (T_InfoType, T_Calendar) of two files matched through their GUIDs: how the upgraders
// carry record-type and calendar ids from an old file into a new one.
class TKdIDsByGUID {
public:
    void Load(TqxConnectionBase& ASource, TqxConnectionBase& ATarget, const QString& ATable,
              const QString& AGUIDColumn);
    // The target's id of the source's; the null id when the target has no row of that GUID.
    int Map(int ASourceID) const;
    // The target's GUID of one of its ids (upper case); empty for none.
    QString TargetGUID(int ATargetID) const;

private:
    QHash<int, QString> FSource;
    QHash<QString, int> FTarget;
};

// The generation chain, oldest first.
enum class TKdDBFileGeneration { Access1 = 0, Access2 = 1, Firebird3 = 2, Current = 3 };

// What the driver asks of the user; each member replaceable (tests). Without one the default named beside it.
struct TKdDBFileUpgraderHooks {
    // The upgrade dialog over the upgraders; true when it closed with OK. Default: TUpgradeDBFileForm::Execute.
    std::function<bool(const std::vector<IDBFileUpgrader*>& AUpgraders, bool AShowIsPureFirebirdFileOption)>
        ExecuteDialog;
    // The save dialog for a step's target; empty when cancelled. Default: TSaveDialog.
    std::function<QString(const QString& AInitialFileName, const QString& AFilter)> AskTargetFile;
    // The password of a step's source; false when the user gave up. Default: TLoginForm.
    std::function<bool(const QString& AFile, const QString& ADisplayName, TKdDBFileBase& ADBFile, QString& APassword)>
        AskPassword;
    // An information or error message. Default: a message box.
    std::function<void(const QString& AMessage)> ShowMessage;
    // Whether a folder lies on a network file system. Default: the file system's type (NFS, SMB, CIFS).
    std::function<bool(const QString& APath)> IsOnNetworkDrive;
};

class TKdDBFileUpgrader {
public:
    using TFactory = std::function<std::unique_ptr<TKdDBFileBase>()>;

    static TKdDBFileUpgraderHooks& Hooks();
    // The class of a generation; RegisterDataFile registers the Firebird ones, the Access ones where they are built.
    static void RegisterDBFileClass(TKdDBFileGeneration AGeneration, TFactory AFactory);
    static std::unique_ptr<TKdDBFileBase> CreateDBFile(TKdDBFileGeneration AGeneration);

    // The path of the upgraded file; AOriginalFile when it is of the current generation; empty when the upgrade
    // was cancelled or failed (after telling the user why).
    static QString Upgrade(const QString& AOriginalFile, std::optional<TKdDBFileGeneration> AOriginalFileType = {},
                           const QString& AOriginalFileDisplayName = {}, bool AShowSuccessInfo = true);
    // By extension ("bak" at its end dropped); an unknown extension counts as the current generation.
    static TKdDBFileGeneration AutoDetectFileType(const QString& AFile);
    // A new file's name: an existing file keeps it; an older generation's default extension becomes the current one.
    static QString AdjustNewFileName(const QString& AFileName);
    // "*.tcfw"; "*.tcfw;*.tcfx;*.tcf".
    static QString GetKdDBFileExt();
    static QString GetKdDBFileExts();
    // The open and save dialogs' filter, "Description (*.x)|*.x|..." as TOpenDialog takes it.
    static QString GetKdDBFileFilter(bool AOnlyLatestVersion);
    // ".kdf", ".tcf", ".tcfx", ".tcfw".
    static QString DefaultFileExt(TKdDBFileGeneration AGeneration);

    // The name an upgraded file is made under beside ATarget, hidden, until it is whole.
    static QString MakingName(const QString& ATarget);
    // One step of the chain as Upgrade builds it: the source file, the generation made and its proposed target.
    struct TStep {
        QString Source;
        TKdDBFileGeneration Generation;
        QString Target;
        bool operator==(const TStep&) const = default;
    };
    // The steps from AOriginalFile's generation to the current one, with the proposed targets: intermediate files
    // numbered free names beside the file, the last its name with the current extension. A first-generation
    // file goes to the third generation directly: no second-generation file can be written here, and the Access
    // upgrader converts the first generation in memory.
    static QList<TStep> PlanSteps(const QString& AOriginalFile, TKdDBFileGeneration AGeneration);
    // A free name: folder, name, a number from 1 on, the extension.
    static QString FreeNumberedName(const QString& AFolder, const QString& AName, const QString& AExt);
};
