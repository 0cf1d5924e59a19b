#pragma once
// TInsertLargeAttachFilePromptForm: asks how a large file is to be added to a record, as a file link (the
// suggestion: a large attachment makes the data file slow) or as an attachment stored in the data file.

#include "qxBaseForm.h"

class QLabel;
class QPushButton;
class QRadioButton;

class TInsertLargeAttachFilePromptForm : public TqxBaseForm {
    Q_OBJECT
public:
    // Shows the question modally over AOwner (the active form when null). OK sets AInsertAsAttach to the user's
    // choice and answers true; Cancel answers false and leaves AInsertAsAttach as it was.
    static bool Execute(const QString& AAttachFile, int ALargeAttachFileMinSizeMBytes, bool& AInsertAsAttach,
                        QWidget* AOwner = nullptr);

    TInsertLargeAttachFilePromptForm(QWidget* AOwner, const QString& AAttachFile, int ALargeAttachFileMinSizeMBytes,
                                     bool AInsertAsAttach);

    QLabel* lblInfo;
    QRadioButton* rbFileLink;
    QRadioButton* rbAttach;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    // The caption and the question are built from texts of the catalogues.
    void EndLocalize() override;

private:
    QString FAttachFile;
    int FLargeAttachFileMinSizeMBytes;
    bool FInsertAsAttach;
};
