#pragma once
// TKdTips: the tips of the day this product shows, from the UTF-8 tips file of the language (TAppInfo::TipsFile):
// the names listed in "Filter" / "Calendar" (comma-separated, letter case ignored) pick lines of section "Tips"
// (name=text, "{CrLf}" for line breaks), kept in the order of "Tips". A missing or damaged file, section or key
// gives fewer tips or none.

#include <QString>
#include <QStringList>

namespace TKdTips {

QStringList GetTips();
QStringList GetTips(const QString& ATipsFile);

}  // namespace TKdTips
