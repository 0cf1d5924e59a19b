#pragma once
// Which importable field a CSV column stands for: the built-in rule (the column is the field's caption), the rule
// files of a record type ("<Class>.ini" in the user's, the program's and the language's rule folders; section
// "RegExprRule" holds whole-name regular expressions, "GeneralRule" comma texts of column names, each under the
// field's rule key) and the chain of them in that order. The user's file learns the pairings an import used; it is
// written as UTF-8 with a byte-order mark, and only by Save.

#include "ImportIntf.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TqxIniFile;

namespace TImportFieldMatchRuleUtils {
// The field name without the schema's column prefix; the caption for the twelve fields whose captions the user or
// the language sets (instant-messenger and custom fields).
QString GetRuleKey(const TFieldNameDisplayNamePair& ATargetFieldInfo);
// The column name as it is compared: without leading and trailing blanks and control characters.
QString TrimName(const QString& AName);
// The string list's comma text: items separated by commas or blanks, quoted with '"' (doubled inside).
QStringList ParseCommaText(const QString& AText);
QString MakeCommaText(const QStringList& AItems);
}  // namespace TImportFieldMatchRuleUtils

class TMatchRuleItem {
public:
    TMatchRuleItem(QString ATargetFieldName, QString ARule);
    virtual ~TMatchRuleItem() = default;
    const QString& TargetFieldName() const { return FTargetFieldName; }
    const QString& Rule() const { return FRule; }
    virtual bool Match(const QString& ASourceFieldName, const TFieldNameDisplayNamePair& ATargetFieldInfo) const = 0;

protected:
    bool IsForTarget(const TFieldNameDisplayNamePair& ATargetFieldInfo) const;

    QString FTargetFieldName;
    QString FRule;
};

class TRegExprRuleItem : public TMatchRuleItem {
public:
    using TMatchRuleItem::TMatchRuleItem;
    // Raises Exception naming the expression when it does not compile.
    bool Match(const QString& ASourceFieldName, const TFieldNameDisplayNamePair& ATargetFieldInfo) const override;

private:
    mutable std::optional<QRegularExpression> FExpression;
};

class TGeneralRuleItem : public TMatchRuleItem {
public:
    TGeneralRuleItem(QString ATargetFieldName, QString ARule);
    bool Match(const QString& ASourceFieldName, const TFieldNameDisplayNamePair& ATargetFieldInfo) const override;
    // Appends the name unless the list holds it (letter case ignored); the rule becomes the list's comma text.
    void AddMatchedFieldName(const QString& AName);

private:
    QStringList FMatchedFieldNames;
};

class TMatchRuleItems {
public:
    TMatchRuleItem& Add(std::unique_ptr<TMatchRuleItem> AItem);
    // The first item for the target's rule key; null for none.
    TMatchRuleItem* Find(const TFieldNameDisplayNamePair& ATargetFieldInfo) const;
    bool Match(const QString& ASourceFieldName, const TFieldNameDisplayNamePair& ATargetFieldInfo) const;

private:
    std::vector<std::unique_ptr<TMatchRuleItem>> FItems;
};

class TImportFieldBaseMatchRule : public IImportFieldMatchRule {
public:
    bool Match(const QString& ASourceFieldName, const TFieldNameDisplayNamePair& ATargetFieldInfo) const override;
};

class TImportFieldFileDefinedMatchRule : public IImportFieldMatchRule, public IImportFieldMatchRuleStorage {
public:
    // Reads the file whole; a missing file is an empty one.
    explicit TImportFieldFileDefinedMatchRule(const QString& ARuleFile);
    ~TImportFieldFileDefinedMatchRule() override;

    bool Match(const QString& ASourceFieldName, const TFieldNameDisplayNamePair& ATargetFieldInfo) const override;
    void AddMatchedFieldName(const QString& AMatchedFieldName,
                             const TFieldNameDisplayNamePair& ATargetFieldInfo) override;
    void Save() override;
    void SaveToFile(const QString& AFileName) override;

private:
    QString FRuleFile;
    std::unique_ptr<TqxIniFile> FIniFile;
    TMatchRuleItems FRegExprRuleItems;
    TMatchRuleItems FGeneralRuleItems;
};

class TImportFieldCompositeMatchRule : public IImportFieldMatchRule {
public:
    explicit TImportFieldCompositeMatchRule(std::vector<IImportFieldMatchRulePtr> AMatchRules);
    bool Match(const QString& ASourceFieldName, const TFieldNameDisplayNamePair& ATargetFieldInfo) const override;

private:
    std::vector<IImportFieldMatchRulePtr> FMatchRules;
};

// The rule chain of one record type: built-in, the user's file (which learns), the program's and the language's
// files where they exist.
class TImportFieldMatchRuleManager {
public:
    explicit TImportFieldMatchRuleManager(int AInfoTypeID);
    // The rule folders given (tests; the others use the application's).
    TImportFieldMatchRuleManager(const QString& AClassName, const QStringList& ARuleFolders);

    const IImportFieldMatchRulePtr& MatchRule() const { return FMatchRule; }
    IImportFieldMatchRuleStorage& CustomMatchRuleStorage() const { return *FCustomMatchRule; }

private:
    void Build(const QString& AClassName, const QStringList& ARuleFolders);

    IImportFieldMatchRulePtr FMatchRule;
    std::shared_ptr<TImportFieldFileDefinedMatchRule> FCustomMatchRule;
};

// The columns of a file and the field each goes to; the proposal is the first target, in the order given, that
// the rule chain accepts for the column.
class TImportTableDataFieldMapping : public IImportFieldMapping {
public:
    TImportTableDataFieldMapping(const QStringList& ASourceFieldNames, const IImportFieldMatchRule& AMatchRule,
                                 const TFieldNameDisplayNamePairDynArray& ATargetFieldInfos);

    QString GetTargetFieldName(const QString& ASourceFieldName) const override;
    void SetTargetFieldName(const QString& ASourceFieldName, const QString& ATargetFieldName) override;

private:
    int IndexOf(const QString& ASourceFieldName) const;

    QStringList FSourceFieldNames;
    QHash<QString, int> FSourceFieldIndex;  // case-folded name to its first column
    QStringList FTargetFieldNames;
};
