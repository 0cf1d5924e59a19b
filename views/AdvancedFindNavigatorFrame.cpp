/*
 * Turns the choices made in the frame's controls into a search page and into the SQL condition
 * that page searches with. A change in the type box goes through InfoTypeChanged, which asks the
 * listener whether the present page may be left, refills the folder tree, rearranges the controls
 * and has the listener show the new page. That page receives the frame as its condition source and
 * reads folders and types back from it. FShownIndex holds the row last accepted, so code that sets
 * the type box blocks its signals and keeps the two in step itself.
 */
#include "AdvancedFindNavigatorFrame.h"

#include "AppSplitUtils.h"
#include "FolderUtils.h"
#include "ImagesForm.h"
#include "ImagesStore.h"
#include "GlobalSearchResultForm.h"
#include "InfoTypeMgr.h"
#include "InfoViewBaseForm.h"
#include "KdDataGatewayBase.h"
#include "KdModulePasswords.h"
#include "KdRSStore.h"
#include "LoginForm.h"
#include "MsgBoxUtils.h"
#include "Options.h"
#include "qxAccessibility.h"
#include "TreeViewUtils.h"
#include "UIUtils.h"
#include "ViewsLog.h"
#include "WorkPageBaseForm.h"
#include "qxDB.h"
#include "qxForms.h"
#include "qxFormat.h"
#include "qxStrUtils.h"
#include "qxImageList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

namespace {

// The module whose password guards a record type's records, if any.
std::optional<TKdModuleKind> ModuleOfInfoType(int AInfoTypeID)
{
    // The ids 7 to 10 share one module, so a login made for one of them also counts for the other
    // three.
    switch (AInfoTypeID) {
    case 4: return TKdModuleKind::mkDiary;
    case 5: return TKdModuleKind::mkNotes;
    case 7:
    case 8:
    case 9:
    case 10: return TKdModuleKind::mkPasswordManager;
    default: return std::nullopt;
    }
}

bool ModuleNeedsLogIn(int AInfoTypeID)
{
    // A type without a module, or a missing password object, counts as needing no login. The
    // module is dereferenced only once passwords is non-null, which implies that it has a value.
    const std::optional<TKdModuleKind> module = ModuleOfInfoType(AInfoTypeID);
    TKdModulePasswords3X* passwords = module ? TKdModulePasswords3X::Sole(false) : nullptr;
    return passwords && passwords->NeedsLogIn(*module);
}

void CollectSelected(QTreeWidgetItem* ANode, bool AAncestorSelected, bool AIncludeSubFolders, QList<int>& AIDs)
{
    // The flag handed down is taken itself, so one selected folder carries its whole subtree at
    // any depth. With folder 3 selected above an unselected 4, which holds 5, the result is 3, 4,
    // 5 when subfolders are included and just 3 when they are not. Each node is visited once, so
    // selecting both a parent and its child does not add the child twice.
    const bool taken = ANode->isSelected() || (AAncestorSelected && AIncludeSubFolders);
    if (taken)
        AIDs << TTreeViewUtils::GetID(ANode);
    for (int i = 0; i < ANode->childCount(); ++i)
        CollectSelected(ANode->child(i), taken, AIncludeSubFolders, AIDs);
}

}  // namespace

