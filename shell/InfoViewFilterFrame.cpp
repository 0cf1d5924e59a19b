/*
 * Maps record classes to filter panel classes and makes the panel for a record type, then moves
 * its filter between three forms: the object, its XML and an SQL condition. A panel is usable only
 * after Initialize has made the filter object, so panels come from CreateInfoViewFilterFrame. A
 * user's change leaves through OnFilterChanged, while loading stored XML fills the controls
 * quietly.
 */
#include "InfoViewFilterFrame.h"

#include "KdDataGatewayBase.h"
#include "ShellLog.h"
#include "qxException.h"
#include "qxXmlSerializer.h"

#include <QHash>

namespace {

QHash<QString, const QMetaObject*>& Registry()
{
    // A function's own static, so it exists even when another unit registers a class during
    // start-up.
    static QHash<QString, const QMetaObject*> registry;
    return registry;
}

}  // namespace

TqxConnectionBase& TInfoViewFilter::Conn() { return TKdDataGateway::GetConn(); }

TInfoViewFilterFrame::TInfoViewFilterFrame(QWidget* AOwner) : TqxBaseFrame(AOwner) {}

TInfoViewFilterFrame::~TInfoViewFilterFrame() = default;

void TInfoViewFilterFrame::RegisterInfoViewFilterFrame(TInfoClass AInfoClass, const QMetaObject* AFrameClass)
{
    if (AFrameClass)
        Registry().insert(AInfoClass->ClassName(), AFrameClass);
    else
        Registry().remove(AInfoClass->ClassName());
}

const QMetaObject* TInfoViewFilterFrame::GetInfoViewFilterFrameClass(TInfoClass AInfoClass)
{
    return AInfoClass ? Registry().value(AInfoClass->ClassName()) : nullptr;
}

TInfoViewFilterFrame* TInfoViewFilterFrame::CreateInfoViewFilterFrame(TInfoClass AInfoClass, QWidget* AOwner)
{
    const QMetaObject* frameClass = GetInfoViewFilterFrameClass(AInfoClass);
    if (!frameClass)
        return nullptr;
    // newInstance gives null when the class has no invokable constructor taking a QWidget pointer.
    auto* frame = qobject_cast<TInfoViewFilterFrame*>(frameClass->newInstance(Q_ARG(QWidget*, AOwner)));
    if (!frame) {
        qCWarning(lcShell) << "the filter frame" << frameClass->className() << "cannot be made";
        return nullptr;
    }
    frame->Initialize();
    return frame;
}

void TInfoViewFilterFrame::Initialize()
{
    RegisterOnChangedEvents(FOnChangedEventManager);
    FInfoViewFilter = CreateFilter();
    SetShowInNavigator(true);
}

QString TInfoViewFilterFrame::GetFilterAsSQL() const
{
    return FInfoViewFilter ? FInfoViewFilter->GetAsSQL() : QString();
}

QString TInfoViewFilterFrame::GetFilterInfo() const
{
    QString xml;
    if (FInfoViewFilter)
        TXmlSerializer::Serialize(FInfoViewFilter.get(), xml);
    return xml;
}

void TInfoViewFilterFrame::SetFilterInfo(const QString& AValue)
{
    if (!FInfoViewFilter)
        return;
    try {
        TXmlSerializer::Deserialize(FInfoViewFilter.get(), AValue);
    } catch (const EConvertError& e) {
        // Beyond the serializer's limits: no filter of ours, the panel keeps its state.
        qCWarning(lcShell) << "filter information not read:" << e.Message();
        return;
    }
    // Held to the end of the method, so filling the controls is not taken for a change by the
    // user.
    const TOnChangedEventsSuspension quiet(FOnChangedEventManager);
    UpdateCtrls();
}

void TInfoViewFilterFrame::DoFilterChanged()
{
    if (OnFilterChanged)
        OnFilterChanged(GetFilterAsSQL());
}
