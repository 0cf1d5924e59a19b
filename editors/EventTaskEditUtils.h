#pragma once
// The event and task editors' small combo-box helpers: values carried under the image combo's value role, and
// lists filled through the record layer's string-list fillers.

#include <QString>
#include <QVariant>
#include <functional>

class QComboBox;
class QTabWidget;
class QWidget;
class TStrings;

namespace TEventTaskEditUtils {

// The value of the current item; AEmpty when none is selected.
int ComboValue(const QComboBox* ACombo, int AEmpty);
void SelectComboValue(QComboBox* ACombo, const QVariant& AValue);
// Replaces the items by what AFill gives; an editable box keeps its text.
void FillStrings(QComboBox* ACombo, const std::function<void(TStrings&)>& AFill);
// The reminder amounts of the unit, zero among them.
void FillRemindAmounts(QComboBox* ACombo, int ATimeUnit);

// A control with its component name, the key of its texts in the language file.
template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}
// A box the user may type in, that adds nothing to its list; AMask limits what may be typed. A box with a mask,
// or one whose list holds values rather than words (times), never completes what is typed from its list: "1"
// stays 1 and does not become the 10 that the list offers.
QComboBox* EditableCombo(QWidget* AParent, const char* AName, const QString& AMask = {}, bool ACompleteFromList = true);

// The page tabs of the event and task editors. Leaving the recurrence page may be refused (the tabs go back to
// it); the attachment page's tool bar carries its hot keys only while that page shows; entering the recurrence
// page builds its frame. A page the editor shows itself (ShowPageQuietly) asks nothing.
class TEventTaskPageTabs {
public:
    struct TSteps {
        // Runs before any change of page.
        std::function<void()> BeforeChange;
        // False keeps the recurrence page.
        std::function<bool()> LeaveRecurrencePage;
        std::function<void()> EnterRecurrencePage;
        QWidget* AttachmentToolBar = nullptr;
    };
    TEventTaskPageTabs(QTabWidget* ATabs, QWidget* ARecurrencePage, QWidget* AAttachmentPage, TSteps ASteps);
    void PageChanged(int AIndex);
    void ShowPageQuietly(QWidget* APage);

private:
    QTabWidget* FTabs;
    QWidget* FRecurrencePage;
    QWidget* FAttachmentPage;
    TSteps FSteps;
    int FCurrentPage = 0;
    bool FChangingPage = false;
};

}  // namespace TEventTaskEditUtils
