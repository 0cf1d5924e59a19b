#pragma once
// The class library's string lists: texts in order, each with an object slot beside it. TStrings is the abstract
// list that utilities fill and read; TStringList keeps its items itself.

#include "qxObject.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

class TStrings {
public:
    TStrings() = default;
    virtual ~TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;

    // The item operations; a bad index throws EArgumentOutOfRangeException.
    virtual int Count() const = 0;
    virtual QString Get(int index) const = 0;
    virtual void Put(int index, const QString& s) = 0;
    virtual TObject* GetObject(int index) const = 0;
    virtual void PutObject(int index, TObject* object) = 0;
    virtual void InsertObject(int index, const QString& s, TObject* object) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    // The first item equal to s (ignoring case in the base), -1 when none.
    virtual int IndexOf(const QString& s) const;

    int Add(const QString& s);
    int AddObject(const QString& s, TObject* object);
    void Insert(int index, const QString& s);
    int IndexOfObject(const TObject* object) const;

    // Items of the form name=value, split at the first separator.
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar value) { FNameValueSeparator = value; }
    QString Names(int index) const;
    // The text after the first separator; empty when the item has none.
    QString ValueFromIndex(int index) const;
    QString Values(const QString& name) const;
    int IndexOfName(const QString& name) const;

    // The items each followed by CR LF; setting splits at CR LF, CR and LF and replaces every item.
    QString Text() const;
    void SetText(const QString& text);
    QStringList ToStringList() const;

    // Nesting update bracket; SetUpdateState is told when the outermost one opens and closes.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

protected:
    virtual bool SameString(const QString& a, const QString& b) const;
    virtual void SetUpdateState(bool /*updating*/) {}
    void CheckIndex(int index, int limit) const;

private:
    QChar FNameValueSeparator = QLatin1Char('=');
    int FUpdateCount = 0;
};

// The list's updates suspended for the life of the object.
class TStringsUpdate {
public:
    explicit TStringsUpdate(TStrings& strings) : FStrings(strings) { FStrings.BeginUpdate(); }
    ~TStringsUpdate() { FStrings.EndUpdate(); }
    TStringsUpdate(const TStringsUpdate&) = delete;
    TStringsUpdate& operator=(const TStringsUpdate&) = delete;

private:
    TStrings& FStrings;
};

class TStringList : public TStrings {
public:
    // Compares ignoring case unless told; frees the objects of the items it drops when it owns them.
    explicit TStringList(bool ownsObjects = false) : FOwnsObjects(ownsObjects) {}
    ~TStringList() override;

    int Count() const override { return int(FItems.size()); }
    QString Get(int index) const override;
    void Put(int index, const QString& s) override;
    TObject* GetObject(int index) const override;
    // Replacing an object does not free the old one, as the class library does.
    void PutObject(int index, TObject* object) override;
    void InsertObject(int index, const QString& s, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;

    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value) { FCaseSensitive = value; }
    bool OwnsObjects() const { return FOwnsObjects; }

protected:
    bool SameString(const QString& a, const QString& b) const override;

private:
    struct TItem {
        QString Text;
        TObject* Object = nullptr;
    };
    std::vector<TItem> FItems;
    bool FCaseSensitive = false;
    bool FOwnsObjects;
};
