#pragma once
// TInfoAllFieldsFrame: the details pane that lists every field of the current record as a row of a two-column
// grid (caption and editable value) under category rows, bound to the list's current row, filtered by a field
// range: 0 all fields, 1 filled fields, 2 empty fields (descendants may add more). A category shows only while one
// of its rows shows. Each record type derives its frame with its rows designed in and registers it as the record
// class's details frame; custom fields get rows of their own, shown and typed after their kind (a number in the
// user's decimal sign, a date or date and time in the user's short formats, "Yes"/"No"). The row-header width is kept
// per record type in the data file's general options. Owned by its page (or editor).

#include "InfoDetailsFrame.h"
#include "CustomFields.h"
#include "EditInfoAllFieldsFrame.h"
#include "OptionsNotificationMgr.h"
#include "qxDataSet.h"
#include "qxGridViews.h"

#include <QHash>

class TStrings;

// As IInfoAllFieldsFrame it is also the grid of an editor's "All Fields" page (shell's TEditInfoAllFieldsFrame).
class TInfoAllFieldsFrame : public TInfoDetailsFrame,
                            public IInfoAllFieldsFrame,
                            public IOptionsObserver,
                            private TqxDataLink {
    Q_OBJECT
public:
    explicit TInfoAllFieldsFrame(QWidget* AOwner = nullptr);
    ~TInfoAllFieldsFrame() override;

    // The frame class registered for the record class when it is an all-fields frame; null otherwise.
    static TInfoDetailsFrameClass GetInfoAllFieldsFrameClass(TDomainClass AInfoClass);
    // "All Fields" 0, "Filled Fields" 1, "Empty Fields" 2, each value the item's object.
    static void GetShowInfoFieldRangeTypes(TStrings& ARangeTypes);
    // Those of the record class's list: contacts add "Business" 3 and "Home" 4.
    static void GetShowInfoFieldRangeTypes(TDomainClass AInfoClass, TStrings& ARangeTypes);

    void SetInfoObject(TInfoObject* AInfoObject) override;
    void SetReadOnly(bool AReadOnly) override;
    bool AllowSkin() const override { return false; }

    int ShowFieldRange() const { return FShowFieldRange; }
    void SetShowFieldRange(int AValue) override;
    // IInfoAllFieldsFrame
    QWidget* GetControl() override { return this; }
    QList<TFieldRangeType> GetFieldRangeTypes() override;
    // The all-fields grid of the record's class for an editor's page, made inside AParent; null for a class without
    // one. Installed as TEditInfoAllFieldsFrame's maker by RegisterViews().
    static IInfoAllFieldsFrame* CreateForEditor(QWidget* AParent, TInfoObject& AInfoObject);
    void RefreshFieldsVisibleProp();
    // Fills the localized pick lists (the base: the priority row).
    virtual void UpdateFieldEditorItems();
    virtual bool IsFieldRowVisible(int ARow, TqxField* AField);

    TqxPropertyGrid* grdAllFields;

    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

protected:
    // The text a row shows for its field's value (a descendant masks secrets).
    virtual QString FieldRowText(int ARow, const TqxField& AField) const;
    // Called by a descendant's constructor once its rows are designed: the custom-field rows, the stored
    // row-header width, the pick lists and the details font.
    void InitFrame();
    void RefreshValues();

private:
    void DataEvent(TDataEvent AEvent, TqxField* AField) override;
    void DataSetFreed() override;
    void ValueEdited(int ARow, const QString& AText);

    void AddCustomFieldRows();
    void ApplyDetailsFont();
    // The value typed into a custom field's row, after the field's kind; raises EConvertError on a bad text.
    void SetCustomFieldText(TqxField& AField, TCustomFieldType AType, const QString& AText);

    TDomainClass FInfoClass = nullptr;
    TqxDataSet* FDataSet = nullptr;
    int FShowFieldRange = 0;
    // The kinds of the custom-field rows, by column name in upper case.
    QHash<QString, TCustomFieldType> FCustomFieldTypes;
};
