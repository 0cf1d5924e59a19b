/*
 * Shows a single modeless window that announces a newer program version with its number, date,
 * notes and two web addresses. Execute creates the window when none exists and otherwise refills
 * the open one; closing frees it, and the destructor clears the shared Instance pointer so that
 * the next call starts afresh. SetInfo puts the data into the widgets, after which
 * ApplyFontsAndLayout places them by hand from their measured sizes. That layout must therefore
 * run again after any change of text, font or language.
 */
#include "HasNewSoftVersionPromptForm.h"

#include "qxCheckForUpdatesOptions.h"
#include "qxDBUtils.h"
#include "qxForms.h"
#include "qxMessages.h"
#include "qxShellUtils.h"
#include "qxValueUtils.h"
#include "qxVersionInfo.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The open window, or null. Execute sets it and the destructor resets it; the form owns itself, so
// this pointer must not be used to keep it alive.
THasNewSoftVersionPromptForm* Instance = nullptr;

constexpr int ClientWidth = 480;
// The least height, not the final one: the layout grows the window when its content needs more.
constexpr int ClientHeight = 420;
constexpr int Margin = 16;
constexpr int ValueGap = 4;
constexpr int MinColumnGap = 8;

}  // namespace

// A label that acts as a link: blue at rest, red under the pointer, with a clicked signal of its
// own.
TPromptLinkLabel::TPromptLinkLabel(const QString& AText, QWidget* AParent) : QLabel(AText, AParent)
{
    setCursor(Qt::PointingHandCursor);
    SetColor(Qt::blue);
}

void TPromptLinkLabel::enterEvent(QEnterEvent* AEvent)
{
    SetColor(Qt::red);
    QLabel::enterEvent(AEvent);
}

void TPromptLinkLabel::leaveEvent(QEvent* AEvent)
{
    SetColor(Qt::blue);
    QLabel::leaveEvent(AEvent);
}

void TPromptLinkLabel::mouseReleaseEvent(QMouseEvent* AEvent)
{
    QLabel::mouseReleaseEvent(AEvent);
    // A release can arrive after the pointer has been dragged off the label, so the position is
    // checked; leaving the label before letting go cancels the click. The signal comes last, after
    // the base class has finished with the event.
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
        emit clicked();
}

void TPromptLinkLabel::SetColor(const QColor& AColor)
{
    // Works on a copy of the label's palette and replaces only the text colour, leaving the other
    // colours as they were.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, AColor);
    setPalette(p);
}

