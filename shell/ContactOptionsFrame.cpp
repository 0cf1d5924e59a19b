/*
 * Loads contact settings into dialog controls and writes them back when they differ from what was
 * loaded. The first frame fills its controls from TOptions and from the open file's global
 * options, then keeps a snapshot, FLoaded, taken by ControlValues; SaveData compares a fresh
 * snapshot with it. Initialize therefore has to run before SaveData. The second frame keeps its
 * state in the list widget itself: Initialize adds one row per address part, Move reorders the
 * rows and SaveData reads them back from top to bottom. In both frames an empty result from
 * SaveData means nothing was written.
 */
#include "ContactOptionsFrame.h"

#include "ContactTypes.h"
#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "InfoTypeMgr.h"
#include "KdDataFileEnvironment.h"
#include "KdRSStore.h"
#include "NavBarPanels.h"
#include "Options.h"
#include "User.h"
#include "qxRSStore.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Item data slot for the number of an address part, so that saving depends on the number and not
// on the displayed name.
constexpr int PartRole = Qt::UserRole;

// findData gives -1 for a value the list does not hold; the max turns that into 0, so the first
// entry is selected instead of none.
void SelectValue(QComboBox* ACombo, int AValue) { ACombo->setCurrentIndex(std::max(0, ACombo->findData(AValue))); }

// Null when no data file can be opened or when its general options are of another type, so callers
// test the result before use.
TGlobalGeneralFileOptions* GlobalOptions()
{
    if (!TKdDataFileEnvironment::OpenFile())
        return nullptr;
    return dynamic_cast<TGlobalGeneralFileOptions*>(TGlobalFileOptions::Sole().GeneralFileOptionsObj());
}

// Without a logged-in user the answer is false, which keeps the messenger titles locked.
bool LoginUserIsAdministrator()
{
    const TUser* user = TKdDataFileEnvironment::LoginUser();
    return user && user->SYSDBA();
}

// The range also limits values set from code: setValue clamps, so a stored 365 would show as 100.
// ControlValues therefore reads only 0 to 100 from these boxes.
QSpinBox* DaysEdit(QWidget* AParent)
{
    auto* edit = new QSpinBox(AParent);
    edit->setRange(0, 100);
    edit->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return edit;
}

}  // namespace

