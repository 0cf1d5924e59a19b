#pragma once
// The class of a record type as a value: its name, its parent, the table and column names derived from them, and
// its virtual constructors. Every record class has one TDomainMeta (reached through its static ClassType()), so
// code can be handed a record class and create, name and look up records of it. Record classes that name their
// tables differently derive their own meta class (TMeta) and override the class operations there.

#include <QList>
#include <QString>
#include <memory>

class TDomainObject;
class IDataSetSource;
class TDomainMeta;

using TDomainClass = const TDomainMeta*;

// Destroys a record object in two steps: first its own "before destruction" work, while every override still
// runs, then the object.
struct TDomainObjectDeleter {
    void operator()(TDomainObject* AObject) const;
};

template <class T>
using TDomainPtr = std::unique_ptr<T, TDomainObjectDeleter>;
using TDomainObjectPtr = TDomainPtr<TDomainObject>;

class TDomainMeta {
public:
    TDomainMeta(QString AClassName, TDomainClass AParent) : FClassName(std::move(AClassName)), FParent(AParent) {}
    virtual ~TDomainMeta() = default;
    TDomainMeta(const TDomainMeta&) = delete;
    TDomainMeta& operator=(const TDomainMeta&) = delete;

    const QString& ClassName() const { return FClassName; }
    TDomainClass ClassParent() const { return FParent; }
    bool InheritsFrom(TDomainClass AOther) const;

    // The schema's table prefix followed by GetTableNameWithoutPrefix.
    virtual QString GetTableName() const;
    // The class name without its first letter (TEvent gives Event).
    virtual QString GetTableNameWithoutPrefix() const;
    // The table or view the mapper reads and writes; records filtered by privacy answer their view.
    virtual QString GetActualTableName() const;
    // "T_" followed by GetTableNameWithoutPrefix, whatever the schema.
    virtual QString GetPhysicalTableName() const;
    // The schema's column prefix followed by "ID" and "Name".
    virtual QString GetKeyFieldName() const;
    virtual QString GetNameFieldName() const;

    // The record's constructors, as TDomainObject describes them.
    virtual TDomainObjectPtr Create(int AKey, bool AOnline) const = 0;
    virtual TDomainObjectPtr CreateOver(std::shared_ptr<IDataSetSource> ADataHolder, bool AOwnsDataHolder, bool AOnline,
                                        bool ADecodeDataHolder, bool AReadOnly) const = 0;
    virtual TDomainObjectPtr CreateCopy(TDomainObject& ASource, bool AOnline) const = 0;

    // The name and display name of the stored record with this key, read through an offline object.
    QString GetDomainObjectName(int AKey) const;
    QString GetDomainObjectDisplayName(int AKey) const;

protected:
    // The names a class derives from the schema's prefix are asked for many times in every save: the one AMake
    // gives is kept per thread, for this class, slot and prefix.
    enum TKeptName { knTable, knKey, knName, knView };
    QString KeptName(TKeptName ASlot, const QString& APrefix, QString (*AMake)(const TDomainMeta&)) const;

private:
    QString FClassName;
    TDomainClass FParent;
};

// A record changed: told after the commit. Every record object is one (it may watch records of other classes).
class IDomainObserver {
public:
    virtual void DomainInserted(TDomainObject* AObject) = 0;
    virtual void DomainUpdated(TDomainObject* AObject) = 0;
    virtual void DomainDeleted(TDomainObject* AObject) = 0;

protected:
    ~IDomainObserver() = default;
};

// Changes to many records of one class at once, told by key.
class IDomainObserverEx {
public:
    virtual void DeletedFlagChanged(TDomainClass ADomainClass, const QList<int>& AKeys, bool ANewDeletedFlag) = 0;
    virtual void RecordDeleted(TDomainClass ADomainClass, const QList<int>& AKeys) = 0;

protected:
    ~IDomainObserverEx() = default;
};
