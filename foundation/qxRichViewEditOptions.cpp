/*
 * Keeps the rich-text defaults as named ini values, with a getter and a setter per property that
 * must use the same key text. Enumerations are stored as ordinals and range-checked on reading by
 * ReadOrdinal, other numbers go through ReadInteger as they are, and the colour and picture name
 * are strings. Fallback values live on the reading side alone, so a setter stores its argument
 * unchecked. The one piece of state is the borrowed FIniFile pointer, tested for null before use.
 */
#include "qxRichViewEditOptions.h"

#include "qxIniFile.h"
#include "qxMultiLang.h"
#include "qxSoleSlot.h"

#include <QFileInfo>

namespace {

const QString Section = QStringLiteral("RichViewEdit");

QString BareName(const QString& AFile)
{
    // A name written on Windows separates folders with "\" and may start with a drive.
    const qsizetype cut = std::max({AFile.lastIndexOf(u'/'), AFile.lastIndexOf(u'\\'), AFile.lastIndexOf(u':')});
    // Each lastIndexOf gives -1 when its separator is absent, so a plain name has cut = -1 and
    // comes back whole. "C:\pics\a.png" has its last separator at index 7 and gives "a.png"; a
    // name ending in a separator gives an empty string.
    return AFile.mid(cut + 1);
}

}  // namespace

TqxRichViewEditOptions& TqxRichViewEditOptions::Sole() { return *Sole(true); }

TqxRichViewEditOptions* TqxRichViewEditOptions::Sole(bool ACreate)
{
    return TqxSoleSlot<TqxRichViewEditOptions>::Get(ACreate, [] { return new TqxRichViewEditOptions; });
}

// The ini file is not owned and is left alone; an instance made afterwards starts with a null
// FIniFile and needs SetIniFile again.
void TqxRichViewEditOptions::FreeSole() { TqxSoleSlot<TqxRichViewEditOptions>::Free(); }

int TqxRichViewEditOptions::ReadInteger(const QString& AKey, int ADefault) const
{
    return FIniFile ? FIniFile->ReadInteger(Section, AKey, ADefault) : ADefault;
}

void TqxRichViewEditOptions::WriteInteger(const QString& AKey, int AValue)
{
    if (FIniFile)
        FIniFile->WriteInteger(Section, AKey, AValue);
}

int TqxRichViewEditOptions::ReadOrdinal(const QString& AKey, int AMax) const
{
    const int value = ReadInteger(AKey, 0);
    // 0 is the first value of the three enumerations read this way (rvaLeft, rvlsPercent,
    // bsNoBitmap), so the cast in the getter stays in range. With AMax 3 for the alignment, a
    // stored 7 or -1 gives rvaLeft. A value added at the end of an enumeration needs the bound in
    // its getter moved too.
    return value >= 0 && value <= AMax ? value : 0;
}

TRVAlignment TqxRichViewEditOptions::DefaultParaAlignment() const
{
    return TRVAlignment(ReadOrdinal(QStringLiteral("DefaultParaAlignment"), rvaJustify));
}
void TqxRichViewEditOptions::SetDefaultParaAlignment(TRVAlignment AValue)
{
    WriteInteger(QStringLiteral("DefaultParaAlignment"), AValue);
}

int TqxRichViewEditOptions::DefaultParaFirstIndent() const
{
    return ReadInteger(QStringLiteral("DefaultParaFirstIndent"), 0);
}
void TqxRichViewEditOptions::SetDefaultParaFirstIndent(int AValue)
{
    WriteInteger(QStringLiteral("DefaultParaFirstIndent"), AValue);
}
int TqxRichViewEditOptions::DefaultParaLeftIndent() const
{
    return ReadInteger(QStringLiteral("DefaultParaLeftIndent"), 0);
}
void TqxRichViewEditOptions::SetDefaultParaLeftIndent(int AValue)
{
    WriteInteger(QStringLiteral("DefaultParaLeftIndent"), AValue);
}
int TqxRichViewEditOptions::DefaultParaRightIndent() const
{
    return ReadInteger(QStringLiteral("DefaultParaRightIndent"), 0);
}
void TqxRichViewEditOptions::SetDefaultParaRightIndent(int AValue)
{
    WriteInteger(QStringLiteral("DefaultParaRightIndent"), AValue);
}
int TqxRichViewEditOptions::DefaultParaSpaceBefore() const
{
    return ReadInteger(QStringLiteral("DefaultParaSpaceBefore"), 0);
}
void TqxRichViewEditOptions::SetDefaultParaSpaceBefore(int AValue)
{
    WriteInteger(QStringLiteral("DefaultParaSpaceBefore"), AValue);
}
int TqxRichViewEditOptions::DefaultParaSpaceAfter() const
{
    return ReadInteger(QStringLiteral("DefaultParaSpaceAfter"), 0);
}
void TqxRichViewEditOptions::SetDefaultParaSpaceAfter(int AValue)
{
    WriteInteger(QStringLiteral("DefaultParaSpaceAfter"), AValue);
}

