#include "JetFileWriter.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

using TType = TJetFileWriter::TType;

constexpr int PageSize = 4096;
// Data and long-value pages: the page type, a byte, the free space, the owner, four bytes, the row count at 12,
// then the rows' offsets; the rows fill the page from its end.
constexpr int DataHeaderSize = 14;
constexpr int RowCountOffset = 12;
constexpr int RowCapacity = PageSize - DataHeaderSize - 2;
// A table definition: its block of 63 bytes, one entry of 25 bytes per column, then the column names; pages after
// the first continue it behind a header of 8 bytes.
constexpr int ColumnsStart = 63;
constexpr int ColumnEntrySize = 25;
constexpr int ContinuationHeaderSize = 8;
// A long value (memo, OLE) in its row: length and flags, the page and row of its data, four bytes; then the data
// itself when it stays in the row.
constexpr int LongValueHeaderSize = 12;
constexpr int InlineLongValue = 64;
constexpr quint32 InlineFlag = 0x80000000u;
constexpr quint32 SinglePageFlag = 0x40000000u;
// The header page: the masked part (RC4 under a fixed key), the password and the creation date within it.
constexpr int MaskedHeaderStart = 0x18;
constexpr int MaskedHeaderSize = 128;
constexpr int PasswordOffset = 0x42;
constexpr int PasswordBytes = 40;
constexpr int SortOrderOffset = 0x6E;
constexpr int CreationDateOffset = 0x72;
constexpr quint8 HeaderKey[] = {0xC7, 0xDA, 0x39, 0x6B};
constexpr quint32 SystemTableFlags = 0x80000002u;
constexpr quint16 GeneralSortOrder = 0x409;
constexpr int CatalogPage = 2;

void Put16(QByteArray& ABytes, int AOffset, quint32 AValue)
{
    ABytes[AOffset] = char(AValue & 0xFF);
    ABytes[AOffset + 1] = char((AValue >> 8) & 0xFF);
}

void Put32(QByteArray& ABytes, int AOffset, quint32 AValue)
{
    for (int i = 0; i < 4; ++i)
        ABytes[AOffset + i] = char((AValue >> (8 * i)) & 0xFF);
}

quint32 Get16(const QByteArray& ABytes, int AOffset)
{
    return quint8(ABytes[AOffset]) | (quint32(quint8(ABytes[AOffset + 1])) << 8);
}

QByteArray Bytes32(quint32 AValue)
{
    QByteArray bytes(4, '\0');
    Put32(bytes, 0, AValue);
    return bytes;
}

QByteArray DoubleBytes(double AValue)
{
    quint64 bits = 0;
    static_assert(sizeof(bits) == sizeof(AValue));
    std::memcpy(&bits, &AValue, sizeof(bits));
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((bits >> (8 * i)) & 0xFF);
    return bytes;
}

QByteArray Ucs2(const QString& AText)
{
    QByteArray bytes;
    bytes.reserve(AText.size() * 2);
    for (const QChar ch : AText) {
        bytes.append(char(ch.unicode() & 0xFF));
        bytes.append(char(ch.unicode() >> 8));
    }
    return bytes;
}

// After the bytes FF FE, runs of one byte per character (its high byte zero) and of two, a zero byte switching from
// one to the other; compressed mode first. Only where that is shorter and no character has a zero low byte.
QByteArray StoredText(const QString& AText, bool ACompress)
{
    if (!ACompress)
        return Ucs2(AText);
    QByteArray bytes("\xFF\xFE", 2);
    bool compressed = true;
    for (const QChar ch : AText) {
        const char16_t code = ch.unicode();
        if ((code & 0xFF) == 0)
            return Ucs2(AText);
        const bool narrow = code < 0x100;
        if (narrow != compressed) {
            bytes.append('\0');
            compressed = narrow;
        }
        bytes.append(char(code & 0xFF));
        if (!narrow)
            bytes.append(char(code >> 8));
    }
    return bytes.size() < 2 * AText.size() ? bytes : Ucs2(AText);
}

