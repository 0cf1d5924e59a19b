#pragma once
// The two pluggable services of Chinese contact names, each chosen by a GUID in the options: a surname manager,
// which tells the known surnames (splitting a full name typed in one piece), and an abbreviation arithmetic, which
// gives a text's pinyin initials (finding a contact by typing them). Their factories make the implementation of a
// GUID; an empty, unreadable or unknown GUID gives none. This build has one implementation of each, for Chinese;
// their tables are records/PinyinTables.h, keyed by Unicode.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <memory>

class TCodePage;

class TSurnameManager {
public:
    virtual ~TSurnameManager() = default;
    virtual QUuid GetSurnameManagerGUID() const = 0;
    // The longest surname, in characters.
    virtual int MaxSurnameWideStrLen() const = 0;
    virtual bool IsSurname(const QString& AText) const = 0;
    // The surname's abbreviation for each of its readings; empty for a text that is no listed surname.
    virtual QStringList GetSurnameAbbr(const QString& ASurname) const = 0;
};

// The 437 surnames of the Hundred Family Surnames.
class TChineseSurnameManager final : public TSurnameManager {
public:
    static QUuid GUID() { return QUuid(QStringLiteral("{053E96C7-6E09-4EF3-A722-CD818A949C7E}")); }

    TChineseSurnameManager();
    QUuid GetSurnameManagerGUID() const override { return GUID(); }
    int MaxSurnameWideStrLen() const override { return 2; }
    bool IsSurname(const QString& AText) const override { return FSurnameAbbrs.contains(AText); }
    QStringList GetSurnameAbbr(const QString& ASurname) const override;

private:
    // Surname -> its row in the table (0-based).
    QHash<QString, int> FSurnameAbbrs;
};

namespace TSurnameManagerFactory {
std::unique_ptr<TSurnameManager> CreateSurnameManager(const QUuid& AGUID);
std::unique_ptr<TSurnameManager> CreateSurnameManager(const QString& AGUIDString);
}  // namespace TSurnameManagerFactory

class TAbbrArithmetic {
public:
    virtual ~TAbbrArithmetic() = default;
    virtual QUuid GetAbbrArithmeticGUID() const = 0;
    virtual QString GetAbbr(const QString& AText) = 0;
};

// Pinyin initials. The text is taken in the ANSI code page and walked byte by byte as GBK: a byte below 0x81, or
// one followed by a byte below 0x40, is kept as it is; every other byte pairs with the next into one GBK
// character, which gives the initial of its first reading, the digits of a number sign, the ASCII form of a
// full-width character or the Latin letters of a Greek one, and "?" when it has none. So Chinese characters are
// recognised where the code page is GBK and become "?" elsewhere. Leading and trailing blanks are trimmed.
class TChineseAbbrArithmetic final : public TAbbrArithmetic {
public:
    static QUuid GUID() { return QUuid(QStringLiteral("{9FBBC9F2-6363-48AF-AFF7-D62C7B026CAB}")); }

    TChineseAbbrArithmetic();
    ~TChineseAbbrArithmetic() override;
    QUuid GetAbbrArithmeticGUID() const override { return GUID(); }
    QString GetAbbr(const QString& AText) override;

    // The initial of the character's first reading; 0 when it has none.
    static char HanziInitial(char16_t AChar);

private:
    QString PairPiece(unsigned char ALead, unsigned char ATrail);

    std::unique_ptr<TCodePage> FGBK;
};

namespace TAbbrArithmeticFactory {
std::unique_ptr<TAbbrArithmetic> CreateAbbrArithmetic(const QUuid& AGUID);
std::unique_ptr<TAbbrArithmetic> CreateAbbrArithmetic(const QString& AGUIDString);
}  // namespace TAbbrArithmeticFactory