// The controls are children of the frame, so Qt deletes them with it. Only the four messenger
// edits are created in the body, since they live in an array and are built in a loop.
TContactOptionsFrame::TContactOptionsFrame(QWidget* AOwner)
    : TOptionsBaseFrame(AOwner),
      glNameTitle(Heading(QStringLiteral("Name"), "glNameTitle")),
      cbEnterContactNameKind(Named(new QComboBox(this), "cbEnterContactNameKind")),
      cbEnterPartialNameOrder(Named(new QComboBox(this), "cbEnterPartialNameOrder")),
      cbDefaultFullNameOrder(Named(new QComboBox(this), "cbDefaultFullNameOrder")),
      cbDefaultEngFullNameOrder(Named(new QComboBox(this), "cbDefaultEngFullNameOrder")),
      cbDefaultContactTitleOrder(Named(new QComboBox(this), "cbDefaultContactTitleOrder")),
      glIM(Heading(QStringLiteral("Instant Messenger Type"), "glIM")),
      glOther(Heading(QStringLiteral("Other"), "glOther")),
      edtDefaultRemindBirthdayBeforeDays(Named(DaysEdit(this), "edtDefaultRemindBirthdayBeforeDays")),
      edtDefaultRemindAnniversaryBeforeDays(Named(DaysEdit(this), "edtDefaultRemindAnniversaryBeforeDays")),
      edtDefaultCountry(Named(new QLineEdit(this), "edtDefaultCountry")),
      cbDefaultMailingAddress(Named(new QComboBox(this), "cbDefaultMailingAddress"))
{
    setObjectName(QStringLiteral("ContactOptionsFrame"));
    // These five lists carry their enum value as item data. SelectValue looks entries up by that
    // value and ControlValues reads it back, so the order of the entries is free to change.
    AddValueItems(cbEnterContactNameKind, TContactTypesUtils::FillEnterContactNameKindList);
    AddValueItems(cbEnterPartialNameOrder, TContactTypesUtils::FillEnterPartialNameOrderList);
    AddValueItems(cbDefaultFullNameOrder, TContactTypesUtils::FillFullNameOrderList);
    AddValueItems(cbDefaultEngFullNameOrder, TContactTypesUtils::FillFullNameOrderList);
    AddValueItems(cbDefaultContactTitleOrder, TContactTypesUtils::FillContactTitleOrderList);
    // This list has no item data: its position is the value. Index 0 is the business address and 1
    // the home address, and Initialize and ControlValues both rely on that order.
    cbDefaultMailingAddress->addItems({QStringLiteral("Business Address"), QStringLiteral("Home Address")});

    auto* names = new QFormLayout;
    names->addRow(QStringLiteral("&How name is entered:"), cbEnterContactNameKind);
    names->addRow(QStringLiteral("The &order name is entered:"), cbEnterPartialNameOrder);
    names->addRow(QStringLiteral("Default order of &full name:"), cbDefaultFullNameOrder);
    names->addRow(QStringLiteral("Default order of &English name:"), cbDefaultEngFullNameOrder);
    names->addRow(QStringLiteral("Default order of title:"), cbDefaultContactTitleOrder);
    auto* im = new QGridLayout;
    // Lays the titles out two to a row, each as a label column followed by an edit column. For i =
    // 3 the row is 3 / 2 = 1, the label goes to column (3 % 2) * 2 = 2 and the edit to column 3.
    for (int i = 0; i < 4; ++i) {
        edtIMTitles[std::size_t(i)] = new QLineEdit(this);
        edtIMTitles[std::size_t(i)]->setObjectName(QStringLiteral("edtIM%1Title").arg(i + 1));
        auto* label = new QLabel(QStringLiteral("&%1:").arg(i + 1), this);
        label->setObjectName(QStringLiteral("lblIM%1Title").arg(i + 1));
        // The label's "&" shortcut moves the focus to the edit only through this buddy link.
        label->setBuddy(edtIMTitles[std::size_t(i)]);
        im->addWidget(label, i / 2, (i % 2) * 2);
        im->addWidget(edtIMTitles[std::size_t(i)], i / 2, (i % 2) * 2 + 1);
    }
    auto* other = new QFormLayout;
    other->addRow(QStringLiteral("Remind &birthday before days:"), edtDefaultRemindBirthdayBeforeDays);
    other->addRow(QStringLiteral("Remind a&nniversary before days:"), edtDefaultRemindAnniversaryBeforeDays);
    other->addRow(QStringLiteral("Default &country/region:"), edtDefaultCountry);
    other->addRow(QStringLiteral("Default &mailing address:"), cbDefaultMailingAddress);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(glNameTitle);
    layout->addLayout(names);
    layout->addWidget(glIM);
    layout->addLayout(im);
    layout->addWidget(glOther);
    layout->addLayout(other);
    layout->addStretch(1);
}

// The title follows the registered contact class; the fixed text serves when no such class is
// found.
QString TContactOptionsFrame::GetTitle() const
{
    const TInfoClass contact =
        TInfoTypeMgr::GetInfoClass(TNavBarPanels::InfoTypeIDOfClassName(QStringLiteral("TContact")));
    return contact ? contact->InfoTypePluralName() : QStringLiteral("Contacts");
}

// Shows the stored settings and takes the snapshot SaveData compares with. Calling it again
// discards unsaved edits.
void TContactOptionsFrame::Initialize()
{
    const TOptions& options = TOptions::Sole();
    SelectValue(cbEnterContactNameKind, options.EnterContactNameKind());
    SelectValue(cbEnterPartialNameOrder, options.EnterPartialNameOrder());
    SelectValue(cbDefaultFullNameOrder, options.DefaultFullNameOrder());
    SelectValue(cbDefaultEngFullNameOrder, options.DefaultEngFullNameOrder());
    SelectValue(cbDefaultContactTitleOrder, options.DefaultContactTitleOrder());
    const TGlobalGeneralFileOptions* global = GlobalOptions();
    // The titles belong to the file and not to the user's options, so without a file they are
    // blank and locked, and with one only an administrator may edit them.
    const bool administrator = global && LoginUserIsAdministrator();
    for (int i = 0; i < 4; ++i) {
        // IMTitle counts from 1 while the array counts from 0.
        edtIMTitles[std::size_t(i)]->setText(global ? global->IMTitle(i + 1) : QString());
        edtIMTitles[std::size_t(i)]->setEnabled(administrator);
    }
    edtDefaultRemindBirthdayBeforeDays->setValue(options.DefaultRemindBirthdayBeforeDays());
    edtDefaultRemindAnniversaryBeforeDays->setValue(options.DefaultRemindAnniversaryBeforeDays());
    edtDefaultCountry->setText(options.DefaultCountry());
    cbDefaultMailingAddress->setCurrentIndex(options.DefaultMailingAddressType() == matHome ? 1 : 0);
    // Taken from the controls and not from the options, so that trimming, clamping to the day
    // range or falling back to a first entry does not look like a change by the user. It must stay
    // last, after the controls are filled.
    FLoaded = ControlValues();
}

