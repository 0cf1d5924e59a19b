#pragma once
// What the export makes of a record type's row: the data field behind each export field, the column caption and
// the value. The base helper writes the folder path and the plain text of the comment; the event and task helpers
// split dates and times, compute the reminder moment and describe the recurrence; the contact helper tells the
// lunar-calendar flags. Made through CreateExportInfoHelper; owned by the exporter.

#include "InfoObjectBase.h"
#include "qxDB.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class TqxField;
class TEventTaskBase;

class TExportInfoHelper {
public:
    TExportInfoHelper(TInfoClass AInfoClass, IDataSetSourcePtr ADataSetSource, bool AExportForReport);
    virtual ~TExportInfoHelper();

    virtual QString GetActualDisplayName(const QString& AOriginalFieldName, const QString& AOriginalDisplayName);
    // The data field an export field reads ("C_ID" for the folder path "C_FolderID").
    virtual QString GetActualFieldName(const QString& AOriginalFieldName);
    virtual QVariant GetFieldValue(TqxField& AField, const QString& AOriginalFieldName);

    // The folder path of a record: names outermost first joined by "|", a "|" in a name doubled, the default
    // folder as "Default Group"; empty without a folder. The import reads the same form.
    QString GetFolderPath(int ARecordID);

protected:
    TInfoClass FInfoClass;
    int FInfoTypeID;
    IDataSetSourcePtr FDataSetSource;
    bool FExportForReport;

private:
    struct TFolderRow {
        int ParentID;
        QString Name;
        bool IsDefault;
    };
    void LoadFolders();

    bool FFoldersLoaded = false;
    QHash<int, TFolderRow> FFolders;
    // Record id to the folder of its first link row.
    QHash<int, int> FRecordFolders;
};

class TExportContactHelper : public TExportInfoHelper {
public:
    using TExportInfoHelper::TExportInfoHelper;
    static TDomainClass GetInfoClass();
    QString GetActualFieldName(const QString& AOriginalFieldName) override;
    QVariant GetFieldValue(TqxField& AField, const QString& AOriginalFieldName) override;
};

class TExportEventTaskHelper : public TExportInfoHelper {
public:
    TExportEventTaskHelper(TInfoClass AInfoClass, IDataSetSourcePtr ADataSetSource, bool AExportForReport);
    ~TExportEventTaskHelper() override;
    QVariant GetFieldValue(TqxField& AField, const QString& AOriginalFieldName) override;

protected:
    // The record of the exported data set's current row.
    TEventTaskBase& EventTaskBase() const;

private:
    TDomainObjectPtr FEventTaskBase;
};

class TExportEventHelper : public TExportEventTaskHelper {
public:
    using TExportEventTaskHelper::TExportEventTaskHelper;
    static TDomainClass GetInfoClass();
    QString GetActualDisplayName(const QString& AOriginalFieldName, const QString& AOriginalDisplayName) override;
    QString GetActualFieldName(const QString& AOriginalFieldName) override;
    QVariant GetFieldValue(TqxField& AField, const QString& AOriginalFieldName) override;
};

class TExportTaskHelper : public TExportEventTaskHelper {
public:
    using TExportEventTaskHelper::TExportEventTaskHelper;
    static TDomainClass GetInfoClass();
    QString GetActualDisplayName(const QString& AOriginalFieldName, const QString& AOriginalDisplayName) override;
    QString GetActualFieldName(const QString& AOriginalFieldName) override;
    QVariant GetFieldValue(TqxField& AField, const QString& AOriginalFieldName) override;
};

// The helper registered for the record class (contacts, events, tasks), else the base helper.
std::unique_ptr<TExportInfoHelper> CreateExportInfoHelper(TInfoClass AInfoClass, bool AExportForReport,
                                                          IDataSetSourcePtr ADataSetSource);
