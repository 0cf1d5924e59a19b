/*
 * Holds a grid's layout in memory and passes it through TXmlSerializer to and from text. The
 * serializer reaches the scalar values through the Qt properties and the columns through the
 * ISerializableObjectList methods, so what it reads goes through the same setters and AddColumn as
 * calls from code. The sort description comes from one factory shared by the whole program, which
 * has to be installed before a setting is constructed to have an effect on it.
 */
#include "GridViewSetting.h"

#include "qxException.h"
#include "qxSysUtils.h"

#include <algorithm>

namespace {

// A static inside the function is built on first use, so the factory can be installed at any point
// of start-up.
TGridSortInfoFactory& SortInfoFactory()
{
    static TGridSortInfoFactory factory;
    return factory;
}

}  // namespace

TGridViewSetting::TGridViewSetting(const QString& ADefaultStretchColumnName, const QString& AGridViewSetting)
{
    const TGridSortInfoFactory& factory = SortInfoFactory();
    FSortInfo = factory ? factory() : nullptr;
    // Covers both no factory and a factory that returns null, so SortInfo() is not null after
    // construction.
    if (!FSortInfo)
        FSortInfo = std::make_unique<QObject>();
    // Defaults come first and the stored text last, so values the text lacks keep their defaults.
    SetAsDefault();
    FStretchColumnName = ADefaultStretchColumnName;
    if (!AGridViewSetting.isEmpty())
        SetAsString(AGridViewSetting);
}

TGridViewSetting::~TGridViewSetting() = default;

void TGridViewSetting::SetSortInfoFactory(TGridSortInfoFactory AFactory) { SortInfoFactory() = std::move(AFactory); }

const TGridSortInfoFactory& TGridViewSetting::InstalledSortInfoFactory() { return SortInfoFactory(); }

QString TGridViewSetting::AsString() const
{
    QString text;
    TXmlSerializer::Serialize(this, text);
    return text;
}

void TGridViewSetting::SetAsString(const QString& AValue) { TXmlSerializer::Deserialize(this, AValue); }

TGridColumnInfo& TGridViewSetting::AddColumn(const QString& AColumnName, int AWidth, bool AVisible, bool AFixed)
{
    // Each column is its own heap object, so the returned reference survives later additions and
    // moves; ClearColumns ends its life.
    FColumns.push_back(std::make_unique<TGridColumnInfo>(AColumnName, AWidth, AVisible, AFixed));
    return *FColumns.back();
}

void TGridViewSetting::AddColumns(const std::vector<TDesignedGridColumn>& AColumns)
{
    for (const TDesignedGridColumn& column : AColumns)
        AddColumn(QString::fromLatin1(column.Name), column.Width, column.Visible, !column.Customizable);
}

TGridColumnInfo& TGridViewSetting::Columns(int AIndex) const
{
    if (AIndex < 0 || AIndex >= ColumnCount())
        throw EArgumentOutOfRangeException();
    return *FColumns[size_t(AIndex)];
}

TGridColumnInfo* TGridViewSetting::FindColumn(const QString& AColumnName) const
{
    int index;
    return FindColumn(AColumnName, index);
}

TGridColumnInfo* TGridViewSetting::FindColumn(const QString& AColumnName, int& AIndex) const
{
    // The caller's AIndex is the loop counter itself, so on a match it already holds the position.
    for (AIndex = 0; AIndex < ColumnCount(); ++AIndex)
        if (AnsiSameText(FColumns[size_t(AIndex)]->ColumnName(), AColumnName))
            return FColumns[size_t(AIndex)].get();
    AIndex = -1;
    return nullptr;
}

void TGridViewSetting::SetColumnIndex(const QString& AColumnName, int ANewIndex)
{
    if (const TGridColumnInfo* column = FindColumn(AColumnName))
        SetColumnIndex(*column, ANewIndex);
}

void TGridViewSetting::SetColumnIndex(const TGridColumnInfo& AColumn, int ANewIndex)
{
    // Matched by address, not by name: a column of another setting is ignored, even with a bad
    // index, because this test comes before the range check.
    const auto it =
        std::find_if(FColumns.begin(), FColumns.end(), [&](const auto& AC) { return AC.get() == &AColumn; });
    if (it == FColumns.end())
        return;
    if (ANewIndex < 0 || ANewIndex >= ColumnCount())
        throw EArgumentOutOfRangeException();
    // A rotation moves the owners along; no column is freed or copied.
    const auto target = FColumns.begin() + ANewIndex;
    // With A B C D, moving D to 1 gives A D B C, and moving A to 2 gives B C A D. Moving a column
    // to its own place changes nothing.
    if (target < it)
        std::rotate(target, it, it + 1);
    else
        std::rotate(it, it + 1, target + 1);
}

void TGridViewSetting::SortColumn(const TCompareGridColumnOrder& ACompareColumnOrder)
{
    // The stable sort keeps columns that compare equal in their present order.
    std::stable_sort(FColumns.begin(), FColumns.end(), [&](const auto& AA, const auto& AB) {
        return ACompareColumnOrder(AA->ColumnName(), AB->ColumnName()) < 0;
    });
}

void TGridViewSetting::SetAsDefault()
{
    ClearColumns();
    FGridViewType = gvtAuto;
    FCardLayoutDirection = cldHorizontal;
    FCardWidth = 200;
}

void TGridViewSetting::SetGridViewTypeOrdinal(int AValue)
{
    // A stored ordinal outside the enumeration is ignored and the current value stays. Since
    // ordinals are what is stored, reordering the enumeration would change the meaning of existing
    // texts.
    if (AValue >= gvtAuto && AValue <= gvtTree)
        FGridViewType = TGridViewType(AValue);
}

void TGridViewSetting::SetCardLayoutDirectionOrdinal(int AValue)
{
    if (AValue >= cldHorizontal && AValue <= cldVertical)
        FCardLayoutDirection = TCardLayoutDirection(AValue);
}