// Builds the widgets with their fixed English texts; the value labels, notes and addresses stay
// empty until SetInfo fills them.
THasNewSoftVersionPromptForm::THasNewSoftVersionPromptForm(QWidget* AOwner)
    : TqxBaseForm(AOwner),
      lblTitle(new QLabel(QStringLiteral("New version available!"), this)),
      lblLatestVersionNoTitle(new QLabel(QStringLiteral("Latest version number:"), this)),
      lblLatestVersionNo(new QLabel(this)),
      lblReleaseDateTitle(new QLabel(QStringLiteral("Release date:"), this)),
      lblReleaseDate(new QLabel(this)),
      lblCurrentVersionNoTitle(new QLabel(QStringLiteral("The current version number:"), this)),
      lblCurrentVersionNo(new QLabel(this)),
      lblReleaseNotesTitle(new QLabel(QStringLiteral("&Release notes:"), this)),
      mmReleaseNotes(new QPlainTextEdit(this)),
      lblDownloadSoft(new TPromptLinkLabel(QStringLiteral("Click here to download the latest version..."), this)),
      edtDownloadSoftURL(new QLineEdit(this)),
      lblBrowseNews(
          new TPromptLinkLabel(QStringLiteral("Click here to get more information about software update..."), this)),
      edtBrowseNewsURL(new QLineEdit(this)),
      lblNotice(new QLabel(QStringLiteral("Tip: After you download the installation package of the latest version, "
                                          "please first exit the program, and then run the installation to "
                                          "update/upgrade this software."),
                           this)),
      cbCheckForUpdatesAtStartup(new QCheckBox(QStringLiteral("Check for &updates at startup"), this)),
      btnClose(new QPushButton(QStringLiteral("&Close"), this))
{
    setObjectName(QStringLiteral("HasNewSoftVersionPromptForm"));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblLatestVersionNoTitle->setObjectName(QStringLiteral("lblLatestVersionNoTitle"));
    lblLatestVersionNo->setObjectName(QStringLiteral("lblLatestVersionNo"));
    lblReleaseDateTitle->setObjectName(QStringLiteral("lblReleaseDateTitle"));
    lblReleaseDate->setObjectName(QStringLiteral("lblReleaseDate"));
    lblCurrentVersionNoTitle->setObjectName(QStringLiteral("lblCurrentVersionNoTitle"));
    lblCurrentVersionNo->setObjectName(QStringLiteral("lblCurrentVersionNo"));
    lblReleaseNotesTitle->setObjectName(QStringLiteral("lblReleaseNotesTitle"));
    mmReleaseNotes->setObjectName(QStringLiteral("mmReleaseNotes"));
    lblDownloadSoft->setObjectName(QStringLiteral("lblDownloadSoft"));
    edtDownloadSoftURL->setObjectName(QStringLiteral("edtDownloadSoftURL"));
    lblBrowseNews->setObjectName(QStringLiteral("lblBrowseNews"));
    edtBrowseNewsURL->setObjectName(QStringLiteral("edtBrowseNewsURL"));
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    cbCheckForUpdatesAtStartup->setObjectName(QStringLiteral("cbCheckForUpdatesAtStartup"));
    btnClose->setObjectName(QStringLiteral("btnClose"));

    setWindowTitle(QStringLiteral("New Version Available"));
    // A single border with the system menu and the minimise button; freed when closed.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Qt deletes the form after closing, so it has to be created with new, as Execute does.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // A starting size only; ApplyFontsAndLayout fixes the size again with the height it has worked
    // out.
    setFixedSize(ClientWidth, ClientHeight);

    for (QLabel* value : {lblLatestVersionNo, lblReleaseDate, lblCurrentVersionNo})
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Lets the "&" shortcut in the title move the focus to the notes, since a label cannot take it
    // itself.
    lblReleaseNotesTitle->setBuddy(mmReleaseNotes);
    mmReleaseNotes->setReadOnly(true);
    for (QLineEdit* edit : {edtDownloadSoftURL, edtBrowseNewsURL}) {
        edit->setReadOnly(true);
        edit->setFrame(false);
    }
    lblNotice->setWordWrap(true);
    btnClose->setDefault(true);

    // The address is read from the edit at the moment of the click, so the link follows the latest
    // SetInfo. Naming the form as context ends the connection when the form is destroyed.
    connect(lblDownloadSoft, &TPromptLinkLabel::clicked, this,
            [this] { Application::Guarded([this] { TShellUtils::OpenURL(edtDownloadSoftURL->text()); }); });
    connect(lblBrowseNews, &TPromptLinkLabel::clicked, this,
            [this] { Application::Guarded([this] { TShellUtils::OpenURL(edtBrowseNewsURL->text()); }); });
    // Writing the options file can fail (EInOutError); the user is told and the window stays.
    connect(cbCheckForUpdatesAtStartup, &QCheckBox::clicked, this, [](bool AChecked) {
        // Hangs on clicked, which only a user's action raises; the setChecked call in SetInfo does
        // not write the options back. Without an options object the click changes nothing but the
        // box.
        Application::Guarded([AChecked] {
            if (ICheckForUpdatesOptions* options = GetCheckForUpdatesOptions())
                options->SetCheckForUpdatesAtStartup(AChecked);
        });
    });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    ColorAddressEdits();
    ApplyFontsAndLayout();
}

THasNewSoftVersionPromptForm::~THasNewSoftVersionPromptForm()
{
    // The comparison keeps a form made directly through the constructor from clearing the pointer
    // to the one Execute manages.
    if (Instance == this)
        Instance = nullptr;
}

