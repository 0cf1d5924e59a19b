/*
 * Keeps one process-wide table from upper-cased record class names to Qt meta-objects, and makes
 * frames from those meta-objects. Registration checks both classes before storing them. A lookup
 * may give null, and CreateInfoDetailsFrame throws when it is handed that null.
 */
#include "InfoDetailsFrame.h"

#include "qxException.h"

#include <QHash>
#include <QMetaObject>

namespace {

// Record class names in upper case, as the mapper registry keeps them.
QHash<QString, TInfoDetailsFrameClass>& Registry()
{
    static QHash<QString, TInfoDetailsFrameClass> registry;
    return registry;
}

}  // namespace

void TInfoDetailsFrame::SetReadOnly(bool AReadOnly) { Q_UNUSED(AReadOnly); }

void TInfoDetailsFrame::RegisterInfoDetailsFrame(TDomainClass AInfoClass, TInfoDetailsFrameClass AFrameClass)
{
    if (!AInfoClass || !AFrameClass || !AFrameClass->inherits(&TInfoDetailsFrame::staticMetaObject))
        throw Exception(QStringLiteral("A details frame is registered with a record class and a details-frame class."));
    Registry().insert(AInfoClass->ClassName().toUpper(), AFrameClass);
}

TInfoDetailsFrameClass TInfoDetailsFrame::GetInfoDetailsFrameClass(TDomainClass AInfoClass)
{
    return AInfoClass ? Registry().value(AInfoClass->ClassName().toUpper(), nullptr) : nullptr;
}

TInfoDetailsFrame* TInfoDetailsFrame::CreateInfoDetailsFrame(TInfoDetailsFrameClass AFrameClass, QWidget* AOwner)
{
    // Qt matches the constructor by the type name written in Q_ARG, so a frame class needs a
    // Q_INVOKABLE constructor declared with QWidget*; without one newInstance returns null.
    QObject* frame = AFrameClass ? AFrameClass->newInstance(Q_ARG(QWidget*, AOwner)) : nullptr;
    if (!frame)
        throw Exception(QStringLiteral("The details frame %1 cannot be made.")
                            .arg(AFrameClass ? QLatin1String(AFrameClass->className()) : QLatin1String("(none)")));
    return qobject_cast<TInfoDetailsFrame*>(frame);
}
