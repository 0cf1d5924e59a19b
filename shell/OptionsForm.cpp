/*
 * Runs the options dialog: it creates and loads all pages at once, lists the offered ones in a
 * tree and shows one page at a time in a stacked layout. A page's enum value is its index in
 * FPages and is also stored in its tree node, which is how nodes and pages find each other.
 * Choosing another node first checks the page being left, and a refusal puts the old node back. OK
 * and Apply check the offered pages, then collect the changed kinds from every page's SaveData,
 * and save and broadcast only if there are some.
 */
#include "OptionsForm.h"

#include "CalendarOptionsFrame.h"
#include "ContactOptionsFrame.h"
#include "DialogsOptionsFrame.h"
#include "FontOptionsFrame.h"
#include "GeneralOptionsFrame.h"
#include "ImagesForm.h"
#include "KdDBFileBase.h"
#include "NavBarPanels.h"
#include "NetworkEditionOptionsFrame.h"
#include "Options.h"
#include "OptionsNotificationMgr.h"
#include "PortableOptionsFrame.h"
#include "PrivacyOptionsFrame.h"
#include "ShellLog.h"
#include "StickyNoteOptionsFrame.h"
#include "TodayOptionsFrame.h"
#include "UIUtils.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxImageList.h"
#include "qxMessages.h"
#include "qxPanels.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStackedLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A refused page switch gives the focus back to the control that had it (WM_USER + 1 of the dialog).
constexpr int OFM_FOCUS_BACK = 1025;
// The item data role under which each tree node keeps its page's enum value.
constexpr int SubTypeRole = Qt::UserRole;

// Whether the installation and the open data file offer a page; the edition's scope aside.
bool InstallationOffers(TOptionsSubType ASubType)
{
    // Only two pages depend on the installation. The network page needs an open data file in
    // network mode, and Sole(false) can answer null, so the pointer is tested before use.
    switch (ASubType) {
    case ostPortable: return TOptions::Sole().PortableVersion();
    case ostNetworkEdition: {
        TKdDBFileBase* file = TKdDBFileBase::Sole(false);
        return file && file->Active() && file->NetworkMode();
    }
    default: return true;
    }
}

}  // namespace

TOptionsForm::TOptionsForm(QWidget* AOwner, TOptionsSubType ADefaultSubType)
    : TqxBaseForm(AOwner),
      tvOptionsSubType(new QTreeWidget(this)),
      pnlOptionsSubTypeTitle(new TQxPanel(this)),
      pnlOptionsSubType(new TQxPanel(this)),
      btnOK(new QPushButton(QStringLiteral("OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      btnApply(new QPushButton(QStringLiteral("&Apply"), this))
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    tvOptionsSubType->setObjectName(QStringLiteral("tvOptionsSubType"));
    pnlOptionsSubTypeTitle->setObjectName(QStringLiteral("pnlOptionsSubTypeTitle"));
    pnlOptionsSubType->setObjectName(QStringLiteral("pnlOptionsSubType"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnOK->setDefault(true);
    tvOptionsSubType->header()->hide();
    tvOptionsSubType->setRootIsDecorated(true);
    tvOptionsSubType->setFixedWidth(170);

    QFont titleFont = font();
    titleFont.setBold(true);
    pnlOptionsSubTypeTitle->setFont(titleFont);
    pnlOptionsSubTypeTitle->SetOffice2003CaptionStyle(true);
    pnlOptionsSubTypeTitle->setFixedHeight(24);
    pnlOptionsSubType->setFrameShape(QFrame::NoFrame);
    pnlOptionsSubType->setLineWidth(0);
    pnlOptionsSubType->SetNoSkin(true);
    auto* pages = new QStackedLayout(pnlOptionsSubType);
    pages->setContentsMargins(0, 0, 0, 0);

    // The order must follow TOptionsSubType, since Page and ApplyChanges index this array by the
    // enum value. A page put in the wrong place would appear under another page's node. The pages
    // are children of the panel, which deletes them, so the destructor has nothing to do.
    FPages = {
        new TGeneralOptionsFrame(pnlOptionsSubType),       new TPortableOptionsFrame(pnlOptionsSubType),
        new TTodayOptionsFrame(pnlOptionsSubType),         new TCalendarOptionsFrame(pnlOptionsSubType),
        new TContactOptionsFrame(pnlOptionsSubType),       new TContactAddressOrderOptionsFrame(pnlOptionsSubType),
        new TStickyNoteOptionsFrame(pnlOptionsSubType),    new TFontOptionsFrame(pnlOptionsSubType),
        new TDialogsOptionsFrame(pnlOptionsSubType),       new TPrivacyOptionsFrame(pnlOptionsSubType),
        new TNetworkEditionOptionsFrame(pnlOptionsSubType)};
    for (TOptionsBaseFrame* page : FPages) {
        pages->addWidget(page);
        // Unoffered pages are loaded as well, because ApplyChanges calls SaveData on every page
        // and would otherwise write back control values that were never filled.
        page->Initialize();
    }

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(pnlOptionsSubTypeTitle);
    right->addWidget(pnlOptionsSubType, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(tvOptionsSubType);
    body->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(620, 470);

    // The tree takes its titles and images from the pages, so FPages must be filled by now.
    BuildTree();
    // The requested page may not be offered and then has no node; the dialog opens on the first
    // top-level node instead.
    QTreeWidgetItem* first = NodeOf(ADefaultSubType);
    if (!first)
        first = tvOptionsSubType->topLevelItem(0);
    tvOptionsSubType->expandAll();
    // CurrentNodeChanged can rethrow a page's failure, and an exception must not leave a Qt slot,
    // so it runs inside Guarded.
    connect(tvOptionsSubType, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* ACurrent, QTreeWidgetItem* APrevious) {
                Application::Guarded([&] { CurrentNodeChanged(ACurrent, APrevious); });
            });
    // Top-level nodes stay open.
    connect(tvOptionsSubType, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* AItem) {
        if (!AItem->parent())
            tvOptionsSubType->expandItem(AItem);
    });
    tvOptionsSubType->setCurrentItem(first);
    // Shows the first page directly, so the title and the page do not depend on the selection
    // above having raised a change signal.
    if (first)
        ShowOptionsFrame(Page(TOptionsSubType(first->data(0, SubTypeRole).toInt())));

    // The dialog closes only when every check passed and the save went through. A refusal answers
    // false and any other exception skips SetModalResult, so in both cases it stays open with the
    // user's entries.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        Application::Guarded([this] {
            if (ApplyChanges())
                SetModalResult(mrOk);
        });
    });
    connect(btnApply, &QPushButton::clicked, this, [this] { Application::Guarded([this] { ApplyChanges(); }); });
    // Nothing is written here, so unsaved control values are dropped; what an earlier Apply saved
    // remains.
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

