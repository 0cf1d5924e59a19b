#pragma once
// TPortableOptionsFrame ("Portable Edition"): the file association of the data-file extension and the program's
// shortcuts on the desktop and in the applications menu, each made or removed when its box changes. Offered only
// in the portable installation; answers no kind. The Quick Launch bar has no counterpart on Linux desktops.

#include "OptionsBaseFrame.h"
#include "qxShellUtils.h"

class QCheckBox;
class QGroupBox;

class TPortableOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    explicit TPortableOptionsFrame(QWidget* AOwner);

    QString GetTitle() const override;
    void Initialize() override;
    TOptionsKinds SaveData() override;

    QGroupBox* gbFileAssociations;
    QCheckBox* cbAssociate;
    QGroupBox* gbShortcuts;
    QCheckBox* cbDesktop;
    QCheckBox* cbStartMenu;

protected:
    void EndLocalize() override;

private:
    static QString FileExt();
    static bool ShortcutExists(TShellLinkKind AKind);
    static void ChangeShortcut(TShellLinkKind AKind, bool ACreate);

    bool FAssociated = false;
    bool FDesktop = false;
    bool FStartMenu = false;
};