// Members are initialized in the order the class declares them, so pnlFolders must stay declared
// before tvFolders, and pnlIncludeSubFolders before cbIncludeSubFolders: each is the parent passed
// to the next.
TAdvancedFindNavigatorFrame::TAdvancedFindNavigatorFrame(QWidget* AOwner)
    : TqxBaseFrame(AOwner),
      cbInfoType(new QComboBox(this)),
      lblFolders(new QLabel(tr("Location:"), this)),
      rbAny(new QRadioButton(tr("Unli&mited"), this)),
      rbMemberOf(new QRadioButton(tr("&Belonging to:"), this)),
      pnlFolders(new QWidget(this)),
      tvFolders(new QTreeWidget(pnlFolders)),
      pnlIncludeSubFolders(new QWidget(this)),
      cbIncludeSubFolders(new QCheckBox(tr("Include su&bgroups"), pnlIncludeSubFolders)),
      pnlTypes(new QWidget(this)),
      pnlSeparator(new QFrame(this)),
      lblCustomizeCurrView(new QLabel(TStrUtils::StripHotkey(tr("C&ustomize Current View...")), this))
{
    setObjectName(QStringLiteral("AdvancedFindNavigatorFrame"));
    cbInfoType->setObjectName(QStringLiteral("cbInfoType"));
    lblFolders->setObjectName(QStringLiteral("lblFolders"));
    rbAny->setObjectName(QStringLiteral("rbAny"));
    rbMemberOf->setObjectName(QStringLiteral("rbMemberOf"));
    pnlFolders->setObjectName(QStringLiteral("pnlFolders"));
    tvFolders->setObjectName(QStringLiteral("tvFolders"));
    TqxAccessibility::SetNameKey(tvFolders, QStringLiteral("Folders"));
    cbIncludeSubFolders->setObjectName(QStringLiteral("cbIncludeSubFolders"));
    pnlTypes->setObjectName(QStringLiteral("pnlTypes"));
    pnlSeparator->setObjectName(QStringLiteral("pnlSeparator"));
    lblCustomizeCurrView->setObjectName(QStringLiteral("lblCustomizeCurrView"));

    tvFolders->setHeaderHidden(true);
    // In this mode a click toggles one folder and leaves the others selected, so several folders
    // can be combined without a modifier key.
    tvFolders->setSelectionMode(QAbstractItemView::MultiSelection);
    tvFolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cbIncludeSubFolders->setChecked(true);
    rbAny->setChecked(true);
    static_cast<QFrame*>(pnlSeparator)->setFrameShape(QFrame::HLine);
    lblCustomizeCurrView->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; eventFilter catches the mouse release instead.
    lblCustomizeCurrView->installEventFilter(this);

    auto* foldersLayout = new QVBoxLayout(pnlFolders);
    foldersLayout->setContentsMargins(1, 1, 1, 1);
    foldersLayout->addWidget(tvFolders);
    auto* subLayout = new QVBoxLayout(pnlIncludeSubFolders);
    subLayout->setContentsMargins(16, 0, 0, 0);
    subLayout->addWidget(cbIncludeSubFolders);
    auto* typesLayout = new QVBoxLayout(pnlTypes);
    typesLayout->setContentsMargins(2, 0, 2, 0);
    typesLayout->setSpacing(1);

    auto* lookIn = new QLabel(tr("&Look in:"), this);
    lookIn->setObjectName(QStringLiteral("lblInfoType"));
    lookIn->setBuddy(cbInfoType);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(lookIn);
    layout->addWidget(cbInfoType);
    layout->addWidget(lblFolders);
    layout->addWidget(pnlTypes);
    layout->addWidget(rbAny);
    layout->addWidget(rbMemberOf);
    layout->addWidget(pnlFolders);
    layout->addWidget(pnlIncludeSubFolders);
    layout->addWidget(pnlSeparator);
    layout->addWidget(lblCustomizeCurrView);
    layout->addStretch();

    // Both radio buttons have the same parent and so exclude each other. Watching one of them is
    // enough to notice a switch in either direction.
    connect(rbMemberOf, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    connect(cbInfoType, &QComboBox::currentIndexChanged, this,
            [this](int AIndex) { Application::Guarded([&] { InfoTypeChanged(AIndex); }); });

    TOptionsNotificationMgr::Sole().AttachObserver(this);
    ApplyFonts();
    // The type box is already connected here, but FillInfoTypes blocks its signals, so no page is
    // requested while the listener is still null. FShownIndex is then set by hand to match. The
    // folder tree stays empty until Refresh or an accepted type change fills it.
    FillInfoTypes();
    FShownIndex = cbInfoType->currentIndex();
    UpdateEnabling();
    UpdateLayout();
}

TAdvancedFindNavigatorFrame::~TAdvancedFindNavigatorFrame()
{
    // Asking with false may give null, in which case there is no manager left to detach from.
    if (TOptionsNotificationMgr* mgr = TOptionsNotificationMgr::Sole(false))
        mgr->DetachObserver(this);
}

void TAdvancedFindNavigatorFrame::ApplyFonts()
{
    QPalette palette = lblCustomizeCurrView->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    lblCustomizeCurrView->setPalette(palette);
    if (TOptions* options = TOptions::Sole(false)) {
        TFont font;
        options->GetFolderFont(font);
        tvFolders->setFont(font.Font);
    }
}

void TAdvancedFindNavigatorFrame::FillInfoTypes()
{
    // Must be read before the box is cleared. On the first fill the box is empty and this is an
    // invalid QVariant, which leads to the default row below.
    const QVariant previous = cbInfoType->currentData();
    // Clearing the box and adding its first item both change the current index. Unblocked, each
    // would start InfoTypeChanged halfway through the fill.
    const QSignalBlocker quiet(cbInfoType);
    cbInfoType->clear();
    const TImageList& images = *TImagesForm::Sole().ilSmallMain;
    for (TInfoClass infoClass : TAppSplitUtils::GetSupportedInfoClasses())
        cbInfoType->addItem(images.Image(infoClass->ImageIndex()), infoClass->InfoTypePluralName(),
                            infoClass->InfoTypeID());
    // The global entry appears only when there is more than one type to search over. With three
    // types the rows become 0 to 3, the global search at 0, and the default is row 1. With a
    // single type there is no global row and the default is row 0. With no types the index stays
    // -1, which SelectedInfoTypeID reports as the invalid id.
    if (cbInfoType->count() > 1)
        cbInfoType->insertItem(0, images.Image(TImagesStore::ImageIndexOfAdvancedFind()),
                               TKdRSStore::Sole().Get(QStringLiteral("GlobalSearchCaption")), TqxUtils::InvalidID);
    int index = previous.isValid() ? cbInfoType->findData(previous) : -1;
    // Without an earlier choice: the first record type offered.
    if (index < 0)
        index = cbInfoType->count() > 1 ? 1 : 0;
    cbInfoType->setCurrentIndex(index);
}

int TAdvancedFindNavigatorFrame::SelectedInfoTypeID() const
{
    return cbInfoType->currentIndex() < 0 ? TqxUtils::InvalidID : cbInfoType->currentData().toInt();
}

// Runs the whole switch to another row, in a fixed order: check and save the page being left,
// accept the row, prepare this frame's controls, then show the new page. The later steps read the
// selection from the type box, which already holds the new row.
void TAdvancedFindNavigatorFrame::InfoTypeChanged(int AIndex)
{
    if (AIndex == FShownIndex)
        return;
    // The page shown may refuse to be left: the box keeps its value.
    if (FListener) {
        QString message;
        if (!FListener->CheckData(message)) {
            // Putting the old row back would otherwise emit the change signal and enter this
            // method again.
            const QSignalBlocker quiet(cbInfoType);
            cbInfoType->setCurrentIndex(FShownIndex);
            if (!message.isEmpty())
                TMsgBoxUtils::ShowInfo(message, this);
            return;
        }
        // Saving comes before ShowSelectedPage, while the page being left is still the current
        // one.
        FListener->SaveData();
    }
    FShownIndex = AIndex;
    cbInfoType->hidePopup();
    // The boxes are built once, on the first switch to the global search, and an empty list marks
    // that this has not happened yet. Later switches find the same boxes with the checks the user
    // gave them.
    if (TqxUtils::IsInvalidID(SelectedInfoTypeID()) && FInfoTypeCheckBoxes.isEmpty())
        CreateInfoTypeCheckBoxes();
    {
        QWidget* window = this->window();
        window->setUpdatesEnabled(false);
        // The guard turns painting back on even when filling the tree or showing the page throws;
        // otherwise the whole window would stay frozen.
        const auto unlock = qScopeGuard([window] { window->setUpdatesEnabled(true); });
        if (!TqxUtils::IsInvalidID(SelectedInfoTypeID()))
            FillFolders();
        UpdateLayout();
        ShowSelectedPage();
    }
}

void TAdvancedFindNavigatorFrame::FillFolders()
{
    // Clearing first also covers a closed database: the tree is then left empty instead of
    // offering folders of the earlier type. The folder selection is lost with the old nodes.
    tvFolders->clear();
    if (!TKdDBFileBase::Sole(false) || !TKdDBFileBase::Sole().Active())
        return;
    TFolderUtils::FillFolderList(SelectedInfoTypeID(), tvFolders, false, false, true);
    TTreeViewUtils::AutoDetermineIfShowRoot(tvFolders);
    tvFolders->expandAll();
    if (tvFolders->topLevelItemCount() > 0)
        tvFolders->scrollToItem(tvFolders->topLevelItem(0));
}

void TAdvancedFindNavigatorFrame::UpdateLayout()
{
    const bool global = TqxUtils::IsInvalidID(SelectedInfoTypeID());
    // Each switch to a record type starts without a folder limit. UpdateEnabling is called
    // directly because setChecked emits nothing when rbAny was already checked.
    if (!global) {
        rbAny->setChecked(true);
        UpdateEnabling();
    }
    pnlTypes->setVisible(global);
    for (QWidget* w : {static_cast<QWidget*>(rbAny), static_cast<QWidget*>(rbMemberOf), pnlFolders,
                       pnlIncludeSubFolders, pnlSeparator})
        w->setVisible(!global);
    lblCustomizeCurrView->setVisible(!global);
}

void TAdvancedFindNavigatorFrame::UpdateEnabling()
{
    // Disabling keeps the selected folders and the subgroup check, so going back to rbMemberOf
    // brings the earlier choice back.
    tvFolders->setEnabled(rbMemberOf->isChecked());
    cbIncludeSubFolders->setEnabled(tvFolders->isEnabled());
}

void TAdvancedFindNavigatorFrame::CreateInfoTypeCheckBoxes()
{
    for (TInfoClass infoClass : TAppSplitUtils::GetSupportedInfoClasses()) {
        auto* box = new QCheckBox(infoClass->InfoTypePluralName(), pnlTypes);
        box->setObjectName(QStringLiteral("cbInfoType%1").arg(infoClass->InfoTypeID()));
        // This property ties a box to its record type; the toggle handler, GetInfoTypeIDs and
        // AppLanguageChanged read it back.
        box->setProperty("InfoTypeID", infoClass->InfoTypeID());
        // A type behind a module password still to be entered starts unchecked.
        box->setChecked(!ModuleNeedsLogIn(infoClass->InfoTypeID()));
        // Connected after the initial setChecked, so building the boxes cannot open a login
        // dialog.
        connect(box, &QCheckBox::toggled, this,
                [this, box](bool AChecked) { Application::Guarded([&] { InfoTypeCheckBoxToggled(box, AChecked); }); });
        pnlTypes->layout()->addWidget(box);
        FInfoTypeCheckBoxes << box;
    }
}

void TAdvancedFindNavigatorFrame::InfoTypeCheckBoxToggled(QCheckBox* ABox, bool AChecked)
{
    const std::optional<TKdModuleKind> module = ModuleOfInfoType(ABox->property("InfoTypeID").toInt());
    // Unchecking, types without a module and modules already logged in need no password. What
    // remains is a box just checked whose module is still locked.
    if (!AChecked || !module || !ModuleNeedsLogIn(ABox->property("InfoTypeID").toInt()))
        return;
    if (!TLoginModuleForm::Execute(*module, this)) {
        const QSignalBlocker quiet(ABox);
        ABox->setChecked(false);
    }
}

// Has the listener show the page for the selected row and passes it this frame as condition
// source. The casts cover a listener that returns null or a page of another class; the caption and
// AfterShowWorkPage still follow. Without a listener nothing happens.
void TAdvancedFindNavigatorFrame::ShowSelectedPage()
{
    if (!FListener)
        return;
    const int id = SelectedInfoTypeID();
    if (TqxUtils::IsInvalidID(id)) {
        TWorkPageBaseForm* page = FListener->ShowWorkPage(TGlobalSearchResultForm::PageClass());
        if (auto* search = dynamic_cast<TGlobalSearchResultForm*>(page))
            search->SetFindInfoFoldersConditionInfo(this);
        FListener->SetWorkPageCaption(TKdRSStore::Sole().Get(QStringLiteral("GlobalSearchCaption")));
    } else {
        TInfoClass infoClass = TInfoTypeMgr::GetInfoClass(id);
        TWorkPageBaseForm* page = FListener->ShowWorkPage(TInfoViewBaseForm::WorkPageClassOf(infoClass));
        // The list page embeds the condition panel and searches in the folders chosen here.
        if (auto* list = dynamic_cast<TInfoViewBaseForm*>(page)) {
            TUIUtils::TBusyCursor busy;
            // The source is set before ShowAdvancedFind, so the condition panel can already ask
            // this frame for its folders when it opens.
            list->SetFindInfoFoldersConditionInfo(this);
            list->ShowAdvancedFind();
        }
        FListener->SetWorkPageCaption(
            TKdRSStore::Sole().Fmt(QStringLiteral("AdvancedFindFmt"), {infoClass->InfoTypePluralName()}));
    }
    FListener->AfterShowWorkPage();
}

void TAdvancedFindNavigatorFrame::Refresh()
{
    // The global search uses no folder tree, so it is reloaded only for a record type.
    if (!TqxUtils::IsInvalidID(SelectedInfoTypeID()))
        FillFolders();
    ShowWorkPage();
}

void TAdvancedFindNavigatorFrame::ShowWorkPage() { ShowSelectedPage(); }

// Finds the row by type id, and the invalid id finds the global search row where there is one. A
// type that is not offered falls back to the current row. The box is set with signals blocked, so
// the switch runs once, through the explicit call at the end.
void TAdvancedFindNavigatorFrame::ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID)
{
    Q_UNUSED(AWorkPageKind);
    int index = cbInfoType->findData(AInfoTypeID);
    if (index < 0)
        index = cbInfoType->currentIndex();
    {
        const QSignalBlocker quiet(cbInfoType);
        cbInfoType->setCurrentIndex(index);
    }
    // The change runs even when the box already showed the type, so the page shows.
    FShownIndex = -1;
    InfoTypeChanged(index);
}

