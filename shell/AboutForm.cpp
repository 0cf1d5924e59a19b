/*
 * Shows two modal dialogs: the product's details with an optional reseller block, and a page for
 * installing the mobile app. The reseller's data comes from an ini file that is read again at each
 * request, and the block appears when all its values are present. The constructor of the first
 * dialog lays out named widgets with default texts, then ShowInfo fills in what depends on
 * version, language and files; localizing the form runs ShowInfo again. Each dialog's Execute
 * creates it, waits for it to close and deletes it.
 */
#include "AboutForm.h"

#include "AppInfo.h"
#include "Local.h"
#include "ShellLog.h"
#include "UIUtils.h"
#include "qxForms.h"
#include "qxIniFile.h"
#include "qxMultiLang.h"
#include "qxShellUtils.h"
#include "qxVersionInfo.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Hands back the same pointer with its own type, so a widget can be created and named within one
// initializer.
template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

// Trimming makes a value of blanks count as empty, which TAgentInfo::Complete relies on.
QString AgentValue(const char* AKey)
{
    const TqxIniFile ini(TAgentInfo::FileName());
    return ini.ReadString(QStringLiteral("General"), QLatin1String(AKey)).trimmed();
}

// AText as a link to ATarget (a web address, or a mail address when AMail); a click opens it.
void SetLinkLabel(QLabel* ALabel, const QString& AText, const QString& ATarget, bool AMail)
{
    // The link's address is a mere placeholder; the real target travels in the handler below. The
    // text is escaped, so characters such as "<" show as they are instead of being read as markup.
    ALabel->setTextFormat(Qt::RichText);
    ALabel->setText(QStringLiteral("<a href=\"link\" style=\"color: blue\">%1</a>").arg(AText.toHtmlEscaped()));
    // ShowInfo can run more than once for the same label. Without this, each run would add a
    // handler and one click would open the target several times. It drops all connections of the
    // label's signals, so other handlers would have to be connected afterwards.
    ALabel->disconnect();
    // The target is captured by value because the caller's string is gone by the time of the
    // click.
    QObject::connect(ALabel, &QLabel::linkActivated, ALabel, [ATarget, AMail] {
        const bool opened =
            AMail ? TShellUtils::SendMailTo(ATarget, QString(), QString()) : TShellUtils::OpenURL(ATarget);
        if (!opened)
            qCInfo(lcShell) << "Nothing was opened for" << ATarget;
    });
}

QLabel* NewLabel(QWidget* AParent, const char* AName, const QString& AText = {})
{
    return Named(new QLabel(AText, AParent), AName);
}

}  // namespace

// ---- TAgentInfo ----

namespace TAgentInfo {

// No separator is added, so ExePath() has to end with one.
QString FileName() { return TAppInfo::ExePath() + QStringLiteral("Agent.ini"); }
QString CompanyName() { return AgentValue("CompanyName"); }
QString Website() { return AgentValue("Website"); }
QString Email() { return AgentValue("Email"); }
QString PhoneTitle() { return AgentValue("PhoneTitle"); }
QString Phone() { return AgentValue("Phone"); }

// All five values are required: a file that lacks just the phone title hides the whole block.
bool Complete()
{
    return !CompanyName().isEmpty() && !Website().isEmpty() && !Email().isEmpty() && !PhoneTitle().isEmpty() &&
           !Phone().isEmpty();
}

}  // namespace TAgentInfo

// ---- TAboutForm ----

