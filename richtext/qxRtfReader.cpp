/*
 * Turns RTF bytes into the content of a QTextDocument in one forward pass. The bytes are split
 * into groups, control words and text; an opening brace saves the state, a closing one restores
 * it, and the state's destination decides where decoded text goes. Text bytes gather undecoded and
 * have to be flushed before the font, format or destination changes. Paragraphs are written as
 * they end, but those in table cells wait until the table is complete, because its column grid
 * depends on all its rows. Font, colour and list tables are filled as they are met and looked up
 * when formats are built.
 */
#include "qxRtfReader.h"

#include "RichTextLog.h"
#include "qxAnsi.h"
#include "qxException.h"
#include "qxRtfCodePages.h"

#include <QBuffer>
#include <QHash>
#include <QScopeGuard>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace TRtfReader {

namespace {

using TRtfCodePages::TwipsPerPixel;

// No real file nests its groups this deep; deeper groups are left out.
constexpr int MaxDepth = 256;
// Word's limit of columns in a table row.
constexpr int MaxColumns = 63;
// Table cells in one document; rows beyond become paragraphs.
constexpr int MaxTableCells = 100000;
// Lengths in twips are held within 22 inches, font sizes within 1638 points.
constexpr int MaxTwips = 31680;
// In pixels. The shown size of a picture is held within 1 to 4000 on each side, whatever its goal
// and scale ask for.
constexpr int MaxPictureSide = 4000;

// Where the text of the current group goes. TextBytes and AppendText switch on it, and a
// destination without a case there swallows its text. PopGroup compares it with the outer group's
// to learn whether the group that opened the destination is closing.
enum class TDest : quint8 {
    Normal,
    FontTable,
    ColorTable,
    FieldInst,
    Pict,
    ListTable,
    List,
    ListLevel,
    LevelText,
    ListOverrideTable,
    ListOverride,
    Pn,
    ShapeProp,  // a shape's property: its text is not the document's, a picture in it is
};

// Character formatting of a group.
struct TCharProps {
    int Font = -1;  // the document's default font (\deff)
    int HalfPoints = 24;
    bool Bold = false;
    bool Italic = false;
    bool Strike = false;
    bool Hidden = false;
    quint8 Underline = QTextCharFormat::NoUnderline;
    quint8 VAlign = QTextCharFormat::AlignNormal;
    quint8 Caps = QFont::MixedCase;
    int Fore = 0;  // colour table indexes, 0 the automatic colour
    int Back = 0;
    int Href = -1;  // the link of the field result the text is in
    // AppendText joins runs by this comparison and CharFormatOf reuses its last result by it.
    // Being defaulted, it takes in a new field by itself.
    bool operator==(const TCharProps&) const = default;
};

// Paragraph formatting of a group; lengths in twips.
struct TParaProps {
    quint8 Align = 0;  // left, right, centre, justified
    bool Rtl = false;
    bool InTable = false;
    bool PageBreak = false;
    int Left = 0;
    int Right = 0;
    int First = 0;
    int Before = 0;
    int After = 0;
    // Positive is a least height, negative an exact one, 0 leaves the default. With LineMultiple a
    // positive value counts in 240ths of a single line.
    int Line = 0;
    bool LineMultiple = false;
    int Shading = 0;
    int List = 0;  // \ls
    // Held within 0 to 8 when read; WriteParagraph packs it into four bits and ListFormatOf looks
    // for the character with this code.
    int Level = 0;
    int Pn = QTextListFormat::ListStyleUndefined;  // the older paragraph numbering
};

// What an opening brace saves and a closing one restores. Whatever must outlive its group, such as
// fonts, colours and list definitions, is held in TReader instead.
struct TState {
    TDest Dest = TDest::Normal;
    TCharProps Char;
    TParaProps Para;
    int Uc = 1;
    // Index into FFieldInstructions of the field around this group, -1 outside one. Inner groups
    // inherit it, which is how \fldrslt finds the text its sibling \fldinst gathered.
    int Field = -1;
    // Set only in the group that \pict itself opened. Nested groups inherit the Pict destination
    // but not this flag, so their closing does not finish the picture early.
    bool PictOwner = false;
};

// A run of text in one format, or one picture with no text. Props stays beside the finished Format
// because AppendText compares it to decide whether the run can be extended.
struct TPiece {
    TCharProps Props;
    QTextCharFormat Format;
    QString Text;
    bool Image = false;
};

// A paragraph being gathered. Mark is the character formatting in force where it ended, which
// gives an empty line its height.
struct TPara {
    TParaProps Props;
    TCharProps Mark;
    std::vector<TPiece> Pieces;
};

// What the words up to one \cellx say of a cell. Right is the position of the cell's right edge,
// not its width, and stays -1 for a cell the row gave no definition.
struct TCellDef {
    int Right = -1;
    bool VMerge = false;
    bool HMerge = false;
    bool Bordered = false;
    int Shading = 0;
};

// Filled by \trowd and the words after it. The end of a row copies it without resetting it, so a
// following row that has no \trowd of its own uses the same definition.
struct TRowDef {
    int Left = 0;
    int Gap = 0;
    quint8 Align = 0;
    bool Bordered = false;
    std::vector<TCellDef> Cells;
};

// The paragraphs come first; EndRow adds the definition, matched by position, once the row is
// complete.
struct TCell {
    TCellDef Def;
    std::vector<TPara> Paras;
};

struct TRow {
    TRowDef Def;
    std::vector<TCell> Cells;
};

struct TFontEntry {
    QString Name;
    int CodePage = 0;  // 0: the document's
};

// NumberFormat is the parameter of \levelnfc. With 23 the level is a bullet and Text begins with
// its sign; otherwise Text holds the number's surroundings, with characters below 9 marking where
// numbers go.
struct TListLevel {
    int NumberFormat = 23;
    QString Text;
};

// Paragraphs do not name Id directly: their \ls number leads to it through FOverrides.
struct TListDef {
    int Id = 0;
    std::vector<TListLevel> Levels;
};

enum class TPictKind : quint8 { None, Png, Jpeg, Other };

// What the open \pict group tells of its picture. The data comes as hexadecimal digits or behind
// \bin; if both are there, FinishPicture takes the binary.
struct TPict {
    TPictKind Kind = TPictKind::None;
    int Width = 0;  // \picw, \pich
    int Height = 0;
    int GoalWidth = 0;  // twips
    int GoalHeight = 0;
    int ScaleX = 100;
    int ScaleY = 100;
    QByteArray Hex;
    QByteArray Binary;
};

// What the next border style word applies to. Words such as \clbrdrt or \trbrdrt choose the target
// first, and the style word after them marks it as bordered.
enum class TBorderTarget : quint8 { None, Cell, Row };

// What a control word means to the reader; several words may share a value. Destination acts on
// the kinds that open a destination, and the switch in Keyword on the others.
enum TKw : quint8 {
    kwUnknown,
    // destinations
    kwFontTbl,
    kwColorTbl,
    kwField,
    kwFldInst,
    kwFldRslt,
    kwPict,
    kwListTable,
    kwList,
    kwListLevel,
    kwLevelText,
    kwListOverrideTable,
    kwListOverride,
    kwPn,
    kwTransparent,
    kwShapeProp,
    kwShpTxt,
    kwSkipDest,
    // document
    kwAnsi,
    kwMac,
    kwPc,
    kwPca,
    kwAnsiCpg,
    kwDeff,
    kwFCharset,
    kwCpg,
    kwRed,
    kwGreen,
    kwBlue,
    // characters
    kwPlain,
    kwB,
    kwI,
    kwUl,
    kwUlNone,
    kwUlDot,
    kwUlDash,
    kwUlDashDot,
    kwUlDashDotDot,
    kwUlWave,
    kwStrike,
    kwF,
    kwFs,
    kwCf,
    kwCb,
    kwSuper,
    kwSub,
    kwNoSuperSub,
    kwCaps,
    kwScaps,
    kwV,
    // paragraphs
    kwPard,
    kwQl,
    kwQr,
    kwQc,
    kwQj,
    kwLi,
    kwRi,
    kwFi,
    kwSb,
    kwSa,
    kwSl,
    kwSlMult,
    kwInTbl,
    kwItap,
    kwLs,
    kwIlvl,
    kwRtlPar,
    kwLtrPar,
    kwPageBb,
    kwCbPat,
    // breaks and special characters
    kwPar,
    kwSect,
    kwPage,
    kwLine,
    kwTab,
    kwCell,
    kwNestCell,
    kwRow,
    kwSpecialChar,
    kwU,
    kwUc,
    kwBin,
    // tables
    kwTrowd,
    kwCellX,
    kwClvmrg,
    kwClmrg,
    kwClcbpat,
    kwTrGaph,
    kwTrLeft,
    kwTrqc,
    kwTrqr,
    kwTrql,
    kwClBrdr,
    kwTrBrdr,
    kwParaBrdr,
    kwBrdrNone,
    // pictures
    kwPngBlip,
    kwJpegBlip,
    kwOtherBlip,
    kwPicW,
    kwPicH,
    kwPicWGoal,
    kwPicHGoal,
    kwPicScaleX,
    kwPicScaleY,
    // lists
    kwListId,
    kwLevelNfc,
    kwPnLvlBlt,
    kwPnLvlBody,
    kwPnLvlCont,
    kwPnDec,
    kwPnUcLtr,
    kwPnLcLtr,
    kwPnUcRm,
    kwPnLcRm,
};

struct TKeyword {
    TKw Kind;
    char16_t Char = 0;  // the character of kwSpecialChar
};

// Built once on first use and shared by all readers. The keys are views of string literals, which
// live as long as the program; a key made from a temporary string would dangle. The loops assign,
// so a word entered twice would keep its last meaning.
const std::unordered_map<std::string_view, TKeyword>& Keywords()
{
    static const std::unordered_map<std::string_view, TKeyword> words = [] {
        std::unordered_map<std::string_view, TKeyword> w;
        // Groups dropped with all they hold. Some repeat what is read elsewhere: \listtext and
        // \pntext hold a list item's number or bullet as text, which the list format draws by
        // itself, and \nonshppict holds a second form of the picture in \shppict.
        for (const char* s : {"info",
                              "stylesheet",
                              "header",
                              "headerl",
                              "headerr",
                              "headerf",
                              "footer",
                              "footerl",
                              "footerr",
                              "footerf",
                              "footnote",
                              "nonshppict",
                              "pntext",
                              "listtext",
                              "pntxta",
                              "pntxtb",
                              "shprslt",
                              "objdata",
                              "objclass",
                              "objname",
                              "xe",
                              "tc",
                              "txe",
                              "rxe",
                              "revtbl",
                              "filetbl",
                              "annotation",
                              "atnid",
                              "atnauthor",
                              "atnref",
                              "atndate",
                              "atnicn",
                              "atntime",
                              "atrfstart",
                              "atrfend",
                              "bkmkstart",
                              "bkmkend",
                              "ftnsep",
                              "ftnsepc",
                              "ftncn",
                              "aftnsep",
                              "aftnsepc",
                              "aftncn",
                              "do",
                              "levelnumbers",
                              "listname",
                              "template",
                              "upr",
                              "nesttableprops",
                              "lfolevel",
                              "fldtype",
                              "formfield",
                              "datafield",
                              "comment",
                              "private",
                              "pgdsctbl",
                              "xmlnstbl",
                              "themedata",
                              "colorschememapping",
                              "latentstyles",
                              "datastore",
                              "generator",
                              "rsidtbl",
                              "mmathPr",
                              "picprop",
                              "blipuid",
                              "userprops",
                              "docvar",
                              "fname",
                              "panose",
                              "falt"})
            w[s] = {kwSkipDest};
        for (const char* s : {"shp", "shpinst", "shppict", "object", "result"})
            w[s] = {kwTransparent};
        for (const char* s : {"sp", "sn", "sv"})
            w[s] = {kwShapeProp};
        const std::pair<const char*, TKw> plain[] = {
            {"fonttbl", kwFontTbl},
            {"colortbl", kwColorTbl},
            {"field", kwField},
            {"fldinst", kwFldInst},
            {"fldrslt", kwFldRslt},
            {"pict", kwPict},
            {"listtable", kwListTable},
            {"list", kwList},
            {"listlevel", kwListLevel},
            {"leveltext", kwLevelText},
            {"listoverridetable", kwListOverrideTable},
            {"listoverride", kwListOverride},
            {"pn", kwPn},
            {"shptxt", kwShpTxt},
            {"ansi", kwAnsi},
            {"mac", kwMac},
            {"pc", kwPc},
            {"pca", kwPca},
            {"ansicpg", kwAnsiCpg},
            {"deff", kwDeff},
            {"fcharset", kwFCharset},
            {"cpg", kwCpg},
            {"red", kwRed},
            {"green", kwGreen},
            {"blue", kwBlue},
            {"plain", kwPlain},
            {"b", kwB},
            {"i", kwI},
            {"ul", kwUl},
            {"ulnone", kwUlNone},
            {"uld", kwUlDot},
            {"uldash", kwUlDash},
            {"uldashd", kwUlDashDot},
            {"uldashdd", kwUlDashDotDot},
            {"ulwave", kwUlWave},
            {"ulhwave", kwUlWave},
            {"ululdbwave", kwUlWave},
            {"uldb", kwUl},
            {"ulw", kwUl},
            {"ulth", kwUl},
            {"ulthd", kwUlDot},
            {"ulthdash", kwUlDash},
            {"strike", kwStrike},
            {"striked", kwStrike},
            {"f", kwF},
            {"fs", kwFs},
            {"cf", kwCf},
            {"cb", kwCb},
            {"highlight", kwCb},
            {"chcbpat", kwCb},
            {"super", kwSuper},
            {"sub", kwSub},
            {"nosupersub", kwNoSuperSub},
            {"caps", kwCaps},
            {"scaps", kwScaps},
            {"v", kwV},
            {"pard", kwPard},
            {"ql", kwQl},
            {"qr", kwQr},
            {"qc", kwQc},
            {"qj", kwQj},
            {"qd", kwQj},
            {"li", kwLi},
            {"lin", kwLi},
            {"ri", kwRi},
            {"rin", kwRi},
            {"fi", kwFi},
            {"sb", kwSb},
            {"sa", kwSa},
            {"sl", kwSl},
            {"slmult", kwSlMult},
            {"intbl", kwInTbl},
            {"itap", kwItap},
            {"ls", kwLs},
            {"ilvl", kwIlvl},
            {"rtlpar", kwRtlPar},
            {"ltrpar", kwLtrPar},
            {"pagebb", kwPageBb},
            {"cbpat", kwCbPat},
            {"par", kwPar},
            {"sect", kwSect},
            {"page", kwPage},
            {"line", kwLine},
            {"tab", kwTab},
            {"cell", kwCell},
            {"nestcell", kwNestCell},
            {"row", kwRow},
            {"u", kwU},
            {"uc", kwUc},
            {"bin", kwBin},
            {"trowd", kwTrowd},
            {"cellx", kwCellX},
            {"clvmrg", kwClvmrg},
            {"clmrg", kwClmrg},
            {"clcbpat", kwClcbpat},
            {"trgaph", kwTrGaph},
            {"trleft", kwTrLeft},
            {"trqc", kwTrqc},
            {"trqr", kwTrqr},
            {"trql", kwTrql},
            {"clbrdrt", kwClBrdr},
            {"clbrdrl", kwClBrdr},
            {"clbrdrb", kwClBrdr},
            {"clbrdrr", kwClBrdr},
            {"trbrdrt", kwTrBrdr},
            {"trbrdrl", kwTrBrdr},
            {"trbrdrb", kwTrBrdr},
            {"trbrdrr", kwTrBrdr},
            {"trbrdrh", kwTrBrdr},
            {"trbrdrv", kwTrBrdr},
            {"brdrt", kwParaBrdr},
            {"brdrl", kwParaBrdr},
            {"brdrb", kwParaBrdr},
            {"brdrr", kwParaBrdr},
            {"box", kwParaBrdr},
            {"brdrnone", kwBrdrNone},
            {"brdrnil", kwBrdrNone},
            {"brdrtbl", kwBrdrNone},
            {"pngblip", kwPngBlip},
            {"jpegblip", kwJpegBlip},
            {"wmetafile", kwOtherBlip},
            {"emfblip", kwOtherBlip},
            {"macpict", kwOtherBlip},
            {"pmmetafile", kwOtherBlip},
            {"dibitmap", kwOtherBlip},
            {"wbitmap", kwOtherBlip},
            {"picw", kwPicW},
            {"pich", kwPicH},
            {"picwgoal", kwPicWGoal},
            {"pichgoal", kwPicHGoal},
            {"picscalex", kwPicScaleX},
            {"picscaley", kwPicScaleY},
            {"listid", kwListId},
            {"levelnfc", kwLevelNfc},
            {"levelnfcn", kwLevelNfc},
            {"pnlvlblt", kwPnLvlBlt},
            {"pnlvlbody", kwPnLvlBody},
            {"pnlvlcont", kwPnLvlCont},
            {"pndec", kwPnDec},
            {"pnucltr", kwPnUcLtr},
            {"pnlcltr", kwPnLcLtr},
            {"pnucrm", kwPnUcRm},
            {"pnlcrm", kwPnLcRm},
        };
        for (const auto& [s, kind] : plain)
            w[s] = {kind};
        // These come out the same whatever font and code page are in force, as they are appended
        // as Unicode and not decoded.
        const std::pair<const char*, char16_t> chars[] = {
            {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022},
            {"endash", 0x2013}, {"emdash", 0x2014}, {"enspace", 0x2002},   {"emspace", 0x2003},   {"qmspace", 0x2005},
            {"zwj", 0x200D},    {"zwnj", 0x200C},   {"ltrmark", 0x200E},   {"rtlmark", 0x200F},
        };
        for (const auto& [s, c] : chars)
            w[s] = {kwSpecialChar, c};
        return w;
    }();
    return words;
}

// Character classes of the RTF syntax, which is ASCII whatever the locale says.
bool IsLetter(uchar AChar) { return (AChar | 0x20) >= 'a' && (AChar | 0x20) <= 'z'; }
bool IsDigit(uchar AChar) { return AChar >= '0' && AChar <= '9'; }
// Gives -1 for anything that is no hexadecimal digit. Setting bit 0x20 folds upper case into
// lower: 'A' is 0x41 and becomes 0x61, so both 'A' and 'a' give 10.
int HexValue(uchar AChar)
{
    if (IsDigit(AChar))
        return AChar - '0';
    const uchar lower = AChar | 0x20;
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// A border style word: every \brdr... but the widths, colours and spacings.
bool IsBorderStyle(std::string_view AWord)
{
    if (AWord.size() <= 4 || AWord.substr(0, 4) != "brdr")
        return false;
    const std::string_view rest = AWord.substr(4);
    return rest != "w" && rest != "cf" && rest != "sp" && rest != "btw" && rest != "bar" && rest != "frame";
}

// Only 23 leaves the switch to choose a style by the bullet's first character, with a disc for an
// empty or unlisted one. 255 gives the undefined style, which WriteParagraph takes as no list at
// all, and numbers without a case count in decimal.
QTextListFormat::Style StyleOfNumberFormat(int ANumberFormat, const QString& ABullet)
{
    switch (ANumberFormat) {
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23: break;
    case 255: return QTextListFormat::ListStyleUndefined;
    default: return QTextListFormat::ListDecimal;
    }
    const QChar bullet = ABullet.isEmpty() ? QChar() : ABullet.at(0);
    // Signs from symbol fonts may arrive at their plain code or 0xF000 above it: 'o' is 0x6F and
    // also 0xF06F here, as 0x00A7 pairs with 0xF0A7 below.
    if (bullet == u'o' || bullet == QChar(0x25CB) || bullet == QChar(0x25E6) || bullet == QChar(0xF06F))
        return QTextListFormat::ListCircle;
    if (bullet == QChar(0x25AA) || bullet == QChar(0x25A0) || bullet == QChar(0xF0A7) || bullet == QChar(0x00A7) ||
        bullet == QChar(0xF0A8))
        return QTextListFormat::ListSquare;
    return QTextListFormat::ListDisc;
}

// The target of a HYPERLINK field's instruction ("HYPERLINK "url" \l "place""), empty for other fields.
QString HrefOfInstruction(const QString& AInstruction)
{
    QStringList args;
    // Runs parallel to args, so that a quoted argument beginning with a backslash is not taken for
    // a switch later.
    QList<bool> quoted;
    const QString& text = AInstruction;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        QString arg;
        if (text[i] == u'"') {
            for (++i; i < text.size() && text[i] != u'"'; ++i) {
                // A backslash keeps the next character as it is, so an escaped quote does not end
                // the argument and a doubled backslash comes out as one.
                if (text[i] == u'\\' && i + 1 < text.size())
                    ++i;
                arg += text[i];
            }
            // Steps over the closing quote. If there was none, i ends one past the size, which the
            // loop condition still stops at.
            ++i;
            quoted << true;
        } else {
            while (i < text.size() && !text[i].isSpace())
                arg += text[i++];
            quoted << false;
        }
        args << arg;
    }
    if (args.isEmpty() || args[0].compare(QLatin1String("HYPERLINK"), Qt::CaseInsensitive) != 0)
        return {};
    QString url;
    QString place;
    for (int i = 1; i < args.size(); ++i) {
        const bool isSwitch = !quoted[i] && args[i].startsWith(u'\\');
        if (isSwitch) {
            const QString name = args[i].mid(1).toLower();
            // \l is followed by a place within the target. \o and \t have an argument too, which
            // is passed over here or it could be taken for the target itself.
            if (name == QLatin1String("l") && i + 1 < args.size())
                place = args[++i];
            else if ((name == QLatin1String("o") || name == QLatin1String("t")) && i + 1 < args.size())
                ++i;
        } else if (url.isEmpty()) {
            url = args[i];
        }
    }
    // With a place but no address the result is "#place", a link inside the document.
    return place.isEmpty() ? url : url + u'#' + place;
}

// Reads one document once: construct it, call Run, drop it. It points into the bytes it was given,
// so they must stay alive and unchanged until Run returns.
class TReader {
public:
    TReader(const QByteArray& ARtf, QTextDocument& ADocument);
    void Run();

private:
    // tokens
    void ControlWord();
    void ControlSymbol(uchar AChar);
    void Keyword(std::string_view AWord, bool AHasParam, int AParam);
    bool Destination(TKw AKind);
    void TextBytes(const uchar* ABytes, qsizetype ACount);
    void HexByte(uchar AByte);
    void Unicode(char16_t AChar);
    void Symbol(char16_t AChar);
    void Flush();
    void AppendText(const QString& AText);
    void PushGroup();
    bool PopGroup();
    void SkipGroup();
    void SkipRest();
    void Binary(int ACount);
    TCodePage& CodePage(int ANumber);
    int CurrentCodePage() const;

