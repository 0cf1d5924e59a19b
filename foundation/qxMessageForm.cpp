/*
 * Builds and runs a message window that can also keep calling a procedure on a timer while it
 * shows. MessageFormDlg is the path behind the two ShowMessageForm variants: CreateMessageForm
 * measures the text and lays out fixed-size controls, then the procedure, help target and position
 * are set, and ShowModal runs the loop. Buttons end the form through SetModalResult, and TimerStep
 * does the same when the procedure is done. The folder chooser and the dialog helpers at the end
 * share the modal-form monitor with the message window, so the monitor knows what is showing.
 */
#include "qxMessageForm.h"

#include "ModalFormMonitor.h"
#include "qxAppTitle.h"
#include "qxForms.h"
#include "qxHelpUtils.h"
#include "qxRSStore.h"
#include "UIUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <array>
#include <cmath>

namespace {

struct TButtonKind {
    TMsgDlgBtn Kind;
    const char* Name;
    int ModalResult;
};

// In creation order; the Help button opens help instead of closing.
constexpr std::array<TButtonKind, 12> ButtonKinds{{
    {TMsgDlgBtn::mbYes, "Yes", mrYes},
    {TMsgDlgBtn::mbNo, "No", mrNo},
    {TMsgDlgBtn::mbOK, "OK", mrOk},
    {TMsgDlgBtn::mbCancel, "Cancel", mrCancel},
    {TMsgDlgBtn::mbAbort, "Abort", mrAbort},
    {TMsgDlgBtn::mbRetry, "Retry", mrRetry},
    {TMsgDlgBtn::mbIgnore, "Ignore", mrIgnore},
    {TMsgDlgBtn::mbAll, "All", mrAll},
    {TMsgDlgBtn::mbNoToAll, "NoToAll", mrNoToAll},
    {TMsgDlgBtn::mbYesToAll, "YesToAll", mrYesToAll},
    {TMsgDlgBtn::mbHelp, "Help", mrNone},
    {TMsgDlgBtn::mbClose, "Close", mrNone},
}};

// Indexes the table by the enumerator's numeric value, so the rows of ButtonKinds must stand in
// the order of TMsgDlgBtn, without gaps. A row out of place would give a button the wrong name and
// modal result.
const TButtonKind& KindOf(TMsgDlgBtn AKind) { return ButtonKinds[size_t(AKind)]; }

// a * b / c rounded half away from zero: the dialog-unit scaling the message form's layout is measured in.
int MulDiv(int AA, int AB, int AC) { return int(std::lround(double(AA) * AB / AC)); }

// mtCustom has no icon; CreateMessageForm tests for it first and does not ask for its pixmap.
QStyle::StandardPixmap IconOf(TMsgDlgType AType)
{
    switch (AType) {
    case TMsgDlgType::mtWarning: return QStyle::SP_MessageBoxWarning;
    case TMsgDlgType::mtError: return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::mtInformation: return QStyle::SP_MessageBoxInformation;
    case TMsgDlgType::mtConfirmation: return QStyle::SP_MessageBoxQuestion;
    case TMsgDlgType::mtCustom: break;
    }
    return QStyle::SP_CustomBase;
}

// Removes the mnemonic markers, so that "&Yes" is measured and copied as "Yes".
QString WithoutAmpersands(QString AText) { return AText.remove(QLatin1Char('&')); }

}  // namespace

TqxMessageForm::TqxMessageForm(QWidget* AOwner) : TForm(AOwner) { setFont(QApplication::font("QMessageBox")); }

int TqxMessageForm::ShowModal()
{
    TModalFormMonitor::TShowingModalForm showing(this);
    return TForm::ShowModal();
}

// May be called before or after the form shows. Before the first show the timer is just prepared
// and showEvent starts it; afterwards a new timer starts at once. Replacing one procedure by
// another keeps the existing timer and its current interval.
void TqxMessageForm::SetAutoExecProc(TAutoExecProc AProc)
{
    FAutoExecProc = std::move(AProc);
    if (FAutoExecProc && !FTimer) {
        FTimer = new QTimer(this);
        FTimer->setInterval(100);
        FTimer->setSingleShot(true);
        connect(FTimer, &QTimer::timeout, this, &TqxMessageForm::TimerStep);
        if (FActivated)
            FTimer->start();
    } else if (!FAutoExecProc && FTimer) {
        delete FTimer;
        FTimer = nullptr;
    }
}

