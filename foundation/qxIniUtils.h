#pragma once
// Reading floats from ini files written under any locale.

#include <QString>

class TqxIniFile;

namespace TIniUtils {

// Default for an empty, missing or unreadable value (TStrUtils::StrToFloat with its repair); other errors pass.
double ReadFloat(const TqxIniFile& AIniFile, const QString& ASection, const QString& AName, double ADefault);

}  // namespace TIniUtils