    // tables of the header
    void CommitFont();
    void CommitColor();
    QColor ColorAt(int AIndex) const;

    // paragraphs and tables
    void EndParagraph(bool AInCell);
    void EndCell();
    void EndRow();
    void FlushTable();
    void WriteTable(std::vector<TRow>& ARows);
    void WriteParagraph(QTextCursor& ACursor, bool& AFresh, const TPara& APara, bool AInCell = false);
    QTextBlockFormat BlockFormatOf(const TParaProps& AProps) const;
    const QTextCharFormat& CharFormatOf(const TCharProps& AProps);
    QTextListFormat ListFormatOf(const TParaProps& AProps) const;
    void FinishPicture();

    const uchar* FPos;
    const uchar* FEnd;
    QTextDocument& FDocument;
    QTextCursor FCursor;
    bool FFreshBlock = true;  // the cursor's block is empty and not yet used by a paragraph

    TState FState;
    // One entry for each group read and still open, holding the state around it. PopGroup and
    // SkipGroup each take one off.
    std::vector<TState> FStack;
    bool FIgnorable = false;  // "\*" came; the next control word names a destination that may be skipped
    int FSkipChars = 0;       // fallback characters of the last \uN still to skip
    QByteArray FBytes;        // text bytes not yet decoded, in the current code page
    bool FDepthWarned = false;
    // \page was read; the next paragraph to end turns this into a break before itself.
    bool FPageBreak = false;

