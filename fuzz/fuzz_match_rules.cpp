// The import's match-rule ini files ("<Class>.ini" of the user's, the program's and a language's rule folders): the
// file read, its regular-expression and comma-text rules asked for a few column names, a pairing learned and the
// file written and read again, which must give the same rules.
#include "FuzzSupport.h"
#include "ImportFieldMatchRule.h"
#include "qxException.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const QString path = FuzzSupport::InputFile(QStringLiteral("TEvent.ini"), AData, ASize);
    if (path.isEmpty())
        return 0;
    const TFieldNameDisplayNamePairDynArray targets{
        {"C_Subject", "Subject"}, {"StartTime_Date", "Start Date"}, {"C_Custom1", "Custom 1"}, {"C_Location", ""}};
    const QStringList columns{"Subject",
                              " Start  Date ",
                              "Title",
                              "",
                              "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!",
                              QString::fromUtf8("Betreff \xC3\xA4\t")};
    const auto ask = [&](const IImportFieldMatchRule& ARule) {
        QStringList answers;
        for (const QString& column : columns)
            for (const TFieldNameDisplayNamePair& target : targets) {
                try {
                    answers << QString::number(ARule.Match(column, target));
                } catch (const Exception&) {
                    // A rule that does not compile is named to the user; the fuzzer only asks for no crash.
                    answers << QStringLiteral("refused");
                }
            }
        return answers;
    };
    TImportFieldFileDefinedMatchRule rule(path);
    (void)ask(rule);
    rule.AddMatchedFieldName(QStringLiteral("Betreff"), targets[0]);
    const QString copy = QFileInfo(path).absolutePath() + QStringLiteral("/copy.ini");
    rule.SaveToFile(copy);
    TImportFieldFileDefinedMatchRule written(copy);
    TImportFieldFileDefinedMatchRule again(copy);
    if (ask(written) != ask(again))
        __builtin_trap();
    return 0;
}
