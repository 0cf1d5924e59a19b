#pragma once
// "Show Fields": which columns of a record list show, and in what order. TCustomizeGridColumnsFrame is the
// chooser itself (also the first tab of Customize View): every column of a grid setting that is not fixed, checked
// when visible; the card view and the tree list are offered only the columns they can show, and a column moves
// only within its band. TCustomizeGridColumnsForm is the dialog around it.

#include "GridViewCustomizer.h"
#include "qxBaseForm.h"
#include "qxBaseFrame.h"

#include <vector>

class QAction;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TCustomizeGridColumnsFrame : public TqxBaseFrame {
    Q_OBJECT
public:
    TCustomizeGridColumnsFrame(QWidget* AOwner, TGridViewSetting& AGridViewSetting,
                               TGridViewCustomizer& AGridViewCustomizer, TGridViewType AGridViewType);

    TGridViewType GridViewType() const { return FGridViewType; }
    // Shows the columns that view type can show; the hidden ones keep their checks.
    void SetGridViewType(TGridViewType AValue);
    // At least one shown column checked, else the user is told and the action ends silently.
    void CheckData();
    // Order and visibility into the frame's own setting, or into another setting of the same columns.
    void SaveData() { SaveData(FGridViewSetting); }
    void SaveData(TGridViewSetting& AGridViewSetting);

    QListWidget* clbColumns;
    QAction* actMoveUp;
    QAction* actMoveDown;

private:
    struct TEntry {
        QString Caption;
        TGridColumnInfo* Column;
        bool Checked;
    };
    void FillColumns();
    bool ShownIn(const TEntry& AEntry, TGridViewType AGridViewType) const;
    void UpdateActions();
    void Move(int AOffset);
    TEntry* EntryOf(QListWidgetItem* AItem);

    TGridViewSetting& FGridViewSetting;
    TGridViewCustomizer& FGridViewCustomizer;
    TGridViewType FGridViewType;
    // Every column that is not fixed, in the setting's order; the list shows a part of them.
    std::vector<TEntry> FAllColumns;
};

class TCustomizeGridColumnsForm : public TqxBaseForm {
    Q_OBJECT
public:
    // Reads the grid into the setting first; OK stores the choice into the setting and puts it on the grid.
    TCustomizeGridColumnsForm(QWidget* AOwner, TGridViewSetting& AGridViewSetting,
                              TGridViewCustomizer& AGridViewCustomizer);
    static bool Execute(TGridViewSetting& AGridViewSetting, TGridViewCustomizer& AGridViewCustomizer,
                        QWidget* AOwner = nullptr);

    TCustomizeGridColumnsFrame* FCustomizeGridColumnsFrame;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void Ok();

    TGridViewSetting& FGridViewSetting;
    TGridViewCustomizer& FGridViewCustomizer;
};