void TqxMessageForm::SetHelp(const QString& AHtmlHelpFile, const QString& AHtmlHelpTopic)
{
    FHtmlHelpFile = AHtmlHelpFile;
    FHtmlHelpTopic = AHtmlHelpTopic;
}

// Finds the button by object name, which CreateMessageForm takes from the same table; null when
// the form was built without that kind.
QPushButton* TqxMessageForm::Button(TMsgDlgBtn AKind) const
{
    const QString name = QString::fromLatin1(KindOf(AKind).Name);
    for (QPushButton* button : FButtons)
        if (button->objectName() == name)
            return button;
    return nullptr;
}

// Lays the text out as caption, message and button row between lines of 27 dashes, with three
// spaces after each button caption. Buttons come in the order they were created.
QString TqxMessageForm::CopyText() const
{
    const QString divider = QString(27, QLatin1Char('-')) + QLatin1Char('\n');
    QString buttons;
    for (QPushButton* button : FButtons)
        buttons += WithoutAmpersands(button->text()) + QStringLiteral("   ");
    return divider + windowTitle() + QLatin1Char('\n') + divider + (Message ? Message->text() : QString()) +
           QLatin1Char('\n') + divider + buttons + QLatin1Char('\n') + divider;
}

// False in one case: no buttons and a procedure set. The form then ends through its modal result,
// so reject and closeEvent both ask here before letting the user out.
bool TqxMessageForm::MayClose() const { return !(FButtons.isEmpty() && FAutoExecProc); }

// Clicking the button, rather than calling done directly, gives Escape the same result as the
// mouse: mrNo on a Yes/No form, mrOk on a form with OK alone. A form with just Yes has no cancel
// button and ends with mrCancel.
void TqxMessageForm::reject()
{
    if (FCancelButton)
        FCancelButton->click();
    else if (MayClose())
        done(mrCancel);
}

void TqxMessageForm::keyPressEvent(QKeyEvent* AEvent)
{
    // The modifiers must be exactly Ctrl; Ctrl+Shift+C goes on to the base class.
    if (AEvent->key() == Qt::Key_C && AEvent->modifiers() == Qt::ControlModifier) {
        QApplication::beep();
        QApplication::clipboard()->setText(CopyText());
        return;
    }
    TForm::keyPressEvent(AEvent);
}

void TqxMessageForm::showEvent(QShowEvent* AEvent)
{
    // FActivated stays true after the first show, so hiding and showing the form again does not
    // start the timer a second time from here.
    TForm::showEvent(AEvent);
    // The procedure starts only once the window is on screen.
    if (!FActivated) {
        FActivated = true;
        if (FTimer)
            FTimer->start();
    }
}

void TqxMessageForm::closeEvent(QCloseEvent* AEvent)
{
    if (!MayClose()) {
        AEvent->ignore();
        return;
    }
    TForm::closeEvent(AEvent);
}

// Runs one round of the procedure and decides whether another follows. The first round comes 100
// ms after the show, later ones after the wait the procedure asked for. The timer is single-shot,
// so rounds cannot pile up while a slow procedure runs.
void TqxMessageForm::TimerStep()
{
    // The procedure may process events itself, and a timeout arriving meanwhile must not enter it
    // again.
    if (FDoingTimer || !FAutoExecProc)
        return;
    FDoingTimer = true;
    FTimer->stop();
    bool retry = false;
    int waitSeconds = 1;
    // The procedure may cause the form to be deleted; after that no member may be touched, not
    // even to reset FDoingTimer.
    QPointer<TqxMessageForm> alive(this);
    // On an error the form stays and the procedure runs again after the wait.
    Application::Guarded([&] {
        // If this throws, the line setting mrOk is skipped, so the result is still mrNone and the
        // timer is started again below.
        FAutoExecProc(this, retry, waitSeconds);
        if (alive && !retry && result() == mrNone)
            SetModalResult(mrOk);
    });
    if (!alive)
        return;
    // A wait below one second is raised to one: 0 gives 1000 ms, 5 gives 5000 ms. This keeps a
    // failing procedure from running in a tight loop.
    FTimer->setInterval(std::max(waitSeconds, 1) * 1000);
    // A form that is already hidden or has its result is on its way out and gets no further round.
    if (isVisible() && result() == mrNone)
        FTimer->start();
    FDoingTimer = false;
}

