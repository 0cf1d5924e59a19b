/*
 * Fetches the entry as text first, so an absent or empty entry and one that fails conversion both
 * end in the caller's default.
 */
#include "qxIniUtils.h"

#include "qxException.h"
#include "qxIniFile.h"
#include "qxStrUtils.h"

namespace TIniUtils {

double ReadFloat(const TqxIniFile& AIniFile, const QString& ASection, const QString& AName, double ADefault)
{
    const QString value = AIniFile.ReadString(ASection, AName);
    if (value.isEmpty())
        return ADefault;
    try {
        return TStrUtils::StrToFloat(value);
    } catch (const EConvertError&) {
        return ADefault;
    }
}

}  // namespace TIniUtils
