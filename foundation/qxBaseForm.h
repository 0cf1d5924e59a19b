#pragma once
// TqxBaseForm: the base of every window of both programs, a class-library form (a QDialog), so it can show modally
// (ShowModal, with the class library's modal results), stand alone as a top-level window, or be embedded in
// another window as a page.
// It is owned by its Qt parent (the owner form); it localizes itself, routes shortcuts so that an embedded page's
// actions fire only while the page holds the focus, tells descendants where the wheel went, and brings the current
// modal dialog to the front when the user activates the main form or an application window (private message 3000).
// TqxAppWindowBaseForm: a base form with its own taskbar button: a top-level window without a Qt parent, freed
// with its owner all the same.

#include "qxForms.h"

#include <QList>

class TqxMessageEvent;

class TqxBaseForm : public TForm {
    Q_OBJECT
public:
    explicit TqxBaseForm(QWidget* AOwner = nullptr);
    ~TqxBaseForm() override;

    // Shows the form modally, on the modal-form monitor's stack while it shows; returns the modal result.
    int ShowModal() override;

    // Called (queued) after the wheel turned over a control of this window other than the window itself.
    virtual void AfterMouseWheelForwarded(QWidget* AControl);
    // No edit hook is installed in this system; the answer is part of the contract only.
    virtual bool AllowEditHook() const { return true; }
    virtual bool AllowSkin() const { return true; }
    // Around every localization of the form; descendants re-apply texts they build themselves in EndLocalize.
    virtual void BeginLocalize() {}
    virtual void EndLocalize() {}
    // The section of the language file the form reads: its class name; a derived form may read its ancestor's.
    virtual QString LocalizeSectionName() const;
    // Translates the form now. A form does so by itself once it is made, when it is first polished (before it is
    // shown, sized or laid out), so a descendant's constructor still sees its designed texts; texts it builds
    // itself belong in EndLocalize. The language switch calls it again with ARaiseAppLanguageChanged true.
    void Localize(bool ARaiseAppLanguageChanged);
    // Localize unless that happened already.
    void EnsureLocalized();

    // Every base form alive, in the order they were made (the language switch walks them).
    static QList<TqxBaseForm*> ExistingForms();
    // Gives the actions of a window their shortcut contexts: an action fires while the window is active when it
    // belongs to a top-level form, and only while the focus is inside the embedded form that holds it otherwise.
    // The base form does this each time it is shown; call it again after adding actions to a shown window.
    static void RouteShortcuts(QWidget* AWindow);

protected:
    bool event(QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    // A private message reached the form; true when it was handled. The base handles 3000.
    virtual bool PrivateMessage(TqxMessageEvent& AMessage);
    // Whether activating this form brings the current modal dialog back to the front: the main form and
    // application windows.
    virtual bool KeepsModalWindowInFront() const;

private:
    bool FEditHooked = false;
    bool FLocalized = false;
};

class TqxAppWindowBaseForm : public TqxBaseForm {
    Q_OBJECT
public:
    explicit TqxAppWindowBaseForm(QWidget* AOwner = nullptr);

protected:
    bool KeepsModalWindowInFront() const override { return true; }
};