// Works in two passes: first all sizes are computed from the font, the captions and the text, then
// the controls are placed at those fixed positions. Nothing is laid out again later, so a changed
// font, text or caption needs a new form.
TqxMessageForm* CreateMessageForm(QWidget* AOwner, const QString& AMsg, TMsgDlgType ADlgType,
                                  const TMsgDlgButtons& AButtons, bool AShowDontShowAgain)
{
    auto* form = new TqxMessageForm(AOwner);
    form->setObjectName(QStringLiteral("qxMessageForm"));
    form->setLayoutDirection(QApplication::layoutDirection());
    form->setWindowFlags((form->windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    // Metrics in dialog units of the form's font.
    const QFontMetrics metrics(form->font());
    // The average letter width over 52 letters is the horizontal base unit. With cx 6 and cy 16
    // the margins become 8*6/4 = 12 and 8*16/8 = 16, the smallest button width 75 and the button
    // height 28.
    const int cx =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    const int cy = metrics.height();
    const int horzMargin = MulDiv(8, cx, 4);
    const int vertMargin = MulDiv(8, cy, 8);
    const int horzSpacing = MulDiv(10, cx, 4);
    const int vertSpacing = MulDiv(10, cy, 8);
    const int buttonHeight = MulDiv(14, cy, 8);
    const int buttonSpacing = MulDiv(4, cx, 4);

    // Walking the table instead of AButtons fixes the button order, whatever the caller's set
    // holds.
    QList<TButtonKind> kinds;
    for (const TButtonKind& kind : ButtonKinds)
        if (AButtons.contains(kind.Kind))
            kinds << kind;
    // Captions are measured each time: a language switch changes them.
    int buttonWidth = MulDiv(50, cx, 4);
    // All buttons share the width of the widest caption plus 8 pixels, so a long translation
    // widens the whole row.
    for (const TButtonKind& kind : kinds)
        buttonWidth = std::max(
            buttonWidth,
            metrics.horizontalAdvance(WithoutAmpersands(TqxRSStore::Sole().GetMsgDlgBtnCaptions(kind.Kind))) + 8);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const int textLimit = (screen ? screen->geometry().width() : 1024) / 2;
    // The text wraps at half the screen width. The zero height does not limit it: the returned
    // rectangle grows to the height the wrapped text needs.
    const QRect textRect = metrics.boundingRect(QRect(0, 0, textLimit, 0), Qt::TextWordWrap | Qt::TextExpandTabs, AMsg);
    const bool hasIcon = ADlgType != TMsgDlgType::mtCustom;
    const int iconTextWidth = textRect.width() + (hasIcon ? 32 + horzSpacing : 0);
    const int iconTextHeight = hasIcon ? std::max(textRect.height(), 32) : textRect.height();
    const int n = int(kinds.size());
    // The test for n keeps a form without buttons at width 0 instead of minus one spacing. Three
    // buttons of 75 with spacing 6 take 3*75 + 2*6 = 237.
    const int groupWidth = n > 0 ? n * buttonWidth + (n - 1) * buttonSpacing : 0;
    const int clientWidth = std::max(std::max(iconTextWidth, groupWidth) + 2 * horzMargin, 300);
    const int clientHeight =
        iconTextHeight + buttonHeight + vertSpacing + 2 * vertMargin + (AShowDontShowAgain ? 33 : 0);
    form->setFixedSize(clientWidth, clientHeight);
    form->setWindowTitle(TqxUtils::GetProductNameFromAppTitle());

    const bool mirrored = form->layoutDirection() == Qt::RightToLeft;
    // Callers give left-to-right positions and this mirrors them for right-to-left layouts: in a
    // form 300 wide, an icon at 12 with width 32 moves to 300 - 12 - 32 = 256.
    auto place = [&](QWidget* AW, int ALeft, int ATop, int AWidth, int AHeight) {
        AW->setGeometry(mirrored ? clientWidth - ALeft - AWidth : ALeft, ATop, AWidth, AHeight);
    };

    if (hasIcon) {
        form->Image = new QLabel(form);
        form->Image->setObjectName(QStringLiteral("Image"));
        form->Image->setPixmap(form->style()->standardIcon(IconOf(ADlgType), nullptr, form).pixmap(32, 32));
        place(form->Image, horzMargin, vertMargin, 32, 32);
    }
    form->Message = new QLabel(AMsg, form);
    form->Message->setObjectName(QStringLiteral("Message"));
    form->Message->setWordWrap(true);
    // Plain text keeps markup characters in a message literal and matches the measurement above,
    // which knows no rich text.
    form->Message->setTextFormat(Qt::PlainText);
    form->Message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The left edge skips the icon and its spacing when there is one, else it is just the margin.
    // The extra pixel of width is slack against the label wrapping earlier than measured, since
    // its height is fixed.
    place(form->Message, iconTextWidth - textRect.width() + horzMargin, vertMargin, textRect.width() + 1,
          textRect.height());

    // Falls back to Retry, so a form with none of OK, Yes and Retry has no default button. The
    // cancel kind falls back to OK, which makes a lone OK button both default and cancel.
    const TMsgDlgBtn defaultKind = AButtons.contains(TMsgDlgBtn::mbOK)    ? TMsgDlgBtn::mbOK
                                   : AButtons.contains(TMsgDlgBtn::mbYes) ? TMsgDlgBtn::mbYes
                                                                          : TMsgDlgBtn::mbRetry;
    const TMsgDlgBtn cancelKind = AButtons.contains(TMsgDlgBtn::mbCancel) ? TMsgDlgBtn::mbCancel
                                  : AButtons.contains(TMsgDlgBtn::mbNo)   ? TMsgDlgBtn::mbNo
                                                                          : TMsgDlgBtn::mbOK;
    const int buttonTop = iconTextHeight + vertMargin + vertSpacing + (AShowDontShowAgain ? 29 : 0);
    int left = (clientWidth - groupWidth) / 2;
    for (const TButtonKind& kind : kinds) {
        auto* button = new QPushButton(TqxRSStore::Sole().GetMsgDlgBtnCaptions(kind.Kind), form);
        button->setObjectName(QString::fromLatin1(kind.Name));
        // With auto-default on, a focused button would take over the Enter key; switched off,
        // Enter stays with the default button.
        button->setAutoDefault(false);
        place(button, left, buttonTop, buttonWidth, buttonHeight);
        left += buttonWidth + buttonSpacing;
        if (kind.Kind == TMsgDlgBtn::mbHelp) {
            // The help file and topic are read at the click, not now, so SetHelp may be called
            // after the form is built, as MessageFormDlg does.
            QObject::connect(button, &QPushButton::clicked, form, [form] {
                Application::Guarded([form] { THelpUtils::ShowHtmlHelp(form->FHtmlHelpFile, form->FHtmlHelpTopic); });
            });
        } else if (kind.ModalResult != mrNone) {
            const int modalResult = kind.ModalResult;
            QObject::connect(button, &QPushButton::clicked, form,
                             [form, modalResult] { form->SetModalResult(modalResult); });
        }
        if (kind.Kind == defaultKind) {
            button->setDefault(true);
            form->FDefaultButton = button;
        }
        if (kind.Kind == cancelKind)
            form->FCancelButton = button;
        form->FButtons << button;
    }
    if (form->FDefaultButton)
        form->FDefaultButton->setFocus();

    if (AShowDontShowAgain) {
        form->DontShowAgain = new QCheckBox(TqxRSStore::Sole().Get(QStringLiteral("MsgDlgDontShowAgain")), form);
        form->DontShowAgain->setObjectName(QStringLiteral("DontShowAgain"));
        // The check box takes the band between text and buttons. The buttons start 29 pixels below
        // this top and the box is at most 25 high, which leaves a gap of at least 4.
        const int top = iconTextHeight + vertMargin + vertSpacing;
        place(form->DontShowAgain, horzMargin, top, clientWidth - 2 * horzMargin,
              std::min(form->DontShowAgain->sizeHint().height(), 25));
    }
    return form;
}

int MessageFormDlg(QWidget* AOwner, const QString& AMsg, TMsgDlgType ADlgType, const TMsgDlgButtons& AButtons, int AX,
                   int AY, bool* ADontShowAgain, const QString& AHelpFile, const QString& AHelpTopic,
                   TAutoExecProc AAutoExecProc)
{
    // A guarded pointer, because the form can be destroyed during ShowModal, for instance together
    // with its owner. TFree then deletes null, which does nothing, and otherwise frees the form on
    // every way out.
    QPointer<TqxMessageForm> form = CreateMessageForm(AOwner, AMsg, ADlgType, AButtons, ADontShowAgain != nullptr);
    struct TFree {
        QPointer<TqxMessageForm>& Form;
        ~TFree() { delete Form.data(); }
    } free{form};
    form->SetAutoExecProc(std::move(AAutoExecProc));
    form->SetHelp(AHelpFile, AHelpTopic);
    if (AX >= 0 || AY >= 0) {
        // The coordinate not given comes from centring on the owner form, else on the screen.
        QWidget* ownerForm = AOwner ? AOwner->window() : nullptr;
        const QRect area =
            ownerForm ? ownerForm->frameGeometry()
                      : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1024, 768));
        // Centres first, then overrides the given coordinates. On the 1024 by 768 fallback the
        // centre is (511, 383); a form of 300 by 140 goes to (361, 313), and with AY 50 to (361,
        // 50).
        QPoint pos = area.center() - QPoint(form->width() / 2, form->height() / 2);
        if (AX >= 0)
            pos.setX(AX);
        if (AY >= 0)
            pos.setY(AY);
        form->move(pos);
    }
    if (ADontShowAgain)
        form->DontShowAgain->setChecked(*ADontShowAgain);
    // Takes away the close button the user could not use anyway, as MayClose refuses. It must
    // happen before the show, because changing window flags hides a visible window.
    if (AButtons.isEmpty() && form->HasAutoExecProc())
        form->setWindowFlags(form->windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowSystemMenuHint);
    const int result = form->ShowModal();
    // If the form was destroyed while showing, the caller's variable keeps its old value.
    if (form && ADontShowAgain)
        *ADontShowAgain = form->DontShowAgain->isChecked();
    return result;
}

