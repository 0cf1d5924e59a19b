#pragma once
// TDialogsOptionsFrame ("Action Confirmation"): whether deleting and cutting records ask first (each box over
// several switchable confirmations, grey while only some ask), whether closing a file asks to encipher it, and
// the switch that lets every confirmation ask again. Answers no kind.

#include "OptionsBaseFrame.h"

class QCheckBox;

class TDialogsOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    explicit TDialogsOptionsFrame(QWidget* AOwner);

    QString GetTitle() const override;
    void Initialize() override;
    TOptionsKinds SaveData() override;

    QCheckBox* cbQueryDelete;
    QCheckBox* cbQueryCut;
    QCheckBox* cbQueryEncryptFile;
    QCheckBox* cbRecoverConfirmation;

private:
    // Set when the user changed the box since loading: only then its confirmations are written.
    bool FDeleteTouched = false;
    bool FCutTouched = false;
};
