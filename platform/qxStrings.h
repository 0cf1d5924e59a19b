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
    virtual QString Get(int AIndex) const = 0;
    virtual void Put(int AIndex, const QString& AS) = 0;
    virtual TObject* GetObject(int AIndex) const = 0;
    virtual void PutObject(int AIndex, TObject* AObject) = 0;
    virtual void InsertObject(int AIndex, const QString& AS, TObject* AObject) = 0;
    virtual void Delete(int AIndex) = 0;
    virtual void Clear() = 0;
    // The first item equal to s (ignoring case in the base), -1 when none.
    virtual int IndexOf(const QString& AS) const;

    int Add(const QString& AS);
    int AddObject(const QString& AS, TObject* AObject);
    void Insert(int AIndex, const QString& AS);
    int IndexOfObject(const TObject* AObject) const;

    // Items of the form name=value, split at the first separator.
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar AValue) { FNameValueSeparator = AValue; }
    QString Names(int AIndex) const;
    // The text after the first separator; empty when the item has none.
    QString ValueFromIndex(int AIndex) const;
    QString Values(const QString& AName) const;
    int IndexOfName(const QString& AName) const;

    // The items each followed by CR LF; setting splits at CR LF, CR and LF and replaces every item.
    QString Text() const;
    void SetText(const QString& AText);
    QStringList ToStringList() const;

    // Nesting update bracket; SetUpdateState is told when the outermost one opens and closes.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

protected:
    virtual bool SameString(const QString& AA, const QString& AB) const;
    virtual void SetUpdateState(bool /*updating*/) {}
    void CheckIndex(int AIndex, int ALimit) const;

private:
    QChar FNameValueSeparator = QLatin1Char('=');
    int FUpdateCount = 0;
};

// The list's updates suspended for the life of the object.
class TStringsUpdate {
public:
    explicit TStringsUpdate(TStrings& AStrings) : FStrings(AStrings) { FStrings.BeginUpdate(); }
    ~TStringsUpdate() { FStrings.EndUpdate(); }
    TStringsUpdate(const TStringsUpdate&) = delete;
    TStringsUpdate& operator=(const TStringsUpdate&) = delete;

private:
    TStrings& FStrings;
};

class TStringList : public TStrings {
public:
    // Compares ignoring case unless told; frees the objects of the items it drops when it owns them.
    explicit TStringList(bool AOwnsObjects = false) : FOwnsObjects(AOwnsObjects) {}
    ~TStringList() override;

    int Count() const override { return int(FItems.size()); }
    QString Get(int AIndex) const override;
    void Put(int AIndex, const QString& AS) override;
    TObject* GetObject(int AIndex) const override;
    // Replacing an object does not free the old one, as the class library does.
    void PutObject(int AIndex, TObject* AObject) override;
    void InsertObject(int AIndex, const QString& AS, TObject* AObject) override;
    void Delete(int AIndex) override;
    void Clear() override;

    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool AValue) { FCaseSensitive = AValue; }
    bool OwnsObjects() const { return FOwnsObjects; }

protected:
    bool SameString(const QString& AA, const QString& AB) const override;

private:
    struct TItem {
        QString Text;
        TObject* Object = nullptr;
    };
    std::vector<TItem> FItems;
    bool FCaseSensitive = false;
    bool FOwnsObjects;
};
