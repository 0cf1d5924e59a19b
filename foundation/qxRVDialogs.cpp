/*
 * Builds the rich text dialogs in code and moves values between their controls and plain records.
 * The static Execute functions show a form and write to the caller's variables only after OK, so
 * Cancel leaves them untouched. The paragraph form keeps most of its state in the controls, with
 * Load and Values converting each way; the background form keeps it in FValues and redraws from
 * there. The find dialog works directly on an editor and shares its last text and flags across the
 * whole program.
 */
#include "qxRVDialogs.h"

#include "DialogFactory.h"
#include "FoundationLog.h"
#include "MsgBoxUtils.h"
#include "qxForms.h"
#include "qxIniFile.h"
#include "qxRSStore.h"
#include "qxRichViewUtils.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Runs ACode through Application::Guarded each time the signal comes. ASender must really be a
// QAbstractButton, since the static_cast does not check it. The lambda may leave out the signal's
// bool, and the connection ends when AContext is destroyed, so ACode can capture that object.
template <class F>
void Guard(QObject* ASender, void (QAbstractButton::*ASignal)(bool), QObject* AContext, F ACode)
{
    QObject::connect(static_cast<QAbstractButton*>(ASender), ASignal, AContext,
                     [ACode] { Application::Guarded(ACode); });
}

template <class F>
void OnClick(QPushButton* AButton, QObject* AContext, F ACode)
{
    Guard(AButton, &QAbstractButton::clicked, AContext, ACode);
}

// OK and Cancel at the bottom of a dialog; AExtra sits at their left.
QDialogButtonBox* OkCancel(TqxBaseForm* AForm, QPushButton* AExtra = nullptr)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, AForm);
    buttons->setObjectName(QStringLiteral("btnsOkCancel"));
    // ResetRole emits neither accepted nor rejected, so a click on the extra button leaves the
    // dialog open.
    if (AExtra)
        buttons->addButton(AExtra, QDialogButtonBox::ResetRole);
    // Both answers end as a modal result, which the Execute functions compare with mrOk after
    // ShowModal.
    QObject::connect(buttons, &QDialogButtonBox::accepted, AForm, [AForm] { AForm->SetModalResult(mrOk); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, AForm, [AForm] { AForm->SetModalResult(mrCancel); });
    return buttons;
}

QSpinBox* Spin(QWidget* AParent, const char* AName, int AMin, int AMax)
{
    auto* spin = new QSpinBox(AParent);
    spin->setObjectName(QLatin1String(AName));
    // The range also clamps every later setValue: an indent of 2500 loaded into a box of 0 to 2000
    // shows as 2000, and is read back as 2000.
    spin->setRange(AMin, AMax);
    return spin;
}

// Returns the widget in its own type, so that a new widget can be named and assigned to a typed
// member in one expression.
template <class T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

// A label whose "&" letter focuses its control.
QLabel* Caption(QWidget* AParent, const char* AName, const QString& AText, QWidget* ABuddy)
{
    auto* label = Named(new QLabel(AText, AParent), AName);
    label->setBuddy(ABuddy);
    return label;
}

// The position is the combo index that Load, Values and the line spacing handlers test: 0 to 2 are
// fixed percentages, 3 and 4 are pixel heights, 5 is a free multiple. A new entry in the middle
// would shift them all.
const char* const LineSpacingNames[] = {"Single", "1.5 lines", "Double", "At least", "Exactly", "Multiple"};
// The position becomes the button id, which Values casts to TRVAlignment, so the order must follow
// that enum.
const char* const AlignmentNames[] = {"&Left", "&Right", "&Center", "&Justify"};
// The position becomes the button id, which is cast to TBackgroundStyle. The loop over the radio
// buttons starts at 1, so the first text gets no button.
const char* const PositionNames[] = {"(no picture)", "Stretched", "Tiled",       "Tiled and scrolled", "Centered",
                                     "Top left",     "Top right", "Bottom left", "Bottom right"};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Paragraph

