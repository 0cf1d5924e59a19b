/*
 * Holds the rows of an open data set in memory and gives fields, bound controls and callers one
 * current row to work on. Opening pulls rows through FetchRow and places the cursor. An edit or
 * insert works on a separate buffer that Post hands to WriteRow, or keeps as a pending change when
 * updates are cached, until ApplyUpdates. FState decides where a field's value is read from, so it
 * is set before rows, buffer or events depend on it. Moves go through CheckBrowseMode, which first
 * ends an open edit. Field names are found through several layers of caches.
 */
#include "qxDataSet.h"

#include "qxFieldValue.h"
#include "qxFilterExpr.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <array>
#include <atomic>
#include <deque>
#include <utility>

namespace {

// Callers rely on it not returning: the code after a failed test goes on as if the tested
// condition held.
[[noreturn]] void Fail(const QString& AMessage) { throw EDatabaseError(AMessage); }

const QString NotEditing = QStringLiteral("Dataset not in edit or insert mode");
const QString UniDirectionalError = QStringLiteral("Operation not allowed on a unidirectional dataset");

}  // namespace

// What ApplyUpdates still has to write for a row: nothing, a change from Original to Values, or a
// new row. Only cached updates give a row a status other than rsUnmodified. A deletion has no
// status; such a row moves to Deleted instead.
enum TRowStatus { rsUnmodified, rsModified, rsInserted };

// Rows are held by pointer, so a row keeps its address while the vector grows or is sorted. SortBy
// and CancelUpdates find the current row again by that address.
struct TqxDataSet::TRow {
    // Taken from NextId, which starts at 1 and is not reset by ClearRows. A bookmark taken before
    // a refresh therefore matches no later row, and 0 can stand for "no row".
    qint64 Id = 0;
    std::vector<QVariant> Values;    // as posted
    std::vector<QVariant> Original;  // as stored
    TRowStatus Status = rsUnmodified;
};

struct TqxDataSet::TImpl {
    std::vector<std::unique_ptr<TRow>> Rows;
    std::vector<std::unique_ptr<TRow>> Deleted;    // stored rows deleted while updates are cached
    std::deque<std::vector<QVariant>> Prefetched;  // rows of a uni-directional cursor read ahead
    // Index into Rows, -1 for none. During an insert it still names the row that was current
    // before, since the new row enters Rows only when it is placed.
    int Current = -1;
    // Holds one value per field only in dsEdit and dsInsert, so readers test FState before they
    // index it.
    std::vector<QVariant> Buffer;  // the row being edited or inserted
    // Index the new row will get: that of the current row for Insert, the number of rows for
    // Append.
    int InsertPos = 0;
    qint64 NextId = 1;
    // Whether FetchRow may still have rows to give. Once false, FetchAll returns at once and
    // MoveBy lives on Prefetched alone.
    bool CursorOpen = false;
    bool Moved = false;  // a uni-directional data set left its first row
    std::unique_ptr<TqxFilterExpr> Filter;
    std::vector<TqxDataLink*> Links;
    // Set when an event was held back while the controls were disabled. However many were held
    // back, EnableControls makes up for them with one deDataSetChange.
    bool ChangePending = false;

    std::unique_ptr<TRow> NewRow(std::vector<QVariant> AValues, TRowStatus AStatus)
    {
        auto row = std::make_unique<TRow>();
        row->Id = NextId++;
        // A row not yet stored gets as many nulls as it has values, so reading its stored values
        // gives null instead of running past the end. This has to come before AValues is moved
        // away on the next line.
        row->Original = AStatus == rsInserted ? std::vector<QVariant>(AValues.size()) : AValues;
        row->Values = std::move(AValues);
        row->Status = AStatus;
        return row;
    }

    // A new row where the insert was begun, made current.
    void PlaceInserted(std::vector<QVariant> AValues, TRowStatus AStatus)
    {
        // The number of rows may have changed since the insert was begun: a position of 3 with
        // only 2 rows left becomes 2, the end.
        const int pos = std::clamp(InsertPos, 0, int(Rows.size()));
        Rows.insert(Rows.begin() + pos, NewRow(std::move(AValues), AStatus));
        Current = pos;
    }
};

// ---- TqxField ----

TqxField::TqxField(TqxDataSet& ADataSet, QString AFieldName, TFieldType ADataType, int ASize, int AIndex)
    : FDataSet(ADataSet), FFieldName(std::move(AFieldName)), FDataType(ADataType), FSize(ASize), FIndex(AIndex)
{
}

void TqxField::SetReadOnly(bool AValue)
{
    if (AValue == FReadOnly)
        return;
    FReadOnly = AValue;
    FDataSet.NotifyLinks(deUpdateState, this);
}

// A field keeps no value of its own. It reads the data set's current row at its index, so a
// reference to a field follows the cursor.
QVariant TqxField::Value() const { return FDataSet.CurrentValue(FIndex); }
bool TqxField::IsNull() const { return Value().isNull(); }
void TqxField::SetValue(const QVariant& AValue)
{
    // The conversion runs before the data set is touched: a value that does not fit the field's
    // type throws and leaves the buffer as it was.
    FDataSet.SetCurrentValue(*const_cast<TqxField*>(this), ConvertFieldValue(FDataType, AValue));
}
void TqxField::Clear() { SetValue(QVariant()); }
QVariant TqxField::OldValue() const { return FDataSet.StoredValue(FIndex); }
// Compares values, not actions: a field set to something else and then back counts as unmodified,
// while the data set's FModified stays true after any assignment.
bool TqxField::IsModified() const { return !SameFieldValue(Value(), OldValue()); }

// Null reads as an empty string, so only IsNull tells the two apart. Booleans get fixed words here
// instead of going through the conversion to text.
QString TqxField::AsString() const
{
    const QVariant v = Value();
    if (v.isNull())
        return {};
    if (FDataType == ftBoolean)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return ConvertFieldValue(ftString, v).toString();
}
void TqxField::SetAsString(const QString& AValue) { SetValue(AValue); }
// This reader and the other typed ones turn null into the zero value of their type. A caller that
// must tell null from 0 asks IsNull.
int TqxField::AsInteger() const
{
    const QVariant v = Value();
    // What the database gives an integer column, read without a conversion.
    if (v.typeId() == QMetaType::Int)
        return *static_cast<const int*>(v.constData());
    return v.isNull() ? 0 : ConvertFieldValue(ftInteger, v).toInt();
}
void TqxField::SetAsInteger(int AValue) { SetValue(AValue); }
qint64 TqxField::AsLargeInt() const
{
    const QVariant v = Value();
    return v.isNull() ? 0 : ConvertFieldValue(ftLargeint, v).toLongLong();
}
void TqxField::SetAsLargeInt(qint64 AValue) { SetValue(AValue); }
double TqxField::AsFloat() const
{
    const QVariant v = Value();
    return v.isNull() ? 0.0 : ConvertFieldValue(ftFloat, v).toDouble();
}
void TqxField::SetAsFloat(double AValue) { SetValue(AValue); }
bool TqxField::AsBoolean() const
{
    const QVariant v = Value();
    if (v.typeId() == QMetaType::Bool)
        return *static_cast<const bool*>(v.constData());
    return v.isNull() ? false : ConvertFieldValue(ftBoolean, v).toBool();
}
void TqxField::SetAsBoolean(bool AValue) { SetValue(AValue); }
TDateTime TqxField::AsDateTime() const { return VarToDateTime(Value()); }
void TqxField::SetAsDateTime(TDateTime AValue) { SetValue(VarFromDateTime(AValue)); }
QByteArray TqxField::AsBytes() const
{
    const QVariant v = Value();
    return v.isNull() ? QByteArray() : ConvertFieldValue(ftBlob, v).toByteArray();
}
void TqxField::SetAsBytes(const QByteArray& AValue) { SetValue(AValue); }

// ---- TqxFields ----

TqxField& TqxFields::operator[](int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EArgumentOutOfRangeException();
    return *FItems[size_t(AIndex)];
}

