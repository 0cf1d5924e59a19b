#include "NavigatorFactory.h"

#include "InfoNavigator.h"
#include "NavBar.h"
#include "ShellLog.h"
#include "qxBaseFrame.h"
#include "qxScrollingWinControlContainer.h"

#include <QLayout>
#include <map>

namespace {

std::map<TCreateNavigatorKind, TNavigatorCreator>& Creators()
{
    // A function-local static is built on first use, so creators can also be registered while
    // other static objects are being initialized.
    static std::map<TCreateNavigatorKind, TNavigatorCreator> creators;
    return creators;
}

}  // namespace

TNavigatorFactory::TNavigatorFactory(IWorkPageNavigatorListener* AListener, QMenu* AFolderPopupMenu)
    : FListener(AListener), FFolderPopupMenu(AFolderPopupMenu)
{
}

TNavigatorFactory::~TNavigatorFactory()
{
    for (const QPointer<TqxBaseFrame>& frame : FFrames) {
        // The QPointer is null when Qt has already deleted the frame along with its parent.
        if (!frame)
            continue;
        // A wrapped frame goes with its scrolling host.
        QWidget* placed = frame->parentWidget() && qobject_cast<TqxScrollingWinControlContainer*>(frame->parentWidget())
                              ? frame->parentWidget()
                              : frame.data();
        // Deleting the host deletes the frame as its child; deleting the frame alone would leave
        // an empty host in the group's control.
        delete placed;
    }
}

void TNavigatorFactory::RegisterNavigatorCreator(TCreateNavigatorKind AKind, TNavigatorCreator ACreator)
{
    if (ACreator)
        Creators()[AKind] = std::move(ACreator);
    else
        Creators().erase(AKind);
}

IWorkPageNavigator* TNavigatorFactory::GetNavigator(TNavBarGroup* AGroup)
{
    if (!AGroup)
        return nullptr;
    const QString name = AGroup->Name();
    // A frame that has been deleted elsewhere fails the second test, so a new one is made and
    // replaces the entry.
    if (const auto found = FFrames.constFind(name); found != FFrames.constEnd() && *found)
        return dynamic_cast<IWorkPageNavigator*>(found->data());
    if (const auto found = FNullNavigators.constFind(name); found != FNullNavigators.constEnd())
        return found->get();

    const TNavBarPanelInfo panel = TNavBarPanels::FindByName(name);
    const auto creator = Creators().find(panel.CreateNavigatorKind);
    TqxBaseFrame* frame = creator != Creators().end() ? creator->second(AGroup->Control(), panel) : nullptr;
    auto* navigator = dynamic_cast<IWorkPageNavigator*>(frame);
    if (!navigator) {
        if (frame) {
            qCWarning(lcShell) << "The navigator made for" << name << "is no work-page navigator";
            delete frame;
        }
        // These values remain for a name in no row. For pnlNote, PageOfPanel sets a list page with
        // record type 5.
        TWorkPageKind kind = TWorkPageKind::wpkInfo;
        int infoTypeID = TqxUtils::InvalidID;
        if (const auto panelKind = TNavBarPanels::KindOfName(name))
            TNavBarPanels::PageOfPanel(*panelKind, kind, infoTypeID);
        auto stand = std::make_shared<TNullWorkPageNavigator>(kind, infoTypeID);
        stand->SetListener(FListener);
        FNullNavigators.insert(name, stand);
        return stand.get();
    }
    // One creator can serve several groups, as six rows are of the single-type kind; the added
    // group name tells their frames apart.
    frame->setObjectName(frame->objectName() + name);
    QWidget* placed = frame;
    // The multi-type and diary navigators scroll by themselves; every other frame gets a scrolling host.
    if (panel.CreateNavigatorKind != TCreateNavigatorKind::cnkMultiInfoTypes &&
        panel.CreateNavigatorKind != TCreateNavigatorKind::cnkDiary)
        placed = new TqxScrollingWinControlContainer(AGroup->Control(), frame);
    AGroup->Control()->layout()->addWidget(placed);
    FFrames.insert(name, frame);
    navigator->SetListener(FListener);
    // Navigators that do not implement IInfoNavigator get no folder menu.
    if (auto* folders = dynamic_cast<IInfoNavigator*>(frame); folders && FFolderPopupMenu)
        folders->SetPopupMenu(FFolderPopupMenu);
    // Qt keeps a widget added to an already visible parent hidden until it is shown explicitly.
    placed->show();
    frame->show();
    return navigator;
}

QWidget* TNavigatorFactory::NavigatorFrame(TNavBarGroup* AGroup) const
{
    return AGroup ? FFrames.value(AGroup->Name()).data() : nullptr;
}

void TNavigatorFactory::RefreshAllNavigators()
{
    for (const QPointer<TqxBaseFrame>& frame : FFrames)
        if (auto* navigator = dynamic_cast<IWorkPageNavigator*>(frame.data()))
            navigator->Refresh();
}
