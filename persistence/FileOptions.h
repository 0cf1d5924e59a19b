#pragma once
// The settings kept inside the data file, as XML texts: the login user's row of V_FileOptions (TFileOptions) and
// the file-wide row of T_GlobalFileOptions (TGlobalFileOptions). Each caches its row in edit mode while a file is
// open, builds typed option objects from the texts on first request and writes back only what changed. Both are
// observers of the data file: they load after an open and save and forget before a close. Main thread only.
//
// The general option classes belong to the application settings: they derive from TFileOptionsObject (the
// file-wide one from TGlobalGeneralFileOptionsBase) and are made through the factory installed with
// SetFileOptionsObjectFactory. Without a factory those objects are null and only their texts are kept. The two
// grid-view settings are the foundation's TGridViewSetting.

#include "GridViewSetting.h"
#include "KdDBFileBase.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

// A settings object stored as the serializer's XML.
class TFileOptionsObject : public QObject {
    Q_OBJECT
public:
    // Reading a damaged text leaves the defaults.
    virtual QString AsString() const;
    virtual void SetAsString(const QString& AText);
};

// What this layer reads and writes of the file-wide general options.
class TGlobalGeneralFileOptionsBase : public TFileOptionsObject {
    Q_OBJECT
public:
    virtual bool IsPureFirebirdFile() const = 0;
    virtual bool HasLastSyncTime() const = 0;
    virtual void SetHasLastSyncTime(bool AValue) = 0;
    virtual TDateTime LastSyncTime() const = 0;
    virtual void SetLastSyncTime(TDateTime AValue) = 0;
    // Folder ids joined with ",".
    virtual QString HiddenGroupIDs() const = 0;
    virtual void SetHiddenGroupIDs(const QString& AValue) = 0;
    // "id=value" entries joined with ",".
    virtual QString UserRights() const = 0;
    virtual void SetUserRights(const QString& AValue) = 0;
    virtual QString UserDepartments() const = 0;
    virtual void SetUserDepartments(const QString& AValue) = 0;
    virtual QString UserJobTitles() const = 0;
    virtual void SetUserJobTitles(const QString& AValue) = 0;
    // The value of an id in "id=value" entries joined with ","; empty when the id has none.
    static QString Entry(const QString& AEntries, int AID);
};

enum class TFileOptionsObjectKind {
    GeneralFileOptions,       // the login user's general options of the file
    GlobalGeneralFileOptions  // a TGlobalGeneralFileOptionsBase
};
// Makes the option object of a kind from its stored text (defaults for an empty text).
using TFileOptionsObjectFactory =
    std::function<std::unique_ptr<TFileOptionsObject>(TFileOptionsObjectKind AKind, const QString& AText)>;
void SetFileOptionsObjectFactory(TFileOptionsObjectFactory AFactory);

class TFileOptions : public IKdDBFileObserver {
public:
    static TFileOptions* Sole(bool ACreate);
    static TFileOptions& Sole() { return *Sole(true); }
    // End of the program: saves, unregisters and frees.
    static void FreeSole();
    ~TFileOptions() override;

    QString GeneralFileOptions() const { return Column(GeneralColumn); }
    void SetGeneralFileOptions(const QString& AValue) { SetColumn(GeneralColumn, AValue); }
    QString CalendarTaskPaneGridViewSetting() const { return Column(TaskPaneColumn); }
    void SetCalendarTaskPaneGridViewSetting(const QString& AValue) { SetColumn(TaskPaneColumn, AValue); }
    QString GlobalSearchResultGridViewSetting() const { return Column(SearchResultColumn); }
    void SetGlobalSearchResultGridViewSetting(const QString& AValue) { SetColumn(SearchResultColumn, AValue); }

    TFileOptionsObject* GeneralFileOptionsObj();
    // The task pane stretches the task's name column by default.
    TGridViewSetting* CalendarTaskPaneGridViewSettingObj();
    TGridViewSetting* GlobalSearchResultGridViewSettingObj();

    void Load();
    // A failed write rolls back and raises; the row stays unsaved, so the next save writes it again. Closing the
    // file saves too, and logs what it cannot store ("tarvin.persistence").
    void Save();

    void DBFileOpened(TKdDBFileBase* AFile) override;
    void DBFileClosing(TKdDBFileBase* AFile) override;

private:
    enum TColumn { GeneralColumn, TaskPaneColumn, SearchResultColumn, ColumnCount };
    TFileOptions() = default;
    QString Column(TColumn AColumn) const;
    void SetColumn(TColumn AColumn, const QString& AValue);
    void EnsureEditable();
    void Forget();
    void FreeObjects();

    IDataSetSourcePtr FDataSetSource;
    std::unique_ptr<TFileOptionsObject> FGeneralFileOptionsObj;
    std::unique_ptr<TGridViewSetting> FCalendarTaskPaneGridViewSettingObj;
    std::unique_ptr<TGridViewSetting> FGlobalSearchResultGridViewSettingObj;
};

class TGlobalFileOptions : public IKdDBFileObserver {
public:
    static TGlobalFileOptions* Sole(bool ACreate);
    static TGlobalFileOptions& Sole() { return *Sole(true); }
    static void FreeSole();
    ~TGlobalFileOptions() override;

    // Loads the row through another connection (upgrading a file).
    void Init(TqxConnectionBase& AConn);

    // Reading refreshes the cached row from the database first.
    QString GeneralFileOptions();
    void SetGeneralFileOptions(const QString& AValue);
    TGlobalGeneralFileOptionsBase* GeneralFileOptionsObj();
    QString Categories();
    void SetCategories(const QString& AValue);
    QStringList CategoryArray();
    void SetCategoryArray(const QStringList& AValue) { SetCategories(AValue.join(QLatin1Char(','))); }
    // The categories without those deleted (exact match), then the added ones not yet present.
    void ModifyCategories(const QStringList& AAdded, const QStringList& ADeleted);

    // Folder and user entries: each reloads the row, changes it and stores it at once (also for a user who is
    // not the administrator). The readers look at the current object without reloading.
    static bool GroupIsHidden(int AGroupID);
    static void SetGroupHidden(int AGroupID, bool AHidden);
    static int GetUserRights(int AUserID);
    static void SetUserRights(int AUserID, int ARights);
    static QString GetUserDepartment(int AUserID);
    static void SetUserDepartment(int AUserID, const QString& ADepartment);
    static QString GetUserJobTitle(int AUserID);
    static void SetUserJobTitle(int AUserID, const QString& AJobTitle);

    void Load();
    // The general options are written only for the administrator or with `ASaveHiddenGroupIDs`. A failed write
    // rolls back and raises, and the row stays unsaved; closing the file logs what it cannot store.
    void Save(bool ASaveHiddenGroupIDs);

    void DBFileOpened(TKdDBFileBase* AFile) override;
    void DBFileClosing(TKdDBFileBase* AFile) override;

private:
    TGlobalFileOptions() = default;
    TqxConnectionBase* Connection() const;
    void LoadThrough(TqxConnectionBase& AConn);
    void EnsureEditable();
    void Refresh();
    void Forget();
    static void ChangeEntry(const std::function<void(TGlobalGeneralFileOptionsBase&)>& AChange);

    TqxConnectionBase* FInitConn = nullptr;
    IDataSetSourcePtr FDataSetSource;
    std::unique_ptr<TGlobalGeneralFileOptionsBase> FGeneralFileOptionsObj;
};
