/*
 * Shows the generator's options and a generated password, either as a dialog or embedded in a
 * password edit. The constructor builds the controls, loads the options into them and generates a
 * first password; from then on the controls hold the current state, and GetOptions reads it back.
 * Every new password passes through SetPassword, which also decides whether OK can be pressed. The
 * two Execute methods run the form modally, one for adjusting options and copying, the other for
 * returning a password. A copied password is removed from the clipboard after a delay.
 */
#include "qxPasswordGeneratorForm.h"

#include "qxForms.h"
#include "qxPasswordGenerator.h"
#include "UIUtils.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr int DefaultClipboardClearDelay = 30000;
// One delay in milliseconds for all forms of the process. It is read when a copy is made, so a
// change does not affect timers already running.
int ClipboardClearDelayMs = DefaultClipboardClearDelay;

// Returns the widget it names, so that creating and naming fit into one member initializer.
template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

}  // namespace

// The group boxes are the parents of the controls inside them. Members are initialized in the
// order of their declaration, so gbOptions and gbPassword must be declared before those controls
// in the class.
TqxPasswordGeneratorForm::TqxPasswordGeneratorForm(QWidget* AOwner, const TqxPasswordGeneratorOptions& AOptions,
                                                   bool AReturnPassword)
    : TqxBaseForm(AOwner),
      gbOptions(Named(new QGroupBox(QStringLiteral("&Options"), this), "gbOptions")),
      lblPasswordLength(Named(new QLabel(QStringLiteral("Password &Length:"), gbOptions), "lblPasswordLength")),
      edtPasswordLength(Named(new QSpinBox(gbOptions), "edtPasswordLength")),
      cbUppercase(Named(new QCheckBox(QStringLiteral("&A-Z"), gbOptions), "cbUppercase")),
      cbLowercase(Named(new QCheckBox(QStringLiteral("a-&z"), gbOptions), "cbLowercase")),
      cbDigits(Named(new QCheckBox(QStringLiteral("&0-9"), gbOptions), "cbDigits")),
      lblMinNumberOfDigits(
          Named(new QLabel(QStringLiteral("Minimum number of &digits:"), gbOptions), "lblMinNumberOfDigits")),
      edtMinNumberOfDigits(Named(new QSpinBox(gbOptions), "edtMinNumberOfDigits")),
      cbSpecialCharacters(
          Named(new QCheckBox(QStringLiteral("&Special characters"), gbOptions), "cbSpecialCharacters")),
      cbExcludeSimilarCharacters(
          Named(new QCheckBox(QStringLiteral("&Exclude similar characters"), gbOptions), "cbExcludeSimilarCharacters")),
      gbPassword(Named(new QGroupBox(QStringLiteral("&Password"), this), "gbPassword")),
      edtPassword(Named(new QLineEdit(gbPassword), "edtPassword")),
      btnRegenerate(Named(new QPushButton(QStringLiteral("&Re-generate"), gbPassword), "btnRegenerate")),
      btnCopy(Named(new QPushButton(QStringLiteral("&Copy"), gbPassword), "btnCopy")),
      btnOK(Named(new QPushButton(QStringLiteral("OK"), this), "btnOK")),
      btnCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel")),
      btnClose(Named(new QPushButton(QStringLiteral("Close"), this), "btnClose")),
      FOptions(AOptions),
      FReturnPassword(AReturnPassword)
{
    setObjectName(QStringLiteral("qxPasswordGeneratorForm"));
    setWindowTitle(QStringLiteral("Password Generator"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The ranges must be set before OptionsToControls runs, because setValue limits a value to the
    // range in force at that moment. They also keep the form's requests far below the generator's
    // own limit, so its length and digit checks do not raise here.
    edtPasswordLength->setRange(4, 32);
    edtMinNumberOfDigits->setRange(1, 10);
    edtMinNumberOfDigits->setSingleStep(1);
    lblPasswordLength->setBuddy(edtPasswordLength);
    lblMinNumberOfDigits->setBuddy(edtMinNumberOfDigits);
    // The user cannot type here; the text changes through SetPassword, which keeps the OK button
    // in step with it.
    edtPassword->setReadOnly(true);
    QAction* copyInside =
        edtPassword->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QLineEdit::TrailingPosition);
    copyInside->setObjectName(QStringLiteral("actCopyPassword"));
    copyInside->setToolTip(QStringLiteral("Copy"));

    auto* options = new QGridLayout(gbOptions);
    options->addWidget(lblPasswordLength, 0, 0);
    options->addWidget(edtPasswordLength, 0, 1);
    options->addWidget(cbUppercase, 1, 0, 1, 2);
    options->addWidget(cbLowercase, 2, 0, 1, 2);
    options->addWidget(cbDigits, 3, 0, 1, 2);
    auto* digits = new QHBoxLayout;
    // The left margin indents the label to show that it depends on the digits box above it.
    digits->setContentsMargins(20, 0, 0, 0);
    digits->addWidget(lblMinNumberOfDigits);
    options->addLayout(digits, 4, 0);
    options->addWidget(edtMinNumberOfDigits, 4, 1);
    options->addWidget(cbSpecialCharacters, 5, 0, 1, 2);
    options->addWidget(cbExcludeSimilarCharacters, 6, 0, 1, 2);

    auto* password = new QGridLayout(gbPassword);
    password->addWidget(edtPassword, 0, 0, 1, 3);
    password->setColumnStretch(0, 1);
    password->addWidget(btnRegenerate, 1, 1);
    password->addWidget(btnCopy, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    // The drop-down of the password edit is sized from the Cancel button's corner plus this margin.
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(gbOptions);
    layout->addWidget(gbPassword);
    layout->addLayout(buttons);
    // The layout holds the form at its size hint, so the user cannot resize it and the hint
    // follows the buttons that are visible.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // OK and Cancel appear when a password is to be returned, Close alone otherwise. The default
    // button follows the same choice, so Enter does not go to a hidden button.
    btnOK->setVisible(FReturnPassword);
    btnCancel->setVisible(FReturnPassword);
    btnClose->setVisible(!FReturnPassword);
    btnOK->setDefault(FReturnPassword);
    btnClose->setDefault(!FReturnPassword);

    // The clicked signal comes from the user's action and not from setChecked, which is why
    // OptionsToControls calls UpdateDigitControls itself.
    connect(cbDigits, &QCheckBox::clicked, this, &TqxPasswordGeneratorForm::UpdateDigitControls);
    // Generating can raise, and an exception must not leave a Qt slot, so the call runs inside
    // Guarded.
    connect(btnRegenerate, &QPushButton::clicked, this, [this] { Application::Guarded([this] { Regenerate(); }); });
    connect(btnCopy, &QPushButton::clicked, this, &TqxPasswordGeneratorForm::CopyPassword);
    connect(copyInside, &QAction::triggered, this, &TqxPasswordGeneratorForm::CopyPassword);
    // The form must stay the receiver of the OK and Cancel connections: TqxDBPasswordEdit removes
    // them with disconnect(form) and attaches its own reactions. With another receiver, both
    // reactions would run.
    connect(btnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(btnClose, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

    // The order matters: Regenerate takes its options from the controls, so they must be loaded
    // first.
    OptionsToControls();
    Regenerate();
}

// The modal result is not used: the options as last set go back to the caller however the dialog
// was closed.
void TqxPasswordGeneratorForm::Execute(TqxPasswordGeneratorOptions& AOptions, QWidget* AOwner)
{
    auto form =
        std::make_unique<TqxPasswordGeneratorForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AOptions, false);
    form->ShowModal();
    AOptions = form->GetOptions();
}

bool TqxPasswordGeneratorForm::Execute(TqxPasswordGeneratorOptions& AOptions, QString& APassword, QWidget* AOwner)
{
    auto form =
        std::make_unique<TqxPasswordGeneratorForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AOptions, true);
    const bool ok = form->ShowModal() == mrOk;
    // The options are returned after Cancel as well, while APassword keeps its old value unless OK
    // was pressed.
    AOptions = form->GetOptions();
    if (ok)
        APassword = form->GetPassword();
    return ok;
}

// Refreshes FOptions from the controls before returning it. The digit minimum is read even while
// its box is disabled, so the user's number survives switching digits off and on.
TqxPasswordGeneratorOptions TqxPasswordGeneratorForm::GetOptions()
{
    FOptions.PasswordLength = edtPasswordLength->value();
    FOptions.IncludeUppercase = cbUppercase->isChecked();
    FOptions.IncludeLowercase = cbLowercase->isChecked();
    FOptions.IncludeDigits = cbDigits->isChecked();
    FOptions.MinNumberOfDigits = edtMinNumberOfDigits->value();
    FOptions.IncludeSpecialCharacters = cbSpecialCharacters->isChecked();
    FOptions.ExcludeSimilarCharacters = cbExcludeSimilarCharacters->isChecked();
    return FOptions;
}

// Gives the real characters even while the edit is masked, since the echo mode changes only what
// is displayed.
QString TqxPasswordGeneratorForm::GetPassword() const { return edtPassword->text(); }

int TqxPasswordGeneratorForm::ClipboardClearDelay() { return ClipboardClearDelayMs; }

void TqxPasswordGeneratorForm::SetClipboardClearDelay(int AMilliseconds) { ClipboardClearDelayMs = AMilliseconds; }

void TqxPasswordGeneratorForm::SetPassword(const QString& APassword, bool AMasked)
{
    edtPassword->setEchoMode(AMasked ? QLineEdit::Password : QLineEdit::Normal);
    edtPassword->setText(APassword);
    // With every class switched off the generator returns an empty text, and this keeps the user
    // from accepting it.
    btnOK->setEnabled(!APassword.isEmpty());
}

void TqxPasswordGeneratorForm::showEvent(QShowEvent* AEvent)
{
    TqxBaseForm::showEvent(AEvent);
    // Set after the base class has handled the event, and again at every show, not just the first.
    btnCopy->setFocus();
}

// A stored length of 100 arrives in the control as 32, and a digit minimum of 0 as 1. GetOptions
// then returns these limited values, so they replace the stored ones when the caller saves.
void TqxPasswordGeneratorForm::OptionsToControls()
{
    // The spin boxes hold their values within range, so a damaged settings file shows (and generates) sensibly.
    edtPasswordLength->setValue(FOptions.PasswordLength);
    cbUppercase->setChecked(FOptions.IncludeUppercase);
    cbLowercase->setChecked(FOptions.IncludeLowercase);
    cbDigits->setChecked(FOptions.IncludeDigits);
    edtMinNumberOfDigits->setValue(FOptions.MinNumberOfDigits);
    cbSpecialCharacters->setChecked(FOptions.IncludeSpecialCharacters);
    cbExcludeSimilarCharacters->setChecked(FOptions.ExcludeSimilarCharacters);
    UpdateDigitControls();
}

// Only enables or disables the two controls; the number itself is kept.
void TqxPasswordGeneratorForm::UpdateDigitControls()
{
    lblMinNumberOfDigits->setEnabled(cbDigits->isChecked());
    edtMinNumberOfDigits->setEnabled(cbDigits->isChecked());
}

// Uses the options as they stand in the controls now, so changed boxes take effect at the next
// call and not while the user clicks them.
void TqxPasswordGeneratorForm::Regenerate() { SetPassword(TqxPasswordGenerator::Generate(GetOptions())); }

void TqxPasswordGeneratorForm::CopyPassword()
{
    const QString password = GetPassword();
    if (password.isEmpty())
        return;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(password);
    // The clearing belongs to the clipboard, not to this form, which may be gone by then; the timer goes with
    // the clipboard at the latest.
    auto* timer = new QTimer(clipboard);
    timer->setSingleShot(true);
    // The password is captured by value because the edit may show another one, or be gone, when
    // the timer fires. Comparing first leaves alone whatever the user has copied since. Each copy
    // has its own timer, which looks only for its own password.
    connect(timer, &QTimer::timeout, clipboard, [clipboard, timer, password] {
        if (clipboard->text() == password)
            clipboard->clear();
        // The timer is still emitting its signal here, so it must not be deleted directly;
        // deleteLater waits for the event loop.
        timer->deleteLater();
    });
    timer->start(ClipboardClearDelayMs);
}
