#pragma once
// TUpgradeDBFileForm: the upgrade dialog. Lists the shown items of each upgrader with their states, shows the
// progress, runs the upgraders one after the other when Start is clicked, and asks before Cancel stops a running
// upgrade. Progress reports let pending events run, so Cancel is heard while an upgrader works.

#include "KdDBFileBase.h"
#include "qxBaseForm.h"

#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class TUpgradeDBFileForm : public TqxBaseForm, public IDBFileUpgradeProgressReporter {
    Q_OBJECT
public:
    // The upgraders are not owned; they outlive the form.
    TUpgradeDBFileForm(QWidget* AOwner, std::vector<IDBFileUpgrader*> ADBFileUpgraders,
                       bool AShowIsPureFirebirdFileOption);
    ~TUpgradeDBFileForm() override;
    // True when the dialog closed with OK: every upgrader finished.
    static bool Execute(const std::vector<IDBFileUpgrader*>& ADBFileUpgraders, bool AShowIsPureFirebirdFileOption,
                        QWidget* AOwner);

    void SetItemState(int AItemIndex, const QString& AState) override;
    void SetProgress(const QString& ACaption, int APercent) override;
    void UpgradeFinished() override;
    void UpgradeFailed() override;
    bool IsPureFirebirdFile() override;

    QPushButton* StartButton() const { return btnStart; }
    QPushButton* CancelButton() const { return btnCancel; }
    QTreeWidget* UpgradeItems() const { return lvUpgradeItems; }
    QCheckBox* IsPureFirebirdFileBox() const { return cbIsPureFirebirdFile; }
    QLabel* ProgressLabel() const { return lblProgress; }

protected:
    void EndLocalize() override;
    void closeEvent(QCloseEvent* AEvent) override;
    void reject() override;

private:
    void LoadUpgrader(int AIndex);
    void btnStartClick();
    void btnCancelClick();

    std::vector<IDBFileUpgrader*> FDBFileUpgraders;
    int FCurrentUpgraderIndex = 0;
    bool FAbort = false;
    bool FRunning = false;
    QLabel* lblInfo;
    QLabel* lblUpgradeItems;
    QTreeWidget* lvUpgradeItems;
    QLabel* lblProgress;
    QProgressBar* pbProgress;
    QCheckBox* cbIsPureFirebirdFile;
    QPushButton* btnStart;
    QPushButton* btnCancel;
};