TfrmRVPara::TfrmRVPara(QWidget* AOwner, const TRVParaValues& AValues, bool AWithTabs) : TqxBaseForm(AOwner)
{
    setObjectName(QStringLiteral("frmRVPara"));
    setWindowTitle(QStringLiteral("Paragraph"));
    auto* layout = new QVBoxLayout(this);
    pcPara = Named(new QTabWidget(this), "pcPara");
    layout->addWidget(pcPara);

    // Indents and Spacing
    auto* page = Named(new QWidget(pcPara), "tsIndents");
    auto* grid = new QGridLayout(page);
    auto* gbAlign = Named(new QGroupBox(QStringLiteral(" Alignment "), page), "gbAlignment");
    auto* alignLayout = new QHBoxLayout(gbAlign);
    rgAlignment = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(AlignmentNames[i]), gbAlign);
        radio->setObjectName(QStringLiteral("rbAlign%1").arg(i));
        rgAlignment->addButton(radio, i);
        alignLayout->addWidget(radio);
    }
    grid->addWidget(gbAlign, 0, 0, 1, 2);

    auto* gbIndents = Named(new QGroupBox(QStringLiteral(" Indents "), page), "gbIndents");
    auto* indents = new QFormLayout(gbIndents);
    seLeftIndent = Spin(gbIndents, "seLeftIndent", 0, 2000);
    seRightIndent = Spin(gbIndents, "seRightIndent", 0, 2000);
    // Holds only the size of the first-line indent, hence the range from 0; the sign comes from
    // cmbFirstLine.
    seFirstIndent = Spin(gbIndents, "seFirstIndent", 0, 2000);
    cmbFirstLine = Named(new QComboBox(gbIndents), "cmbFirstLine");
    // Load and Values go by these positions: 1 stands for a negative first-line indent, 2 for a
    // positive one.
    cmbFirstLine->addItems({QStringLiteral("(none)"), QStringLiteral("Hanging"), QStringLiteral("Indented")});
    indents->addRow(Caption(gbIndents, "lblLeft", QStringLiteral("L&eft:"), seLeftIndent), seLeftIndent);
    indents->addRow(Caption(gbIndents, "lblRight", QStringLiteral("Ri&ght:"), seRightIndent), seRightIndent);
    indents->addRow(Caption(gbIndents, "lblFirst", QStringLiteral("&First line:"), cmbFirstLine), cmbFirstLine);
    indents->addRow(Caption(gbIndents, "lblFirstBy", QStringLiteral("b&y:"), seFirstIndent), seFirstIndent);
    grid->addWidget(gbIndents, 1, 0);

    auto* gbSpacing = Named(new QGroupBox(QStringLiteral(" Spacing "), page), "gbSpacing");
    auto* spacing = new QFormLayout(gbSpacing);
    seSpaceBefore = Spin(gbSpacing, "seSpaceBefore", 0, 2000);
    seSpaceAfter = Spin(gbSpacing, "seSpaceAfter", 0, 2000);
    cmbLineSpacing = Named(new QComboBox(gbSpacing), "cmbLineSpacing");
    for (const char* name : LineSpacingNames)
        cmbLineSpacing->addItem(QString::fromLatin1(name));
    // One box serves two units: a multiple such as 1.3 when "Multiple" is chosen, a height in
    // pixels for "At least" and "Exactly".
    seLineSpacingBy = Named(new QDoubleSpinBox(gbSpacing), "seLineSpacingBy");
    seLineSpacingBy->setRange(0, 500);
    seLineSpacingBy->setDecimals(1);
    spacing->addRow(Caption(gbSpacing, "lblBefore", QStringLiteral("&Before:"), seSpaceBefore), seSpaceBefore);
    spacing->addRow(Caption(gbSpacing, "lblAfter", QStringLiteral("&After:"), seSpaceAfter), seSpaceAfter);
    spacing->addRow(Caption(gbSpacing, "lblLineSpacing", QStringLiteral("Line &spacing:"), cmbLineSpacing),
                    cmbLineSpacing);
    spacing->addRow(Caption(gbSpacing, "lblBy", QStringLiteral("b&y:"), seLineSpacingBy), seLineSpacingBy);
    grid->addWidget(gbSpacing, 1, 1);

    auto* outline = new QHBoxLayout;
    cmbOutlineLevel = Named(new QComboBox(page), "cmbOutlineLevel");
    // With "Body Text" at 0 and "Level n" at n, the combo index is the outline level itself and
    // needs no conversion.
    cmbOutlineLevel->addItem(QStringLiteral("Body Text"));
    for (int i = 1; i <= 9; ++i)
        cmbOutlineLevel->addItem(QStringLiteral("Level %1").arg(i));
    outline->addWidget(Caption(page, "lblOutline", QStringLiteral("&Outline level:"), cmbOutlineLevel));
    outline->addWidget(cmbOutlineLevel);
    outline->addStretch();
    grid->addLayout(outline, 2, 0, 1, 2);
    auto* gbSample = Named(new QGroupBox(QStringLiteral(" Sample "), page), "gbSample");
    auto* sampleLayout = new QVBoxLayout(gbSample);
    pbSample = Named(new QTextEdit(gbSample), "pbSample");
    pbSample->setReadOnly(true);
    pbSample->setFixedHeight(110);
    // Keeps the read-only sample out of the tab order.
    pbSample->setFocusPolicy(Qt::NoFocus);
    sampleLayout->addWidget(pbSample);
    grid->addWidget(gbSample, 3, 0, 1, 2);
    pcPara->addTab(page, QStringLiteral(" Indents and Spacing "));

    // Tabs
    auto* tabs = Named(new QWidget(pcPara), "tsTabs");
    auto* tabsGrid = new QGridLayout(tabs);
    seTabPosition = Spin(tabs, "seTabPosition", 0, 2000);
    lstTabs = Named(new QListWidget(tabs), "lstTabs");
    auto* gbTabAlign = Named(new QGroupBox(QStringLiteral(" Alignment "), tabs), "gbTabAlign");
    auto* tabAlignLayout = new QVBoxLayout(gbTabAlign);
    rgTabAlign = new QButtonGroup(this);
    const char* const tabAligns[] = {"&Left", "&Right", "&Center", "&Decimal"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(tabAligns[i]), gbTabAlign);
        radio->setObjectName(QStringLiteral("rbTabAlign%1").arg(i));
        rgTabAlign->addButton(radio, i);
        tabAlignLayout->addWidget(radio);
    }
    // Load does not touch this group, so the first choice has to be made here.
    rgTabAlign->button(0)->setChecked(true);
    auto* gbLeader = Named(new QGroupBox(QStringLiteral(" Leader "), tabs), "gbLeader");
    auto* leaderLayout = new QVBoxLayout(gbLeader);
    auto* noLeader = Named(new QRadioButton(QStringLiteral("(none)"), gbLeader), "rbLeaderNone");
    noLeader->setChecked(true);
    leaderLayout->addWidget(noLeader);
    auto* btnSetTab = Named(new QPushButton(QStringLiteral("&Set"), tabs), "btnSetTab");
    auto* btnDeleteTab = Named(new QPushButton(QStringLiteral("&Delete"), tabs), "btnDeleteTab");
    auto* btnDeleteAllTabs = Named(new QPushButton(QStringLiteral("Delete all"), tabs), "btnDeleteAllTabs");
    lblTabsToDelete = Named(new QLabel(tabs), "lblTabsToDelete");
    tabsGrid->addWidget(Caption(tabs, "lblTabPosition", QStringLiteral("&Tab stop position:"), seTabPosition), 0, 0);
    tabsGrid->addWidget(seTabPosition, 1, 0);
    tabsGrid->addWidget(lstTabs, 2, 0, 3, 1);
    tabsGrid->addWidget(gbTabAlign, 1, 1, 2, 1);
    tabsGrid->addWidget(gbLeader, 3, 1);
    auto* tabButtons = new QHBoxLayout;
    tabButtons->addWidget(btnSetTab);
    tabButtons->addWidget(btnDeleteTab);
    tabButtons->addWidget(btnDeleteAllTabs);
    tabsGrid->addLayout(tabButtons, 5, 0, 1, 2);
    tabsGrid->addWidget(Named(new QLabel(QStringLiteral("Tab stops to be cleared:"), tabs), "lblToDelete"), 6, 0);
    tabsGrid->addWidget(lblTabsToDelete, 6, 1);
    // The controls of the page are made in either case, because Load fills lstTabs and
    // lblTabsToDelete without asking. A page that is not added remains a child of the tab widget,
    // and hiding it keeps it from showing there.
    if (AWithTabs)
        pcPara->addTab(tabs, QStringLiteral(" Tabs "));
    else
        tabs->hide();

    // Text Flow
    auto* flow = Named(new QWidget(pcPara), "tsTextFlow");
    auto* flowLayout = new QVBoxLayout(flow);
    auto* gbPagination = Named(new QGroupBox(QStringLiteral(" Pagination "), flow), "gbPagination");
    auto* pagination = new QVBoxLayout(gbPagination);
    cbKeepLinesTogether =
        Named(new QCheckBox(QStringLiteral("Keep lines &together"), gbPagination), "cbKeepLinesTogether");
    cbKeepWithNext = Named(new QCheckBox(QStringLiteral("Keep with &next"), gbPagination), "cbKeepWithNext");
    pagination->addWidget(cbKeepLinesTogether);
    pagination->addWidget(cbKeepWithNext);
    flowLayout->addWidget(gbPagination);
    flowLayout->addStretch();
    pcPara->addTab(flow, QStringLiteral(" Text Flow "));

    btnSetAsDefault =
        Named(new QPushButton(TqxRSStore::Sole().Get(QStringLiteral("SetAsDefault")), this), "btnSetAsDefault");
    layout->addWidget(OkCancel(this, btnSetAsDefault));

    // The values go in before the signals are connected, so this first filling runs no handler.
    // Later calls of Load rely on FUpdating for that.
    Load(AValues);
    const auto changed = [this] { UpdateSample(); };
    // These three boxes affect nothing but the sample; the controls connected below also adjust
    // one another.
    for (QSpinBox* spin : {seRightIndent, seSpaceBefore, seSpaceAfter})
        connect(spin, &QSpinBox::valueChanged, this, changed);
    connect(seFirstIndent, &QSpinBox::valueChanged, this, [this] { FirstIndentChanged(); });
    connect(seLeftIndent, &QSpinBox::valueChanged, this, [this] { LeftIndentChanged(); });
    connect(cmbFirstLine, &QComboBox::currentIndexChanged, this, [this] { FirstIndentChanged(); });
    connect(cmbLineSpacing, &QComboBox::currentIndexChanged, this, [this] { LineSpacingChosen(); });
    connect(seLineSpacingBy, &QDoubleSpinBox::valueChanged, this, [this] { LineSpacingTyped(); });
    // idClicked comes from the user's clicks only, so setChecked in Load does not raise it.
    connect(rgAlignment, &QButtonGroup::idClicked, this, changed);
    OnClick(btnSetAsDefault, this, [this] { SetAsDefault(); });
    OnClick(btnSetTab, this, [this] {
        QTextOption::Tab tab;
        tab.position = seTabPosition->value();
        // Listed in the order of the radio buttons above, whose ids index this array.
        const QTextOption::TabType types[] = {QTextOption::LeftTab, QTextOption::RightTab, QTextOption::CenterTab,
                                              QTextOption::DelimiterTab};
        tab.type = types[std::max(0, rgTabAlign->checkedId())];
        // A decimal tab lines numbers up at the decimal sign of the current locale, a comma in
        // many of them.
        if (tab.type == QTextOption::DelimiterTab)
            tab.delimiter = QLocale().decimalPoint().at(0);
        // A stop already at this position is replaced, not doubled. The i-- makes the loop visit
        // the same index again, as removal has moved the next stop into it.
        for (int i = 0; i < FTabs.size(); ++i)
            if (FTabs[i].position == tab.position)
                FTabs.removeAt(i--);
        FTabs.append(tab);
        std::sort(FTabs.begin(), FTabs.end(), [](const auto& A, const auto& B) { return A.position < B.position; });
        // Load rebuilds the list from FTabs, while Values hands it the current state of the other
        // controls.
        Load(Values());
    });
    OnClick(btnDeleteTab, this, [this] {
        // Load adds one row for each stop in the order of FTabs, so the row is also the index
        // there. It is -1 when no row is current.
        const int row = lstTabs->currentRow();
        if (row < 0 || row >= FTabs.size())
            return;
        // takeAt removes the stop and returns it, so its position can be noted in the same step;
        // Load then lists the noted positions in lblTabsToDelete.
        FDeletedTabs << FTabs.takeAt(row).position;
        Load(Values());
    });
    OnClick(btnDeleteAllTabs, this, [this] {
        // The positions must be noted before the list is cleared.
        for (const QTextOption::Tab& tab : FTabs)
            FDeletedTabs << tab.position;
        FTabs.clear();
        Load(Values());
    });
}

