#pragma once
// Writes the records of an import file into the open data file as new records of one type, through the mapping
// of its columns, in one transaction. Each record is saved through its mapper (with the schema's checks, its folder
// links, reminder rows and, for contacts, birthday and anniversary events); the rows go in batches that share a
// save point, and a batch with a failed row is undone and saved again row by row, each row in a save point of its
// own, so a row that fails is undone alone, counted and named while the others go on; a file that cannot be written (a
// full disk) ends the import instead, rolled back as a whole, with the engine's error raised. A folder path in a
// "C_FolderID" cell
// ("A|B", "||" for a bar in a name) finds or makes the folders, letter case ignored. A cancel from the progress
// handler rolls the whole import back. The records and their reminders are not broadcast (new folders are): the
// caller refreshes what shows them once the import is done. The caller needs the right to edit records of the type. A
// cell that cannot be read as what its field holds (a text that is no date) is named in the result; the record is
// imported without that value, or with ioSkipRowWithUnreadValue not at all. An empty cell leaves the field's default.

#include "ImportDataProvider.h"
#include "ImportIntf.h"
#include "ImportOriginalDataParser.h"
#include "InfoObjectBase.h"
#include "qxTypes.h"

#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

class TImportInfoHelper;

enum TImportOption : unsigned { ioUseFolderInfo = 1, ioUseCategoryInfo = 2, ioSkipRowWithUnreadValue = 4 };
using TImportOptions = unsigned;

// What a run did: records of the file, records saved, one line per row that could not be saved ("Row 3: ...",
// counting the data rows from 1), and one line per value of a saved record that could not be read (row, column,
// text).
struct TImportResult {
    int Total = 0;
    int Saved = 0;
    QStringList FailedRows;
    QStringList UnreadValues;
    bool Aborted = false;
};

class TImporter {
public:
    // Raises Exception without the edit right; nothing is written then.
    static TImportResult Execute(const IImportFieldMapping& AFieldMapping, IImportDataProvider& ADataProvider,
                                 const IImportOriginalDataParser& ADataParser, int AImportToInfoTypeID,
                                 int AImportToFolderID, bool AInfoIsPrivate, TImportOptions AOptions,
                                 const TOnProgressEvent& AOnProgress);

    TImporter(const IImportFieldMapping& AFieldMapping, IImportDataProvider& ADataProvider,
              const IImportOriginalDataParser& ADataParser, int AImportToInfoTypeID, int AImportToFolderID,
              bool AInfoIsPrivate, TImportOptions AOptions, TOnProgressEvent AOnProgress);
    ~TImporter();
    TImportResult Execute();

private:
    struct TFolderRow {
        int ID;
        int ParentID;
        QString Name;
    };

    // What a batch saved before its commit.
    struct TBatchResult {
        int Saved = 0;
        QStringList UnreadValues;
    };

    bool Progress(int ACurrent) const;
    // The cells of the provider's current row.
    QVariantList CurrentRow() const;
    // Saves the row in a save point of its own; a row that fails is counted in the result with its error.
    void SaveRowAlone(int ARow, const QVariantList& ACells, TImportResult& AResult);
    // The lines of the values of the row that could not be read: none with ioSkipRowWithUnreadValue, which
    // refuses the row with the first of them instead.
    QStringList ImportRecord(int ARow, const QVariantList& ACells);
    // The folder of a path cell, found or made; the type's default folder for an empty path or its name.
    int FolderOfPath(const QString& APath);
    int FindOrCreateFolder(int AParentID, const QString& AName);
    QString FolderName(int AFolderID) const;

    IImportDataProvider& FDataProvider;
    const IImportOriginalDataParser& FDataParser;
    int FImportToFolderID;
    bool FInfoIsPrivate;
    TImportOptions FOptions;
    TOnProgressEvent FOnProgress;
    // Each source column's target, worked out once for all rows.
    struct TTarget {
        QString Name;
        // The record's field the helper writes (a pseudo-field's helper reads the cell itself).
        QString Actual;
        bool Folder = false;
        bool Skipped = false;
        bool Pseudo = false;
    };
    std::vector<TTarget> FTargets;
    TInfoClass FInfoClass;
    int FInfoTypeID;
    std::unique_ptr<TImportInfoHelper> FImportInfoHelper;
    std::vector<TFolderRow> FInfoTypeFolders;
    // Folders made for the records under way (the open batch's, or the one row's): kept only when they are saved.
    std::vector<TFolderRow> FNewFolders;
    int FInfoTypeDefaultFolderID;
    // The default folder's name in lower case, as a path cell may name it.
    QString FDefaultFolderName;
};
