/*
 * Decides which target field a source column belongs to, and remembers pairings for later imports.
 * The manager builds a chain of rules, and the mapping puts every column and target to that chain
 * until one target is accepted. File rules consist of items, each holding one rule key and either
 * an expression or a list of column names; GetRuleKey gives the key both for looking an item up
 * and for adding one. Learning changes the items and the ini data in memory, and Save or
 * SaveToFile writes them to disk.
 */
#include "ImportFieldMatchRule.h"

#include "AppInfo.h"
#include "InfoTypeMgr.h"
#include "Local.h"
#include "qxDataSchema.h"
#include "qxException.h"
#include "qxIniFile.h"

#include <QFile>

namespace {

const QString RegExprSection = QStringLiteral("RegExprRule");
const QString GeneralSection = QStringLiteral("GeneralRule");

bool SameText(const QString& AA, const QString& AB) { return AA.compare(AB, Qt::CaseInsensitive) == 0; }

bool IsCaptionKeyedField(const QString& AFieldName)
{
    static const QStringList fields{
        QStringLiteral("C_IM"),      QStringLiteral("C_IM2"),     QStringLiteral("C_IM3"),
        QStringLiteral("C_IM4"),     QStringLiteral("C_Custom1"), QStringLiteral("C_Custom2"),
        QStringLiteral("C_Custom3"), QStringLiteral("C_Custom4"), QStringLiteral("C_Custom5"),
        QStringLiteral("C_Custom6"), QStringLiteral("C_Custom7"), QStringLiteral("C_Custom8")};
    return fields.contains(AFieldName, Qt::CaseInsensitive);
}

}  // namespace

namespace TImportFieldMatchRuleUtils {

QString GetRuleKey(const TFieldNameDisplayNamePair& ATargetFieldInfo)
{
    // These fields are filed under their caption, so a rule stored for one applies only while the
    // field carries that caption. Without a schema the full field name serves as the key for the
    // others.
    if (IsCaptionKeyedField(ATargetFieldInfo.FieldName))
        return ATargetFieldInfo.DisplayName;
    const TqxDataSchema* schema = TqxDataSchema::Sole();
    return schema ? schema->GetFieldNameExcludePrefix(ATargetFieldInfo.FieldName) : ATargetFieldInfo.FieldName;
}

QString TrimName(const QString& AName)
{
    // Cuts characters up to the blank (code 32) from both ends, so tabs and control characters go
    // but a no-break space stays. A text of blanks alone gives an empty string, as the two ends
    // meet.
    qsizetype begin = 0;
    qsizetype end = AName.size();
    while (begin < end && AName.at(begin) <= QChar(' '))
        ++begin;
    while (end > begin && AName.at(end - 1) <= QChar(' '))
        --end;
    return AName.mid(begin, end - begin);
}

QStringList ParseCommaText(const QString& AText)
{
    QStringList items;
    const qsizetype n = AText.size();
    qsizetype i = 0;
    // Blanks separate items just as commas do: "a b" gives two items. Since blanks are skipped
    // before each turn of the loop, a turn starts on an item or on a comma; in "a,,b" the second
    // comma yields an empty item between "a" and "b".
    const auto skipBlanks = [&] {
        while (i < n && AText.at(i) <= QChar(' '))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (AText.at(i) == QChar('"')) {
            for (++i; i < n; ++i) {
                if (AText.at(i) == QChar('"')) {
                    // Of a doubled quote the first is stepped over and the second falls through to
                    // be added to the item. A single quote ends the item; a missing one lets it
                    // run to the end of the text.
                    if (i + 1 < n && AText.at(i + 1) == QChar('"'))
                        ++i;
                    else {
                        ++i;
                        break;
                    }
                }
                item += AText.at(i);
            }
            // Text glued to the closing quote belongs to the same item.
            while (i < n && AText.at(i) > QChar(' ') && AText.at(i) != QChar(','))
                item += AText.at(i++);
        } else {
            while (i < n && AText.at(i) > QChar(' ') && AText.at(i) != QChar(','))
                item += AText.at(i++);
        }
        items << item;
        skipBlanks();
        if (i < n && AText.at(i) == QChar(',')) {
            ++i;
            skipBlanks();
            // A comma at the very end announces one more item, an empty one: "a," gives "a" and
            // "".
            if (i == n)
                items << QString();
        }
    }
    return items;
}

QString MakeCommaText(const QStringList& AItems)
{
    QStringList parts;
    for (const QString& item : AItems) {
        // An item is quoted when ParseCommaText would otherwise split, drop or misread it. An
        // empty item needs quotes because a list holding just that item would come out as an empty
        // text, which reads back as no items. "Start Date" is quoted for its blank, while
        // "Subject" stays bare.
        bool quote = item.isEmpty();
        for (QChar c : item)
            quote = quote || c <= QChar(' ') || c == QChar(',') || c == QChar('"');
        parts << (quote ? QChar('"') + QString(item).replace(QChar('"'), QStringLiteral("\"\"")) + QChar('"') : item);
    }
    return parts.join(QChar(','));
}

}  // namespace TImportFieldMatchRuleUtils

