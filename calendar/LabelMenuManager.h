#pragma once
// TLabelMenuManager: fills sub-menus with one check entry per label, followed by a command entry. In set mode a
// click gives the selected records (or one occurrence of a recurring event) that label; in filter mode a click
// shows or hides the event label in the calendar, and "Select Labels..." picks the shown labels at once. The menus
// are rebuilt when the options broadcast names the class's labels. TEventLabelMenuManager and
// TTaskLabelMenuManager bind it to event and task labels. Whoever creates a manager owns it; the menus must
// outlive it.

#include "InfoObjectSelection.h"
#include "OptionsNotificationMgr.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class TDomainObject;
class TqxColorImageList;

class TLabelMenuManager : public QObject, public IOptionsObserver {
    Q_OBJECT
public:
    template <class T>
    static std::unique_ptr<T> CreateForSetLabel(
        const QList<QMenu*>& AParentItems, TGetSelectedInfoObjectsFunc AGetSelectedInfoObjectsFunc,
        bool AImmediatelySave, TExecuteCaller AExecuteCaller = {},
        TGetSelectedEventScheduledTimesFunc AGetSelectedEventScheduledTimesFunc = {})
    {
        std::unique_ptr<T> manager(new T);
        manager->FGetSelectedInfoObjectsFunc = std::move(AGetSelectedInfoObjectsFunc);
        manager->FGetSelectedEventScheduledTimesFunc = std::move(AGetSelectedEventScheduledTimesFunc);
        manager->FImmediatelySave = AImmediatelySave;
        manager->FExecuteCaller = std::move(AExecuteCaller);
        manager->Init(AParentItems);
        return manager;
    }
    template <class T>
    static std::unique_ptr<T> CreateForSelectLabels(const QList<QMenu*>& AParentItems)
    {
        std::unique_ptr<T> manager(new T);
        manager->Init(AParentItems);
        return manager;
    }
    ~TLabelMenuManager() override;

    bool IsSetMode() const { return bool(FGetSelectedInfoObjectsFunc); }
    int SelectedLabelID() const { return FSelectedLabelID; }
    QAction* EditLabelsAction() const { return FEditLabelsAction; }
    QAction* SelectLabelsAction() const { return FSelectLabelsAction; }
    // The label entries of a menu (every entry but the separator and the command), in label order.
    static QList<QAction*> LabelItems(const QMenu* AMenu);

    // Captions of the two commands in the current language.
    void AppLanguageChanged();
    // What showing a menu does: the entries of the current label pressed.
    void UpdateChecks();
    // What a click on a label entry does.
    void LabelItemClicked(int ALabelID);
    // Gives the selected records (or the selected occurrences' overrides) the clicked label.
    void DoSetLabel();

    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

protected:
    TLabelMenuManager();
    virtual TDomainClass GetLabelClass() const = 0;
    virtual bool IsLabelOptionsKindIn(TOptionsKinds AOptionsKinds) const = 0;
    virtual bool CanEditLabels() const = 0;

private:
    void Init(const QList<QMenu*>& AParentItems);
    void BuildMenu();
    void ExecuteSelectLabels();
    QWidget* OwnerForm() const;

    QList<QMenu*> FParentItems;
    std::unique_ptr<TqxColorImageList> FImages;
    TGetSelectedInfoObjectsFunc FGetSelectedInfoObjectsFunc;
    TGetSelectedEventScheduledTimesFunc FGetSelectedEventScheduledTimesFunc;
    bool FImmediatelySave = false;
    TExecuteCaller FExecuteCaller;
    int FSelectedLabelID = 0;
    QAction* FEditLabelsAction = nullptr;
    QAction* FSelectLabelsAction = nullptr;
};

class TEventLabelMenuManager final : public TLabelMenuManager {
    Q_OBJECT
protected:
    TDomainClass GetLabelClass() const override;
    bool IsLabelOptionsKindIn(TOptionsKinds AOptionsKinds) const override
    {
        return AOptionsKinds.Contains(okEventLabel);
    }
    bool CanEditLabels() const override;
};

class TTaskLabelMenuManager final : public TLabelMenuManager {
    Q_OBJECT
protected:
    TDomainClass GetLabelClass() const override;
    bool IsLabelOptionsKindIn(TOptionsKinds AOptionsKinds) const override
    {
        return AOptionsKinds.Contains(okTaskLabel);
    }
    bool CanEditLabels() const override;
};
