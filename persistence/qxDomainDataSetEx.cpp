#include "qxDomainDataSetEx.h"

#include "qxSysUtils.h"

TDomainDataSetEx::TDomainDataSetEx(IDataSetSourcePtr dataSetSource, TDomainClass domainClass,
                                   TqxConnectionBase& conn)
    : TDomainDataSet(std::move(dataSetSource), domainClass, false), FConn(conn)
{
}

void TDomainDataSetEx::WriteCurrentRow(TDomainObject& object)
{
    try {
        TDataSetUtils::CopyDataSetValues(object.DataHolder()->DataSet(), DataSet());
        DataSet().Post();
    } catch (...) {
        // A row that cannot be posted must not block the next move.
        DataSet().Cancel();
        throw;
    }
}

void TDomainDataSetEx::Add(TDomainObject& object)
{
    BackupBookmark();
    try {
        TFieldOnChangeDisabled quiet(DomainObject());
        DataSet().Append();
        WriteCurrentRow(object);
    } catch (...) {
        RestoreBookmark();
        throw;
    }
    RestoreBookmark();
}

void TDomainDataSetEx::UpdateCurrRecord(TDomainObject& object)
{
    {
        TFieldOnChangeDisabled quiet(DomainObject());
        DataSet().Edit();
        WriteCurrentRow(object);
    }
    DomainObject().DataHolderScrolled();
}

void TDomainDataSetEx::SetSort(const QString& value)
{
    if (AnsiSameText(value, FSort))
        return;
    FSort = value;
    FConn.ReSort(*DataSetSource(), FSort, false);
}
