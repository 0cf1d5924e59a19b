#pragma once
// The list pages and details frames of contacts, notes, desktop notes and the five password-like record types:
// each names its record class and its columns on the list-page and all-fields bases. The password-like pages and
// frames (but the registration codes') show every secret as a fixed-length mask while the user's general file
// option HidePasswordInView is set, and follow that option at once.

#include "InfoAllFieldsFrame.h"
#include "InfoViewBaseForm.h"

#include <memory>

// The pages and frames registered for their record classes (at RegisterViews).
void RegisterRecordListPages();

class TContactViewForm : public TInfoViewBaseForm {
    Q_OBJECT
public:
    explicit TContactViewForm(QWidget* AOwner);
    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;
    // The columns' fields, then the reminder switches and, under a Chinese user interface, the lunar-calendar
    // flags (fields without a column).
    void GetImportableFields(TFieldNameDisplayNamePairDynArray& APairs) override;
    void GetExportableFields(TGridViewSetting& ASetting, TExportableFieldInfoDynArray& AFields) override;

protected:
    void DesignColumns() override;

private:
    // The instant-messenger columns take the file-wide captions.
    void SetIMCaptions();
};

class TNoteViewForm : public TInfoViewBaseForm {
    Q_OBJECT
public:
    explicit TNoteViewForm(QWidget* AOwner);
    // The columns' fields, then the note's content as plain text.
    void GetImportableFields(TFieldNameDisplayNamePairDynArray& APairs) override;
    void GetExportableFields(TGridViewSetting& ASetting, TExportableFieldInfoDynArray& AFields) override;

protected:
    void DesignColumns() override;
    void GetFindFieldGroups(TFieldDataKind AKind, TFindFieldInfoDynArray& AFields) override;
    bool IsColumnFindable(const TqxGridColumn& AColumn) const override;
};

class TPasswordObjectViewBaseForm : public TInfoViewBaseForm {
    Q_OBJECT
public:
    TPasswordObjectViewBaseForm(QWidget* AOwner, TInfoClass AInfoClass);
    bool HidePassword() const { return *FHidePassword; }
    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

protected:
    // A column of a secret: masked while passwords are hidden (also in copies of the column, which may outlive
    // the page).
    TqxGridColumn& AddPasswordColumn(const QString& AFieldName, const QString& ACaption, int AWidth,
                                     bool AVisible = true);
    // Categories, the attachment flag and the importance, hidden, and the hidden key.
    void AddHiddenCommonColumns();
    // Secrets are stored ciphered: a search cannot match them, and an export leaves them out.
    bool IsColumnFindable(const TqxGridColumn& AColumn) const override;
    bool IsColumnExportable(const TqxGridColumn& AColumn) const override;

private:
    std::shared_ptr<bool> FHidePassword;
};

class TPasswordViewForm : public TPasswordObjectViewBaseForm {
    Q_OBJECT
public:
    explicit TPasswordViewForm(QWidget* AOwner);

protected:
    void DesignColumns() override;
};

class TEmailAccountViewForm : public TPasswordObjectViewBaseForm {
    Q_OBJECT
public:
    explicit TEmailAccountViewForm(QWidget* AOwner);

protected:
    void DesignColumns() override;
};

class TFTPAccountViewForm : public TPasswordObjectViewBaseForm {
    Q_OBJECT
public:
    explicit TFTPAccountViewForm(QWidget* AOwner);

protected:
    void DesignColumns() override;
};

class TFavoriteURLViewForm : public TPasswordObjectViewBaseForm {
    Q_OBJECT
public:
    explicit TFavoriteURLViewForm(QWidget* AOwner);

protected:
    void DesignColumns() override;
};

// Registration codes are shown as stored.
class TSoftRegCodeViewForm : public TInfoViewBaseForm {
    Q_OBJECT
public:
    explicit TSoftRegCodeViewForm(QWidget* AOwner);

protected:
    void DesignColumns() override;
    // The registration code is stored ciphered like a password: neither searched nor exported.
    bool IsColumnFindable(const TqxGridColumn& AColumn) const override;
    bool IsColumnExportable(const TqxGridColumn& AColumn) const override;
};

// ---- details frames ----

class TNoteAllFieldsFrame : public TInfoAllFieldsFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TNoteAllFieldsFrame(QWidget* AOwner);
    TDomainClass GetInfoClass() const override;
};

class TStickyNoteAllFieldsFrame : public TInfoAllFieldsFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TStickyNoteAllFieldsFrame(QWidget* AOwner);
    TDomainClass GetInfoClass() const override;
};

class TSoftRegCodeAllFieldsFrame : public TInfoAllFieldsFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TSoftRegCodeAllFieldsFrame(QWidget* AOwner);
    TDomainClass GetInfoClass() const override;
};

class TPasswordObjectAllFieldsFrame : public TInfoAllFieldsFrame {
    Q_OBJECT
public:
    explicit TPasswordObjectAllFieldsFrame(QWidget* AOwner);
    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

protected:
    QString FieldRowText(int ARow, const TqxField& AField) const override;

private:
    bool FHidePassword = true;
};

class TPasswordAllFieldsFrame : public TPasswordObjectAllFieldsFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TPasswordAllFieldsFrame(QWidget* AOwner);
    TDomainClass GetInfoClass() const override;
};

class TEmailAccountAllFieldsFrame : public TPasswordObjectAllFieldsFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TEmailAccountAllFieldsFrame(QWidget* AOwner);
    TDomainClass GetInfoClass() const override;
};

class TFTPAccountAllFieldsFrame : public TPasswordObjectAllFieldsFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFTPAccountAllFieldsFrame(QWidget* AOwner);
    TDomainClass GetInfoClass() const override;
};

class TFavoriteURLAllFieldsFrame : public TPasswordObjectAllFieldsFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFavoriteURLAllFieldsFrame(QWidget* AOwner);
    TDomainClass GetInfoClass() const override;
};
