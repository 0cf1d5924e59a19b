#pragma once
// Reading floats from ini files written under any locale.

#include <QString>

class TqxIniFile;

namespace TIniUtils {

// Default for an empty, missing or unreadable value (TStrUtils::StrToFloat with its repair); other errors pass.
double ReadFloat(const TqxIniFile& IniFile, const QString& Section, const QString& Name, double Default);

}  // namespace TIniUtils
