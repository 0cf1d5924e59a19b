/*
 * Paints panels, captioned group lines and separator lines, and sizes two tree widgets to their
 * content. Colours come from the current skin, paired with the application palette, and are
 * collected in one record. A panel with an office style copies them into its own gradient and font
 * fields, passes the text colour on to its child widgets and repeats this when the skin-changed
 * message arrives; painting then works from those stored values. The tree widgets derive their
 * best height from the node count and the height of the first row.
 */
#include "qxPanels.h"

#include "qxDxSkins.h"
#include "qxMessages.h"

#include <QApplication>
#include <QChildEvent>
#include <QHeaderView>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

QColor Q(TColor AC) { return ColorToQColor(AC); }

TColor PaletteColor(QPalette::ColorRole ARole) { return QColorToColor(QApplication::palette().color(ARole)); }

// Sets two roles because labels draw with WindowText and buttons with ButtonText; the rest of the
// widget's palette is kept.
void SetTextColor(QWidget* AW, const QColor& AColor)
{
    QPalette palette = AW->palette();
    palette.setColor(QPalette::WindowText, AColor);
    palette.setColor(QPalette::ButtonText, AColor);
    AW->setPalette(palette);
}

// Counts the item itself plus all its descendants, collapsed or not: an item with two children,
// one of which has a child, gives 1 + 1 + 2 = 4.
int CountNodes(const QTreeWidgetItem* AItem)
{
    int count = 1;
    for (int i = 0; i < AItem->childCount(); ++i)
        count += CountNodes(AItem->child(i));
    return count;
}

int ScrollBarHeight(const QWidget* AW) { return AW->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, AW); }

}  // namespace

// Top-level items are summed one by one, so the tree's invisible root is not counted and an empty
// tree gives 0.
int TreeNodeCount(const QTreeWidget* ATree)
{
    int count = 0;
    for (int i = 0; i < ATree->topLevelItemCount(); ++i)
        count += CountNodes(ATree->topLevelItem(i));
    return count;
}

// ---------------------------------------------------------------------------------------------------------------
// TqxOfficeColors

namespace TqxOfficeColors {

TqxOfficeColorsRecord GetColors()
{
    using TQxDxSkins::SkinColor;
    // The caption, section and separator pairs each receive one colour for both ends, so a
    // gradient made from such a pair is a flat fill.
    TqxOfficeColorsRecord r;
    r.CaptionColor = r.CaptionColorTo = SkinColor(QStringLiteral("Header"), PaletteColor(QPalette::Button));
    r.CaptionFontColor = SkinColor(QStringLiteral("HeaderText"), PaletteColor(QPalette::ButtonText));
    r.SectionColor = r.SectionColorTo = SkinColor(QStringLiteral("Content"), PaletteColor(QPalette::Window));
    r.BorderColor = SkinColor(QStringLiteral("Border"), PaletteColor(QPalette::Mid));
    r.SeparatorColor = r.SeparatorColorTo = SkinColor(QStringLiteral("Separator"), PaletteColor(QPalette::Mid));
    r.SplitterColor = SkinColor(QStringLiteral("SizeGrip"), PaletteColor(QPalette::Button));
    return r;
}

// Each of these getters builds the whole record again; code that needs several colours does better
// to call GetColors once.
TColor GetCaptionColor() { return GetColors().CaptionColor; }
TColor GetCaptionColorTo() { return GetColors().CaptionColorTo; }
TColor GetCaptionFontColor() { return GetColors().CaptionFontColor; }
TColor GetSectionColor() { return GetColors().SectionColor; }
TColor GetSectionColorTo() { return GetColors().SectionColorTo; }
TColor GetBorderColor() { return GetColors().BorderColor; }
TColor GetSplitterColor() { return GetColors().SplitterColor; }
TColor GetSeparatorColor() { return GetColors().SeparatorColor; }
TColor GetSeparatorColorTo() { return GetColors().SeparatorColorTo; }

}  // namespace TqxOfficeColors

// ---------------------------------------------------------------------------------------------------------------
// TQxPanel

TQxPanel::TQxPanel(QWidget* AParent) : QFrame(AParent) {}