// Days since 1899-12-30 with the time as the fraction; before that day the fraction counts away from zero too.
double DayNumber(const QVariant& AValue)
{
    if (AValue.metaType().id() != QMetaType::QDateTime)
        return AValue.toDouble();
    const QDateTime at = AValue.toDateTime();
    const qint64 days = QDate(1899, 12, 30).daysTo(at.date());
    const double fraction = at.time().msecsSinceStartOfDay() / 86400000.0;
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

void Rc4(const quint8* AKey, int AKeyLength, char* AData, int ALength)
{
    quint8 s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + AKey[i % AKeyLength]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < ALength; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        AData[n] = char(quint8(AData[n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
}

int FixedSize(TType AType)
{
    switch (AType) {
    case TType::Bool: return 0;  // the value is the column's bit in the row's null mask
    case TType::Byte: return 1;
    case TType::Integer: return 2;
    case TType::LongInteger: return 4;
    case TType::Double:
    case TType::DateTime: return 8;
    default: return -1;
    }
}

// The pages of the file being made, each PageSize bytes.
class TPages {
public:
    int New()
    {
        FPages.emplace_back(PageSize, '\0');
        return int(FPages.size()) - 1;
    }
    QByteArray& operator[](int APage) { return FPages[size_t(APage)]; }
    int Count() const { return int(FPages.size()); }
    QByteArray Join() const
    {
        QByteArray all;
        for (const QByteArray& page : FPages)
            all += page;
        return all;
    }

    // A data page (or with AOwner 0 and ALongValues a long-value page) of its own.
    int NewDataPage(quint32 AOwner, bool ALongValues = false)
    {
        const int page = New();
        QByteArray& bytes = FPages[size_t(page)];
        bytes[0] = 0x01;
        bytes[1] = 0x01;
        Put16(bytes, 2, PageSize - DataHeaderSize);
        if (ALongValues)
            bytes.replace(4, 4, "LVAL");
        else
            Put32(bytes, 4, AOwner);
        return page;
    }
    // Whether a row of ASize bytes fits the data page still.
    bool Fits(int APage, int ASize) { return int(Get16(FPages[size_t(APage)], 2)) >= ASize + 2; }
    // Places a row below the last one of the page; its page and row number as Jet points at rows.
    quint32 PlaceRow(int APage, const QByteArray& ARow)
    {
        QByteArray& bytes = FPages[size_t(APage)];
        const int rows = int(Get16(bytes, RowCountOffset));
        const int end = rows == 0 ? PageSize : int(Get16(bytes, DataHeaderSize + 2 * (rows - 1)));
        const int start = end - int(ARow.size());
        bytes.replace(start, ARow.size(), ARow);
        Put16(bytes, DataHeaderSize + 2 * rows, quint32(start));
        Put16(bytes, RowCountOffset, quint32(rows + 1));
        Put16(bytes, 2, Get16(bytes, 2) - quint32(ARow.size()) - 2);
        return (quint32(APage) << 8) | quint32(rows);
    }

private:
    std::vector<QByteArray> FPages;
};

// A memo's or OLE value's field in its row: the data itself when short, else a pointer to a long-value page holding
// it whole, or to the first of a chain of such pages.
QByteArray LongValueField(const QByteArray& AData, TPages& APages)
{
    QByteArray field(LongValueHeaderSize, '\0');
    const auto length = quint32(AData.size());
    if (AData.size() <= InlineLongValue) {
        Put32(field, 0, length | InlineFlag);
        return field + AData;
    }
    if (AData.size() <= RowCapacity) {
        const int page = APages.NewDataPage(0, true);
        Put32(field, 0, length | SinglePageFlag);
        Put32(field, 4, APages.PlaceRow(page, AData));
        return field;
    }
    // Each page of the chain: the next page's pointer (0 at the end), then its part of the data.
    constexpr int chunk = RowCapacity - 4;
    std::vector<int> pages;
    for (qsizetype done = 0; done < AData.size(); done += chunk)
        pages.push_back(APages.NewDataPage(0, true));
    for (size_t i = 0; i < pages.size(); ++i) {
        const quint32 next = i + 1 < pages.size() ? quint32(pages[i + 1]) << 8 : 0;
        APages.PlaceRow(pages[i], Bytes32(next) + AData.mid(qsizetype(i) * chunk, chunk));
    }
    Put32(field, 0, length);
    Put32(field, 4, quint32(pages.front()) << 8);
    return field;
}

struct TLayout {
    std::vector<int> FixedOffset;  // per column; -1 for a variable column
    std::vector<int> VarIndex;     // per column; -1 for a fixed column
    int FixedBytes = 0;
    int VarCount = 0;
};

TLayout LayoutOf(const TJetFileWriter::TTable& ATable)
{
    TLayout layout;
    for (const TJetFileWriter::TColumn& column : ATable.Columns) {
        const int size = FixedSize(column.Type);
        layout.FixedOffset.push_back(size >= 0 ? layout.FixedBytes : -1);
        layout.VarIndex.push_back(size >= 0 ? -1 : layout.VarCount);
        if (size >= 0)
            layout.FixedBytes += size;
        else
            ++layout.VarCount;
    }
    return layout;
}

// A row as Jet 4 stores it: the column count, the fixed columns, the variable ones, the end of the data, their
// offsets from the last to the first, their count, and the null mask (one bit per column, set when not NULL; a
// flag's bit is its value).
QByteArray EncodeRow(const TJetFileWriter::TTable& ATable, const TLayout& ALayout, const std::vector<QVariant>& AValues,
                     bool ACompress, TPages& APages)
{
    const int count = int(ATable.Columns.size());
    if (int(AValues.size()) != count)
        throw std::invalid_argument(QStringLiteral("A row of %1 has %2 values for %3 columns")
                                        .arg(ATable.Name)
                                        .arg(AValues.size())
                                        .arg(count)
                                        .toStdString());
    QByteArray row(2 + ALayout.FixedBytes, '\0');
    Put16(row, 0, quint32(count));
    QByteArray mask((count + 7) / 8, '\0');
    std::vector<int> varOffsets;
    for (int c = 0; c < count; ++c) {
        const TJetFileWriter::TColumn& column = ATable.Columns[size_t(c)];
        const QVariant& value = AValues[size_t(c)];
        const bool present = column.Type == TType::Bool ? value.toBool() : !value.isNull();
        if (present)
            mask[c / 8] = char(quint8(mask[c / 8]) | (1u << (c % 8)));
        const int fixed = ALayout.FixedOffset[size_t(c)];
        if (fixed >= 0) {
            const int at = 2 + fixed;
            if (value.isNull())
                continue;
            switch (column.Type) {
            case TType::Byte: row[at] = char(value.toInt() & 0xFF); break;
            case TType::Integer: Put16(row, at, quint32(value.toInt())); break;
            case TType::LongInteger: Put32(row, at, quint32(value.toLongLong())); break;
            case TType::Double: row.replace(at, 8, DoubleBytes(value.toDouble())); break;
            case TType::DateTime: row.replace(at, 8, DoubleBytes(DayNumber(value))); break;
            default: break;
            }
            continue;
        }
        varOffsets.push_back(int(row.size()));
        if (value.isNull())
            continue;
        switch (column.Type) {
        case TType::Text: {
            const QString text = value.toString();
            if (text.size() > column.Size)
                throw std::invalid_argument(QStringLiteral("%1.%2 holds %3 characters, \"%4\" is longer")
                                                .arg(ATable.Name, column.Name)
                                                .arg(column.Size)
                                                .arg(text)
                                                .toStdString());
            row += StoredText(text, ACompress);
            break;
        }
        case TType::Memo: row += LongValueField(StoredText(value.toString(), ACompress), APages); break;
        default: row += LongValueField(value.toByteArray(), APages); break;
        }
    }
    if (ALayout.VarCount > 0) {
        QByteArray table(2 * (ALayout.VarCount + 2), '\0');
        Put16(table, 0, quint32(row.size()));
        for (int v = 0; v < ALayout.VarCount; ++v)
            Put16(table, 2 * (ALayout.VarCount - v), quint32(varOffsets[size_t(v)]));
        Put16(table, 2 * (ALayout.VarCount + 1), quint32(ALayout.VarCount));
        row += table;
    }
    row += mask;
    if (row.size() > RowCapacity)
        throw std::invalid_argument(QStringLiteral("A row of %1 takes %2 bytes, more than a page holds")
                                        .arg(ATable.Name)
                                        .arg(row.size())
                                        .toStdString());
    return row;
}

// A table's usage map: type 0, the first page it maps, one bit per page.
QByteArray UsageMap(const std::vector<int>& APages, int APageCount)
{
    QByteArray map(5 + std::max(1, (APageCount + 7) / 8), '\0');
    for (int page : APages)
        map[5 + page / 8] = char(quint8(map[5 + page / 8]) | (1u << (page % 8)));
    return map;
}

int ColumnLength(const TJetFileWriter::TColumn& AColumn)
{
    if (AColumn.Type == TType::Text)
        return 2 * AColumn.Size;
    if (AColumn.Type == TType::Bool)
        return 1;
    return std::max(0, FixedSize(AColumn.Type));
}

// Writes the table's rows into data pages of their own and its definition into ADefinitionPage (continued on new
// pages as needed).
void WriteTable(const TJetFileWriter::TTable& ATable, bool ASystem, bool ACompress, int ADefinitionPage, TPages& APages)
{
    const TLayout layout = LayoutOf(ATable);
    std::vector<int> dataPages;
    for (const std::vector<QVariant>& values : ATable.Rows) {
        const QByteArray row = EncodeRow(ATable, layout, values, ACompress, APages);
        if (dataPages.empty() || !APages.Fits(dataPages.back(), int(row.size())))
            dataPages.push_back(APages.NewDataPage(quint32(ADefinitionPage)));
        APages.PlaceRow(dataPages.back(), row);
    }
    const int mapPage = APages.NewDataPage(0);
    const QByteArray used = UsageMap(dataPages, APages.Count());
    const quint32 usedMap = APages.PlaceRow(mapPage, used);
    const quint32 freeMap = APages.PlaceRow(mapPage, UsageMap({}, APages.Count()));

    const int count = int(ATable.Columns.size());
    QByteArray definition(ColumnsStart, '\0');
    definition[0] = 0x02;
    definition[1] = 0x01;
    Put32(definition, 16, quint32(ATable.Rows.size()));
    definition[40] = char(ASystem ? 0x53 : 0x4E);
    Put16(definition, 41, quint32(count));
    Put16(definition, 43, quint32(layout.VarCount));
    Put16(definition, 45, quint32(count));
    Put32(definition, 55, usedMap);
    Put32(definition, 59, freeMap);
    for (int c = 0; c < count; ++c) {
        const TJetFileWriter::TColumn& column = ATable.Columns[size_t(c)];
        QByteArray entry(ColumnEntrySize, '\0');
        const bool fixed = layout.FixedOffset[size_t(c)] >= 0;
        entry[0] = char(column.Type);
        Put16(entry, 5, quint32(c));
        Put16(entry, 7, quint32(fixed ? 0 : layout.VarIndex[size_t(c)]));
        Put16(entry, 9, quint32(c));
        if (column.Type == TType::Text || column.Type == TType::Memo) {
            Put16(entry, 11, GeneralSortOrder);
            entry[16] = char(ACompress ? 0x01 : 0x00);
        }
        // Fixed length, may be NULL.
        entry[15] = char((fixed ? 0x01 : 0x00) | 0x02);
        Put16(entry, 21, quint32(fixed ? layout.FixedOffset[size_t(c)] : 0));
        Put16(entry, 23, quint32(ColumnLength(column)));
        definition += entry;
    }
    for (const TJetFileWriter::TColumn& column : ATable.Columns) {
        const QByteArray name = Ucs2(column.Name);
        QByteArray length(2, '\0');
        Put16(length, 0, quint32(name.size()));
        definition += length + name;
    }
    // No long-value column keeps usage maps of its own: the list ends at once.
    definition += QByteArray(2, char(0xFF));
    Put32(definition, 8, quint32(definition.size()));

    int page = ADefinitionPage;
    qsizetype done = std::min<qsizetype>(definition.size(), PageSize);
    APages[page].replace(0, done, definition.left(done));
    Put16(APages[page], 2, quint32(std::max<qsizetype>(0, PageSize - done - 8)));
    while (done < definition.size()) {
        const int next = APages.New();
        Put32(APages[page], 4, quint32(next));
        QByteArray& bytes = APages[next];
        bytes[0] = 0x02;
        bytes[1] = 0x01;
        const qsizetype part = std::min<qsizetype>(definition.size() - done, PageSize - ContinuationHeaderSize);
        bytes.replace(ContinuationHeaderSize, part, definition.mid(done, part));
        Put16(bytes, 2, quint32(std::max<qsizetype>(0, PageSize - ContinuationHeaderSize - part - 8)));
        done += part;
        page = next;
    }
}

}  // namespace

int TJetFileWriter::TTable::ColumnIndex(const QString& AName) const
{
    for (size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i].Name.compare(AName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

std::vector<QVariant>& TJetFileWriter::TTable::AddRow(const std::vector<std::pair<QString, QVariant>>& AValues)
{
    std::vector<QVariant> row(Columns.size());
    for (size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i].Type == TType::Bool)
            row[i] = false;
    for (const auto& [name, value] : AValues) {
        const int index = ColumnIndex(name);
        if (index < 0)
            throw std::invalid_argument(QStringLiteral("%1 has no column %2").arg(Name, name).toStdString());
        row[size_t(index)] = value;
    }
    Rows.push_back(std::move(row));
    return Rows.back();
}

TJetFileWriter::TTable& TJetFileWriter::AddTable(const QString& AName, std::vector<TColumn> AColumns)
{
    Tables.push_back({AName, std::move(AColumns), {}});
    return Tables.back();
}

TJetFileWriter::TTable& TJetFileWriter::Table(const QString& AName)
{
    for (TTable& table : Tables)
        if (table.Name.compare(AName, Qt::CaseInsensitive) == 0)
            return table;
    throw std::invalid_argument(QStringLiteral("No table %1").arg(AName).toStdString());
}

QByteArray TJetFileWriter::Bytes() const
{
    if (Password.size() > PasswordBytes / 2)
        throw std::invalid_argument("A Jet database password has at most 20 characters");
    TPages pages;
    const int header = pages.New();
    const int globalMap = pages.New();
    const int catalogPage = pages.New();
    Q_ASSERT(catalogPage == CatalogPage);

    // The catalogue (MSysObjects, defined on page 2): a row per table, its definition page as its id.
    TTable catalog{QStringLiteral("MSysObjects"),
                   {{QStringLiteral("Id"), TType::LongInteger},
                    {QStringLiteral("ParentId"), TType::LongInteger},
                    {QStringLiteral("Name"), TType::Text, 128},
                    {QStringLiteral("Type"), TType::Integer},
                    {QStringLiteral("DateCreate"), TType::DateTime},
                    {QStringLiteral("DateUpdate"), TType::DateTime},
                    {QStringLiteral("Flags"), TType::LongInteger},
                    {QStringLiteral("LvProp"), TType::OLE}},
                   {}};
    constexpr int tableObject = 1;
    catalog.Rows.push_back(
        {CatalogPage, 0, catalog.Name, tableObject, CreationDate, CreationDate, SystemTableFlags, QVariant()});
    for (const TTable& table : Tables) {
        const int definition = pages.New();
        WriteTable(table, false, CompressTexts, definition, pages);
        catalog.Rows.push_back({definition, 0, table.Name, tableObject, CreationDate, CreationDate, 0, QVariant()});
    }
    WriteTable(catalog, true, false, CatalogPage, pages);

    // Page 1: the file's own usage map, every page in use.
    {
        QByteArray& bytes = pages[globalMap];
        bytes[0] = 0x01;
        bytes[1] = 0x01;
        Put16(bytes, 2, PageSize - DataHeaderSize);
        std::vector<int> all;
        for (int p = 0; p < pages.Count(); ++p)
            all.push_back(p);
        pages.PlaceRow(globalMap, UsageMap(all, pages.Count()));
    }

    // Page 0: "Standard Jet DB", version 1 (Jet 4), then the masked part with the password, masked once more by the
    // creation date's whole part.
    QByteArray& bytes = pages[header];
    Put32(bytes, 0, 0x100);
    bytes.replace(4, 16, QByteArray("Standard Jet DB\0", 16));
    Put32(bytes, 0x14, 1);
    const QByteArray password = Ucs2(Password).leftJustified(PasswordBytes, '\0');
    const QByteArray dateMask = Bytes32(quint32(qint32(CreationDate)));
    for (int i = 0; i < PasswordBytes; ++i)
        bytes[PasswordOffset + i] = char(password[i] ^ dateMask[i % 4]);
    Put16(bytes, SortOrderOffset, GeneralSortOrder);
    bytes.replace(CreationDateOffset, 8, DoubleBytes(CreationDate));
    Rc4(HeaderKey, int(sizeof(HeaderKey)), bytes.data() + MaskedHeaderStart, MaskedHeaderSize);
    return pages.Join();
}

void TJetFileWriter::Write(const QString& AFileName) const
{
    const QByteArray bytes = Bytes();
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("Cannot write %1").arg(AFileName).toStdString());
}
