/*
 * Cuts a title at its last separator, so "notes - old.txt - Editor" gives "Editor" although the
 * file name holds one.
 */
#include "qxAppTitle.h"

#include "qxForms.h"

namespace TqxUtils {

QString GetProductNameFromAppTitle(const QString& ATitle)
{
    static const QString separator = QStringLiteral(" - ");
    const int at = ATitle.lastIndexOf(separator);
    return at < 0 ? ATitle : ATitle.mid(at + separator.size());
}

QString GetProductNameFromAppTitle() { return GetProductNameFromAppTitle(Application::Title()); }

}  // namespace TqxUtils