// The two office styles exclude each other, so switching this one on clears the section style.
// Switching it off only repaints: gradient and font colours stay as last applied.
void TQxPanel::SetOffice2003CaptionStyle(bool AValue)
{
    FOffice2003CaptionStyle = AValue;
    if (AValue) {
        FOffice2003SectionStyle = false;
        ApplyStyle();
    }
    update();
}

void TQxPanel::SetOffice2003SectionStyle(bool AValue)
{
    FOffice2003SectionStyle = AValue;
    if (AValue) {
        FOffice2003CaptionStyle = false;
        ApplyStyle();
    }
    update();
}

// Suppresses the plain painting, including borders and caption, but not the skinned header, which
// paintEvent handles before it looks at this flag.
void TQxPanel::SetNoSkin(bool AValue)
{
    FNoSkin = AValue;
    update();
}

void TQxPanel::SetShowTopBorder(bool AValue)
{
    FShowTopBorder = AValue;
    update();
}
void TQxPanel::SetShowBottomBorder(bool AValue)
{
    FShowBottomBorder = AValue;
    update();
}
void TQxPanel::SetShowLeftBorder(bool AValue)
{
    FShowLeftBorder = AValue;
    update();
}
void TQxPanel::SetShowRigthBorder(bool AValue)
{
    FShowRigthBorder = AValue;
    update();
}

void TQxPanel::SetCaption(const QString& AValue)
{
    FCaption = AValue;
    update();
}

void TQxPanel::SetCaptionAlignment(Qt::Alignment AValue)
{
    FCaptionAlignment = AValue;
    update();
}

void TQxPanel::SetGradientColorStart(TColor AValue)
{
    FGradientColorStart = AValue;
    ApplyStyle();
}

void TQxPanel::SetGradientColorStop(TColor AValue)
{
    FGradientColorStop = AValue;
    ApplyStyle();
}

void TQxPanel::SetGradientsOn(bool AValue)
{
    FGradientsOn = AValue;
    ApplyStyle();
}

// While an office style is on, its colours hold whatever a caller set.
void TQxPanel::ApplyStyle()
{
    if (FOffice2003CaptionStyle || FOffice2003SectionStyle) {
        const TqxOfficeColorsRecord colors = TqxOfficeColors::GetColors();
        // The gradient switch is forced on as well, because paintEvent fills the background only
        // when it is set.
        FGradientsOn = true;
        FGradientColorStart = FOffice2003CaptionStyle ? colors.CaptionColor : colors.SectionColor;
        FGradientColorStop = FOffice2003CaptionStyle ? colors.CaptionColorTo : colors.SectionColorTo;
        ApplyFontColor();
    }
    update();
}

void TQxPanel::ApplyFontColor()
{
    // Stops a font change that arrives while the colours are being handed out from starting a
    // second pass.
    if (FDoingFontChanged)
        return;
    FDoingFontChanged = true;
    if (FOffice2003SectionStyle)
        FFontColor = TQxDxSkins::SkinColor(QStringLiteral("ContentText"), PaletteColor(QPalette::WindowText));
    else if (FOffice2003CaptionStyle)
        FFontColor = TQxDxSkins::SkinColor(QStringLiteral("NavPaneHeaderText"), TqxOfficeColors::GetCaptionFontColor());
    if (FOffice2003CaptionStyle || FOffice2003SectionStyle) {
        SetTextColor(this, Q(FFontColor));
        // Only direct children are visited. The list also holds layouts and other non-widgets, so
        // the type test is what makes the cast valid.
        for (QObject* child : children())
            if (child->isWidgetType())
                SetTextColor(static_cast<QWidget*>(child), Q(FFontColor));
    }
    FDoingFontChanged = false;
}

bool TQxPanel::event(QEvent* AEvent)
{
    // The office colours are copies taken when the style was applied, so a new skin has no effect
    // on them until ApplyStyle fetches them again. Without an office style this amounts to a
    // repaint.
    if (TqxMessageEvent* message = TqxMessageEvent::From(AEvent); message && message->Msg() == QXM_SKIN_CHANGED) {
        ApplyStyle();
        return true;
    }
    return QFrame::event(AEvent);
}

void TQxPanel::changeEvent(QEvent* AEvent)
{
    QFrame::changeEvent(AEvent);
    if (AEvent->type() == QEvent::FontChange)
        ApplyFontColor();
}