// Reads the controls into one comparable value. Texts are trimmed, so adding blanks around a title
// or country is no change; a list without a selection yields 0, as an invalid QVariant converts to
// that.
TContactOptionsFrame::TValues TContactOptionsFrame::ControlValues() const
{
    TValues values;
    values.EnterContactNameKind = cbEnterContactNameKind->currentData().toInt();
    values.EnterPartialNameOrder = cbEnterPartialNameOrder->currentData().toInt();
    values.DefaultFullNameOrder = cbDefaultFullNameOrder->currentData().toInt();
    values.DefaultEngFullNameOrder = cbDefaultEngFullNameOrder->currentData().toInt();
    values.DefaultContactTitleOrder = cbDefaultContactTitleOrder->currentData().toInt();
    for (std::size_t i = 0; i < 4; ++i)
        values.IMTitles[i] = edtIMTitles[i]->text().trimmed();
    values.RemindBirthdayBeforeDays = edtDefaultRemindBirthdayBeforeDays->value();
    values.RemindAnniversaryBeforeDays = edtDefaultRemindAnniversaryBeforeDays->value();
    values.DefaultCountry = edtDefaultCountry->text().trimmed();
    values.DefaultMailingAddress = cbDefaultMailingAddress->currentIndex() == 1 ? matHome : matBusiness;
    return values;
}

// Requires the four messenger titles to be filled in and distinct, and passes the offending edit
// along with the message. The comparison ignores case and surrounding blanks, so "Home" and "home
// " count as duplicates.
void TContactOptionsFrame::CheckData(const TShowOptionsFrameProc& AShowOptionsFrameProc)
{
    const QString name = TqxRSStore::Sole().Get(QStringLiteral("Name"));
    for (std::size_t i = 0; i < 4; ++i) {
        const QString title = edtIMTitles[i]->text().trimmed();
        if (title.isEmpty())
            CheckFailed(AShowOptionsFrameProc, TqxRSStore::Sole().Fmt(QStringLiteral("FieldCannotBeNullFmt"), {name}),
                        edtIMTitles[i]);
        // Compares with the other three titles and not just the later ones, so a clash between the
        // first and the third is already found at i = 0, with the first edit as the one reported.
        for (std::size_t j = 0; j < 4; ++j)
            if (j != i && title.compare(edtIMTitles[j]->text().trimmed(), Qt::CaseInsensitive) == 0)
                CheckFailed(AShowOptionsFrameProc, TqxRSStore::Sole().Fmt(QStringLiteral("DupFieldValueFmt"), {name}),
                            edtIMTitles[i]);
    }
}

// One changed value is enough to write the whole set of user options; the messenger titles have
// their own condition below.
TOptionsKinds TContactOptionsFrame::SaveData()
{
    const TValues values = ControlValues();
    if (values == FLoaded)
        return {};
    TOptions& options = TOptions::Sole();
    options.SetEnterContactNameKind(TEnterContactNameKind(values.EnterContactNameKind));
    options.SetEnterPartialNameOrder(TEnterPartialNameOrder(values.EnterPartialNameOrder));
    options.SetDefaultFullNameOrder(TFullNameOrder(values.DefaultFullNameOrder));
    options.SetDefaultEngFullNameOrder(TFullNameOrder(values.DefaultEngFullNameOrder));
    options.SetDefaultContactTitleOrder(TContactTitleOrder(values.DefaultContactTitleOrder));
    options.SetDefaultRemindBirthdayBeforeDays(values.RemindBirthdayBeforeDays);
    options.SetDefaultRemindAnniversaryBeforeDays(values.RemindAnniversaryBeforeDays);
    options.SetDefaultCountry(values.DefaultCountry);
    options.SetDefaultMailingAddressType(TMailingAddressType(values.DefaultMailingAddress));
    // The file's options are touched only if a title really changed. The administrator test is
    // repeated here, so the write does not depend on the edits having been disabled.
    if (values.IMTitles != FLoaded.IMTitles && LoginUserIsAdministrator())
        if (TGlobalGeneralFileOptions* global = GlobalOptions()) {
            for (int i = 0; i < 4; ++i)
                global->SetIMTitle(i + 1, values.IMTitles[std::size_t(i)]);
            // The setters come first and one save follows for the four titles together.
            TGlobalFileOptions::Sole().Save(false);
        }
    // The saved state becomes the new baseline, so a second save without further edits returns
    // empty.
    FLoaded = values;
    return {okContact};
}