namespace {

// One character at a time from AFrom, the characters before it known the same ignoring case.
bool SameFieldNameFrom(QStringView AA, QStringView AB, qsizetype AFrom)
{
    // Both names must have the same length, which SameFieldName has tested: the loop is bounded by
    // the first name alone.
    const char16_t* a = AA.utf16();
    const char16_t* b = AB.utf16();
    for (qsizetype i = AFrom; i < AA.size(); ++i) {
        const char16_t x = a[i];
        const char16_t y = b[i];
        if (x == y)
            continue;
        // Letters beyond ASCII are left to the library, which compares the whole names again from
        // their start, not just the rest.
        if (x >= 0x80 || y >= 0x80)
            return AA.compare(AB, Qt::CaseInsensitive) == 0;
        // Setting bit 0x20 makes 'A' (0x41) and 'a' (0x61) equal, but also '@' (0x40) and '`'
        // (0x60). The second test therefore asks for a letter: 0x60 - 'a' wraps round to 0xFFFF,
        // which is above 25, so that pair counts as different.
        if ((x | 0x20) != (y | 0x20) || char16_t((x | 0x20) - 'a') > char16_t('z' - 'a'))
            return false;
    }
    return true;
}

// Four ASCII characters with their capitals made small: each 16-bit lane holds one below 0x80, so the sums below
// stay inside their lanes, and a lane's bit 7 tells whether its character is at least 'A', or past 'Z'.
inline quint64 SmallLetters(quint64 AFour)
{
    constexpr quint64 lanes = 0x0001000100010001ULL;
    // The sums add 0x3F and 0x25 to each lane. 'A' (0x41) reaches 0x80 in the first; 'Z' (0x5A)
    // gives 0x7F in the second and '[' (0x5B) gives 0x80. Bit 7 thus differs between the sums just
    // for capitals, and shifted right by two it is 0x20, the bit that makes a letter small.
    const quint64 fromA = AFour + (0x80 - 'A') * lanes;
    const quint64 pastZ = AFour + (0x80 - 'Z' - 1) * lanes;
    const quint64 capital = (fromA ^ pastZ) & (0x80 * lanes);
    return AFour | (capital >> 2);
}

}  // namespace

// Names ignoring letter case, which folds one letter to one letter: a name of another length is another name. Field
// names are ASCII but for the odd one, so letters fold here and the library's folding takes the rest.
bool SameFieldName(QStringView AA, QStringView AB)
{
    if (AA.size() != AB.size())
        return false;
    // Four characters at a time while they are ASCII; from a block with any other, one character at a time.
    const char16_t* a = AA.utf16();
    const char16_t* b = AB.utf16();
    const qsizetype size = AA.size();
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        quint64 x, y;
        // Copying the bytes reads four characters from an address of any alignment. Byte order
        // does not matter, as every lane is treated alike.
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        if (x == y)
            continue;
        // The mask covers bits 7 to 15 of each lane, so one test on both names finds a character
        // of 0x80 or more. SmallLetters must not see such a character, as its sums would spill
        // over.
        if (((x | y) & 0xFF80FF80FF80FF80ULL) != 0)
            return SameFieldNameFrom(AA, AB, i);
        if (SmallLetters(x) != SmallLetters(y))
            return false;
    }
    // At most three characters are left: a name of ten gives two blocks and two single characters.
    // Everything before i is already known to be the same ignoring case, as the callee requires.
    return SameFieldNameFrom(AA, AB, i);
}

namespace {

// A field name compared and hashed ignoring letter case, as the fields find names.
struct TCaselessName {
    QString Text;
    bool operator==(const TCaselessName& AOther) const { return SameFieldName(Text, AOther.Text); }
};

// Hashes the lower-case letters, as the comparison folds them (a sign that folds to a Latin letter included).
size_t qHash(const TCaselessName& AName, size_t ASeed = 0)
{
    // Names that SameFieldName calls equal must get equal hashes, or a look-up would miss them.
    // Every character is therefore folded before it is mixed in.
    size_t hash = ASeed ^ 0xcbf29ce484222325ULL;
    for (const QChar c : AName.Text) {
        char16_t u = c.unicode();
        // The subtraction wraps round for characters below 'A', so one comparison tests both ends
        // of the range: 'B' gives 1 and becomes 'b', while '1' gives 0xFFF0 and stays as it is.
        if (u < 0x80)
            u = char16_t(u | (char16_t(u - 'A') <= char16_t('Z' - 'A') ? 0x20 : 0));
        else
            u = QChar::toCaseFolded(u);
        hash = (hash ^ u) * 0x100000001b3ULL;
    }
    return hash;
}

// Tells IndexOf whether a miss in the hash table is final.
bool IsAscii(const QString& AText)
{
    for (const QChar c : AText)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

}  // namespace

// Built once on a source's fields and then shared by its copies. It is not changed after it has
// been put in place.
struct TqxFields::TIndex {
    QHash<TCaselessName, int> ByName;
    // Two names the same but for letter case: the index is not used, and the exact spelling wins as ever.
    bool Unique = true;
};

// Lets a copy of a table use the look-up data of its source. The names must agree in number, order
// and exact spelling; on any difference nothing is shared and these fields go on with their own
// data.
void TqxFields::ShareIndexOf(const TqxFields& ASource)
{
    if (FItems.size() != ASource.FItems.size())
        return;
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->FieldName() != ASource.FItems[i]->FieldName())
            return;
    // With the same layout number, a place remembered for a literal on one copy answers for all
    // the others, even where the fields are too few for an index.
    FLayout = ASource.Layout();
    // A few fields are searched quicker than a name is hashed.
    if (FItems.size() <= 8)
        return;
    // The first copy builds the index on the source itself, so later copies find it ready.
    if (!ASource.FIndex) {
        auto index = std::make_shared<TIndex>();
        index->ByName.reserve(qsizetype(ASource.FItems.size()));
        for (size_t i = 0; i < ASource.FItems.size(); ++i) {
            const TCaselessName name{ASource.FItems[i]->FieldName()};
            if (index->ByName.contains(name)) {
                // Leaving early makes an incomplete index, which does no harm because IndexOf
                // tests Unique before it reads ByName.
                index->Unique = false;
                break;
            }
            index->ByName.insert(name, int(i));
        }
        ASource.FIndex = std::move(index);
    }
    FIndex = ASource.FIndex;
}

// Draws a number on first use; 0 means none drawn yet. The counter serves the whole program and
// starts at 1, so two separately drawn layouts do not share a number, and an unused entry of
// GLiteralPlaces, with layout 0, matches none.
quint64 TqxFields::Layout() const
{
    static std::atomic<quint64> layouts{0};
    if (FLayout == 0)
        FLayout = ++layouts;
    return FLayout;
}

namespace {

// Where each spelling was last found, per thread: most look-ups name their field with the same literal again and
// again, on one copy of a table after another. A guess counts only once the field there answers to the name, which
// names unique ignoring case make the one match.
struct TSpellingGuess {
    const QChar* Text = nullptr;
    qsizetype Size = 0;
    int Index = -1;
};
// One table per thread needs no lock. Two spellings that fall on the same entry replace each
// other, which costs a look-up in the index but gives no wrong answer.
thread_local std::array<TSpellingGuess, 256> GSpellingGuesses;

TSpellingGuess& GuessOf(const QString& AFieldName)
{
    const auto at = reinterpret_cast<quintptr>(AFieldName.constData());
    return GSpellingGuesses[((at >> 4) ^ (at >> 12)) & 255];
}

}  // namespace

// Tries the cheapest way first: a plain search for up to eight fields, then the guess for this
// spelling, then the shared index. Fields without a usable index keep their own answers per
// spelling. Returns -1 for an unknown name.
int TqxFields::IndexOf(const QString& AFieldName) const
{
    // A few fields (a new record's holder, read a handful of times) are searched quicker than a spelling is
    // hashed and kept.
    if (FItems.size() <= 8)
        return SearchIndexOf(AFieldName);
    if (FIndex && FIndex->Unique) {
        // The remembered text pointer is only compared, not read, as its string may be gone. The
        // entry may also come from other fields, hence the tests of its index against the present
        // count and of its name against the field found there.
        TSpellingGuess& guess = GuessOf(AFieldName);
        if (guess.Text == AFieldName.constData() && guess.Size == AFieldName.size() && guess.Index >= 0 &&
            size_t(guess.Index) < FItems.size() && SameFieldName(FItems[size_t(guess.Index)]->FieldName(), AFieldName))
            return guess.Index;
        if (const auto found = FIndex->ByName.constFind(TCaselessName{AFieldName}); found != FIndex->ByName.cend()) {
            guess = {AFieldName.constData(), AFieldName.size(), *found};
            return *found;
        }
        // Beyond ASCII the hash may fold a letter otherwise than the comparison.
        if (IsAscii(AFieldName))
            return -1;
        return SearchIndexOf(AFieldName);
    }
    // Absent names are kept too, as -1, so asking again for a field that does not exist costs no
    // second search.
    if (const auto known = FIndexBySpelling.constFind(AFieldName); known != FIndexBySpelling.cend())
        return *known;
    const int index = SearchIndexOf(AFieldName);
    FIndexBySpelling.insert(AFieldName, index);
    return index;
}

int TqxFields::SearchIndexOf(const QString& AFieldName) const
{
    // The first exact match wins (two names the same but for letter case are told apart by their spelling), else
    // the first that matches ignoring case: one pass finds either.
    int caseless = -1;
    // With fields "id" and "ID", the name "ID" gives index 1 although index 0 matched first
    // ignoring case; "Id" has no exact match and gives 0.
    for (size_t i = 0; i < FItems.size(); ++i) {
        const QString& name = FItems[i]->FieldName();
        if (name.size() != AFieldName.size())
            continue;
        if (name == AFieldName)
            return int(i);
        if (caseless < 0 && SameFieldName(name, AFieldName))
            caseless = int(i);
    }
    return caseless;
}

