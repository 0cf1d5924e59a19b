#pragma once
// The stored layout of one record grid: its columns (order, width, visibility, fixed), the column that stretches,
// the sort order, the filter text, the view kind and the card layout, kept as XML text in the data file's view
// settings. Owned by the page that shows the grid; owns its columns and its sort description.
//
// The sort description is the data-set layer's, which lies above this library: the persistence layer installs
// the factory that makes it (SetSortInfoFactory). Without it the setting holds an empty stand-in that keeps no
// sort fields.

#include "qxClasses.h"
#include "qxXmlSerializer.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

enum TGridViewType { gvtAuto, gvtTable, gvtCard, gvtTree };
enum TCardLayoutDirection { cldHorizontal, cldVertical };

class TGridColumnInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ColumnName READ ColumnName WRITE SetColumnName)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Fixed READ Fixed WRITE SetFixed)
public:
    TGridColumnInfo(QString AColumnName, int AWidth, bool AVisible, bool AFixed)
        : FVisible(AVisible), FWidth(AWidth), FColumnName(std::move(AColumnName)), FFixed(AFixed)
    {
    }

    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { FVisible = AValue; }
    int Width() const { return FWidth; }
    void SetWidth(int AValue) { FWidth = AValue; }
    // As a rule the database column the grid column shows.
    const QString& ColumnName() const { return FColumnName; }
    void SetColumnName(const QString& AValue) { FColumnName = AValue; }
    // Kept at the left; the user does not move it.
    bool Fixed() const { return FFixed; }
    void SetFixed(bool AValue) { FFixed = AValue; }

private:
    bool FVisible;
    int FWidth;
    QString FColumnName;
    bool FFixed;
};

// Negative, zero or positive as the first column comes before, with or after the second.
using TCompareGridColumnOrder = std::function<int(const QString& AColumnName1, const QString& AColumnName2)>;
// Makes the sort description a setting holds: a settings object the serializer writes as the "SortInfo" element.
using TGridSortInfoFactory = std::function<std::unique_ptr<QObject>()>;

// One column of a grid designed in code (a page's default layout): what its default setting stores and what the
// page builds its grid from.
struct TDesignedGridColumn {
    // The column's component name: the view's name followed by its key.
    const char* Name;
    // The record's column the grid column shows; empty for an unbound column.
    const char* FieldName;
    const char* Caption;
    int Width;
    bool Visible;
    // Offered in the column chooser; columns that are not are stored as fixed.
    bool Customizable;
    bool Sortable;
};

class TGridViewSetting : public QObject, public TNoRefInterfacedObject, public ISerializableObjectList {
    Q_OBJECT
    Q_PROPERTY(QString StretchColumnName READ StretchColumnName WRITE SetStretchColumnName)
    Q_PROPERTY(QObject* SortInfo READ SortInfo CONSTANT)
    Q_PROPERTY(QString FilterInfo READ FilterInfo WRITE SetFilterInfo)
    // Enumerations travel as their ordinals.
    Q_PROPERTY(int GridViewType READ GridViewTypeOrdinal WRITE SetGridViewTypeOrdinal)
    Q_PROPERTY(int CardLayoutDirection READ CardLayoutDirectionOrdinal WRITE SetCardLayoutDirectionOrdinal)
    Q_PROPERTY(int CardWidth READ CardWidth WRITE SetCardWidth)
public:
    // Defaults, the stretch column, then the stored text when there is one.
    explicit TGridViewSetting(const QString& ADefaultStretchColumnName = QString(),
                              const QString& AGridViewSetting = QString());
    ~TGridViewSetting() override;

    static void SetSortInfoFactory(TGridSortInfoFactory AFactory);
    static const TGridSortInfoFactory& InstalledSortInfoFactory();

    // The XML text. Reading a blank or malformed text changes nothing; otherwise the columns are rebuilt and the
    // attributes present overwrite the current values.
    QString AsString() const;
    void SetAsString(const QString& AValue);

    TGridColumnInfo& AddColumn(const QString& AColumnName, int AWidth, bool AVisible, bool AFixed);
    // Adds the designed columns in their order.
    void AddColumns(const std::vector<TDesignedGridColumn>& AColumns);
    void ClearColumns() { FColumns.clear(); }
    int ColumnCount() const { return int(FColumns.size()); }
    // A bad index throws EArgumentOutOfRangeException.
    TGridColumnInfo& Columns(int AIndex) const;
    // The first column of that name, ignoring letter case; null when none.
    TGridColumnInfo* FindColumn(const QString& AColumnName) const;
    TGridColumnInfo* FindColumn(const QString& AColumnName, int& AIndex) const;
    // Moves the column to `newIndex`, the others shifting; nothing for a name no column has. A bad index throws
    // EArgumentOutOfRangeException.
    void SetColumnIndex(const QString& AColumnName, int ANewIndex);
    void SetColumnIndex(const TGridColumnInfo& AColumn, int ANewIndex);
    // Orders the columns by the caller's comparison of their names (the order of a grid's columns).
    void SortColumn(const TCompareGridColumnOrder& ACompareColumnOrder);
    // No columns, automatic view, horizontal cards 200 wide; stretch column, filter and sort stay.
    void SetAsDefault();

    const QString& StretchColumnName() const { return FStretchColumnName; }
    void SetStretchColumnName(const QString& AValue) { FStretchColumnName = AValue; }
    // The sort description made by the installed factory.
    QObject* SortInfo() const { return FSortInfo.get(); }
    const QString& FilterInfo() const { return FFilterInfo; }
    void SetFilterInfo(const QString& AValue) { FFilterInfo = AValue; }
    TGridViewType GridViewType() const { return FGridViewType; }
    void SetGridViewType(TGridViewType AValue) { FGridViewType = AValue; }
    TCardLayoutDirection CardLayoutDirection() const { return FCardLayoutDirection; }
    void SetCardLayoutDirection(TCardLayoutDirection AValue) { FCardLayoutDirection = AValue; }
    int CardWidth() const { return FCardWidth; }
    void SetCardWidth(int AValue) { FCardWidth = AValue; }

    // ISerializableObjectList: the columns; a new one has no name, width 0, hidden and not fixed.
    QObject* Add() override { return &AddColumn(QString(), 0, false, false); }
    void Clear() override { ClearColumns(); }
    int Count() const override { return ColumnCount(); }
    QObject* Items(int AIndex) const override { return &Columns(AIndex); }

private:
    int GridViewTypeOrdinal() const { return int(FGridViewType); }
    void SetGridViewTypeOrdinal(int AValue);
    int CardLayoutDirectionOrdinal() const { return int(FCardLayoutDirection); }
    void SetCardLayoutDirectionOrdinal(int AValue);

    std::vector<std::unique_ptr<TGridColumnInfo>> FColumns;
    std::unique_ptr<QObject> FSortInfo;
    QString FStretchColumnName;
    QString FFilterInfo;
    TGridViewType FGridViewType = gvtAuto;
    TCardLayoutDirection FCardLayoutDirection = cldHorizontal;
    int FCardWidth = 200;
};
