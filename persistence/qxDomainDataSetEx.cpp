/*
 * Writes a record object's values into a new or the current row: Add and UpdateCurrRecord open the
 * row, then WriteCurrentRow copies and posts it. Meanwhile the current-row object's field change
 * handling is held off.
 */
#include "qxDomainDataSetEx.h"

#include "qxSysUtils.h"

TDomainDataSetEx::TDomainDataSetEx(IDataSetSourcePtr ADataSetSource, TDomainClass ADomainClass,
                                   TqxConnectionBase& AConn)
    : TDomainDataSet(std::move(ADataSetSource), ADomainClass, false), FConn(AConn)
{
}

void TDomainDataSetEx::WriteCurrentRow(TDomainObject& AObject)
{
    try {
        TDataSetUtils::CopyDataSetValues(AObject.DataHolder()->DataSet(), DataSet());
        DataSet().Post();
    } catch (...) {
        // A row that cannot be posted must not block the next move.
        DataSet().Cancel();
        throw;
    }
}

void TDomainDataSetEx::Add(TDomainObject& AObject)
{
    BackupBookmark();
    try {
        TFieldOnChangeDisabled quiet(DomainObject());
        DataSet().Append();
        WriteCurrentRow(AObject);
    } catch (...) {
        // Each path restores exactly once, so the bookmark saved above does not stay on the stack
        // after a failure.
        RestoreBookmark();
        throw;
    }
    RestoreBookmark();
}

void TDomainDataSetEx::UpdateCurrRecord(TDomainObject& AObject)
{
    {
        TFieldOnChangeDisabled quiet(DomainObject());
        DataSet().Edit();
        WriteCurrentRow(AObject);
    }
    // Called outside the block, once change handling is on again.
    DomainObject().DataHolderScrolled();
}

void TDomainDataSetEx::SetSort(const QString& AValue)
{
    if (AnsiSameText(AValue, FSort))
        return;
    FSort = AValue;
    FConn.ReSort(*DataSetSource(), FSort, false);
}
