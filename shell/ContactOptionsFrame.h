#pragma once
// The contact pages of the options dialog; this edition's tree offers neither, but the dialog saves them all the
// same (they write only what changed). TContactOptionsFrame: how names are entered and ordered, the messenger
// titles of the file (the administrator's to change), birthday and anniversary lead days, the default country
// and mailing address. TContactAddressOrderOptionsFrame ("Address Layout"): the order of the five address parts.
// Both answer okContact when a value changed.

#include "OptionsBaseFrame.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

class TContactOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    explicit TContactOptionsFrame(QWidget* AOwner);

    QString GetTitle() const override;
    void CheckData(const TShowOptionsFrameProc& AShowOptionsFrameProc) override;
    void Initialize() override;
    TOptionsKinds SaveData() override;

    QLabel* glNameTitle;
    QComboBox* cbEnterContactNameKind;
    QComboBox* cbEnterPartialNameOrder;
    QComboBox* cbDefaultFullNameOrder;
    QComboBox* cbDefaultEngFullNameOrder;
    QComboBox* cbDefaultContactTitleOrder;
    QLabel* glIM;
    std::array<QLineEdit*, 4> edtIMTitles{};
    QLabel* glOther;
    QSpinBox* edtDefaultRemindBirthdayBeforeDays;
    QSpinBox* edtDefaultRemindAnniversaryBeforeDays;
    QLineEdit* edtDefaultCountry;
    QComboBox* cbDefaultMailingAddress;

private:
    struct TValues {
        int EnterContactNameKind = 0;
        int EnterPartialNameOrder = 0;
        int DefaultFullNameOrder = 0;
        int DefaultEngFullNameOrder = 0;
        int DefaultContactTitleOrder = 0;
        std::array<QString, 4> IMTitles;
        int RemindBirthdayBeforeDays = 0;
        int RemindAnniversaryBeforeDays = 0;
        QString DefaultCountry;
        int DefaultMailingAddress = 0;
        bool operator==(const TValues&) const = default;
    };
    TValues ControlValues() const;

    TValues FLoaded;
};

class TContactAddressOrderOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    explicit TContactAddressOrderOptionsFrame(QWidget* AOwner);

    QString GetTitle() const override;
    void Initialize() override;
    TOptionsKinds SaveData() override;

    QLabel* glAddressParts;
    QListWidget* lbAddressParts;
    QPushButton* btnMoveUp;
    QPushButton* btnMoveDown;

private:
    void Move(int AStep);
    void UpdateButtons();
};