TAboutForm::TAboutForm(QWidget* AOwner)
    : TqxBaseForm(AOwner),
      imgLogo(NewLabel(this, "imgLogo")),
      lblProductName(NewLabel(this, "lblProductName", QStringLiteral("TarvinCalendar"))),
      lblVersion(NewLabel(this, "lblVersion")),
      lblCopyright(NewLabel(this, "lblCopyright")),
      lblWebsiteTitle(NewLabel(this, "lblWebsiteTitle", QStringLiteral("Website:"))),
      lblWebsite(NewLabel(this, "lblWebsite")),
      lblEmailTitle(NewLabel(this, "lblEmailTitle", QStringLiteral("E-mail:"))),
      lblEmail(NewLabel(this, "lblEmail")),
      lblTranslatorTitle(NewLabel(this, "lblTranslatorTitle", QStringLiteral("English localization:"))),
      lblTranslator(NewLabel(this, "lblTranslator")),
      pnlAgent(Named(new QWidget(this), "pnlAgent")),
      lblAgentCompanyName(NewLabel(pnlAgent, "lblAgentCompanyName")),
      lblAgentWebsite(NewLabel(pnlAgent, "lblAgentWebsite")),
      lblAgentEmail(NewLabel(pnlAgent, "lblAgentEmail")),
      lblAgentPhoneTitle(NewLabel(pnlAgent, "lblAgentPhoneTitle")),
      lblAgentPhone(NewLabel(pnlAgent, "lblAgentPhone")),
      btnMobileVersion(Named(new QPushButton(QStringLiteral("Android, iPhone and iPad"), this), "btnMobileVersion")),
      btnOK(Named(new QPushButton(QStringLiteral("OK"), this), "btnOK"))
{
    // Members are initialized in the order the class declares them, whatever the list above says.
    // The reseller labels take pnlAgent as their parent, so pnlAgent must be declared before them.
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* box = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(imgLogo, 0, Qt::AlignTop);
    left->addStretch(1);
    top->addLayout(left);
    auto* info = new QGridLayout;
    info->setHorizontalSpacing(8);
    info->addWidget(lblProductName, 0, 0, 1, 2);
    info->addWidget(lblVersion, 1, 0, 1, 2);
    info->addWidget(lblCopyright, 2, 0, 1, 2);
    info->addWidget(lblWebsiteTitle, 3, 0);
    info->addWidget(lblWebsite, 3, 1);
    info->addWidget(lblEmailTitle, 4, 0);
    info->addWidget(lblEmail, 4, 1);
    info->addWidget(lblTranslatorTitle, 5, 0);
    info->addWidget(lblTranslator, 5, 1);
    // The second column takes the spare width and the empty row 6 the spare height, which keeps
    // the texts together at the top.
    info->setColumnStretch(1, 1);
    info->setRowStretch(6, 1);
    top->addLayout(info, 1);
    box->addLayout(top);
    // The reseller block sits below the logo and the product's texts; the box grows by its height.
    box->addWidget(pnlAgent);
    {
        auto* agent = new QGridLayout(pnlAgent);
        // The panel has no side margins of its own, so its texts line up with the outer layout;
        // the 8 pixels on top set it off from the block above.
        agent->setContentsMargins(0, 8, 0, 0);
        agent->setHorizontalSpacing(8);
        agent->setVerticalSpacing(8);
        agent->addWidget(lblAgentCompanyName, 0, 0, 1, 2);
        agent->addItem(new QSpacerItem(0, 8), 1, 0);  // 16 pixels from the company name to the website
        agent->addWidget(NewLabel(pnlAgent, "lblAgentWebsiteTitle", QStringLiteral("Website:")), 2, 0);
        agent->addWidget(lblAgentWebsite, 2, 1);
        agent->addWidget(NewLabel(pnlAgent, "lblAgentEmailTitle", QStringLiteral("E-mail:")), 3, 0);
        agent->addWidget(lblAgentEmail, 3, 1);
        agent->addWidget(lblAgentPhoneTitle, 4, 0);
        agent->addWidget(lblAgentPhone, 4, 1);
        agent->setColumnStretch(1, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnMobileVersion);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    // Puts the OK button 20 pixels from the window's right edge whatever margin the style gives:
    // with a margin of 9 the row adds 11.
    buttons->setContentsMargins(0, 0, 20 - box->contentsMargins().right(), 0);
    box->addLayout(buttons);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(btnMobileVersion, &QPushButton::clicked, this,
            [this] { Application::Guarded([this] { TMobileVersionForm::Execute(this); }); });
    // Runs after the layouts are complete, because ShowInfo ends by fitting the window to its
    // contents.
    ShowInfo();
}

void TAboutForm::Execute(QWidget* AOwner)
{
    // The unique_ptr deletes the form once ShowModal returns or throws. Without it the form would
    // live on as a child of its owner.
    auto form = std::make_unique<TAboutForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm));
    form->ShowModal();
}

void TAboutForm::EndLocalize()
{
    // The base class finishes first; then the texts and the font that depend on the language are
    // worked out anew.
    TqxBaseForm::EndLocalize();
    ShowInfo();
}

