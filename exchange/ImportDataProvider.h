#pragma once
// What the import engine and the import wizard read records from: a row of named columns, then records of values
// walked with First / Next / Eof. Every value is text; the import engine does the typing.

#include <QString>
#include <QVariant>
#include <memory>

class IImportDataProvider {
public:
    virtual ~IImportDataProvider() = default;

    virtual int GetFieldCount() const = 0;
    // The name of column AIndex (0-based); raises EArgumentOutOfRangeException outside the columns.
    virtual QString GetFieldName(int AIndex) const = 0;
    virtual int GetRecordCount() const = 0;
    virtual void First() = 0;
    virtual bool Eof() const = 0;
    virtual void Next() = 0;
    // A string variant with value AIndex of the current record; an empty string where there is no such value.
    virtual QVariant GetFieldValue(int AIndex) const = 0;
};

// Providers are shared by the wizard's pages and the engine; the provider lives while one of them holds it.
using IImportDataProviderPtr = std::shared_ptr<IImportDataProvider>;
