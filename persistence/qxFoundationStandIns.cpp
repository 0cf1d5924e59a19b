#include "qxFoundationStandIns.h"

#include <cmath>

namespace TqxPersistStandIn {

bool IsNullDateTime(double value)
{
    return std::fabs(value - InvalidDate) <= 1e-12 * InvalidDate;
}

bool VarIsNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

bool SafeVarSameValue(const QVariant& value1, const QVariant& value2)
{
    if (value1.metaType().id() == QMetaType::QVariantList || value2.metaType().id() == QMetaType::QVariantList)
        return false;
    if (VarIsNull(value1) || VarIsNull(value2))
        return VarIsNull(value1) && VarIsNull(value2);
    const QPartialOrdering order = QVariant::compare(value1, value2);
    if (order == QPartialOrdering::Unordered)
        return false;
    return order == QPartialOrdering::Equivalent;
}

void RunBehindWaitMessage(const QString& /*message*/, const std::function<void()>& work)
{
    work();
}

QString RSText(const char* /*key*/, const QString& english)
{
    return english;
}

}  // namespace TqxPersistStandIn
