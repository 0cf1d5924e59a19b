#pragma once
// Quick actions of a record: send an e-mail to one of its addresses, open one of its web pages, copy a user name,
// account id, password or registration code. Each record type that has them registers an actions class under its
// record class name; the builder puts the actions of the focused record into a menu after a separator and into
// the main window's action list, so their shortcuts work while the menu is closed. Links go only through
// TShellUtils::OpenURL and SendMailTo, which open http, https and mailto unasked and ask for anything else. A
// copied secret is taken off the clipboard again after a delay unless the clipboard changed meanwhile.

#include "InfoObjectBase.h"

#include <QAction>
#include <functional>
#include <memory>

class QMenu;

class TSendEmailAction : public QAction {
    Q_OBJECT
public:
    TSendEmailAction(const QString& ACaption, const QString& AEmailAddress, const QString& AContactTitle,
                     QObject* AOwner);
    const QString& EmailAddress() const { return FEmailAddress; }
    const QString& ContactTitle() const { return FContactTitle; }

private:
    QString FEmailAddress;
    QString FContactTitle;
};

class TVisitWebpageAction : public QAction {
    Q_OBJECT
public:
    TVisitWebpageAction(const QString& ACaption, const QString& AWebpage, QObject* AOwner);
    const QString& Webpage() const { return FWebpage; }

private:
    QString FWebpage;
};

class TCopyToClipboardAction : public QAction {
    Q_OBJECT
public:
    // ASecret: the text leaves the clipboard again after the delay.
    TCopyToClipboardAction(const QString& ACaption, const QString& AStr, bool ASecret, QObject* AOwner);
    const QString& Str() const { return FStr; }
    // The delay after which a copied secret is cleared (30 s).
    static int SecretClearDelay();
    static void SetSecretClearDelay(int AMilliseconds);

private:
    void Copy();

    QString FStr;
    bool FSecret;
};

// The actions of one record; made per build by the builder.
class TInfoActions {
public:
    using TFactory = std::function<std::unique_ptr<TInfoActions>(TInfoObject& AInfoObject)>;

    virtual ~TInfoActions() = default;
    virtual int GetActionCategoryCount() { return 0; }
    virtual QString GetActionCategoryName(int ACategory)
    {
        Q_UNUSED(ACategory);
        return {};
    }
    virtual int GetActionCount(int ACategory)
    {
        Q_UNUSED(ACategory);
        return 0;
    }
    // A new action owned by AOwner; null when the index names none.
    virtual QAction* CreateAction(int ACategory, int AIndex, QObject* AOwner)
    {
        Q_UNUSED(ACategory);
        Q_UNUSED(AIndex);
        Q_UNUSED(AOwner);
        return nullptr;
    }

    // By record class name; a later registration replaces an earlier one.
    static void RegisterInfoActionsClass(TDomainClass AInfoClass, TFactory AFactory);
    static void UnregisterInfoActionsClasses();
    // The registered class's actions of the record, or the null actions.
    static std::unique_ptr<TInfoActions> CreateInfoActions(TInfoObject& AInfoObject);
    // The five classes of the record types that have quick actions.
    static void RegisterStandardInfoActions();
};

class TNullInfoActions : public TInfoActions {};

namespace TInfoActionsBuilder {

// Every item after ASeparator leaves AParent (and is freed); then, with an effective record, its actions follow
// the separator, in a submenu for a named category, and join AActionList's actions for their shortcuts.
void BuildInfoActions(TInfoObject* AInfoObject, QMenu& AParent, QAction* ASeparator, QWidget* AActionList);
void ClearInfoActions(QMenu& AParent, QAction* ASeparator);

}  // namespace TInfoActionsBuilder
