#pragma once
// TqxColorEdit: the colour edit of the windows' option pages: a button that shows the chosen colour and opens the
// colour dialog. The value is the stored colour form (TColor); ColorChanged comes only when the user picked
// another colour or code set a different one.

#include "qxGraphics.h"

#include <QToolButton>

class TqxColorEdit : public QToolButton {
    Q_OBJECT
public:
    explicit TqxColorEdit(QWidget* AParent = nullptr);

    TColor ColorValue() const { return FColorValue; }
    void SetColorValue(TColor AValue);

signals:
    void ColorChanged(TColor AValue);

private:
    void ChooseColor();
    void ShowColor();

    TColor FColorValue = clBlack;
};
