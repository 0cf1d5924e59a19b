/*
 * Edits the default colour and font of desktop notes on a working state and previews it.
 * Initialize copies the stored options into the colour edit and FFont and remembers them as the
 * loaded values; each edit then changes only that state and repaints the preview. SaveData
 * compares the state with the loaded values and writes back what differs, so Initialize has to run
 * before it.
 */
#include "StickyNoteOptionsFrame.h"

#include "FontUtils.h"
#include "InfoTypeMgr.h"
#include "NavBarPanels.h"
#include "Options.h"
#include "qxColorEdit.h"
#include "qxCommonDialogs.h"
#include "qxForms.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TStickyNoteOptionsFrame::TStickyNoteOptionsFrame(QWidget* AOwner)
    : TOptionsBaseFrame(AOwner),
      edtDefaultBackColor(Named(new TqxColorEdit(this), "edtDefaultBackColor")),
      btnDefaultFont(Named(new QPushButton(QStringLiteral("Default &Font..."), this), "btnDefaultFont")),
      lblFontDescription(Named(new QLabel(this), "lblFontDescription")),
      lblPreview(Named(new QLabel(QStringLiteral("Desktop Note"), this), "lblPreview"))
{
    setObjectName(QStringLiteral("StickyNoteOptionsFrame"));
    // The preview's designed text shows twice, on two lines.
    lblPreview->setText(lblPreview->text() + '\n' + lblPreview->text());
    // A label does not fill its background by default; without this the Window colour that
    // ShowPreview sets would not be seen.
    for (QLabel* label : {lblFontDescription, lblPreview}) {
        label->setAutoFillBackground(true);
        label->setMargin(6);
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Default &background color:"), edtDefaultBackColor);
    form->addRow(QString(), btnDefaultFont);
    form->addRow(QStringLiteral("Preview:"), lblFontDescription);
    form->addRow(QString(), lblPreview);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    connect(edtDefaultBackColor, &TqxColorEdit::ColorChanged, this, [this] { ShowPreview(); });
    connect(btnDefaultFont, &QPushButton::clicked, this, [this] { Application::Guarded([this] { ChangeFont(); }); });
}

QString TStickyNoteOptionsFrame::GetTitle() const
{
    // The class is looked up by name at run time; when the lookup gives no class, the fixed
    // English title serves instead.
    const TInfoClass note =
        TInfoTypeMgr::GetInfoClass(TNavBarPanels::InfoTypeIDOfClassName(QStringLiteral("TStickyNote")));
    return note ? note->InfoTypePluralName() : QStringLiteral("Desktop Notes");
}

void TStickyNoteOptionsFrame::Initialize()
{
    const TOptions& options = TOptions::Sole();
    FLoadedColor = options.DefaultStickyNoteBackColor();
    options.GetDefaultStickyNoteFont(FFont);
    FLoadedFontText = TFontUtils::FontToString(FFont, true);
    // FFont is already filled here, because a ColorChanged signal from the edit runs ShowPreview,
    // which reads it.
    edtDefaultBackColor->SetColorValue(FLoadedColor);
    ShowPreview();
}

void TStickyNoteOptionsFrame::ShowPreview()
{
    lblFontDescription->setText(TFontUtils::GetFontDescription(FFont));
    for (QLabel* label : {lblFontDescription, lblPreview}) {
        label->setFont(FFont.Font);
        QPalette palette = label->palette();
        // A label draws its text in WindowText and its filled background in Window, so these two
        // roles carry the whole preview.
        palette.setColor(QPalette::WindowText, ColorToQColor(FFont.Color));
        palette.setColor(QPalette::Window, ColorToQColor(edtDefaultBackColor->ColorValue()));
        label->setPalette(palette);
    }
}

void TStickyNoteOptionsFrame::ChangeFont()
{
    TFontDialog dialog(this);
    // The dialog works on a copy: when it is cancelled, FFont and the preview stay as they were.
    dialog.Font = FFont;
    if (dialog.Execute()) {
        FFont = dialog.Font;
        ShowPreview();
    }
}

TOptionsKinds TStickyNoteOptionsFrame::SaveData()
{
    TOptions& options = TOptions::Sole();
    bool changed = false;
    if (edtDefaultBackColor->ColorValue() != FLoadedColor) {
        // The loaded value moves along with each write, so a second save without further edits
        // writes nothing and reports no change.
        FLoadedColor = edtDefaultBackColor->ColorValue();
        options.SetDefaultStickyNoteBackColor(FLoadedColor);
        changed = true;
    }
    const QString fontText = TFontUtils::FontToString(FFont, true);
    // Fonts are compared by their text form, and two texts that differ only in letter case count
    // as the same font.
    if (fontText.compare(FLoadedFontText, Qt::CaseInsensitive) != 0) {
        FLoadedFontText = fontText;
        options.SetDefaultStickyNoteFont(FFont);
        changed = true;
    }
    return changed ? TOptionsKinds{okStickyNote} : TOptionsKinds{};
}
