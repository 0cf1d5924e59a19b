#pragma once
// TStickyNoteOptionsFrame: the background colour and font of new desktop notes, with a preview. This edition's
// tree does not offer it; the dialog saves it all the same (it writes only what changed). Answers okStickyNote
// when a value changed.

#include "OptionsBaseFrame.h"
#include "qxGraphics.h"

class QLabel;
class QPushButton;
class TqxColorEdit;

class TStickyNoteOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    explicit TStickyNoteOptionsFrame(QWidget* AOwner);

    QString GetTitle() const override;
    void Initialize() override;
    TOptionsKinds SaveData() override;

    TqxColorEdit* edtDefaultBackColor;
    QPushButton* btnDefaultFont;
    QLabel* lblFontDescription;
    QLabel* lblPreview;

private:
    void ChangeFont();
    void ShowPreview();

    TFont FFont;
    TColor FLoadedColor = clWindow;
    QString FLoadedFontText;
};