void TfrmRVPara::Load(const TRVParaValues& AValues)
{
    // Silences the handlers while the controls are filled one by one. Without the flag a
    // half-loaded state could trigger the hanging indent rule and change an indent just set, and
    // the sample would be drawn many times.
    FUpdating = true;
    // Needs an alignment from 0 to 3, because button() gives null for an id that the group does
    // not have.
    rgAlignment->button(int(AValues.Alignment))->setChecked(true);
    seLeftIndent->setValue(AValues.LeftIndent);
    seRightIndent->setValue(AValues.RightIndent);
    seFirstIndent->setValue(std::abs(AValues.FirstIndent));
    // An indent of -20 shows as "Hanging" by 20, 20 as "Indented" by 20, and 0 as "(none)".
    cmbFirstLine->setCurrentIndex(AValues.FirstIndent < 0 ? 1 : AValues.FirstIndent > 0 ? 2 : 0);
    seSpaceBefore->setValue(AValues.SpaceBefore);
    seSpaceAfter->setValue(AValues.SpaceAfter);
    // Starts from "Multiple" with the percentage as a factor: 130 gives 1.3.
    int index = 5;
    double by = AValues.LineSpacing / 100.0;
    switch (AValues.LineSpacingType) {
    case rvlsPercent:
        // Only exactly 100, 150 and 200 percent have a name of their own; any other percentage
        // stays at "Multiple".
        index = AValues.LineSpacing == 100 ? 0 : AValues.LineSpacing == 150 ? 1 : AValues.LineSpacing == 200 ? 2 : 5;
        break;
    // Space between lines has no entry of its own. It shows as "At least", and Values then answers
    // rvlsLineHeightAtLeast for it.
    case rvlsSpaceBetween:
    case rvlsLineHeightAtLeast:
        index = 3;
        by = AValues.LineSpacing;
        break;
    case rvlsLineHeightExact:
        index = 4;
        by = AValues.LineSpacing;
        break;
    }
    cmbLineSpacing->setCurrentIndex(index);
    // The three named spacings show 0, so that a number above 0 typed later tells LineSpacingTyped
    // to switch to "Multiple".
    seLineSpacingBy->setValue(index < 3 ? 0 : by);
    // Keeps the index inside the ten entries: a level of 12 shows as "Level 9", a negative one as
    // "Body Text".
    cmbOutlineLevel->setCurrentIndex(std::clamp(AValues.OutlineLevel, 0, 9));
    FTabs = AValues.Tabs;
    lstTabs->clear();
    for (const QTextOption::Tab& tab : FTabs)
        lstTabs->addItem(QString::number(tab.position));
    QStringList deleted;
    for (double d : FDeletedTabs)
        deleted << QString::number(d);
    lblTabsToDelete->setText(deleted.join(QLatin1String(", ")));
    cbKeepLinesTogether->setChecked(AValues.KeepLinesTogether);
    cbKeepWithNext->setChecked(AValues.KeepWithNext);
    // Has to be cleared before UpdateSample, which returns at once while the flag is set.
    FUpdating = false;
    UpdateSample();
}

