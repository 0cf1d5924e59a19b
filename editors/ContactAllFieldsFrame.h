#pragma once
// TContactAllFieldsFrame: every field of a contact in the all-fields grid, the details pane of the contact list and
// the "All Fields" page of the contact editor. The name rows follow the name entry of the contact options, the
// address rows their address order, the messenger rows the data file's messenger titles; besides all, filled and
// empty fields it shows the business (3) or the home (4) rows. Registered as the details frame of TContact by
// RegisterEditors(); owned by its page or editor.

#include "InfoAllFieldsFrame.h"

#include <QSet>

class TContactAllFieldsFrame : public TInfoAllFieldsFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TContactAllFieldsFrame(QWidget* AOwner);

    TDomainClass GetInfoClass() const override;
    void UpdateFieldEditorItems() override;
    bool IsFieldRowVisible(int ARow, TqxField* AField) override;
    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

protected:
    QString FieldRowText(int ARow, const TqxField& AField) const override;

private:
    void ApplyContactOptions();
    void ArrangeNameRows();
    void ArrangeAddressRows();
    void ApplyIMCaptions();

    QString FDefaultCountry;
    bool FSupportsMiddleName = true;
    // Rows hidden in every range but all fields (the name parts in full-name entry).
    QSet<QString> FMarkedRows;
};