void TAdvancedFindNavigatorFrame::GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID)
{
    AWorkPageKind = TWorkPageKind::wpkAdvancedFind;
    AInfoTypeID = SelectedInfoTypeID();
}

// Reads the tree selection alone and does not look at the radio buttons; GetFoldersConditionAsSQL
// tests rbMemberOf before it calls this.
QList<int> TAdvancedFindNavigatorFrame::GetFolderIDs()
{
    QList<int> ids;
    for (int i = 0; i < tvFolders->topLevelItemCount(); ++i)
        CollectSelected(tvFolders->topLevelItem(i), false, cbIncludeSubFolders->isChecked(), ids);
    return ids;
}

bool TAdvancedFindNavigatorFrame::GetIncludeSubFolders() { return cbIncludeSubFolders->isChecked(); }

QString TAdvancedFindNavigatorFrame::GetFoldersConditionAsSQL()
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    QString condition = QStringLiteral("C_DeletedFlag=") + conn.BoolToSQL(false);
    const int id = SelectedInfoTypeID();
    // Without a folder limit, or for the global search, the condition only leaves out deleted
    // records.
    if (!rbMemberOf->isChecked() || TqxUtils::IsInvalidID(id))
        return condition;
    const QList<int> folders = GetFolderIDs();
    // "Belonging to" with no folder selected matches no record: 1<>1 is false for each row. An
    // empty IN list would not be valid SQL.
    if (folders.isEmpty())
        return QStringLiteral("1<>1");
    // Firebird takes a limited number of values in one IN list: one list per chunk, joined by OR.
    QStringList lists;
    for (const QString& chunk : TqxConnectionBase::KeyListChunks(folders))
        lists << QStringLiteral("C_FolderID IN (%1)").arg(chunk);
    TInfoClass infoClass = TInfoTypeMgr::GetInfoClass(id);
    // EXISTS returns a record once even when it lies in several of the chosen folders. The
    // parentheses around %3 are needed because AND binds tighter than OR: with two chunks, the
    // second list would otherwise escape the type and record tests and match links of other
    // records.
    return condition +
           Format(QStringLiteral(" AND EXISTS (SELECT C_FolderID FROM V_InfoFolder WHERE C_InfoTypeID = %0:d AND "
                                 "C_InfoID = %1:s.%2:s AND (%3:s))"),
                  {id, infoClass->GetTableName(), infoClass->GetKeyFieldName(), lists.join(QStringLiteral(" OR "))});
}

