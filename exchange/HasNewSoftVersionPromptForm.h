#pragma once
// "New Version Available": the non-modal window that announces a newer build with its numbers, release date,
// release notes, the download and news links, and the "check for updates at startup" setting. At most one exists;
// it frees itself when closed.

#include "CheckForSoftUpdates.h"
#include "qxBaseForm.h"
#include "qxMultiLang.h"

#include <QLabel>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// A link caption: blue, red while the mouse is over it, hand cursor; clicked() on a left click.
class TPromptLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TPromptLinkLabel(const QString& AText, QWidget* AParent);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
    void SetColor(const QColor& AColor);
};

class THasNewSoftVersionPromptForm : public TqxBaseForm, public IAppLanguageChangedListener {
    Q_OBJECT
public:
    // Shows the window with the main form as owner, or the open one again in front with the new information.
    static void Execute(const ILatestSoftVerInfoPtr& ALatestSoftVerInfo, QWidget* AOwner = nullptr);
    // The open window, or null.
    static THasNewSoftVersionPromptForm* Current();

    ~THasNewSoftVersionPromptForm() override;

    void AppLanguageChanged() override;

    QLabel* lblTitle;
    QLabel* lblLatestVersionNoTitle;
    QLabel* lblLatestVersionNo;
    QLabel* lblReleaseDateTitle;
    QLabel* lblReleaseDate;
    QLabel* lblCurrentVersionNoTitle;
    QLabel* lblCurrentVersionNo;
    QLabel* lblReleaseNotesTitle;
    QPlainTextEdit* mmReleaseNotes;
    TPromptLinkLabel* lblDownloadSoft;
    QLineEdit* edtDownloadSoftURL;
    TPromptLinkLabel* lblBrowseNews;
    QLineEdit* edtBrowseNewsURL;
    QLabel* lblNotice;
    QCheckBox* cbCheckForUpdatesAtStartup;
    QPushButton* btnClose;

protected:
    void EndLocalize() override;
    bool PrivateMessage(TqxMessageEvent& AMessage) override;

private:
    explicit THasNewSoftVersionPromptForm(QWidget* AOwner);
    void SetInfo(const ILatestSoftVerInfoPtr& AInfo);
    void ApplyFontsAndLayout();
    void ColorAddressEdits();

    ILatestSoftVerInfoPtr FInfo;
};