void TAboutForm::ShowInfo()
{
    // The reseller block stands on its own file: a missing or damaged one hides it whatever else is known.
    const bool agent = TAgentInfo::Complete();
    // Hiding the panel takes its labels along, so their old texts need no clearing when the data
    // is incomplete.
    pnlAgent->setVisible(agent);
    if (agent) {
        lblAgentCompanyName->setText(TAgentInfo::CompanyName());
        SetLinkLabel(lblAgentWebsite, TAgentInfo::Website(), TAgentInfo::Website(), false);
        SetLinkLabel(lblAgentEmail, TAgentInfo::Email(), TAgentInfo::Email(), true);
        lblAgentPhoneTitle->setText(TAgentInfo::PhoneTitle());
        lblAgentPhone->setText(TAgentInfo::Phone());
    }
    const TqxVersionInfo version;
    // Without version information the labels keep the texts from the constructor. The reseller
    // block is already filled at this point, so it does not depend on this check.
    if (!version.VersionInfoAvailable())
        return;
    TqxMultiLang& lang = TqxMultiLang::Sole();
    QFont large = font();
    // Starts from the form's own font and changes just size and weight, so the family stays the
    // same.
    large.setPointSize(lang.GetLargestFontSize());
    large.setBold(true);
    lblProductName->setFont(large);
    lblProductName->setText(TAppInfo::ProductName());
    lblVersion->setText(QStringLiteral("Version ") + version.FormattedFileVersion());
    lblCopyright->setText(TAppInfo::Copyright());
    const TLocal& local = TLocal::Sole();
    SetLinkLabel(lblWebsite, local.ProductWebsiteURL(), local.ProductWebsiteURL(), false);
    SetLinkLabel(lblEmail, local.SupportEmail(), local.SupportEmail(), true);

    const QString logo = TAppInfo::LogoFile();
    // Prefers a PNG of the same name in the logo's folder: for logo.ico it looks for logo.png, and
    // takes logo.ico itself when there is none.
    const QFileInfo png(QFileInfo(logo).path() + QLatin1Char('/') + QFileInfo(logo).completeBaseName() +
                        QStringLiteral(".png"));
    const QString logoFile = png.exists() ? png.filePath() : logo;
    QPixmap picture;
    if (!picture.load(logoFile))
        qCInfo(lcShell) << "The logo" << logoFile << "could not be loaded";
    // After a failed load the pixmap is null, which leaves the label empty; the dialog still
    // opens.
    imgLogo->setPixmap(picture);

    // The title is replaced only while it still has its English default, so a translated title is
    // kept. For a language named "Deutsch" it becomes "Deutsch localization:".
    if (!lang.CurrIsEnglishLanguage() && lblTranslatorTitle->text() == QLatin1String("English localization:"))
        lblTranslatorTitle->setText(lang.CurrLanguageName() + QStringLiteral(" localization:"));
    const QString translator = lang.GetTranslatorName();
    // A language without a named translator shows the company's name instead.
    lblTranslator->setText(translator.isEmpty() ? TAppInfo::CompanyName() : translator);
    // Comes last, since the new texts, the logo and the panel's visibility all change the size the
    // window needs.
    adjustSize();
}

// ---- TMobileVersionForm ----

TMobileVersionForm::TMobileVersionForm(QWidget* AOwner)
    : TqxBaseForm(AOwner),
      lblScan(NewLabel(this, "lblScan", QStringLiteral("Scan the QR code to install Velmora APP"))),
      imgInstallApp(NewLabel(this, "imgInstallApp")),
      lblWebsite(NewLabel(this, "lblWebsite")),
      lblDescription(NewLabel(
          this, "lblDescription",
          QStringLiteral("Velmora is the companion of TarvinCalendar on Android phones, iPhone and iPad:{CrLf}your "
                         "events, tasks and contacts with you wherever you go."))),
      btnOK(Named(new QPushButton(QStringLiteral("OK"), this), "btnOK"))
{
    setObjectName(QStringLiteral("MobileVersionForm"));
    setWindowTitle(QStringLiteral("Mobile Version"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Lets the long description break at the window's width in addition to its own line breaks.
    lblDescription->setWordWrap(true);
    auto* box = new QVBoxLayout(this);
    box->addWidget(lblScan);
    box->addWidget(imgInstallApp, 0, Qt::AlignHCenter);
    box->addWidget(lblWebsite);
    box->addWidget(lblDescription);
    box->addWidget(btnOK, 0, Qt::AlignRight);
    QPixmap picture;
    if (!picture.load(TAppInfo::InstallAppImageFile()))
        qCInfo(lcShell) << "The picture" << TAppInfo::InstallAppImageFile() << "could not be loaded";
    // A picture that could not be loaded leaves this label empty, and the website link below still
    // offers a way to the app.
    imgInstallApp->setPixmap(picture);
    // The link is set here once; EndLocalize does not renew it.
    const QString website = TLocal::Sole().ProductWebsiteURL();
    SetLinkLabel(lblWebsite, website, website, false);
    connect(btnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}

void TMobileVersionForm::Execute(QWidget* AOwner)
{
    // Without a usable AOwner, GetOwner is asked to take the active form. The form is deleted when
    // this function ends.
    auto form = std::make_unique<TMobileVersionForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm));
    form->ShowModal();
}

void TMobileVersionForm::EndLocalize()
{
    // The constructor leaves the markers in the description, so they turn into line breaks here,
    // after the base class is done. The breaks are reduced to a single "\n", and a text without
    // markers has nothing to replace.
    TqxBaseForm::EndLocalize();
    // The localized text carries "{CrLf}" markers for its line breaks.
    lblDescription->setText(
        TqxMultiLang::UnFormat(lblDescription->text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}
