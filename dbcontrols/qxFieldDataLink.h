#pragma once
// TqxFieldDataLink: what a bound control keeps of its field: one field (by name) of one data set, and a callback
// for every change that may have touched the field's value. A data set that dies first leaves the link unbound.

#include "qxDataSet.h"

#include <functional>

class TqxFieldDataLink : public TqxDataLink {
public:
    explicit TqxFieldDataLink(std::function<void()> AChanged);
    ~TqxFieldDataLink() override;
    TqxFieldDataLink(const TqxFieldDataLink&) = delete;
    TqxFieldDataLink& operator=(const TqxFieldDataLink&) = delete;

    TqxDataSet* DataSet() const { return FDataSet; }
    const QString& FieldName() const { return FFieldName; }
    void SetDataSet(TqxDataSet* ADataSet);
    void SetFieldName(const QString& AFieldName);
    // The bound field while its data set is open, else null.
    TqxField* Field() const;
    // The field ready for a write (its data set put into edit state when it browses); null when there is none or
    // it is read-only.
    TqxField* EditableField() const;

    void DataEvent(TDataEvent AEvent, TqxField* AField) override;
    void DataSetFreed() override { FDataSet = nullptr; }

private:
    std::function<void()> FChanged;
    TqxDataSet* FDataSet = nullptr;
    QString FFieldName;
};