    int FDefaultCodePage = 1252;
    int FDefaultFont = 0;
    std::map<int, std::unique_ptr<TCodePage>> FCodePages;
    QHash<int, TFontEntry> FFonts;
    // The font table entry being read, -1 when there is none. The four fields below belong to it
    // until CommitFont files them.
    int FFontNumber = -1;
    int FFontCharset = 0;
    int FFontCpg = 0;
    QString FFontName;
    QList<QColor> FColors;
    // The parts of the colour being read, each -1 until its word comes, so that an entry without
    // the words can be told from black.
    int FRed = -1;
    int FGreen = -1;
    int FBlue = -1;
    // Link targets by the index kept in TCharProps::Href. Entries are only added, so an index held
    // in a saved state stays right.
    std::vector<QString> FHrefs;
    std::vector<QString> FFieldInstructions;

    std::vector<TListDef> FListDefs;
    QHash<int, int> FOverrides;  // \ls to \listid
    int FOverrideId = 0;
    int FOverrideLs = 0;
    QString FLevelText;
    int FPnStyle = QTextListFormat::ListStyleUndefined;
    // Lists already created, so that a later paragraph of the same \ls and level joins its list
    // instead of starting a new one.
    QHash<qint64, QTextList*> FTextLists;

    TPict FPict;

    TPara FPara;
    // A table is gathered in stages: paragraphs in FCell, cells in FRowCells, rows in FRows. Each
    // moves up when its end is read, and the document sees none of it before FlushTable.
    TCell FCell;
    std::vector<TCell> FRowCells;
    std::vector<TRow> FRows;
    TRowDef FRowDef;
    TCellDef FCellDef;
    TBorderTarget FBorderTarget = TBorderTarget::None;
    // Grid cells of the tables written so far, counted against MaxTableCells for the whole
    // document.
    int FTableCells = 0;

