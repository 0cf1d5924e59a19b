/*
 * Turns a record into quick actions and puts them in a menu. The registry maps a record class name
 * to a factory, and the factory wraps the record in a TInfoActions object that counts its actions
 * per category and then makes them one by one. BuildInfoActions drives this: it clears the
 * previous record's items, looks up the factory, asks for each count and then creates the actions.
 * The count has to come first, because the listed classes collect their non-empty values while
 * counting. The finished actions hold their own copies of the texts, so the TInfoActions object
 * can go as soon as the menu is built.
 */
#include "InfoActions.h"

#include "Contact.h"
#include "ImagesForm.h"
#include "ImagesStore.h"
#include "KdRSStore.h"
#include "PasswordRecords.h"
#include "PasswordUtils.h"
#include "ViewsLog.h"
#include "qxFormat.h"
#include "qxForms.h"
#include "qxImageList.h"
#include "qxShellUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <vector>

namespace {

// Handed out by reference so that SetSecretClearDelay writes the same variable Copy reads. Copy
// reads it when it starts a timer, so a new delay applies to later copies and not to timers
// already running.
int& ClearDelay()
{
    static int delay = 30000;
    return delay;
}

// A function-local static is created on the first call, so a registration made during static
// initialisation already finds the table.
QHash<QString, TInfoActions::TFactory>& Registry()
{
    static QHash<QString, TInfoActions::TFactory> registry;
    return registry;
}

QString Caption(const char* AFormatKey, const QString& AValue)
{
    // A value's "&" is no accelerator.
    QString value = AValue;
    // "R&D" becomes "R&&D", which a menu draws as "R&D"; a single "&" would vanish and underline
    // the D.
    value.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return Format(TKdRSStore::Sole().Get(QLatin1String(AFormatKey)), {value});
}

void Report(const char* AWhat, const QString& ATarget)
{
    qCWarning(lcViews) << "The quick action could not" << AWhat << ATarget;
}

// The record types whose actions form one category: the candidates in their order, each present one numbered
// from 1 while counting, and the action of a number made on demand.
class TListedInfoActions : public TInfoActions {
public:
    enum TKind { akCopy, akCopySecret, akVisit };
    struct TCandidate {
        TKind Kind;
        QString Value;
        const char* Shortcut;
    };