TContactAddressOrderOptionsFrame::TContactAddressOrderOptionsFrame(QWidget* AOwner)
    : TOptionsBaseFrame(AOwner),
      glAddressParts(Heading(QStringLiteral("Structure of Contact Address"), "glAddressParts")),
      lbAddressParts(Named(new QListWidget(this), "lbAddressParts")),
      btnMoveUp(Named(new QPushButton(QStringLiteral("Move &Up"), this), "btnMoveUp")),
      btnMoveDown(Named(new QPushButton(QStringLiteral("Move &Down"), this), "btnMoveDown"))
{
    setObjectName(QStringLiteral("ContactAddressOrderOptionsFrame"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(glAddressParts, 0, 0, 1, 2);
    // The list spans grid rows 1 to 3 while the buttons take rows 1 and 2; the stretch on row 3
    // absorbs extra height and keeps the buttons at the top.
    layout->addWidget(lbAddressParts, 1, 0, 3, 1);
    layout->addWidget(btnMoveUp, 1, 1);
    layout->addWidget(btnMoveDown, 2, 1);
    layout->setRowStretch(3, 1);
    connect(btnMoveUp, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { Move(1); });
    connect(lbAddressParts, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
}

QString TContactAddressOrderOptionsFrame::GetTitle() const
{
    return TKdRSStore::Sole().Get(QStringLiteral("OptionsSubTypeName_ContactAddressOrder"));
}

// Rebuilds the list from the stored order, clearing it first so that a repeated call does not
// append five more rows.
void TContactAddressOrderOptionsFrame::Initialize()
{
    const TEnterAddressOrder order(TOptions::Sole().EnterAddressOrder());
    lbAddressParts->clear();
    for (int position = 0; position < 5; ++position) {
        auto* item =
            new QListWidgetItem(TContactTypesUtils::GetAddressPartName(order.GetPart(position)), lbAddressParts);
        // SaveData reads this number back, so it must be the same one the name was looked up with.
        item->setData(PartRole, order.GetPart(position));
    }
    lbAddressParts->setCurrentRow(0);
    // Called directly as well, so the buttons match the finished list even if the row signal came
    // while it was being filled or did not come at all.
    UpdateButtons();
}

// Moves the selected part by one place, -1 up or 1 down; without a selection or beyond either end
// it does nothing.
void TContactAddressOrderOptionsFrame::Move(int AStep)
{
    const int row = lbAddressParts->currentRow();
    const int other = row + AStep;
    if (row < 0 || other < 0 || other >= lbAddressParts->count())
        return;
    // takeItem runs before insertItem and releases the item to the caller, and the insertion gives
    // it back to the list. With A B C D E, row 1 and step 1, taking B leaves A C D E and inserting
    // at 2 gives A C B D E, so the index needs no correction.
    lbAddressParts->insertItem(other, lbAddressParts->takeItem(row));
    // Taking the item out moves the selection elsewhere; this returns it to the moved part, so
    // repeated clicks carry the same part along.
    lbAddressParts->setCurrentRow(other);
    UpdateButtons();
}

// With five rows, up is enabled on rows 1 to 4 and down on rows 0 to 3. With no selection the row
// is -1 and both are off.
void TContactAddressOrderOptionsFrame::UpdateButtons()
{
    const int row = lbAddressParts->currentRow();
    btnMoveUp->setEnabled(row > 0);
    btnMoveDown->setEnabled(row >= 0 && row < lbAddressParts->count() - 1);
}

// Rows 0 to 4 become parts 1 to 5, which needs the five rows Initialize creates. The stored order
// is turned into text before the parts are replaced, because the same object then takes the new
// ones.
TOptionsKinds TContactAddressOrderOptionsFrame::SaveData()
{
    TOptions& options = TOptions::Sole();
    TEnterAddressOrder order(options.EnterAddressOrder());
    const QString before = order.GetFullAsString();
    order.SetPart1(lbAddressParts->item(0)->data(PartRole).toInt());
    order.SetPart2(lbAddressParts->item(1)->data(PartRole).toInt());
    order.SetPart3(lbAddressParts->item(2)->data(PartRole).toInt());
    order.SetPart4(lbAddressParts->item(3)->data(PartRole).toInt());
    order.SetPart5(lbAddressParts->item(4)->data(PartRole).toInt());
    if (order.GetFullAsString().compare(before, Qt::CaseInsensitive) == 0)
        return {};
    options.SetEnterAddressOrder(order.GetFullAsString());
    return {okContact};
}