void TQxPanel::childEvent(QChildEvent* AEvent)
{
    QFrame::childEvent(AEvent);
    // Covers children added after the style was applied. ChildPolished is used because at
    // ChildAdded the child may not be fully constructed yet.
    if (AEvent->type() == QEvent::ChildPolished && (FOffice2003CaptionStyle || FOffice2003SectionStyle) &&
        AEvent->child()->isWidgetType())
        SetTextColor(static_cast<QWidget*>(AEvent->child()), Q(FFontColor));
}

QRect TQxPanel::ElementRect() const
{
    constexpr int Hidden = 5;  // a hidden border lies outside the panel
    // Moving an edge outwards lets the widget's clipping hide its border line. With only the top
    // border hidden, a panel 30 pixels high gets a rectangle from y = -5 to 29.
    return rect().adjusted(FShowLeftBorder ? 0 : -Hidden, FShowTopBorder ? 0 : -Hidden, FShowRigthBorder ? 0 : Hidden,
                           FShowBottomBorder ? 0 : Hidden);
}

// Widens the element rectangle on the opposite side, so that vertical centring ignores the hidden
// border. For a panel 30 pixels high with only the bottom hidden, the element spans 0 to 34 and
// the text rectangle -5 to 34, whose middle, 14.5, is also that of 0 to 29. With both or neither
// hidden the rectangle is symmetric already.
QRect TQxPanel::CaptionTextRect() const
{
    QRect r = ElementRect();
    // With one of top and bottom hidden, the text still sits in the middle of the panel.
    if (FShowTopBorder && !FShowBottomBorder)
        r.setTop(r.top() - 5);
    else if (!FShowTopBorder && FShowBottomBorder)
        r.setBottom(r.bottom() + 5);
    return r;
}

void TQxPanel::paintEvent(QPaintEvent* AEvent)
{
    // QFrame::paintEvent is not called, so the panel draws its own borders and the frame shape set
    // on it does not show.
    Q_UNUSED(AEvent);
    QPainter painter(this);
    const bool skinElement = TQxDxSkins::HasSkinColor(QStringLiteral("NavPaneHeader"));
    if (FOffice2003CaptionStyle && skinElement) {
        const QRect r = ElementRect();
        const TColor from = TQxDxSkins::SkinColor(QStringLiteral("NavPaneHeader"), clBtnFace);
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        gradient.setColorAt(0, Q(from));
        // The start colour is passed as the default for the end colour, so a skin that names only
        // the first gives an even fill.
        gradient.setColorAt(1, Q(TQxDxSkins::SkinColor(QStringLiteral("NavPaneHeaderTo"), from)));
        painter.fillRect(r, gradient);
        painter.setPen(Q(TqxOfficeColors::GetBorderColor()));
        // A one-pixel pen draws the right and bottom edges of a rectangle one pixel beyond its
        // size, hence the reduction by one to stay inside.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(Q(FFontColor));
        painter.drawText(CaptionTextRect(), int(FCaptionAlignment), FCaption);
        return;
    }
    if (FNoSkin)
        return;
    if (FGradientsOn) {
        QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
        gradient.setColorAt(0, Q(FGradientColorStart));
        gradient.setColorAt(1, Q(FGradientColorStop));
        painter.fillRect(rect(), gradient);
    }
    painter.setPen(Q(TqxOfficeColors::GetBorderColor()));
    const QRect r = rect().adjusted(0, 0, -1, -1);
    if (FShowTopBorder)
        painter.drawLine(r.topLeft(), r.topRight());
    if (FShowBottomBorder)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (FShowLeftBorder)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (FShowRigthBorder)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (!FCaption.isEmpty()) {
        // Uses the palette rather than FFontColor, which is set only for the office styles;
        // ApplyFontColor has written that colour into the palette by then, so both agree.
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), int(FCaptionAlignment), FCaption);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// TqxGroupLine

TqxGroupLine::TqxGroupLine(QWidget* AParent) : QWidget(AParent)
{
    resize(120, height());
    // Fixes the height only, so the default width of 120 set just before stays adjustable.
    UpdateHeight();
}

