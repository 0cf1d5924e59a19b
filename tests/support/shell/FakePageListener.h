#pragma once
// The main window's side of a navigator for tests: makes the page asked for (keeping the one it has while the same
// class is asked for again), remembers the classes asked for and the captions; a refusal text makes the current
// page refuse to be left.

#include "WorkPageBaseForm.h"
#include "WorkPageNavigator.h"

#include <QStringList>

#include <memory>

namespace TestSupport {

class TFakePageListener : public IWorkPageNavigatorListener {
public:
    TWorkPageBaseForm* ShowWorkPage(const TWorkPageClass& APageClass) override
    {
        Pages << APageClass.ClassName;
        if (!MakePages)
            return nullptr;
        if (!Page || PageClassName != APageClass.ClassName) {
            Page.reset(APageClass.Create(nullptr));
            Page->resize(900, 600);
            PageClassName = APageClass.ClassName;
        }
        return Page.get();
    }
    void AfterShowWorkPage() override { ++Shown; }
    void ActivateWorkPage() override {}
    TWorkPageBaseForm* GetCurrWorkPage() override { return Page.get(); }
    IWorkPageNavigator* GetActiveNavigator() override { return nullptr; }
    bool CheckData(QString& AErrMsg) override
    {
        AErrMsg = Refusal;
        return Refusal.isEmpty();
    }
    void SaveData() override {}
    void SetWorkPageCaption(const QString& AText) override
    {
        Caption = AText;
        Captions << AText;
    }

    // Off: the classes and captions are only recorded, no page is made.
    bool MakePages = true;
    std::unique_ptr<TWorkPageBaseForm> Page;
    QString PageClassName;
    QStringList Pages;
    QString Caption;
    QStringList Captions;
    QString Refusal;
    int Shown = 0;
};

}  // namespace TestSupport
