#pragma once
// A stand-in of the task record type on its real table, for the tests of record lists, the folder tree and the
// record clipboard: name, user order and parent columns, the task GUID (info type 3).

#include "InfoObjectBase.h"

class TListTask : public TInfoObject {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TInfoObjectMeta {
    public:
        using TInfoObjectMeta::TInfoObjectMeta;
        QString GetTableNameWithoutPrefix() const override { return QStringLiteral("Task"); }
        QString GetNameFieldName() const override { return QStringLiteral("C_Subject"); }
        QString GetOrderFieldName() const override { return QStringLiteral("C_Order"); }
        QString GetParentIDFieldName() const override { return QStringLiteral("C_ParentID"); }
        QString InfoTypeGUID() const override;
        QString InfoTypePluralName() const override { return QStringLiteral("Tasks"); }
        QString TitleOfAll() const override { return QStringLiteral("All Tasks"); }
    };
    static TInfoClass InfoClass() { return AsInfoClass(ClassType()); }

protected:
    // The task table's columns without defaults.
    void InitNew() override;
};
