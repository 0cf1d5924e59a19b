#pragma once
// TPasswordObject: the base of the five record types that hold credentials (PasswordRecords.h). Their secret
// columns are stored only enciphered: AES-128 under the open data file's password over the UTF-8 bytes of the
// value, as upper-case hexadecimal text (TPasswordDataSetConverter). A loaded record holds its secrets in the
// clear; the mapper's save enciphers them for the write and deciphers them again afterwards.
//
// A stored value that does not decipher under the file's password (the password changed without the values, or a
// value written by another program) reads as the empty text; its stored text is written back unchanged until the
// user enters a new value, so a save never destroys it. Reading a record never writes to the database.

#include "InfoObjectBase.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class TqxConnectionBase;
class TqxDataSet;

// Enciphers and deciphers the protected columns of a data set: for the records, the upgrade of older files and
// the mobile synchronisation. The key text is cut or padded with zero bytes to 16 bytes; texts and key are taken
// in UTF-8 (AUseUTF8) or in the ANSI code page.
class TPasswordDataSetConverter {
public:
    // Only the named columns the data set has, in the given order. In edit or insert state the current row; else
    // every row the filter shows, the cursor back where it was. The columns' change events and the data set's
    // edit, post and scroll events stay quiet meanwhile.
    // Encode in browse state edits and posts each row (an immediate data set writes them).
    static void Encode(TqxDataSet& ADataSet, const QStringList& AFieldNames, bool AUseUTF8, const QString& AKey);
    // A value that does not decipher becomes the empty text. In browse state the deciphered values replace the
    // rows' stored values in memory: nothing is written to the database.
    static void Decode(TqxDataSet& ADataSet, const QStringList& AFieldNames, bool AUseUTF8, const QString& AKey);

    // The empty text stays empty.
    static QString EncodeText(const QString& AText, const QString& AKey, bool AUseUTF8);
    // False, with AResult empty, for a text that does not decipher under the key: not hexadecimal, not whole
    // blocks, or bytes that are no text (zero bytes before the padding, broken UTF-8, control characters other
    // than tab and line breaks), which is what a wrong key gives. The empty text deciphers to itself.
    static bool DecodeText(const QString& AText, const QString& AKey, bool AUseUTF8, QString& AResult);

    // The secrets of every record of the five types on AConn, deciphered under AOldKey and enciphered under
    // ANewKey, in the caller's transaction (the data file's password change). A value that does not decipher under
    // AOldKey stays as stored (and is logged by table, key and column).
    static void ReEncipherRecordSecrets(TqxConnectionBase& AConn, const QString& AOldKey, const QString& ANewKey);
};

class TPasswordObject : public TInfoObject {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TInfoObject::TMeta {
    public:
        using TInfoObject::TMeta::TMeta;
        // The protected columns, in their stored order.
        virtual QStringList GetPasswordFieldNames() const { return {}; }
        bool AllowSetContacts() const override { return false; }
    };

    QStringList GetPasswordFieldNames() const;
    // The key of the protected columns: the password of the open data file, empty without one.
    static QString FileKey();
    // The protected columns whose stored text did not decipher at the last read.
    QStringList UndecipheredFieldNames() const;

    void EncodeDataHolder() override;
    void DecodeDataHolder() override;

protected:
    void DataHolderScrolled() override;
    void RegisterFieldOnChanges() override;

    QString StringValue(const QString& AFieldName) const;
    void SetStringValue(const QString& AFieldName, const QString& AValue);

private:
    // The protected columns of the holder.
    QList<TqxField*> PasswordFields() const;
    // Raises EqxFieldSizeTooLongException when the stored text would not fit the column.
    void CheckStoredSize(const TqxField& AField, const QString& ACipher) const;
    void PasswordChanged();

    // Column -> stored text that did not decipher, written back until the user enters a value.
    QHash<QString, QString> FKeptCipherTexts;
    // The columns that hold clear values.
    QSet<QString> FClearFields;
    // Column -> clear value while the mapper writes the enciphered row.
    QHash<QString, QString> FClearValuesWhileEncoded;
    bool FEncoded = false;
    // The row's stored texts were deciphered (once per row read).
    bool FDecoded = false;
};
