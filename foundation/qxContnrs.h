#pragma once
// The hashed text-to-object map, reached through its interface and shared by reference: it lives while any
// IqxStrObjMapPtr to it does, and when it owns its objects it frees them with itself. Pairs keep insertion order.

#include "qxObject.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class IqxStrObjMapIterator {
public:
    virtual ~IqxStrObjMapIterator() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool IsDone() const = 0;
    virtual QString CurrentKey() const = 0;
    virtual TObject* CurrentObject() const = 0;
};

class IqxStrObjMap {
public:
    virtual ~IqxStrObjMap() = default;
    // Null when the key is absent.
    virtual TObject* Get(const QString& AKey) const = 0;
    // Appends a new key; under a present key stores the object, freeing the one it replaces when owning.
    virtual void Put(const QString& AKey, TObject* AObject) = 0;
    virtual int Count() const = 0;
    virtual void Add(const QString& AKey, TObject* AObject) = 0;
    virtual void Remove(const QString& AKey) = 0;
    // Drops the first pair holding the object (freeing it when owning).
    virtual void RemoveObject(TObject* AObject) = 0;
    virtual void Clear() = 0;
    virtual bool ContainsKey(const QString& AKey) const = 0;
    virtual bool ContainsObject(const TObject* AObject) const = 0;
    // In insertion order; the iterator must not outlive the map.
    virtual std::unique_ptr<IqxStrObjMapIterator> CreateIterator() const = 0;
};

using IqxStrObjMapPtr = std::shared_ptr<IqxStrObjMap>;

class TqxHashStrObjMap : public IqxStrObjMap {
public:
    TqxHashStrObjMap(bool AOwnsObjects, bool AKeyIsCaseSensitive);
    ~TqxHashStrObjMap() override;
    TqxHashStrObjMap(const TqxHashStrObjMap&) = delete;
    TqxHashStrObjMap& operator=(const TqxHashStrObjMap&) = delete;

    static IqxStrObjMapPtr Create(bool AOwnsObjects, bool AKeyIsCaseSensitive)
    {
        return std::make_shared<TqxHashStrObjMap>(AOwnsObjects, AKeyIsCaseSensitive);
    }

    TObject* Get(const QString& AKey) const override;
    void Put(const QString& AKey, TObject* AObject) override;
    int Count() const override { return int(FList.size()); }
    void Add(const QString& AKey, TObject* AObject) override { Put(AKey, AObject); }
    void Remove(const QString& AKey) override;
    void RemoveObject(TObject* AObject) override;
    void Clear() override;
    bool ContainsKey(const QString& AKey) const override;
    bool ContainsObject(const TObject* AObject) const override;
    std::unique_ptr<IqxStrObjMapIterator> CreateIterator() const override;

private:
    friend class TqxStrObjMapIterator;
    struct TPair {
        QString Key;
        TObject* Object = nullptr;
    };
    QString HashKey(const QString& AKey) const;
    int IndexOfKey(const QString& AKey) const;
    void DeleteAt(int AIndex);

    std::vector<TPair> FList;
    QHash<QString, int> FIndex;  // hash key -> position in FList
    bool FOwnsObjects;
    bool FKeyIsCaseSensitive;
};

// Walks a map by position, so it sees pairs added or removed while it runs.
class TqxStrObjMapIterator : public IqxStrObjMapIterator {
public:
    explicit TqxStrObjMapIterator(const TqxHashStrObjMap* AMap) : FMap(AMap) { First(); }
    void First() override { FCurrIndex = 0; }
    void Next() override { ++FCurrIndex; }
    bool IsDone() const override { return FCurrIndex < 0 || FCurrIndex >= FMap->Count(); }
    QString CurrentKey() const override;
    TObject* CurrentObject() const override;

private:
    int FCurrIndex = 0;
    const TqxHashStrObjMap* FMap;  // not owned
};
