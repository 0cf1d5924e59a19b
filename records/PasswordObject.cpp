/*
 * Converts protected columns between clear text and hexadecimal cipher text, along two paths. A
 * whole data set goes through Convert, which hands each value to EncodeText or DecodeOrEmpty while
 * events are held back. A single record in edit or insert state goes through EncodeDataHolder
 * before the mapper's write and DecodeDataHolder after a read or a write. Those two share the kept
 * cipher texts, the set of clear columns and the FEncoded and FDecoded flags, which describe one
 * row and must be reset by DataHolderScrolled when the row changes.
 */
#include "PasswordObject.h"

#include "KdDBFileBase.h"
#include "KdRSStore.h"
#include "PasswordRecords.h"
#include "RecordsLog.h"
#include "qxAES.h"
#include "qxAnsi.h"
#include "qxDataSchema.h"
#include "qxDataSet.h"
#include "qxException.h"

#include <QScopeGuard>
#include <QStringDecoder>
#include <vector>

namespace {

// The key must be turned into bytes with the same flag that was used for enciphering: a key with
// non-ASCII characters gives different bytes in the two encodings.
QByteArray TextBytes(const QString& AText, bool AUseUTF8)
{
    return AUseUTF8 ? AText.toUtf8() : TAnsiCodePage::FromUnicode(AText);
}

// A deciphered value is text: no zero byte before the padding, and no control character but tab and line breaks.
bool IsClearText(const QString& AText)
{
    for (const QChar c : AText)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n')
            return false;
    return true;
}

QList<TqxField*> ExistingFields(TqxDataSet& ADataSet, const QStringList& AFieldNames)
{
    QList<TqxField*> fields;
    // A name the data set lacks is skipped, so a query with only some of the columns still
    // converts those it has.
    for (const QString& name : AFieldNames)
        if (TqxField* field = ADataSet.FindField(name))
            fields << field;
    return fields;
}

bool Editing(const TqxDataSet& ADataSet) { return ADataSet.State() == dsEdit || ADataSet.State() == dsInsert; }

// The fields' change events and the data set's edit, post and scroll events off for the conversion, on again in
// the reverse order however it ends.
class TQuietConversion {
public:
    // AFields is kept by reference, so the list must outlive this object.
    TQuietConversion(TqxDataSet& ADataSet, const QList<TqxField*>& AFields, bool AWholeDataSet)
        : FDataSet(ADataSet), FFields(AFields), FWholeDataSet(AWholeDataSet)
    {
        for (TqxField* field : FFields) {
            FFieldEvents.push_back(field->OnChange);
            field->OnChange = nullptr;
        }
        // With a row already being edited, the conversion calls neither Edit nor Post, so only the
        // field events need silencing.
        if (!FWholeDataSet)
            return;
        FDataSet.DisableControls();
        for (TDataSetNotifyEvent* event : DataSetEvents()) {
            FDataSetEvents.push_back(*event);
            *event = nullptr;
        }
    }
    ~TQuietConversion()
    {
        // The handlers return before the controls are enabled, so anything the refresh sets off
        // finds them in place.
        if (FWholeDataSet) {
            const std::vector<TDataSetNotifyEvent*> events = DataSetEvents();
            for (size_t i = events.size(); i-- > 0;)
                *events[i] = FDataSetEvents[i];
            // A destructor is noexcept by default: an exception leaving it would end the program,
            // and the field events below would not be restored.
            try {
                FDataSet.EnableControls();
            } catch (...) {
                qCWarning(lcRecords) << "The controls of a converted data set were not refreshed:"
                                     << ExceptionMessage(std::current_exception());
            }
        }
        // Reverse order matters if a field is listed twice: the saved handlers are then {handler,
        // null}, and restoring index 0 last leaves the real handler in place.
        for (qsizetype i = FFields.size(); i-- > 0;)
            FFields[i]->OnChange = FFieldEvents[size_t(i)];
    }
    TQuietConversion(const TQuietConversion&) = delete;
    TQuietConversion& operator=(const TQuietConversion&) = delete;

private:
    // The constructor and the destructor match saved events to these pointers by position, so both
    // rely on the one order given here.
    std::vector<TDataSetNotifyEvent*> DataSetEvents() const
    {
        return {&FDataSet.BeforeEdit, &FDataSet.AfterEdit,    &FDataSet.BeforePost,
                &FDataSet.AfterPost,  &FDataSet.BeforeScroll, &FDataSet.AfterScroll};
    }