namespace {

// Where a name written in the program was found on fields of one layout, per thread. Such a name's text lies in
// the program itself (a string without a data block of its own): it never moves nor changes, so its address and
// the layout name the answer, which holds as long as the layout.
struct TLiteralPlace {
    // 0 marks an entry never filled. Layouts in use start at 1, so the Index of -1 beside it is
    // not used.
    quint64 Layout = 0;
    const QChar* Text = nullptr;
    qsizetype Size = 0;
    int Index = -1;
};
thread_local std::array<TLiteralPlace, 512> GLiteralPlaces;

TLiteralPlace& LiteralPlaceOf(const QString& AFieldName, quint64 ALayout)
{
    // The layout takes part in the slot, so one literal used on tables of different layouts tends
    // to get a separate entry for each.
    const auto at = reinterpret_cast<quintptr>(AFieldName.constData());
    return GLiteralPlaces[((at >> 3) ^ (at >> 11) ^ (ALayout * 0x9E37)) & 511];
}

}  // namespace

// Returns null for an unknown name, where FieldByName throws. Literals are answered from
// GLiteralPlaces when they were found before on the same layout; other names, and a literal's
// first use, go through IndexOf.
TqxField* TqxFields::FindField(const QString& AFieldName) const
{
    // A string with a data block of its own may be freed and its address given to other text, so
    // only strings without one are remembered by address.
    const bool literal = !AFieldName.isEmpty() && !AFieldName.data_ptr().isMutable();
    TLiteralPlace* place = nullptr;
    if (literal) {
        const quint64 layout = Layout();
        // A matching layout also keeps the remembered index in range: an entry is written only for
        // a field that was found, and a layout number stands for one list of names.
        place = &LiteralPlaceOf(AFieldName, layout);
        // The field there must still bear the name: a string made over a buffer of its own (fromRawData) has no
        // data block either, and its buffer may hold another name at the same address later.
        if (place->Layout == layout && place->Text == AFieldName.constData() && place->Size == AFieldName.size() &&
            SameFieldName(FItems[size_t(place->Index)]->FieldName(), AFieldName))
            return FItems[size_t(place->Index)].get();
    }
    // Names come trimmed but for the odd caller: trimming only those spares a call on every field read.
    const bool padded = !AFieldName.isEmpty() && (AFieldName.front().isSpace() || AFieldName.back().isSpace());
    const int i = IndexOf(padded ? AFieldName.trimmed() : AFieldName);
    // Only finds are remembered, so an unknown literal is looked up anew each time.
    if (place && i >= 0)
        *place = {Layout(), AFieldName.constData(), AFieldName.size(), i};
    return i < 0 ? nullptr : FItems[size_t(i)].get();
}

TqxField& TqxFields::FieldByName(const QString& AFieldName) const
{
    TqxField* f = FindField(AFieldName);
    if (!f)
        Fail(QStringLiteral("Field '%1' not found").arg(AFieldName));
    return *f;
}

// ---- TqxDataSet ----

TqxDataSet::TqxDataSet() : FImpl(std::make_unique<TImpl>()) {}

// The list is emptied before the links are told, so a link that calls RemoveDataLink from
// DataSetFreed does not change the vector being walked.
TqxDataSet::~TqxDataSet()
{
    // A form's data can die before its bound controls: they forget it instead of reaching into freed memory.
    for (TqxDataLink* link : std::exchange(FImpl->Links, {}))
        link->DataSetFreed();
}

// Names that differ only in letter case count as duplicates here, since FindField ignores case.
TqxField& TqxDataSet::AddField(const QString& AFieldName, TFieldType ADataType, int ASize)
{
    if (Active())
        Fail(QStringLiteral("Cannot add field '%1' to an open dataset").arg(AFieldName));
    if (FFields.FindField(AFieldName))
        Fail(QStringLiteral("Duplicate field name '%1'").arg(AFieldName));
    return AddDistinctField(AFieldName, ADataType, ASize);
}

// Adds a field without looking for a duplicate; the caller vouches that the name is new. The
// field's index is the count before it is added, hence its position in FItems, and Buffer and each
// row's Values are indexed by it.
TqxField& TqxDataSet::AddDistinctField(const QString& AFieldName, TFieldType ADataType, int ASize)
{
    if (Active())
        Fail(QStringLiteral("Cannot add field '%1' to an open dataset").arg(AFieldName));
    FFields.FItems.push_back(std::make_unique<TqxField>(*this, AFieldName, ADataType, ASize, FFields.Count()));
    // The look-up caches describe the fields as they were: the search in AddField may just have
    // kept -1 for this very name. FieldsChanged therefore follows each change of FItems.
    FFields.FieldsChanged();
    return *FFields.FItems.back();
}

// Whether this data set has the same fields and settings as ALike and carries nothing of its own,
// such as links, disabled controls or handlers. Rows and state are not compared.
bool TqxDataSet::ShapedLike(const TqxDataSet& ALike) const
{
    if (!FImpl->Links.empty() || FDisableCount != 0 || FFiltered != ALike.FFiltered ||
        FUniDirectional != ALike.FUniDirectional || FReadOnly != ALike.FReadOnly ||
        FFilterOptions != ALike.FFilterOptions || FFilter != ALike.FFilter || FKeyFields != ALike.FKeyFields ||
        FSortFields != ALike.FSortFields || FFields.Count() != ALike.FFields.Count())
        return false;
    // Handlers are not compared with those of ALike: one handler set here is enough for a no,
    // whatever ALike has.
    for (const TDataSetNotifyEvent* event :
         {&BeforeOpen, &AfterOpen, &BeforeClose, &AfterClose, &BeforeInsert, &AfterInsert, &BeforeEdit, &AfterEdit,
          &BeforePost, &AfterPost, &BeforeCancel, &AfterCancel, &BeforeDelete, &AfterDelete, &BeforeScroll,
          &AfterScroll, &BeforeRefresh, &AfterRefresh, &OnNewRecord})
        if (*event)
            return false;
    for (int i = 0; i < FFields.Count(); ++i) {
        const TqxField& field = *FFields.FItems[size_t(i)];
        const TqxField& other = *ALike.FFields.FItems[size_t(i)];
        // A copy's names share the template's text, so the comparison is mostly one of addresses.
        if (field.OnChange || field.DataType() != other.DataType() || field.Size() != other.Size() ||
            field.Required() != other.Required() || field.ReadOnly() != other.ReadOnly() ||
            (field.FieldName().constData() != other.FieldName().constData() &&
             field.FieldName() != other.FieldName()) ||
            field.InsertExpression() != other.InsertExpression())
            return false;
    }
    return true;
}

// Starts over with no rows left from before, whatever the state was. Unlike Close it drops an edit
// without firing the close events or telling the links; only Open at the end does its usual firing
// and notifying.
void TqxDataSet::ReopenEmpty(bool ACachedUpdates)
{
    // Open does nothing on an active data set, so the state has to be inactive before the call at
    // the end.
    FState = dsInactive;
    FModified = false;
    DoCloseCursor();
    FImpl->CursorOpen = false;
    FImpl->Moved = false;
    FImpl->ChangePending = false;
    FImpl->InsertPos = 0;
    FImpl->Filter.reset();
    ClearRows();
    FBof = FEof = true;
    // Assigned directly and while inactive, just before Open, so that the rows of the new cursor
    // are all kept under one mode.
    FCachedUpdates = ACachedUpdates;
    Open();
}

void TqxDataSet::ClearFields()
{
    if (Active())
        Fail(QStringLiteral("Cannot remove the fields of an open dataset"));
    // The compiled filter was built for the fields about to go. Its text stays in FFilter, and
    // Open compiles it again for the new fields.
    FImpl->Filter.reset();
    FFields.FItems.clear();
    FFields.FieldsChanged();
}

void TqxDataSet::SetUniDirectional(bool AValue)
{
    if (Active())
        Fail(QStringLiteral("Cannot change the kind of an open dataset"));
    FUniDirectional = AValue;
}

void TqxDataSet::SetCachedUpdates(bool AValue)
{
    if (Active())
        Fail(QStringLiteral("Cannot change the kind of an open dataset"));
    FCachedUpdates = AValue;
}

void TqxDataSet::SetReadOnly(bool AValue)
{
    if (AValue == FReadOnly)
        return;
    FReadOnly = AValue;
    NotifyLinks(deUpdateState);
}

bool TqxDataSet::CanModify() const { return !FReadOnly && !FUniDirectional; }

