#pragma once
// TDomainDataSet: the cursor over a data set of many rows of one record class. A current-row object of that class
// sits on the data set's current row and follows the cursor, so code reads rows through typed properties while a
// grid stays bound to the data set. Around it: a base filter under a user filter, locating by key, find
// operations that never raise, and stacks that save and restore the position and the whole filter state.
// Owned by its user (a list page, a picker, the reminder engine); the data set belongs to the source.

#include "qxDB.h"
#include "qxDomainBase.h"

#include <QString>
#include <memory>
#include <vector>

// One saved filter state and position of a domain data set.
class TDomainDataSetState : public TObject {
public:
    bool Filtered = false;
    QString Filter;
    QString BaseFilter;
    TBookmark Bookmark;
    TFilterOptions FilterOptions = 0;
};

class TDomainDataSet : public TObject {
public:
    TDomainDataSet(IDataSetSourcePtr ADataSetSource, TDomainClass ADomainClass, bool AReadOnly);
    ~TDomainDataSet() override;

    // Binds another source: the current-row object is made anew over it.
    void SetDataSetSource(IDataSetSourcePtr ADataSetSource);
    const IDataSetSourcePtr& DataSetSource() const { return FDataSetSource; }
    TqxDataSet& DataSet() const { return *FDataSet; }
    TDomainClass DomainClass() const { return FDomainClass; }
    bool ReadOnly() const { return FReadOnly; }
    TDomainObject& DomainObject() const { return *FDomainObject; }
    template <class T>
    T& DomainObjectAs() const
    {
        return static_cast<T&>(*FDomainObject);
    }

    // The data set's filter is "(" base ") AND (" filter ")" when both are set, else the one that is set. Setting
    // the base filter clears the user filter. Both are kept without leading and trailing blanks and control
    // characters; a filter that does not parse raises and leaves both as they were.
    const QString& BaseFilter() const { return FBaseFilter; }
    void SetBaseFilter(const QString& AValue);
    const QString& Filter() const { return FFilter; }
    void SetFilter(const QString& AValue);
    bool Filtered() const;
    void SetFiltered(bool AValue);
    TFilterOptions FilterOptions() const;
    void SetFilterOptions(TFilterOptions AValue);

    bool Bof() const;
    bool Eof() const;
    void First();
    void Prior();
    void Next();
    void Last();
    void Edit();
    void Post();
    void Delete();

    // The cursor stands on a row (neither at the beginning nor at the end) whose key is `key`.
    bool IsCurrRecordKey(int AKey) const;
    // Moves to the row with the key; on the current row already, nothing moves and no scroll event fires.
    bool LocateKey(int AKey);
    bool LocateObj(const TDomainObject& AObject) { return LocateKey(AObject.Key()); }
    // Whether a row with the key exists; the cursor stays where it was.
    bool FindKey(int AKey);
    bool FindObj(const TDomainObject& AObject) { return FindKey(AObject.Key()); }
    // Rows that match the filter text, filtered or not; errors answer false.
    bool FindFirst();
    bool FindLast();
    bool FindNext();
    bool FindPrior();

    // Position and filters; each restore needs its backup, else EListError.
    void BackupState();
    void RestoreState();
    // The position alone; a saved row that has gone or is filtered out is skipped.
    void BackupBookmark();
    void RestoreBookmark();

protected:
    // Descendants detach (false) or re-attach (true) the data-set handlers they installed; calls nest.
    virtual void EnableDataSetEvents(bool AEnable) { Q_UNUSED(AEnable); }
    virtual void BeforeFilterChange() {}
    virtual void AfterFilterChange() {}

private:
    enum TFindKind { fkFirst, fkLast, fkNext, fkPrior };

    QString CombinedFilter() const;
    void ApplyFilter(const QString& ABaseFilter, const QString& AFilter);
    bool Find(TFindKind AKind);

    std::vector<std::unique_ptr<TDomainDataSetState>> FStates;
    std::vector<TBookmark> FBookmarks;
    TDomainClass FDomainClass;
    TDomainObjectPtr FDomainObject;
    QString FFilter;
    QString FBaseFilter;
    bool FReadOnly;
    IDataSetSourcePtr FDataSetSource;
    TqxDataSet* FDataSet = nullptr;
};