    // The last result of CharFormatOf and the properties it was built from. CommitFont and
    // CommitColor drop it, since the same numbers may then mean another font or colour.
    TCharProps FFormatProps;
    QTextCharFormat FFormat;
    bool FHasFormat = false;
};

TReader::TReader(const QByteArray& ARtf, QTextDocument& ADocument)
    : FPos(reinterpret_cast<const uchar*>(ARtf.constData())),
      FEnd(FPos + ARtf.size()),
      FDocument(ADocument),
      FCursor(&ADocument)
{
}

void TReader::Run()
{
    // Anything before the first brace is passed over, including a byte order mark and blank space.
    while (FPos < FEnd && *FPos != '{')
        ++FPos;
    while (FPos < FEnd) {
        const uchar c = *FPos;
        switch (c) {
        case '{':
            ++FPos;
            PushGroup();
            break;
        case '}':
            ++FPos;
            // The document ends with its outermost group, so whatever follows that brace is not
            // read.
            if (!PopGroup())
                FPos = FEnd;
            break;
        case '\\':
            ++FPos;
            ControlWord();
            break;
        // Line ends in the source only lay out the file. They are neither text nor counted as
        // fallback characters.
        case '\r':
        case '\n': ++FPos; break;
        default: {
            const uchar* start = FPos;
            while (FPos < FEnd && *FPos != '{' && *FPos != '}' && *FPos != '\\' && *FPos != '\r' && *FPos != '\n')
                ++FPos;
            TextBytes(start, FPos - start);
        }
        }
    }
    // A cut file ends here with its groups open: what it holds so far stands.
    Flush();
    // The last paragraph may come without a \par. One without pieces is not written, or the
    // document would gain an empty line at its end.
    if (!FPara.Pieces.empty())
        EndParagraph(FState.Para.InTable);
    if (!FCell.Paras.empty())
        EndCell();
    FlushTable();
}

// Starts behind the backslash and takes the word, an optional signed number and at most one space.
// That space ends the word and is not text; a second one is: "\b", two spaces and "x" leave " x".
void TReader::ControlWord()
{
    if (FPos >= FEnd)
        return;
    if (!IsLetter(*FPos)) {
        ControlSymbol(*FPos++);
        return;
    }
    const uchar* start = FPos;
    while (FPos < FEnd && IsLetter(*FPos))
        ++FPos;
    // The cut at 32 letters is longer than any word in the table, so an overlong word cannot match
    // one by being shortened.
    const std::string_view word(reinterpret_cast<const char*>(start), size_t(std::min<qsizetype>(FPos - start, 32)));
    bool negative = false;
    // A minus belongs to the word only with a digit behind it; in "\b-x" it is text.
    if (FPos + 1 < FEnd && *FPos == '-' && IsDigit(FPos[1])) {
        negative = true;
        ++FPos;
    }
    bool hasParam = false;
    qint64 value = 0;
    while (FPos < FEnd && IsDigit(*FPos)) {
        hasParam = true;
        // Stops growing past 100000000000, far outside the range of an int, so no count of digits
        // can overflow it. The remaining digits are still consumed.
        if (value < 100000000000LL)
            value = value * 10 + (*FPos - '0');
        ++FPos;
    }
    if (FPos < FEnd && *FPos == ' ')
        ++FPos;
    // The lower bound is one above the smallest int, so a parameter can be negated without
    // overflow.
    value = std::clamp<qint64>(negative ? -value : value, -2147483647LL, 2147483647LL);
    Keyword(word, hasParam, int(value));
}

void TReader::ControlSymbol(uchar AChar)
{
    // Set by "\*" alone and cleared by any other symbol, since the mark counts only directly
    // before a word.
    FIgnorable = AChar == '*';
    switch (AChar) {
    case '\'': {
        int value = 0;
        int digits = 0;
        for (; digits < 2 && FPos < FEnd && HexValue(*FPos) >= 0; ++digits, ++FPos)
            value = value * 16 + HexValue(*FPos);
        // With fewer than two digits there is no byte: what was read is consumed and nothing comes
        // of it. "\'e9" gives 14 * 16 + 9 = 233.
        if (digits == 2)
            HexByte(uchar(value));
        break;
    }
    case '\\':
    case '{':
    // Escaped characters are ordinary text, so they take the same path: they use up a fallback
    // character and go to whichever destination is open.
    case '}': TextBytes(&AChar, 1); break;
    case '~': Symbol(QChar::Nbsp); break;
    case '_': Symbol(0x2011); break;
    case '\t': Symbol(u'\t'); break;
    case '\r':
    case '\n':
        // A backslash before a line end means the same as \par, which also ends a fallback still
        // being skipped.
        FSkipChars = 0;
        if (FState.Dest == TDest::Normal)
            EndParagraph(FState.Para.InTable);
        break;
    default:  // "\-" optional hyphen, "\|", "\:" and the rest show nothing
        break;
    }
}

// Carries out one control word. The order of steps matters: fallback characters first, then the
// flush under the old formatting, then destinations, then unknown marked groups, and last the
// words that change the state.
void TReader::Keyword(std::string_view AWord, bool AHasParam, int AParam)
{
    const bool ignorable = std::exchange(FIgnorable, false);
    const auto& words = Keywords();
    const auto found = words.find(AWord);
    TKeyword keyword = found == words.end() ? TKeyword{kwUnknown} : found->second;

    if (FSkipChars > 0) {
        // A fallback of \uN written as a special character is skipped; anything else ends the fallback.
        if (keyword.Kind == kwSpecialChar) {
            --FSkipChars;
            return;
        }
        FSkipChars = 0;
    }
    // The bytes waiting belong to the font and format set so far, so they are decoded before the
    // word can change either.
    Flush();
    // Comes before the test of "\*", so that a marked destination the reader knows is read and not
    // skipped.
    if (Destination(keyword.Kind))
        return;
    // Behind "\*" a word that opens no known destination takes its whole group with it, even when
    // it is a formatting word from the table.
    if (ignorable) {
        SkipGroup();
        return;
    }

    const int param = AParam;
    // For the switches: "\b" and "\b1" turn bold on, "\b0" turns it off.
    const bool on = !AHasParam || param != 0;
    TCharProps& ch = FState.Char;
    TParaProps& para = FState.Para;
    const auto twips = [&] { return std::clamp(param, -MaxTwips, MaxTwips); };
    // Paragraph border words set the target to None, so the styles that follow them mark nothing.
    const auto border = [&] {
        if (FBorderTarget == TBorderTarget::Cell)
            FCellDef.Bordered = true;
        else if (FBorderTarget == TBorderTarget::Row)
            FRowDef.Bordered = true;
    };
    switch (keyword.Kind) {
    case kwUnknown:
        // Border styles are not in the table: \brdrs ends up here as unknown and is recognised by
        // its beginning.
        if (IsBorderStyle(AWord))
            border();
        break;
    case kwAnsi: FDefaultCodePage = 1252; break;
    case kwMac: FDefaultCodePage = 10000; break;
    case kwPc: FDefaultCodePage = 437; break;
    case kwPca: FDefaultCodePage = 850; break;
    case kwAnsiCpg:
        if (param > 0)
            FDefaultCodePage = param;
        break;
    case kwDeff: FDefaultFont = param; break;
    case kwFCharset: FFontCharset = param; break;
    case kwCpg: FFontCpg = param; break;
    case kwRed: FRed = std::clamp(param, 0, 255); break;
    case kwGreen: FGreen = std::clamp(param, 0, 255); break;
    case kwBlue: FBlue = std::clamp(param, 0, 255); break;

    // Resets the formatting but keeps the link, which comes from the field around the text and not
    // from a formatting word.
    case kwPlain: ch = TCharProps{.Href = ch.Href}; break;
    case kwB: ch.Bold = on; break;
    case kwI: ch.Italic = on; break;
    case kwUl: ch.Underline = on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline; break;
    case kwUlNone: ch.Underline = QTextCharFormat::NoUnderline; break;
    case kwUlDot: ch.Underline = on ? QTextCharFormat::DotLine : QTextCharFormat::NoUnderline; break;
    case kwUlDash: ch.Underline = on ? QTextCharFormat::DashUnderline : QTextCharFormat::NoUnderline; break;
    case kwUlDashDot: ch.Underline = on ? QTextCharFormat::DashDotLine : QTextCharFormat::NoUnderline; break;
    case kwUlDashDotDot: ch.Underline = on ? QTextCharFormat::DashDotDotLine : QTextCharFormat::NoUnderline; break;
    case kwUlWave: ch.Underline = on ? QTextCharFormat::WaveUnderline : QTextCharFormat::NoUnderline; break;
    case kwStrike: ch.Strike = on; break;
    case kwF:
        // In the font table \f opens an entry instead of choosing a font. The entry before it is
        // filed first, in case no ";" ended it.
        if (FState.Dest == TDest::FontTable) {
            CommitFont();
            FFontNumber = param;
            FFontCharset = 0;
            FFontCpg = 0;
            FFontName.clear();
        } else {
            ch.Font = param;
        }
        break;
    // 3276 half points are the 1638 points of the limit. Zero, a negative size or a missing number
    // gives 12 points.
    case kwFs: ch.HalfPoints = param > 0 ? std::min(param, 3276) : 24; break;
    case kwCf: ch.Fore = param; break;
    case kwCb: ch.Back = param; break;
    case kwSuper: ch.VAlign = on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal; break;
    case kwSub: ch.VAlign = on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal; break;
    case kwNoSuperSub: ch.VAlign = QTextCharFormat::AlignNormal; break;
    case kwCaps: ch.Caps = on ? QFont::AllUppercase : QFont::MixedCase; break;
    case kwScaps: ch.Caps = on ? QFont::SmallCaps : QFont::MixedCase; break;
    case kwV: ch.Hidden = on; break;

    case kwPard:
        // This also drops the table and list marks, so \intbl has to come again after \pard for a
        // following \par to end its paragraph inside a cell.
        para = TParaProps{};
        FBorderTarget = TBorderTarget::None;
        break;
    case kwQl: para.Align = 0; break;
    case kwQr: para.Align = 1; break;
    case kwQc: para.Align = 2; break;
    case kwQj: para.Align = 3; break;
    case kwLi: para.Left = twips(); break;
    case kwRi: para.Right = twips(); break;
    case kwFi: para.First = twips(); break;
    case kwSb: para.Before = std::max(0, twips()); break;
    case kwSa: para.After = std::max(0, twips()); break;
    case kwSl: para.Line = twips(); break;
    case kwSlMult: para.LineMultiple = on; break;
    case kwInTbl: para.InTable = on; break;
    case kwItap: para.InTable = param > 0; break;
    case kwLs:
        // Within \listoverride the number names the entry being defined, elsewhere the list the
        // paragraph belongs to.
        if (FState.Dest == TDest::ListOverride)
            FOverrideLs = param;
        else
            para.List = param;
        break;
    case kwIlvl: para.Level = std::clamp(param, 0, 8); break;
    case kwRtlPar: para.Rtl = true; break;
    case kwLtrPar: para.Rtl = false; break;
    case kwPageBb: para.PageBreak = on; break;
    case kwCbPat: para.Shading = param; break;

    case kwPar:
    case kwSect:
        if (FState.Dest == TDest::Normal)
            EndParagraph(para.InTable);
        break;
    case kwPage:
        if (FState.Dest == TDest::Normal) {
            EndParagraph(para.InTable);
            // The text before \page has just been closed as a paragraph. The break is held for the
            // next one, because a block format can ask for a break before its own block.
            FPageBreak = true;
        }
        break;
    // U+2028 breaks the line within the block, where a new paragraph would repeat spacing and list
    // number.
    case kwLine: Unicode(QChar::LineSeparator); break;
    case kwTab: Unicode(u'\t'); break;
    case kwSpecialChar: Unicode(keyword.Char); break;
    case kwCell:
        if (FState.Dest == TDest::Normal) {
            // Ends a paragraph even if nothing was gathered, so an empty cell still has one that
            // carries its formatting.
            EndParagraph(true);
            EndCell();
        }
        break;
    case kwNestCell:  // a table inside a cell becomes the cell's paragraphs
        if (FState.Dest == TDest::Normal)
            EndParagraph(true);
        break;
    case kwRow:
        if (FState.Dest == TDest::Normal)
            EndRow();
        break;
    case kwU: {
        Unicode(char16_t(quint32(param) & 0xFFFF));  // a signed 16-bit number
        FSkipChars = FState.Uc;
        break;
    }
    case kwUc: FState.Uc = std::clamp(param, 0, 10); break;
    case kwBin: Binary(param); break;

    case kwTrowd:
        // Only the definition starts anew. Cells already gathered for the row stay, so a
        // definition repeated between the last \cell and \row does no harm to them.
        FRowDef = TRowDef{};
        FCellDef = TCellDef{};
        FBorderTarget = TBorderTarget::None;
        break;
    case kwCellX:
        FCellDef.Right = std::clamp(param, 0, MaxTwips * 4);
        // \cellx closes a cell's definition: the merge, border and shading words before it belong
        // to this cell, and the next one begins from the defaults. Definitions past the column
        // limit are dropped.
        if (FRowDef.Cells.size() < MaxColumns)
            FRowDef.Cells.push_back(FCellDef);
        FCellDef = TCellDef{};
        FBorderTarget = TBorderTarget::None;
        break;
    case kwClvmrg: FCellDef.VMerge = true; break;
    case kwClmrg: FCellDef.HMerge = true; break;
    case kwClcbpat: FCellDef.Shading = param; break;
    case kwTrGaph: FRowDef.Gap = std::clamp(param, 0, 1440); break;
    case kwTrLeft: FRowDef.Left = std::clamp(param, -MaxTwips, MaxTwips); break;
    case kwTrqc: FRowDef.Align = 2; break;
    case kwTrqr: FRowDef.Align = 1; break;
    case kwTrql: FRowDef.Align = 0; break;
    case kwClBrdr: FBorderTarget = TBorderTarget::Cell; break;
    case kwTrBrdr: FBorderTarget = TBorderTarget::Row; break;
    case kwParaBrdr: FBorderTarget = TBorderTarget::None; break;
    case kwBrdrNone: break;  // the border words that draw no border

    case kwPngBlip: FPict.Kind = TPictKind::Png; break;
    case kwJpegBlip: FPict.Kind = TPictKind::Jpeg; break;
    case kwOtherBlip: FPict.Kind = TPictKind::Other; break;
    case kwPicW: FPict.Width = std::clamp(param, 0, 1 << 20); break;
    case kwPicH: FPict.Height = std::clamp(param, 0, 1 << 20); break;
    case kwPicWGoal: FPict.GoalWidth = std::clamp(param, 0, MaxTwips * 4); break;
    case kwPicHGoal: FPict.GoalHeight = std::clamp(param, 0, MaxTwips * 4); break;
    case kwPicScaleX: FPict.ScaleX = std::clamp(param, 1, 1000); break;
    case kwPicScaleY: FPict.ScaleY = std::clamp(param, 1, 1000); break;

    case kwListId:
        // In the list table this word gives a list its id; in an override it refers to that id.
        if (FState.Dest == TDest::List && !FListDefs.empty())
            FListDefs.back().Id = param;
        else if (FState.Dest == TDest::ListOverride)
            FOverrideId = param;
        break;
    case kwLevelNfc:
        if (FState.Dest == TDest::ListLevel && !FListDefs.empty() && !FListDefs.back().Levels.empty())
            FListDefs.back().Levels.back().NumberFormat = param;
        break;
    // These only note the style. PopGroup hands it to the paragraph when the \pn group closes.
    case kwPnLvlBlt: FPnStyle = QTextListFormat::ListDisc; break;
    case kwPnLvlBody:
    case kwPnDec: FPnStyle = QTextListFormat::ListDecimal; break;
    case kwPnLvlCont: FPnStyle = QTextListFormat::ListStyleUndefined; break;
    case kwPnUcLtr: FPnStyle = QTextListFormat::ListUpperAlpha; break;
    case kwPnLcLtr: FPnStyle = QTextListFormat::ListLowerAlpha; break;
    case kwPnUcRm: FPnStyle = QTextListFormat::ListUpperRoman; break;
    case kwPnLcRm: FPnStyle = QTextListFormat::ListLowerRoman; break;
    default: break;
    }
}

// Handles a word that opens a destination; false for any other word.
bool TReader::Destination(TKw AKind)
{
    // The brace before the word has already saved the outer state, so what is set here ends with
    // the group.
    TState& s = FState;
    switch (AKind) {
    case kwSkipDest: SkipGroup(); return true;
    // Changes nothing, so the group's content is read like that around it. Returning true also
    // keeps a "\*" in front, as in "{\*\shppict", from dropping the group.
    case kwTransparent: return true;
    case kwShapeProp:
        if (s.Dest == TDest::Normal)
            s.Dest = TDest::ShapeProp;
        return true;
    case kwShpTxt:  // a text box's text flows into the document
        if (s.Dest == TDest::ShapeProp || s.Dest == TDest::Normal)
            s.Dest = TDest::Normal;
        else
            SkipGroup();
        return true;
    case kwFontTbl: s.Dest = TDest::FontTable; return true;
    case kwColorTbl:
        s.Dest = TDest::ColorTable;
        // A later colour table takes the place of an earlier one. Added behind the old entries,
        // its colours would not be found at the indexes its text uses.
        FColors.clear();
        return true;
    case kwField:
        // Each field gets an entry of its own, so a nested field does not mix its instruction with
        // that of the field around it.
        FFieldInstructions.emplace_back();
        s.Field = int(FFieldInstructions.size()) - 1;
        return true;
    case kwFldInst:
        if (s.Field < 0)
            SkipGroup();
        else
            s.Dest = TDest::FieldInst;
        return true;
    case kwFldRslt:
        // The instruction has to stand before the result: its group has closed by now and flushed
        // its text, so the target can be read whole. If the field is no link, the text keeps the
        // link it may already be in.
        if (s.Dest != TDest::FieldInst && s.Field >= 0) {
            s.Dest = TDest::Normal;
            const QString href = HrefOfInstruction(FFieldInstructions[size_t(s.Field)]);
            if (!href.isEmpty()) {
                FHrefs.push_back(href);
                s.Char.Href = int(FHrefs.size()) - 1;
            }
        }
        return true;
    case kwPict:
        // Pictures are taken from document text and shape properties; within any other destination
        // the group is dropped.
        if (s.Dest != TDest::Normal && s.Dest != TDest::ShapeProp) {
            SkipGroup();
            return true;
        }
        s.Dest = TDest::Pict;
        s.PictOwner = true;
        FPict = TPict{};
        return true;
    case kwListTable: s.Dest = TDest::ListTable; return true;
    case kwList:
        if (s.Dest != TDest::ListTable) {
            SkipGroup();
            return true;
        }
        s.Dest = TDest::List;
        FListDefs.emplace_back();
        return true;
    case kwListLevel:
        // Dest becomes List only right after an entry was added, so back() has an element here. A
        // tenth level and those after it are skipped, as levels run from 0 to 8.
        if (s.Dest != TDest::List || FListDefs.back().Levels.size() >= 9) {
            SkipGroup();
            return true;
        }
        s.Dest = TDest::ListLevel;
        FListDefs.back().Levels.emplace_back();
        return true;
    case kwLevelText:
        if (s.Dest != TDest::ListLevel) {
            SkipGroup();
            return true;
        }
        s.Dest = TDest::LevelText;
        FLevelText.clear();
        return true;
    case kwListOverrideTable: s.Dest = TDest::ListOverrideTable; return true;
    case kwListOverride:
        if (s.Dest != TDest::ListOverrideTable) {
            SkipGroup();
            return true;
        }
        s.Dest = TDest::ListOverride;
        FOverrideId = 0;
        FOverrideLs = 0;
        return true;
    case kwPn:
        if (s.Dest != TDest::Normal) {
            SkipGroup();
            return true;
        }
        s.Dest = TDest::Pn;
        // Decimal unless one of the \pn words inside the group says otherwise.
        FPnStyle = QTextListFormat::ListDecimal;
        return true;
    default: return false;
    }
}

// Takes a run of plain bytes. Those that will be text are only gathered: a double-byte character
// may be split between this run and a "\'xx" beside it, and can be decoded only once both bytes
// are in FBytes.
void TReader::TextBytes(const uchar* ABytes, qsizetype ACount)
{
    FIgnorable = false;
    if (FSkipChars > 0) {
        // The fallback is counted in bytes: with one left to skip, "?abc" adds "abc".
        const qsizetype skipped = std::min<qsizetype>(ACount, FSkipChars);
        ABytes += skipped;
        ACount -= skipped;
        FSkipChars -= int(skipped);
    }
    if (ACount <= 0)
        return;
    switch (FState.Dest) {
    case TDest::Pict:
        // A line end in the file may cut the data between the two digits of a byte, so digits are
        // gathered across runs and become bytes only in FinishPicture.
        for (qsizetype i = 0; i < ACount; ++i)
            if (HexValue(ABytes[i]) >= 0)
                FPict.Hex += char(ABytes[i]);
        break;
    case TDest::ColorTable:
        // Each ";" closes an entry, an empty one included. The empty entry that usually comes
        // first thereby takes index 0, the automatic colour.
        for (qsizetype i = 0; i < ACount; ++i)
            if (ABytes[i] == ';')
                CommitColor();
        break;
    case TDest::FontTable:
        for (qsizetype i = 0; i < ACount; ++i) {
            if (ABytes[i] == ';') {
                // The name must be decoded before CommitFont takes it, and while the entry's own
                // character set still applies.
                Flush();
                CommitFont();
            } else {
                FBytes += char(ABytes[i]);
            }
        }
        break;
    case TDest::Normal:
    case TDest::FieldInst:
    case TDest::LevelText: FBytes.append(reinterpret_cast<const char*>(ABytes), ACount); break;
    default: break;
    }
}

void TReader::HexByte(uchar AByte)
{
    if (FSkipChars > 0) {
        --FSkipChars;
        return;
    }
    // Never a terminator: an escaped ";" is part of a name.
    if (FState.Dest == TDest::Normal || FState.Dest == TDest::FieldInst || FState.Dest == TDest::LevelText ||
        FState.Dest == TDest::FontTable)
        FBytes += char(AByte);
}

void TReader::Unicode(char16_t AChar)
{
    // Bytes read earlier are still waiting and would otherwise end up behind this character.
    Flush();
    FIgnorable = false;
    AppendText(QString(QChar(AChar)));
}

// A character written as a control symbol, which a \uN's fallback may be.
void TReader::Symbol(char16_t AChar)
{
    if (FSkipChars > 0)
        --FSkipChars;
    else
        Unicode(AChar);
}

// Decodes the waiting bytes and passes the text on. The code page and the target are both taken
// from FState at this moment, so it has to run before the font, the destination or the group
// changes.
void TReader::Flush()
{
    if (FBytes.isEmpty())
        return;
    // Text without high bytes needs no decoder, so a code page is set up only when one is really
    // used.
    bool ascii = true;
    for (const char c : std::as_const(FBytes))
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    const QString text = ascii ? QString::fromLatin1(FBytes) : CodePage(CurrentCodePage()).ToUnicode(FBytes);
    FBytes.clear();
    AppendText(text);
}

// Puts decoded text where the current destination wants it. Hidden document text is dropped here,
// so a paragraph of nothing else counts as empty.
void TReader::AppendText(const QString& AText)
{
    switch (FState.Dest) {
    case TDest::Normal: {
        if (FState.Char.Hidden)
            return;
        QString text = AText;
        // Control characters are no text, but tabs and line breaks are.
        text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
        if (text.isEmpty())
            return;
        if (!FPara.Pieces.empty() && !FPara.Pieces.back().Image && FPara.Pieces.back().Props == FState.Char) {
            FPara.Pieces.back().Text += text;
            return;
        }
        FPara.Pieces.push_back(TPiece{FState.Char, CharFormatOf(FState.Char), text});
        break;
    }
    case TDest::FontTable: FFontName += AText; break;
    // FieldInst is set only where Field is 0 or more, so the index holds.
    case TDest::FieldInst: FFieldInstructions[size_t(FState.Field)] += AText; break;
    case TDest::LevelText: FLevelText += AText; break;
    default: break;
    }
}

void TReader::PushGroup()
{
    Flush();
    FIgnorable = false;
    FSkipChars = 0;
    if (int(FStack.size()) >= MaxDepth) {
        if (!std::exchange(FDepthWarned, true))
            qCWarning(lcRichText) << "RTF: groups nested deeper than" << MaxDepth << "are left out";
        // Nothing is pushed for such a group. SkipRest consumes its closing brace as well, which
        // would otherwise pop a state that belongs to another group.
        SkipRest();
        return;
    }
    FStack.push_back(FState);
    FState.PictOwner = false;
}

// Closes the innermost group: false when that was the document's own.
bool TReader::PopGroup()
{
    // Has to come while the inner state is still in place, because the waiting bytes belong to the
    // group that closes.
    Flush();
    FSkipChars = 0;
    FIgnorable = false;
    if (FStack.empty())
        return false;
    const TState inner = FState;
    FState = FStack.back();
    FStack.pop_back();
    const bool ends = inner.Dest != FState.Dest;  // the group that opened the destination closes
    switch (inner.Dest) {
    // Entries may stand in groups of their own, so this runs at the end of those as well as of the
    // table. CommitFont does nothing when no entry is open.
    case TDest::FontTable: CommitFont(); break;
    case TDest::Pict:
        if (inner.PictOwner)
            FinishPicture();
        break;
    case TDest::LevelText:
        if (ends && !FListDefs.empty() && !FListDefs.back().Levels.empty()) {
            // The first character is the text's length.
            const int length = FLevelText.isEmpty() ? 0 : FLevelText.at(0).unicode();
            // For "\'03(\'00);" the length is 3, which keeps "(", the placeholder and ")" and lets
            // the closing ";" fall away.
            FListDefs.back().Levels.back().Text = FLevelText.mid(1, length);
        }
        break;
    case TDest::ListOverride:
        if (ends && FOverrideLs > 0)
            FOverrides.insert(FOverrideLs, FOverrideId);
        break;
    case TDest::Pn:
        // FState is the outer state by now, so the style reaches the paragraph's formatting
        // instead of vanishing with the \pn group.
        if (ends)
            FState.Para.Pn = FPnStyle;
        break;
    default: break;
    }
    return !FStack.empty();
}

// Leaves out the group open now: its state goes as its closing brace would take it, with nothing it read.
void TReader::SkipGroup()
{
    SkipRest();
    // SkipRest has consumed the closing brace, so PopGroup will not see it. Without this pop the
    // skipped group would leave its entry on the stack and later braces would restore the wrong
    // states.
    if (!FStack.empty()) {
        FState = FStack.back();
        FStack.pop_back();
    }
}

// Passes over the rest of the group open in the text, braces nested in it and binary data included, up to and
// with its closing brace.
void TReader::SkipRest()
{
    int depth = 1;
    while (FPos < FEnd) {
        const uchar c = *FPos++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0)
                break;
        } else if (c == '\\' && FPos < FEnd) {
            // Steps over the escaped character too, so that an escaped brace does not change the
            // depth.
            if (!IsLetter(*FPos)) {
                ++FPos;
                continue;
            }
            const uchar* start = FPos;
            while (FPos < FEnd && IsLetter(*FPos))
                ++FPos;
            // Binary data may hold any bytes, braces among them, so it has to be jumped over by
            // its length.
            const bool bin = FPos - start == 3 && memcmp(start, "bin", 3) == 0;
            qint64 count = 0;
            while (FPos < FEnd && IsDigit(*FPos)) {
                // Stops growing once it exceeds the bytes that are left, which rules out an
                // overflow; the jump below is cut to the end of the text anyway.
                if (count < FEnd - FPos)
                    count = count * 10 + (*FPos - '0');
                ++FPos;
            }
            if (FPos < FEnd && *FPos == ' ')
                ++FPos;
            if (bin)
                FPos += std::min<qint64>(count, FEnd - FPos);
        }
    }
    FBytes.clear();
    FSkipChars = 0;
    FIgnorable = false;
}

