#pragma once
// TNavigatorFactory: the navigator frame of each navigation group, made on first request and kept by group name
// until the factory goes (the main window frees it at every file close). Later layers register how a kind of
// navigator is made; a group whose kind has no maker gets a TNullWorkPageNavigator, which shows a blank page.
// Owned by the main window; the frames' Qt parent is their group's control.

#include "NavBarPanels.h"
#include "WorkPageNavigator.h"

#include <QMap>
#include <QPointer>
#include <functional>
#include <memory>

class QMenu;
class QWidget;
class TNavBarGroup;
class TqxBaseFrame;

// Makes the navigator frame of a group (owner: the group's control); the frame implements IWorkPageNavigator.
using TNavigatorCreator = std::function<TqxBaseFrame*(QWidget* AOwner, const TNavBarPanelInfo& APanel)>;

class TNavigatorFactory {
public:
    // AFolderPopupMenu (the main window's, not owned) becomes the folder menu of every navigator with folders.
    explicit TNavigatorFactory(IWorkPageNavigatorListener* AListener, QMenu* AFolderPopupMenu = nullptr);
    ~TNavigatorFactory();
    TNavigatorFactory(const TNavigatorFactory&) = delete;
    TNavigatorFactory& operator=(const TNavigatorFactory&) = delete;

    // Registered by the layers that build the navigators; an empty creator removes the kind's maker.
    static void RegisterNavigatorCreator(TCreateNavigatorKind AKind, TNavigatorCreator ACreator);

    // The group's navigator, made and shown in the group's control on first request.
    IWorkPageNavigator* GetNavigator(TNavBarGroup* AGroup);
    IWorkPageNavigator* GetWorkPageNavigator(TNavBarGroup* AGroup) { return GetNavigator(AGroup); }
    // The frame of a group's navigator, null for none or a blank-page stand-in.
    QWidget* NavigatorFrame(TNavBarGroup* AGroup) const;
    // Every navigator made so far reloads.
    void RefreshAllNavigators();

private:
    IWorkPageNavigatorListener* FListener;
    QMenu* FFolderPopupMenu;
    QMap<QString, QPointer<TqxBaseFrame>> FFrames;
    QMap<QString, std::shared_ptr<TNullWorkPageNavigator>> FNullNavigators;
};