int TqxRichViewEditOptions::DefaultParaLineSpacing() const
{
    // A null language object counts as not Chinese and gives 100. The default is a percentage,
    // which fits rvlsPercent, the type read when none is stored.
    const TqxMultiLang* lang = TqxMultiLang::Sole(false);
    return ReadInteger(QStringLiteral("DefaultParaLineSpacing"), lang && lang->CurrIsChineseLanguage() ? 130 : 100);
}
void TqxRichViewEditOptions::SetDefaultParaLineSpacing(int AValue)
{
    WriteInteger(QStringLiteral("DefaultParaLineSpacing"), AValue);
}

TRVLineSpacingType TqxRichViewEditOptions::DefaultParaLineSpacingType() const
{
    return TRVLineSpacingType(ReadOrdinal(QStringLiteral("DefaultParaLineSpacingType"), rvlsLineHeightExact));
}
void TqxRichViewEditOptions::SetDefaultParaLineSpacingType(TRVLineSpacingType AValue)
{
    WriteInteger(QStringLiteral("DefaultParaLineSpacingType"), AValue);
}

TColor TqxRichViewEditOptions::DefaultBackgroundColor() const
{
    TColor color = clNone;
    if (FIniFile && TryStringToColor(FIniFile->ReadString(Section, QStringLiteral("DefaultBackgroundColor")), color))
        return color;
    // A failed parse ends here too; clNone is returned rather than color, so nothing depends on
    // what the failed call left in it.
    return clNone;
}
void TqxRichViewEditOptions::SetDefaultBackgroundColor(TColor AValue)
{
    if (FIniFile)
        FIniFile->WriteString(Section, QStringLiteral("DefaultBackgroundColor"), ColorToString(AValue));
}

// An unset style reads as bsNoBitmap, and ApplyDefaultDocumentSettings then skips the picture even
// when a name is stored.
TBackgroundStyle TqxRichViewEditOptions::DefaultBackgroundStyle() const
{
    return TBackgroundStyle(ReadOrdinal(QStringLiteral("DefaultBackgroundStyle"), bsBottomRight));
}
void TqxRichViewEditOptions::SetDefaultBackgroundStyle(TBackgroundStyle AValue)
{
    WriteInteger(QStringLiteral("DefaultBackgroundStyle"), AValue);
}

QString TqxRichViewEditOptions::DefaultBackgroundBitmap() const
{
    if (!FIniFile)
        return {};
    // Only a bare name is honoured, so a hand-edited value cannot point outside the options folder.
    const QString name = BareName(FIniFile->ReadString(Section, QStringLiteral("DefaultBackgroundBitmap")));
    // Both names hold no separator and so pass BareName unchanged, yet they stand for folders.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    // With the options file in /home/u/app, a stored "..\x.png" has become "x.png" and is looked
    // up as /home/u/app/x.png.
    const QString file = QFileInfo(FIniFile->FileName()).absolutePath() + u'/' + name;
    return QFileInfo(file).isFile() ? file : QString();
}
void TqxRichViewEditOptions::SetDefaultBackgroundBitmap(const QString& AValue)
{
    // The picture itself is not copied: it must already lie beside the ini file, or the getter
    // returns an empty string. An empty AValue clears the setting.
    if (FIniFile)
        FIniFile->WriteString(Section, QStringLiteral("DefaultBackgroundBitmap"), BareName(AValue));
}

// -1 marks an unset margin, which keeps 0 usable as a real one. The indents and spacings have no
// such mark and read 0 when unset.
int TqxRichViewEditOptions::DefaultLeftMargin() const { return ReadInteger(QStringLiteral("DefaultLeftMargin"), -1); }
void TqxRichViewEditOptions::SetDefaultLeftMargin(int AValue)
{
    WriteInteger(QStringLiteral("DefaultLeftMargin"), AValue);
}
int TqxRichViewEditOptions::DefaultTopMargin() const { return ReadInteger(QStringLiteral("DefaultTopMargin"), -1); }
void TqxRichViewEditOptions::SetDefaultTopMargin(int AValue)
{
    WriteInteger(QStringLiteral("DefaultTopMargin"), AValue);
}
int TqxRichViewEditOptions::DefaultRightMargin() const { return ReadInteger(QStringLiteral("DefaultRightMargin"), -1); }
void TqxRichViewEditOptions::SetDefaultRightMargin(int AValue)
{
    WriteInteger(QStringLiteral("DefaultRightMargin"), AValue);
}
int TqxRichViewEditOptions::DefaultBottomMargin() const
{
    return ReadInteger(QStringLiteral("DefaultBottomMargin"), -1);
}
void TqxRichViewEditOptions::SetDefaultBottomMargin(int AValue)
{
    WriteInteger(QStringLiteral("DefaultBottomMargin"), AValue);
}