// Moves past the data in every destination, as its bytes would otherwise be read as braces and
// words, but only a picture keeps it. A negative count becomes 0 and an excessive one ends at the
// text's end.
void TReader::Binary(int ACount)
{
    const qsizetype count = std::clamp<qsizetype>(ACount, 0, FEnd - FPos);
    if (FState.Dest == TDest::Pict)
        FPict.Binary.append(reinterpret_cast<const char*>(FPos), count);
    FPos += count;
}

TCodePage& TReader::CodePage(int ANumber)
{
    auto found = FCodePages.find(ANumber);
    if (found == FCodePages.end()) {
        std::unique_ptr<TCodePage> page;
        try {
            page = std::make_unique<TCodePage>(TRtfCodePages::IconvName(ANumber));
        } catch (const EConvertError& e) {
            qCWarning(lcRichText) << "RTF: code page" << ANumber << "is read as 1252:" << e.Message();
            page = std::make_unique<TCodePage>(TRtfCodePages::IconvName(1252));
        }
        // After a failure the 1252 decoder is stored under the number asked for, so that page is
        // neither tried nor warned about again.
        found = FCodePages.emplace(ANumber, std::move(page)).first;
    }
    return *found->second;
}

// In the font table the entry being read decides: \cpg first, then its character set, then the
// document's page. In text it is the current font's page, where font -1 stands for the one \deff
// names.
int TReader::CurrentCodePage() const
{
    if (FState.Dest == TDest::FontTable) {
        const int page = FFontCpg > 0 ? FFontCpg : TRtfCodePages::CodePageOfCharset(FFontCharset);
        return page > 0 ? page : FDefaultCodePage;
    }
    const auto font = FFonts.constFind(FState.Char.Font < 0 ? FDefaultFont : FState.Char.Font);
    return font != FFonts.constEnd() && font->CodePage > 0 ? font->CodePage : FDefaultCodePage;
}

