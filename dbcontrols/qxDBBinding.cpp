#include "qxDBBinding.h"

#include "qxForms.h"
#include "UIUtils.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QMetaProperty>
#include <QScopedValueRollback>
#include <QWidget>

TqxFieldLink::TqxFieldLink(QWidget* AControl, TqxDataSet* ADataSet, QString ADataField)
    : QObject(AControl), FDataSet(ADataSet), FDataField(std::move(ADataField))
{
    setObjectName(QStringLiteral("qt_fieldlink"));
    // Date-times travel as wall-clock values in UTC: shown as they are, never shifted to the local zone.
    if (auto* dateTimeEdit = qobject_cast<QDateTimeEdit*>(AControl))
        dateTimeEdit->setTimeSpec(Qt::UTC);
    const QMetaProperty prop = AControl->metaObject()->userProperty();
    if (prop.hasNotifySignal())
        connect(AControl, prop.notifySignal(), this,
                staticMetaObject.method(staticMetaObject.indexOfSlot("ControlChanged()")));
    if (FDataSet)
        FDataSet->AddDataLink(this);
    LoadValue();
    ApplyReadOnly();
}

TqxFieldLink::~TqxFieldLink()
{
    if (FDataSet)
        FDataSet->RemoveDataLink(this);
}

TqxFieldLink* TqxFieldLink::Of(const QWidget* AControl)
{
    return AControl ? AControl->findChild<TqxFieldLink*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget* TqxFieldLink::Control() const { return static_cast<QWidget*>(parent()); }

TqxField* TqxFieldLink::Field() const
{
    return FDataSet && FDataSet->State() != dsInactive ? FDataSet->FindField(FDataField) : nullptr;
}

bool TqxFieldLink::UpdateRecord()
{
    TqxField* field = Field();
    if (!field || (FDataSet->State() != dsEdit && FDataSet->State() != dsInsert))
        return false;
    if (!FControlModified)
        return true;
    const QVariant v = Control()->metaObject()->userProperty().read(Control());
    FWriting = true;
    try {
        // An emptied box stores NULL, also in a number column (a port, a percentage).
        if ((field->IsText() || v.typeId() == QMetaType::QString) && v.toString().isEmpty())
            field->Clear();
        else
            field->SetValue(v);
    } catch (...) {
        FWriting = false;
        throw;
    }
    FWriting = false;
    FControlModified = false;
    return true;
}

bool TqxFieldLink::FieldReadOnly() const
{
    const TqxField* field = Field();
    return !field || field->ReadOnly() || !FDataSet->CanModify();
}

void TqxFieldLink::ApplyReadOnly()
{
    QWidget* control = Control();
    const bool readOnly = FieldReadOnly();
    const QMetaObject* meta = control->metaObject();
    const int index = meta->indexOfProperty("readOnly");
    if (index >= 0 && meta->property(index).isWritable()) {
        meta->property(index).write(control, readOnly);
    } else if (readOnly && control->isEnabled()) {
        control->setEnabled(false);
        FDisabledByLink = true;
    } else if (!readOnly && FDisabledByLink) {
        control->setEnabled(true);
        FDisabledByLink = false;
    }
}

void TqxFieldLink::ControlChanged()
{
    if (FLoading)
        return;
    if (FieldReadOnly()) {
        // A value set by code on a read-only widget is refused: it shows the field again.
        if (Field())
            Application::Guarded([this] { LoadValue(); });
        return;
    }
    // The edit the change starts must not reload the control over what the user just typed. A slot's error
    // never crosses the event loop.
    if (FDataSet->State() == dsBrowse) {
        bool editing = false;
        const QScopedValueRollback loading(FLoading, true);
        Application::Guarded([&] {
            FDataSet->Edit();
            editing = true;
        });
        if (!editing)
            return;
    }
    FControlModified = true;
}

void TqxFieldLink::DataEvent(TDataEvent AEvent, TqxField* AField)
{
    switch (AEvent) {
    case deUpdateRecord: UpdateRecord(); break;
    case deFieldChange:
        if (!FWriting && (!AField || AField == Field()))
            LoadValue();
        break;
    case deUpdateState:
        // A cancelled edit shows the stored value again.
        if (FDataSet->State() != dsEdit && FDataSet->State() != dsInsert)
            LoadValue();
        ApplyReadOnly();
        break;
    default:
        LoadValue();
        ApplyReadOnly();
        break;
    }
}

void TqxFieldLink::LoadValue()
{
    if (FLoading)
        return;
    QWidget* control = Control();
    const QMetaProperty prop = control->metaObject()->userProperty();
    if (!prop.isValid())
        return;
    TqxField* field = Field();
    QVariant v = field ? field->Value() : QVariant();
    if (v.isNull() || prop.metaType().id() == QMetaType::QString)
        v = field && !field->IsNull() ? QVariant(field->AsString()) : QVariant(prop.metaType());
    // A date-time edit ignores an invalid value and would go on showing the previous row's: NULL shows its
    // minimum, the place of its special-value text.
    if (auto* dateTimeEdit = qobject_cast<QDateTimeEdit*>(control);
        dateTimeEdit && !v.toDateTime().isValid() && !v.toDate().isValid())
        v = dateTimeEdit->minimumDateTime();
    FLoading = true;
    prop.write(control, v);
    // A fixed list ignores a text it does not hold: it shows no choice then, not the previous row's.
    if (auto* box = qobject_cast<QComboBox*>(control); box && box->currentText() != v.toString())
        box->setCurrentIndex(-1);
    FLoading = false;
    FControlModified = false;
}

void RegisterDataBinding()
{
    TUIUtils::SetDataLinkPoster([](QWidget* AControl) {
        TqxFieldLink* link = TqxFieldLink::Of(AControl);
        if (!link)
            return false;
        link->UpdateRecord();
        return true;
    });
}
