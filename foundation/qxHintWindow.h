#pragma once
// TqxHintWindow: the window every tool tip of the program shows in. Install() makes it the application's: tool
// tip requests go to one hint window of ours instead of Qt's own. A hint is cut to its screen and kept on it,
// shown on top without taking the focus, and animated (faded or slid, as the desktop's settings say) unless it
// follows another within 250 ms or has 100 characters or more.

#include <QLabel>
#include <QPointer>

class QPropertyAnimation;

enum TqxHintAnimation { haNone, haFade, haSlideDown, haSlideUp };

class TqxHintWindow : public QLabel {
    Q_OBJECT
public:
    TqxHintWindow();

    // Shows the hint in ARect (screen coordinates), moved and cut to fit the nearest screen.
    virtual void ActivateHint(QRect ARect, const QString& AHint);
    // Sets the caption; outside an activation the window takes the text's size (plus 6 by 4 pixels).
    void SetCaption(const QString& AText);
    bool Activating() const { return FActivating; }
    // How the last activation showed the window.
    TqxHintAnimation LastAnimation() const { return FLastAnimation; }

    // Makes the one hint window and routes the application's tool tips to it.
    static void Install();
    static TqxHintWindow* Sole();

private:
    bool FActivating = false;
    quint32 FLastActive = 0;
    TqxHintAnimation FLastAnimation = haNone;
    QPointer<QPropertyAnimation> FAnimation;
};

// A label that keeps the height of one line when it is empty and draws itself engraved when disabled.
class TqxLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    // The text measured: a blank for an empty text (or a lone "&" while mnemonics show).
    QString MeasuredText() const;
};