void TqxGroupLine::SetCaption(const QString& AValue)
{
    FCaption = AValue;
    update();
}
void TqxGroupLine::SetLabelLeft(int AValue)
{
    FLabelLeft = AValue;
    update();
}
void TqxGroupLine::SetAddSpacesBeforeLabelCaption(int AValue)
{
    FAddSpacesBeforeLabelCaption = AValue;
    update();
}
void TqxGroupLine::SetAddSpacesAfterLabelCaption(int AValue)
{
    FAddSpacesAfterLabelCaption = AValue;
    update();
}

QString TqxGroupLine::LabelText() const
{
    return QString(FAddSpacesBeforeLabelCaption, ' ') + FCaption + QString(FAddSpacesAfterLabelCaption, ' ');
}

void TqxGroupLine::UpdateHeight()
{
    // An empty caption is measured as one blank, so the line keeps a height that follows the font.
    const QString text = FCaption.isEmpty() ? QStringLiteral(" ") : LabelText();
    setFixedHeight(fontMetrics().boundingRect(QRect(0, 0, 10000, 1000), Qt::TextExpandTabs, text).height() + 1);
}

void TqxGroupLine::changeEvent(QEvent* AEvent)
{
    QWidget::changeEvent(AEvent);
    // The height is fixed from the font metrics and would stay at the old font's size without
    // this.
    if (AEvent->type() == QEvent::FontChange)
        UpdateHeight();
    if (AEvent->type() == QEvent::LayoutDirectionChange)
        update();
}

void TqxGroupLine::paintEvent(QPaintEvent* AEvent)
{
    Q_UNUSED(AEvent);
    QPainter painter(this);
    const QString text = LabelText();
    const int textWidth = fontMetrics().horizontalAdvance(text) + 1;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // In right-to-left mode the picture is mirrored.
    const auto x = [&](int AX) { return rightToLeft ? width() - 1 - AX : AX; };
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect textRect(rightToLeft ? width() - FLabelLeft - textWidth : FLabelLeft, 0, textWidth, height());
    painter.drawText(textRect, Qt::TextExpandTabs | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft), text);
    // A dark line with a light one directly below looks engraved. Two rows are needed, so 2 is
    // taken off before halving: a height of 17 gives rows 7 and 8.
    const int y = (height() - 2) / 2;
    const QColor shadow = palette().color(QPalette::Dark), light = palette().color(QPalette::Light);
    painter.setPen(shadow);
    painter.drawLine(x(0), y, x(FLabelLeft - 2), y);
    painter.drawLine(x(FLabelLeft + textWidth + 2), y, x(width() - 1), y);
    painter.setPen(light);
    painter.drawLine(x(0), y + 1, x(FLabelLeft), y + 1);
    painter.drawLine(x(FLabelLeft + textWidth + 2), y + 1, x(width() - 1), y + 1);
}

// ---------------------------------------------------------------------------------------------------------------
// TqxSepLine

TqxSepLine::TqxSepLine(QWidget* AParent) : QFrame(AParent)
{
    resize(60, 2);
    SetOrientation(sloHorizontal);
}

// The size limits pin the thickness to 2 pixels and leave the length free. After a turn the new
// length is the old thickness, so a length of 2 or less becomes 60: a horizontal 60 by 2 line
// turns into 2 by 60. Setting the same orientation again keeps a longer length.
void TqxSepLine::SetOrientation(TqxSepLineOrientation AValue)
{
    FOrientation = AValue;
    setFrameShadow(QFrame::Sunken);
    if (AValue == sloHorizontal) {
        setFrameShape(QFrame::HLine);
        setMinimumSize(0, 2);
        setMaximumSize(QWIDGETSIZE_MAX, 2);
        resize(width() <= 2 ? 60 : width(), 2);
    } else {
        setFrameShape(QFrame::VLine);
        setMinimumSize(2, 0);
        setMaximumSize(2, QWIDGETSIZE_MAX);
        resize(2, height() <= 2 ? 60 : height());
    }
}

void TqxSepLine::SetOfficeSectionStyle(bool AValue)
{
    FOfficeSectionStyle = AValue;
    update();
}

