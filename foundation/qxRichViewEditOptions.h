#pragma once
// The user's defaults for new rich-text documents: paragraph layout, background and margins, kept in the section
// "RichViewEdit" of the application options file. Every property reads or writes that file at each access; nothing
// is cached. The application settings hand their ini file over at start-up (SetIniFile); until then every property
// reads its default and writes go nowhere.

#include "qxGraphics.h"

#include <QString>

class TqxIniFile;

enum TRVAlignment { rvaLeft, rvaRight, rvaCenter, rvaJustify };
enum TRVLineSpacingType { rvlsPercent, rvlsSpaceBetween, rvlsLineHeightAtLeast, rvlsLineHeightExact };
enum TBackgroundStyle {
    bsNoBitmap,
    bsStretched,
    bsTiled,
    bsTiledAndScrolled,
    bsCentered,
    bsTopLeft,
    bsTopRight,
    bsBottomLeft,
    bsBottomRight
};

class TqxRichViewEditOptions {
public:
    // Made on first use when ACreate; else the instance or null.
    static TqxRichViewEditOptions& Sole();
    static TqxRichViewEditOptions* Sole(bool ACreate);
    static void FreeSole();

    // Not owned; null detaches.
    TqxIniFile* IniFile() const { return FIniFile; }
    void SetIniFile(TqxIniFile* AValue) { FIniFile = AValue; }

    TRVAlignment DefaultParaAlignment() const;
    void SetDefaultParaAlignment(TRVAlignment AValue);
    int DefaultParaFirstIndent() const;  // negative: hanging
    void SetDefaultParaFirstIndent(int AValue);
    int DefaultParaLeftIndent() const;
    void SetDefaultParaLeftIndent(int AValue);
    int DefaultParaRightIndent() const;
    void SetDefaultParaRightIndent(int AValue);
    int DefaultParaSpaceBefore() const;
    void SetDefaultParaSpaceBefore(int AValue);
    int DefaultParaSpaceAfter() const;
    void SetDefaultParaSpaceAfter(int AValue);
    // Percent for rvlsPercent: 130 while the user interface is Chinese, else 100, when nothing is stored.
    int DefaultParaLineSpacing() const;
    void SetDefaultParaLineSpacing(int AValue);
    TRVLineSpacingType DefaultParaLineSpacingType() const;
    void SetDefaultParaLineSpacingType(TRVLineSpacingType AValue);
    // clNone leaves the editor's colour alone.
    TColor DefaultBackgroundColor() const;
    void SetDefaultBackgroundColor(TColor AValue);
    TBackgroundStyle DefaultBackgroundStyle() const;
    void SetDefaultBackgroundStyle(TBackgroundStyle AValue);
    // Only the bare name is stored; it is read back in the options file's folder, and only while that file exists
    // (else empty).
    QString DefaultBackgroundBitmap() const;
    void SetDefaultBackgroundBitmap(const QString& AValue);
    // Pixels; a negative value leaves the editor's margin alone.
    int DefaultLeftMargin() const;
    void SetDefaultLeftMargin(int AValue);
    int DefaultTopMargin() const;
    void SetDefaultTopMargin(int AValue);
    int DefaultRightMargin() const;
    void SetDefaultRightMargin(int AValue);
    int DefaultBottomMargin() const;
    void SetDefaultBottomMargin(int AValue);

private:
    int ReadInteger(const QString& AKey, int ADefault) const;
    void WriteInteger(const QString& AKey, int AValue);
    // An ordinal outside 0..AMax reads as the default.
    int ReadOrdinal(const QString& AKey, int AMax) const;

    TqxIniFile* FIniFile = nullptr;
};