    int GetActionCategoryCount() override { return 1; }
    // Counting also fills FPresent, which CreateAction indexes, so this must run before
    // CreateAction. Asking for a category other than 0 leaves the list empty.
    int GetActionCount(int ACategory) override
    {
        // Without this a second count would append the same candidates again and double the
        // numbers.
        FPresent.clear();
        if (ACategory != 0)
            return 0;
        for (const TCandidate& candidate : Candidates())
            if (!candidate.Value.isEmpty())
                FPresent.push_back(candidate);
        return int(FPresent.size());
    }
    QAction* CreateAction(int ACategory, int AIndex, QObject* AOwner) override
    {
        // Before any count FPresent is empty, so every index is refused with null.
        if (ACategory != 0 || AIndex < 0 || AIndex >= int(FPresent.size()))
            return nullptr;
        const TCandidate& c = FPresent[size_t(AIndex)];
        QAction* action = nullptr;
        switch (c.Kind) {
        case akCopy:
            action = new TCopyToClipboardAction(Caption("CopyToClipboardFmt", c.Value), c.Value, false, AOwner);
            break;
        case akCopySecret:
            // The caption shows the converted text, while the action itself gets the real value to
            // copy.
            action = new TCopyToClipboardAction(
                Caption("CopyToClipboardFmt", TPasswordUtils::ConvertToPasswordString(c.Value)), c.Value, true, AOwner);
            break;
        case akVisit:
            action = new TVisitWebpageAction(Caption("VisitWebpageCaptionFmt", c.Value), c.Value, AOwner);
            break;
        }
        // The shortcut travels with the candidate and not with its number, so a value keeps its
        // key when the ones before it are empty.
        action->setShortcut(QKeySequence(QLatin1String(c.Shortcut)));
        return action;
    }

protected:
    // Called on each count, so the values are those the record has at that moment. The order given
    // here is the order in the menu.
    virtual std::vector<TCandidate> Candidates() const = 0;

private:
    std::vector<TCandidate> FPresent;
};

class TPasswordActions : public TListedInfoActions {
public:
    explicit TPasswordActions(TPassword& APassword) : FPassword(APassword) {}

protected:
    std::vector<TCandidate> Candidates() const override
    {
        // With a user name, no account id, a password and a location, the count is 3: index 0 is
        // the user name, 1 the password (still Ctrl+W) and 2 the location.
        return {{akCopy, FPassword.UserName(), "Ctrl+U"},
                {akCopy, FPassword.AccountID(), "Ctrl+I"},
                {akCopySecret, FPassword.Password(), "Ctrl+W"},
                {akVisit, FPassword.Location(), "Ctrl+B"}};
    }

private:
    // A reference, not a copy: the record must stay alive while this object is counted. The
    // actions made from it copy their strings and no longer need the record.
    TPassword& FPassword;
};

class TSoftRegCodeActions : public TListedInfoActions {
public:
    explicit TSoftRegCodeActions(TSoftRegCode& ARegCode) : FRegCode(ARegCode) {}

protected:
    std::vector<TCandidate> Candidates() const override
    {
        // Ctrl+U and Ctrl+B come back in several record types. They do not collide within one
        // menu, because BuildInfoActions removes the previous record's actions first.
        return {{akCopy, FRegCode.RegUserName(), "Ctrl+U"},
                {akCopy, FRegCode.RegCode(), "Ctrl+R"},
                {akVisit, FRegCode.SoftwareURL(), "Ctrl+B"}};
    }

private:
    TSoftRegCode& FRegCode;
};

class TFavoriteURLActions : public TListedInfoActions {
public:
    explicit TFavoriteURLActions(TFavoriteURL& AURL) : FURL(AURL) {}

protected:
    std::vector<TCandidate> Candidates() const override
    {
        return {{akCopy, FURL.UserName(), "Ctrl+U"},
                {akCopySecret, FURL.Password(), "Ctrl+W"},
                {akVisit, FURL.URL(), "Ctrl+B"}};
    }

private:
    TFavoriteURL& FURL;
};

// Category 0 sends e-mails, category 1 visits web pages.
class TMailAndWebActions : public TInfoActions {
public:
    TMailAndWebActions(QStringList AEmailAddresses, QString AContactTitle, QStringList AWebpages)
        : FEmailAddresses(NonEmpty(AEmailAddresses)),
          FContactTitle(std::move(AContactTitle)),
          FWebpages(NonEmpty(AWebpages))
    {
    }
    int GetActionCategoryCount() override { return 2; }
    int GetActionCount(int ACategory) override
    {
        // Reads the lists directly, so unlike in TListedInfoActions no count is needed before
        // CreateAction. An unknown category counts 0.
        return ACategory == 0 ? int(FEmailAddresses.size()) : ACategory == 1 ? int(FWebpages.size()) : 0;
    }
    QAction* CreateAction(int ACategory, int AIndex, QObject* AOwner) override
    {
        // The count also checks the category: for category 2 it is 0, so every index fails here
        // and the code below sees just 0 or 1.
        if (AIndex < 0 || AIndex >= GetActionCount(ACategory))
            return nullptr;
        if (ACategory == 0) {
            const QString& address = FEmailAddresses.at(AIndex);
            return new TSendEmailAction(Caption("SendEmailCaptionFmt", address), address, FContactTitle, AOwner);
        }
        const QString& page = FWebpages.at(AIndex);
        return new TVisitWebpageAction(Caption("VisitWebpageCaptionFmt", page), page, AOwner);
    }

private:
    static QStringList NonEmpty(QStringList AValues)
    {
        // Qt compares a null and an empty string as equal, so this drops both kinds. A contact
        // with only its first and third address filled yields two actions, 0 and 1.
        AValues.removeAll(QString());
        return AValues;
    }