    TqxDataSet& FDataSet;
    const QList<TqxField*>& FFields;
    bool FWholeDataSet;
    std::vector<TFieldNotifyEvent> FFieldEvents;
    std::vector<TDataSetNotifyEvent> FDataSetEvents;
};

QString DecodeOrEmpty(const QString& AText, const QString& AKey, bool AUseUTF8, const QString& AFieldName)
{
    QString clear;
    if (!TPasswordDataSetConverter::DecodeText(AText, AKey, AUseUTF8, clear))
        qCWarning(lcRecords) << "A protected value of" << AFieldName
                             << "does not decipher under the key; it reads as empty";
    return clear;
}

// The current row in edit or insert state, each field converted by AConvert.
template <class F>
void ConvertCurrentRow(TqxDataSet& ADataSet, const QList<TqxField*>& AFields, F&& AConvert)
{
    // A row the caller was already editing stays in edit state, and posting or cancelling it
    // remains the caller's decision.
    const bool started = !Editing(ADataSet);
    if (started)
        ADataSet.Edit();
    for (TqxField* field : AFields)
        field->SetAsString(AConvert(field->AsString(), field->FieldName()));
    if (started)
        ADataSet.Post();
}

// Chooses among three ways: the current row if it is being edited, whatever AWritesRows says; the
// stored values in memory if AWritesRows is false; otherwise an edit and post of each row from
// First to Eof.
template <class F>
void Convert(TqxDataSet& ADataSet, const QList<TqxField*>& AFields, bool AWritesRows, F&& AConvert)
{
    if (AFields.isEmpty())
        return;
    if (Editing(ADataSet)) {
        TQuietConversion quiet(ADataSet, AFields, false);
        ConvertCurrentRow(ADataSet, AFields, AConvert);
        return;
    }
    TQuietConversion quiet(ADataSet, AFields, true);
    if (!AWritesRows) {
        // The values read become the rows' stored values: nothing goes to the database.
        for (const int row : ADataSet.VisibleRowIndexes()) {
            // The row is stored back as a whole, so the columns that are not converted must be
            // copied along.
            std::vector<QVariant> values;
            values.reserve(size_t(ADataSet.FieldCount()));
            for (int i = 0; i < ADataSet.FieldCount(); ++i)
                values.push_back(ADataSet.RowValue(row, i));
            for (TqxField* field : AFields) {
                const QVariant value = values[size_t(field->Index())];
                // A null stays null and does not turn into an empty text.
                if (!value.isNull())
                    values[size_t(field->Index())] = AConvert(value.toString(), field->FieldName());
            }
            ADataSet.SetStoredRowValues(row, std::move(values));
        }
        return;
    }
    const TBookmark bookmark = ADataSet.GetBookmark();
    // Declared after quiet and so destroyed before it: the cursor returns to its row while the
    // scroll events are still off. The lambda is noexcept, so errors have to be caught inside it.
    const auto back = qScopeGuard([&]() noexcept {
        try {
            if (!bookmark.isEmpty() && ADataSet.BookmarkValid(bookmark))
                ADataSet.GotoBookmark(bookmark);
        } catch (...) {
            qCWarning(lcRecords) << "The converted data set did not return to its row:"
                                 << ExceptionMessage(std::current_exception());
        }
    });
    for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next())
        ConvertCurrentRow(ADataSet, AFields, AConvert);
}

}  // namespace

// ---- TPasswordDataSetConverter ----