// Files the entry being read and closes it by setting the number to -1. The calls from ";", the
// next \f and the end of the group may thus follow one another and file it once. A number defined
// again replaces its earlier entry.
void TReader::CommitFont()
{
    if (FFontNumber < 0)
        return;
    const int page = FFontCpg > 0 ? FFontCpg : TRtfCodePages::CodePageOfCharset(FFontCharset);
    FFonts.insert(FFontNumber, TFontEntry{FFontName.trimmed(), page});
    FFontNumber = -1;
    FFontName.clear();
    FHasFormat = false;
}

// Files one entry. With none of the three words it is an invalid colour, meaning automatic; with
// \red255 alone the missing parts count as 0.
void TReader::CommitColor()
{
    FColors << (FRed < 0 && FGreen < 0 && FBlue < 0 ? QColor()
                                                    : QColor(qMax(FRed, 0), qMax(FGreen, 0), qMax(FBlue, 0)));
    FRed = FGreen = FBlue = -1;
    FHasFormat = false;
}

// Invalid for 0, for a negative index and for one past the table, which callers take as leaving
// the colour unset.
QColor TReader::ColorAt(int AIndex) const
{
    return AIndex > 0 && AIndex < FColors.size() ? FColors.at(AIndex) : QColor();
}

// Closes the gathered paragraph with the properties in force here, at its end, as RTF applies
// them, and not with those it began with. In a cell it waits in FCell; otherwise it is written at
// once, behind any table gathered before it.
void TReader::EndParagraph(bool AInCell)
{
    Flush();
    TPara para = std::move(FPara);
    // A moved-from value cannot be relied on to be empty, so the next paragraph starts from a new
    // one.
    FPara = TPara{};
    para.Props = FState.Para;
    para.Props.InTable = AInCell;
    para.Mark = FState.Char;
    // Without this an empty line that ends inside a link would be formatted as a link.
    para.Mark.Href = -1;
    if (std::exchange(FPageBreak, false))
        para.Props.PageBreak = true;
    if (AInCell) {
        FCell.Paras.push_back(std::move(para));
        return;
    }
    // FPara is already empty at this point, so the EndRow that FlushTable may call does not take
    // this paragraph for one more cell.
    FlushTable();
    WriteParagraph(FCursor, FFreshBlock, para);
}

void TReader::EndCell()
{
    FRowCells.push_back(std::move(FCell));
    FCell = TCell{};
}

// Text behind the last \cell becomes a cell of its own, and a \row without any cell adds no row.
void TReader::EndRow()
{
    Flush();
    if (!FPara.Pieces.empty())
        EndParagraph(true);
    if (!FCell.Paras.empty())
        EndCell();
    if (FRowCells.empty())
        return;
    TRow row{FRowDef, std::move(FRowCells)};
    FRowCells.clear();
    // Cells and definitions are matched by position; a cell beyond the definitions keeps the
    // default one.
    for (size_t i = 0; i < row.Cells.size(); ++i)
        if (i < row.Def.Cells.size())
            row.Cells[i].Def = row.Def.Cells[i];
    FRows.push_back(std::move(row));
}

// Writes all rows gathered so far as one table, after closing a cell or row left open. Rows thus
// join into one table until a paragraph outside the cells or the end of the text comes.
void TReader::FlushTable()
{
    if (!FCell.Paras.empty())
        EndCell();
    if (!FRowCells.empty())
        EndRow();
    if (FRows.empty())
        return;
    std::vector<TRow> rows = std::move(FRows);
    FRows.clear();
    WriteTable(rows);
}

