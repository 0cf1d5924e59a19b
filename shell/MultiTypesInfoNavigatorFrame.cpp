/*
 * Shows a list of record types and switches one inner navigator between them. Initialize builds
 * the list and hands its panel to the inner navigator; from then on a change of the current node
 * runs TypeNodeChanged, which asks whether the page may be left, sets the type and shows its work
 * page. A refused change leaves FLastSelectedIndex alone, and the WM_RESTORE_SELECTION message
 * uses it to put the list back. Filter calls and the shown page kind are passed straight to the
 * inner navigator.
 */
#include "MultiTypesInfoNavigatorFrame.h"

#include "InfoNavigatorFrame.h"
#include "InfoTypeMgr.h"
#include "NavigatorFactory.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxCxTreeView.h"
#include "qxForms.h"
#include "qxMessages.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int TypesTopOffset = 2;

}  // namespace

TMultiTypesInfoNavigatorFrame::TMultiTypesInfoNavigatorFrame(QWidget* AOwner)
    : TqxBaseFrame(AOwner),
      pnlInfoTypes(new QWidget(this)),
      tvInfoTypes(new TqxCxTreeView(pnlInfoTypes)),
      FScrollBox(new QScrollArea(this))
{
    setObjectName(QStringLiteral("MultiTypesInfoNavigatorFrame"));
    pnlInfoTypes->setObjectName(QStringLiteral("pnlInfoTypes"));
    tvInfoTypes->setObjectName(QStringLiteral("tvInfoTypes"));
    tvInfoTypes->setRootIsDecorated(false);
    tvInfoTypes->setFrameShape(QFrame::NoFrame);
    // No scroll bars are needed, as ResizeInfoTypes fixes the panel's height to what the list asks
    // for.
    tvInfoTypes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tvInfoTypes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* typesLayout = new QVBoxLayout(pnlInfoTypes);
    typesLayout->setContentsMargins(TypesTopOffset, TypesTopOffset, TypesTopOffset, TypesTopOffset);
    typesLayout->addWidget(tvInfoTypes);

    FInfoNavigator = new TInfoNavigatorFrame(FScrollBox);
    FScrollBox->setObjectName(QStringLiteral("sbInfoNavigator"));
    FScrollBox->setFrameShape(QFrame::NoFrame);
    FScrollBox->setWidgetResizable(true);
    FScrollBox->setWidget(FInfoNavigator);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only the scroll area joins this layout. The type panel is passed to the inner navigator in
    // Initialize.
    layout->addWidget(FScrollBox);

    connect(tvInfoTypes, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* ANode) { Application::Guarded([&] { TypeNodeChanged(ANode); }); });
}

void TMultiTypesInfoNavigatorFrame::Initialize(const TInfoClassDynArray& AInfoClasses)
{
    // Kept in node order, because AppLanguageChanged pairs nodes and classes by index.
    FInfoClasses = AInfoClasses;
    {
        // Change events are suspended for this block, so clearing and refilling the list doesn't
        // run TypeNodeChanged. The first type is set directly further down.
        const TUIUtils::TEventSuspension quiet(tvInfoTypes, QStringLiteral("OnChange"));
        tvInfoTypes->clear();
        for (const TInfoClass infoClass : AInfoClasses) {
            auto* node = new QTreeWidgetItem(tvInfoTypes, {infoClass->InfoTypePluralName()});
            node->setData(0, Qt::UserRole, infoClass->InfoTypeID());
        }
        if (tvInfoTypes->topLevelItemCount() > 0)
            tvInfoTypes->setCurrentItem(tvInfoTypes->topLevelItem(0));
    }
    ResizeInfoTypes();
    FInfoNavigator->SetInfoTypesCtrl(pnlInfoTypes);
    if (!AInfoClasses.isEmpty()) {
        FLastSelectedIndex = 0;
        FInfoNavigator->SetInfoTypeID(AInfoClasses.first()->InfoTypeID());
    }
}

void TMultiTypesInfoNavigatorFrame::ResizeInfoTypes()
{
    // The layout's margin lies above and below the list, hence twice: a best height of 60 gives a
    // panel of 64.
    pnlInfoTypes->setFixedHeight(tvInfoTypes->GetBestHeight() + 2 * TypesTopOffset);
}

void TMultiTypesInfoNavigatorFrame::TypeNodeChanged(QTreeWidgetItem* ANode)
{
    // The current node is null when the list has none, for instance after it was cleared.
    if (!ANode)
        return;
    // On refusal the index of the last accepted node must stay. Going from node 0 to node 2 then
    // leaves it at 0, which is where PrivateMessage returns to.
    if (!FInfoNavigator->CanLeavePage(this, FErrMsg))
        return;
    FLastSelectedIndex = tvInfoTypes->indexOfTopLevelItem(ANode);
    // Painting is off while folders and work page change, so the steps between aren't drawn.
    setUpdatesEnabled(false);
    FInfoNavigator->SetInfoTypeID(ANode->data(0, Qt::UserRole).toInt());
    // Without a listener only the folders switch and no work page is shown.
    if (GetListener())
        FInfoNavigator->ShowWorkPage();
    setUpdatesEnabled(true);
}