TRVParaValues TfrmRVPara::Values() const
{
    TRVParaValues values;
    // checkedId is -1 when no button is checked; max turns that into the first alignment.
    values.Alignment = TRVAlignment(std::max(0, rgAlignment->checkedId()));
    values.LeftIndent = seLeftIndent->value();
    values.RightIndent = seRightIndent->value();
    const int first = seFirstIndent->value();
    // "Hanging" with 20 gives -20 and "Indented" gives 20. With "(none)" the result is 0, whatever
    // number the box holds.
    values.FirstIndent = cmbFirstLine->currentIndex() == 1 ? -first : cmbFirstLine->currentIndex() == 2 ? first : 0;
    values.SpaceBefore = seSpaceBefore->value();
    values.SpaceAfter = seSpaceAfter->value();
    // The percentage cases set only LineSpacing and leave LineSpacingType as a new record has it;
    // the two height cases set both.
    switch (cmbLineSpacing->currentIndex()) {
    case 0: values.LineSpacing = 100; break;
    case 1: values.LineSpacing = 150; break;
    case 2: values.LineSpacing = 200; break;
    case 3:
        values.LineSpacingType = rvlsLineHeightAtLeast;
        // The box allows one decimal but the record keeps whole pixels, so 16.5 becomes 16.
        values.LineSpacing = int(seLineSpacingBy->value());
        break;
    case 4:
        values.LineSpacingType = rvlsLineHeightExact;
        values.LineSpacing = int(seLineSpacingBy->value());
        break;
    // Adding 0.5 rounds instead of cutting, so 1.3 gives 130 even if the product falls just below
    // it. The result is never under 50 percent: 0.2 gives 50, not 20.
    default: values.LineSpacing = std::max(50, int(seLineSpacingBy->value() * 100 + 0.5)); break;
    }
    values.OutlineLevel = cmbOutlineLevel->currentIndex();
    values.Tabs = FTabs;
    values.KeepLinesTogether = cbKeepLinesTogether->isChecked();
    values.KeepWithNext = cbKeepWithNext->isChecked();
    return values;
}

// Runs when either the size or the kind of the first-line indent changes. With "Hanging", a left
// indent of 10 and a first-line indent of 30, the left indent is raised to 30.
void TfrmRVPara::FirstIndentChanged()
{
    // Hanging: the left indent stays at least the first-line indent.
    if (!FUpdating && cmbFirstLine->currentIndex() == 1 && seLeftIndent->value() < seFirstIndent->value()) {
        // setValue calls LeftIndentChanged before it returns. The flag makes that call do nothing,
        // so the two handlers do not answer each other and the sample is drawn once, below.
        FUpdating = true;
        seLeftIndent->setValue(seFirstIndent->value());
        FUpdating = false;
    }
    UpdateSample();
}

// The same rule from the other side, where the box just edited wins: lowering the left indent from
// 30 to 10 also lowers a hanging indent of 30 to 10, instead of pushing the left indent up again.
void TfrmRVPara::LeftIndentChanged()
{
    if (!FUpdating && cmbFirstLine->currentIndex() == 1 && seFirstIndent->value() > seLeftIndent->value()) {
        FUpdating = true;
        seFirstIndent->setValue(seLeftIndent->value());
        FUpdating = false;
    }
    UpdateSample();
}

void TfrmRVPara::LineSpacingChosen()
{
    if (FUpdating)
        return;
    // The setValue calls below would otherwise run LineSpacingTyped and draw the sample an extra
    // time.
    FUpdating = true;
    const int index = cmbLineSpacing->currentIndex();
    // A named spacing clears the number. The others need one above 0, so an empty box gets a
    // starting value, while a number already there is kept.
    if (index < 3)
        seLineSpacingBy->setValue(0);
    else if (index < 5 && seLineSpacingBy->value() <= 0)
        seLineSpacingBy->setValue(16);  // this dialog works in pixels
    else if (index == 5 && seLineSpacingBy->value() <= 0)
        seLineSpacingBy->setValue(3);
    FUpdating = false;
    UpdateSample();
}

// Follows a typed number. "Single", "1.5 lines" and "Double" take no number, so typing one moves
// the choice to "Multiple": 1.2 typed at "Single" becomes "Multiple" 1.2, which Values gives as
// 120 percent. A 0 leaves the named choice alone.
void TfrmRVPara::LineSpacingTyped()
{
    if (FUpdating)
        return;
    if (cmbLineSpacing->currentIndex() < 3 && seLineSpacingBy->value() > 0) {
        // Changing the index calls LineSpacingChosen, which returns at once while the flag is set.
        FUpdating = true;
        cmbLineSpacing->setCurrentIndex(5);
        FUpdating = false;
    }
    UpdateSample();
}

void TfrmRVPara::UpdateSample()
{
    // Load and the handlers set several controls in a row; they clear the flag and call this again
    // when the state is complete.
    if (FUpdating)
        return;
    // Read from the controls, so the sample shows what OK would return at this moment.
    const TRVParaValues v = Values();
    pbSample->clear();
    QTextCursor cursor(pbSample->document());
    QTextCharFormat grey;
    grey.setForeground(Qt::gray);
    QTextCharFormat black;
    QFont small = font();
    small.setPointSize(6);
    grey.setFont(small);
    black.setFont(small);
    const QString filler = QStringLiteral("Previous paragraph. Previous paragraph. Previous paragraph.");
    cursor.insertText(filler, grey);
    // The middle paragraph at half scale, as a page would show it smaller.
    QTextBlockFormat middle;
    middle.setAlignment(TRichViewUtils::QtAlignment(v.Alignment));
    middle.setLeftMargin(v.LeftIndent / 2.0);
    middle.setRightMargin(v.RightIndent / 2.0);
    middle.setTextIndent(v.FirstIndent / 2.0);
    middle.setTopMargin(v.SpaceBefore / 2.0);
    middle.setBottomMargin(v.SpaceAfter / 2.0);
    // A percentage is relative to the font and stays as it is, while a height in pixels is halved
    // like the margins: 16 becomes 8.
    middle.setLineHeight(v.LineSpacingType == rvlsPercent ? v.LineSpacing : v.LineSpacing / 2.0,
                         TRichViewUtils::QtLineHeightType(v.LineSpacingType));
    cursor.insertBlock(middle);
    cursor.insertText(QStringLiteral("Sample text. Sample text. Sample text. Sample text. Sample text. Sample text. "
                                     "Sample text. Sample text. Sample text."),
                      black);
    // The empty format is needed because a block inserted without one takes over the margins,
    // alignment and line height of the paragraph before it.
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("Next paragraph. Next paragraph. Next paragraph."), grey);
}

