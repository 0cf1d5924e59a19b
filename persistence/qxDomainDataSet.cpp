/*
 * Puts one record object on the current row of a shared data set, and adds to that data set a
 * filter in two parts and stacks of saved positions and states. Moves and edits go straight to the
 * data set, and the record follows the row. Filter changes run between BeforeFilterChange and
 * AfterFilterChange, which descendants can use to refuse or react. Each backup needs its own
 * restore, last saved first restored, since a restore on an empty stack throws.
 */
#include "qxDomainDataSet.h"

#include "PersistenceLog.h"
#include "qxDBDataSetUtils.h"
#include "qxException.h"
#include "qxStrUtils.h"

namespace {

const QString UnbalancedStack = QStringLiteral("Unbalanced stack or queue operation");

// The position saved for the scope and restored at its end, whatever happens; with the controls quiet.
class TQuietBookmarkScope {
public:
    // FControls is built before the bookmark is taken and destroyed after the destructor body
    // restored it, so the move back also happens with the controls quiet.
    explicit TQuietBookmarkScope(TDomainDataSet& AOwner) : FOwner(AOwner), FControls(AOwner.DataSet())
    {
        FOwner.BackupBookmark();
    }
    ~TQuietBookmarkScope() { FOwner.RestoreBookmark(); }
    TQuietBookmarkScope(const TQuietBookmarkScope&) = delete;
    TQuietBookmarkScope& operator=(const TQuietBookmarkScope&) = delete;

private:
    TDomainDataSet& FOwner;
    TDataSetControlsDisabled FControls;
};

}  // namespace

TDomainDataSet::TDomainDataSet(IDataSetSourcePtr ADataSetSource, TDomainClass ADomainClass, bool AReadOnly)
    : FDomainClass(ADomainClass), FReadOnly(AReadOnly)
{
    SetDataSetSource(std::move(ADataSetSource));
}

// Freed explicitly, so the record goes before the data set it sits on, whatever the order of the
// members.
TDomainDataSet::~TDomainDataSet() { FDomainObject.reset(); }

// The old record is released while its data set is still held, and the new one is made last, over
// the new source. FDataSet is a plain pointer into FDataSetSource and is valid only as long as
// that is held.
void TDomainDataSet::SetDataSetSource(IDataSetSourcePtr ADataSetSource)
{
    FDomainObject.reset();
    FDataSetSource = std::move(ADataSetSource);
    FDataSet = &FDataSetSource->DataSet();
    FDomainObject = FDomainClass->CreateOver(FDataSetSource, false, false, true, FReadOnly);
}

// The parentheses keep an OR inside one part: "A = 1" with "B = 2 OR C = 3" gives "(A = 1) AND (B
// = 2 OR C = 3)". A part that is alone is passed on unchanged.
QString TDomainDataSet::CombinedFilter() const
{
    if (!FBaseFilter.isEmpty() && !FFilter.isEmpty())
        return QStringLiteral("(%1) AND (%2)").arg(FBaseFilter, FFilter);
    return FBaseFilter.isEmpty() ? FFilter : FBaseFilter;
}

// A new base filter also clears the filter set through SetFilter, whereas SetFilter keeps the
// base.
void TDomainDataSet::SetBaseFilter(const QString& AValue) { ApplyFilter(TStrUtils::Trim(AValue), QString()); }

void TDomainDataSet::SetFilter(const QString& AValue) { ApplyFilter(FBaseFilter, TStrUtils::Trim(AValue)); }

void TDomainDataSet::ApplyFilter(const QString& ABaseFilter, const QString& AFilter)
{
    // A descendant that cannot leave the current row (an edit it could not save) refuses before anything changed.
    BeforeFilterChange();
    const QString oldBase = FBaseFilter, oldFilter = FFilter;
    FBaseFilter = ABaseFilter;
    FFilter = AFilter;
    try {
        TQuietBookmarkScope scope(*this);
        const QString combined = CombinedFilter();
        FDataSet->SetFilter(combined);
        // Filtering follows the text: a blank combination switches it off, any other switches it
        // on, even if SetFiltered(false) was called before.
        FDataSet->SetFiltered(!TStrUtils::Trim(combined).isEmpty());
    } catch (...) {
        // The data set kept its filter; so do we.
        FBaseFilter = oldBase;
        FFilter = oldFilter;
        throw;
    }
    // Runs after the scope closed, so descendants see the restored position.
    AfterFilterChange();
}

bool TDomainDataSet::Filtered() const { return FDataSet->Filtered(); }

void TDomainDataSet::SetFiltered(bool AValue)
{
    if (FDataSet->Filtered() == AValue)
        return;
    BeforeFilterChange();
    {
        TQuietBookmarkScope scope(*this);
        FDataSet->SetFiltered(AValue);
    }
    AfterFilterChange();
}

