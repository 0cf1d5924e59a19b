/*
 * Asks Qt for the system locale; both language and script must match.
 */
#include "qxSystemLanguage.h"

#include <QLocale>

namespace TqxUtils {

bool IsSimplChineseSystem()
{
    const QLocale locale = QLocale::system();
    return locale.language() == QLocale::Chinese && locale.script() == QLocale::SimplifiedChineseScript;
}

}  // namespace TqxUtils
