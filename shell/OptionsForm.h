#pragma once
// TOptionsForm ("Options"): the option pages beside a tree of their names. The tree holds the pages this edition
// and installation offer; OK and Apply check and save every page (those the tree leaves out included), then save
// the options file and broadcast the changed kinds when there are any.

#include "AppSplitUtils.h"
#include "KdTypes.h"
#include "qxBaseForm.h"

#include <QPointer>
#include <array>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TOptionsBaseFrame;
class TQxPanel;

class TOptionsForm : public TqxBaseForm {
    Q_OBJECT
public:
    static constexpr int OptionsSubTypeCount = ostNetworkEdition + 1;

    TOptionsForm(QWidget* AOwner, TOptionsSubType ADefaultSubType);
    ~TOptionsForm() override;

    // Shows the dialog modally (owner: AOwner, else the active form); true when it closed with OK.
    static bool Execute(TOptionsSubType ADefaultSubType, QWidget* AOwner = nullptr);
    // The first page follows the page the user is on: Today, Calendar, or for a list page the contact or
    // desktop-note type's page; General otherwise.
    static bool Execute(TWorkPageKind AWorkPageKind, int AInfoTypeID, QWidget* AOwner = nullptr);
    // The page the second form opens on.
    static TOptionsSubType DefaultSubTypeOfWorkPage(TWorkPageKind AWorkPageKind, int AInfoTypeID);

    TOptionsBaseFrame* Page(TOptionsSubType ASubType) const { return FPages[ASubType]; }
    // Whether the tree offers the page.
    bool PageOffered(TOptionsSubType ASubType) const;
    // Checks and saves every page; false when a check refused (the dialog stays as it is).
    bool ApplyChanges();

    QTreeWidget* tvOptionsSubType;
    TQxPanel* pnlOptionsSubTypeTitle;
    TQxPanel* pnlOptionsSubType;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnApply;

protected:
    bool PrivateMessage(TqxMessageEvent& AMessage) override;

private:
    void BuildTree();
    QTreeWidgetItem* NodeOf(TOptionsSubType ASubType) const;
    void ShowOptionsFrame(TOptionsBaseFrame* AFrame);
    void CurrentNodeChanged(QTreeWidgetItem* ACurrent, QTreeWidgetItem* APrevious);
    // Unoffered pages are checked too, but their refusal is only logged: no node could show them.
    bool CheckAllPages();

    std::array<TOptionsBaseFrame*, OptionsSubTypeCount> FPages{};
    // The control that had the focus when a page switch was refused; message 1025 gives it the focus back.
    QPointer<QWidget> FFocusBack;
    // Set while a refused page switch puts the old node back.
    bool FRevertingNode = false;
};
