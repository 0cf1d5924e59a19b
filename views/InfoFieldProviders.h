#pragma once
// What the import, the export and the searches ask of a record type's list: the fields it offers, by caption.
// A list page answers for itself; TInfoViewFieldInfoProvider answers for a record class alone, so the import and
// export wizards and the searches need no page of their own (it makes a hidden page of the class on first use).

#include "GridViewSetting.h"
#include "InfoObjectBase.h"
#include "qxFindTypes.h"
#include "qxTypes.h"

#include <QList>
#include <QString>
#include <memory>

class TInfoViewBaseForm;

// One exported field: the data field (or a pseudo-field the export knows, like "C_FolderID"), its caption, the
// list column it comes from (empty for none) and that column's width in the export (0 for none).
struct TExportableFieldInfo {
    QString FieldName;
    QString DisplayName;
    QString ColumnName;
    int Width = 0;
};
using TExportableFieldInfoDynArray = QList<TExportableFieldInfo>;

class IExportableFieldInfoProvider {
public:
    virtual ~IExportableFieldInfoProvider() = default;
    // The fields to export, in the order of the grid setting's columns, then the comment and the group.
    virtual void GetExportableFields(TGridViewSetting& ASetting, TExportableFieldInfoDynArray& AFields) = 0;
};

class IImportableFieldInfoProvider {
public:
    virtual ~IImportableFieldInfoProvider() = default;
    // The fields an import may fill, in the list's column order, then the comment and the group.
    virtual void GetImportableFields(TFieldNameDisplayNamePairDynArray& APairs) = 0;
};

// The three answers for a record class: its registered list page (the base page without one), as designed.
class TInfoViewFieldInfoProvider : public IFindFieldInfoProvider,
                                   public IImportableFieldInfoProvider,
                                   public IExportableFieldInfoProvider {
public:
    explicit TInfoViewFieldInfoProvider(TInfoClass AInfoClass);
    ~TInfoViewFieldInfoProvider() override;

    void GetFindFieldInfos(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields) override;
    void GetImportableFields(TFieldNameDisplayNamePairDynArray& APairs) override;
    void GetExportableFields(TGridViewSetting& ASetting, TExportableFieldInfoDynArray& AFields) override;

private:
    TInfoViewBaseForm& Page();

    TInfoClass FInfoClass;
    std::unique_ptr<TInfoViewBaseForm> FPage;
};
