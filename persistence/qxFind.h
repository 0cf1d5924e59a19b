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
    explicit TSimpleFindCondition(QString AConditionAsSql) : FConditionAsSQL(std::move(AConditionAsSql)) {}
    QString GetAsSQL() const override { return FConditionAsSQL; }

private:
    QString FConditionAsSQL;
};

// Some columns contain, start with or equal a text, ignoring letter case; the user's wildcards match themselves.
// A column name that is not a plain identifier raises EqxDBException.
class TFindTextCondition : public TFindConditionBase {
public:
    TFindTextCondition(TqxConnectionBase& AConn, QStringList AFieldNames, TTextConditionKind AConditionKind,
                       QString AText);
    QString GetAsSQL() const override;
    QString AsFilter() const;

private:
    QString Build(TConditionPosition APosition) const;

    TqxConnectionBase& FConn;
    QStringList FFieldNames;
    TTextConditionKind FConditionKind;
    QString FText;
};

// Some columns lie before, after or on a calendar day, whatever their time of day.
class TFindDateCondition : public TFindConditionBase {
public:
    TFindDateCondition(TqxConnectionBase& AConn, QStringList AFieldNames, TDateConditionKind AConditionKind,
                       TDateTime ADate);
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
    TFindConditionComposite(TqxConnectionBase& AConn, TConditionCombinationKind ACombinationKind);

    void AddCondition(std::unique_ptr<TFindConditionBase> ACondition);
    void AddSimpleCondition(const QString& AConditionAsSql);
    void AddTextCondition(const QStringList& AFieldNames, TTextConditionKind AConditionKind, const QString& AText);
    void AddDateCondition(const QStringList& AFieldNames, TDateConditionKind AConditionKind, TDateTime ADate);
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
QString CombineCondition(TConditionCombinationKind ACombinationKind, const QString& ACondition1,
                         const QString& ACondition2);

// The localized names; empty for a value outside the kinds.
QString GetTextConditionKindName(TTextConditionKind AKind);
QString GetDateConditionKindName(TDateConditionKind AKind);
// Every kind in order, each name carrying its kind in the item's object slot.
void FillTextConditionKindList(TStrings& AStrings);
void FillDateConditionKindList(TStrings& AStrings);
void FillConditionKindList(TFieldDataKind AFieldDataKind, TStrings& AStrings);
int IndexOfTextConditionKind(const TStrings& AStrings, TTextConditionKind AKind);
int IndexOfDateConditionKind(const TStrings& AStrings, TDateConditionKind AKind);
TTextConditionKind GetTextConditionKind(const TStrings& AStrings, int AItemIndex);
TDateConditionKind GetDateConditionKind(const TStrings& AStrings, int AItemIndex);

// Each group's display name carrying the group's index in the array.
void FillFindFieldList(const TFindFieldInfoDynArray& AFindFieldInfos, TStrings& AStrings);
int GetFindFieldInfoIndex(const TStrings& AStrings, int AItemIndex);
void AddFindFieldInfoToArray(TFindFieldInfoDynArray& AArray, const QString& ADisplayName, const QString& AFieldName);

}  // namespace TFindUtils