TOptionsForm::~TOptionsForm() = default;

// Both conditions must hold: the edition supports the page, and the installation and data file
// offer it. BuildTree and ApplyChanges share this test, so the pages checked are those that the
// user can reach.
bool TOptionsForm::PageOffered(TOptionsSubType ASubType) const
{
    return TAppSplitUtils::SupportsOptionsSubType(ASubType) && InstallationOffers(ASubType);
}

void TOptionsForm::BuildTree()
{
    // Clearing and filling the tree can change its current item; blocked signals keep that from
    // being taken for a page switch.
    const QSignalBlocker quiet(tvOptionsSubType);
    tvOptionsSubType->clear();
    QTreeWidgetItem* last = nullptr;
    for (int value = 0; value < OptionsSubTypeCount; ++value) {
        const auto subType = TOptionsSubType(value);
        if (!PageOffered(subType))
            continue;
        const TOptionsBaseFrame* page = Page(subType);
        QTreeWidgetItem* node = nullptr;
        // Portable Edition sits below General, Address Layout below Contact.
        if ((subType == ostPortable || subType == ostContactAddressOrder) && last)
            node = new QTreeWidgetItem(last);
        else
            node = new QTreeWidgetItem(tvOptionsSubType);
        node->setText(0, page->GetTitle());
        node->setData(0, SubTypeRole, value);
        node->setIcon(0, QIcon(TImagesForm::Sole().ilSmallMain->Image(page->GetImageIndex())));
        // Remembers the node added last, skipped pages aside. The two child pages hang below it,
        // so each must directly follow its parent in the enum. With no node before it, a child
        // page becomes a top-level node.
        last = node;
    }
}

// Walks all nodes, children included; null means the page is not offered.
QTreeWidgetItem* TOptionsForm::NodeOf(TOptionsSubType ASubType) const
{
    for (QTreeWidgetItemIterator it(tvOptionsSubType); *it; ++it)
        if ((*it)->data(0, SubTypeRole).toInt() == ASubType)
            return *it;
    return nullptr;
}

void TOptionsForm::ShowOptionsFrame(TOptionsBaseFrame* AFrame)
{
    if (!AFrame)
        return;
    static_cast<QStackedLayout*>(pnlOptionsSubType->layout())->setCurrentWidget(AFrame);
    // The page's position in FPages is its enum value, which leads to its node and so to its
    // title.
    const int subType = int(std::find(FPages.begin(), FPages.end(), AFrame) - FPages.begin());
    if (QTreeWidgetItem* node = NodeOf(TOptionsSubType(subType))) {
        pnlOptionsSubTypeTitle->SetCaption(QStringLiteral(" ") + node->text(0));
        // When a check brings its page to the front, the tree must follow without a signal;
        // otherwise CurrentNodeChanged would run again and check pages in the middle of a check.
        if (tvOptionsSubType->currentItem() != node) {
            const QSignalBlocker quiet(tvOptionsSubType);
            tvOptionsSubType->setCurrentItem(node);
        }
    }
}

