#pragma once
// TOptionsBaseFrame: one page of the options dialog. A page loads its values in Initialize, checks them before a
// save or a page switch (CheckData), writes them back in SaveData and answers the option kinds it changed, so the
// dialog can broadcast them. Owned by the dialog's host panel.

#include "OptionsNotificationMgr.h"
#include "qxBaseFrame.h"

#include <functional>

class QComboBox;
class TStrings;

class QLabel;
class TOptionsBaseFrame;

// Brings a page to the front of the dialog.
using TShowOptionsFrameProc = std::function<void(TOptionsBaseFrame* AFrame)>;

class TOptionsBaseFrame : public TqxBaseFrame {
    Q_OBJECT
public:
    explicit TOptionsBaseFrame(QWidget* AOwner);

    virtual QString GetTitle() const = 0;
    // The image of option pages.
    virtual int GetImageIndex() const;
    // Nothing to check by default. A failing check shows its page and message and raises a silent abort.
    virtual void CheckData(const TShowOptionsFrameProc& AShowOptionsFrameProc);
    // Loads the values into the controls.
    virtual void Initialize() = 0;
    // Writes the values and answers the kinds that changed.
    virtual TOptionsKinds SaveData() = 0;

protected:
    // The control with its component name, which the language file and the tests know it by.
    template <class T>
    static T* Named(T* AWidget, const char* AName)
    {
        AWidget->setObjectName(QLatin1String(AName));
        return AWidget;
    }
    // A group heading: a bold label.
    QLabel* Heading(const QString& ACaption, const char* AName);
    // Appends the items of a filled choice list, each with the value it carries as the item's data.
    static void AddValueItems(QComboBox* ACombo, const std::function<void(TStrings&)>& AFill);

    // A refused check: shows this page through AShowOptionsFrameProc, then AMsg, focuses and selects AControl
    // and raises EAbort.
    [[noreturn]] void CheckFailed(const TShowOptionsFrameProc& AShowOptionsFrameProc, const QString& AMsg,
                                  QWidget* AControl);
};