QList<int> TAdvancedFindNavigatorFrame::GetInfoTypeIDs()
{
    const int id = SelectedInfoTypeID();
    if (!TqxUtils::IsInvalidID(id))
        return {id};
    // The global search returns the checked types, which is an empty list when none is checked or
    // the boxes have not been built yet.
    QList<int> ids;
    for (QCheckBox* box : FInfoTypeCheckBoxes)
        if (box->isChecked())
            ids << box->property("InfoTypeID").toInt();
    return ids;
}

void TAdvancedFindNavigatorFrame::AppLanguageChanged()
{
    ApplyFonts();
    {
        const QSignalBlocker quiet(cbInfoType);
        // The refill finds the earlier choice by type id, not by its text, so the selection
        // survives the change of names.
        FillInfoTypes();
    }
    const int id = SelectedInfoTypeID();
    // Only the default folder's node is renamed, in place, so the tree keeps its selection and
    // expansion.
    if (!TqxUtils::IsInvalidID(id) && TKdDBFileBase::Sole(false) && TKdDBFileBase::Sole().Active())
        if (TInfoTypeMgr* types = TInfoTypeMgr::Sole(false))
            if (QTreeWidgetItem* node = TTreeViewUtils::FindNode(tvFolders, types->GetDefaultFolderID(id)))
                node->setText(0, TInfoTypeMgr::GetDefaultFolderName(id));
    // The boxes get new texts instead of being rebuilt, which keeps their checks.
    for (QCheckBox* box : FInfoTypeCheckBoxes)
        if (TInfoClass infoClass = TInfoTypeMgr::GetInfoClass(box->property("InfoTypeID").toInt()))
            box->setText(infoClass->InfoTypePluralName());
}

void TAdvancedFindNavigatorFrame::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    if (AModifiedOptionsKinds.Contains(okFont))
        ApplyFonts();
}

bool TAdvancedFindNavigatorFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // The release is consumed even when the current page is not a list page and nothing is
    // customized. Without a listener, and for other events, the base class decides.
    if (AWatched == lblCustomizeCurrView && AEvent->type() == QEvent::MouseButtonRelease && FListener) {
        Application::Guarded([this] {
            if (auto* page = dynamic_cast<TInfoViewBaseForm*>(FListener->GetCurrWorkPage()))
                page->CustomizeCurrView();
        });
        return true;
    }
    return TqxBaseFrame::eventFilter(AWatched, AEvent);
}