QString TPasswordDataSetConverter::EncodeText(const QString& AText, const QString& AKey, bool AUseUTF8)
{
    QString cipher;
    EncryptString(AText, AKey, aesKey128, cipher, AUseUTF8, true);
    return cipher;
}

bool TPasswordDataSetConverter::DecodeText(const QString& AText, const QString& AKey, bool AUseUTF8, QString& AResult)
{
    // Cleared first, so each failing return below leaves the result empty. AText and AResult must
    // be different strings, or this would wipe the input.
    AResult.clear();
    if (AText.isEmpty())
        return true;
    QByteArray data = HexToBytes(AText);
    // 32 hexadecimal digits give 16 bytes, one whole block, and pass; 34 digits give 17 bytes and
    // are refused.
    if (data.isEmpty() || data.size() % TAESCipher::BlockSize)
        return false;
    TAESCipher(TextBytes(AKey, AUseUTF8), aesKey128)
        .DecryptBlocks(reinterpret_cast<uint8_t*>(data.data()), data.size());
    // Strips the zero padding: "ab" followed by 14 zero bytes becomes "ab". A zero byte still left
    // between other bytes, as in "a", zero, "b", means the result is not text.
    qsizetype size = data.size();
    while (size > 0 && data.at(size - 1) == '\0')
        --size;
    data.truncate(size);
    if (data.contains('\0'))
        return false;
    QString text;
    if (AUseUTF8) {
        // Stateless makes a sequence cut off at the end count as an error instead of being held
        // for a next call. The decoding itself runs on the assignment to text, so hasError must be
        // asked after it.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(data);
        if (utf8.hasError())
            return false;
    } else {
        text = TAnsiCodePage::ToUnicode(data);
    }
    if (!IsClearText(text))
        return false;
    AResult = text;
    return true;
}

void TPasswordDataSetConverter::Encode(TqxDataSet& ADataSet, const QStringList& AFieldNames, bool AUseUTF8,
                                       const QString& AKey)
{
    // Nothing here tests whether a value is already enciphered: a second call on the same rows
    // would encipher the cipher text again.
    Convert(ADataSet, ExistingFields(ADataSet, AFieldNames), true,
            [&](const QString& AText, const QString&) { return EncodeText(AText, AKey, AUseUTF8); });
}

void TPasswordDataSetConverter::Decode(TqxDataSet& ADataSet, const QStringList& AFieldNames, bool AUseUTF8,
                                       const QString& AKey)
{
    Convert(ADataSet, ExistingFields(ADataSet, AFieldNames), false,
            [&](const QString& AText, const QString& AName) { return DecodeOrEmpty(AText, AKey, AUseUTF8, AName); });
}

void TPasswordDataSetConverter::ReEncipherRecordSecrets(TqxConnectionBase& AConn, const QString& AOldKey,
                                                        const QString& ANewKey)
{
    if (AOldKey == ANewKey)
        return;
    for (const TDomainClass cls : PasswordRecordClasses()) {
        // Each listed class needs a meta derived from TPasswordObject::TMeta, as the column names
        // come from it.
        const auto* meta = dynamic_cast<const TPasswordObject::TMeta*>(cls);
        const QString table = cls->GetPhysicalTableName();
        const QString key = cls->GetKeyFieldName();
        const QStringList columns = meta->GetPasswordFieldNames();
        IDataSetSourcePtr rows = AConn.ExecuteOnline(
            QStringLiteral("SELECT %1, %2 FROM %3").arg(key, columns.join(QStringLiteral(", ")), table));
        for (TqxDataSet& data = rows->DataSet(); !data.Eof(); data.Next()) {
            bool changed = false;
            for (const QString& column : columns) {
                TqxField& field = data.FieldByName(column);
                QString clear;
                if (!DecodeText(field.AsString(), AOldKey, true, clear)) {
                    qCWarning(lcRecords) << "The protected value" << table << data.FieldByName(key).AsInteger()
                                         << column << "does not decipher under the old password; it stays as stored";
                    continue;
                }
                // An empty text counts as deciphered and needs no new cipher.
                if (clear.isEmpty())
                    continue;
                // Edit is called at the first column that changes, so a row with nothing to
                // convert is not posted and a row with several secrets is posted once.
                if (!changed)
                    data.Edit();
                changed = true;
                field.SetAsString(EncodeText(clear, ANewKey, true));
            }
            if (changed)
                data.Post();
        }
    }
}

