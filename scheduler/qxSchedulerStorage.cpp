/*
 * Keeps the scheduler's items and resources and tells listeners when they change. An item's
 * setters report to its store, where NotifyChanged either emits Changed at once or, inside an
 * update bracket, sets a flag that the outermost EndUpdate turns into one signal. Items are built
 * in places handed out by a block pool, and their owning pointers give the places back through the
 * recycler. The pool's blocks may be released only after the items in them are gone, which is the
 * order Clear follows.
 */
#include "qxSchedulerStorage.h"

#include "SchedulerLog.h"
#include "qxException.h"

#include <algorithm>

int TSchedulerItem::Index() const { return FStorage ? FStorage->IndexOf(this) : -1; }

// The finish stays where it is, so the item's length changes; SetTimes moves both ends with one
// notification.
void TSchedulerItem::SetStart(TDateTime AValue) { SetTimes(AValue, FFinish); }

void TSchedulerItem::SetFinish(TDateTime AValue) { SetTimes(FStart, AValue); }

void TSchedulerItem::SetTimes(TDateTime AStart, TDateTime AFinish)
{
    // Compared on the millisecond scale, so doubles that differ by less than it resolves count as
    // no change.
    if (DateTimeToLinearMSecs(AStart) == DateTimeToLinearMSecs(FStart) &&
        DateTimeToLinearMSecs(AFinish) == DateTimeToLinearMSecs(FFinish))
        return;
    FStart = AStart;
    FFinish = AFinish;
    Changed();
}

void TSchedulerItem::SetCaption(const QString& AValue)
{
    if (AValue == FCaption)
        return;
    FCaption = AValue;
    Changed();
}

void TSchedulerItem::SetLocation(const QString& AValue)
{
    if (AValue == FLocation)
        return;
    FLocation = AValue;
    Changed();
}

void TSchedulerItem::SetAllDay(bool AValue)
{
    if (AValue == FAllDay)
        return;
    FAllDay = AValue;
    Changed();
}

void TSchedulerItem::SetLabelID(int AValue)
{
    if (AValue == FLabelID)
        return;
    FLabelID = AValue;
    Changed();
}

QColor TSchedulerItem::LabelColor() const
{
    return FStorage ? FStorage->LabelColor(*this) : TSchedulerStorage::DefaultLabelColor();
}

void TSchedulerItem::SetResourceID(const QVariant& AValue)
{
    // Null means "no resource", and a typed null can compare equal to a plain zero or empty value,
    // so a change of nullness counts as a change by itself.
    if (AValue == FResourceID && AValue.isNull() == FResourceID.isNull())
        return;
    FResourceID = AValue;
    Changed();
}

void TSchedulerItem::SetState(TSchedulerItemState AValue)
{
    if (AValue == FState)
        return;
    FState = AValue;
    Changed();
}

QVariant TSchedulerItem::CustomValue(int AIndex) const
{
    // The array may be shorter than the store's field list, when fields were added after the item
    // was made; such fields read as null.
    return AIndex >= 0 && AIndex < FCustomValues.size() ? FCustomValues[AIndex] : QVariant();
}

// Writes the slot without reporting a change, so filling an item's fields emits nothing.
void TSchedulerItem::SetCustomValue(int AIndex, const QVariant& AValue) { CustomValueSlot(AIndex) = AValue; }

void TSchedulerItem::SetCustomValue(int AIndex, QVariant&& AValue) { CustomValueSlot(AIndex) = std::move(AValue); }