TFilterOptions TDomainDataSet::FilterOptions() const { return FDataSet->FilterOptions(); }

// Unlike the other filter setters this saves no position and calls both hooks even when the
// options are unchanged.
void TDomainDataSet::SetFilterOptions(TFilterOptions AValue)
{
    BeforeFilterChange();
    FDataSet->SetFilterOptions(AValue);
    AfterFilterChange();
}

bool TDomainDataSet::Bof() const { return FDataSet->Bof(); }
bool TDomainDataSet::Eof() const { return FDataSet->Eof(); }
void TDomainDataSet::First() { FDataSet->First(); }
void TDomainDataSet::Prior() { FDataSet->Prior(); }
void TDomainDataSet::Next() { FDataSet->Next(); }
void TDomainDataSet::Last() { FDataSet->Last(); }
void TDomainDataSet::Edit() { FDataSet->Edit(); }
void TDomainDataSet::Post() { FDataSet->Post(); }
void TDomainDataSet::Delete() { FDataSet->Delete(); }

// At either end the answer is false even if the record has this key; LocateKey then simply does
// the full locate.
bool TDomainDataSet::IsCurrRecordKey(int AKey) const
{
    return !FDataSet->Bof() && !FDataSet->Eof() && FDomainObject->Key() == AKey;
}

// Already on the record, it makes no move, so an edit in progress there is not posted.
bool TDomainDataSet::LocateKey(int AKey)
{
    if (IsCurrRecordKey(AKey))
        return true;
    return FDataSet->Locate(FDomainObject->GetKeyFieldName(), QVariant(AKey), 0);
}

bool TDomainDataSet::FindKey(int AKey)
{
    // Asked without moving: a move would post an edit of the current row.
    const TqxField* key = FDataSet->FindField(FDomainObject->GetKeyFieldName());
    return key && FDataSet->FindRowIndex(key->Index(), QVariant(AKey), true) >= 0;
}

// False does not mean the position is unchanged: First or Last may have run before the search
// found nothing or raised.
bool TDomainDataSet::Find(TFindKind AKind)
{
    try {
        if (FDataSet->Bof())
            FDataSet->First();
        if (FDataSet->Eof())
            FDataSet->Last();
        switch (AKind) {
        case fkFirst: return FDataSet->FindFirst();
        case fkLast: return FDataSet->FindLast();
        case fkNext: return FDataSet->FindNext();
        case fkPrior: return FDataSet->FindPrior();
        }
    } catch (...) {
        // A find never raises: a filter text the data set cannot read finds nothing.
        qCWarning(lcPersistence) << "A find failed:" << ExceptionMessage(std::current_exception());
    }
    return false;
}

bool TDomainDataSet::FindFirst() { return Find(fkFirst); }
bool TDomainDataSet::FindLast() { return Find(fkLast); }
bool TDomainDataSet::FindNext() { return Find(fkNext); }
bool TDomainDataSet::FindPrior() { return Find(fkPrior); }

void TDomainDataSet::BackupState()
{
    auto state = std::make_unique<TDomainDataSetState>();
    state->Bookmark = FDataSet->GetBookmark();
    state->BaseFilter = FBaseFilter;
    state->Filter = FFilter;
    state->Filtered = FDataSet->Filtered();
    state->FilterOptions = FDataSet->FilterOptions();
    FStates.push_back(std::move(state));
}

// The state leaves the stack before it is applied, so an exception further down cannot leave it
// there to be restored twice.
void TDomainDataSet::RestoreState()
{
    if (FStates.empty())
        throw EListError(UnbalancedStack);
    const std::unique_ptr<TDomainDataSetState> state = std::move(FStates.back());
    FStates.pop_back();
    TDataSetControlsDisabled controls(*FDataSet);
    FBaseFilter = state->BaseFilter;
    FFilter = state->Filter;
    FDataSet->SetFilter(CombinedFilter());
    // The setters are used here so that the filter hooks run; the scope inside SetFiltered pushes
    // and pops its own bookmark and leaves the stack balanced.
    SetFilterOptions(state->FilterOptions);
    SetFiltered(state->Filtered);
    // Last, because the filter decides which rows can be reached, and the steps above may move the
    // position.
    TDBUtils::SafeSetBookmark(*FDataSet, state->Bookmark);
}

void TDomainDataSet::BackupBookmark() { FBookmarks.push_back(FDataSet->GetBookmark()); }

void TDomainDataSet::RestoreBookmark()
{
    if (FBookmarks.empty())
        throw EListError(UnbalancedStack);
    // Copied before the pop, which destroys the stack's own element.
    const TBookmark bookmark = FBookmarks.back();
    FBookmarks.pop_back();
    TDBUtils::SafeSetBookmark(*FDataSet, bookmark);
}