// ---- TPasswordObject ----

QX_DEFINE_DOMAIN_CLASS(TPasswordObject, TInfoObject)

QStringList TPasswordObject::UndecipheredFieldNames() const
{
    // Returns the names as the class spells them; the kept texts are keyed by the data set's field
    // names, which may differ in case.
    QStringList names;
    for (const QString& name : GetPasswordFieldNames())
        for (auto it = FKeptCipherTexts.cbegin(); it != FKeptCipherTexts.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                names << name;
    return names;
}

QStringList TPasswordObject::GetPasswordFieldNames() const
{
    return static_cast<const TMeta*>(DomainClassType())->GetPasswordFieldNames();
}

QString TPasswordObject::FileKey()
{
    const TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    return file ? file->Password() : QString();
}

QString TPasswordObject::StringValue(const QString& AFieldName) const { return FieldByName(AFieldName).AsString(); }

void TPasswordObject::SetStringValue(const QString& AFieldName, const QString& AValue)
{
    FieldByName(AFieldName).SetAsString(AValue);
}

QList<TqxField*> TPasswordObject::PasswordFields() const
{
    return ExistingFields(DataHolder()->DataSet(), GetPasswordFieldNames());
}

// A field holds clear text once the read deciphered it, or when its value differs from the stored one (set in
// memory: the user's, or a copy's of a loaded record); any other holds the stored text. Only clear values are
// enciphered for a write and deciphered values come back from memory afterwards, so no value is converted twice.
void TPasswordObject::EncodeDataHolder()
{
    TInfoObject::EncodeDataHolder();
    TqxDataSet& data = DataHolder()->DataSet();
    if (!Editing(data)) {
        TPasswordDataSetConverter::Encode(data, GetPasswordFieldNames(), true, FileKey());
        return;
    }
    // Every stored text first, so a value too long for its column fails the save before anything changed.
    const QString key = FileKey();
    QList<std::pair<TqxField*, QString>> stored;
    for (TqxField* field : PasswordFields()) {
        // The kept text is tested first because its field was blanked on reading; enciphering that
        // blank would overwrite the stored value. A field that meets neither condition is not
        // listed and goes to the write as it is.
        const QString name = field->FieldName();
        if (FKeptCipherTexts.contains(name)) {
            stored.append({field, FKeptCipherTexts.value(name)});
        } else if (!field->IsNull() && (FClearFields.contains(name) || field->IsModified())) {
            const QString cipher = TPasswordDataSetConverter::EncodeText(field->AsString(), key, true);
            CheckStoredSize(*field, cipher);
            stored.append({field, cipher});
        }
    }
    FClearValuesWhileEncoded.clear();
    FEncoded = true;
    // Without this, writing a kept cipher text into its field would call PasswordChanged, which
    // would take it for a new value and drop the kept text.
    TFieldOnChangeDisabled quiet(*this);
    for (const auto& [field, text] : stored) {
        // The present value is saved before it is overwritten; for a kept text that is the empty
        // text the user sees.
        FClearValuesWhileEncoded.insert(field->FieldName(), field->AsString());
        field->SetAsString(text);
    }
}

// The column holds the hex text, two digits a byte of whole blocks: a value is refused in the clear bytes it may
// have, with the message of a text too long for its column.
void TPasswordObject::CheckStoredSize(const TqxField& AField, const QString& ACipher) const
{
    // With a column size of 64, a value of 33 bytes fills three blocks, 48 bytes or 96 digits, and
    // is refused with a limit of 64 / 2 = 32. A size of zero or less sets no limit.
    if (AField.Size() <= 0 || ACipher.size() <= AField.Size())
        return;
    QString name;
    for (const QString& column : GetPasswordFieldNames())
        if (column.compare(AField.FieldName(), Qt::CaseInsensitive) == 0)
            name = column;
    // The text is looked up under the column name without its first two characters, plus the
    // suffix.
    const QString displayName = TKdRSStore::Sole().Get(name.mid(2) + QStringLiteral("FieldDisplayName"));
    throw EqxFieldSizeTooLongException(GetTableName(),
                                       TqxFieldDef(name, displayName, ftString, false, AField.Size() / 2));
}

void TPasswordObject::DecodeDataHolder()
{
    TInfoObject::DecodeDataHolder();
    TqxDataSet& data = DataHolder()->DataSet();
    if (!Editing(data)) {
        TPasswordDataSetConverter::Decode(data, GetPasswordFieldNames(), true, FileKey());
        return;
    }
    TFieldOnChangeDisabled quiet(*this);
    if (FEncoded) {
        // The mapper wrote the row: the values go back to what they were before it, the clear ones.
        FEncoded = false;
        // The row now holds clear values, even one that was inserted and never read, so the next
        // call must not try to decipher them.
        FDecoded = true;
        for (auto it = FClearValuesWhileEncoded.cbegin(); it != FClearValuesWhileEncoded.cend(); ++it)
            FieldByName(it.key()).SetAsString(it.value());
        FClearValuesWhileEncoded.clear();
        return;
    }
    // Deciphered once per row read: after a save the stored values in memory are the clear ones.
    if (FDecoded)
        return;
    FDecoded = true;
    FKeptCipherTexts.clear();
    FClearFields.clear();
    const QString key = FileKey();
    for (TqxField* field : PasswordFields()) {
        const QString name = field->FieldName();
        // A value set in memory before this first decoding is already clear; DecodeText would
        // normally reject it and the field would be blanked.
        if (field->IsModified()) {
            FClearFields.insert(name);
            continue;
        }
        if (field->IsNull())
            continue;
        QString clear;
        if (TPasswordDataSetConverter::DecodeText(field->AsString(), key, true, clear)) {
            // Remembered because IsModified may no longer single out this value later, and
            // EncodeDataHolder must still know to encipher it.
            FClearFields.insert(name);
            field->SetAsString(clear);
            continue;
        }
        qCWarning(lcRecords) << "The protected value" << GetTableName() << Key() << name
                             << "does not decipher under the file's password; it is kept as stored";
        // The stored text is saved before the field is blanked, since the next line removes it
        // from the row.
        FKeptCipherTexts.insert(name, field->AsString());
        field->SetAsString(QString());
    }
}

void TPasswordObject::DataHolderScrolled()
{
    TInfoObject::DataHolderScrolled();
    // All of this belongs to the row just left. A leftover FDecoded would make the new row's
    // cipher text pass for clear, and leftover kept texts would be written into the wrong record.
    FKeptCipherTexts.clear();
    FClearFields.clear();
    FClearValuesWhileEncoded.clear();
    FEncoded = false;
    FDecoded = false;
}

void TPasswordObject::RegisterFieldOnChanges()
{
    TInfoObject::RegisterFieldOnChanges();
    for (TqxField* field : PasswordFields())
        RegisterFieldOnChange(field->FieldName(), TFieldOnChangeProc(this, &TPasswordObject::PasswordChanged));
}

// A value the user enters replaces a stored text that did not decipher.
void TPasswordObject::PasswordChanged()
{
    // The handler is not told which field changed, so it looks at every kept column. An empty
    // field keeps its stored text, because empty is also how an undeciphered value is shown.
    for (auto it = FKeptCipherTexts.begin(); it != FKeptCipherTexts.end();) {
        if (!FieldByName(it.key()).AsString().isEmpty()) {
            FClearFields.insert(it.key());
            it = FKeptCipherTexts.erase(it);
        } else
            ++it;
    }
}
