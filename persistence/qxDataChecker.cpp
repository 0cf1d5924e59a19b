/*
 * Runs a caller's procedure, turns its exceptions into a false answer with a message, and puts the
 * focus on the control of the column that failed. Each Check packs procedure and argument into one
 * call record for Run, which makes the call and sorts the exceptions. For a field exception Run
 * asks FindCtrl, which tries the editor's own map when the options name it, then walks the widget
 * tree. Names are compared without their schema prefix, except against a data binding, which must
 * equal the column in full.
 */
#include "qxDataChecker.h"

#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxDBBinding.h"
#include "qxDataSchema.h"
#include "qxDomainBase.h"

#include <QWidget>

namespace {

// Without a schema the name comes back whole, so comparisons then include the prefixes.
QString WithoutFieldPrefix(const QString& AName)
{
    const TqxDataSchema* schema = TqxDataSchema::Sole();
    return schema ? schema->GetFieldNameExcludePrefix(AName) : AName;
}

bool Has(TCtrlFindOptions AOptions, TCtrlFindOption AOption) { return AOptions & CtrlFindOptionBit(AOption); }

// Depth first: a control's binding is tested before its children, its name after them.
QWidget* FindInTree(QWidget* ACtrl, const QString& AFieldName, TCtrlFindOptions AOptions)
{
    // This test looks at the column alone and cannot tell equal columns of two tables apart, so it
    // is skipped when tables must match.
    if (!Has(AOptions, cfoMatchTableName) && Has(AOptions, cfoDataField))
        if (const TqxFieldLink* link = TqxFieldLink::Of(ACtrl);
            link && link->DataSource() && link->DataField().compare(AFieldName, Qt::CaseInsensitive) == 0)
            return ACtrl;
    // A child that is a window of its own, such as a dialog parented to the form, is skipped with
    // everything in it.
    for (QObject* child : ACtrl->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            if (QWidget* found = FindInTree(w, AFieldName, AOptions))
                return found;
    const QString name = WithoutFieldPrefix(ACtrl->objectName());
    const QString field = WithoutFieldPrefix(AFieldName);
    // An empty text is contained in every name, so without this an empty column name would match
    // the first control reached by cfoNameContains.
    if (name.isEmpty() || field.isEmpty())
        return nullptr;
    if (Has(AOptions, cfoSameName) && name.compare(field, Qt::CaseInsensitive) == 0)
        return ACtrl;
    if (Has(AOptions, cfoNameContains) && name.contains(field, Qt::CaseInsensitive))
        return ACtrl;
    return nullptr;
}

bool Run(const TCallProcInfo& AInfo, IDataEditor* AEditor, bool AShow, QString& AErrMsg)
{
    AErrMsg.clear();
    try {
        TProcCaller::Call(AInfo);
        return true;
    } catch (const EqxInvalidFieldValueException& e) {
        // The focus moves in the quiet form too; AShow governs the message box alone.
        if (AEditor)
            if (QWidget* ctrl = TqxDataChecker::FindCtrl(*AEditor, e.FieldName(), e.TableName()))
                TUIUtils::FocusAndSelectAll(ctrl);
        AErrMsg = e.Message();
    } catch (const EAbort&) {
        // The silent abort: whoever raised it has told the user already, if anyone.
        return false;
    } catch (const Exception& e) {
        AErrMsg = e.Message();
    }
    if (AShow)
        TMsgBoxUtils::ShowInfo(AErrMsg);
    return false;
}

}  // namespace

TCtrlFieldMapItem::TCtrlFieldMapItem(QWidget* ACtrl, QString AFieldName, QString ATableName)
    : FCtrl(ACtrl), FFieldName(std::move(AFieldName)), FTableName(std::move(ATableName))
{
}

// Null once the widget has been destroyed, since the item holds it through a QPointer.
QWidget* TCtrlFieldMapItem::Ctrl() const { return FCtrl; }

void TCtrlFieldMap::Add(QWidget* ACtrl, const QString& AFieldName, const QString& ATableName)
{
    TqxObjectList::Add(new TCtrlFieldMapItem(ACtrl, AFieldName, ATableName));
}

QWidget* TCtrlFieldMap::FindCtrl(const QString& AFieldName, const QString& ATableName, bool AMatchTableName,
                                 const QString& ADefaultTableName) const
{
    const QString field = WithoutFieldPrefix(AFieldName);
    for (int i = 0; i < Count(); ++i) {
        const TCtrlFieldMapItem* item = GetMapItem(i);
        if (WithoutFieldPrefix(item->FieldName()).compare(field, Qt::CaseInsensitive) != 0)
            continue;
        // With the default T_Item, an entry without a table fits t_item but not T_Other.
        const QString table = item->TableName().isEmpty() ? ADefaultTableName : item->TableName();
        // The first fit ends the search even when its control is gone; the null then sends
        // TqxDataChecker::FindCtrl on to the widget tree.
        if (!AMatchTableName || table.compare(ATableName, Qt::CaseInsensitive) == 0)
            return item->Ctrl();
    }
    return nullptr;
}

namespace TqxDataChecker {

QWidget* FindCtrl(IDataEditor& AEditor, const QString& AFieldName, const QString& ATableName)
{
    const TCtrlFindOptions options = AEditor.GetCtrlFindOptions();
    if (Has(options, cfoCtrlFieldMap)) {
        // Filled anew for each search, so it holds the controls the editor reports at that moment.
        TCtrlFieldMap map;
        AEditor.FillCtrlFieldMap(map);
        if (QWidget* ctrl =
                map.FindCtrl(AFieldName, ATableName, Has(options, cfoMatchTableName), AEditor.GetDefaultTableName()))
            return ctrl;
    }
    QWidget* root = AEditor.GetRootControl();
    return root ? FindInTree(root, AFieldName, options) : nullptr;
}

bool Check(const TProc& AProc, IDataEditor* AEditor)
{
    QString msg;
    return Run(TProcCaller::GetCallProcInfo(AProc), AEditor, true, msg);
}

bool Check(const TIntParaProc& AProc, qint32 AIntPara, IDataEditor* AEditor)
{
    QString msg;
    return Run(TProcCaller::GetCallProcInfo(AProc, AIntPara), AEditor, true, msg);
}

bool Check(const TObjParaProc& AProc, TObject* AObjPara, IDataEditor* AEditor)
{
    QString msg;
    return Run(TProcCaller::GetCallProcInfo(AProc, AObjPara), AEditor, true, msg);
}

bool Check(const TDomainObjParaProc& AProc, TDomainObject* AObjPara, IDataEditor* AEditor)
{
    QString msg;
    return Run(TProcCaller::GetCallProcInfo(AProc, AObjPara), AEditor, true, msg);
}

bool Check(const TVarParaProc& AProc, const QVariant& AVarPara, IDataEditor* AEditor)
{
    QString msg;
    return Run(TProcCaller::GetCallProcInfo(AProc, AVarPara), AEditor, true, msg);
}

bool Check(const TProc& AProc, IDataEditor* AEditor, QString& AErrMsg)
{
    return Run(TProcCaller::GetCallProcInfo(AProc), AEditor, false, AErrMsg);
}

}  // namespace TqxDataChecker
