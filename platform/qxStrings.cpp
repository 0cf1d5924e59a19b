/*
 * Builds the searching, name=value, whole-text and update-bracket operations of a string list on a
 * few virtual item operations, then implements those over a vector. Both ways of adding end in
 * InsertObject, and lookups by text or name compare through the virtual SameString, so a list's
 * case setting governs them too. An owning list deletes an item's object when the item is dropped,
 * so one object must not sit in two of its items.
 */
#include "qxStrings.h"

#include "qxException.h"
#include "qxSysUtils.h"

int TStrings::IndexOf(const QString& AS) const
{
    for (int i = 0, n = Count(); i < n; ++i)
        if (SameString(Get(i), AS))
            return i;
    return -1;
}

int TStrings::Add(const QString& AS) { return AddObject(AS, nullptr); }

int TStrings::AddObject(const QString& AS, TObject* AObject)
{
    // The count before the insertion is the new item's index: a list of two items answers 2.
    const int index = Count();
    InsertObject(index, AS, AObject);
    return index;
}

void TStrings::Insert(int AIndex, const QString& AS) { InsertObject(AIndex, AS, nullptr); }

int TStrings::IndexOfObject(const TObject* AObject) const
{
    for (int i = 0, n = Count(); i < n; ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

QString TStrings::Names(int AIndex) const
{
    const QString s = Get(AIndex);
    // Only the first separator splits, so "a=b=c" has the name "a" and the value "b=c".
    const qsizetype sep = s.indexOf(FNameValueSeparator);
    return sep < 0 ? QString() : s.left(sep);
}

QString TStrings::ValueFromIndex(int AIndex) const
{
    const QString s = Get(AIndex);
    const qsizetype sep = s.indexOf(FNameValueSeparator);
    return sep < 0 ? QString() : s.mid(sep + 1);
}

int TStrings::IndexOfName(const QString& AName) const
{
    for (int i = 0, n = Count(); i < n; ++i) {
        const QString s = Get(i);
        const qsizetype sep = s.indexOf(FNameValueSeparator);
        // An item without a separator never matches, not even an empty name; "=x" does match an
        // empty name.
        if (sep >= 0 && SameString(s.left(sep), AName))
            return i;
    }
    return -1;
}

QString TStrings::Values(const QString& AName) const
{
    const int index = IndexOfName(AName);
    // A missing name and a name with an empty value both give an empty string; IndexOfName tells
    // them apart.
    return index < 0 ? QString() : ValueFromIndex(index);
}

QString TStrings::Text() const
{
    QString result;
    for (int i = 0, n = Count(); i < n; ++i) {
        result += Get(i);
        result += QLatin1String("\r\n");
    }
    return result;
}

void TStrings::SetText(const QString& AText)
{
    BeginUpdate();
    try {
        Clear();
        qsizetype start = 0;
        const qsizetype n = AText.size();
        // "a\r\n\nb" gives "a", an empty item and "b". A break at the very end adds no empty item,
        // so what Text() writes reads back as the same items unless they contain breaks
        // themselves.
        while (start < n) {
            qsizetype end = start;
            while (end < n && AText[end] != '\r' && AText[end] != '\n')
                ++end;
            Add(AText.mid(start, end - start));
            // Steps onto the LF of a CR LF pair, so that the pair ends one line and not two.
            if (end < n && AText[end] == '\r' && end + 1 < n && AText[end + 1] == '\n')
                ++end;
            start = end + 1;
        }
    } catch (...) {
        // The bracket is closed on failure too, or the list would stay in its updating state.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

QStringList TStrings::ToStringList() const
{
    QStringList result;
    result.reserve(Count());
    for (int i = 0, n = Count(); i < n; ++i)
        result.append(Get(i));
    return result;
}

void TStrings::BeginUpdate()
{
    // Only the step from 0 to 1 is reported; nested brackets just count.
    if (FUpdateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    // A surplus call is ignored, so the count never goes below zero.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SetUpdateState(false);
}

bool TStrings::SameString(const QString& AA, const QString& AB) const { return AnsiSameText(AA, AB); }

void TStrings::CheckIndex(int AIndex, int ALimit) const
{
    if (AIndex < 0 || AIndex >= ALimit)
        throw EArgumentOutOfRangeException();
}

TStringList::~TStringList()
{
    if (FOwnsObjects)
        for (const TItem& item : FItems)
            delete item.Object;
}

QString TStringList::Get(int AIndex) const
{
    CheckIndex(AIndex, Count());
    return FItems[AIndex].Text;
}

void TStringList::Put(int AIndex, const QString& AS)
{
    CheckIndex(AIndex, Count());
    FItems[AIndex].Text = AS;
}

TObject* TStringList::GetObject(int AIndex) const
{
    CheckIndex(AIndex, Count());
    return FItems[AIndex].Object;
}

void TStringList::PutObject(int AIndex, TObject* AObject)
{
    CheckIndex(AIndex, Count());
    FItems[AIndex].Object = AObject;
}

void TStringList::InsertObject(int AIndex, const QString& AS, TObject* AObject)
{
    // One more than the count is allowed, as inserting at Count() appends: with three items, 0 to
    // 3 are valid.
    CheckIndex(AIndex, Count() + 1);
    FItems.insert(FItems.begin() + AIndex, TItem{AS, AObject});
}

void TStringList::Delete(int AIndex)
{
    CheckIndex(AIndex, Count());
    // The item leaves the list before its object is freed, so a destructor that looks at the list
    // no longer finds it.
    TObject* object = FItems[AIndex].Object;
    FItems.erase(FItems.begin() + AIndex);
    if (FOwnsObjects)
        delete object;
}

void TStringList::Clear()
{
    // Swapped out first, so the list is already empty while the objects' destructors run.
    std::vector<TItem> items;
    items.swap(FItems);
    if (FOwnsObjects)
        for (const TItem& item : items)
            delete item.Object;
}

bool TStringList::SameString(const QString& AA, const QString& AB) const
{
    return FCaseSensitive ? AA == AB : AnsiSameText(AA, AB);
}
