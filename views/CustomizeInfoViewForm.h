#pragma once
// "Customize View": a whole view setting of a list page: the shown fields (the column chooser), up to four sort
// levels, the details and comment panes and their sides, the view type and the card layout; reset to the
// defaults and copying the setting to other views of the record type. Every refusal tells the user and leaves
// the dialog open with what was entered.

#include "CustomizeGridColumnsForm.h"
#include "ViewSetting.h"
#include "qxBaseForm.h"

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QRadioButton;
class QTabWidget;

// Puts the stored view setting onto the page again.
using TApplyViewSettingProc = std::function<void()>;

class TCustomizeInfoViewForm : public TqxBaseForm {
    Q_OBJECT
public:
    static constexpr int MaxSortLevels = 4;

    // The caller has brought the view setting up to date with its grid.
    TCustomizeInfoViewForm(QWidget* AOwner, TViewSetting& AViewSetting, TGridViewCustomizer& AGridViewCustomizer,
                           TApplyViewSettingProc AApplyProc);
    ~TCustomizeInfoViewForm() override;
    // True on OK.
    static bool Execute(TViewSetting& AViewSetting, TGridViewCustomizer& AGridViewCustomizer,
                        TApplyViewSettingProc AApplyProc, QWidget* AOwner = nullptr);

    // The five apply-to actions, in menu order.
    enum TApplyTo { atSubFolders, atCongeners, atAllInfos, atDeletedInfos, atFindResults };
    QAction* ApplyToAction(TApplyTo AKind) const { return FApplyToActions[AKind]; }

    TCustomizeGridColumnsFrame* FCustomizeGridColumnsFrame = nullptr;
    QTabWidget* pcMain;
    std::array<QLabel*, MaxSortLevels> lblSortBy;
    std::array<QComboBox*, MaxSortLevels> cbSortByField;
    std::array<QComboBox*, MaxSortLevels> cbSortDirection;
    QLabel* lblDetails;
    QCheckBox* chkShowDetails;
    QLabel* lblFieldRange;
    QComboBox* cbFieldRange;
    QRadioButton* rbDetailsLeft;
    QRadioButton* rbDetailsRight;
    QLabel* lblComment;
    QCheckBox* chkShowComment;
    QRadioButton* rbCommentLeft;
    QRadioButton* rbCommentRight;
    QRadioButton* rbTableView;
    QRadioButton* rbCardView;
    QRadioButton* rbTreeView;
    QLabel* lblCardLayout;
    QRadioButton* rbHorizontal;
    QRadioButton* rbVertical;
    QPushButton* btnReset;
    QPushButton* btnApplyTo;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnApply;

private:
    void BuildGeneralTab(QWidget* ATab);
    void Fill();
    void FillSortLevel(int ALevel);
    void CheckData();
    void StoreInto(TGridViewSetting& AGridViewSetting, TGeneralViewSetting& AGeneralViewSetting);
    bool DiffersFromStored();
    void Ok();
    void Apply();
    void Reset();
    void ApplyTo(TApplyTo AKind);
    void SortFieldChanged(int ALevel);
    void SortDirectionChanged(int ALevel);
    void PositionClicked(QRadioButton* AButton);
    void ViewTypeClicked();
    TGridViewType CheckedViewType() const;
    QString ApplyToCaption(TApplyTo AKind) const;

    TViewSetting& FViewSetting;
    std::unique_ptr<TViewSettingManager> FViewSettingManager;
    TGridViewCustomizer& FGridViewCustomizer;
    TApplyViewSettingProc FApplyProc;
    QWidget* tsShowFields;
    QMenu* FApplyToMenu;
    std::array<QAction*, 5> FApplyToActions{};
    bool FSettingPositions = false;
};
