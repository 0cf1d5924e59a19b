#pragma once
// The kinds and records of a search: what the advanced find panel and the pickers ask for.

#include "qxDateTime.h"

#include <QList>
#include <QString>
#include <QStringList>

enum TFieldDataKind { fdkText, fdkDateTime };
enum TTextConditionKind { txtckAny, txtckContains, txtckStartsWith, txtckEquals };
enum TDateConditionKind {
    dtckAny,
    dtckEarlierThan,
    dtckEarlierThanOrEquals,
    dtckLaterThan,
    dtckLaterThanOrEquals,
    dtckEquals
};
enum TConditionCombinationKind { cckAnd, cckOr };

// A named group of columns searched together.
struct TFindFieldInfo {
    QString DisplayName;
    QStringList FieldNames;
};
using TFindFieldInfoDynArray = QList<TFindFieldInfo>;

// What a record type offers to search in: the text or the date field groups of its list (a list page, or one
// made for the record class alone). Not owned by its user.
class IFindFieldInfoProvider {
public:
    virtual ~IFindFieldInfoProvider() = default;
    virtual void GetFindFieldInfos(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields) = 0;
};

// One complete request of the advanced find panel: a text part and a date part, joined as told.
struct TFindCondition {
    QStringList TextFieldNames;
    TTextConditionKind TextConditionKind = txtckAny;
    QString TextConditionValue;
    QStringList DateFieldNames;
    TDateConditionKind DateConditionKind = dtckAny;
    TDateTime DateConditionValue = 0;
    TConditionCombinationKind ConditionCombinationKind = cckAnd;
};
