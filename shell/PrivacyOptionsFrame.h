#pragma once
// TPrivacyOptionsFrame ("Privacy"): how many recent files the File menu lists, and which lists of recently typed
// texts to clear (only kinds with stored texts are listed). Answers no kind.

#include "OptionsBaseFrame.h"

class QComboBox;
class QLabel;
class QListWidget;

class TPrivacyOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    explicit TPrivacyOptionsFrame(QWidget* AOwner);

    QString GetTitle() const override;
    void Initialize() override;
    TOptionsKinds SaveData() override;

    QLabel* glRecentFiles;
    QComboBox* cbRecentFilesMaxCount;
    QLabel* glMRUItems;
    QLabel* lblMRUItems;
    QListWidget* clbMRUItems;

private:
    int FLoadedRecentFilesMaxCount = 0;
};
