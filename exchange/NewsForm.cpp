/*
 * Shows one news entry at a time in a single non-modal window. Execute() is the way in: it marks
 * the entry read, creates the window if there is none, fills it through SetEntry() and brings it
 * to the front. Instance points to that window from its creation until its destructor clears it.
 */
#include "NewsForm.h"

#include "qxForms.h"
#include "qxMultiLang.h"
#include "qxNewsCenter.h"
#include "qxShellUtils.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace {

TNewsForm* Instance = nullptr;

}  // namespace

TNewsForm::TNewsForm(QWidget* AOwner)
    : TqxBaseForm(AOwner), mmContent(new QPlainTextEdit(this)), lblURL(new TPromptLinkLabel(QString(), this))
{
    setObjectName(QStringLiteral("NewsForm"));
    mmContent->setObjectName(QStringLiteral("mmContent"));
    lblURL->setObjectName(QStringLiteral("lblURL"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(480, 360);

    mmContent->setReadOnly(true);
    // The texts come from the network: shown as plain text, never as markup.
    lblURL->setTextFormat(Qt::PlainText);
    lblURL->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mmContent, 1);
    layout->addWidget(lblURL);

    // The address is copied before close(), because WA_DeleteOnClose lets the window be deleted
    // after that; the rest uses only the copy.
    connect(lblURL, &TPromptLinkLabel::clicked, this, [this] {
        Application::Guarded([this] {
            const QString url = FEntry ? FEntry->URL : QString();
            close();
            TShellUtils::OpenURL(url);
        });
    });
    ApplyFonts();
}

TNewsForm::~TNewsForm()
{
    if (Instance == this)
        Instance = nullptr;
}

void TNewsForm::Execute(const TqxNewsEntryPtr& ANewsEntry, QWidget* AOwner)
{
    if (!ANewsEntry)
        return;
    if (TqxNewsCenter* center = TqxNewsCenter::Sole(false))
        center->MarkNewsAsReaded(ANewsEntry);
    if (!Instance)
        Instance = new TNewsForm(AOwner ? AOwner : Application::MainForm());
    Instance->SetEntry(ANewsEntry);
    Instance->show();
    if (Instance->isMinimized())
        Instance->showNormal();
    Instance->raise();
    Instance->activateWindow();
}

TNewsForm* TNewsForm::Current() { return Instance; }

void TNewsForm::EndLocalize()
{
    ApplyFonts();
    if (FEntry)
        setWindowTitle(FEntry->Title);
}

void TNewsForm::SetEntry(const TqxNewsEntryPtr& AEntry)
{
    // Kept for the link's click and for EndLocalize(), which sets the title again.
    FEntry = AEntry;
    setWindowTitle(AEntry->Title);
    mmContent->setPlainText(AEntry->Content);
    lblURL->setText(AEntry->URLTitle);
    lblURL->setVisible(!AEntry->URLTitle.isEmpty());
    // Screen-centred: the owner may be hidden in the notification area.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// The size is derived from the form's own font, which stays unchanged, so repeated calls don't add
// up: without a larger size from TqxMultiLang, 9 points give 11 each time.
void TNewsForm::ApplyFonts()
{
    QFont big = font();
    if (TqxMultiLang* lang = TqxMultiLang::Sole(false); lang && lang->GetLargerFontSize() > 0)
        big.setPointSize(lang->GetLargerFontSize());
    else
        big.setPointSize(font().pointSize() + 2);
    mmContent->setFont(big);
    big.setUnderline(true);
    lblURL->setFont(big);
}