bool TMultiTypesInfoNavigatorFrame::PrivateMessage(TqxMessageEvent& AMessage)
{
    if (AMessage.Msg() != TInfoNavigatorFrame::WM_RESTORE_SELECTION)
        return TqxBaseFrame::PrivateMessage(AMessage);
    if (FLastSelectedIndex) {
        // Putting the old node back must not count as a new choice, or TypeNodeChanged would ask
        // again whether the page may be left.
        const TUIUtils::TEventSuspension quiet(tvInfoTypes, QStringLiteral("OnChange"));
        tvInfoTypes->setCurrentItem(tvInfoTypes->topLevelItem(*FLastSelectedIndex));
        tvInfoTypes->setFocus();
    }
    // FErrMsg is the text that was handed to CanLeavePage. It is shown after the list is back on
    // the old node.
    if (!FErrMsg.isEmpty())
        TMsgBoxUtils::ShowInfo(FErrMsg, this);
    return true;
}

void TMultiTypesInfoNavigatorFrame::ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID)
{
    Q_UNUSED(AWorkPageKind);
    for (int i = 0; i < tvInfoTypes->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = tvInfoTypes->topLevelItem(i);
        if (node->data(0, Qt::UserRole).toInt() != AInfoTypeID)
            continue;
        // Setting the node that is already current emits no currentItemChanged, so the change is
        // run directly. For another node the signal does it. A type without a node changes
        // nothing.
        if (tvInfoTypes->currentItem() == node)
            TypeNodeChanged(node);
        else
            tvInfoTypes->setCurrentItem(node);
        return;
    }
}

void TMultiTypesInfoNavigatorFrame::GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID)
{
    FInfoNavigator->GetShownWorkPageKind(AWorkPageKind, AInfoTypeID);
}

void TMultiTypesInfoNavigatorFrame::AppLanguageChanged()
{
    for (int i = 0; i < tvInfoTypes->topLevelItemCount() && i < FInfoClasses.size(); ++i)
        tvInfoTypes->topLevelItem(i)->setText(0, FInfoClasses.at(i)->InfoTypePluralName());
    // The new names can change the height the list asks for.
    ResizeInfoTypes();
}

IInfoNavigator& TMultiTypesInfoNavigatorFrame::Target() const { return *FInfoNavigator; }
QString TMultiTypesInfoNavigatorFrame::GetFilterInfo() { return FInfoNavigator->GetFilterInfo(); }
void TMultiTypesInfoNavigatorFrame::SetFilterInfo(const QString& AValue) { FInfoNavigator->SetFilterInfo(AValue); }
QString TMultiTypesInfoNavigatorFrame::GetFilterAsSQL() { return FInfoNavigator->GetFilterAsSQL(); }

void RegisterInfoNavigatorCreators(bool ARegister)
{
    // Empty creators replace both registered ones.
    if (!ARegister) {
        TNavigatorFactory::RegisterNavigatorCreator(TCreateNavigatorKind::cnkSingleInfoType, {});
        TNavigatorFactory::RegisterNavigatorCreator(TCreateNavigatorKind::cnkMultiInfoTypes, {});
        return;
    }
    TNavigatorFactory::RegisterNavigatorCreator(
        TCreateNavigatorKind::cnkSingleInfoType, [](QWidget* AOwner, const TNavBarPanelInfo& APanel) -> TqxBaseFrame* {
            // The unique_ptr deletes the frame if setting the type throws; release then passes the
            // finished frame on.
            auto frame = std::make_unique<TInfoNavigatorFrame>(AOwner);
            frame->SetInfoTypeID(TNavBarPanels::InfoTypeIDOfClassName(APanel.InfoClassName));
            return frame.release();
        });
    TNavigatorFactory::RegisterNavigatorCreator(
        TCreateNavigatorKind::cnkMultiInfoTypes, [](QWidget* AOwner, const TNavBarPanelInfo& APanel) -> TqxBaseFrame* {
            auto frame = std::make_unique<TMultiTypesInfoNavigatorFrame>(AOwner);
            // The class names are separated by commas, and their order goes into the lookup.
            // Initialize chooses the first class it gets back.
            frame->Initialize(TInfoTypeMgr::Sole()->GetInfoClasses(APanel.InfoClassNames.split(u',')));
            return frame.release();
        });
}
