/*
 * Asks for the record type, title and value type of a custom field, then adds the field or
 * retitles an existing one through TCustomFieldManager. Execute() runs the dialog modally; the
 * constructor settles the mode, and from then on an empty FDBFieldName means adding. OK()
 * validates the title and calls the manager before it sets mrOk, so a refused title leaves the
 * dialog open with the input intact.
 */
#include "EditCustomFieldForm.h"

#include "CustomFieldManager.h"
#include "ImagesForm.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxException.h"
#include "qxImagePicker.h"
#include "qxRSStore.h"
#include "qxStrUtils.h"
#include "qxStrings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The information box of a refused title, then the silent abort: the dialog stays open as it is.
[[noreturn]] void RefuseTitle(const char* AKey, QWidget* AOwner)
{
    TMsgBoxUtils::ShowInfo(
        TqxRSStore::Sole().Fmt(QString::fromLatin1(AKey), {TKdRSStore::Sole().Get(QStringLiteral("Title"))}), AOwner);
    // The throw also skips the rest of OK(), so neither the manager call nor SetModalResult() is
    // reached.
    throw EAbort();
}

}  // namespace

TEditCustomFieldForm::TEditCustomFieldForm(QWidget* AOwner, int AInfoTypeID, const QString& ADBFieldName)
    : TqxBaseForm(AOwner),
      cbInfoType(new QComboBox(this)),
      edtFieldTitle(new QLineEdit(this)),
      cbFieldType(new QComboBox(this)),
      btnOK(new QPushButton(QStringLiteral("OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      FDBFieldName(ADBFieldName)
{
    setObjectName(QStringLiteral("EditCustomFieldForm"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    cbInfoType->setObjectName(QStringLiteral("cbInfoType"));
    edtFieldTitle->setObjectName(QStringLiteral("edtFieldTitle"));
    cbFieldType->setObjectName(QStringLiteral("cbFieldType"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setDefault(true);
    edtFieldTitle->setMinimumWidth(240);

    TCustomFieldManager& manager = TCustomFieldManager::Sole();
    auto* infoTypes = new TqxImageComboBoxProperties(cbInfoType);
    manager.FillInfoTypeList(*infoTypes);
    const TImageList& images = *TImagesForm::Sole().ilSmallMain;
    for (int i = 0; i < cbInfoType->count(); ++i)
        cbInfoType->setItemIcon(
            i, images.Image(cbInfoType->itemData(i, TqxImageComboBoxProperties::ImageIndexRole).toInt()));
    cbInfoType->setCurrentIndex(cbInfoType->findData(AInfoTypeID));
    TStringList types;
    TCustomFieldManager::FillFieldTypeList(types);
    // Each entry carries its position as data, and OK() casts that number to TCustomFieldType. The
    // list order must therefore match the enum: the third entry carries 2 and becomes
    // TCustomFieldType(2).
    for (int i = 0; i < types.Count(); ++i)
        cbFieldType->addItem(types.Get(i), i);

    // A name the manager does not know gives null here and is handled like an empty one.
    if (const TCustomFieldInfo* field =
            FDBFieldName.isEmpty() ? nullptr : manager.GetField(AInfoTypeID, FDBFieldName)) {
        setWindowTitle(TKdRSStore::Sole().Get(QStringLiteral("EditCustomFieldCaption")));
        // Kept so that OK() can recognise an unchanged title and not test the field against its
        // own name.
        FOldTitle = field->FieldTitle();
        edtFieldTitle->setText(FOldTitle);
        cbFieldType->setCurrentIndex(cbFieldType->findData(int(field->FieldType())));
        // A field's record type and type are fixed once it exists: its column holds values of that type.
        cbInfoType->setEnabled(false);
        cbFieldType->setEnabled(false);
    } else {
        setWindowTitle(TKdRSStore::Sole().Get(QStringLiteral("AddCustomFieldCaption")));
        // OK() looks only at this name to choose between adding and retitling, so an unknown one
        // must not survive.
        FDBFieldName.clear();
        cbFieldType->setCurrentIndex(cftText);
    }

    auto* fields = new QFormLayout;
    const auto row = [&](const char* AName, const QString& ACaption, QWidget* AControl) {
        auto* label = new QLabel(ACaption, this);
        label->setObjectName(QString::fromLatin1(AName));
        label->setBuddy(AControl);
        fields->addRow(label, AControl);
    };
    row("lblInfoType", QStringLiteral("&Info Type:"), cbInfoType);
    row("lblFieldTitle", QStringLiteral("&Field Title:"), edtFieldTitle);
    row("lblFieldType", QStringLiteral("Field &Type:"), cbFieldType);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    edtFieldTitle->setFocus();

    // OK() may throw EAbort, and Qt does not support exceptions leaving a slot, hence the guarded
    // call.
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { OK(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TEditCustomFieldForm::OK()
{
    // Trimming comes first, so a title of blanks counts as empty and "  Size " is compared and
    // passed on as "Size".
    const QString title = TStrUtils::Trim(edtFieldTitle->text());
    if (title.isEmpty())
        RefuseTitle("FieldCannotBeNullFmt", this);
    TCustomFieldManager& manager = TCustomFieldManager::Sole();
    // A disabled box still returns its data, so retitling works on the record type the constructor
    // selected.
    const int infoTypeID = cbInfoType->currentData().toInt();
    if (FDBFieldName.isEmpty()) {
        if (manager.TitleExists(infoTypeID, title))
            RefuseTitle("DupFieldValueFmt", this);
        manager.Add(infoTypeID, title, TCustomFieldType(cbFieldType->currentData().toInt()));
    } else if (title != FOldTitle) {
        if (manager.TitleExists(infoTypeID, title))
            RefuseTitle("DupFieldValueFmt", this);
        manager.ChangeTitle(infoTypeID, FDBFieldName, title);
    }
    // An existing field whose title did not change also ends here, without any manager call, and
    // Execute() returns true for it.
    SetModalResult(mrOk);
}

bool TEditCustomFieldForm::Execute(QWidget* AOwner, int AInfoTypeID, const QString& ADBFieldName)
{
    TEditCustomFieldForm form(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AInfoTypeID, ADBFieldName);
    return form.ShowModal() == mrOk;
}
