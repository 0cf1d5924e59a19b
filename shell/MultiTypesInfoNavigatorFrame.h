#pragma once
// TMultiTypesInfoNavigatorFrame: the navigator of a group that serves several record types: their list above one
// inner TInfoNavigatorFrame, which shows the chosen type's folders. Every navigator and filter call goes to the
// inner one.

#include "InfoNavigator.h"
#include "InfoObjectBase.h"
#include "qxBaseFrame.h"
#include "qxMultiLang.h"

#include <optional>

class QScrollArea;
class QTreeWidgetItem;
class TInfoNavigatorFrame;
class TqxCxTreeView;

class TMultiTypesInfoNavigatorFrame : public TqxBaseFrame,
                                      public TInfoNavigatorForwarder,
                                      public IWorkPageShower,
                                      public IInfoViewFilterInfo,
                                      public IAppLanguageChangedListener {
    Q_OBJECT
public:
    explicit TMultiTypesInfoNavigatorFrame(QWidget* AOwner);

    // One node per class in this order; the first is chosen.
    void Initialize(const TInfoClassDynArray& AInfoClasses);
    TInfoNavigatorFrame* InfoNavigator() const { return FInfoNavigator; }

    // IWorkPageShower: the node of that type is chosen (its change runs even when it is chosen already).
    void ShowWorkPageByKind(TWorkPageKind AWorkPageKind, int AInfoTypeID) override;
    void GetShownWorkPageKind(TWorkPageKind& AWorkPageKind, int& AInfoTypeID) override;
    // IInfoViewFilterInfo
    QString GetFilterInfo() override;
    void SetFilterInfo(const QString& AValue) override;
    QString GetFilterAsSQL() override;
    // IAppLanguageChangedListener
    void AppLanguageChanged() override;

    QWidget* pnlInfoTypes;
    TqxCxTreeView* tvInfoTypes;

protected:
    bool PrivateMessage(TqxMessageEvent& AMessage) override;
    IInfoNavigator& Target() const override;

private:
    void TypeNodeChanged(QTreeWidgetItem* ANode);
    void ResizeInfoTypes();

    TInfoNavigatorFrame* FInfoNavigator;
    QScrollArea* FScrollBox;
    TInfoClassDynArray FInfoClasses;
    // The type node chosen last, by its index.
    std::optional<int> FLastSelectedIndex;
    QString FErrMsg;
};

// The navigator factory's makers of the single-type and multi-type groups (false takes them back).
void RegisterInfoNavigatorCreators(bool ARegister);
