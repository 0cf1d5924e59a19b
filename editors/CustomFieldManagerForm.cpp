/*
 * Runs the modal dialog that lists the custom fields of one info type and lets the user add, edit,
 * delete and reorder them. Execute first checks that no other user is connected, then shows the
 * form and reports whether anything was changed. Each command acts at once through
 * TCustomFieldManager or the edit form, sets FModified and has FillList rebuild the list from the
 * manager. The list items carry pointers to the manager's field objects, so the list must be
 * refilled after every change. FillList ends in UpdateActions, which sets the buttons to fit the
 * selection.
 */
#include "CustomFieldManagerForm.h"

#include "CustomFieldManager.h"
#include "EditCustomFieldForm.h"
#include "ImagesForm.h"
#include "KdDBFileBase.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxDB.h"
#include "qxImagePicker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Column 0 of each item holds its TCustomFieldInfo pointer under this role, stored as void*. The
// form never deletes these objects.
constexpr int FieldRole = Qt::UserRole;

}  // namespace

TCustomFieldManagerForm::TCustomFieldManagerForm(QWidget* AOwner, int ADefaultInfoTypeID)
    : TqxBaseForm(AOwner),
      cbInfoType(new QComboBox(this)),
      lvCustomFields(new QTreeWidget(this)),
      btnAdd(new QPushButton(QStringLiteral("&Add..."), this)),
      btnEdit(new QPushButton(QStringLiteral("&Edit..."), this)),
      btnDelete(new QPushButton(QStringLiteral("&Delete"), this)),
      btnMoveUp(new QPushButton(QStringLiteral("Move &Up"), this)),
      btnMoveDown(new QPushButton(QStringLiteral("&Move Down"), this)),
      btnClose(new QPushButton(QStringLiteral("&Close"), this))
{
    setObjectName(QStringLiteral("CustomFieldManagerForm"));
    setWindowTitle(QStringLiteral("Custom Field Management"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    cbInfoType->setObjectName(QStringLiteral("cbInfoType"));
    lvCustomFields->setObjectName(QStringLiteral("lvCustomFields"));
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnMoveUp->setObjectName(QStringLiteral("btnMoveUp"));
    btnMoveDown->setObjectName(QStringLiteral("btnMoveDown"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    lvCustomFields->setColumnCount(2);
    lvCustomFields->setHeaderLabels({QStringLiteral("Field Title"), QStringLiteral("Field Type")});
    lvCustomFields->setRootIsDecorated(false);
    lvCustomFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvCustomFields->header()->setStretchLastSection(true);
    lvCustomFields->setColumnWidth(0, 200);

    auto* infoTypes = new TqxImageComboBoxProperties(cbInfoType);
    TCustomFieldManager::Sole().FillInfoTypeList(*infoTypes);
    const TImageList& images = *TImagesForm::Sole().ilSmallMain;
    // The combo box items carry only an image index, so the icons are set here from the small
    // image list.
    for (int i = 0; i < cbInfoType->count(); ++i)
        cbInfoType->setItemIcon(
            i, images.Image(cbInfoType->itemData(i, TqxImageComboBoxProperties::ImageIndexRole).toInt()));
    // An unknown default type falls back to the first entry, and an empty combo box gets -1. The
    // signal is not connected yet, so this choice does not fill the list; the FillList call at the
    // end of the constructor does.
    const int index = cbInfoType->findData(ADefaultInfoTypeID);
    cbInfoType->setCurrentIndex(index >= 0 ? index : (cbInfoType->count() > 0 ? 0 : -1));

    auto* lblInfoType = new QLabel(QStringLiteral("&Info Type:"), this);
    lblInfoType->setObjectName(QStringLiteral("lblInfoType"));
    lblInfoType->setBuddy(cbInfoType);
    auto* layout = new QGridLayout(this);
    layout->addWidget(lblInfoType, 0, 0);
    layout->addWidget(cbInfoType, 0, 1);
    // The list spans grid rows 1 to 7. The five buttons beside it take rows 1 to 5, buttonRow ends
    // at 6, which becomes the stretching gap, and Close sits in row 7. Another button needs the
    // span and the row of Close raised too.
    layout->addWidget(lvCustomFields, 1, 0, 7, 2);
    int buttonRow = 1;
    for (QPushButton* button : {btnAdd, btnEdit, btnDelete, btnMoveUp, btnMoveDown})
        layout->addWidget(button, buttonRow++, 2);
    layout->setRowStretch(buttonRow, 1);
    layout->addWidget(btnClose, 7, 2);
    resize(460, 320);

    // Wraps a step so that it runs inside Application::Guarded. The result takes no arguments, so
    // it fits signals with different parameters.
    const auto guarded = [](auto AStep) { return [AStep] { Application::Guarded([&] { AStep(); }); }; };
    // SelectedField is read before FillList clears the list. A field of the former type is not
    // found among the new type's fields, so nothing is selected then.
    connect(cbInfoType, &QComboBox::currentIndexChanged, this, guarded([this] { FillList(SelectedField()); }));
    connect(btnAdd, &QPushButton::clicked, this, guarded([this] { AddField(); }));
    connect(btnEdit, &QPushButton::clicked, this, guarded([this] { EditField(); }));
    connect(lvCustomFields, &QTreeWidget::itemDoubleClicked, this, guarded([this] { EditField(); }));
    connect(btnDelete, &QPushButton::clicked, this, guarded([this] { DeleteField(); }));
    connect(btnMoveUp, &QPushButton::clicked, this, guarded([this] { MoveField(-1); }));
    connect(btnMoveDown, &QPushButton::clicked, this, guarded([this] { MoveField(1); }));
    // Closing with mrCancel undoes nothing, as the changes are already made. Callers learn of them
    // through Modified, not through the modal result.
    connect(btnClose, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(lvCustomFields, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    FillList(nullptr);
}

// Only an active file in network mode can refuse. There, one connected user name or none passes
// and two refuse; without a user manager there is nothing to count and the change is allowed.
bool TCustomFieldManagerForm::CanChangeCustomFields()
{
    TKdDBFileBase* file = TKdDBFileBase::Sole(false);
    if (!file || !file->Active() || !file->NetworkMode())
        return true;
    IDBUserManager* users = file->Conn()->UserManager();
    return !users || users->GetConnectedUserNames().size() <= 1;
}

// False means either that the dialog was refused or that it closed without a change; callers
// cannot tell the two apart.
bool TCustomFieldManagerForm::Execute(QWidget* AOwner, int ADefaultInfoTypeID)
{
    QWidget* owner = TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm);
    if (!CanChangeCustomFields()) {
        TMsgBoxUtils::ShowInfo(
            TKdRSStore::Sole().Get(QStringLiteral("CannotSetCustomFieldsBecauseAnotherUserConnected")), owner);
        return false;
    }
    TCustomFieldManagerForm form(owner, ADefaultInfoTypeID);
    form.ShowModal();
    return form.Modified();
}

// FillList and AddField test for InvalidID, which stands for an empty choice in the combo box.
int TCustomFieldManagerForm::InfoTypeID() const
{
    return cbInfoType->currentIndex() < 0 ? TqxUtils::InvalidID : cbInfoType->currentData().toInt();
}

// An item can be current without being selected, so both are required; otherwise a command could
// act on a row that is not highlighted.
TCustomFieldInfo* TCustomFieldManagerForm::SelectedField() const
{
    QTreeWidgetItem* item = lvCustomFields->currentItem();
    return item && item->isSelected() ? static_cast<TCustomFieldInfo*>(item->data(0, FieldRole).value<void*>())
                                      : nullptr;
}

// ASelect is only compared by address and never dereferenced. If it is null or no longer in the
// manager's list, no row is selected.
void TCustomFieldManagerForm::FillList(const TCustomFieldInfo* ASelect)
{
    // Clearing and selecting would otherwise fire itemSelectionChanged, and with it UpdateActions,
    // on a half-built list. Since the signal is held back, UpdateActions has to be called at the
    // end.
    const QSignalBlocker quiet(lvCustomFields);
    lvCustomFields->clear();
    QTreeWidgetItem* selected = nullptr;
    if (!TqxUtils::IsInvalidID(InfoTypeID()))
        for (TCustomFieldInfo* field : TCustomFieldManager::Sole().GetFields(InfoTypeID())) {
            auto* item = new QTreeWidgetItem(
                lvCustomFields, {field->FieldTitle(), TCustomFieldManager::GetFieldTypeName(field->FieldType())});
            item->setData(0, FieldRole, QVariant::fromValue(static_cast<void*>(field)));
            if (field == ASelect)
                selected = item;
        }
    if (selected) {
        lvCustomFields->setCurrentItem(selected);
        lvCustomFields->scrollToItem(selected);
    } else {
        lvCustomFields->setCurrentItem(nullptr);
    }
    UpdateActions();
}

void TCustomFieldManagerForm::UpdateActions()
{
    QTreeWidgetItem* item = SelectedField() ? lvCustomFields->currentItem() : nullptr;
    const int row = item ? lvCustomFields->indexOfTopLevelItem(item) : -1;
    btnEdit->setEnabled(item);
    btnDelete->setEnabled(item);
    // Of three fields, row 0 can only move down and row 2 only up. The test of item matters for
    // Move Down: without a selection row is -1, which is also below the last index.
    btnMoveUp->setEnabled(item && row > 0);
    btnMoveDown->setEnabled(item && row < lvCustomFields->topLevelItemCount() - 1);
}

void TCustomFieldManagerForm::AddField()
{
    if (TqxUtils::IsInvalidID(InfoTypeID()) || !TEditCustomFieldForm::Execute(this, InfoTypeID(), QString()))
        return;
    FModified = true;
    // The new field is selected, so it can be edited or moved right away.
    FillList(TCustomFieldManager::Sole().GetLastAddedField());
}

// Also reached by a double click. The same pointer is then used to find the row again, so the
// selection stays only if the manager keeps the field object through the edit.
void TCustomFieldManagerForm::EditField()
{
    TCustomFieldInfo* field = SelectedField();
    if (!field || !TEditCustomFieldForm::Execute(this, InfoTypeID(), field->DBFieldName()))
        return;
    FModified = true;
    FillList(field);
}

void TCustomFieldManagerForm::DeleteField()
{
    TCustomFieldInfo* field = SelectedField();
    if (!field || !TMsgBoxUtils::ShowYesNo(
                      TKdRSStore::Sole().Fmt(QStringLiteral("QueryDeleteFmt"), {field->FieldTitle()}), mbrYes, this))
        return;
    // The field pointer must not be used after this call, so the list is refilled without a
    // selection.
    TCustomFieldManager::Sole().Delete(InfoTypeID(), field->DBFieldName());
    FModified = true;
    FillList(nullptr);
}

// Only the sign of AStep counts: negative moves up, anything else down. The ends are not checked
// here; UpdateActions disables the button that would lead past them. Selecting the field again
// lets repeated clicks carry the same field along.
void TCustomFieldManagerForm::MoveField(int AStep)
{
    TCustomFieldInfo* field = SelectedField();
    if (!field)
        return;
    TCustomFieldManager& manager = TCustomFieldManager::Sole();
    if (AStep < 0)
        manager.MoveUp(InfoTypeID(), field->DBFieldName());
    else
        manager.MoveDown(InfoTypeID(), field->DBFieldName());
    FModified = true;
    FillList(field);
}
