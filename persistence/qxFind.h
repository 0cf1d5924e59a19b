#pragma once
// Search conditions as the text of a SQL WHERE condition or of a data-set filter. Column names come from the
// schema; every value the user typed or picked is written by the connection's literal builders, so no input can
// change what the statement does.

#include "qxDB.h"
#include "qxFindTypes.h"
#include "qxObject.h"

#include <memory>
#include <vector>

class TStrings;

class TFindConditionBase : public TObject {
public:
    virtual QString GetAsSQL() const = 0;
    QString AsSQL() const { return GetAsSQL(); }
};

// A condition written elsewhere, passed on unchanged.
class TSimpleFindCondition : public TFindConditionBase {
public:
    explicit TSimpleFindCondition(QString conditionAsSQL) : FConditionAsSQL(std::move(conditionAsSQL)) {}
    QString GetAsSQL() const override { return FConditionAsSQL; }

private:
    QString FConditionAsSQL;
};

// Some columns contain, start with or equal a text, ignoring letter case; the user's wildcards match themselves.
// A column name that is not a plain identifier raises EqxDBException.
class TFindTextCondition : public TFindConditionBase {
public:
    TFindTextCondition(TqxConnectionBase& conn, QStringList fieldNames, TTextConditionKind conditionKind,
                       QString text);
    QString GetAsSQL() const override;
    QString AsFilter() const;

private:
    QString Build(TConditionPosition position) const;

    TqxConnectionBase& FConn;
    QStringList FFieldNames;
    TTextConditionKind FConditionKind;
    QString FText;
};

// Some columns lie before, after or on a calendar day, whatever their time of day.
class TFindDateCondition : public TFindConditionBase {
public:
    TFindDateCondition(TqxConnectionBase& conn, QStringList fieldNames, TDateConditionKind conditionKind,
                       TDateTime date);
    QString GetAsSQL() const override;

private:
    TqxConnectionBase& FConn;
    QStringList FFieldNames;
    TDateConditionKind FConditionKind;
    TDateTime FDate;
};

// Conditions joined by AND or OR, each in parentheses when there are several; owns its conditions.
class TFindConditionComposite : public TFindConditionBase {
public:
    TFindConditionComposite(TqxConnectionBase& conn, TConditionCombinationKind combinationKind);

    void AddCondition(std::unique_ptr<TFindConditionBase> condition);
    void AddSimpleCondition(const QString& conditionAsSQL);
    void AddTextCondition(const QStringList& fieldNames, TTextConditionKind conditionKind, const QString& text);
    void AddDateCondition(const QStringList& fieldNames, TDateConditionKind conditionKind, TDateTime date);
    void Clear() { FConditions.clear(); }
    int Count() const { return int(FConditions.size()); }
    QString GetAsSQL() const override;

private:
    TqxConnectionBase& FConn;
    TConditionCombinationKind FCombinationKind;
    std::vector<std::unique_ptr<TFindConditionBase>> FConditions;
};

// The pick lists of condition kinds and column groups.
namespace TFindUtils {

// "(a) AND (b)" or "(a) OR (b)".
QString CombineCondition(TConditionCombinationKind combinationKind, const QString& condition1,
                         const QString& condition2);

// The localized names; empty for a value outside the kinds.
QString GetTextConditionKindName(TTextConditionKind kind);
QString GetDateConditionKindName(TDateConditionKind kind);
// Every kind in order, each name carrying its kind in the item's object slot.
void FillTextConditionKindList(TStrings& strings);
void FillDateConditionKindList(TStrings& strings);
void FillConditionKindList(TFieldDataKind fieldDataKind, TStrings& strings);
int IndexOfTextConditionKind(const TStrings& strings, TTextConditionKind kind);
int IndexOfDateConditionKind(const TStrings& strings, TDateConditionKind kind);
TTextConditionKind GetTextConditionKind(const TStrings& strings, int itemIndex);
TDateConditionKind GetDateConditionKind(const TStrings& strings, int itemIndex);

// Each group's display name carrying the group's index in the array.
void FillFindFieldList(const TFindFieldInfoDynArray& findFieldInfos, TStrings& strings);
int GetFindFieldInfoIndex(const TStrings& strings, int itemIndex);
void AddFindFieldInfoToArray(TFindFieldInfoDynArray& array, const QString& displayName, const QString& fieldName);

}  // namespace TFindUtils