void TqxDataSet::CheckActive() const
{
    if (!Active())
        Fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TqxDataSet::CheckCanModify() const
{
    if (!CanModify())
        Fail(QStringLiteral("Cannot modify a read-only dataset"));
}

void TqxDataSet::Fire(const TDataSetNotifyEvent& AEvent)
{
    if (AEvent)
        AEvent(*this);
}

// AIndex must be a valid index into Rows. The test reads the posted values, not the buffer, so a
// row being edited stays visible or hidden by its old values until Post.
bool TqxDataSet::RowVisible(int AIndex) const
{
    return !FFiltered || !FImpl->Filter || FImpl->Filter->Matches(FImpl->Rows[size_t(AIndex)]->Values, FFilterOptions);
}

// The contract its callers rely on: true with one row in the vector, false when there are no more.
// This version has no rows to give.
bool TqxDataSet::FetchRow(std::vector<QVariant>&) { return false; }

// The arguments tell the kind of write: empty old values mean an insert, empty new values a
// deletion, both filled an update. The new values come by reference, so what the writer changes in
// them is what the row keeps.
void TqxDataSet::WriteRow(const std::vector<QVariant>&, std::vector<QVariant>&) {}

// Takes the same pair of values as WriteRow. The -1 given here is also what WriteEditedRow returns
// when no row is being edited.
qint64 TqxDataSet::WriteRowNow(const std::vector<QVariant>&, std::vector<QVariant>&) { return -1; }

// Reads the cursor to its end. A uni-directional data set keeps only its current row in Rows, so
// the rest waits in Prefetched, in order, until MoveBy takes it.
void TqxDataSet::FetchAll()
{
    if (!FImpl->CursorOpen)
        return;
    std::vector<QVariant> values;
    while (FetchRow(values)) {
        if (FUniDirectional)
            FImpl->Prefetched.push_back(std::move(values));
        else
            FImpl->Rows.push_back(FImpl->NewRow(std::move(values), rsUnmodified));
        // The vector was moved from, so it is made empty again before the next row is read into
        // it.
        values = {};
    }
    FImpl->CursorOpen = false;
}

void TqxDataSet::ClearRows()
{
    FImpl->Rows.clear();
    FImpl->Deleted.clear();
    FImpl->Prefetched.clear();
    FImpl->Current = -1;
    FImpl->Buffer.clear();
}

// Tells the bound controls of a change. While controls are disabled the event is only noted,
// except deUpdateRecord: it lets controls hand over their input before an edit ends, and holding
// it back would lose that input.
void TqxDataSet::NotifyLinks(TDataEvent AEvent, TqxField* AField)
{
    if (ControlsDisabled() && AEvent != deUpdateRecord) {
        FImpl->ChangePending = true;
        return;
    }
    // A link may add or remove links while it handles the event. The walk therefore uses a copy,
    // and each link is looked up in the live list first, so one that has been removed is not
    // called.
    const auto links = FImpl->Links;
    for (TqxDataLink* link : links)
        if (std::find(FImpl->Links.begin(), FImpl->Links.end(), link) != FImpl->Links.end())
            link->DataEvent(AEvent, AField);
}

void TqxDataSet::DisableControls() { ++FDisableCount; }

// Calls nest: two calls of DisableControls need two of these before the links hear anything. A
// call too many is ignored, so the count does not go below zero.
void TqxDataSet::EnableControls()
{
    if (FDisableCount == 0)
        return;
    if (--FDisableCount == 0 && FImpl->ChangePending) {
        // Cleared before the links are told, so a change held back during the notification is
        // noted afresh and not wiped out.
        FImpl->ChangePending = false;
        NotifyLinks(deDataSetChange);
    }
}

void TqxDataSet::AddDataLink(TqxDataLink* ALink)
{
    if (ALink && std::find(FImpl->Links.begin(), FImpl->Links.end(), ALink) == FImpl->Links.end())
        FImpl->Links.push_back(ALink);
}

void TqxDataSet::RemoveDataLink(TqxDataLink* ALink) { std::erase(FImpl->Links, ALink); }

// The indexes point into Rows and suit RowValue and RowId. A sort, insert, deletion or refresh
// makes them out of date.
std::vector<int> TqxDataSet::VisibleRowIndexes() const
{
    std::vector<int> rows;
    if (!Active())
        return rows;
    rows.reserve(FImpl->Rows.size());
    for (int i = 0; i < int(FImpl->Rows.size()); ++i)
        if (RowVisible(i))
            rows.push_back(i);
    return rows;
}

QVariant TqxDataSet::RowValue(int ARowIndex, int AFieldIndex) const
{
    if (ARowIndex < 0 || ARowIndex >= int(FImpl->Rows.size()) || AFieldIndex < 0 || AFieldIndex >= FFields.Count())
        return {};
    // A row under edit shows what has been entered so far. A new row is not in Rows yet and cannot
    // be asked for here.
    if (FState == dsEdit && ARowIndex == FImpl->Current)
        return FImpl->Buffer[size_t(AFieldIndex)];
    return FImpl->Rows[size_t(ARowIndex)]->Values[size_t(AFieldIndex)];
}

qint64 TqxDataSet::RowId(int ARowIndex) const
{
    return ARowIndex >= 0 && ARowIndex < int(FImpl->Rows.size()) ? FImpl->Rows[size_t(ARowIndex)]->Id : 0;
}

// -1 during an insert, when Current still names another row, and also when the filter hides the
// current row.
int TqxDataSet::CurrentRowIndex() const
{
    const int current = FImpl->Current;
    return Active() && FState != dsInsert && current >= 0 && current < int(FImpl->Rows.size()) && RowVisible(current)
               ? current
               : -1;
}

// Looks at posted values only and moves nothing. The first match in row order wins; hidden rows
// count unless AVisibleOnly is set.
int TqxDataSet::FindRowIndex(int AFieldIndex, const QVariant& AValue, bool AVisibleOnly) const
{
    if (!Active() || AFieldIndex < 0 || AFieldIndex >= FFields.Count())
        return -1;
    for (int i = 0; i < int(FImpl->Rows.size()); ++i)
        if (SameFieldValue(FImpl->Rows[size_t(i)]->Values[size_t(AFieldIndex)], AValue) &&
            (!AVisibleOnly || RowVisible(i)))
            return i;
    return -1;
}

void TqxDataSet::SetStoredRowValues(int ARowIndex, std::vector<QVariant> AValues)
{
    if (ARowIndex < 0 || ARowIndex >= int(FImpl->Rows.size()) || AValues.size() != size_t(FFields.Count()))
        throw EArgumentOutOfRangeException();
    // The buffer holds a copy of the old values, and Post would put them back over the new ones.
    if (FState != dsBrowse && ARowIndex == FImpl->Current)
        Fail(QStringLiteral("Cannot replace the row being edited"));
    TRow& row = *FImpl->Rows[size_t(ARowIndex)];
    // Both sets get the same values, so the row's fields read as unmodified. The copy has to be
    // made before the move.
    row.Original = AValues;
    row.Values = std::move(AValues);
    NotifyLinks(deDataSetChange);
}

// ---- values of the current row ----

QVariant TqxDataSet::CurrentValue(int AIndex) const
{
    // In these two states the buffer is the current row. Otherwise the row in Rows is read, and
    // with no current row the value is null.
    if (FState == dsEdit || FState == dsInsert)
        return FImpl->Buffer[size_t(AIndex)];
    if (FImpl->Current >= 0 && FImpl->Current < int(FImpl->Rows.size()))
        return FImpl->Rows[size_t(FImpl->Current)]->Values[size_t(AIndex)];
    return {};
}

QVariant TqxDataSet::StoredValue(int AIndex) const
{
    // Current names the old row while a new one is being entered, so without this test a new row
    // would show another row's stored values.
    if (FState == dsInsert)
        return {};
    if (FImpl->Current >= 0 && FImpl->Current < int(FImpl->Rows.size()))
        return FImpl->Rows[size_t(FImpl->Current)]->Original[size_t(AIndex)];
    return {};
}

// Changes the buffer only; the row in Rows stays as posted until Post. Setting FModified makes
// CheckBrowseMode post the edit where it would else cancel it.
void TqxDataSet::SetCurrentValue(TqxField& AField, QVariant AValue)
{
    if (FState != dsEdit && FState != dsInsert)
        Fail(NotEditing);
    FImpl->Buffer[size_t(AField.Index())] = std::move(AValue);
    FModified = true;
    // Called after the buffer has the value, so the handler reads the new one. It may set other
    // fields, which come through here again, each with its own notification.
    if (AField.OnChange)
        AField.OnChange(AField);
    NotifyLinks(deFieldChange, &AField);
}

// ---- opening and closing ----

void TqxDataSet::Open()
{
    if (Active())
        return;
    Fire(BeforeOpen);
    ClearRows();
    DoOpenCursor();
    // Tested only after the cursor is open, as opening may be what defines the fields.
    if (FFields.Count() == 0) {
        DoCloseCursor();
        Fail(QStringLiteral("Dataset has no fields"));
    }
    FImpl->CursorOpen = true;
    FImpl->Moved = false;
    // The filter needs the fields, so it is compiled once they are known and before any row is
    // tested.
    if (!FFilter.isEmpty())
        FImpl->Filter = std::make_unique<TqxFilterExpr>(FFilter, FFields);
    // Has to come before the rows are sorted: on an inactive data set SortBy only stores its keys
    // and returns.
    FState = dsBrowse;
    FModified = false;
    try {
        if (FUniDirectional) {
            // True until a visible row is found, so a result without one ends with both flags true
            // and the cursor marked as used up.
            FBof = true;
            FEof = true;
            std::vector<QVariant> values;
            // The first row that the filter lets through.
            while (FetchRow(values)) {
                auto row = FImpl->NewRow(std::move(values), rsUnmodified);
                const bool visible =
                    !FFiltered || !FImpl->Filter || FImpl->Filter->Matches(row->Values, FFilterOptions);
                values = {};
                if (visible) {
                    FImpl->Rows.push_back(std::move(row));
                    FImpl->Current = 0;
                    FEof = false;
                    break;
                }
            }
            if (FEof)
                FImpl->CursorOpen = false;
        } else {
            FetchAll();
            if (!FSortFields.isEmpty())
                SortBy(FSortFields);
        }
    } catch (...) {
        // A failed read leaves a closed, empty data set, and the caller gets the exception.
        FState = dsInactive;
        ClearRows();
        DoCloseCursor();
        throw;
    }
    if (!FUniDirectional) {
        FImpl->Current = -1;
        for (int i = 0; i < int(FImpl->Rows.size()); ++i)
            if (!FFiltered || !FImpl->Filter ||
                FImpl->Filter->Matches(FImpl->Rows[size_t(i)]->Values, FFilterOptions)) {
                FImpl->Current = i;
                break;
            }
        // The cursor stands on the first visible row. With none, both flags are true, and a loop
        // that runs until the end does not start.
        FBof = true;
        FEof = FImpl->Current < 0;
    }
    NotifyLinks(deUpdateState);
    NotifyLinks(deDataSetChange);
    Fire(AfterOpen);
    Fire(AfterScroll);
}

// Ends without posting: an unfinished edit and updates still cached go with the rows. BeforeClose
// fires while the data set is still open, which is the last moment to save them.
void TqxDataSet::Close()
{
    if (!Active())
        return;
    Fire(BeforeClose);
    FState = dsInactive;
    FModified = false;
    DoCloseCursor();
    FImpl->CursorOpen = false;
    ClearRows();
    FBof = FEof = true;
    NotifyLinks(deUpdateState);
    NotifyLinks(deDataSetChange);
    Fire(AfterClose);
}

// ---- navigation ----

namespace {
constexpr int NoRow = -1;
}

// Every move and change of filter or sort on an open data set starts here, so none of them leaves
// an edit behind. Afterwards the state is dsBrowse, unless Post threw.
void TqxDataSet::CheckBrowseMode()
{
    CheckActive();
    if (FState == dsEdit || FState == dsInsert) {
        // Controls may still hold input. Handing it over can set FModified, so this has to come
        // before the choice between Post and Cancel.
        NotifyLinks(deUpdateRecord);
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TqxDataSet::First()
{
    CheckBrowseMode();
    if (FUniDirectional) {
        // Going to the first row is allowed, and does nothing, as long as the cursor has not left
        // it; rows already passed are not kept.
        if (FImpl->Moved)
            Fail(UniDirectionalError);
        return;
    }
    Fire(BeforeScroll);
    FImpl->Current = NoRow;
    for (int i = 0; i < int(FImpl->Rows.size()); ++i)
        if (RowVisible(i)) {
            FImpl->Current = i;
            break;
        }
    FBof = true;
    FEof = FImpl->Current == NoRow;
    NotifyLinks(deDataSetScroll);
    Fire(AfterScroll);
}

void TqxDataSet::Last()
{
    CheckBrowseMode();
    if (FUniDirectional)
        Fail(UniDirectionalError);
    Fire(BeforeScroll);
    FImpl->Current = NoRow;
    for (int i = int(FImpl->Rows.size()) - 1; i >= 0; --i)
        if (RowVisible(i)) {
            FImpl->Current = i;
            break;
        }
    // True although a row is current: the end is known to be reached. FBof is true only if no row
    // is visible.
    FEof = true;
    FBof = FImpl->Current == NoRow;
    NotifyLinks(deDataSetScroll);
    Fire(AfterScroll);
}

// Moves over visible rows and returns how many it moved, negative for backwards. From the second
// of four visible rows, MoveBy(5) moves twice, stays on the last row, sets FEof and returns 2.
int TqxDataSet::MoveBy(int ADistance)
{
    CheckBrowseMode();
    if (ADistance == 0 || (ADistance > 0 && FEof) || (ADistance < 0 && FBof))
        return 0;
    if (ADistance < 0 && FUniDirectional)
        Fail(UniDirectionalError);
    Fire(BeforeScroll);
    int moved = 0;
    if (FUniDirectional) {
        while (moved < ADistance) {
            std::vector<QVariant> values;
            bool got = false;
            while (true) {
                // Rows read ahead come before those still in the cursor, so they are used up
                // first. Rows the filter rejects are dropped and the reading goes on.
                if (!FImpl->Prefetched.empty()) {
                    values = std::move(FImpl->Prefetched.front());
                    FImpl->Prefetched.pop_front();
                    got = true;
                } else if (FImpl->CursorOpen) {
                    got = FetchRow(values);
                    if (!got)
                        FImpl->CursorOpen = false;
                } else {
                    got = false;
                }
                if (!got)
                    break;
                if (!FFiltered || !FImpl->Filter || FImpl->Filter->Matches(values, FFilterOptions))
                    break;
                values = {};
            }
            if (!got) {
                FEof = true;
                break;
            }
            // The new row replaces the old one, so memory holds one row. This happens only after a
            // row was found, so at the end the last row stays current.
            FImpl->Rows.clear();
            FImpl->Rows.push_back(FImpl->NewRow(std::move(values), rsUnmodified));
            FImpl->Current = 0;
            FImpl->Moved = true;
            FBof = false;
            ++moved;
        }
    } else {
        const int step = ADistance > 0 ? 1 : -1;
        int i = FImpl->Current;
        // Tested for inequality because moved counts down when going backwards.
        while (moved != ADistance) {
            int j = i + step;
            while (j >= 0 && j < int(FImpl->Rows.size()) && !RowVisible(j))
                j += step;
            // No visible row is left that way. i still holds the last good row, and only the flag
            // of that end is set.
            if (j < 0 || j >= int(FImpl->Rows.size())) {
                (step > 0 ? FEof : FBof) = true;
                break;
            }
            i = j;
            moved += step;
            FBof = FEof = false;
        }
        FImpl->Current = i;
    }
    NotifyLinks(deDataSetScroll);
    Fire(AfterScroll);
    return moved;
}

void TqxDataSet::Next() { MoveBy(1); }
void TqxDataSet::Prior() { MoveBy(-1); }

bool TqxDataSet::IsEmpty() const
{
    if (!Active())
        return true;
    // A row being entered counts even though it is not in Rows yet.
    if (FState == dsInsert)
        return false;
    for (int i = 0; i < int(FImpl->Rows.size()); ++i)
        if (RowVisible(i))
            return false;
    return true;
}

// Walks all rows on each call, so a loop should not ask for it again and again. A uni-directional
// data set counts only the row it holds, not its whole result.
int TqxDataSet::RecordCount() const
{
    if (!Active())
        return 0;
    int n = 0;
    for (int i = 0; i < int(FImpl->Rows.size()); ++i)
        if (RowVisible(i))
            ++n;
    return n;
}

// The position among visible rows, starting at 1, and 0 without a current row. A uni-directional
// data set keeps no count of the rows passed and answers 1.
int TqxDataSet::RecNo() const
{
    if (!Active() || FImpl->Current < 0 || FUniDirectional)
        return FImpl->Current < 0 ? 0 : 1;
    int n = 0;
    for (int i = 0; i <= FImpl->Current && i < int(FImpl->Rows.size()); ++i)
        if (RowVisible(i))
            ++n;
    return n;
}

// Takes the numbers that RecNo gives. A number that fits no visible row leaves the cursor alone
// and fires no scroll event.
void TqxDataSet::SetRecNo(int AValue)
{
    CheckBrowseMode();
    if (FUniDirectional)
        Fail(UniDirectionalError);
    int n = 0;
    for (int i = 0; i < int(FImpl->Rows.size()); ++i)
        if (RowVisible(i) && ++n == AValue) {
            Fire(BeforeScroll);
            FImpl->Current = i;
            FBof = FEof = false;
            NotifyLinks(deDataSetScroll);
            Fire(AfterScroll);
            return;
        }
}

// ---- editing ----

void TqxDataSet::Insert()
{
    // Comes before the check for read-only, since it may post an earlier edit, and before the
    // buffer is filled anew for this row.
    CheckBrowseMode();
    CheckCanModify();
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    // The new row goes before the current one. Current itself is left alone, so Cancel finds the
    // old row still in place.
    FImpl->InsertPos = FImpl->Current < 0 ? 0 : FImpl->Current;
    FImpl->Buffer.assign(size_t(FFields.Count()), QVariant());
    FState = dsInsert;
    try {
        // Fired in dsInsert, since setting a field in any other state but dsEdit fails. If the
        // handler throws, the data set goes back to browsing.
        Fire(OnNewRecord);
    } catch (...) {
        FState = dsBrowse;
        FImpl->Buffer.clear();
        throw;
    }
    // Defaults set by OnNewRecord do not count as input: a new row left untouched is cancelled,
    // not posted, when the cursor moves on.
    FModified = false;
    NotifyLinks(deUpdateState);
    NotifyLinks(deDataSetChange);
    Fire(AfterInsert);
    Fire(AfterScroll);
}

void TqxDataSet::Append()
{
    Insert();
    // Only the place differs from Insert: Post will put the row at the end. The insert events have
    // already been fired by now.
    FImpl->InsertPos = int(FImpl->Rows.size());
}

// Without a visible row to edit it begins an insert instead. Called during an edit or insert it
// does nothing, so what has been entered stays.
void TqxDataSet::Edit()
{
    CheckActive();
    if (FState == dsEdit || FState == dsInsert)
        return;
    if (FImpl->Current < 0 || IsEmpty()) {
        Insert();
        return;
    }
    CheckCanModify();
    Fire(BeforeEdit);
    // A copy, so the row keeps its posted values and Cancel only has to drop the buffer.
    FImpl->Buffer = FImpl->Rows[size_t(FImpl->Current)]->Values;
    FState = dsEdit;
    FModified = false;
    NotifyLinks(deUpdateState);
    Fire(AfterEdit);
}

void TqxDataSet::Post()
{
    CheckActive();
    // Asked for before the buffer is used, so that input still held by controls is part of what is
    // written.
    NotifyLinks(deUpdateRecord);
    if (FState != dsEdit && FState != dsInsert)
        Fail(NotEditing);
    Fire(BeforePost);
    if (FState == dsInsert) {
        // The write comes before any change to Rows or the state. If it throws, the insert is
        // still open with its buffer, and the user can correct it and post again.
        if (!FCachedUpdates)
            WriteRow({}, FImpl->Buffer);
        FImpl->PlaceInserted(std::move(FImpl->Buffer), FCachedUpdates ? rsInserted : rsUnmodified);
    } else {
        TRow& row = *FImpl->Rows[size_t(FImpl->Current)];
        if (!FCachedUpdates) {
            WriteRow(row.Original, FImpl->Buffer);
            // Taken after the write, so that values the writer changed, such as a generated key,
            // become the base of the next update.
            row.Original = FImpl->Buffer;
        } else if (row.Status == rsUnmodified) {
            // A row still marked rsInserted keeps that status when edited again: it is not stored
            // yet, so ApplyUpdates must insert it with its latest values.
            row.Status = rsModified;
        }
        row.Values = std::move(FImpl->Buffer);
    }
    FImpl->Buffer.clear();
    FState = dsBrowse;
    FModified = false;
    FBof = FEof = false;
    NotifyLinks(deUpdateState);
    NotifyLinks(deDataSetChange);
    Fire(AfterPost);
}

// The row in Rows was not touched, so dropping the buffer undoes everything. Scroll events are
// fired only for an insert, where the current row changes from the new one back to the old.
void TqxDataSet::Cancel()
{
    if (FState != dsEdit && FState != dsInsert)
        return;
    const bool inserting = FState == dsInsert;
    Fire(BeforeCancel);
    if (inserting)
        Fire(BeforeScroll);
    FImpl->Buffer.clear();
    FState = dsBrowse;
    FModified = false;
    NotifyLinks(deUpdateState);
    NotifyLinks(deDataSetChange);
    Fire(AfterCancel);
    if (inserting)
        Fire(AfterScroll);
}

void TqxDataSet::Delete()
{
    CheckActive();
    // A new row has nothing stored to delete, so dropping it is enough.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FImpl->Current < 0 || IsEmpty())
        Fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    CheckCanModify();
    Fire(BeforeDelete);
    Fire(BeforeScroll);
    const int index = FImpl->Current;
    TRow& row = *FImpl->Rows[size_t(index)];
    // Written before the row leaves Rows, so a deletion that fails leaves the row in place.
    if (!FCachedUpdates) {
        std::vector<QVariant> none;
        WriteRow(row.Original, none);
    }
    std::unique_ptr<TRow> removed = std::move(FImpl->Rows[size_t(index)]);
    FImpl->Rows.erase(FImpl->Rows.begin() + index);
    // A row inserted and deleted between two calls of ApplyUpdates was not stored, so there is
    // nothing to write for it and it is simply dropped.
    if (FCachedUpdates && removed->Status != rsInserted)
        FImpl->Deleted.push_back(std::move(removed));
    FImpl->Buffer.clear();
    FState = dsBrowse;
    FModified = false;
    // The next visible row takes the place, else the one before.
    int next = NoRow;
    // After the erase, index names the row that followed. With A, B, C and B deleted this finds C
    // at 1; with C deleted there is nothing at 2, and the search below goes back to B at 1.
    for (int i = index; i < int(FImpl->Rows.size()); ++i)
        if (RowVisible(i)) {
            next = i;
            break;
        }
    if (next == NoRow)
        for (int i = std::min(index, int(FImpl->Rows.size())) - 1; i >= 0; --i)
            if (RowVisible(i)) {
                next = i;
                break;
            }
    FImpl->Current = next;
    FBof = FEof = next == NoRow;
    NotifyLinks(deUpdateState);
    NotifyLinks(deDataSetChange);
    Fire(AfterDelete);
    Fire(AfterScroll);
}

// ---- filter and find ----

void TqxDataSet::SetFilter(const QString& AValue)
{
    // The same text is taken again when it is not compiled although there are fields now, as when
    // it was set before the fields were added.
    if (AValue == FFilter && (FFilter.isEmpty() || FImpl->Filter || FFields.Count() == 0))
        return;
    std::unique_ptr<TqxFilterExpr> expr;
    // Compiled before anything is changed, so a faulty text throws and the old filter stays in
    // force. Without fields only the text is kept, and Open compiles it.
    if (!AValue.trimmed().isEmpty() && FFields.Count() > 0)
        expr = std::make_unique<TqxFilterExpr>(AValue, FFields);
    // An open edit is ended while the old filter still holds, since the move to the first row
    // would end it anyway.
    if (Active())
        CheckBrowseMode();
    FFilter = AValue;
    FImpl->Filter = std::move(expr);
    if (FFiltered)
        FilterChanged();
}

void TqxDataSet::SetFiltered(bool AValue)
{
    if (AValue == FFiltered)
        return;
    if (Active())
        CheckBrowseMode();
    FFiltered = AValue;
    FilterChanged();
}

void TqxDataSet::SetFilterOptions(TFilterOptions AValue)
{
    if (AValue == FFilterOptions)
        return;
    if (Active())
        CheckBrowseMode();
    FFilterOptions = AValue;
    if (FFiltered)
        FilterChanged();
}

void TqxDataSet::FilterChanged()
{
    // The cursor starts again at the first row the filter lets through.
    if (!Active())
        return;
    NotifyLinks(deDataSetChange);
    // A uni-directional data set cannot go back. Its current row stays, and the new filter counts
    // from the next move on.
    if (!FUniDirectional)
        First();
}

namespace {
enum TFindKind { fkFirst, fkLast, fkNext, fkPrior };
}

bool TqxDataSet::FindRow(int AKind)
{
    CheckBrowseMode();
    if (FUniDirectional)
        Fail(UniDirectionalError);
    // The filter text counts whether or not the data set is filtered.
    auto matches = [&](int AI) {
        return RowVisible(AI) &&
               (!FImpl->Filter || FImpl->Filter->Matches(FImpl->Rows[size_t(AI)]->Values, FFilterOptions));
    };
    const int n = int(FImpl->Rows.size());
    const bool forward = AKind == fkFirst || AKind == fkNext;
    // With no current row (-1) fkNext starts at 0. From the first row fkPrior starts at -1, so it
    // skips the loop and finds nothing.
    int i = AKind == fkFirst  ? 0
            : AKind == fkLast ? n - 1
            : AKind == fkNext ? FImpl->Current + 1
                              : std::min(FImpl->Current, n) - 1;
    while (i >= 0 && i < n && !matches(i))
        i += forward ? 1 : -1;
    // Nothing found: cursor, flags and events are left alone.
    if (i < 0 || i >= n)
        return false;
    Fire(BeforeScroll);
    FImpl->Current = i;
    FBof = FEof = false;
    NotifyLinks(deDataSetScroll);
    Fire(AfterScroll);
    return true;
}

bool TqxDataSet::FindFirst() { return FindRow(fkFirst); }
bool TqxDataSet::FindLast() { return FindRow(fkLast); }
bool TqxDataSet::FindNext() { return FindRow(fkNext); }
bool TqxDataSet::FindPrior() { return FindRow(fkPrior); }

// Looks from the first row, wherever the cursor is, for a visible row that matches all the fields
// named in AKeyFields, separated by semicolons. Makes the first match current; with none, Current
// and the flags stay as they were.
bool TqxDataSet::Locate(const QString& AKeyFields, const QVariant& AKeyValues, TLocateOptions AOptions)
{
    CheckBrowseMode();
    if (FUniDirectional)
        Fail(UniDirectionalError);
    std::vector<TqxField*> fields;
    for (const QString& name : AKeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields.push_back(&FieldByName(name));
    if (fields.empty())
        Fail(QStringLiteral("Locate needs at least one field"));
    QVariantList values;
    // A single field takes a plain value or a list of one. Several fields need a list; any other
    // value turns into an empty one and fails the count below.
    if (fields.size() == 1)
        values.append(AKeyValues.typeId() == QMetaType::QVariantList && AKeyValues.toList().size() == 1
                          ? AKeyValues.toList().front()
                          : AKeyValues);
    else
        values = AKeyValues.toList();
    if (values.size() != int(fields.size()))
        Fail(QStringLiteral("Locate needs one value per field"));
    // Each key value once in its field's type; one that does not fit matches nothing.
    std::vector<QVariant> wanted(fields.size());
    std::vector<bool> fits(fields.size(), true);
    for (size_t k = 0; k < fields.size(); ++k) {
        try {
            // The start of a text need not be a valid value of the field's type, so it is compared
            // as plain text and not converted.
            wanted[k] = (AOptions & loPartialKey) && fields[k]->IsText()
                            ? QVariant(values[int(k)].toString())
                            : ConvertFieldValue(fields[k]->DataType(), values[int(k)]);
        } catch (const EConvertError&) {
            fits[k] = false;
        }
    }
    const bool ci = AOptions & loCaseInsensitive;
    Fire(BeforeScroll);
    for (int i = 0; i < int(FImpl->Rows.size()); ++i) {
        if (!RowVisible(i))
            continue;
        const auto& row = FImpl->Rows[size_t(i)]->Values;
        bool match = true;
        for (size_t k = 0; k < fields.size() && match; ++k) {
            const QVariant& have = row[size_t(fields[k]->Index())];
            if (!fits[k]) {
                match = false;
            } else if (wanted[k].isNull() || have.isNull()) {
                // Null matches null and nothing else, so a null key finds rows without a value,
                // and an empty text does not match them.
                match = wanted[k].isNull() && have.isNull();
            } else if (fields[k]->IsText()) {
                const QString h = have.toString(), w = wanted[k].toString();
                const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
                // With loPartialKey the field has to begin with the key: "Sm" finds "Smith", and
                // ignoring case "sm" does too. Options apply to text only; other types must be
                // equal.
                match = (AOptions & loPartialKey) ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
            } else {
                match = CompareFieldValues(have, wanted[k]) == 0;
            }
        }
        if (match) {
            FImpl->Current = i;
            FBof = FEof = false;
            NotifyLinks(deDataSetScroll);
            Fire(AfterScroll);
            return true;
        }
    }
    return false;
}

// ---- bookmarks ----

TBookmark TqxDataSet::GetBookmark() const
{
    if (!Active() || FImpl->Current < 0 || FImpl->Current >= int(FImpl->Rows.size()))
        return {};
    // A bookmark is the row's id as eight bytes, lowest first: id 5 gives a 5 and seven zeros. It
    // follows the row through a sort, but not through a refresh, which makes new ids.
    QByteArray b(8, Qt::Uninitialized);
    qToLittleEndian<qint64>(FImpl->Rows[size_t(FImpl->Current)]->Id, b.data());
    return b;
}

namespace {
qint64 BookmarkId(const TBookmark& ABookmark)
{
    // Any other length, an empty bookmark included, gives 0, an id no row has.
    return ABookmark.size() == 8 ? qFromLittleEndian<qint64>(ABookmark.constData()) : 0;
}
}  // namespace

// A row that still exists but is hidden by the filter counts as not valid.
bool TqxDataSet::BookmarkValid(const TBookmark& ABookmark) const
{
    const qint64 id = BookmarkId(ABookmark);
    if (!Active() || id == 0)
        return false;
    for (int i = 0; i < int(FImpl->Rows.size()); ++i)
        if (FImpl->Rows[size_t(i)]->Id == id)
            return RowVisible(i);
    return false;
}

void TqxDataSet::GotoBookmark(const TBookmark& ABookmark)
{
    CheckBrowseMode();
    const qint64 id = BookmarkId(ABookmark);
    for (int i = 0; id != 0 && i < int(FImpl->Rows.size()); ++i)
        if (FImpl->Rows[size_t(i)]->Id == id) {
            // Only the current row is held, so the one bookmark that can be gone to is that of the
            // row already current.
            if (FUniDirectional && i != FImpl->Current)
                Fail(UniDirectionalError);
            Fire(BeforeScroll);
            FImpl->Current = i;
            FBof = FEof = false;
            NotifyLinks(deDataSetScroll);
            Fire(AfterScroll);
            return;
        }
    Fail(QStringLiteral("Record not found"));
}

// ---- sort, refresh, rows of other data sets ----

namespace {

// Whether a row comes before another in the order of the sort keys (field index, descending).
auto SortOrder(const std::vector<std::pair<int, bool>>& AKeys)
{
    // Keeps a reference to the keys, so they must outlive the sort that uses it. The first key
    // that differs decides; rows equal in all keys are not before each other, as the standard
    // algorithms require.
    return [&AKeys](const auto& AA, const auto& AB) {
        for (const auto& [index, descending] : AKeys) {
            const int c = CompareFieldValues(AA->Values[size_t(index)], AB->Values[size_t(index)]);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    };
}

}  // namespace

// Names are turned into indexes up front. An unknown name throws here, before the caller has
// changed anything.
std::vector<std::pair<int, bool>> TqxDataSet::SortKeys(const QList<TqxSortField>& AFields) const
{
    std::vector<std::pair<int, bool>> keys;
    for (const TqxSortField& f : AFields)
        keys.emplace_back(FieldByName(f.FieldName).Index(), f.Descending);
    return keys;
}

void TqxDataSet::SortBy(const QList<TqxSortField>& AFields)
{
    const std::vector<std::pair<int, bool>> keys = SortKeys(AFields);
    if (Active()) {
        CheckBrowseMode();
        if (FUniDirectional)
            Fail(UniDirectionalError);
    }
    // Kept also on a closed data set: Open and FullRefresh sort by these fields. An empty list
    // forgets the order but leaves the rows as they stand.
    FSortFields = AFields;
    if (!Active() || keys.empty())
        return;
    // The cursor stays on its row, not on its position, so the row is remembered by address and
    // looked up after the sort.
    const TRow* current = FImpl->Current >= 0 ? FImpl->Rows[size_t(FImpl->Current)].get() : nullptr;
    // Stable, so rows with equal keys keep the order they had before.
    std::stable_sort(FImpl->Rows.begin(), FImpl->Rows.end(), SortOrder(keys));
    for (int i = 0; current && i < int(FImpl->Rows.size()); ++i)
        if (FImpl->Rows[size_t(i)].get() == current)
            FImpl->Current = i;
    NotifyLinks(deDataSetChange);
}

// Moves just the current row to its place after a change of its sort values. The other rows must
// already be in order, since the place is found by a binary search.
void TqxDataSet::KeepCurrentRowSorted()
{
    if (FState != dsBrowse || FSortFields.isEmpty() || FImpl->Current < 0)
        return;
    // Done before the row is taken out, as an unknown field name throws and would else lose the
    // row.
    const std::vector<std::pair<int, bool>> keys = SortKeys(FSortFields);
    auto& rows = FImpl->Rows;
    const int from = FImpl->Current;
    std::unique_ptr<TRow> row = std::move(rows[size_t(from)]);
    rows.erase(rows.begin() + from);
    // After the rows it ties with, as a stable sort of the rows with it last would put it.
    const auto at = std::upper_bound(rows.begin(), rows.end(), row, SortOrder(keys));
    const int to = int(at - rows.begin());
    rows.insert(at, std::move(row));
    // With 10, 20, 30 and the first changed to 25, the others are 20 and 30, the place found is 1,
    // and the result is 20, 25, 30. Links are told only if the row really moved.
    FImpl->Current = to;
    if (to != from)
        NotifyLinks(deDataSetChange);
}

// Reads all rows again through a new cursor and tries to stay on the same row. ClearRows drops
// updates still cached as well, so they have to be applied before if they are to be kept.
void TqxDataSet::FullRefresh()
{
    CheckBrowseMode();
    if (FUniDirectional)
        Fail(UniDirectionalError);
    Fire(BeforeRefresh);
    // The current row is found again by its key, else by its position.
    std::vector<int> keyIndexes;
    for (const QString& name : FKeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (TqxField* f = FindField(name))
            keyIndexes.push_back(f->Index());
    std::vector<QVariant> key;
    // Position and key values are taken now, as both are gone once the rows are cleared.
    const int oldRecNo = RecNo();
    if (FImpl->Current >= 0)
        for (int i : keyIndexes)
            key.push_back(FImpl->Rows[size_t(FImpl->Current)]->Values[size_t(i)]);
    DoCloseCursor();
    ClearRows();
    FState = dsInactive;
    try {
        DoOpenCursor();
        FImpl->CursorOpen = true;
        // The state must be dsBrowse again before the sort below, which would else only store its
        // keys.
        FState = dsBrowse;
        FetchAll();
    } catch (...) {
        // If the query fails the data set ends up closed and empty, and the links hear of it
        // before the exception goes on.
        FState = dsInactive;
        ClearRows();
        NotifyLinks(deUpdateState);
        throw;
    }
    if (!FSortFields.isEmpty())
        SortBy(FSortFields);
    // Three tries, each only if the one before found nothing. If the key is gone and the old
    // position was 5 with three rows left, the second finds none and the third takes the last.
    int target = NoRow;
    if (!key.empty())
        for (int i = 0; i < int(FImpl->Rows.size()) && target == NoRow; ++i) {
            bool same = RowVisible(i);
            for (size_t k = 0; k < keyIndexes.size() && same; ++k)
                same = SameFieldValue(FImpl->Rows[size_t(i)]->Values[size_t(keyIndexes[k])], key[k]);
            if (same)
                target = i;
        }
    // Else the row now at the old position, else the last one.
    for (int i = 0, n = 0; i < int(FImpl->Rows.size()) && target == NoRow; ++i)
        if (RowVisible(i) && ++n >= oldRecNo)
            target = i;
    for (int i = int(FImpl->Rows.size()) - 1; i >= 0 && target == NoRow; --i)
        if (RowVisible(i))
            target = i;
    FImpl->Current = target;
    FBof = target == NoRow;
    FEof = target == NoRow;
    NotifyLinks(deDataSetChange);
    Fire(AfterRefresh);
    Fire(AfterScroll);
}

// Moves the rows of ASource to the end of this data set and leaves ASource open but empty. Fields
// are matched by position and only their number is checked, so the caller sees to it that the
// types agree.
void TqxDataSet::AppendRows(TqxDataSet& ASource)
{
    CheckActive();
    ASource.CheckActive();
    if (ASource.FieldCount() != FieldCount())
        Fail(QStringLiteral("Cannot append rows of a dataset with other fields"));
    if (FUniDirectional)
        Fail(UniDirectionalError);
    CheckBrowseMode();
    ASource.FetchAll();
    // The rows get ids of this data set and count as stored, so ApplyUpdates does not write them.
    // They are not sorted in.
    for (auto& row : ASource.FImpl->Rows)
        FImpl->Rows.push_back(FImpl->NewRow(std::move(row->Values), rsUnmodified));
    ASource.ClearRows();
    // Only a data set that had no current row gets one; otherwise the cursor stays where it was.
    if (FImpl->Current < 0)
        for (int i = 0; i < int(FImpl->Rows.size()); ++i)
            if (RowVisible(i)) {
                FImpl->Current = i;
                FEof = false;
                break;
            }
    NotifyLinks(deDataSetChange);
}

// For a row whose values are already in the database: makes its present values the stored ones
// while editing goes on. It writes nothing itself.
void TqxDataSet::MarkRowStored()
{
    CheckActive();
    if (FState == dsInsert) {
        // The buffer is copied, not moved, because the edit continues on it. The new row is now in
        // Rows and the state becomes dsEdit, so a later Post updates the row instead of inserting
        // it a second time.
        FImpl->PlaceInserted(FImpl->Buffer, rsUnmodified);
        FState = dsEdit;
        FModified = false;
        FBof = FEof = false;
        NotifyLinks(deUpdateState);
        NotifyLinks(deDataSetChange);
        return;
    }
    if (FImpl->Current < 0 || FImpl->Current >= int(FImpl->Rows.size()))
        return;
    TRow& row = *FImpl->Rows[size_t(FImpl->Current)];
    if (FState == dsEdit) {
        // The buffer goes into Values first, so that the copy to Original below takes the edited
        // values.
        row.Values = FImpl->Buffer;
        FModified = false;
    }
    row.Original = row.Values;
    row.Status = rsUnmodified;
}

// Writes the row under edit at once without ending the edit. Here neither status nor stored values
// change; MarkRowStored does that.
qint64 TqxDataSet::WriteEditedRow()
{
    CheckActive();
    if (FState == dsInsert)
        return WriteRowNow({}, FImpl->Buffer);
    if (FState != dsEdit || FImpl->Current < 0 || FImpl->Current >= int(FImpl->Rows.size()))
        return -1;
    return WriteRowNow(FImpl->Rows[size_t(FImpl->Current)]->Original, FImpl->Buffer);
}

void TqxDataSet::RestoreStoredValues(const std::vector<QVariant>& AValues)
{
    CheckActive();
    if (FState == dsInsert || FImpl->Current < 0 || FImpl->Current >= int(FImpl->Rows.size()) ||
        AValues.size() != size_t(FieldCount()))
        return;
    TRow& row = *FImpl->Rows[size_t(FImpl->Current)];
    // Only the stored values change. What has been entered or posted stays, and OldValue and the
    // next update are measured against AValues.
    row.Original = AValues;
}

// ---- cached updates ----

bool TqxDataSet::UpdatesPending() const
{
    if (!FImpl->Deleted.empty())
        return true;
    for (const auto& row : FImpl->Rows)
        if (row->Status != rsUnmodified)
            return true;
    // An open edit counts as pending even if no field has been changed yet.
    return FState == dsEdit || FState == dsInsert;
}

void TqxDataSet::ApplyUpdates()
{
    CheckBrowseMode();
    // Stands for the missing new values that mark a deletion. Deletions go first, so a new row can
    // take over the key of a deleted one.
    std::vector<QVariant> none;
    for (const auto& row : FImpl->Deleted)
        WriteRow(row->Original, none);
    for (const auto& row : FImpl->Rows) {
        // An inserted row is written with its latest values, however often it was edited. A
        // modified one is written once, from its stored values to its latest.
        if (row->Status == rsInserted)
            WriteRow({}, row->Values);
        else if (row->Status == rsModified)
            WriteRow(row->Original, row->Values);
    }
    // Marked stored only when every row was written: a failure leaves all of them pending.
    FImpl->Deleted.clear();
    for (const auto& row : FImpl->Rows) {
        row->Original = row->Values;
        row->Status = rsUnmodified;
    }
}

// Takes back posted changes that were not applied: inserted rows go, changed rows get their stored
// values again, and deleted rows return.
void TqxDataSet::CancelUpdates()
{
    if (FState == dsEdit || FState == dsInsert)
        Cancel();
    const TRow* current = FImpl->Current >= 0 ? FImpl->Rows[size_t(FImpl->Current)].get() : nullptr;
    std::erase_if(FImpl->Rows, [&](const auto& ARow) {
        // Forgotten before the row is freed, so the search below does not look for the address of
        // a row that no longer exists.
        if (ARow.get() == current && ARow->Status == rsInserted)
            current = nullptr;
        return ARow->Status == rsInserted;
    });
    for (auto& row : FImpl->Rows) {
        row->Values = row->Original;
        row->Status = rsUnmodified;
    }
    for (auto& row : FImpl->Deleted)
        FImpl->Rows.push_back(std::move(row));
    FImpl->Deleted.clear();
    FImpl->Current = NoRow;
    // The row that was current is found by its address even if the filter hides it now; if there
    // is none, the first visible row is taken.
    for (int i = 0; i < int(FImpl->Rows.size()); ++i)
        if (current ? FImpl->Rows[size_t(i)].get() == current : RowVisible(i)) {
            FImpl->Current = i;
            break;
        }
    FBof = FEof = FImpl->Current == NoRow;
    NotifyLinks(deDataSetChange);
}
