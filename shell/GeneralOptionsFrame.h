#pragma once
// TGeneralOptionsFrame ("General"): the start page of the open file, start with the desktop session, several
// instances, update checks, the tray, the editors' reading direction (shown on right-to-left locales only) and
// the automatic backup. Answers okGeneral when a value changed.

#include "OptionsBaseFrame.h"
#include "Options.h"
#include "WorkPageShower.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TGeneralOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    explicit TGeneralOptionsFrame(QWidget* AOwner);

    QString GetTitle() const override;
    void Initialize() override;
    TOptionsKinds SaveData() override;

    // The editors' reading direction is offered on right-to-left locales (the default QLocale's direction).
    static bool ShowsBiDiMode();

    QLabel* lblDefaultWorkPage;
    QComboBox* cbWorkPageList;
    QCheckBox* cbRunOnWindowsStartup;
    QCheckBox* cbAllowMultipleInstances;
    QCheckBox* cbCheckForUpdatesAtStartup;
    QCheckBox* cbMinimizeToSystemTray;
    QCheckBox* cbCloseButtonToMinimize;
    QCheckBox* cbRequireLoginFromMinimum;
    QGroupBox* rgBiDiMode;
    QRadioButton* rbLeftToRight;
    QRadioButton* rbRightToLeft;
    QLabel* glAutoBackup;
    QCheckBox* cbAutoBackup;
    QLineEdit* edtAutoBackupFolder;
    QPushButton* btnBrowseAutoBackupFolder;

private:
    struct TValues {
        int WorkPageIndex = 0;
        bool RunOnWindowsStartup = false;
        bool AllowMultipleInstances = false;
        bool CheckForUpdatesAtStartup = false;
        bool MinimizeToSystemTray = false;
        bool MinimizeOnClose = false;
        bool RequireLoginFromMinimum = false;
        TBiDiMode BiDiMode = bdLeftToRight;
        bool AutoBackup = false;
        QString AutoBackupPath;
    };
    TValues ControlValues() const;
    void BrowseAutoBackupFolder();

    TWorkPageKindInfoDynArray FWorkPages;
    TValues FLoaded;
};
