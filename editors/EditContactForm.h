#pragma once
// TEditContactForm: the edit window of a contact: the name typed whole or in its parts (with the full-name
// variants offered), one address block switched between the business and the home address and laid out in the
// options' address order, single boxes whose column a selector chooses (phones, e-mail, messengers, faxes, web
// pages), the region lists of the language's "RegionInfo.ini" with the zip code filled in, the mailing-address
// flag, the photo album, the personal details with the contact's custom fields and "New Contact from the Same
// Company". Registered for TContact by
// RegisterEditors(); owned by its owner window and kept in the editor pool.

#include "EditInfoBaseForm.h"
#include "OptionsNotificationMgr.h"

#include <QStringList>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolBar;
class TContact;
class TEditInfoAssociatedInfosFrame;
class TInfoAllFieldsFrame;
class TRegionManager;
class TqxDBColorImageComboBox;
class TqxDBDateEdit;
class TqxDBRichViewEdit;

class TEditContactForm : public TEditInfoBaseForm, public IOptionsObserver {
    Q_OBJECT
public:
    explicit TEditContactForm(QWidget* AOwner);
    ~TEditContactForm() override;

    static TInfoClass GetInfoClass();

    TContact* Contact() const { return FContact; }
    TRegionManager* RegionManager() const { return FRegionManager.get(); }
    // The shown photo; -1 before the photo page is first shown after a load.
    int CurrPhotoIndex() const { return FCurrPhotoIndex; }

    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

    QTabWidget* pcMain;
    QWidget* tsGeneral;
    QWidget* tsDetails;
    QWidget* tsPhotos;
    QWidget* tsActivities;
    QWidget* tsAllFields;
    QWidget* tsComment;

    QLabel* lblLastName;
    QLineEdit* edtLastName;
    QLabel* lblFirstName;
    QLineEdit* edtFirstName;
    QLabel* lblFullName;
    QLineEdit* edtFullName;
    QComboBox* cboFullName;
    QComboBox* edtCompany;
    QComboBox* edtWorkPosition;
    QLabel* lblDepartment1;
    QComboBox* edtDepartment1;
    QLabel* lblOffice1;
    QLineEdit* edtOffice1;

    QComboBox* cboAddressType;
    QPlainTextEdit* mmStreet;
    QComboBox* cboCity;
    QComboBox* cboState;
    QLineEdit* edtZipcode;
    QComboBox* cboCountry;
    QCheckBox* chkIsMailingAddress;

    QComboBox* cboBusinessPhoneType;
    QLineEdit* edtBusinessPhone;
    QComboBox* cboHomePhoneType;
    QLineEdit* edtHomePhone;
    QComboBox* cboFaxType;
    QLineEdit* edtFax;
    QComboBox* cboMobileOrPagerType;
    QLineEdit* edtMobile;
    QComboBox* cboEmailType;
    QLineEdit* edtEmail;
    QPushButton* btnEmail;
    QComboBox* cboWebPageType;
    QLineEdit* edtWebPage;
    QPushButton* btnWebPage;
    QComboBox* cboIMType;
    QLineEdit* edtIM;
    TEditInfoAssociatedInfosFrame* fraContactsCategories;
    TqxDBRichViewEdit* edtComment1;

    QWidget* pnlDepartmentOffice2;
    QComboBox* edtDepartment2;
    QLineEdit* edtOffice2;
    QLineEdit* edtChief;
    QLineEdit* edtAssistant;
    TqxDBColorImageComboBox* cboGender;
    TqxDBDateEdit* edtBirthday;
    QCheckBox* cbRemindBirthday;
    TqxDBDateEdit* edtAnniversary;
    QCheckBox* cbRemindAnniversary;
    QLineEdit* edtSpouse;
    QLineEdit* edtFamily;
    QLineEdit* edtHobby;
    QLineEdit* edtSpecialty;
    QLineEdit* edtNickname;
    QLineEdit* edtStrength;
    QComboBox* edtSalutation;
    QComboBox* edtPersonality;
    // The custom fields of contacts below the details; null when contacts have none.
    TInfoAllFieldsFrame* FCustomFieldsFrame = nullptr;

    QScrollArea* sbPhoto;
    QLabel* imgPhoto;
    QLineEdit* edtPhotoComment;
    QToolBar* tbPhotos;
    QAction* actPhotoPrevious;
    QAction* actPhotoNext;
    QAction* actPhotoAdd;
    QAction* actPhotoDelete;
    QAction* actPhotoBestFit;
    QAction* actPhotoActualSize;

    TqxDBRichViewEdit* edtComment2;

    QAction* actNewContactFromSameCompany;
    QAction* actSaveAndNewContactFromSameCompany;

protected:
    void AppLanguageChanged() override;
    QList<TqxDBRichViewEdit*> GetRichViewEdits() override;
    int GetMaxFormCountInPool() override { return 1; }
    void InitActions() override;
    QWidget* GetAllFieldsFrameParent() override { return tsAllFields; }
    void UpdateAllFieldsFrame() override;
    void RefreshAfterSave() override;
    void PostEditValues() override;
    QWidget* GetInitialFocusControl() override;
    void ApplyUserRights() override;
    void FreeInfoObject() override;

private:
    // A box whose column its selector chooses (the address selector drives five).
    struct TSelectorBox {
        QComboBox* Selector;
        QWidget* Box;
        QStringList Fields;
    };

    void BindControls(TqxDataSet* ADataSet);
    void BindSelectorBox(const TSelectorBox& ABox, TqxDataSet* ADataSet);
    void SelectorChanged(QComboBox* ASelector);
    void RegisterFieldReactions();
    void UnRegisterFieldReactions();

    void ApplyNameLayout();
    void ApplyAddressOrder();
    void ApplyIMTitles();
    void LoadRecentLists();
    void SaveRecentLists();

    bool ShowsHomeAddress() const;
    QString ShownAddressField(const char* APart) const;
    void UpdateMailingAddressBox();
    void MailingAddressToggled(bool AChecked);
    void RefillFullNames();
    void RefillStates();
    void RefillCities();
    void FillZipCode();
    void CountryFieldChanged();
    void StateFieldChanged();
    void CityFieldChanged();
    void NameFieldChanged();

    void ShowPhoto(int AIndex);
    void TakePhotoComment();
    void UpdatePhotoActions();
    void PlacePhoto();
    void PhotoPrevious();
    void PhotoNext();
    void PhotoAdd();
    void PhotoDelete();
    void PhotoBestFit();
    void PhotoActualSize();

    void PageChanged(int AIndex);
    void SendMail();
    void OpenWebPage();
    TInitNewInfoObjectProc SameCompanyInit() const;
    void NewContactFromSameCompany();
    void SaveAndNewContactFromSameCompany();

    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

    TContact* FContact = nullptr;
    std::unique_ptr<TRegionManager> FRegionManager;
    std::vector<TSelectorBox> FSelectorBoxes;
    int FCurrPhotoIndex = -1;
    bool FPhotoBestFit = false;
    bool FReactionsRegistered = false;
    int FPhotosPage = -1;
    int FLastPage = 0;
};
