#pragma once
// TNetworkEditionOptionsFrame ("Network Edition"): whether new records of each record type start private or
// public, in the login user's per-file options. Offered only for a file on a server, but saved on every OK and
// Apply: its save of the per-file options also stores what the Calendar page put there. Answers no kind.

#include "OptionsBaseFrame.h"
#include "InfoObjectBase.h"

#include <QList>

class QComboBox;
class QLabel;

class TNetworkEditionOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    explicit TNetworkEditionOptionsFrame(QWidget* AOwner);

    QString GetTitle() const override;
    void Initialize() override;
    TOptionsKinds SaveData() override;

    QLabel* glDefaultAccessRights;
    // One per record class in id order (contact first).
    QList<QComboBox*> AccessCombos;

private:
    TInfoClassDynArray FInfoClasses;
};