// Asks first, then writes the alignment, indents and spacing to the shared edit options. Tab
// stops, outline level and the text flow boxes are not among the defaults. The options change at
// once, so a later Cancel does not take them back. Answers false when the user declines.
bool TfrmRVPara::SetAsDefault()
{
    if (!TMsgBoxUtils::ShowYesNo(TqxRSStore::Sole().Get(QStringLiteral("QuerySetDefaultParaAttributes")), mbrYes, this))
        return false;
    // The values as entered (the sample holds them at half scale, which loses one unit of odd values).
    const TRVParaValues v = Values();
    TqxRichViewEditOptions& options = TqxRichViewEditOptions::Sole();
    options.SetDefaultParaAlignment(v.Alignment);
    options.SetDefaultParaFirstIndent(v.FirstIndent);
    options.SetDefaultParaLeftIndent(v.LeftIndent);
    options.SetDefaultParaRightIndent(v.RightIndent);
    options.SetDefaultParaSpaceBefore(v.SpaceBefore);
    options.SetDefaultParaSpaceAfter(v.SpaceAfter);
    options.SetDefaultParaLineSpacing(v.LineSpacing);
    options.SetDefaultParaLineSpacingType(v.LineSpacingType);
    return true;
}

bool TfrmRVPara::Execute(QWidget* AOwner, TRVParaValues& AValues)
{
    TfrmRVPara form(AOwner, AValues);
    if (form.ShowModal() != mrOk)
        return false;
    AValues = form.Values();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Background

TfrmRVBack::TfrmRVBack(QWidget* AOwner, const TRVBackValues& AValues) : TqxBaseForm(AOwner), FValues(AValues)
{
    setObjectName(QStringLiteral("frmRVBack"));
    setWindowTitle(QStringLiteral("Background"));
    auto* layout = new QGridLayout(this);
    auto* colorRow = new QHBoxLayout;
    btnColor = Named(new QPushButton(this), "btnColor");
    btnColor->setFixedWidth(80);
    cbNoColor = Named(new QCheckBox(QStringLiteral("&None"), this), "cbNoColor");
    auto* lblColor = Named(new QLabel(QStringLiteral("&Color:"), this), "lblColor");
    lblColor->setBuddy(btnColor);
    colorRow->addWidget(lblColor);
    colorRow->addWidget(btnColor);
    colorRow->addWidget(cbNoColor);
    colorRow->addStretch();
    layout->addLayout(colorRow, 0, 0, 1, 2);

    auto* gbPicture = Named(new QGroupBox(QStringLiteral(" Background "), this), "gbBackground");
    auto* pictureLayout = new QGridLayout(gbPicture);
    imgPreview = Named(new QLabel(gbPicture), "imgPreview");
    imgPreview->setFixedSize(180, 130);
    imgPreview->setFrameShape(QFrame::Box);
    btnOpen = Named(new QPushButton(QStringLiteral("&Open..."), gbPicture), "btnOpen");
    btnSave = Named(new QPushButton(QStringLiteral("&Save..."), gbPicture), "btnSave");
    btnClear = Named(new QPushButton(QStringLiteral("&Clear"), gbPicture), "btnClear");
    pictureLayout->addWidget(imgPreview, 0, 0, 4, 1);
    pictureLayout->addWidget(btnOpen, 0, 1);
    pictureLayout->addWidget(btnSave, 1, 1);
    pictureLayout->addWidget(btnClear, 2, 1);
    layout->addWidget(gbPicture, 1, 0);

    auto* gbPosition = Named(new QGroupBox(QStringLiteral(" &Position "), this), "gbPosition");
    auto* positionLayout = new QVBoxLayout(gbPosition);
    rgPosition = new QButtonGroup(this);
    // The id is the style itself. No button has the id of bsNoBitmap, which UpdatePreview allows
    // for when it looks the button up.
    for (int i = 1; i <= 8; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(PositionNames[i]), gbPosition);
        radio->setObjectName(QStringLiteral("rbPosition%1").arg(i));
        rgPosition->addButton(radio, i);
        positionLayout->addWidget(radio);
    }
    layout->addWidget(gbPosition, 1, 1);
    btnPadding = Named(new QPushButton(QStringLiteral("P&adding..."), this), "btnPadding");
    layout->addWidget(btnPadding, 2, 0, Qt::AlignLeft);
    btnSetAsDefault =
        Named(new QPushButton(TqxRSStore::Sole().Get(QStringLiteral("SetAsDefault")), this), "btnSetAsDefault");
    layout->addWidget(OkCancel(this, btnSetAsDefault), 3, 0, 1, 2);

    OnClick(btnColor, this, [this] {
        TqxColorDialog dialog(this);
        // clNone is not a colour that could be shown as the current one, so the dialog then starts
        // from white.
        dialog.Color = FValues.Color == clNone ? clWhite : FValues.Color;
        if (dialog.Execute()) {
            FValues.Color = dialog.Color;
            UpdatePreview();
        }
    });
    Guard(cbNoColor, &QAbstractButton::toggled, this, [this] {
        // Ticking the box overwrites the colour with clNone, so clearing it cannot bring the old
        // one back and takes white. A colour that is already set is kept.
        if (cbNoColor->isChecked())
            FValues.Color = clNone;
        else if (FValues.Color == clNone)
            FValues.Color = clWhite;
        UpdatePreview();
    });
    OnClick(btnOpen, this, [this] {
        auto dialog = TDialogFactory::CreateOpenPictureDialog(this, QString());
        if (dialog->Execute())
            OpenPicture(dialog->FileName);
    });
    OnClick(btnSave, this, [this] {
        if (FValues.Picture.isNull()) {
            QApplication::beep();
            return;
        }
        auto dialog = TDialogFactory::CreateDialog<TqxSavePictureDialog>(
            this, QString(), QStringLiteral("Bitmaps (*.bmp)|*.bmp"), TDialogFactory::StandardSaveOptions);
        dialog->DefaultExt = QStringLiteral("bmp");
        // The format is given by name, so the file is written as a bitmap whatever extension the
        // user typed. The warning comes only when writing fails, not when the dialog is cancelled.
        if (dialog->Execute() && !FValues.Picture.save(dialog->FileName, "BMP"))
            TMsgBoxUtils::ShowWarning(TqxRSStore::Sole().Fmt(QStringLiteral("CannotOpenFileFmt"), {dialog->FileName}),
                                      this);
    });
    OnClick(btnClear, this, [this] {
        FValues.Picture = QImage();
        // Resetting the style with the picture lets the next OpenPicture start from tiled again.
        FValues.Style = bsNoBitmap;
        UpdatePreview();
    });
    connect(rgPosition, &QButtonGroup::idClicked, this, [this](int AId) {
        FValues.Style = TBackgroundStyle(AId);
        UpdatePreview();
    });
    OnClick(btnPadding, this, [this] {
        // The dialog edits this list, not FValues, so Cancel changes nothing. The order of the
        // fields is what ties them to the four assignments below. The preview does not show the
        // padding and needs no update.
        QList<TRVValuesForm::TField> fields = {{QStringLiteral("&Left:"), 0, 1000, FValues.LeftMargin},
                                               {QStringLiteral("&Top:"), 0, 1000, FValues.TopMargin},
                                               {QStringLiteral("&Right:"), 0, 1000, FValues.RightMargin},
                                               {QStringLiteral("&Bottom:"), 0, 1000, FValues.BottomMargin}};
        if (!TRVValuesForm::Execute(this, QStringLiteral("Padding"), fields))
            return;
        FValues.LeftMargin = fields[0].Value;
        FValues.TopMargin = fields[1].Value;
        FValues.RightMargin = fields[2].Value;
        FValues.BottomMargin = fields[3].Value;
    });
    OnClick(btnSetAsDefault, this, [this] { SetAsDefault(); });
    UpdatePreview();
}