// Joins horizontal merges, derives the columns, places each cell, and then creates and fills the
// table. Columns come from the cells' right edges; where these make no usable grid, simple is set
// and the n-th cell goes into the n-th column, without widths.
void TReader::WriteTable(std::vector<TRow>& ARows)
{
    // Cells placed on a grid of columns: a cell spans from the right edge of the one before it (or the row's
    // left edge) to its own; merged cells extend the one they merge into.
    struct TPlaced {
        int Row;
        int Column;
        int ColumnSpan = 1;
        int RowSpan = 1;
        // Points into ARows, so the cell vectors must not be resized once the placing has begun.
        TCell* Cell;
    };
    // Twips by which edges in different rows may differ and still be one column; a little more
    // than one pixel.
    constexpr int Tolerance = 20;

    // Horizontal merges first: a merged cell's width and text go to the cell before it.
    for (TRow& row : ARows) {
        std::vector<TCell> cells;
        for (TCell& cell : row.Cells) {
            // A merged cell at the start of a row has no neighbour to join and stays a cell.
            if (cell.Def.HMerge && !cells.empty()) {
                cells.back().Def.Right = std::max(cells.back().Def.Right, cell.Def.Right);
                // Empty paragraphs of the merged cell stay behind, as they would add blank lines
                // to the cell that takes it in.
                for (TPara& p : cell.Paras)
                    if (!p.Pieces.empty())
                        cells.back().Paras.push_back(std::move(p));
            } else {
                cells.push_back(std::move(cell));
            }
        }
        if (cells.size() > size_t(MaxColumns)) {
            // Text from cells past the limit moves into the last cell kept, so it stays in the
            // document.
            for (size_t i = MaxColumns; i < cells.size(); ++i)
                for (TPara& p : cells[i].Paras)
                    cells[MaxColumns - 1].Paras.push_back(std::move(p));
            cells.resize(MaxColumns);
        }
        row.Cells = std::move(cells);
    }

    std::vector<int> bounds;
    bool simple = false;
    for (const TRow& row : ARows) {
        int previous = row.Def.Left;
        for (const TCell& cell : row.Cells) {
            // An edge that is not to the right of the one before would give a cell no width, so
            // the rows are then placed by position.
            if (cell.Def.Right <= previous)
                simple = true;
            previous = cell.Def.Right;
            bounds.push_back(cell.Def.Right);
        }
    }
    std::sort(bounds.begin(), bounds.end());
    std::vector<int> columnsRight;
    // Edges are compared with the last one kept: 1000, 1015 and 2000 make two columns, ending at
    // 1000 and 2000.
    for (const int b : bounds)
        if (columnsRight.empty() || b - columnsRight.back() > Tolerance)
            columnsRight.push_back(b);
    if (columnsRight.size() > size_t(MaxColumns))
        simple = true;

    int columns = 0;
    if (simple)
        for (const TRow& row : ARows)
            columns = std::max(columns, int(row.Cells.size()));
    else
        columns = int(columnsRight.size());
    const int rows = int(ARows.size());
    if (columns <= 0 || FTableCells + rows * columns > MaxTableCells) {
        // Past the bound the rows' text stays, as paragraphs.
        for (TRow& row : ARows)
            for (TCell& cell : row.Cells)
                for (TPara& p : cell.Paras) {
                    p.Props.InTable = false;
                    WriteParagraph(FCursor, FFreshBlock, p);
                }
        return;
    }
    FTableCells += rows * columns;

    // Finds the first column whose right edge reaches the position, give or take the tolerance,
    // and the last column for a position beyond them all. Only for the grid of edges: in the
    // simple case columnsRight need not have an entry for each column.
    auto columnOf = [&](int ATwips) {
        for (int c = 0; c < columns; ++c)
            if (columnsRight[size_t(c)] + Tolerance >= ATwips)
                return c;
        return columns - 1;
    };
    std::vector<TPlaced> placed;
    std::vector<int> anchors(size_t(columns), -1);  // the placed cell that a vertical merge in the column extends
    for (int r = 0; r < rows; ++r) {
        TRow& row = ARows[size_t(r)];
        int previous = row.Def.Left;
        int nextColumn = 0;
        for (size_t i = 0; i < row.Cells.size(); ++i) {
            TCell& cell = row.Cells[i];
            int first;
            int last;
            if (simple) {
                first = int(i);
                // The last cell of a short row takes the columns left over: two cells in a table
                // of four span 1 and 3.
                last = i + 1 == row.Cells.size() ? columns - 1 : int(i);
            } else {
                // A left edge is moved just past the tolerance, or it would match the column that
                // ends there. With edges at 1000 and 2000, a cell starting at 1000 asks for 1021,
                // which 1000 + 20 does not reach, so it begins in the second column. nextColumn
                // keeps cells of a row from overlapping.
                first = std::max(nextColumn, columnOf(previous + Tolerance + 1));
                last = std::max(first, columnOf(cell.Def.Right));
                previous = cell.Def.Right;
            }
            if (first >= columns)
                break;
            last = std::min(last, columns - 1);
            nextColumn = last + 1;
            const int anchor = anchors[size_t(first)];
            // A merge goes on only if the anchor reaches down to the row above and is just as
            // wide, because merged cells must form a rectangle. Otherwise the cell is placed as
            // one of its own.
            if (cell.Def.VMerge && anchor >= 0 && placed[size_t(anchor)].Row + placed[size_t(anchor)].RowSpan == r &&
                placed[size_t(anchor)].ColumnSpan == last - first + 1) {
                ++placed[size_t(anchor)].RowSpan;
                for (TPara& p : cell.Paras)
                    if (!p.Pieces.empty())
                        placed[size_t(anchor)].Cell->Paras.push_back(std::move(p));
                continue;
            }
            placed.push_back(TPlaced{r, first, last - first + 1, 1, &cell});
            // Every placed cell may be the start of a vertical merge; no word marking the first
            // cell is needed.
            anchors[size_t(first)] = int(placed.size()) - 1;
        }
    }

    const TRowDef& def = ARows.front().Def;
    // The table has a single border setting, so one bordered cell is enough to draw borders
    // throughout.
    bool bordered = def.Bordered;
    for (const TPlaced& p : placed)
        bordered = bordered || p.Cell->Def.Bordered;
    QTextTableFormat format;
    format.setCellSpacing(0);
    // A gap of 108 twips gives 7 pixels, and a gap below one pixel still gives 1.
    format.setCellPadding(std::max(1, def.Gap / TwipsPerPixel));
    format.setBorderCollapse(true);
    format.setBorder(bordered ? 1 : 0);
    format.setBorderStyle(bordered ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    format.setAlignment(def.Align == 2 ? Qt::AlignHCenter : def.Align == 1 ? Qt::AlignRight : Qt::AlignLeft);
    if (!simple) {
        QList<QTextLength> widths;
        // Edges become widths: from 0, edges at 1500 and 4500 give 100 and 200 pixels. Taking the
        // smaller value keeps the first width from being negative when the row starts to the right
        // of its first edge.
        int left = std::min(def.Left, columnsRight.front());
        for (const int right : columnsRight) {
            widths << QTextLength(QTextLength::FixedLength,
                                  qreal(std::max(right - left, TwipsPerPixel)) / TwipsPerPixel);
            left = right;
        }
        format.setColumnWidthConstraints(widths);
    }

    QTextTable* table = FCursor.insertTable(rows, columns, format);
    // All merges are made before any text goes in; cellAt then finds a merged cell by its top left
    // corner.
    for (const TPlaced& p : placed)
        if (p.RowSpan > 1 || p.ColumnSpan > 1)
            table->mergeCells(p.Row, p.Column, p.RowSpan, p.ColumnSpan);
    for (const TPlaced& p : placed) {
        QTextTableCell cell = table->cellAt(p.Row, p.Column);
        if (const QColor shading = ColorAt(p.Cell->Def.Shading); shading.isValid()) {
            QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            cellFormat.setBackground(shading);
            cell.setFormat(cellFormat);
        }
        QTextCursor cursor = cell.firstCursorPosition();
        // A new cell already holds one empty block, which the first paragraph takes over instead
        // of adding another.
        bool fresh = true;
        for (const TPara& para : p.Cell->Paras)
            WriteParagraph(cursor, fresh, para, true);
    }
    // Qt keeps a block behind a table. The cursor moves there, and the next paragraph uses that
    // empty block.
    FCursor.movePosition(QTextCursor::End);
    FFreshBlock = true;
}

// Takes over the empty block at the cursor or inserts a new one, joins it to its list, and then
// adds the pieces. AFresh goes with the cursor: the document has its own, and each table cell
// another.
void TReader::WriteParagraph(QTextCursor& ACursor, bool& AFresh, const TPara& APara, bool AInCell)
{
    const QTextBlockFormat block = BlockFormatOf(APara.Props);
    const QTextListFormat listFormat = ListFormatOf(APara.Props);
    const bool listed = listFormat.style() != QTextListFormat::ListStyleUndefined;
    // Only an empty line needs the paragraph mark's font, for its height. The first block of a table cell
    // carries the cell's own format (its spans) as its character format: merged into, never replaced.
    const QTextCharFormat mark = APara.Pieces.empty() && !listed ? CharFormatOf(APara.Mark) : QTextCharFormat();
    if (std::exchange(AFresh, false)) {
        ACursor.setBlockFormat(block);
        if (AInCell)
            ACursor.mergeBlockCharFormat(mark);
        else
            ACursor.setBlockCharFormat(mark);
    } else {
        ACursor.insertBlock(block, mark);
    }

    if (listed) {
        // \ls lists go on across other paragraphs, as their numbers do; the older numbering starts again.
        const qint64 key =
            APara.Props.List > 0 ? (qint64(APara.Props.List) << 4) | APara.Props.Level : -qint64(APara.Props.Pn);
        // A new key brings a null pointer, which createList replaces with a list whose first item
        // is the current block.
        QTextList*& list = FTextLists[key];
        if (list)
            list->add(ACursor.block());
        else
            list = ACursor.createList(listFormat);
    } else {
        for (auto it = FTextLists.begin(); it != FTextLists.end();)
            it = it.key() < 0 ? FTextLists.erase(it) : std::next(it);
    }

    for (const TPiece& piece : APara.Pieces) {
        if (piece.Image)
            ACursor.insertImage(piece.Format.toImageFormat());
        else
            ACursor.insertText(piece.Text, piece.Format);
    }
}

// Sets only what the paragraph asks for and leaves the rest at Qt's defaults. Lengths turn from
// twips into pixels: 720 gives 48.
QTextBlockFormat TReader::BlockFormatOf(const TParaProps& AProps) const
{
    QTextBlockFormat format;
    switch (AProps.Align) {
    case 1: format.setAlignment(Qt::AlignRight); break;
    case 2: format.setAlignment(Qt::AlignHCenter); break;
    case 3: format.setAlignment(Qt::AlignJustify); break;
    default: break;
    }
    if (AProps.Rtl)
        format.setLayoutDirection(Qt::RightToLeft);
    const bool listed = AProps.List > 0 || AProps.Pn != QTextListFormat::ListStyleUndefined;
    if (!listed) {  // a list indents its items itself
        if (AProps.Left)
            format.setLeftMargin(qreal(AProps.Left) / TwipsPerPixel);
        if (AProps.First)
            format.setTextIndent(qreal(AProps.First) / TwipsPerPixel);
    }
    if (AProps.Right)
        format.setRightMargin(qreal(AProps.Right) / TwipsPerPixel);
    if (AProps.Before)
        format.setTopMargin(qreal(AProps.Before) / TwipsPerPixel);
    if (AProps.After)
        format.setBottomMargin(qreal(AProps.After) / TwipsPerPixel);
    // 240 is a single line, so \sl360 with \slmult1 gives 150 percent. Without \slmult it is at
    // least 24 pixels, and \sl-360 is exactly 24.
    if (AProps.Line > 0 && AProps.LineMultiple)
        format.setLineHeight(qreal(AProps.Line) * 100 / 240, QTextBlockFormat::ProportionalHeight);
    else if (AProps.Line > 0)
        format.setLineHeight(qreal(AProps.Line) / TwipsPerPixel, QTextBlockFormat::MinimumHeight);
    else if (AProps.Line < 0)
        format.setLineHeight(qreal(-AProps.Line) / TwipsPerPixel, QTextBlockFormat::FixedHeight);
    if (AProps.PageBreak)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (const QColor shading = ColorAt(AProps.Shading); shading.isValid())
        format.setBackground(shading);
    return format;
}

// Builds the Qt format for a set of properties and keeps the last one, as neighbouring runs often
// share it. The reference is to that one stored format and the next call may overwrite it, so
// callers must copy it.
const QTextCharFormat& TReader::CharFormatOf(const TCharProps& AProps)
{
    if (FHasFormat && AProps == FFormatProps)
        return FFormat;
    QTextCharFormat format;
    const auto font = FFonts.constFind(AProps.Font < 0 ? FDefaultFont : AProps.Font);
    if (font != FFonts.constEnd() && !font->Name.isEmpty())
        format.setFontFamilies({font->Name});
    format.setFontPointSize(qreal(AProps.HalfPoints) / 2);
    if (AProps.Bold)
        format.setFontWeight(QFont::Bold);
    if (AProps.Italic)
        format.setFontItalic(true);
    if (AProps.Strike)
        format.setFontStrikeOut(true);
    if (AProps.Caps != QFont::MixedCase)
        format.setFontCapitalization(QFont::Capitalization(AProps.Caps));
    if (AProps.VAlign != QTextCharFormat::AlignNormal)
        format.setVerticalAlignment(QTextCharFormat::VerticalAlignment(AProps.VAlign));
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::UnderlineStyle(AProps.Underline);
    QColor fore = ColorAt(AProps.Fore);
    if (AProps.Href >= 0) {
        format.setAnchor(true);
        format.setAnchorHref(FHrefs[size_t(AProps.Href)]);
        // A link is seen as one even where the file leaves its look to a style sheet.
        if (!fore.isValid())
            fore = QColor(Qt::blue);
        if (underline == QTextCharFormat::NoUnderline)
            underline = QTextCharFormat::SingleUnderline;
    }
    if (underline != QTextCharFormat::NoUnderline)
        format.setUnderlineStyle(underline);
    if (fore.isValid())
        format.setForeground(fore);
    if (const QColor back = ColorAt(AProps.Back); back.isValid())
        format.setBackground(back);
    FFormatProps = AProps;
    FFormat = format;
    FHasFormat = true;
    return FFormat;
}

// Follows the \ls number through FOverrides to a list id and from there to its definition; if the
// way ends nowhere, the paragraph gets disc bullets. Without \ls the older numbering's style is
// used, which is undefined for an ordinary paragraph and so makes no list.
QTextListFormat TReader::ListFormatOf(const TParaProps& AProps) const
{
    QTextListFormat format;
    format.setIndent(AProps.Level + 1);
    if (AProps.List <= 0) {
        format.setStyle(QTextListFormat::Style(AProps.Pn));
        return format;
    }
    const TListDef* def = nullptr;
    const int id = FOverrides.value(AProps.List, -1);
    // Runs to the end, so of several definitions with one id the last is used.
    for (const TListDef& d : FListDefs)
        if (d.Id == id)
            def = &d;
    if (!def || def->Levels.empty()) {
        format.setStyle(QTextListFormat::ListDisc);
        return format;
    }
    // A level deeper than the definition goes uses its deepest one.
    const TListLevel& level = def->Levels[std::min(size_t(AProps.Level), def->Levels.size() - 1)];
    format.setStyle(StyleOfNumberFormat(level.NumberFormat, level.Text));
    // A number's text: what stands before and after the placeholder of the level's own number.
    const QString& text = level.Text;
    // The number's place is held by the character whose code is the level: at level 0, "(", U+0000
    // and ")" give the prefix "(" and the suffix ")".
    const qsizetype placeholder = text.indexOf(QChar(AProps.Level));
    if (level.NumberFormat != 23 && placeholder >= 0) {
        const QString prefix = text.left(placeholder);
        const QString suffix = text.mid(placeholder + 1);
        // A text with the numbers of other levels, such as "1.2.", does not split into a fixed
        // prefix and suffix, so neither is set.
        auto isPlaceholder = [](QChar c) { return c.unicode() < 9; };
        if (std::none_of(prefix.begin(), prefix.end(), isPlaceholder) &&
            std::none_of(suffix.begin(), suffix.end(), isPlaceholder)) {
            format.setNumberPrefix(prefix);
            format.setNumberSuffix(suffix);
        }
    }
    return format;
}

// Runs once the \pict group has closed, so FState is that of the group around it. Decodes the
// data, works out the size shown, stores the image in the document and adds it as a piece to the
// open paragraph.
void TReader::FinishPicture()
{
    const TPict& pict = FPict;
    const QByteArray data = pict.Binary.isEmpty() ? QByteArray::fromHex(pict.Hex) : pict.Binary;
    QImage image;
    const char* type = nullptr;
    // The type is set only when the data really decodes, so a damaged PNG or JPEG goes on to the
    // empty box like an unsupported kind.
    if ((pict.Kind == TPictKind::Png || pict.Kind == TPictKind::Jpeg) &&
        image.loadFromData(data, pict.Kind == TPictKind::Png ? "PNG" : "JPEG"))
        type = pict.Kind == TPictKind::Png ? "png" : "jpeg";
    if (data.isEmpty() && pict.GoalWidth <= 0 && pict.Width <= 0)
        return;

    // The size shown: the goal in twips, scaled; else the picture's own pixels; else \picw in hundredths of a
    // millimetre, the unit of metafiles.
    auto side = [](int AGoal, int AScale, int AOwn, int APicUnits) {
        qreal px = AGoal > 0 ? qreal(AGoal) / TwipsPerPixel : AOwn > 0 ? AOwn : qreal(APicUnits) * 96 / 2540;
        return std::clamp(qRound(px * AScale / 100), 1, MaxPictureSide);
    };
    const int width = side(pict.GoalWidth, pict.ScaleX, image.width(), pict.Width);
    const int height = side(pict.GoalHeight, pict.ScaleY, image.height(), pict.Height);

    QByteArray bytes = data;
    if (!type) {
        // A picture kind we cannot show keeps its place as an empty box.
        qCWarning(lcRichText) << "RTF: a picture in a format that cannot be shown is kept as an empty box";
        // The box drawn is held to 1000 pixels a side to keep its data small; the format below
        // still shows it at the full width and height.
        image = QImage(std::min(width, 1000), std::min(height, 1000), QImage::Format_RGB32);
        image.fill(QColor(0xF0, 0xF0, 0xF0));
        QPainter painter(&image);
        painter.setPen(QColor(0xA0, 0xA0, 0xA0));
        painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
        painter.end();
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        type = "png";
    }
    const QString name =
        QStringLiteral("data:image/%1;base64,").arg(QLatin1String(type)) + QString::fromLatin1(bytes.toBase64());
    // The name holds the picture's bytes themselves, and the format refers to the image by this
    // same name.
    FDocument.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(width);
    format.setHeight(height);
    // A picture in a shape property goes into the text although the property's own text does not.
    // Hidden pictures are left out like hidden text.
    if (FState.Dest == TDest::Normal || FState.Dest == TDest::ShapeProp)
        if (!FState.Char.Hidden)
            FPara.Pieces.push_back(TPiece{FState.Char, format, QString(), true});
}

}  // namespace

