#pragma once
// The scheduler's item store: plain items (start, finish, caption, location, all-day flag, label id, resource
// id, state and named custom values), the resources the views show as columns, an update bracket and a per-item
// filter. It knows nothing of records; whoever fills it keeps the link in the custom values. The store owns its
// items; the scheduler control that shows them does not.

#include "qxDateTime.h"
#include "qxObject.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class TSchedulerStorage;

// How the item's time counts for the owner: the strip at the item's left edge shows it.
enum class TSchedulerItemState : std::uint8_t { sisFree, sisTentative, sisBusy, sisOutOfOffice };

// One item: from Start up to (not including) Finish. An all-day item runs from midnight to a later midnight.
// Every change is reported to the store, which repaints the views once per update bracket.
class TSchedulerItem : public TObject {
public:
    TSchedulerStorage* Storage() const { return FStorage; }
    // Position in the store; -1 once removed.
    int Index() const;

    TDateTime Start() const { return FStart; }
    TDateTime Finish() const { return FFinish; }
    void SetStart(TDateTime AValue);
    void SetFinish(TDateTime AValue);
    void SetTimes(TDateTime AStart, TDateTime AFinish);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& AValue);
    QString Location() const { return FLocation; }
    void SetLocation(const QString& AValue);
    bool AllDay() const { return FAllDay; }
    void SetAllDay(bool AValue);
    // The label whose colour the item shows; the store's label-colour function turns it into a colour.
    int LabelID() const { return FLabelID; }
    void SetLabelID(int AValue);
    QColor LabelColor() const;
    // A null value: the item belongs to no resource (and shows in every resource's column).
    QVariant ResourceID() const { return FResourceID; }
    void SetResourceID(const QVariant& AValue);
    TSchedulerItemState State() const { return FState; }
    void SetState(TSchedulerItemState AValue);
    // By the index of the store's custom field; null until set.
    QVariant CustomValue(int AIndex) const;
    void SetCustomValue(int AIndex, const QVariant& AValue);
    void SetCustomValue(int AIndex, QVariant&& AValue);

    // All day, or at least one whole day long: such items show as bars across days.
    bool IsLongItem() const;
    // The same values (custom ones included) as another item.
    void Assign(const TSchedulerItem& ASource);

private:
    friend class TSchedulerStorage;
    explicit TSchedulerItem(TSchedulerStorage* AStorage) : FStorage(AStorage) {}
    void Changed();
    QVariant& CustomValueSlot(int AIndex);

    TSchedulerStorage* FStorage;
    TDateTime FStart = 0;
    TDateTime FFinish = 0;
    QString FCaption;
    QString FLocation;
    bool FAllDay = false;
    int FLabelID = 0;
    QVariant FResourceID;
    TSchedulerItemState FState = TSchedulerItemState::sisBusy;
    // Held in the item for the usual few custom fields: a month's load makes tens of thousands of items.
    QVarLengthArray<QVariant, 6> FCustomValues;
};

// A column of the day views and a row of the time grid: items whose resource id equals its id show there.
struct TSchedulerResource {
    QVariant ResourceID;
    QString Caption;
};

class TSchedulerStorage : public QObject {
    Q_OBJECT
public:
    // True shows the item; the store asks it for every item a view lays out.
    using TItemFilter = std::function<bool(const TSchedulerItem& AItem)>;
    // The colour of the item's label: an item names its label by id, whose meaning the client knows by the item.
    using TLabelColorFunction = std::function<QColor(const TSchedulerItem& AItem)>;

    explicit TSchedulerStorage(QObject* AOwner = nullptr);
    ~TSchedulerStorage() override;

    int Count() const { return int(FItems.size()); }
    TSchedulerItem* Items(int AIndex) const;
    // A new item at the end, with the default values.
    TSchedulerItem* CreateItem();
    int IndexOf(const TSchedulerItem* AItem) const;
    // Frees the item at the index; the views forget it first.
    void Delete(int AIndex);
    void Clear();

    // Custom fields every item carries, by position; the index of the new field.
    int AddCustomField(const QString& AName);
    int CustomFieldCount() const { return int(FCustomFieldNames.size()); }
    QString CustomFieldName(int AIndex) const { return FCustomFieldNames.value(AIndex); }
    int IndexOfCustomField(const QString& AName) const;

    int ResourceCount() const { return int(FResources.size()); }
    const TSchedulerResource& Resources(int AIndex) const { return FResources.at(size_t(AIndex)); }
    // -1 when no resource has the id.
    int IndexOfResource(const QVariant& AResourceID) const;
    void AddResource(const QVariant& AResourceID, const QString& ACaption);
    void InsertResource(int AIndex, const QVariant& AResourceID, const QString& ACaption);
    void ClearResources();

    // Nesting: the views repaint once when the outermost bracket ends and something changed.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }

    void SetFilter(TItemFilter AFilter);
    // False when the filter hides the item; a filter that raises shows it (the error is logged).
    bool IsItemVisible(const TSchedulerItem& AItem) const;
    // After the filter's own conditions changed: the views lay out again.
    void FilterChanged() { NotifyChanged(); }

    void SetLabelColorFunction(TLabelColorFunction AFunction);
    // Light blue while no function is set, or when it answers no valid colour.
    QColor LabelColor(const TSchedulerItem& AItem) const;
    static QColor DefaultLabelColor();

signals:
    // The items, resources or filter changed (once per outermost update bracket).
    void Changed();
    // Just before the item is freed.
    void ItemDeleting(TSchedulerItem* AItem);

private:
    friend class TSchedulerItem;
    void NotifyChanged();

    // Items are made in blocks, since a month's load makes tens of thousands of them; a freed item's place is
    // made again by the next new item. The blocks go with the store, or when it is cleared.
    struct TItemPlace {
        alignas(TSchedulerItem) std::byte Bytes[sizeof(TSchedulerItem)];
    };
    static constexpr int ItemsPerBlock = 256;
    class TItemPool {
    public:
        void* Take();
        void Give(TSchedulerItem* AItem);
        void Release();

    private:
        std::vector<std::unique_ptr<TItemPlace[]>> FBlocks;
        int FUsedInLastBlock = ItemsPerBlock;
        std::vector<void*> FFree;
    };
    struct TItemRecycler {
        TItemPool* Pool;
        void operator()(TSchedulerItem* AItem) const;
    };

    TItemPool FItemPool;
    std::vector<std::unique_ptr<TSchedulerItem, TItemRecycler>> FItems;
    QStringList FCustomFieldNames;
    std::vector<TSchedulerResource> FResources;
    TItemFilter FFilter;
    TLabelColorFunction FLabelColorFunction;
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
};

// The store's update bracket for one scope.
class TSchedulerStorageUpdate {
public:
    explicit TSchedulerStorageUpdate(TSchedulerStorage& AStorage) : FStorage(AStorage) { FStorage.BeginUpdate(); }
    ~TSchedulerStorageUpdate();
    TSchedulerStorageUpdate(const TSchedulerStorageUpdate&) = delete;
    TSchedulerStorageUpdate& operator=(const TSchedulerStorageUpdate&) = delete;

private:
    TSchedulerStorage& FStorage;
};
