/*
 * Manages desktop integration for the portable installation through three check boxes. Initialize
 * reads the actual state of the file association and the shortcuts and keeps it beside the boxes;
 * SaveData compares the two and changes only what differs. These settings live in the desktop
 * environment rather than in the program's options.
 */
#include "PortableOptionsFrame.h"

#include "AppInfo.h"
#include "KdDataFileEnvironment.h"
#include "KdRSStore.h"
#include "ShellLog.h"
#include "qxVersionInfo.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QVBoxLayout>

TPortableOptionsFrame::TPortableOptionsFrame(QWidget* AOwner)
    : TOptionsBaseFrame(AOwner),
      gbFileAssociations(Named(new QGroupBox(QStringLiteral("File Associations"), this), "gbFileAssociations")),
      cbAssociate(Named(new QCheckBox(gbFileAssociations), "cbAssociate")),
      gbShortcuts(Named(new QGroupBox(QStringLiteral("Shortcuts"), this), "gbShortcuts")),
      cbDesktop(Named(new QCheckBox(QStringLiteral("Create shortcut on the &Desktop"), gbShortcuts), "cbDesktop")),
      cbStartMenu(
          Named(new QCheckBox(QStringLiteral("Create shortcut in the &Start Menu"), gbShortcuts), "cbStartMenu"))
{
    setObjectName(QStringLiteral("PortableOptionsFrame"));
    (new QVBoxLayout(gbFileAssociations))->addWidget(cbAssociate);
    auto* shortcuts = new QVBoxLayout(gbShortcuts);
    shortcuts->addWidget(cbDesktop);
    shortcuts->addWidget(cbStartMenu);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbFileAssociations);
    layout->addWidget(gbShortcuts);
    layout->addStretch(1);
    // The association box was created without text, so its caption is set here. Called from a
    // constructor, the virtual call runs this class's own version.
    EndLocalize();
}

void TPortableOptionsFrame::EndLocalize()
{
    cbAssociate->setText(TKdRSStore::Sole().Fmt(QStringLiteral("AssociateWithFilesFmt"), {FileExt()}));
}

QString TPortableOptionsFrame::GetTitle() const
{
    return TKdRSStore::Sole().Get(QStringLiteral("OptionsSubTypeName_Portable"));
}

QString TPortableOptionsFrame::FileExt() { return TKdDataFileEnvironment::Current().DefaultFileExt(); }

// A shortcut may carry either of two product names, and one under either name counts as existing.
bool TPortableOptionsFrame::ShortcutExists(TShellLinkKind AKind)
{
    return TShellUtils::ShellLinkExists(AKind, TAppInfo::ProductName()) ||
           TShellUtils::ShellLinkExists(AKind, TqxVersionInfo::GetProductName());
}

void TPortableOptionsFrame::ChangeShortcut(TShellLinkKind AKind, bool ACreate)
{
    // Removal covers both names, since a shortcut left under the other one would make
    // ShortcutExists answer true again. Creation uses only the TAppInfo name.
    if (!ACreate) {
        TShellUtils::DeleteShellLink(AKind, TAppInfo::ProductName());
        TShellUtils::DeleteShellLink(AKind, TqxVersionInfo::GetProductName());
    } else if (!TShellUtils::CreateShellLink(AKind, QCoreApplication::applicationFilePath(), TAppInfo::ProductName(),
                                             QString())) {
        qCWarning(lcShell) << "The shortcut" << TAppInfo::ProductName() << "was not made";
    }
}

void TPortableOptionsFrame::Initialize()
{
    // The association is looked up for this very executable path, the same one that SaveData
    // passes when it makes or removes it.
    FAssociated = TShellUtils::FileAssociationExists(FileExt(), QCoreApplication::applicationFilePath());
    FDesktop = ShortcutExists(slkDesktop);
    FStartMenu = ShortcutExists(slkStartMenu);
    cbAssociate->setChecked(FAssociated);
    cbDesktop->setChecked(FDesktop);
    cbStartMenu->setChecked(FStartMenu);
}

TOptionsKinds TPortableOptionsFrame::SaveData()
{
    // The stored state follows the box, so a second Apply without a new change does nothing. For
    // example, with FAssociated false and the box ticked, the first save creates the association
    // and sets it to true; the next finds both equal.
    if (cbAssociate->isChecked() != FAssociated) {
        FAssociated = cbAssociate->isChecked();
        // Making or removing the association also updates the user's type database, which tells the desktop.
        if (FAssociated)
            TShellUtils::CreateFileAssociation(FileExt(), QCoreApplication::applicationFilePath());
        else
            TShellUtils::DeleteFileAssociation(FileExt(), QCoreApplication::applicationFilePath());
    }
    if (cbDesktop->isChecked() != FDesktop) {
        FDesktop = cbDesktop->isChecked();
        ChangeShortcut(slkDesktop, FDesktop);
    }
    if (cbStartMenu->isChecked() != FStartMenu) {
        FStartMenu = cbStartMenu->isChecked();
        ChangeShortcut(slkStartMenu, FStartMenu);
    }
    // No option kind changed, so a change on this page alone makes the dialog neither save the
    // options file nor notify anyone.
    return {};
}
