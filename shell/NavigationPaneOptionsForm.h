#pragma once
// TNavigationPaneOptionsForm ("Navigation Pane Options"): the groups this edition offers in the pane's order, top
// first, each checked while it shows. Move Up and Move Down exchange the position numbers of two neighbours; OK
// needs one checked group at least and writes the layout into the options. Groups the edition does not offer keep
// what was loaded.

#include "NavigationPaneOptions.h"
#include "qxBaseForm.h"

#include <functional>

class QListWidget;
class QPushButton;

// The caption of a group kind in the pane; empty for none.
using TGetNavBarPanelCaptionFunc = std::function<QString(TNavBarPanelKind APanel)>;

class TNavigationPaneOptionsForm : public TqxBaseForm {
    Q_OBJECT
public:
    TNavigationPaneOptionsForm(QWidget* AOwner, TGetNavBarPanelCaptionFunc AGetPanelCaptionFunc);
    // True on OK, the layout saved into the options.
    static bool Execute(QWidget* AOwner, const TGetNavBarPanelCaptionFunc& AGetPanelCaptionFunc);

    QListWidget* lvButtons;
    QPushButton* btnMoveUp;
    QPushButton* btnMoveDown;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    // Orders the items by position number, highest first, keeping the current item.
    void SortItems();
    void MoveSelected(int AStep);
    void UpdateButtons();
    void OK();

    TGetNavBarPanelCaptionFunc FGetPanelCaptionFunc;
    TNavigationPaneOptions FNavigationPaneOptions;
};
