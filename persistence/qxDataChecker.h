#pragma once
// TqxDataChecker runs a validation or save procedure on behalf of an editor. When the procedure fails with a field
// exception of the schema, it finds the editor's control for the failing column, focuses it and shows the
// message. How to find that control the editor says through IDataEditor and an optional control-to-column map.

#include "qxObjectList.h"
#include "qxProcTypes.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>

class QWidget;

enum TCtrlFindOption : std::uint8_t {
    cfoMatchTableName,  // map: the table names must match; tree: no data-binding test
    cfoDataField,       // tree: a control bound to the column
    cfoSameName,        // tree: the control's name equals the column's, prefixes left out
    cfoNameContains,    // tree: the control's name contains the column's, prefixes left out
    cfoCtrlFieldMap     // the editor's map first
};
// Bit N is member N.
using TCtrlFindOptions = std::uint8_t;
constexpr TCtrlFindOptions CtrlFindOptionBit(TCtrlFindOption AOption) { return TCtrlFindOptions(1u << AOption); }

class TCtrlFieldMapItem : public TObject {
public:
    TCtrlFieldMapItem(QWidget* ACtrl, QString AFieldName, QString ATableName);
    QWidget* Ctrl() const;
    const QString& FieldName() const { return FFieldName; }
    const QString& TableName() const { return FTableName; }

private:
    QPointer<QWidget> FCtrl;
    QString FFieldName;
    QString FTableName;
};

class TCtrlFieldMap : public TqxObjectList {
public:
    TCtrlFieldMap() : TqxObjectList(true) {}
    using TqxObjectList::Add;
    void Add(QWidget* ACtrl, const QString& AFieldName, const QString& ATableName = {});
    // The first item for the column (prefixes left out, letter case ignored) whose table fits: any table unless
    // AMatchTableName, else its own, or ADefaultTableName for an item without one. Null when none.
    QWidget* FindCtrl(const QString& AFieldName, const QString& ATableName, bool AMatchTableName,
                      const QString& ADefaultTableName) const;
    TCtrlFieldMapItem* GetMapItem(int AIndex) const { return static_cast<TCtrlFieldMapItem*>(GetItem(AIndex)); }
};

// What the data editors tell the checker.
class IDataEditor {
public:
    virtual TCtrlFindOptions GetCtrlFindOptions() = 0;
    // The editor's outermost control (the form itself).
    virtual QWidget* GetRootControl() = 0;
    virtual void FillCtrlFieldMap(TCtrlFieldMap& AMap) = 0;
    // The table of map entries that name none.
    virtual QString GetDefaultTableName() = 0;

protected:
    ~IDataEditor() = default;
};

// Each Check answers true when the procedure ran without an exception. A field exception focuses the editor's
// control of the column (when an editor is given and the control is found); the message of any exception of the
// standard family is shown in an information box and the answer is false; the silent abort (EAbort) answers false
// and shows nothing (the quiet form's message stays empty). Other exceptions pass unchanged.
namespace TqxDataChecker {

bool Check(const TProc& AProc, IDataEditor* AEditor);
bool Check(const TIntParaProc& AProc, qint32 AIntPara, IDataEditor* AEditor);
bool Check(const TObjParaProc& AProc, TObject* AObjPara, IDataEditor* AEditor);
bool Check(const TDomainObjParaProc& AProc, TDomainObject* AObjPara, IDataEditor* AEditor);
bool Check(const TVarParaProc& AProc, const QVariant& AVarPara, IDataEditor* AEditor);
// Shows nothing: AErrMsg gets the message (empty on success).
bool Check(const TProc& AProc, IDataEditor* AEditor, QString& AErrMsg);

// The editor's control for the column, found as the editor's options say; null when none.
QWidget* FindCtrl(IDataEditor& AEditor, const QString& AFieldName, const QString& ATableName);

}  // namespace TqxDataChecker