int ShowMessageForm(QWidget* AOwner, const QString& AMsg, TMsgDlgType ADlgType, const TMsgDlgButtons& AButtons,
                    TAutoExecProc AAutoExecProc)
{
    return MessageFormDlg(AOwner, AMsg, ADlgType, AButtons, -1, -1, nullptr, {}, {}, std::move(AAutoExecProc));
}

int ShowMessageFormWithDontShowAgain(QWidget* AOwner, const QString& AMsg, TMsgDlgType ADlgType,
                                     const TMsgDlgButtons& AButtons, bool& ADontShowAgain)
{
    return MessageFormDlg(AOwner, AMsg, ADlgType, AButtons, -1, -1, &ADontShowAgain);
}

bool BrowseForFolder(QWidget* AOwner, const QString& ACaption, const QString& ARoot, QString& ADirectory)
{
    // The clearing happens before the dialog opens and stays even when the user cancels.
    if (!QDir(ADirectory).exists() || ADirectory.isEmpty())
        ADirectory.clear();
    // Looks for an owner in turn: the form holding AOwner, the active form, the main form.
    QWidget* owner = TUIUtils::GetFormOfControlAt(AOwner);
    if (!owner)
        owner = TUIUtils::GetActualActiveForm();
    if (!owner)
        owner = Application::MainForm();
    QFileDialog dialog(owner, ACaption);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!ADirectory.isEmpty())
        dialog.setDirectory(ADirectory);
    else if (!ARoot.isEmpty())
        dialog.setDirectory(ARoot);

    TModalFormMonitor& monitor = TModalFormMonitor::Sole();
    monitor.SetOwnerWndHandleOfShowingMessageBox(owner);
    // Ends the registration on every return and on an exception, before the dialog itself is
    // destroyed.
    struct TEnd {
        TModalFormMonitor& Monitor;
        ~TEnd() { Monitor.ClearShowingMessageBox(); }
    } end{monitor};
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    ADirectory = dialog.selectedFiles().first();
    return true;
}

namespace qxMessageFormDetail {

QWidget* DialogOwnerWindow(TCommonDialog* ADialog)
{
    if (QWidget* form = TUIUtils::GetFormOfComponentAt(ADialog->Owner()))
        return form;
    return TUIUtils::GetActualActiveForm();
}

void BeginShowingDialog(TCommonDialog* ADialog) { TModalFormMonitor::Sole().SetShowingDialog(ADialog); }

// Clears the entry just when it still names this dialog, so a dialog that ends late does not wipe
// out another one registered after it.
void EndShowingDialog(TCommonDialog* ADialog)
{
    TModalFormMonitor& monitor = TModalFormMonitor::Sole();
    if (monitor.ShowingDialog() == ADialog)
        monitor.SetShowingDialog(nullptr);
}

}  // namespace qxMessageFormDetail