// Writing is stricter than reading: an index outside the store's fields throws, and so does any
// index once the item has left its store. The reference holds only until the array next grows.
QVariant& TSchedulerItem::CustomValueSlot(int AIndex)
{
    if (AIndex < 0 || !FStorage || AIndex >= FStorage->CustomFieldCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    // An item made with 2 fields grows to 4 when index 3 is written; index 2 stays null.
    if (AIndex >= FCustomValues.size())
        FCustomValues.resize(AIndex + 1);
    return FCustomValues[AIndex];
}

bool TSchedulerItem::IsLongItem() const
{
    return FAllDay || DateTimeToLinearMSecs(FFinish) - DateTimeToLinearMSecs(FStart) >= MSecsPerDay;
}

// Copies the fields directly, so listeners get one notification instead of one per setter. The
// store link stays the target's own, and custom values are copied by position, so both stores need
// the same field order.
void TSchedulerItem::Assign(const TSchedulerItem& ASource)
{
    FStart = ASource.FStart;
    FFinish = ASource.FFinish;
    FCaption = ASource.FCaption;
    FLocation = ASource.FLocation;
    FAllDay = ASource.FAllDay;
    FLabelID = ASource.FLabelID;
    FResourceID = ASource.FResourceID;
    FState = ASource.FState;
    FCustomValues = ASource.FCustomValues;
    Changed();
}

void TSchedulerItem::Changed()
{
    if (FStorage)
        FStorage->NotifyChanged();
}

TSchedulerStorage::TSchedulerStorage(QObject* AOwner) : QObject(AOwner) {}

TSchedulerStorage::~TSchedulerStorage() = default;

TSchedulerItem* TSchedulerStorage::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return FItems[size_t(AIndex)].get();
}

// Gives raw memory for one item, the most recently freed place first; the caller constructs the
// item in it. A new block leaves the older ones where they are, so pointers to existing items stay
// valid.
void* TSchedulerStorage::TItemPool::Take()
{
    if (!FFree.empty()) {
        void* place = FFree.back();
        FFree.pop_back();
        return place;
    }
    if (FUsedInLastBlock == ItemsPerBlock) {
        // Room for every place on the free list, so giving a place back never allocates.
        FFree.reserve((FBlocks.size() + 1) * ItemsPerBlock);
        FBlocks.push_back(std::make_unique_for_overwrite<TItemPlace[]>(ItemsPerBlock));
        FUsedInLastBlock = 0;
    }
    return &FBlocks.back()[FUsedInLastBlock++];
}

// The destructor has to run here, since the place is raw memory again as soon as it is on the free
// list.
void TSchedulerStorage::TItemPool::Give(TSchedulerItem* AItem)
{
    AItem->~TSchedulerItem();
    FFree.push_back(AItem);
}

// Drops the blocks without running item destructors, so no item may be alive. Marking the last
// block as full makes the next Take allocate instead of reaching into an empty block list.
void TSchedulerStorage::TItemPool::Release()
{
    FFree.clear();
    FBlocks.clear();
    FUsedInLastBlock = ItemsPerBlock;
}

void TSchedulerStorage::TItemRecycler::operator()(TSchedulerItem* AItem) const { Pool->Give(AItem); }

TSchedulerItem* TSchedulerStorage::CreateItem()
{
    // Owned before it enters the list: if push_back throws, the recycler returns the place to the
    // pool.
    std::unique_ptr<TSchedulerItem, TItemRecycler> item(new (FItemPool.Take()) TSchedulerItem(this),
                                                        TItemRecycler{&FItemPool});
    FItems.push_back(std::move(item));
    // Sized once: fillers set every custom value of each new item.
    FItems.back()->FCustomValues.resize(FCustomFieldNames.size());
    // Outside a bracket, listeners see the item here with its default values, before the caller
    // has filled it.
    NotifyChanged();
    return FItems.back().get();
}

int TSchedulerStorage::IndexOf(const TSchedulerItem* AItem) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == AItem)
            return int(i);
    return -1;
}

void TSchedulerStorage::Delete(int AIndex)
{
    // The signal goes out while the item is still listed, so Index() works in a handler; AIndex is
    // used again afterwards, so handlers must not alter the list.
    TSchedulerItem* item = Items(AIndex);
    emit ItemDeleting(item);
    std::unique_ptr<TSchedulerItem, TItemRecycler> freed = std::move(FItems[size_t(AIndex)]);
    FItems.erase(FItems.begin() + AIndex);
    // Cut off from the store, the item can no longer notify it. Its memory is given back when the
    // function returns, after Changed has been sent or noted.
    freed->FStorage = nullptr;
    NotifyChanged();
}