// Handles a move from one node to another. For example, going from Calendar to Contact checks the
// calendar page: if it passes, the contact page is shown; if it refuses, Calendar becomes current
// again and the contact page never appears. The first selection has no previous node and is shown
// unchecked.
void TOptionsForm::CurrentNodeChanged(QTreeWidgetItem* ACurrent, QTreeWidgetItem* APrevious)
{
    if (FRevertingNode || !ACurrent)
        return;
    if (APrevious) {
        TOptionsBaseFrame* shown = Page(TOptionsSubType(APrevious->data(0, SubTypeRole).toInt()));
        try {
            shown->CheckData([this](TOptionsBaseFrame* AFrame) { ShowOptionsFrame(AFrame); });
        } catch (...) {
            // The switch is refused: the old node comes back and its control gets the focus again.
            FFocusBack = focusWidget();
            {
                // Restoring the old node can raise currentItemChanged again; the flag makes that
                // nested call return at once instead of checking the same page a second time. The
                // scope guard clears it even if the selection call throws.
                FRevertingNode = true;
                const auto done = qScopeGuard([this] { FRevertingNode = false; });
                tvOptionsSubType->setCurrentItem(APrevious);
            }
            // The focus is given back by a posted message, after the tree has finished with the
            // click or key that caused the switch and could still take the focus itself.
            PostPrivateMessage(this, OFM_FOCUS_BACK);
            // An abort means the page has already told the user, so it ends here; any other
            // exception goes on to the guarded slot.
            if (!IsAbort(std::current_exception()))
                throw;
            return;
        }
    }
    ShowOptionsFrame(Page(TOptionsSubType(ACurrent->data(0, SubTypeRole).toInt())));
}

bool TOptionsForm::PrivateMessage(TqxMessageEvent& AMessage)
{
    if (AMessage.Msg() == OFM_FOCUS_BACK) {
        // The pointer is a QPointer and turns null if the control was deleted before the message
        // arrived.
        if (FFocusBack)
            FFocusBack->setFocus();
        return true;
    }
    return TqxBaseForm::PrivateMessage(AMessage);
}

// Works in two passes, all checks first and then all saves, so a refusal on a late page leaves
// nothing written from the earlier ones.
bool TOptionsForm::ApplyChanges()
{
    // Only the pages the tree offers are checked: an unoffered page cannot be shown to correct it, and it writes
    // back what it loaded.
    try {
        for (int value = 0; value < OptionsSubTypeCount; ++value)
            if (PageOffered(TOptionsSubType(value)))
                FPages[value]->CheckData([this](TOptionsBaseFrame* AFrame) { ShowOptionsFrame(AFrame); });
    } catch (...) {
        // A silent abort is a refused check whose message was already shown; other errors must not
        // pass for a refusal and are thrown on.
        if (IsAbort(std::current_exception()))
            return false;
        throw;
    }
    // Merges the kinds of all pages as bits: pages answering 0001, 0100 and 0000 give 0101, so
    // listeners get one broadcast for the whole save. If the result is 0, neither the file nor the
    // listeners are touched.
    std::uint16_t changed = 0;
    for (TOptionsBaseFrame* page : FPages)
        changed |= page->SaveData().Bits();
    const TOptionsKinds kinds = TOptionsKinds::FromBits(changed);
    if (!kinds.IsEmpty()) {
        // The file is saved before the broadcast, so if Save throws, no listener is told.
        TOptions::Sole().Save();
        TOptionsNotificationMgr::Sole().OptionsModified(kinds);
    }
    return true;
}

TOptionsSubType TOptionsForm::DefaultSubTypeOfWorkPage(TWorkPageKind AWorkPageKind, int AInfoTypeID)
{
    switch (AWorkPageKind) {
    case TWorkPageKind::wpkToday: return ostToday;
    case TWorkPageKind::wpkCalendar: return ostCalendar;
    case TWorkPageKind::wpkInfo:
    case TWorkPageKind::wpkAdvancedFind:
    case TWorkPageKind::wpkRecycleBin:
        // Type ids are looked up by class name at run time, so they cannot be case labels. List
        // pages of any other type fall back to General.
        if (AInfoTypeID == TNavBarPanels::InfoTypeIDOfClassName(QStringLiteral("TContact")))
            return ostContact;
        if (AInfoTypeID == TNavBarPanels::InfoTypeIDOfClassName(QStringLiteral("TStickyNote")))
            return ostStickyNote;
        return ostGeneral;
    }
    return ostGeneral;
}

bool TOptionsForm::Execute(TOptionsSubType ADefaultSubType, QWidget* AOwner)
{
    TOptionsForm form(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), ADefaultSubType);
    // Answers false after Apply followed by Cancel, although Apply has already saved its changes.
    return form.ShowModal() == mrOk;
}

bool TOptionsForm::Execute(TWorkPageKind AWorkPageKind, int AInfoTypeID, QWidget* AOwner)
{
    return Execute(DefaultSubTypeOfWorkPage(AWorkPageKind, AInfoTypeID), AOwner);
}
