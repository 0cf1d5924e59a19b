#pragma once
// The About box ("About") and what it shows: the product, its version and rights, the product's website and
// support address as links, the logo, the translator of the language, and a reseller block from "Agent.ini" in
// the program's folder (TAgentInfo, shown only when all five values are set). "Android, iPhone and iPad" opens
// TMobileVersionForm ("Mobile Version"). Links open through TShellUtils (web and mail links only).

#include "qxBaseForm.h"

class QLabel;
class QPushButton;

// The reseller block of "Agent.ini", section "General"; each value empty without the file or the key.
namespace TAgentInfo {
QString FileName();
QString CompanyName();
QString Website();
QString Email();
QString PhoneTitle();
QString Phone();
// All five values are set.
bool Complete();
}  // namespace TAgentInfo

class TAboutForm : public TqxBaseForm {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* AOwner);
    // Modal, owned by AOwner, else the active form.
    static void Execute(QWidget* AOwner = nullptr);

    QLabel* imgLogo;
    QLabel* lblProductName;
    QLabel* lblVersion;
    QLabel* lblCopyright;
    QLabel* lblWebsiteTitle;
    QLabel* lblWebsite;
    QLabel* lblEmailTitle;
    QLabel* lblEmail;
    QLabel* lblTranslatorTitle;
    QLabel* lblTranslator;
    QWidget* pnlAgent;
    QLabel* lblAgentCompanyName;
    QLabel* lblAgentWebsite;
    QLabel* lblAgentEmail;
    QLabel* lblAgentPhoneTitle;
    QLabel* lblAgentPhone;
    QPushButton* btnMobileVersion;
    QPushButton* btnOK;

protected:
    void EndLocalize() override;

private:
    void ShowInfo();
};

class TMobileVersionForm : public TqxBaseForm {
    Q_OBJECT
public:
    explicit TMobileVersionForm(QWidget* AOwner);
    static void Execute(QWidget* AOwner = nullptr);

    QLabel* lblScan;
    QLabel* imgInstallApp;
    QLabel* lblWebsite;
    QLabel* lblDescription;
    QPushButton* btnOK;

protected:
    void EndLocalize() override;
};
