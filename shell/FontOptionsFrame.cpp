/*
 * Shows one group per font, built from a fixed table, and lets the user change each font on the
 * page before anything reaches the options. Initialize loads the fonts and remembers each as text;
 * the dialog and SetFont change only the page's copies; SaveData writes back those whose text has
 * changed. The table, the controls, the fonts and the remembered texts share one index, so their
 * order must stay the same.
 */
#include "FontOptionsFrame.h"

#include "FontUtils.h"
#include "KdRSStore.h"
#include "Options.h"
#include "qxCommonDialogs.h"
#include "qxForms.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One row of the table. KeyName both builds the object names of the group's controls and finds the
// row again, so it must be unique. Get and Set are the option's accessors, called through member
// pointers so that one loop can serve different fonts. A table with fewer than FontCount rows
// would still compile and leave null pointers in the rest.
struct TFontGroup {
    const char* Heading;
    const char* KeyName;
    const char* ButtonCaption;
    void (TOptions::*Get)(TFont&) const;
    void (TOptions::*Set)(const TFont&);
    // The diary and note fonts are not offered.
    bool Shown;
};

// The reminder-list and calendar groups follow the shown ones, taking the places of the hidden two.
const TFontGroup Groups[TFontOptionsFrame::FontCount] = {
    {"Group List Font", "FolderFont", "&Modify...", &TOptions::GetFolderFont, &TOptions::SetFolderFont, true},
    {"Record List Font", "RecordListFont", "M&odify...", &TOptions::GetRecordListFont, &TOptions::SetRecordListFont,
     true},
    {"Record Details Font", "RecordDetailsFont", "Mo&dify...", &TOptions::GetRecordDetailsFont,
     &TOptions::SetRecordDetailsFont, true},
    {"Default Comment Font", "DefaultCommentFont", "Mod&ify...", &TOptions::GetDefaultCommentFont,
     &TOptions::SetDefaultCommentFont, true},
    {"Default Diary Font", "DefaultDiaryFont", "Modif&y...", &TOptions::GetDefaultDiaryFont,
     &TOptions::SetDefaultDiaryFont, false},
    {"Default Note Font", "DefaultNoteFont", "Modi&fy...", &TOptions::GetDefaultNoteFont, &TOptions::SetDefaultNoteFont,
     false},
    {"Reminder List Font", "ReminderListFont", "Modify&...", &TOptions::GetReminderListFont,
     &TOptions::SetReminderListFont, true},
    {"Calendar Font", "CalendarFont", "Modify...", &TOptions::GetCalendarFont, &TOptions::SetCalendarFont, true},
};

// The text form is the measure of change: Initialize stores it and SaveData compares with it.
QString FontText(const TFont& AFont) { return TFontUtils::FontToString(AFont, true); }

}  // namespace

TFontOptionsFrame::TFontOptionsFrame(QWidget* AOwner) : TOptionsBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("FontOptionsFrame"));
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < FontCount; ++i) {
        const TFontGroup& group = Groups[i];
        const QString key = QLatin1String(group.KeyName);
        auto* box = new QWidget(this);
        box->setObjectName(QStringLiteral("pnl") + key);
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->addWidget(Heading(QLatin1String(group.Heading), QStringLiteral("gl%1").arg(key).toLatin1().constData()));
        auto* frame = new QFrame(box);
        frame->setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(frame);
        FontLabels[std::size_t(i)] = new QLabel(frame);
        FontLabels[std::size_t(i)]->setObjectName(QStringLiteral("lbl") + key);
        // QLabel has no double-click signal, so the frame watches the label's events instead.
        FontLabels[std::size_t(i)]->installEventFilter(this);
        FontButtons[std::size_t(i)] = new QPushButton(QLatin1String(group.ButtonCaption), frame);
        FontButtons[std::size_t(i)]->setObjectName(QStringLiteral("btnChange") + key);
        row->addWidget(FontLabels[std::size_t(i)], 1);
        row->addWidget(FontButtons[std::size_t(i)]);
        rows->addWidget(frame);
        // A group that is not shown is still built, loaded and compared on saving, which keeps the
        // index the same in each array.
        box->setVisible(group.Shown);
        FontGroups[std::size_t(i)] = box;
        layout->addWidget(box);
        // The same handler serves each button; sender() tells which one was clicked and holds only
        // while the signal is being delivered.
        connect(FontButtons[std::size_t(i)], &QPushButton::clicked, this,
                [this] { Application::Guarded([this] { ChangeFont(IndexOfControl(sender())); }); });
    }
    layout->addStretch(1);
}

