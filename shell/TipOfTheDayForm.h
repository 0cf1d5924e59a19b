#pragma once
// TTipOfTheDayForm ("Tip of the Day"): the one modeless tip window. It shows the tip at the stored index (clamped
// to the tips there are), steps through them with wrap-around, storing the index at once, writes "Show tips at
// startup" at once, and when it goes with tips to show advances the stored index once more, so the next start
// begins with the following tip. A language switch fetches the tips again.

#include "qxBaseForm.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class ITipsOptions;

using TGetTipsFunc = std::function<QStringList()>;

class TTipOfTheDayForm : public TqxBaseForm {
    Q_OBJECT
public:
    // Shows the window, made first with AOwner when none exists (freed when closed). AOptions must outlive it.
    static void Execute(ITipsOptions& AOptions, QWidget* AOwner, const TGetTipsFunc& AGetTips);
    // The window while it exists.
    static TTipOfTheDayForm* Current();
    ~TTipOfTheDayForm() override;

    const QStringList& Tips() const { return FTips; }

    QLabel* lblTitle;
    QLabel* lblTip;
    QCheckBox* cbShowTipsAtStartup;
    QPushButton* btnPreviousTip;
    QPushButton* btnNextTip;
    QPushButton* btnClose;

protected:
    void EndLocalize() override;

private:
    TTipOfTheDayForm(ITipsOptions& AOptions, QWidget* AOwner, TGetTipsFunc AGetTips);
    // The tips fetched again and the index clamped (stored when it changed).
    void LoadTips();
    void ShowTip();
    void Step(int ADelta);
    // The index moved by ADelta with wrap-around.
    int Wrapped(int ADelta) const;

    ITipsOptions& FOptions;
    TGetTipsFunc FGetTips;
    QStringList FTips;
    static QPointer<TTipOfTheDayForm> FCurrent;
};
