#pragma once
// The labels of events (T_EventLabel) and tasks (T_TaskLabel): named colours with a type; a label without a name
// of its own shows its type's name. Both tables have the same layout, so one gateway serves both. Deleted rows
// are placeholders whose ids the label management reuses.

#include "EventTaskTypes.h"
#include "KdDataMapperBase.h"
#include "qxDomainBase.h"

// The class operations of label records.
class TEventTaskLabelMeta : public TDomainMeta {
public:
    using TDomainMeta::TDomainMeta;
    virtual QString GetLabelManagerCaption() const = 0;
    virtual bool CanDeleteLabelType(int ALabelType) const = 0;
    virtual int GetDefaultLabelType() const { return 0; }
    // The type of a label the user added.
    virtual int GetUserDefinedLabelType() const { return -1; }
};

// The colour value of a label that paints in the default colour.
constexpr int DefaultLabelColor = 0x20000000;

// Abstract: its records are TEventLabel and TTaskLabel.
class TEventTaskLabelBase : public TDomainObject {
public:
    using TMeta = TEventTaskLabelMeta;
    const TEventTaskLabelMeta* LabelClassType() const
    {
        return static_cast<const TEventTaskLabelMeta*>(DomainClassType());
    }

    // The stored name, else (unless the label is the user's own) its type's name.
    QString GetName() const override;
    bool DeletedFlag() const;
    void SetDeletedFlag(bool AValue);
    int Order() const;
    void SetOrder(int AValue);
    // Red in the lowest byte; DefaultLabelColor for the default colour.
    int Color() const;
    void SetColor(int AValue);
    int LabelType() const;
    void SetLabelType(int AValue);

protected:
    virtual QString LabelTypeName(int ALabelType) const = 0;
};

class TEventLabel : public TEventTaskLabelBase {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TEventTaskLabelMeta {
    public:
        using TEventTaskLabelMeta::TEventTaskLabelMeta;
        QString GetLabelManagerCaption() const override;
        // The birthday, anniversary and holiday types stay: reminding anniversary events and holidays use them.
        bool CanDeleteLabelType(int ALabelType) const override;
    };
    // Empty for a value outside the types.
    static QString GetEventLabelTypeName(int AEventLabelType);
    int EventLabelType() const { return LabelType(); }
    void SetEventLabelType(int AValue) { SetLabelType(AValue); }

protected:
    QString LabelTypeName(int ALabelType) const override { return GetEventLabelTypeName(ALabelType); }
};

class TTaskLabel : public TEventTaskLabelBase {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TEventTaskLabelMeta {
    public:
        using TEventTaskLabelMeta::TEventTaskLabelMeta;
        QString GetLabelManagerCaption() const override;
        bool CanDeleteLabelType(int) const override { return true; }
    };
    // "None" for type 0, else "Custom <n>".
    static QString GetTaskLabelTypeName(int ATaskLabelType);
    int TaskLabelType() const { return LabelType(); }
    void SetTaskLabelType(int AValue) { SetLabelType(AValue); }

protected:
    QString LabelTypeName(int ALabelType) const override { return GetTaskLabelTypeName(ALabelType); }
};

// New labels and the order of labels. Both class functions may run on any thread; they take turns on one
// process-wide lock, while other clients of a shared file are kept apart by the conditional revival below.
class TEventTaskLabelMapperBase : public TKdDataMapper {
public:
    // The id of a label ready for use, named "Untitled" in the default colour: a deleted row revived (the first
    // whose revival this client wins) and moved to the end of the order, else a new row after the highest id
    // as id and order. A new event label is shown in the calendar (set on the main thread).
    static int GetNewLabelID(TDomainClass ALabelClass);
    // The two labels swap their places, in one transaction.
    static void ExchangeOrder(TDomainClass ALabelClass, int AID1, int AID2);
};
class TEventLabelMapper : public TEventTaskLabelMapperBase {};
class TTaskLabelMapper : public TEventTaskLabelMapperBase {};

// Queries on a label table, named by its first argument ("T_EventLabel" or "T_TaskLabel").
namespace TEventTaskLabelGatewayBase {
IDataSetSourcePtr FindAllExcludeDeleted(const QString& ALabelTableName, TqxDataSetType ADataSetType,
                                        const QString& AOrderByColumns = {},
                                        const QString& AColumns = QStringLiteral("*"));
IDataSetSourcePtr FindAllDeleted(const QString& ALabelTableName, TqxDataSetType ADataSetType,
                                 const QString& AOrderByColumns = {}, const QString& AColumns = QStringLiteral("*"));
int GetColorOfLabel(const QString& ALabelTableName, int ALabelID);
// Also true for an id no row has.
bool LabelHasBeenDeleted(const QString& ALabelTableName, int ALabelID);
}  // namespace TEventTaskLabelGatewayBase