QString TFontOptionsFrame::GetTitle() const
{
    return TKdRSStore::Sole().Get(QStringLiteral("OptionsSubTypeName_Font"));
}

int TFontOptionsFrame::IndexOfControl(const QObject* AControl) const
{
    // A button or label names its font's key ("btnChangeFolderFont", "lblFolderFont").
    const QString name = AControl ? AControl->objectName() : QString();
    // "btnChangeRecordListFont" matches the key of row 1 and gives 1. A null control or another
    // name gives -1, which callers have to expect.
    for (int i = 0; i < FontCount; ++i)
        if (name == QStringLiteral("lbl") + QLatin1String(Groups[i].KeyName) ||
            name == QStringLiteral("btnChange") + QLatin1String(Groups[i].KeyName))
            return i;
    return -1;
}

// The pointer leads into the page's own array: writing through it changes what SaveData compares
// and stores, but not the label, which SetFont brings up to date.
TFont* TFontOptionsFrame::FontOf(const QString& AKeyName)
{
    for (int i = 0; i < FontCount; ++i)
        if (AKeyName == QLatin1String(Groups[i].KeyName))
            return &FFonts[std::size_t(i)];
    return nullptr;
}

void TFontOptionsFrame::SetFont(const QString& AKeyName, const TFont& AFont)
{
    if (TFont* font = FontOf(AKeyName)) {
        *font = AFont;
        // The pointer lies inside FFonts, so its distance from the start is the group's index,
        // such as 6 for "ReminderListFont".
        ShowFont(int(font - FFonts.data()));
    }
}

bool TFontOptionsFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::MouseButtonDblClick) {
        const int index = IndexOfControl(AWatched);
        if (index >= 0) {
            Application::Guarded([&] { ChangeFont(index); });
            // The double click counts as handled even when the dialog was cancelled.
            return true;
        }
    }
    return TOptionsBaseFrame::eventFilter(AWatched, AEvent);
}

void TFontOptionsFrame::ShowFont(int AIndex)
{
    const TFont& font = FFonts[std::size_t(AIndex)];
    QLabel* label = FontLabels[std::size_t(AIndex)];
    label->setText(TFontUtils::GetFontDescription(font));
    label->setFont(font.Font);
    // A QFont carries no colour, so the colour goes into the label's palette as its text colour.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(font.Color));
    label->setPalette(palette);
}

void TFontOptionsFrame::ChangeFont(int AIndex)
{
    if (AIndex < 0)
        return;
    TFontDialog dialog(this);
    // The dialog works on a copy, so cancelling leaves the group as it was. Accepting changes the
    // page only; the options wait for SaveData.
    dialog.Font = FFonts[std::size_t(AIndex)];
    if (dialog.Execute()) {
        FFonts[std::size_t(AIndex)] = dialog.Font;
        ShowFont(AIndex);
    }
}

void TFontOptionsFrame::Initialize()
{
    const TOptions& options = TOptions::Sole();
    for (int i = 0; i < FontCount; ++i) {
        // Through a reference: g++'s bounds check misreads an index inside a member-pointer call.
        const TFontGroup& group = Groups[i];
        (options.*group.Get)(FFonts[std::size_t(i)]);
        // This is the baseline for SaveData, so Initialize has to run first.
        FLoadedTexts[std::size_t(i)] = FontText(FFonts[std::size_t(i)]);
        ShowFont(i);
    }
}

TOptionsKinds TFontOptionsFrame::SaveData()
{
    TOptions& options = TOptions::Sole();
    bool changed = false;
    for (int i = 0; i < FontCount; ++i) {
        const QString text = FontText(FFonts[std::size_t(i)]);
        // Case is ignored, so a font whose text differs only in case counts as unchanged and is
        // not written.
        if (text.compare(FLoadedTexts[std::size_t(i)], Qt::CaseInsensitive) == 0)
            continue;
        const TFontGroup& group = Groups[i];
        (options.*group.Set)(FFonts[std::size_t(i)]);
        // Renews the baseline, so a second SaveData without further changes writes nothing and
        // returns an empty set.
        FLoadedTexts[std::size_t(i)] = text;
        changed = true;
    }
    return changed ? TOptionsKinds{okFont} : TOptionsKinds{};
}