using namespace TImportFieldMatchRuleUtils;

// ---- rule items ----

TMatchRuleItem::TMatchRuleItem(QString ATargetFieldName, QString ARule)
    : FTargetFieldName(std::move(ATargetFieldName)), FRule(std::move(ARule))
{
}

bool TMatchRuleItem::IsForTarget(const TFieldNameDisplayNamePair& ATargetFieldInfo) const
{
    return SameText(GetRuleKey(ATargetFieldInfo), FTargetFieldName);
}

bool TRegExprRuleItem::Match(const QString& ASourceFieldName, const TFieldNameDisplayNamePair& ATargetFieldInfo) const
{
    if (!IsForTarget(ATargetFieldInfo))
        return false;
    // The expression is compiled when its own field is first asked about and then kept, so a
    // faulty rule raises at that moment and not while the file is loaded. The anchoring makes it
    // match the whole name: "Start" does not accept "Start Date".
    if (!FExpression) {
        QRegularExpression expression(QRegularExpression::anchoredPattern(FRule),
                                      QRegularExpression::CaseInsensitiveOption);
        if (!expression.isValid())
            throw Exception(QStringLiteral("Invalid regular expression \"%1\" for %2: %3")
                                .arg(FRule, FTargetFieldName, expression.errorString()));
        // Stored only after the validity test, so a rule that does not compile raises again at the
        // next question.
        FExpression = std::move(expression);
    }
    return FExpression->match(TrimName(ASourceFieldName)).hasMatch();
}

// The name list is parsed from FRule and not from ARule, which has been moved into the base class
// by then. Base classes are initialised before members, so FRule is already filled.
TGeneralRuleItem::TGeneralRuleItem(QString ATargetFieldName, QString ARule)
    : TMatchRuleItem(std::move(ATargetFieldName), std::move(ARule)), FMatchedFieldNames(ParseCommaText(FRule))
{
}

bool TGeneralRuleItem::Match(const QString& ASourceFieldName, const TFieldNameDisplayNamePair& ATargetFieldInfo) const
{
    return IsForTarget(ATargetFieldInfo) &&
           FMatchedFieldNames.contains(TrimName(ASourceFieldName), Qt::CaseInsensitive);
}

void TGeneralRuleItem::AddMatchedFieldName(const QString& AName)
{
    if (FMatchedFieldNames.contains(AName, Qt::CaseInsensitive))
        return;
    FMatchedFieldNames << AName;
    // The rule text is renewed together with the list, because the caller writes Rule() to the ini
    // data right afterwards.
    FRule = MakeCommaText(FMatchedFieldNames);
}

TMatchRuleItem& TMatchRuleItems::Add(std::unique_ptr<TMatchRuleItem> AItem)
{
    // The items are held by pointer, so the returned reference stays valid when the vector grows.
    FItems.push_back(std::move(AItem));
    return *FItems.back();
}

TMatchRuleItem* TMatchRuleItems::Find(const TFieldNameDisplayNamePair& ATargetFieldInfo) const
{
    const QString key = GetRuleKey(ATargetFieldInfo);
    for (const std::unique_ptr<TMatchRuleItem>& item : FItems)
        if (SameText(item->TargetFieldName(), key))
            return item.get();
    return nullptr;
}