// Takes the picture from a file. One that cannot be read as an image also drops the picture held
// so far, and the preview is redrawn before the warning appears. A good picture gets the tiled
// style if none was set, since bsNoBitmap would draw nothing.
bool TfrmRVBack::OpenPicture(const QString& AFile)
{
    QImageReader reader(AFile);
    const QImage image = reader.read();
    if (image.isNull()) {
        FValues.Picture = QImage();
        UpdatePreview();
        TMsgBoxUtils::ShowWarning(TqxRSStore::Sole().Get(QStringLiteral("ErrorImageFormat")), this);
        return false;
    }
    FValues.Picture = image;
    if (FValues.Style == bsNoBitmap)
        FValues.Style = bsTiled;
    UpdatePreview();
    return true;
}

// Brings the swatch, the None box, the preview and the position buttons in line with FValues, so
// it has to follow each change of colour, picture or style.
void TfrmRVBack::UpdatePreview()
{
    // Without a colour of its own the background is shown in the palette's base colour.
    const QColor color = FValues.Color == clNone ? palette().color(QPalette::Base) : ColorToQColor(FValues.Color);
    QPixmap swatch(40, 14);
    swatch.fill(color);
    btnColor->setIcon(swatch);
    btnColor->setIconSize(swatch.size());
    {
        // setChecked would otherwise emit toggled, whose handler calls this method again. The
        // inner braces end the blocking right after the box is set.
        const QSignalBlocker block(cbNoColor);
        cbNoColor->setChecked(FValues.Color == clNone);
    }
    QPixmap preview(imgPreview->size());
    preview.fill(color);
    if (!FValues.Picture.isNull()) {
        QPainter painter(&preview);
        const QRect area = preview.rect();
        const QImage picture = FValues.Picture;
        switch (FValues.Style) {
        case bsStretched: painter.drawImage(area, picture); break;
        case bsTiled:
        // A texture brush repeats the picture from the top left corner. Scrolling cannot be seen
        // in a still preview, so both tiled styles look alike.
        case bsTiledAndScrolled: painter.fillRect(area, QBrush(picture)); break;
        // Lays centre on centre: in the 180 by 130 area a picture of 80 by 30 starts at 50, 50. A
        // larger one gets a negative start and is cut off on both sides.
        case bsCentered: painter.drawImage(area.center() - picture.rect().center(), picture); break;
        case bsTopLeft: painter.drawImage(0, 0, picture); break;
        case bsTopRight: painter.drawImage(area.width() - picture.width(), 0, picture); break;
        case bsBottomLeft: painter.drawImage(0, area.height() - picture.height(), picture); break;
        case bsBottomRight:
            painter.drawImage(area.width() - picture.width(), area.height() - picture.height(), picture);
            break;
        case bsNoBitmap: break;
        }
    }
    imgPreview->setPixmap(preview);
    // A position can be chosen only while there is a picture to place.
    for (QAbstractButton* button : rgPosition->buttons())
        button->setEnabled(!FValues.Picture.isNull());
    // For bsNoBitmap no button is found, and the group keeps the mark it had.
    if (QAbstractButton* checked = rgPosition->button(int(FValues.Style)))
        checked->setChecked(true);
}

// Stores the background as the default for the edit options after a question. As in the paragraph
// form, this takes effect at once and a later Cancel does not undo it.
bool TfrmRVBack::SetAsDefault()
{
    if (!TMsgBoxUtils::ShowYesNo(TqxRSStore::Sole().Get(QStringLiteral("QuerySetDefaultBackAttributes")), mbrYes, this))
        return false;
    TqxRichViewEditOptions& options = TqxRichViewEditOptions::Sole();
    options.SetDefaultBackgroundColor(FValues.Color);
    options.SetDefaultBackgroundStyle(FValues.Style);
    QString bitmap;
    // The picture is written as a file beside the settings file, over an earlier one, and the
    // options keep only its path. Without a picture or a settings file, or when writing fails, the
    // path stays empty, yet the colour, style and margins are still stored.
    if (!FValues.Picture.isNull() && options.IniFile()) {
        bitmap =
            QFileInfo(options.IniFile()->FileName()).absoluteDir().filePath(QStringLiteral("DefaultBackground.bmp"));
        if (!FValues.Picture.save(bitmap, "BMP")) {
            qCWarning(lcFoundation) << "The default background picture was not written:" << bitmap;
            bitmap.clear();
        }
    }
    options.SetDefaultBackgroundBitmap(bitmap);
    options.SetDefaultLeftMargin(FValues.LeftMargin);
    options.SetDefaultTopMargin(FValues.TopMargin);
    options.SetDefaultRightMargin(FValues.RightMargin);
    options.SetDefaultBottomMargin(FValues.BottomMargin);
    return true;
}

