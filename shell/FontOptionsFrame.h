#pragma once
// TFontOptionsFrame ("Fonts"): the fonts of the folder trees, record lists and details, the default comment,
// diary and note fonts, the reminder list and the calendar; each group shows its font's description in that font
// and opens the font dialog from its button or a double click on the description. The diary and note groups are
// hidden. Answers okFont when a font changed.

#include "OptionsBaseFrame.h"
#include "qxGraphics.h"

#include <array>

class QLabel;
class QPushButton;
class QWidget;

class TFontOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    static constexpr int FontCount = 8;

    explicit TFontOptionsFrame(QWidget* AOwner);

    QString GetTitle() const override;
    void Initialize() override;
    TOptionsKinds SaveData() override;

    // The font of a key name ("FolderFont"), as the page holds it now; null for another name.
    TFont* FontOf(const QString& AKeyName);
    // Puts a font into the group of the key name, as the font dialog does.
    void SetFont(const QString& AKeyName, const TFont& AFont);

    // lblFolderFont, btnChangeFolderFont... in the order of the groups.
    std::array<QLabel*, FontCount> FontLabels{};
    std::array<QPushButton*, FontCount> FontButtons{};
    std::array<QWidget*, FontCount> FontGroups{};

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    int IndexOfControl(const QObject* AControl) const;
    void ChangeFont(int AIndex);
    void ShowFont(int AIndex);

    std::array<TFont, FontCount> FFonts;
    std::array<QString, FontCount> FLoadedTexts;
};