    QStringList FEmailAddresses;
    QString FContactTitle;
    QStringList FWebpages;
};

// Wraps a factory for a concrete record type into the general one. The static_cast relies on the
// lookup by class name: the factory is reached only for a record whose class name is the one it
// was registered under.
template <class TRecord>
void RegisterFor(std::function<std::unique_ptr<TInfoActions>(TRecord&)> AMake)
{
    TInfoActions::RegisterInfoActionsClass(
        TRecord::ClassType(), [AMake](TInfoObject& AInfoObject) { return AMake(static_cast<TRecord&>(AInfoObject)); });
}

}  // namespace

// ---- the actions ----

TSendEmailAction::TSendEmailAction(const QString& ACaption, const QString& AEmailAddress, const QString& AContactTitle,
                                   QObject* AOwner)
    : QAction(ACaption.isEmpty() ? AEmailAddress : ACaption, AOwner),
      FEmailAddress(AEmailAddress),
      FContactTitle(AContactTitle)
{
    // The action is the context object of the connection, so the connection ends with it and the
    // lambda's this cannot outlive it.
    connect(this, &QAction::triggered, this, [this]() {
        Application::Guarded([this]() {
            if (!TShellUtils::SendMailTo(FEmailAddress, QString(), QString()))
                Report("write to", FEmailAddress);
        });
    });
}

TVisitWebpageAction::TVisitWebpageAction(const QString& ACaption, const QString& AWebpage, QObject* AOwner)
    : QAction(ACaption.isEmpty() ? AWebpage : ACaption, AOwner), FWebpage(AWebpage)
{
    connect(this, &QAction::triggered, this, [this]() {
        Application::Guarded([this]() {
            if (!TShellUtils::OpenURL(FWebpage))
                Report("open", FWebpage);
        });
    });
}

TCopyToClipboardAction::TCopyToClipboardAction(const QString& ACaption, const QString& AStr, bool ASecret,
                                               QObject* AOwner)
    : QAction(ACaption, AOwner), FStr(AStr), FSecret(ASecret)
{
    // The image list may not exist yet; the action then simply has no icon.
    if (TImagesForm::Sole().ilSmallMain)
        setIcon(QIcon(TImagesForm::Sole().ilSmallMain->Image(TImagesStore::ImageIndexOfCopy())));
    connect(this, &QAction::triggered, this, [this]() { Application::Guarded([this]() { Copy(); }); });
}

int TCopyToClipboardAction::SecretClearDelay() { return ClearDelay(); }
void TCopyToClipboardAction::SetSecretClearDelay(int AMilliseconds) { ClearDelay() = AMilliseconds; }

void TCopyToClipboardAction::Copy()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(FStr);
    if (!FSecret)
        return;
    // The menu item may be gone by then: the timer lives with the clipboard. Text the user copied since stays.
    const QString secret = FStr;
    // The lambda holds the clipboard and its own copy of the text, nothing of the action. If
    // another text was copied in the meantime, the comparison fails and this timer does nothing; a
    // second secret has its own timer.
    QTimer::singleShot(ClearDelay(), clipboard, [clipboard, secret]() {
        if (clipboard->text() == secret)
            clipboard->clear();
    });
}

// ---- the registry ----

void TInfoActions::RegisterInfoActionsClass(TDomainClass AInfoClass, TFactory AFactory)
{
    Registry().insert(AInfoClass->ClassName(), std::move(AFactory));
}

void TInfoActions::UnregisterInfoActionsClasses() { Registry().clear(); }

std::unique_ptr<TInfoActions> TInfoActions::CreateInfoActions(TInfoObject& AInfoObject)
{
    // The match is by exact class name. A class derived from a registered one does not inherit its
    // actions and has to be registered itself.
    const auto it = Registry().constFind(AInfoObject.DomainClassType()->ClassName());
    if (it == Registry().cend())
        return std::make_unique<TNullInfoActions>();
    // Callers get an object in either case: the null actions report no categories, so their loops
    // simply do not run.
    return (*it)(AInfoObject);
}

