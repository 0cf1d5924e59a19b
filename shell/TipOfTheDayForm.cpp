/*
 * Shows one tip at a time in a single window that stays open beside the others. The position lives
 * in the options object and not in the form: LoadTips brings it into range, Step moves it, and
 * ShowTip reads it back. LoadTips therefore has to run before ShowTip whenever the list may have
 * changed. Closing deletes the form, and its destructor moves the stored position on.
 */
#include "TipOfTheDayForm.h"

#include "Options.h"
#include "ShellLog.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxMultiLang.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns the widget it names, so that a member initializer can create and name a control in one
// expression.
template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

}  // namespace

// A QPointer turns null by itself when the window is deleted, so after a close Execute makes a new
// one.
QPointer<TTipOfTheDayForm> TTipOfTheDayForm::FCurrent;

TTipOfTheDayForm::TTipOfTheDayForm(ITipsOptions& AOptions, QWidget* AOwner, TGetTipsFunc AGetTips)
    : TqxBaseForm(AOwner),
      lblTitle(Named(new QLabel(QStringLiteral("Did you know?"), this), "lblTitle")),
      lblTip(Named(new QLabel(this), "lblTip")),
      cbShowTipsAtStartup(Named(new QCheckBox(QStringLiteral("&Show tips at startup"), this), "cbShowTipsAtStartup")),
      btnPreviousTip(Named(new QPushButton(QStringLiteral("&Previous Tip"), this), "btnPreviousTip")),
      btnNextTip(Named(new QPushButton(QStringLiteral("&Next Tip"), this), "btnNextTip")),
      btnClose(Named(new QPushButton(QStringLiteral("&Close"), this), "btnClose")),
      FOptions(AOptions),
      FGetTips(std::move(AGetTips))
{
    setObjectName(QStringLiteral("TipOfTheDayForm"));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    resize(420, 240);
    lblTip->setWordWrap(true);
    lblTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTip->setMinimumHeight(100);
    auto* box = new QVBoxLayout(this);
    box->addWidget(lblTitle);
    box->addWidget(lblTip, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbShowTipsAtStartup);
    buttons->addStretch(1);
    buttons->addWidget(btnPreviousTip);
    buttons->addWidget(btnNextTip);
    buttons->addWidget(btnClose);
    box->addLayout(buttons);

    // Set before the signal is connected, so that showing the stored state does not write it back.
    cbShowTipsAtStartup->setChecked(FOptions.ShowTipsAtStartup());
    connect(cbShowTipsAtStartup, &QCheckBox::toggled, this, [this](bool AChecked) {
        Application::Guarded([this, AChecked] { FOptions.SetShowTipsAtStartup(AChecked); });
    });
    connect(btnNextTip, &QPushButton::clicked, this, [this] { Application::Guarded([this] { Step(1); }); });
    connect(btnPreviousTip, &QPushButton::clicked, this, [this] { Application::Guarded([this] { Step(-1); }); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    LoadTips();
    ShowTip();
}

TTipOfTheDayForm::~TTipOfTheDayForm()
{
    // Wrapped divides by the number of tips, so an empty list must leave here.
    if (FTips.isEmpty())
        return;
    // A destructor never raises: an index that cannot be stored keeps its value.
    try {
        FOptions.SetCurrTipIndex(Wrapped(1));
    } catch (...) {
        qCWarning(lcShell) << "The tip index was not stored:" << ExceptionMessage(std::current_exception());
    }
}

void TTipOfTheDayForm::Execute(ITipsOptions& AOptions, QWidget* AOwner, const TGetTipsFunc& AGetTips)
{
    // When the window already exists, the options, owner and tip function passed in are not used;
    // it keeps those it was made with.
    if (!FCurrent)
        FCurrent = new TTipOfTheDayForm(AOptions, AOwner, AGetTips);
    TTipOfTheDayForm* form = FCurrent;
    form->EnsureLocalized();
    // show() alone would leave a minimized window minimized.
    if (form->isMinimized())
        form->showNormal();
    else
        form->show();
    form->raise();
    form->activateWindow();
}

TTipOfTheDayForm* TTipOfTheDayForm::Current() { return FCurrent; }

void TTipOfTheDayForm::EndLocalize()
{
    TqxBaseForm::EndLocalize();
    QFont title = font();
    title.setPointSize(TqxMultiLang::Sole().GetLargerFontSize());
    lblTitle->setFont(title);
    lblTitle->setStyleSheet(QStringLiteral("color: navy"));
    lblTip->setFont(title);
    lblTip->setStyleSheet(QStringLiteral("color: black"));
    LoadTips();
    ShowTip();
}

void TTipOfTheDayForm::LoadTips()
{
    FTips = FGetTips ? FGetTips() : QStringList();
    const int index = FOptions.CurrTipIndex();
    // With 5 tips a stored 9 becomes 4 and a stored -3 becomes 0. Without tips the upper bound is
    // -1, so the index becomes -1, which ShowTip shows as an empty text; a later load that finds
    // tips turns it into 0.
    const int clamped = std::min(std::max(index, 0), int(FTips.size()) - 1);
    if (clamped != index)
        FOptions.SetCurrTipIndex(clamped);
}

void TTipOfTheDayForm::ShowTip()
{
    const int index = FOptions.CurrTipIndex();
    QString tip = index >= 0 && index < FTips.size() ? FTips.at(index) : QString();
    lblTip->setText(tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    btnNextTip->setEnabled(!FTips.isEmpty());
    btnPreviousTip->setEnabled(!FTips.isEmpty());
}

int TTipOfTheDayForm::Wrapped(int ADelta) const
{
    const int count = int(FTips.size());
    // The remainder of a negative number is negative in C++, hence the added count. With 5 tips,
    // one step back from 0 gives (-1 + 5) % 5 = 4, and one step on from 4 gives (0 + 5) % 5 = 0.
    // The count must not be zero; both callers check that first.
    return ((FOptions.CurrTipIndex() + ADelta) % count + count) % count;
}

void TTipOfTheDayForm::Step(int ADelta)
{
    if (FTips.isEmpty())
        return;
    FOptions.SetCurrTipIndex(Wrapped(ADelta));
    ShowTip();
}