// Looks at the start alone, past a UTF-8 byte order mark and blank space. Input that is too short
// simply compares unequal.
bool IsRtf(const QByteArray& ABytes)
{
    qsizetype i = ABytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < ABytes.size() && (ABytes[i] == ' ' || ABytes[i] == '\t' || ABytes[i] == '\r' || ABytes[i] == '\n'))
        ++i;
    return ABytes.mid(i, 5) == "{\\rtf";
}

// Replaces the whole content of the document. Input that does not start as RTF throws before the
// document is touched.
void Read(const QByteArray& ARtf, QTextDocument& ADocument)
{
    if (!IsRtf(ARtf))
        throw EConvertError(QStringLiteral("The text is not an RTF document"));
    const bool undo = ADocument.isUndoRedoEnabled();
    ADocument.setUndoRedoEnabled(false);
    const auto restore = qScopeGuard([&] { ADocument.setUndoRedoEnabled(undo); });
    // Must come before the reader is made, whose cursor then stands in the single empty block that
    // FFreshBlock counts on.
    ADocument.clear();
    TReader reader(ARtf, ADocument);
    QTextCursor edit(&ADocument);
    // Groups the changes into one edit. This guard is made after the one for undo and so runs
    // before it: the edit ends before the old undo setting returns, even if reading throws.
    edit.beginEditBlock();
    const auto endEdit = qScopeGuard([&] { edit.endEditBlock(); });
    reader.Run();
}

}  // namespace TRtfReader
