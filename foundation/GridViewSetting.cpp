#include "GridViewSetting.h"

#include "qxException.h"
#include "qxSysUtils.h"

#include <algorithm>

namespace {

TGridSortInfoFactory& SortInfoFactory()
{
    static TGridSortInfoFactory factory;
    return factory;
}

}  // namespace

TGridViewSetting::TGridViewSetting(const QString& defaultStretchColumnName, const QString& gridViewSetting)
{
    const TGridSortInfoFactory& factory = SortInfoFactory();
    FSortInfo = factory ? factory() : nullptr;
    if (!FSortInfo)
        FSortInfo = std::make_unique<QObject>();
    SetAsDefault();
    FStretchColumnName = defaultStretchColumnName;
    if (!gridViewSetting.isEmpty())
        SetAsString(gridViewSetting);
}

TGridViewSetting::~TGridViewSetting() = default;

void TGridViewSetting::SetSortInfoFactory(TGridSortInfoFactory factory)
{
    SortInfoFactory() = std::move(factory);
}

QString TGridViewSetting::AsString() const
{
    QString text;
    TXmlSerializer::Serialize(this, text);
    return text;
}

void TGridViewSetting::SetAsString(const QString& value)
{
    TXmlSerializer::Deserialize(this, value);
}

TGridColumnInfo& TGridViewSetting::AddColumn(const QString& columnName, int width, bool visible, bool fixed)
{
    FColumns.push_back(std::make_unique<TGridColumnInfo>(columnName, width, visible, fixed));
    return *FColumns.back();
}

TGridColumnInfo& TGridViewSetting::Columns(int index) const
{
    if (index < 0 || index >= ColumnCount())
        throw EArgumentOutOfRangeException();
    return *FColumns[size_t(index)];
}

TGridColumnInfo* TGridViewSetting::FindColumn(const QString& columnName) const
{
    int index;
    return FindColumn(columnName, index);
}

TGridColumnInfo* TGridViewSetting::FindColumn(const QString& columnName, int& index) const
{
    for (index = 0; index < ColumnCount(); ++index)
        if (AnsiSameText(FColumns[size_t(index)]->ColumnName(), columnName))
            return FColumns[size_t(index)].get();
    index = -1;
    return nullptr;
}

void TGridViewSetting::SetColumnIndex(const QString& columnName, int newIndex)
{
    if (const TGridColumnInfo* column = FindColumn(columnName))
        SetColumnIndex(*column, newIndex);
}

void TGridViewSetting::SetColumnIndex(const TGridColumnInfo& column, int newIndex)
{
    const auto it = std::find_if(FColumns.begin(), FColumns.end(), [&](const auto& c) { return c.get() == &column; });
    if (it == FColumns.end())
        return;
    if (newIndex < 0 || newIndex >= ColumnCount())
        throw EArgumentOutOfRangeException();
    // A rotation moves the owners along; no column is freed or copied.
    const auto target = FColumns.begin() + newIndex;
    if (target < it)
        std::rotate(target, it, it + 1);
    else
        std::rotate(it, it + 1, target + 1);
}

void TGridViewSetting::SortColumn(const TCompareGridColumnOrder& compareColumnOrder)
{
    std::stable_sort(FColumns.begin(), FColumns.end(), [&](const auto& a, const auto& b) {
        return compareColumnOrder(a->ColumnName(), b->ColumnName()) < 0;
    });
}

void TGridViewSetting::SetAsDefault()
{
    ClearColumns();
    FGridViewType = gvtAuto;
    FCardLayoutDirection = cldHorizontal;
    FCardWidth = 200;
}

void TGridViewSetting::SetGridViewTypeOrdinal(int value)
{
    if (value >= gvtAuto && value <= gvtTree)
        FGridViewType = TGridViewType(value);
}

void TGridViewSetting::SetCardLayoutDirectionOrdinal(int value)
{
    if (value >= cldHorizontal && value <= cldVertical)
        FCardLayoutDirection = TCardLayoutDirection(value);
}