bool TMatchRuleItems::Match(const QString& ASourceFieldName, const TFieldNameDisplayNamePair& ATargetFieldInfo) const
{
    for (const std::unique_ptr<TMatchRuleItem>& item : FItems)
        if (item->Match(ASourceFieldName, ATargetFieldInfo))
            return true;
    return false;
}

// ---- rules ----

bool TImportFieldBaseMatchRule::Match(const QString& ASourceFieldName,
                                      const TFieldNameDisplayNamePair& ATargetFieldInfo) const
{
    return SameText(TrimName(ASourceFieldName), ATargetFieldInfo.DisplayName);
}

TImportFieldFileDefinedMatchRule::TImportFieldFileDefinedMatchRule(const QString& ARuleFile)
    : FRuleFile(ARuleFile), FIniFile(std::make_unique<TqxIniFile>(ARuleFile, TIniMode::tiomInMemory))
{
    // The setting takes effect when the file is written; the file is handled in memory until
    // UpdateFile.
    FIniFile->SetWriteBom(true);
    for (const QString& key : FIniFile->ReadSection(RegExprSection))
        if (!TrimName(key).isEmpty())
            FRegExprRuleItems.Add(std::make_unique<TRegExprRuleItem>(key, FIniFile->ReadString(RegExprSection, key)));
    for (const QString& key : FIniFile->ReadSection(GeneralSection))
        if (!TrimName(key).isEmpty())
            FGeneralRuleItems.Add(std::make_unique<TGeneralRuleItem>(key, FIniFile->ReadString(GeneralSection, key)));
}

// Defined here because deleting the ini file needs its full type, which the header only declares.
TImportFieldFileDefinedMatchRule::~TImportFieldFileDefinedMatchRule() = default;

bool TImportFieldFileDefinedMatchRule::Match(const QString& ASourceFieldName,
                                             const TFieldNameDisplayNamePair& ATargetFieldInfo) const
{
    // The expressions are asked first, so one that does not compile raises before the name lists
    // are looked at.
    return FRegExprRuleItems.Match(ASourceFieldName, ATargetFieldInfo) ||
           FGeneralRuleItems.Match(ASourceFieldName, ATargetFieldInfo);
}

void TImportFieldFileDefinedMatchRule::AddMatchedFieldName(const QString& AMatchedFieldName,
                                                           const TFieldNameDisplayNamePair& ATargetFieldInfo)
{
    // A column named like the field's caption needs no entry, as the built-in rule accepts it
    // already. A pair without a field has no key to file it under.
    if (ATargetFieldInfo.FieldName.isEmpty() || SameText(TrimName(AMatchedFieldName), ATargetFieldInfo.DisplayName))
        return;
    // The cast holds because this list is filled with TGeneralRuleItem objects only, in the
    // constructor and just below.
    auto* item = static_cast<TGeneralRuleItem*>(FGeneralRuleItems.Find(ATargetFieldInfo));
    if (!item)
        item = static_cast<TGeneralRuleItem*>(
            &FGeneralRuleItems.Add(std::make_unique<TGeneralRuleItem>(GetRuleKey(ATargetFieldInfo), QString())));
    item->AddMatchedFieldName(AMatchedFieldName);
    // Writes the whole list again under the item's existing key. With "Title" stored and "Short
    // text" learned, the value becomes Title,"Short text".
    FIniFile->WriteString(GeneralSection, item->TargetFieldName(), item->Rule());
}

void TImportFieldFileDefinedMatchRule::Save() { FIniFile->UpdateFile(); }

void TImportFieldFileDefinedMatchRule::SaveToFile(const QString& AFileName)
{
    // The target gets a copy of the current ini lines, learned names included; this object stays
    // tied to its own file.
    TqxIniFile target(AFileName, TIniMode::tiomInMemory);
    target.SetWriteBom(true);
    target.SetStrings(FIniFile->GetStrings());
    target.UpdateFile();
}

TImportFieldCompositeMatchRule::TImportFieldCompositeMatchRule(std::vector<IImportFieldMatchRulePtr> AMatchRules)
    : FMatchRules(std::move(AMatchRules))
{
}

