#pragma once
// The small visual components that give the windows their look: the office-style caption and section panel with
// the colours behind it, a section header line, a separator line, tree views that report the height they need,
// and plain panels. Colours come from the applied skin (qxDxSkins.h), else from the application's palette.

#include "qxGraphics.h"

#include <QFrame>
#include <QTreeWidget>

struct TqxOfficeColorsRecord {
    TColor CaptionColor = clDefault;
    TColor CaptionColorTo = clDefault;
    TColor CaptionFontColor = clDefault;
    TColor SectionColor = clDefault;
    TColor SectionColorTo = clDefault;
    TColor BorderColor = clDefault;
    TColor SplitterColor = clDefault;
    TColor SeparatorColor = clDefault;
    TColor SeparatorColorTo = clDefault;
};

namespace TqxOfficeColors {

TqxOfficeColorsRecord GetColors();
TColor GetCaptionColor();
TColor GetCaptionColorTo();
TColor GetCaptionFontColor();
TColor GetSectionColor();
TColor GetSectionColorTo();
TColor GetBorderColor();
TColor GetSplitterColor();
TColor GetSeparatorColor();
TColor GetSeparatorColorTo();

}  // namespace TqxOfficeColors

// A panel that paints itself as an office caption bar or section from the skin; borders can be hidden side by
// side; a NoSkin panel paints nothing of its own. It re-applies its look when the skin changes (message 2997).
class TQxPanel : public QFrame {
    Q_OBJECT
public:
    explicit TQxPanel(QWidget* AParent = nullptr);

    bool Office2003CaptionStyle() const { return FOffice2003CaptionStyle; }
    void SetOffice2003CaptionStyle(bool AValue);
    bool Office2003SectionStyle() const { return FOffice2003SectionStyle; }
    void SetOffice2003SectionStyle(bool AValue);
    bool NoSkin() const { return FNoSkin; }
    void SetNoSkin(bool AValue);
    bool ShowTopBorder() const { return FShowTopBorder; }
    bool ShowBottomBorder() const { return FShowBottomBorder; }
    bool ShowLeftBorder() const { return FShowLeftBorder; }
    bool ShowRigthBorder() const { return FShowRigthBorder; }
    void SetShowTopBorder(bool AValue);
    void SetShowBottomBorder(bool AValue);
    void SetShowLeftBorder(bool AValue);
    void SetShowRigthBorder(bool AValue);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& AValue);
    // Where the caption sits in the panel; centred by default.
    Qt::Alignment CaptionAlignment() const { return FCaptionAlignment; }
    void SetCaptionAlignment(Qt::Alignment AValue);
    // The gradient of the plain panel; while an office style is on it is the style's, whatever is asked.
    TColor GradientColorStart() const { return FGradientColorStart; }
    TColor GradientColorStop() const { return FGradientColorStop; }
    void SetGradientColorStart(TColor AValue);
    void SetGradientColorStop(TColor AValue);
    bool GradientsOn() const { return FGradientsOn; }
    void SetGradientsOn(bool AValue);
    // The colour of the caption text and of every child's text.
    TColor FontColor() const { return FFontColor; }
    // Where the caption text is drawn: the panel (or the caption element) made symmetric.
    QRect CaptionTextRect() const;

protected:
    bool event(QEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;
    void childEvent(QChildEvent* AEvent) override;

private:
    void ApplyStyle();
    void ApplyFontColor();
    QRect ElementRect() const;

    bool FOffice2003CaptionStyle = false;
    bool FOffice2003SectionStyle = false;
    bool FNoSkin = false;
    bool FDoingFontChanged = false;
    bool FShowTopBorder = true;
    bool FShowBottomBorder = true;
    bool FShowLeftBorder = true;
    bool FShowRigthBorder = true;
    QString FCaption;
    Qt::Alignment FCaptionAlignment = Qt::AlignCenter;
    TColor FGradientColorStart = clBtnFace;
    TColor FGradientColorStop = clBtnFace;
    bool FGradientsOn = false;
    TColor FFontColor = clWindowText;
};

// A section header: the caption with blanks around it at LabelLeft and an etched line on both sides; as high as
// its font's line plus 1.
class TqxGroupLine : public QWidget {
    Q_OBJECT
public:
    explicit TqxGroupLine(QWidget* AParent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& AValue);
    int LabelLeft() const { return FLabelLeft; }
    void SetLabelLeft(int AValue);
    int AddSpacesBeforeLabelCaption() const { return FAddSpacesBeforeLabelCaption; }
    void SetAddSpacesBeforeLabelCaption(int AValue);
    int AddSpacesAfterLabelCaption() const { return FAddSpacesAfterLabelCaption; }
    void SetAddSpacesAfterLabelCaption(int AValue);
    // The text drawn: the blanks and the caption.
    QString LabelText() const;

protected:
    void changeEvent(QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;

private:
    void UpdateHeight();

    QString FCaption;
    int FLabelLeft = 16;
    int FAddSpacesAfterLabelCaption = 1;
    int FAddSpacesBeforeLabelCaption = 1;
};

enum TqxSepLineOrientation { sloHorizontal, sloVertical };

// A 2-pixel separator line; in office section style two 1-pixel lines in the separator colours.
class TqxSepLine : public QFrame {
    Q_OBJECT
public:
    explicit TqxSepLine(QWidget* AParent = nullptr);

    TqxSepLineOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TqxSepLineOrientation AValue);
    bool OfficeSectionStyle() const { return FOfficeSectionStyle; }
    void SetOfficeSectionStyle(bool AValue);

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    TqxSepLineOrientation FOrientation = sloHorizontal;
    bool FOfficeSectionStyle = false;
};

// A tree view that can do without scroll bars and reports the height that shows every node.
class TqxTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TqxTreeView(QWidget* AParent = nullptr);

    bool NoScroll() const { return FNoScroll; }
    void SetNoScroll(bool AValue);
    // 25 when empty, else the first row's height times the node count, plus a horizontal scroll bar unless
    // NoScroll, plus the frame on both sides.
    int GetBestHeight() const;

private:
    bool FNoScroll = false;
};

// A tree of check boxes; rows are at least as high as the check boxes.
class TqxCheckTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TqxCheckTree(QWidget* AParent = nullptr);

    bool ShowCheck() const { return FShowCheck; }
    // Gives every node a check box (or takes them away).
    void SetShowCheck(bool AValue);
    int GetBestHeight() const;
    // Rows are never lower than the check box.
    int RowHeight() const;

private:
    bool FShowCheck = true;
};

// A plain host of other controls: no bevel, no caption.
class TqxCtrlPanel : public QFrame {
    Q_OBJECT
public:
    explicit TqxCtrlPanel(QWidget* AParent = nullptr);
};

class TqxSeparator : public QFrame {
    Q_OBJECT
public:
    explicit TqxSeparator(QWidget* AParent = nullptr);
};

// A panel that keeps the plain look when a skin is applied (the skin manager leaves it out).
class TqxNoSkinPanel : public QFrame {
    Q_OBJECT
public:
    explicit TqxNoSkinPanel(QWidget* AParent = nullptr) : QFrame(AParent) {}
};

// The number of nodes of a tree, at every level.
int TreeNodeCount(const QTreeWidget* ATree);