void TSchedulerStorage::Clear()
{
    // Makes one notification of all the deletions; it ends after the pool's release, so Changed is
    // never emitted in between. Deleting from the end avoids shifting the remaining items.
    TSchedulerStorageUpdate update(*this);
    while (!FItems.empty())
        Delete(Count() - 1);
    FItemPool.Release();
}

// Existing items are not resized; they read null for the new field until it is written.
int TSchedulerStorage::AddCustomField(const QString& AName)
{
    FCustomFieldNames << AName;
    return int(FCustomFieldNames.size()) - 1;
}

int TSchedulerStorage::IndexOfCustomField(const QString& AName) const
{
    for (int i = 0; i < CustomFieldCount(); ++i)
        if (FCustomFieldNames[i].compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TSchedulerStorage::IndexOfResource(const QVariant& AResourceID) const
{
    // A null id belongs to no resource, so it must not match one.
    if (AResourceID.isNull())
        return -1;
    for (size_t i = 0; i < FResources.size(); ++i)
        if (FResources[i].ResourceID == AResourceID)
            return int(i);
    return -1;
}

void TSchedulerStorage::AddResource(const QVariant& AResourceID, const QString& ACaption)
{
    InsertResource(ResourceCount(), AResourceID, ACaption);
}

void TSchedulerStorage::InsertResource(int AIndex, const QVariant& AResourceID, const QString& ACaption)
{
    // An index of -5 inserts at the front, one past the end appends.
    AIndex = std::clamp(AIndex, 0, ResourceCount());
    FResources.insert(FResources.begin() + AIndex, TSchedulerResource{AResourceID, ACaption});
    NotifyChanged();
}

void TSchedulerStorage::ClearResources()
{
    if (FResources.empty())
        return;
    FResources.clear();
    NotifyChanged();
}

void TSchedulerStorage::BeginUpdate() { ++FUpdateCount; }

void TSchedulerStorage::EndUpdate()
{
    if (FUpdateCount == 0)
        throw EListError(QStringLiteral("Unbalanced stack or queue operation"));
    // The flag is cleared before the signal, so a handler that opens its own bracket starts
    // without a pending change.
    if (--FUpdateCount == 0 && FChangedInUpdate) {
        FChangedInUpdate = false;
        emit Changed();
    }
}

void TSchedulerStorage::SetFilter(TItemFilter AFilter)
{
    // Functions cannot be compared, so setting one always notifies; an empty one removes the
    // filter.
    FFilter = std::move(AFilter);
    NotifyChanged();
}

bool TSchedulerStorage::IsItemVisible(const TSchedulerItem& AItem) const
{
    if (!FFilter)
        return true;
    // Catching here keeps a throwing filter from breaking off the caller's pass over the items.
    try {
        return FFilter(AItem);
    } catch (...) {
        qCWarning(lcScheduler) << "The scheduler's item filter failed; the item shows";
        return true;
    }
}

void TSchedulerStorage::SetLabelColorFunction(TLabelColorFunction AFunction)
{
    FLabelColorFunction = std::move(AFunction);
    NotifyChanged();
}

QColor TSchedulerStorage::LabelColor(const TSchedulerItem& AItem) const
{
    if (FLabelColorFunction) {
        // An exception and an invalid colour both fall through to the default; only the exception
        // is logged.
        try {
            const QColor color = FLabelColorFunction(AItem);
            if (color.isValid())
                return color;
        } catch (...) {
            qCWarning(lcScheduler) << "The scheduler's label colour function failed for label" << AItem.LabelID();
        }
    }
    return DefaultLabelColor();
}

QColor TSchedulerStorage::DefaultLabelColor() { return QColor(0xDC, 0xE8, 0xF6); }

void TSchedulerStorage::NotifyChanged()
{
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    emit Changed();
}

TSchedulerStorageUpdate::~TSchedulerStorageUpdate()
{
    // EndUpdate runs the listeners of Changed, and an exception leaving a destructor would end the
    // program.
    try {
        FStorage.EndUpdate();
    } catch (...) {
        qCWarning(lcScheduler) << "Ending the scheduler storage's update failed";
    }
}