bool TImportFieldCompositeMatchRule::Match(const QString& ASourceFieldName,
                                           const TFieldNameDisplayNamePair& ATargetFieldInfo) const
{
    // One accepting rule is enough, so the order of the rules does not decide between two fields.
    // That is decided by the order of the targets in TImportTableDataFieldMapping.
    for (const IImportFieldMatchRulePtr& rule : FMatchRules)
        if (rule->Match(ASourceFieldName, ATargetFieldInfo))
            return true;
    return false;
}

// ---- the manager ----

TImportFieldMatchRuleManager::TImportFieldMatchRuleManager(int AInfoTypeID)
{
    // The user's folder has to come first, because Build makes the learning rule from the first
    // folder.
    Build(TInfoTypeMgr::GetInfoClass(AInfoTypeID)->ClassName(),
          {TAppInfo::CustomImportRulePath(), TAppInfo::DefaultImportRulePath(),
           TLocal::Sole().GetDefaultImportRulePath()});
}

TImportFieldMatchRuleManager::TImportFieldMatchRuleManager(const QString& AClassName, const QStringList& ARuleFolders)
{
    Build(AClassName, ARuleFolders);
}

void TImportFieldMatchRuleManager::Build(const QString& AClassName, const QStringList& ARuleFolders)
{
    // "TEvent" reads "Event.ini".
    const QString fileName = AClassName.mid(1) + QStringLiteral(".ini");
    std::vector<IImportFieldMatchRulePtr> rules{std::make_shared<TImportFieldBaseMatchRule>()};
    for (int i = 0; i < ARuleFolders.size(); ++i) {
        QString folder = ARuleFolders.at(i);
        if (!folder.isEmpty() && !folder.endsWith(QChar('/')))
            folder += QChar('/');
        const QString path = folder + fileName;
        // The first folder's rule is made even when its file does not exist yet, since
        // CustomMatchRuleStorage dereferences it; the folder list must therefore not be empty. The
        // chain shares the same object, so a name learned in it counts for the next mapping made
        // with this manager. The other folders take part only when they are named and hold the
        // file.
        if (i == 0) {
            FCustomMatchRule = std::make_shared<TImportFieldFileDefinedMatchRule>(path);
            rules.push_back(FCustomMatchRule);
        } else if (!folder.isEmpty() && QFile::exists(path)) {
            rules.push_back(std::make_shared<TImportFieldFileDefinedMatchRule>(path));
        }
    }
    FMatchRule = std::make_shared<TImportFieldCompositeMatchRule>(std::move(rules));
}

// ---- the mapping ----

TImportTableDataFieldMapping::TImportTableDataFieldMapping(const QStringList& ASourceFieldNames,
                                                           const IImportFieldMatchRule& AMatchRule,
                                                           const TFieldNameDisplayNamePairDynArray& ATargetFieldInfos)
    : FSourceFieldNames(ASourceFieldNames)
{
    // Each column gets one entry, an empty one when no target is accepted, so both lists share
    // their index. Two columns may end up with the same target.
    for (int i = 0; i < FSourceFieldNames.size(); ++i) {
        QString target;
        for (const TFieldNameDisplayNamePair& info : ATargetFieldInfos)
            if (AMatchRule.Match(FSourceFieldNames.at(i), info)) {
                target = info.FieldName;
                break;
            }
        FTargetFieldNames << target;
    }
    // A repeated column name finds its first column.
    for (int i = int(FSourceFieldNames.size()) - 1; i >= 0; --i)
        FSourceFieldIndex.insert(FSourceFieldNames.at(i).toCaseFolded(), i);
}

int TImportTableDataFieldMapping::IndexOf(const QString& ASourceFieldName) const
{
    // Letter case is ignored through the folded key. An unknown name gives -1, which the getter
    // turns into an empty string and the setter ignores.
    return FSourceFieldIndex.value(ASourceFieldName.toCaseFolded(), -1);
}

QString TImportTableDataFieldMapping::GetTargetFieldName(const QString& ASourceFieldName) const
{
    const int index = IndexOf(ASourceFieldName);
    return index < 0 ? QString() : FTargetFieldNames.at(index);
}

void TImportTableDataFieldMapping::SetTargetFieldName(const QString& ASourceFieldName, const QString& ATargetFieldName)
{
    const int index = IndexOf(ASourceFieldName);
    if (index >= 0)
        FTargetFieldNames[index] = ATargetFieldName;
}
