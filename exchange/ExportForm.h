#pragma once
// TExportForm: the export wizard of a record type: the general step (target file, CSV or HTML, the record range)
// and the exporting step (what goes where, progress, the view-after-export choice). The export can be cancelled
// while it runs, which writes nothing; after an error the wizard is usable again and the error is shown.
// TReportBuilderForm (ReportBuilderForm.h) shares the engine and the range controller.

#include "InfoFieldProviders.h"
#include "InfoRecordRangeSelectionController.h"
#include "qxBaseForm.h"
#include "qxObject.h"

#include <memory>

class IExportFileWriter;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

enum TExportStep { esGeneral, esExporting };

class TExportForm : public TqxBaseForm {
    Q_OBJECT
public:
    TExportForm(int AInfoTypeID, const QString& ATitle, int ACurrFolderID, IDataSetSourcePtr ADataSetOfCurrView,
                TGridViewSetting* AGridViewSettingOfCurrView, const QList<int>& ASelectedRecordIDs, QWidget* AOwner);
    ~TExportForm() override;

    // True when an export finished and the user closed the wizard; the owner is the active form when none is given.
    static bool Execute(int AInfoTypeID, const QString& ATitle, int ACurrFolderID, IDataSetSourcePtr ADataSetOfCurrView,
                        TGridViewSetting* AGridViewSettingOfCurrView, const QList<int>& ASelectedRecordIDs,
                        QWidget* AOwner = nullptr);

    // The buttons' work (the buttons run it through the application's guard).
    void Next();
    void Back();
    void Browse();
    void Export();
    void CancelClicked();

    TExportStep CurrStep() const { return FCurrStep; }
    bool Exporting() const { return FExporting; }
    TInfoClass InfoClass() const { return FInfoClass; }
    // The title of the HTML page: the caller's, else the record type's name by the number of records.
    QString ExportTitle() const;

    QWidget* pnlGeneral;
    QGroupBox* gbExportTo;
    QLineEdit* edtFileName;
    QPushButton* btnBrowse;
    QRadioButton* rbCSVFile;
    QRadioButton* rbHtmlFile;
    QCheckBox* cbIncludeComment;
    QGroupBox* gbExportRange;
    QRadioButton* rbCurrentFolder;
    QRadioButton* rbCurrentView;
    QRadioButton* rbCurrentFolderAndSubFolders;
    QRadioButton* rbAllInfo;
    QRadioButton* rbSelectedRecords;
    QWidget* pnlExporting;
    QLabel* lblPrompt;
    QLabel* lblExportToTitle;
    QLabel* lblExportTo;
    QLabel* lblExportRangeTitle;
    QLabel* lblExportRange;
    QLabel* lblTotalTitle;
    QLabel* lblTotal;
    QProgressBar* pbProgress;
    QCheckBox* cbViewTargetFile;
    QAction* actBack;
    QAction* actNext;
    QAction* actExport;
    QAction* actCancel;
    QAction* actClose;
    QPushButton* btnBack;
    QPushButton* btnNext;
    QPushButton* btnExport;
    QPushButton* btnCancel;

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    void reject() override;

private:
    void ShowStep(TExportStep AStep);
    void FileTypeClicked();
    void UpdateIncludeComment();
    std::unique_ptr<IExportFileWriter> CreateFileWriter() const;
    void Progress(TObject* ASender, int APosition, int AMaxPosition, bool& AAbort);

    TInfoClass FInfoClass;
    QString FTitle;
    IDataSetSourcePtr FToBeExportedDataSet;
    TExportStep FCurrStep = esGeneral;
    std::unique_ptr<TInfoRecordRangeSelectionController> FInfoRecordRangeSelectionController;
    bool FExporting = false;
    bool FAbortExporting = false;
};

// The number of rows a range's data set holds.
int RecordCountOf(IDataSetSource* ADataSet);
// The fields to export for a grid setting, by the record type's list page; without a setting, the list's designed one.
TExportableFieldInfoDynArray ExportableFieldsOf(TInfoClass AInfoClass, TGridViewSetting* ASetting);
// The title of an exported page: the given one, else the record type's name (fewer than 2 records) or plural name.
QString ExportTitleOf(TInfoClass AInfoClass, const QString& ATitle, int ARecordCount);
