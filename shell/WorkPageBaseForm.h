#pragma once
// TWorkPageBaseForm: the base of every page the main window shows in its client area (the Today and calendar
// pages, the record list pages, search and recycle bin). It fixes the protocol between the window and a page: the
// caption bar with the page title, the edit commands served by the focused text box or by the page's own record
// operations, the check and save before a page is left, the refresh on a new calendar day, and the hooks for find,
// print and focus. A page is made by the main window's page factory with the client panel as owner and parent.
// TNullWorkPageForm is the empty page that answers while no page is shown, so the window always has one to ask.
// TWorkPageClass names a page class: the factory makes pages of it, navigators ask for them by it.

#include "qxBaseForm.h"
#include "qxDomainClass.h"
#include "qxMultiLang.h"

#include <functional>

class TQxPanel;
class TWorkPageBaseForm;

struct TWorkPageClass {
    // The page's class name ("TCalendarForm"), which keys nothing but tells pages apart.
    QString ClassName;
    std::function<TWorkPageBaseForm*(QWidget* AOwner)> Create;
};

class TWorkPageBaseForm : public TqxBaseForm, public IAppLanguageChangedListener {
    Q_OBJECT
public:
    explicit TWorkPageBaseForm(QWidget* AOwner = nullptr);

    // The plain page: a blank page with its caption bar.
    static const TWorkPageClass& PageClass();

    // The state of the five edit commands: served by the focused text box when it shows a caret, else by the page
    // (DoCanEdit); all off while the main form is not the active window.
    void CanEdit(bool& ACut, bool& ACopy, bool& APaste, bool& ADelete, bool& ASelectAll);
    bool CanCut();
    bool CanCopy();
    bool CanPaste();
    bool CanDelete();
    bool CanSelectAll();
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void SelectAll();
    // CheckData and SaveData; a failure is logged and swallowed, so navigation and minimizing go on.
    void SafeSaveData();
    int GetCaptionTextWidth() const;

    QString WorkPageCaption() const { return FWorkPageCaption; }
    TQxPanel* CaptionPanel() const { return pnlCaption; }

    void AppLanguageChanged() override;
    // The caption bar shows a blank and the text, every "&" shown as itself.
    virtual void SetWorkPageCaption(const QString& AValue);
    virtual void DoCanEdit(bool& ACut, bool& ACopy, bool& APaste, bool& ADelete, bool& ASelectAll);
    virtual void DoCut() {}
    virtual void DoCopy() {}
    virtual void DoPaste() {}
    virtual void DoDelete() {}
    virtual void DoSelectAll() {}
    // The page's close query: false keeps it (and the file, the group) as it is. The base agrees.
    virtual bool CloseQuery() { return true; }
    virtual bool CheckData(QString& AErrMsg);
    virtual void SaveData() {}
    virtual bool IsInfoWorkPage() const { return false; }
    // Whether the list page shows records of this class (false for other pages).
    virtual bool IsInfoWorkPage(TDomainClass AInfoClass) const;
    virtual bool IsCalendarWorkPage() const { return false; }
    // The control that print and print preview hand to the printing system; null for none.
    virtual QObject* GetComponentToPrint(bool APreview);
    virtual void Find() {}
    virtual bool CanFind() { return false; }
    virtual void DoBeforeRefreshView() {}
    virtual void RefreshView() {}
    virtual void RefreshViewWhenDateChanges();
    virtual bool NeedRefreshViewWhenDateChanges() { return false; }
    virtual bool CanProcessDateChangedEventNow() { return true; }
    // Places the focus after the page was shown: the page itself when it can take it.
    virtual void SetActiveControl();

    // Pages get no edit hook and no skin of their own: they sit inside the skinned main window.
    bool AllowEditHook() const override { return false; }
    bool AllowSkin() const override { return false; }

protected:
    void EndLocalize() override;

private:
    void ApplyCaptionFont();

    TQxPanel* pnlCaption;
    QString FWorkPageCaption;
};

class TNullWorkPageForm : public TWorkPageBaseForm {
    Q_OBJECT
public:
    // The one empty page; with ACreate it is made (without owner) when missing. Freed at the end of the program.
    static TNullWorkPageForm* Sole(bool ACreate);
    static void FreeSole();

private:
    using TWorkPageBaseForm::TWorkPageBaseForm;
};