void THasNewSoftVersionPromptForm::Execute(const ILatestSoftVerInfoPtr& ALatestSoftVerInfo, QWidget* AOwner)
{
    // The owner counts only when the window is created; while one is open, a different AOwner has
    // no effect.
    if (!Instance)
        Instance = new THasNewSoftVersionPromptForm(AOwner ? AOwner : Application::MainForm());
    // Filled before it is shown, so the window appears with its final texts and height.
    Instance->SetInfo(ALatestSoftVerInfo);
    Instance->show();
    // Calling show on a minimised window leaves it minimised, so it has to be restored explicitly
    // before it can be raised.
    if (Instance->isMinimized())
        Instance->showNormal();
    Instance->raise();
    Instance->activateWindow();
}

THasNewSoftVersionPromptForm* THasNewSoftVersionPromptForm::Current() { return Instance; }

// Translated texts and a different larger font size alter the measured widths, so every position
// is worked out anew.
void THasNewSoftVersionPromptForm::AppLanguageChanged() { ApplyFontsAndLayout(); }

void THasNewSoftVersionPromptForm::EndLocalize() { ApplyFontsAndLayout(); }

bool THasNewSoftVersionPromptForm::PrivateMessage(TqxMessageEvent& AMessage)
{
    if (AMessage.Msg() == QXM_SKIN_CHANGED) {
        // The address edits hold a copy of the window colour, which does not follow a new skin by
        // itself. The message ends here and is not passed to the base class.
        ColorAddressEdits();
        return true;
    }
    return TqxBaseForm::PrivateMessage(AMessage);
}

void THasNewSoftVersionPromptForm::SetInfo(const ILatestSoftVerInfoPtr& AInfo)
{
    FInfo = AInfo;
    // A null info leaves the texts of the previous call standing.
    if (!FInfo)
        return;
    lblLatestVersionNo->setText(
        TqxUtils::FormatVersion(FInfo->MajorVer(), FInfo->MinorVer(), FInfo->ReleaseVer(), FInfo->BuildVer()));
    // Without a release date both title and value are hidden. They are still positioned by the
    // layout, which does no harm to the other rows because the row height comes from the version
    // title.
    const bool hasDate = !TDBUtils::IsNullDateTime(FInfo->ReleaseDate());
    lblReleaseDateTitle->setVisible(hasDate);
    lblReleaseDate->setVisible(hasDate);
    lblReleaseDate->setText(hasDate ? DateToStr(FInfo->ReleaseDate()) : QString());
    lblCurrentVersionNo->setText(TqxVersionInfo().FormattedFileVersion());
    mmReleaseNotes->setPlainText(FInfo->ReleaseNotes());
    edtDownloadSoftURL->setText(FInfo->FileURL());
    edtBrowseNewsURL->setText(FInfo->NewsURL());
    // Setting the text leaves the cursor at its end, which would scroll a long address to its
    // tail; position 0 shows the beginning.
    edtDownloadSoftURL->setCursorPosition(0);
    edtBrowseNewsURL->setCursorPosition(0);
    if (ICheckForUpdatesOptions* options = GetCheckForUpdatesOptions())
        cbCheckForUpdatesAtStartup->setChecked(options->GetCheckForUpdatesAtStartup());
    ApplyFontsAndLayout();
}

