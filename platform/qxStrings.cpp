#include "qxStrings.h"

#include "qxException.h"
#include "qxSysUtils.h"

int TStrings::IndexOf(const QString& s) const
{
    for (int i = 0, n = Count(); i < n; ++i)
        if (SameString(Get(i), s))
            return i;
    return -1;
}

int TStrings::Add(const QString& s)
{
    return AddObject(s, nullptr);
}

int TStrings::AddObject(const QString& s, TObject* object)
{
    const int index = Count();
    InsertObject(index, s, object);
    return index;
}

void TStrings::Insert(int index, const QString& s)
{
    InsertObject(index, s, nullptr);
}

int TStrings::IndexOfObject(const TObject* object) const
{
    for (int i = 0, n = Count(); i < n; ++i)
        if (GetObject(i) == object)
            return i;
    return -1;
}

QString TStrings::Names(int index) const
{
    const QString s = Get(index);
    const qsizetype sep = s.indexOf(FNameValueSeparator);
    return sep < 0 ? QString() : s.left(sep);
}

QString TStrings::ValueFromIndex(int index) const
{
    const QString s = Get(index);
    const qsizetype sep = s.indexOf(FNameValueSeparator);
    return sep < 0 ? QString() : s.mid(sep + 1);
}

int TStrings::IndexOfName(const QString& name) const
{
    for (int i = 0, n = Count(); i < n; ++i) {
        const QString s = Get(i);
        const qsizetype sep = s.indexOf(FNameValueSeparator);
        if (sep >= 0 && SameString(s.left(sep), name))
            return i;
    }
    return -1;
}

QString TStrings::Values(const QString& name) const
{
    const int index = IndexOfName(name);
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

void TStrings::SetText(const QString& text)
{
    BeginUpdate();
    try {
        Clear();
        qsizetype start = 0;
        const qsizetype n = text.size();
        while (start < n) {
            qsizetype end = start;
            while (end < n && text[end] != '\r' && text[end] != '\n')
                ++end;
            Add(text.mid(start, end - start));
            if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n')
                ++end;
            start = end + 1;
        }
    } catch (...) {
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
    if (FUpdateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SetUpdateState(false);
}

bool TStrings::SameString(const QString& a, const QString& b) const
{
    return AnsiSameText(a, b);
}

void TStrings::CheckIndex(int index, int limit) const
{
    if (index < 0 || index >= limit)
        throw EArgumentOutOfRangeException();
}

TStringList::~TStringList()
{
    if (FOwnsObjects)
        for (const TItem& item : FItems)
            delete item.Object;
}

QString TStringList::Get(int index) const
{
    CheckIndex(index, Count());
    return FItems[index].Text;
}

void TStringList::Put(int index, const QString& s)
{
    CheckIndex(index, Count());
    FItems[index].Text = s;
}

TObject* TStringList::GetObject(int index) const
{
    CheckIndex(index, Count());
    return FItems[index].Object;
}

void TStringList::PutObject(int index, TObject* object)
{
    CheckIndex(index, Count());
    FItems[index].Object = object;
}

void TStringList::InsertObject(int index, const QString& s, TObject* object)
{
    CheckIndex(index, Count() + 1);
    FItems.insert(FItems.begin() + index, TItem{s, object});
}

void TStringList::Delete(int index)
{
    CheckIndex(index, Count());
    TObject* object = FItems[index].Object;
    FItems.erase(FItems.begin() + index);
    if (FOwnsObjects)
        delete object;
}

void TStringList::Clear()
{
    std::vector<TItem> items;
    items.swap(FItems);
    if (FOwnsObjects)
        for (const TItem& item : items)
            delete item.Object;
}

bool TStringList::SameString(const QString& a, const QString& b) const
{
    return FCaseSensitive ? a == b : AnsiSameText(a, b);
}