void TqxSepLine::paintEvent(QPaintEvent* AEvent)
{
    // The default look is QFrame's own sunken line; the section style instead fills the 2 pixels
    // of thickness with two adjacent lines in the separator colours.
    if (!FOfficeSectionStyle) {
        QFrame::paintEvent(AEvent);
        return;
    }
    QPainter painter(this);
    painter.setPen(Q(TqxOfficeColors::GetSeparatorColor()));
    if (FOrientation == sloHorizontal)
        painter.drawLine(0, 0, width() - 1, 0);
    else
        painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(Q(TqxOfficeColors::GetSeparatorColorTo()));
    if (FOrientation == sloHorizontal)
        painter.drawLine(0, 1, width() - 1, 1);
    else
        painter.drawLine(1, 0, 1, height() - 1);
}

// ---------------------------------------------------------------------------------------------------------------
// TqxTreeView, TqxCheckTree

TqxTreeView::TqxTreeView(QWidget* AParent) : QTreeWidget(AParent) { setHeaderHidden(true); }

void TqxTreeView::SetNoScroll(bool AValue)
{
    FNoScroll = AValue;
    const Qt::ScrollBarPolicy policy = AValue ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

int TqxTreeView::GetBestHeight() const
{
    // With no item there is no row to measure, so a fixed height is returned.
    if (topLevelItemCount() == 0)
        return 25;
    // The first row's height stands for every row, and children of collapsed items count too, so
    // the result is the height of the fully expanded tree. Ten nodes at 18 pixels, a scroll bar of
    // 14 and a frame width of 1 give 180 + 14 + 2 = 196.
    int height = rowHeight(indexFromItem(topLevelItem(0))) * TreeNodeCount(this);
    // Room for the horizontal scroll bar is needed only while scroll bars may appear.
    if (!FNoScroll)
        height += ScrollBarHeight(this);
    if (frameShape() != QFrame::NoFrame)
        height += 2 * frameWidth();
    return height;
}

TqxCheckTree::TqxCheckTree(QWidget* AParent) : QTreeWidget(AParent) { setHeaderHidden(true); }

// Works on the items present at the time of the call; items added later are not touched by it.
void TqxCheckTree::SetShowCheck(bool AValue)
{
    FShowCheck = AValue;
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it) {
        QTreeWidgetItem* item = *it;
        item->setFlags(AValue ? item->flags() | Qt::ItemIsUserCheckable : item->flags() & ~Qt::ItemIsUserCheckable);
        // Qt shows a check box only for an item with a valid check state. Items that already have
        // one keep it, so a repeated call with true loses no ticks, whereas switching off erases
        // the states and switching on again starts unchecked.
        if (AValue && !item->data(0, Qt::CheckStateRole).isValid())
            item->setCheckState(0, Qt::Unchecked);
        else if (!AValue)
            item->setData(0, Qt::CheckStateRole, QVariant());
    }
}

// Gives the larger of text row and check box height while boxes are shown: a row of 16 with an
// indicator of 20 counts as 20. An empty tree gives 0, which GetBestHeight never multiplies
// because it tests for that case first.
int TqxCheckTree::RowHeight() const
{
    if (topLevelItemCount() == 0)
        return 0;
    const int row = rowHeight(indexFromItem(topLevelItem(0)));
    if (!FShowCheck)
        return row;
    QStyleOptionButton option;
    const int check = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
    return std::max(row, check);
}

int TqxCheckTree::GetBestHeight() const
{
    if (topLevelItemCount() == 0)
        return 25;
    // Scroll bar room is added unconditionally here, unlike in TqxTreeView, where it depends on
    // FNoScroll.
    int height = RowHeight() * TreeNodeCount(this) + ScrollBarHeight(this);
    if (frameShape() != QFrame::NoFrame)
        height += 2 * frameWidth();
    return height;
}

// ---------------------------------------------------------------------------------------------------------------

TqxCtrlPanel::TqxCtrlPanel(QWidget* AParent) : QFrame(AParent) { setFrameShape(QFrame::NoFrame); }

TqxSeparator::TqxSeparator(QWidget* AParent) : QFrame(AParent)
{
    // Shape and shadow together make QFrame draw an engraved horizontal line. Unlike TqxSepLine,
    // no size limits are set here, so the height is left to the layout or the caller.
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}
