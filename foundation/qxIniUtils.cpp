#include "qxIniUtils.h"

#include "qxException.h"
#include "qxIniFile.h"
#include "qxStrUtils.h"

namespace TIniUtils {

double ReadFloat(const TqxIniFile& IniFile, const QString& Section, const QString& Name, double Default)
{
    const QString value = IniFile.ReadString(Section, Name);
    if (value.isEmpty())
        return Default;
    try {
        return TStrUtils::StrToFloat(value);
    } catch (const EConvertError&) {
        return Default;
    }
}

}  // namespace TIniUtils