// Has to run before the first menu is built, since until then each lookup ends at the null
// actions. Running it again is harmless, as the entries are replaced under the same names.
void TInfoActions::RegisterStandardInfoActions()
{
    RegisterFor<TContact>([](TContact& AContact) -> std::unique_ptr<TInfoActions> {
        return std::make_unique<TMailAndWebActions>(
            QStringList{AContact.Email(), AContact.Email2(), AContact.Email3(), AContact.Email4()}, AContact.Title(),
            QStringList{AContact.PersonalWebPage(), AContact.BusinessWebPage()});
    });
    RegisterFor<TPassword>([](TPassword& APassword) -> std::unique_ptr<TInfoActions> {
        return std::make_unique<TPasswordActions>(APassword);
    });
    RegisterFor<TSoftRegCode>([](TSoftRegCode& ARegCode) -> std::unique_ptr<TInfoActions> {
        return std::make_unique<TSoftRegCodeActions>(ARegCode);
    });
    // Shares the contact's class with one address and one web page; there is no contact title to
    // pass on, so it is empty.
    RegisterFor<TEmailAccount>([](TEmailAccount& AAccount) -> std::unique_ptr<TInfoActions> {
        return std::make_unique<TMailAndWebActions>(QStringList{AAccount.EmailAddress()}, QString(),
                                                    QStringList{AAccount.WebmailURL()});
    });
    RegisterFor<TFavoriteURL>([](TFavoriteURL& AURL) -> std::unique_ptr<TInfoActions> {
        return std::make_unique<TFavoriteURLActions>(AURL);
    });
}

// ---- the builder ----

namespace TInfoActionsBuilder {

// Separator missing from the menu: nothing is removed, because there is no telling which items are
// the quick actions.
void ClearInfoActions(QMenu& AParent, QAction* ASeparator)
{
    const QList<QAction*> items = AParent.actions();
    const qsizetype separator = items.indexOf(ASeparator);
    if (separator < 0)
        return;
    // Works on a copy of the action list, so removing items does not disturb the indexes. With
    // items A, separator, B, C it removes C, then B, and stops before the separator.
    for (qsizetype i = items.size() - 1; i > separator; --i) {
        QAction* item = items.at(i);
        AParent.removeAction(item);
        // A submenu's item belongs to the submenu, so the submenu is deleted and takes its item
        // and inner actions with it. Items owned by someone else are only taken out. Deleting an
        // action also removes it from AActionList, and its shortcut goes too.
        if (QMenu* sub = item->menu(); sub && sub->parent() == &AParent)
            delete sub;
        else if (item->parent() == &AParent)
            delete item;
    }
}

void BuildInfoActions(TInfoObject* AInfoObject, QMenu& AParent, QAction* ASeparator, QWidget* AActionList)
{
    // Comes before the record check, so a null or ineffective record leaves no actions of the
    // previous one behind.
    ClearInfoActions(AParent, ASeparator);
    if (!AInfoObject || !AInfoObject->IsEffective())
        return;
    std::unique_ptr<TInfoActions> actions = TInfoActions::CreateInfoActions(*AInfoObject);
    for (int category = 0; category < actions->GetActionCategoryCount(); ++category) {
        // Asked once and before the CreateAction calls below, which depend on it. A category with
        // no actions is skipped before a submenu would be made for it.
        const int count = actions->GetActionCount(category);
        if (count == 0)
            continue;
        const QString name = actions->GetActionCategoryName(category);
        QMenu* target = &AParent;
        // The action classes in this unit give no category names, so their actions go straight
        // into AParent.
        if (!name.isEmpty()) {
            target = new QMenu(name, &AParent);
            AParent.addMenu(target);
        }
        for (int i = 0; i < count; ++i) {
            // Owned by the menu they are in: a clear or the menu's end frees them.
            QAction* action = actions->CreateAction(category, i, target);
            if (!action)
                continue;
            target->addAction(action);
            if (AActionList)
                AActionList->addAction(action);
        }
    }
}

}  // namespace TInfoActionsBuilder