void THasNewSoftVersionPromptForm::ApplyFontsAndLayout()
{
    QFont big = font();
    // Takes the language's larger font size when there is one above zero, otherwise four points
    // more than the form's font: 9 becomes 13.
    if (TqxMultiLang* lang = TqxMultiLang::Sole(false); lang && lang->GetLargerFontSize() > 0)
        big.setPointSize(lang->GetLargerFontSize());
    else
        big.setPointSize(font().pointSize() + 4);
    big.setBold(true);
    lblTitle->setFont(big);
    QPalette red = lblTitle->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblTitle->setPalette(red);

    // Sizes must be settled before any move, since the positions below are read from the labels'
    // geometry. The notice is absent because it wraps and gets its height from the available
    // width.
    for (QLabel* label : {lblTitle, lblLatestVersionNoTitle, lblLatestVersionNo, lblReleaseDateTitle, lblReleaseDate,
                          lblCurrentVersionNoTitle, lblCurrentVersionNo, lblReleaseNotesTitle,
                          static_cast<QLabel*>(lblDownloadSoft), static_cast<QLabel*>(lblBrowseNews)})
        label->adjustSize();

    // The running top edge: each block is placed at y, then adds its height and a gap.
    int y = Margin;
    lblTitle->move(Margin, y);
    y += lblTitle->height() + 12;

    // Each value 4 pixels right of its title; the release date in the middle of the row, but never closer than
    // 8 pixels to the latest version number.
    lblLatestVersionNoTitle->move(Margin, y);
    // In Qt, right() is the last pixel inside the rectangle, hence the + 1. A title at 16 that is
    // 100 wide ends at 115, and its value starts at 120.
    lblLatestVersionNo->move(lblLatestVersionNoTitle->geometry().right() + 1 + ValueGap, y);
    // With the present constants this is 16 + 448 / 2 = 240. A version number whose last pixel is
    // 250 pushes the date to 259; a shorter one leaves it at 240.
    const int middle = Margin + (ClientWidth - 2 * Margin) / 2;
    const int dateLeft = std::max(middle, lblLatestVersionNo->geometry().right() + 1 + MinColumnGap);
    lblReleaseDateTitle->move(dateLeft, y);
    lblReleaseDate->move(lblReleaseDateTitle->geometry().right() + 1 + ValueGap, y);
    y += lblLatestVersionNoTitle->height() + 6;
    lblCurrentVersionNoTitle->move(Margin, y);
    lblCurrentVersionNo->move(lblCurrentVersionNoTitle->geometry().right() + 1 + ValueGap, y);
    y += lblCurrentVersionNoTitle->height() + 12;

    lblReleaseNotesTitle->move(Margin, y);
    y += lblReleaseNotesTitle->height() + 4;
    mmReleaseNotes->setGeometry(Margin, y, ClientWidth - 2 * Margin, 120);
    y += mmReleaseNotes->height() + 10;

    const int editHeight = edtDownloadSoftURL->sizeHint().height();
    lblDownloadSoft->move(Margin, y);
    y += lblDownloadSoft->height() + 2;
    edtDownloadSoftURL->setGeometry(Margin, y, ClientWidth - 2 * Margin, editHeight);
    y += editHeight + 6;
    lblBrowseNews->move(Margin, y);
    y += lblBrowseNews->height() + 2;
    edtBrowseNewsURL->setGeometry(Margin, y, ClientWidth - 2 * Margin, editHeight);
    y += editHeight + 10;

    // The wrapped text is measured for the 448 pixels it will get, so a longer translation takes
    // more lines and pushes the bottom row down.
    lblNotice->setGeometry(Margin, y, ClientWidth - 2 * Margin, lblNotice->heightForWidth(ClientWidth - 2 * Margin));
    y += lblNotice->height() + 10;

    // The button is at least 88 by 26 and grows with a longer caption.
    const QSize buttonSize = btnClose->sizeHint().expandedTo(QSize(88, 26));
    cbCheckForUpdatesAtStartup->adjustSize();
    // Centres the box on the button's height: 18 against 26 puts it 4 pixels lower than the
    // button's top.
    cbCheckForUpdatesAtStartup->move(Margin, y + (buttonSize.height() - cbCheckForUpdatesAtStartup->height()) / 2);
    btnClose->setGeometry(ClientWidth - Margin - buttonSize.width(), y, buttonSize.width(), buttonSize.height());
    y += buttonSize.height() + Margin;
    // Keeps 420 unless the content ends lower: y = 450 gives a height of 450. The width never
    // changes, so long texts do not widen the window.
    setFixedSize(ClientWidth, std::max(y, ClientHeight));
}

void THasNewSoftVersionPromptForm::ColorAddressEdits()
{
    // The read-only addresses take the window's own colour, so they read as text rather than as inputs.
    for (QLineEdit* edit : {edtDownloadSoftURL, edtBrowseNewsURL}) {
        QPalette p = edit->palette();
        // The colour comes from the form's palette, not the edit's own, and only the edit's
        // background is replaced.
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
        edit->setPalette(p);
    }
}
