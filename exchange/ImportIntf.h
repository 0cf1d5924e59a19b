#pragma once
// What the import wizard and the import engine ask of the column-to-field pairing: the rule chain that proposes a
// target field for a column name, the user's rule file that learns corrections, and the mapping itself. The list
// of importable fields of a record type is IImportableFieldInfoProvider (views/InfoFieldProviders.h).

#include "qxTypes.h"

#include <QString>
#include <memory>

class IImportFieldMatchRule {
public:
    virtual ~IImportFieldMatchRule() = default;
    // Whether the column ASourceFieldName stands for the target field.
    virtual bool Match(const QString& ASourceFieldName, const TFieldNameDisplayNamePair& ATargetFieldInfo) const = 0;
};
using IImportFieldMatchRulePtr = std::shared_ptr<IImportFieldMatchRule>;

class IImportFieldMatchRuleStorage {
public:
    virtual ~IImportFieldMatchRuleStorage() = default;
    // Learns the pairing in memory; nothing reaches the disk before Save.
    virtual void AddMatchedFieldName(const QString& AMatchedFieldName,
                                     const TFieldNameDisplayNamePair& ATargetFieldInfo) = 0;
    // Raise EInOutError when the file cannot be written.
    virtual void Save() = 0;
    virtual void SaveToFile(const QString& AFileName) = 0;
};

class IImportFieldMapping {
public:
    virtual ~IImportFieldMapping() = default;
    // The field a column goes to; empty for an unknown or unmapped column.
    virtual QString GetTargetFieldName(const QString& ASourceFieldName) const = 0;
    // Ignored for an unknown column.
    virtual void SetTargetFieldName(const QString& ASourceFieldName, const QString& ATargetFieldName) = 0;
};
using IImportFieldMappingPtr = std::shared_ptr<IImportFieldMapping>;
