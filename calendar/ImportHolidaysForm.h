#pragma once
// TImportHolidaysForm: the "Import Holidays" dialog. It offers the predefined holiday files of the language's holiday
// folder (all of them at once when the folder allows it) or a file the user picks, lists their holidays to tick,
// and imports the ticked ones with an optional reminder some days ahead, skipping holidays already in the file when
// asked; the import can be cancelled while it runs, which rolls it back.

#include "HolidayFile.h"
#include "qxBaseForm.h"
#include "qxObject.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

class TImportHolidaysForm : public TqxBaseForm {
    Q_OBJECT
public:
    explicit TImportHolidaysForm(QWidget* AOwner);
    // True when holidays were imported; ANeedsProcessReminding is then whether they remind. The owner is the
    // active form when none is given.
    static bool Execute(bool& ANeedsProcessReminding, QWidget* AOwner = nullptr);

    QRadioButton* rbPredefined;
    QComboBox* cbHolidayGroups;
    QRadioButton* rbFile;
    QLineEdit* edtFile;
    QPushButton* btnBrowse;
    QLabel* lblTitle;
    QListWidget* lbHolidays;
    QPushButton* btnSelectAll;
    QPushButton* btnUnselectAll;
    QPushButton* btnReverseSelect;
    QCheckBox* cbRemind;
    QComboBox* cbRemindDays;
    QLabel* lblDaysAhead;
    QCheckBox* cbCheckDup;
    QLabel* lblWait;
    QProgressBar* pbProgress;
    QPushButton* btnImport;
    QPushButton* btnCancel;

    // The holidays shown, in list order.
    const std::vector<IHolidayFileInfoPtr>& ShownFiles() const { return FShown; }

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    void reject() override;

private:
    void LoadHolidays();
    void UpdateStates();
    void Browse();
    void Import();
    void CancelClicked();
    void Progress(TObject* ASender, int APosition, int AMaxPosition, bool& AAbort);

    std::vector<IHolidayFileInfoPtr> FPredefined;
    bool FAllItem = false;
    std::vector<IHolidayFileInfoPtr> FShown;
    bool FImporting = false;
    bool FAbort = false;
};
