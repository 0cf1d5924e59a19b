/*
 * Reads and sets the editors' combo boxes and runs the page changes of their tabs. ComboValue and
 * SelectComboValue work on the same ValueRole, so a value selected by one is read back by the
 * other. TEventTaskPageTabs keeps the index of the page shown last, because PageChanged is told
 * only the new one, and ShowPageQuietly updates that index itself.
 */
#include "EventTaskEditUtils.h"

#include "EventTaskUtils.h"
#include "qxDxBarUtils.h"
#include "qxGridViews.h"
#include "qxImagePicker.h"
#include "qxStrings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>

namespace TEventTaskEditUtils {

int ComboValue(const QComboBox* ACombo, int AEmpty)
{
    const QVariant value = ACombo->currentData(TqxImageComboBoxProperties::ValueRole);
    return value.isValid() ? value.toInt() : AEmpty;
}

void SelectComboValue(QComboBox* ACombo, const QVariant& AValue)
{
    // A value that is not in the list gives index -1, which clears the selection; ComboValue then
    // returns its AEmpty.
    ACombo->setCurrentIndex(ACombo->findData(AValue, TqxImageComboBoxProperties::ValueRole));
}

void FillStrings(QComboBox* ACombo, const std::function<void(TStrings&)>& AFill)
{
    TStringList items;
    AFill(items);
    // Read before clear(), which empties the edit line too, and before addItems, which may select
    // the first item.
    const QString text = ACombo->currentText();
    ACombo->clear();
    ACombo->addItems(items.ToStringList());
    if (ACombo->isEditable())
        ACombo->setEditText(text);
}

void FillRemindAmounts(QComboBox* ACombo, int ATimeUnit)
{
    FillStrings(ACombo, [ATimeUnit](TStrings& AItems) {
        TEventTaskUtils::FillSelectionTimeAmountList(AItems, TTimeUnit(ATimeUnit), true);
    });
}

QComboBox* EditableCombo(QWidget* AParent, const char* AName, const QString& AMask, bool ACompleteFromList)
{
    auto* combo = Named(new QComboBox(AParent), AName);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    ApplyEditMask(combo->lineEdit(), AMask);
    if (!AMask.isEmpty() || !ACompleteFromList)
        combo->setCompleter(nullptr);
    return combo;
}

TEventTaskPageTabs::TEventTaskPageTabs(QTabWidget* ATabs, QWidget* ARecurrencePage, QWidget* AAttachmentPage,
                                       TSteps ASteps)
    : FTabs(ATabs),
      FRecurrencePage(ARecurrencePage),
      FAttachmentPage(AAttachmentPage),
      FSteps(std::move(ASteps)),
      FCurrentPage(ATabs->currentIndex())
{
}

void TEventTaskPageTabs::PageChanged(int AIndex)
{
    if (FChangingPage)
        return;
    if (FSteps.BeforeChange)
        FSteps.BeforeChange();
    // FCurrentPage still holds the page being left; AIndex is the page entered.
    QWidget* left = FTabs->widget(FCurrentPage);
    if (left == FRecurrencePage && FSteps.LeaveRecurrencePage && !FSteps.LeaveRecurrencePage()) {
        // The tabs already show the new page, so a refusal has to move them back. The return comes
        // before any hot key is changed.
        ShowPageQuietly(left);
        return;
    }
    if (left == FAttachmentPage)
        TqxDxBarUtils::StripHotKey(FSteps.AttachmentToolBar);
    FCurrentPage = AIndex;
    QWidget* entered = FTabs->widget(AIndex);
    if (entered == FAttachmentPage)
        TqxDxBarUtils::UnStripHotKey(FSteps.AttachmentToolBar);
    else if (entered == FRecurrencePage && FSteps.EnterRecurrencePage)
        FSteps.EnterRecurrencePage();
}

void TEventTaskPageTabs::ShowPageQuietly(QWidget* APage)
{
    FChangingPage = true;
    // setCurrentWidget can lead straight back into PageChanged, which returns while the flag is
    // set; the guard clears the flag on every way out.
    const auto again = qScopeGuard([this] { FChangingPage = false; });
    FTabs->setCurrentWidget(APage);
    FCurrentPage = FTabs->currentIndex();
}

}  // namespace TEventTaskEditUtils