bool TfrmRVBack::Execute(QWidget* AOwner, TRVBackValues& AValues)
{
    TfrmRVBack form(AOwner, AValues);
    if (form.ShowModal() != mrOk)
        return false;
    AValues = form.Values();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Table size, numbers, list style, paste format

TqxTableSizeForm::TqxTableSizeForm(QWidget* AOwner) : TqxBaseForm(AOwner)
{
    setObjectName(QStringLiteral("qxTableSizeForm"));
    setWindowTitle(QStringLiteral("New Table"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Starting both ranges at 1 means that the form cannot ask for a table without cells.
    edtColCount = Spin(this, "edtColCount", 1, 100);
    edtRowCount = Spin(this, "edtRowCount", 1, 100);
    edtColCount->setValue(3);
    edtRowCount->setValue(3);
    form->addRow(Caption(this, "lblColCount", QStringLiteral("Number of columns:"), edtColCount), edtColCount);
    form->addRow(Caption(this, "lblRowCount", QStringLiteral("Number of rows:"), edtRowCount), edtRowCount);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
    // Taken after the layout is filled, so the hint covers all controls; the window can then no
    // longer be resized.
    setFixedSize(sizeHint());
}

int TqxTableSizeForm::GetColCount() const { return edtColCount->value(); }

int TqxTableSizeForm::GetRowCount() const { return edtRowCount->value(); }

TRVValuesForm::TRVValuesForm(QWidget* AOwner, const QString& ACaption, const QList<TField>& AFields)
    : TqxBaseForm(AOwner)
{
    setObjectName(QStringLiteral("RVValuesForm"));
    setWindowTitle(ACaption);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (const TField& field : AFields) {
        auto* spin = new QSpinBox(this);
        // Must come before setValue: a new spin box allows 0 to 99, so a starting value of 500
        // would be cut to 99.
        spin->setRange(field.Min, field.Max);
        spin->setValue(field.Value);
        auto* label = new QLabel(field.Label, this);
        label->setBuddy(spin);
        form->addRow(label, spin);
        // Edits grows in the order of AFields, which lets Execute pair both lists by index.
        Edits << spin;
    }
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
}

bool TRVValuesForm::Execute(QWidget* AOwner, const QString& ACaption, QList<TField>& AFields)
{
    TRVValuesForm form(AOwner, ACaption, AFields);
    if (form.ShowModal() != mrOk)
        return false;
    // Only Value is written back; labels and limits stay as the caller gave them.
    for (int i = 0; i < AFields.size(); ++i)
        AFields[i].Value = form.Edits[i]->value();
    return true;
}

TRVListForm::TRVListForm(QWidget* AOwner, int AStyle) : TqxBaseForm(AOwner)
{
    setObjectName(QStringLiteral("RVListForm"));
    setWindowTitle(QStringLiteral("Bullets and Numbering"));
    auto* layout = new QVBoxLayout(this);
    lstStyles = Named(new QListWidget(this), "lstStyles");
    // Pairs each text with the value handed back to the caller. The built-in list styles of
    // QTextListFormat are all non-zero, which leaves 0 free for "no list".
    const QList<QPair<QString, int>> styles = {
        {QStringLiteral("(none)"), 0},
        {QStringLiteral("\u25CF Bullets"), QTextListFormat::ListDisc},
        {QStringLiteral("\u25CB Circles"), QTextListFormat::ListCircle},
        {QStringLiteral("\u25A0 Squares"), QTextListFormat::ListSquare},
        {QStringLiteral("1. 2. 3."), QTextListFormat::ListDecimal},
        {QStringLiteral("a. b. c."), QTextListFormat::ListLowerAlpha},
        {QStringLiteral("A. B. C."), QTextListFormat::ListUpperAlpha},
        {QStringLiteral("i. ii. iii."), QTextListFormat::ListLowerRoman},
        {QStringLiteral("I. II. III."), QTextListFormat::ListUpperRoman},
    };
    for (const auto& [name, style] : styles) {
        auto* item = new QListWidgetItem(name, lstStyles);
        item->setData(Qt::UserRole, style);
        // Marks the style in use. A style that is not in the table selects no row here.
        if (style == AStyle)
            lstStyles->setCurrentItem(item);
    }
    layout->addWidget(lstStyles);
    layout->addWidget(OkCancel(this));
}

bool TRVListForm::Execute(QWidget* AOwner, int& AStyle)
{
    TRVListForm form(AOwner, AStyle);
    // OK without a current row counts as no choice, and AStyle keeps its value.
    if (form.ShowModal() != mrOk || !form.lstStyles->currentItem())
        return false;
    AStyle = form.lstStyles->currentItem()->data(Qt::UserRole).toInt();
    return true;
}

TRVPasteSpecialForm::TRVPasteSpecialForm(QWidget* AOwner, const QStringList& AFormats) : TqxBaseForm(AOwner)
{
    setObjectName(QStringLiteral("RVPasteSpecialForm"));
    setWindowTitle(QStringLiteral("Paste Special"));
    auto* layout = new QVBoxLayout(this);
    lstFormats = Named(new QListWidget(this), "lstFormats");
    // The list has to exist before its label, which takes it as the buddy.
    layout->addWidget(Caption(this, "lblAs", QStringLiteral("&As:"), lstFormats));
    lstFormats->addItems(AFormats);
    // Lets OK take the first format straight away. With no formats there is no current row, and
    // Execute answers false.
    lstFormats->setCurrentRow(0);
    layout->addWidget(lstFormats);
    layout->addWidget(OkCancel(this));
}

bool TRVPasteSpecialForm::Execute(QWidget* AOwner, const QStringList& AFormats, int& AChosen)
{
    TRVPasteSpecialForm form(AOwner, AFormats);
    if (form.ShowModal() != mrOk || form.lstFormats->currentRow() < 0)
        return false;
    // The rows follow AFormats, so the row number is an index into the caller's list.
    AChosen = form.lstFormats->currentRow();
    return true;
}

TRVHyperlinkForm::TRVHyperlinkForm(QWidget* AOwner, const QString& AText, const QString& ATarget) : TqxBaseForm(AOwner)
{
    setObjectName(QStringLiteral("RVHyperlinkForm"));
    setWindowTitle(QStringLiteral("Hypertext Link"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edtText = Named(new QLineEdit(AText, this), "edtText");
    edtTarget = Named(new QLineEdit(ATarget, this), "edtTarget");
    edtText->setMinimumWidth(300);
    form->addRow(Caption(this, "lblText", QStringLiteral("&Text:"), edtText), edtText);
    form->addRow(Caption(this, "lblTarget", QStringLiteral("T&arget:"), edtTarget), edtTarget);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
}

bool TRVHyperlinkForm::Execute(QWidget* AOwner, QString& AText, QString& ATarget)
{
    TRVHyperlinkForm form(AOwner, AText, ATarget);
    if (form.ShowModal() != mrOk)
        return false;
    AText = form.edtText->text();
    // Blanks around the target are dropped, while the text is returned as typed. Emptying the
    // target still counts as OK, so a caller must expect an empty one.
    ATarget = form.edtTarget->text().trimmed();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Find and replace

QString& TRVFindDialog::LastText()
{
    // One text for the whole program: each new dialog starts with it, and the static FindNext
    // replaces it at every search.
    static QString text;
    return text;
}

QTextDocument::FindFlags& TRVFindDialog::LastFlags()
{
    static QTextDocument::FindFlags flags;
    return flags;
}

TRVFindDialog::TRVFindDialog(QWidget* AOwner, QTextEdit* AEditor, bool AReplace) : TqxBaseForm(AOwner), FEditor(AEditor)
{
    setObjectName(QStringLiteral("RVFindDialog"));
    setWindowTitle(AReplace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    // The dialog deletes itself when closed, so it has to be created with new and must not be used
    // after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QGridLayout(this);
    edtFindWhat = Named(new QLineEdit(LastText(), this), "edtFindWhat");
    edtReplaceWith = Named(new QLineEdit(this), "edtReplaceWith");
    layout->addWidget(Caption(this, "lblFindWhat", QStringLiteral("Fi&nd what:"), edtFindWhat), 0, 0);
    layout->addWidget(edtFindWhat, 0, 1);
    auto* lblReplace = Caption(this, "lblReplaceWith", QStringLiteral("Re&place with:"), edtReplaceWith);
    layout->addWidget(lblReplace, 1, 0);
    layout->addWidget(edtReplaceWith, 1, 1);
    cbMatchCase = Named(new QCheckBox(QStringLiteral("Match &case"), this), "cbMatchCase");
    cbWholeWord = Named(new QCheckBox(QStringLiteral("Find &whole words only"), this), "cbWholeWord");
    cbUp = Named(new QCheckBox(QStringLiteral("Search &up"), this), "cbUp");
    // Case and whole words are taken over from the last search. The direction is not, although
    // LastFlags holds it, so a new dialog starts searching downwards.
    cbMatchCase->setChecked(LastFlags() & QTextDocument::FindCaseSensitively);
    cbWholeWord->setChecked(LastFlags() & QTextDocument::FindWholeWords);
    layout->addWidget(cbMatchCase, 2, 1);
    layout->addWidget(cbWholeWord, 3, 1);
    layout->addWidget(cbUp, 4, 1);
    auto* buttons = new QVBoxLayout;
    btnFindNext = Named(new QPushButton(QStringLiteral("&Find Next"), this), "btnFindNext");
    btnReplace = Named(new QPushButton(QStringLiteral("&Replace"), this), "btnReplace");
    btnReplaceAll = Named(new QPushButton(QStringLiteral("Replace &All"), this), "btnReplaceAll");
    auto* btnClose = Named(new QPushButton(QStringLiteral("Close"), this), "btnClose");
    btnFindNext->setDefault(true);
    for (QPushButton* b : {btnFindNext, btnReplace, btnReplaceAll, btnClose})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons, 0, 2, 5, 1);
    // A plain Find dialog has the replace controls too, only hidden, so the code that uses them
    // needs no check for null.
    for (QWidget* w : {static_cast<QWidget*>(lblReplace), static_cast<QWidget*>(edtReplaceWith),
                       static_cast<QWidget*>(btnReplace), static_cast<QWidget*>(btnReplaceAll)})
        w->setVisible(AReplace);
    OnClick(btnFindNext, this, [this] { FindNext(); });
    OnClick(btnReplace, this, [this] { ReplaceOne(); });
    OnClick(btnReplaceAll, this, [this] { ReplaceAll(); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

QTextDocument::FindFlags TRVFindDialog::Flags() const
{
    QTextDocument::FindFlags flags;
    if (cbMatchCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (cbWholeWord->isChecked())
        flags |= QTextDocument::FindWholeWords;
    if (cbUp->isChecked())
        flags |= QTextDocument::FindBackward;
    return flags;
}

bool TRVFindDialog::FindNext(QTextEdit& AEditor, const QString& AText, QTextDocument::FindFlags AFlags, bool AQuiet)
{
    // Remembered before the test for an empty text, so a search for nothing also clears the last
    // text.
    LastText() = AText;
    LastFlags() = AFlags;
    if (AText.isEmpty())
        return false;
    // The search goes on from the end of the current selection, or from its start when searching
    // up, so the match just selected is not found again. It stops at the end of the document and
    // does not start over.
    const QTextCursor found = AEditor.document()->find(AText, AEditor.textCursor(), AFlags);
    if (found.isNull()) {
        // AQuiet drops only the message; the result is false either way.
        if (!AQuiet)
            TMsgBoxUtils::ShowInfo(QStringLiteral("Cannot find \"%1\".").arg(AText), AEditor.window());
        return false;
    }
    AEditor.setTextCursor(found);
    return true;
}

bool TRVFindDialog::FindNext() { return FEditor && FindNext(*FEditor, edtFindWhat->text(), Flags(), false); }

// Replaces the selected match, if there is one, and moves to the next. When the selection is
// something else, the click only searches, so the user sees each match before it is replaced. The
// result tells whether another match was found, not whether text was replaced.
bool TRVFindDialog::ReplaceOne()
{
    if (!FEditor || FEditor->isReadOnly())
        return false;
    QTextCursor cursor = FEditor->textCursor();
    // Compares as the search does; otherwise "Word", found for "word" without matching case, would
    // be passed over.
    const Qt::CaseSensitivity cs = cbMatchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (cursor.hasSelection() && cursor.selectedText().compare(edtFindWhat->text(), cs) == 0) {
        cursor.insertText(edtReplaceWith->text());
        // The insertion was made through a copy of the editor's cursor. Setting it back puts the
        // editor behind the new text, where FindNext goes on.
        FEditor->setTextCursor(cursor);
    }
    return FindNext();
}

int TRVFindDialog::ReplaceAll()
{
    if (!FEditor || FEditor->isReadOnly() || edtFindWhat->text().isEmpty())
        return 0;
    // The run starts at the top of the document, whatever the cursor or cbUp say. With the
    // backward flag, a search from position 0 would find nothing.
    const QTextDocument::FindFlags flags = Flags() & ~QTextDocument::FindBackward;
    QTextCursor cursor(FEditor->document());
    // Joins all replacements into one undo step. The block belongs to the document, so it also
    // covers the insertions made through the other cursor, and it must be closed before the method
    // returns.
    cursor.beginEditBlock();
    int count = 0;
    QTextCursor found = FEditor->document()->find(edtFindWhat->text(), 0, flags);
    while (!found.isNull()) {
        found.insertText(edtReplaceWith->text());
        ++count;
        // Continues behind the inserted text, so a replacement that contains the search text is
        // not searched again; replacing "a" with "aa" therefore comes to an end.
        found = FEditor->document()->find(edtFindWhat->text(), found, flags);
    }
    cursor.endEditBlock();
    TMsgBoxUtils::ShowInfo(QStringLiteral("%1 replacement(s) made.").arg(count), this);
    return count;
}
