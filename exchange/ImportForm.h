#pragma once
// TImportForm: the "Import" wizard. Step one picks the record type (events and tasks), the CSV file, the folder
// and, on a server file, privacy; step two shows the proposed pairing of the file's columns with the type's
// fields to correct and whether a record with a value that cannot be read is imported without it; step three
// imports with a progress bar and a Cancel that asks first and rolls back. The pairings used are learned into the
// user's rule file once the import succeeded; a rule file that cannot be written is told, the import stands.

#include "ImportDataProvider.h"
#include "ImportFieldMatchRule.h"
#include "qxBaseForm.h"
#include "qxMessageForm.h"

#include <QElapsedTimer>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QWidget;

// The one kind of import file; every operation is the class's own.
class TImportCSVFileTypeHelper {
public:
    static std::unique_ptr<TqxOpenDialog> CreateOpenDialog(QWidget* AOwner);
    // Raises as the CSV reader does.
    static IImportDataProviderPtr CreateDataProvider(const QString& AFileName);
    static std::shared_ptr<TImportTableDataFieldMapping> CreateFieldMapping(
        const IImportDataProvider& AProvider, const IImportFieldMatchRule& AMatchRule,
        const TFieldNameDisplayNamePairDynArray& ATargets);
    // At least one column and one record of text: a file with control characters (a binary file) or a line
    // longer than a mebibyte is none; false when reading raises.
    static bool IsValidFile(const QString& AFileName);
    static QString GetFileTypeName();
};

enum TImportStep { isGeneral, isFieldMapping, isImporting };

class TImportForm : public TqxBaseForm {
    Q_OBJECT
public:
    explicit TImportForm(QWidget* AOwner);
    ~TImportForm() override;
    // Shows the wizard for the type with the folder preselected (the owner: the active form when none). True when
    // it was closed with "&Close" after an import; AInfoTypeID is then the type imported into.
    static bool Execute(int& AInfoTypeID, int ADefaultFolderID, QWidget* AOwner = nullptr);

    // Events and tasks only in this build; another type raises Exception.
    void SetInfoType(int AInfoTypeID, int ADefaultFolderID);
    // What the browse dialog does after a choice: waits while another program holds the file, refuses an invalid
    // one with a message, else loads it. True when loaded.
    bool LoadImportFile(const QString& AFileName);
    void GoToStep(TImportStep AStep);
    TImportStep CurrStep() const { return FCurrStep; }
    // The caption shown for each column, in file order.
    QStringList MappedCaptions() const;

    QComboBox* cbInfoType;
    QLineEdit* edtImportFile;
    QComboBox* cbImportFileType;
    QPushButton* btnBrowseFile;
    QTreeWidget* tvFolderList;
    QCheckBox* cbPrivate;
    QTreeWidget* lvFieldMapping;
    QMenu* pmFieldMapping;
    QLabel* lblSourceFieldName;
    QComboBox* cbTargetFieldList;
    QPushButton* btnRestoreFieldMappingAsDefault;
    // What becomes of a record with a value that cannot be read as its field's (a text that is no date).
    QRadioButton* rbImportWithoutUnreadValue;
    QRadioButton* rbSkipRecordWithUnreadValue;
    QLabel* lblImportingFileName;
    QLabel* lblImportToFolderName;
    QLabel* lblRecordCount;
    QLabel* lblImportingPrompt;
    QProgressBar* pbProgress;
    QPushButton* btnPrevStep;
    QPushButton* btnNextStep;
    QPushButton* btnStartImport;
    QPushButton* btnCancel;

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    void reject() override;

private:
    QWidget* StepPanel(TImportStep AStep) const;
    // False to stay on the step.
    bool CheckData(TImportStep AStep);
    void InitStep(TImportStep AStep);
    void LoadFile();
    void Browse();
    void NextStep();
    void PrevStep();
    void StartImport();
    void CancelClicked();
    void MappingRowChanged();
    void TargetChanged();
    void PopupAboutToShow();
    void Progress(TObject* ASender, int APosition, int AMaxPosition, bool& AAbort);
    QString FieldNameOfCaption(const QString& ACaption) const;

    int FInfoTypeID;
    int FDefaultFolderID;
    IImportDataProviderPtr FDataProvider;
    std::shared_ptr<TImportTableDataFieldMapping> FFieldMapping;
    std::unique_ptr<TImportFieldMatchRuleManager> FFieldMatchRuleManager;
    TFieldNameDisplayNamePairDynArray FImportableFieldInfos;
    TImportStep FCurrStep = isGeneral;
    bool FImporting = false;
    bool FAbortImporting = false;
    // Since the import last let the window's events through.
    QElapsedTimer FProgressShown;
    bool FImported = false;
    // Records may be made private: a file on a server.
    bool FPrivateOffered = false;
    QWidget* pnlGeneralStep;
    QWidget* pnlFieldMappingStep;
    QWidget* pnlImportingStep;
};
