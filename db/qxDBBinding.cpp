/*
 * Ties a control to a field through the control's Qt user property. A change in the control puts a
 * browsing data set into edit state and marks the control as modified; the data set's events then
 * either write the control's value into the field or load the field's value into the control.
 * FLoading and FWriting keep the two directions from setting each other off.
 */
#include "qxDBBinding.h"

#include "qxForms.h"
#include "UIUtils.h"

#include <QMetaProperty>
#include <QScopedValueRollback>
#include <QWidget>

TqxFieldLink::TqxFieldLink(QWidget* AControl, TqxDataSet* ADataSet, QString ADataField)
    : QObject(AControl), FDataSet(ADataSet), FDataField(std::move(ADataField))
{
    setObjectName(QStringLiteral("qt_fieldlink"));
    const QMetaProperty prop = AControl->metaObject()->userProperty();
    // The slot takes no arguments, so it fits a notify signal of whatever signature. Without such
    // a signal the control still shows the field, but nothing here marks it as modified.
    if (prop.hasNotifySignal())
        connect(AControl, prop.notifySignal(), this,
                staticMetaObject.method(staticMetaObject.indexOfSlot("ControlChanged()")));
    if (FDataSet)
        FDataSet->AddDataLink(this);
    LoadValue();
}

TqxFieldLink::~TqxFieldLink()
{
    if (FDataSet)
        FDataSet->RemoveDataLink(this);
}

TqxFieldLink* TqxFieldLink::Of(const QWidget* AControl)
{
    // Looks at direct children only, so a container does not return the link of a control inside
    // it.
    return AControl ? AControl->findChild<TqxFieldLink*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The cast holds because the constructor makes the control the parent; a link must not be given
// another parent.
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
    // True means that the link is ready for writing, even when there is nothing new to write.
    if (!FControlModified)
        return true;
    const QVariant v = Control()->metaObject()->userProperty().read(Control());
    // SetValue and Clear may send deFieldChange back to this link, which must not reload the
    // control meanwhile. If they throw, FControlModified stays set and the value can be written
    // later.
    FWriting = true;
    try {
        if (field->IsText() && v.toString().isEmpty())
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

void TqxFieldLink::ControlChanged()
{
    if (FLoading)
        return;
    TqxField* field = Field();
    if (!field || field->ReadOnly())
        return;
    // The edit the change starts must not reload the control over what the user just typed. A slot's error
    // never crosses the event loop.
    if (FDataSet->State() == dsBrowse) {
        // Stays false when Edit raises; the change is then not marked as modified.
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
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deFieldChange:
        // A null field stands for a change that is not limited to one field, so the control
        // reloads then too.
        if (!FWriting && (!AField || AField == Field()))
            LoadValue();
        break;
    case deUpdateState:
        // A cancelled edit shows the stored value again.
        if (FDataSet->State() != dsEdit && FDataSet->State() != dsInsert)
            LoadValue();
        break;
    default:
        LoadValue();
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
    // A text property takes the field's text, so a number 5 shows as "5". A missing or NULL field
    // gives the property type's default value, such as false for a bool.
    if (v.isNull() || prop.metaType().id() == QMetaType::QString)
        v = field && !field->IsNull() ? QVariant(field->AsString()) : QVariant(prop.metaType());
    FLoading = true;
    // This write fires the notify signal; FLoading makes ControlChanged ignore it.
    prop.write(control, v);
    FLoading = false;
    FControlModified = false;
}

void RegisterDataBinding()
{
    // False tells the caller that the control has no link; true does not promise that a value was
    // written.
    TUIUtils::SetDataLinkPoster([](QWidget* AControl) {
        TqxFieldLink* link = TqxFieldLink::Of(AControl);
        if (!link)
            return false;
        link->UpdateRecord();
        return true;
    });
}
