/*
 * Reads language files leniently and gives typed access to their General entries. Loading decodes
 * the file and filters its lines, so the ini base receives no comments, repeated sections or
 * entries without an equals sign; what was filtered out is not written back on saving. The typed
 * getters parse the stored text at each call and fill gaps with defaults, some taken from the menu
 * font of the current language environment, so results can change when that environment is
 * replaced. Setters change only the text in memory until SaveIniFile is called.
 */
#include "qxLanguageIniFile.h"

#include "qxException.h"
#include "qxFileUtils.h"
#include "qxLanguageEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

const QString GeneralSection = QStringLiteral("General");

// Pads but does not cut: 9 becomes "09", 10 becomes "0A" and 1033 becomes "409".
QString HexWithTwoDigits(int AValue) { return QString::number(AValue, 16).toUpper().rightJustified(2, '0'); }

// The menu font's size in points; a font given in pixels counts from its point size estimate.
int MenuFontSize()
{
    const QFont font = TqxLanguageEnvironment::Current().MenuFont();
    if (font.pointSize() > 0)
        return font.pointSize();
    // Qt reports -1 for both sizes of a font set in pixels, so such a font ends in the fallback of
    // 9.
    return font.pointSizeF() > 0 ? qRound(font.pointSizeF()) : 9;
}

}  // namespace

// The base gets no file name and works in memory only. The name is kept here even when the file is
// missing, so a later SaveIniFile can create it.
TUTF8IniFile::TUTF8IniFile(const QString& AFileName)
    : TqxIniFile(QString(), TIniMode::tiomInMemory, TIniEncoding::tieAnsi), FFileName(AFileName)
{
    if (AFileName.isEmpty() || !QFileInfo(AFileName).isFile())
        return;
    QFile f(AFileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open the file \"%1\": %2").arg(AFileName, f.errorString()));
    LoadFromText(DecodeTextFile(f.readAll(), TIniEncoding::tieAnsi));
}

void TUTF8IniFile::LoadFromText(const QString& AText)
{
    QStringList lines;
    QSet<QString> seen;
    bool skipping = false;
    bool inSection = false;
    // Trimming also removes the CR that splitting at LF leaves behind, so both kinds of line end
    // are read alike.
    for (const QString& raw : AText.split('\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            // Section names are compared trimmed and in lower case: after "[General]", a later "[
            // general ]" counts as a repeat and is dropped with all its entries.
            const QString key = line.mid(1, line.size() - 2).trimmed().toLower();
            skipping = seen.contains(key);
            seen.insert(key);
            inSection = true;
            if (!skipping)
                lines << line;
            continue;
        }
        // Entries before the first header belong to no section and are dropped too.
        if (skipping || !inSection)
            continue;
        lines << (line.contains('=') ? line : line + '=');
    }
    SetStrings(lines);
}

void TUTF8IniFile::SaveIniFile(const QString& AFileName) const
{
    const QString fileName = AFileName.isEmpty() ? FFileName : AFileName;
    // Writing a file does not create missing folders, so the path is made first.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    TFileUtils::WriteUTF8File(fileName, GetStrings().join('\n') + '\n');
}

QString TqxLanguageIniFile::General(const QString& AName) const { return ReadString(GeneralSection, AName); }

void TqxLanguageIniFile::SetGeneral(const QString& AName, const QString& AValue)
{
    WriteString(GeneralSection, AName, AValue);
}

int TqxLanguageIniFile::GeneralInt(const QString& AName, int ADefault) const
{
    return ReadInteger(GeneralSection, AName, ADefault);
}

QString TqxLanguageIniFile::LanguageName() const { return General(QStringLiteral("LanguageName")); }
void TqxLanguageIniFile::SetLanguageName(const QString& AValue) { SetGeneral(QStringLiteral("LanguageName"), AValue); }

int TqxLanguageIniFile::LangID() const
{
    bool ok = false;
    // The entry is hexadecimal: "10" reads as 16. Empty or unreadable text gives 9.
    const int v = ISO3LangID().trimmed().toInt(&ok, 16);
    return ok ? v : 9;
}

void TqxLanguageIniFile::SetLangID(int AValue) { SetISO3LangID(HexWithTwoDigits(AValue)); }

QList<int> TqxLanguageIniFile::SubLangIDs() const
{
    QList<int> r;
    for (const QString& s : ISO3SubLangIDs()) {
        bool ok = false;
        const int v = s.trimmed().toInt(&ok, 16);
        // An unreadable part becomes 0 instead of being left out, so positions still match
        // ISO3SubLangIDs: "01,x,0A" gives 1, 0, 10.
        r << (ok ? v : 0);
    }
    return r;
}

void TqxLanguageIniFile::SetSubLangIDs(const QList<int>& AValue)
{
    QStringList parts;
    for (int v : AValue)
        parts << HexWithTwoDigits(v);
    SetISO3SubLangIDs(parts);
}

// Gives the raw text of the entry that LangID parses; both pairs of accessors share it, so setting
// one changes the other.
QString TqxLanguageIniFile::ISO3LangID() const { return General(QStringLiteral("LangID")); }
void TqxLanguageIniFile::SetISO3LangID(const QString& AValue) { SetGeneral(QStringLiteral("LangID"), AValue); }

QStringList TqxLanguageIniFile::ISO3SubLangIDs() const
{
    const QString raw = General(QStringLiteral("SubLangIDs"));
    // Splitting an empty text would give one empty part, which SubLangIDs would turn into a 0, so
    // no entry has to mean an empty list.
    return raw.isEmpty() ? QStringList() : raw.split(',');
}

void TqxLanguageIniFile::SetISO3SubLangIDs(const QStringList& AValue)
{
    SetGeneral(QStringLiteral("SubLangIDs"), AValue.join(','));
}

QString TqxLanguageIniFile::TranslatorName() const { return General(QStringLiteral("TranslatorName")); }
void TqxLanguageIniFile::SetTranslatorName(const QString& AValue)
{
    SetGeneral(QStringLiteral("TranslatorName"), AValue);
}
QString TqxLanguageIniFile::TranslatorEmail() const { return General(QStringLiteral("TranslatorEmail")); }
void TqxLanguageIniFile::SetTranslatorEmail(const QString& AValue)
{
    SetGeneral(QStringLiteral("TranslatorEmail"), AValue);
}

// A missing entry counts as on, as does any number other than 0.
bool TqxLanguageIniFile::UseSystemFont() const { return GeneralInt(QStringLiteral("UseSystemFont"), 1) != 0; }
void TqxLanguageIniFile::SetUseSystemFont(bool AValue)
{
    WriteBool(GeneralSection, QStringLiteral("UseSystemFont"), AValue);
}

// A stored size wins even while UseSystemFont is on; the menu font only fills in for a missing
// one.
int TqxLanguageIniFile::FontSize() const { return GeneralInt(QStringLiteral("FontSize"), MenuFontSize()); }
void TqxLanguageIniFile::SetFontSize(int AValue) { WriteInteger(GeneralSection, QStringLiteral("FontSize"), AValue); }

int TqxLanguageIniFile::LargerFontSize() const
{
    // With a menu font of 9 points and no increment in the file this gives 11.
    if (UseSystemFont())
        return MenuFontSize() + GeneralInt(QStringLiteral("LargerFontSizeInc"), 2);
    return GeneralInt(QStringLiteral("LargerFontSize"), 10);
}

// Stores the absolute size, which LargerFontSize reads only while UseSystemFont is off; the
// increment entry stays untouched. SetLargestFontSize works the same way.
void TqxLanguageIniFile::SetLargerFontSize(int AValue)
{
    WriteInteger(GeneralSection, QStringLiteral("LargerFontSize"), AValue);
}

int TqxLanguageIniFile::LargestFontSize() const
{
    if (UseSystemFont()) {
        // With a 9-point menu font the default result is 11 on Far East and Middle East systems
        // and 13 elsewhere. A negative increment in the file is replaced by the same fallback, so
        // the largest size does not drop below the menu font's.
        const int fallback = TqxLanguageEnvironment::Current().SystemIsFarEastOrMiddleEast() ? 2 : 4;
        const int inc = GeneralInt(QStringLiteral("LargestFontSizeInc"), fallback);
        return MenuFontSize() + (inc < 0 ? fallback : inc);
    }
    return GeneralInt(QStringLiteral("LargestFontSize"), 12);
}

void TqxLanguageIniFile::SetLargestFontSize(int AValue)
{
    WriteInteger(GeneralSection, QStringLiteral("LargestFontSize"), AValue);
}

QString TqxLanguageIniFile::FontName() const
{
    return ReadString(GeneralSection, QStringLiteral("FontName"),
                      TqxLanguageEnvironment::Current().MenuFont().family());
}

void TqxLanguageIniFile::SetFontName(const QString& AValue) { SetGeneral(QStringLiteral("FontName"), AValue); }

int TqxLanguageIniFile::FontCharset() const
{
    const int v = GeneralInt(QStringLiteral("FontCharset"), 1);
    // An out-of-range value in the file reads as 1, whereas the setter clamps: 300 in the file
    // gives 1, but SetFontCharset(300) stores 255.
    return v >= 0 && v <= 255 ? v : 1;
}

void TqxLanguageIniFile::SetFontCharset(int AValue)
{
    WriteInteger(GeneralSection, QStringLiteral("FontCharset"), qBound(0, AValue, 255));
}
