/*
 * Builds the contact editor: a tabbed form whose controls are tied to the columns of one contact
 * record. The constructor creates the pages and records which column each control edits;
 * UpdateAllFieldsFrame then takes over a contact, registers for its field changes, sets the
 * selectors and binds everything, and FreeInfoObject undoes that before the record goes. Boxes
 * beside a selector share one control among several columns, so their links are torn down and
 * remade whenever the selector moves. Posting a name, country, state or city changes the record,
 * and the record's reactions refill the dependent lists. Layout follows the contact options and is
 * applied again when they change.
 */
#include "EditContactForm.h"

#include "Contact.h"
#include "ContactNames.h"
#include "ContactUtils.h"
#include "CustomFieldManager.h"
#include "DialogFactory.h"
#include "EditInfoAssociatedInfosFrame.h"
#include "EditorsLog.h"
#include "EventTaskEditUtils.h"
#include "FileOptions.h"
#include "GeneralFileOptions.h"
#include "InfoCustomFieldsFrame.h"
#include "MRUItemsManager.h"
#include "Options.h"
#include "RegionManager.h"
#include "UserRights.h"
#include "cxUtils.h"
#include "qxDBBinding.h"
#include "qxDBColorImageComboBox.h"
#include "qxDBDateEdit.h"
#include "qxDBRichViewEdit.h"
#include "qxDataSet.h"
#include "qxDxBarUtils.h"
#include "qxException.h"
#include "qxForms.h"
#include "qxLanguageEnvironment.h"
#include "qxMessageForm.h"
#include "qxShellUtils.h"
#include "qxStrings.h"
#include "qxStringsUtils.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

using TEventTaskEditUtils::EditableCombo;
using TEventTaskEditUtils::Named;

const QString CommentField = QStringLiteral("C_Comment");

// Gives the column names in the order a selector lists them: the first has no number, so "C_Email"
// with 4 gives C_Email, C_Email2, C_Email3, C_Email4. The position in this list is the selector's
// item index.
QStringList Columns(const char* APrefix, int ACount)
{
    QStringList columns{QLatin1String(APrefix)};
    for (int i = 2; i <= ACount; ++i)
        columns << QLatin1String(APrefix) + QString::number(i);
    return columns;
}

// The captions matching Columns, again with the first one unnumbered: "E-mail" with 4 gives
// "E-mail", "E-mail 2", "E-mail 3", "E-mail 4". Both lists need the same count and order, or a
// caption would stand for another column.
QStringList NumberedItems(const QString& AName, int ACount)
{
    QStringList items{AName};
    for (int i = 2; i <= ACount; ++i)
        items << AName + QLatin1Char(' ') + QString::number(i);
    return items;
}

QComboBox* Selector(QWidget* AParent, const char* AName, const QStringList& AItems)
{
    auto* combo = Named(new QComboBox(AParent), AName);
    combo->addItems(AItems);
    return combo;
}

// Replaces a bound box's list, sorted when asked, keeping its text; the binding hears nothing of it.
void RefillList(QComboBox* ACombo, QStringList AItems, bool ASorted)
{
    // AItems is the function's own copy, so sorting leaves the caller's list alone. The collator
    // compares by language rules and ignores case, which a plain string sort would not do.
    if (ASorted) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(AItems.begin(), AItems.end(), collator);
    }
    const QSignalBlocker blocker(ACombo);
    // The text has to be read before the list is touched: clearing the box and adding items to an
    // empty one both change the current item, and with it the edit text. setEditText then puts
    // back the text even when the new list does not hold it.
    const QString text = ACombo->currentText();
    ACombo->clear();
    ACombo->addItems(AItems);
    ACombo->setEditText(text);
}

// Lets the fillers that write into a TStrings be used where a QStringList is wanted; the temporary
// list lives only for the call.
QStringList ListOf(const std::function<void(TStrings&)>& AFill)
{
    TStringList items;
    AFill(items);
    return items.ToStringList();
}

QStringList ItemsOf(const QComboBox* ACombo)
{
    QStringList items;
    for (int i = 0; i < ACombo->count(); ++i)
        items << ACombo->itemText(i);
    return items;
}

// Writes what the user typed or chose into the field at once, so the record's reactions run.
void PostOnFinish(QWidget* AControl)
{
    // The link is looked up when the user finishes, not when the signal is connected, because
    // BindSelectorBox deletes and remakes the links of the address boxes. A control without a link
    // at that moment is passed over.
    const auto post = [AControl] {
        Application::Guarded([AControl] {
            if (TqxFieldLink* link = TqxFieldLink::Of(AControl))
                link->UpdateRecord();
        });
    };
    // activated comes only from a choice by the user, so filling or selecting by code does not
    // post. Typed text in an editable box reports through its line edit instead, hence the second
    // connection.
    if (auto* combo = qobject_cast<QComboBox*>(AControl)) {
        QObject::connect(combo, &QComboBox::activated, combo, post);
        if (combo->lineEdit())
            QObject::connect(combo->lineEdit(), &QLineEdit::editingFinished, combo, post);
    } else if (auto* edit = qobject_cast<QLineEdit*>(AControl)) {
        QObject::connect(edit, &QLineEdit::editingFinished, edit, post);
    }
}

const QStringList PersonalityTypes = {
    QStringLiteral("Type One: The Perfectionist"), QStringLiteral("Type Two: The Giver"),
    QStringLiteral("Type Three: The Performer"),   QStringLiteral("Type Four: The Tragic Romantic"),
    QStringLiteral("Type Five: The Observer"),     QStringLiteral("Type Six: The Loyal Skeptic"),
    QStringLiteral("Type Seven: The Epicure"),     QStringLiteral("Type Eight: The Protector"),
    QStringLiteral("Type Nine: The Mediator")};

}  // namespace

// Creates every page before any record is there, so nothing here may ask for the contact. Signals
// are connected after the items and tabs have been added; otherwise filling a selector or adding
// the first tab would already run the handlers on a half-built form.
TEditContactForm::TEditContactForm(QWidget* AOwner) : TEditInfoBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditContactForm"));
    resize(640, 600);  // until the bounds stored in the options apply
    QWidget* client = ClientArea();
    pcMain = Named(new QTabWidget(client), "pcMain");
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(4, 4, 4, 4);
    clientLayout->addWidget(pcMain);

    // General page ---------------------------------------------------------------------------------------------
    tsGeneral = Named(new QWidget, "tsGeneral");
    QWidget* g = tsGeneral;
    // The label becomes a sibling of its buddy, so the buddy must already have a parent. The buddy
    // is what gives the ampersand key in the caption its target.
    const auto label = [](const char* AName, const QString& AText, QWidget* ABuddy) {
        auto* l = Named(new QLabel(AText, ABuddy->parentWidget()), AName);
        l->setBuddy(ABuddy);
        return l;
    };
    edtLastName = Named(new QLineEdit(g), "edtLastName");
    lblLastName = label("lblLastName", QStringLiteral("&Last name:"), edtLastName);
    edtFirstName = Named(new QLineEdit(g), "edtFirstName");
    lblFirstName = label("lblFirstName", QStringLiteral("F&irst name:"), edtFirstName);
    // Two controls stand for the full name: the plain edit when the full name is entered directly,
    // the box with suggestions when it is put together from parts. Both are bound to C_FullName
    // and ApplyNameLayout shows one of them.
    edtFullName = Named(new QLineEdit(g), "edtFullName");
    cboFullName = EditableCombo(g, "cboFullName");
    lblFullName = label("lblFullName", QStringLiteral("F&ull name:"), edtFullName);
    edtCompany = EditableCombo(g, "edtCompany");
    edtWorkPosition = EditableCombo(g, "edtWorkPosition");
    edtDepartment1 = EditableCombo(g, "edtDepartment1");
    lblDepartment1 = label("lblDepartment1", QStringLiteral("&Department:"), edtDepartment1);
    edtOffice1 = Named(new QLineEdit(g), "edtOffice1");
    lblOffice1 = label("lblOffice1", QStringLiteral("&Office:"), edtOffice1);

    cboAddressType =
        Selector(g, "cboAddressType", {QStringLiteral("Business Address"), QStringLiteral("Home Address")});
    mmStreet = Named(new QPlainTextEdit(g), "mmStreet");
    mmStreet->setTabChangesFocus(true);
    mmStreet->setFixedHeight(48);
    cboCity = EditableCombo(g, "cboCity");
    cboState = EditableCombo(g, "cboState");
    edtZipcode = Named(new QLineEdit(g), "edtZipcode");
    cboCountry = EditableCombo(g, "cboCountry");
    chkIsMailingAddress =
        Named(new QCheckBox(QStringLiteral("T&his is the mailing address"), g), "chkIsMailingAddress");

    cboBusinessPhoneType = Selector(g, "cboBusinessPhoneType", NumberedItems(QStringLiteral("Business Phone"), 4));
    edtBusinessPhone = Named(new QLineEdit(g), "edtBusinessPhone");
    cboHomePhoneType = Selector(g, "cboHomePhoneType", NumberedItems(QStringLiteral("Home Phone"), 4));
    edtHomePhone = Named(new QLineEdit(g), "edtHomePhone");
    cboFaxType = Selector(g, "cboFaxType", {QStringLiteral("Business Fax"), QStringLiteral("Home Fax")});
    edtFax = Named(new QLineEdit(g), "edtFax");
    cboMobileOrPagerType = Selector(g, "cboMobileOrPagerType", NumberedItems(QStringLiteral("Mobile Phone"), 4));
    edtMobile = Named(new QLineEdit(g), "edtMobile");
    cboEmailType = Selector(g, "cboEmailType", NumberedItems(QStringLiteral("E-mail"), 4));
    edtEmail = Named(new QLineEdit(g), "edtEmail");
    btnEmail = Named(new QPushButton(QStringLiteral("..."), g), "btnEmail");
    cboWebPageType =
        Selector(g, "cboWebPageType", {QStringLiteral("Business Web Page"), QStringLiteral("Personal Web Page")});
    edtWebPage = Named(new QLineEdit(g), "edtWebPage");
    btnWebPage = Named(new QPushButton(QStringLiteral("..."), g), "btnWebPage");
    // Four empty items only hold the places; ApplyIMTitles gives them their texts later without
    // altering the count or the selection.
    cboIMType = Selector(g, "cboIMType", QStringList(4, QString()));
    edtIM = Named(new QLineEdit(g), "edtIM");
    for (QPushButton* button : {btnEmail, btnWebPage})
        button->setFixedWidth(28);
    fraContactsCategories = new TEditInfoAssociatedInfosFrame(g);
    fraContactsCategories->setObjectName(QStringLiteral("fraContactsCategories"));
    edtComment1 = Named(new TqxDBRichViewEdit(g), "edtComment1");
    {
        // ApplyNameLayout and ApplyAddressOrder find their grids by position in this layout. The
        // name grid must stay item 0 and the middle row item 1, with the address grid as the first
        // item of that row, since the results are cast without a check.
        auto* box = new QVBoxLayout(g);
        auto* top = new QGridLayout;
        top->addLayout(new QHBoxLayout, 0, 0, 1, 4);  // the name row, filled by ApplyNameLayout
        top->addWidget(label("lblCompany", QStringLiteral("Co&mpany:"), edtCompany), 1, 0);
        top->addWidget(edtCompany, 1, 1);
        top->addWidget(label("lblWorkPosition", QStringLiteral("&Job title:"), edtWorkPosition), 1, 2);
        top->addWidget(edtWorkPosition, 1, 3);
        top->addWidget(lblDepartment1, 2, 0);
        top->addWidget(edtDepartment1, 2, 1);
        top->addWidget(lblOffice1, 2, 2);
        top->addWidget(edtOffice1, 2, 3);
        top->setColumnStretch(1, 1);
        top->setColumnStretch(3, 1);
        box->addLayout(top);

        auto* middle = new QHBoxLayout;
        auto* address = new QGridLayout;
        address->addWidget(cboAddressType, 0, 0, 1, 2);
        address->addWidget(chkIsMailingAddress, 6, 0, 1, 2);  // rows 1 to 5: ApplyAddressOrder
        address->setColumnStretch(1, 1);
        address->setRowStretch(7, 1);
        middle->addLayout(address, 1);
        auto* numbers = new QGridLayout;
        // The order here sets the grid rows. The two buttons further down are placed by number, in
        // row 4 beside the e-mail and row 5 beside the web page, so moving an entry means changing
        // those numbers too.
        const std::pair<QComboBox*, QWidget*> rows[] = {{cboBusinessPhoneType, edtBusinessPhone},
                                                        {cboHomePhoneType, edtHomePhone},
                                                        {cboFaxType, edtFax},
                                                        {cboMobileOrPagerType, edtMobile},
                                                        {cboEmailType, edtEmail},
                                                        {cboWebPageType, edtWebPage},
                                                        {cboIMType, edtIM}};
        int row = 0;
        for (const auto& [selector, edit] : rows) {
            numbers->addWidget(selector, row, 0);
            numbers->addWidget(edit, row, 1);
            ++row;
        }
        numbers->addWidget(btnEmail, 4, 2);
        numbers->addWidget(btnWebPage, 5, 2);
        numbers->setColumnStretch(1, 1);
        numbers->setRowStretch(row, 1);
        middle->addLayout(numbers, 1);
        box->addLayout(middle);
        box->addWidget(fraContactsCategories);
        box->addWidget(label("lblComment1", QStringLiteral("Comment&:"), edtComment1));
        box->addWidget(edtComment1, 1);
    }
    pcMain->addTab(tsGeneral, QStringLiteral("General"));

    // Details page ---------------------------------------------------------------------------------------------
    tsDetails = Named(new QWidget, "tsDetails");
    QWidget* d = tsDetails;
    pnlDepartmentOffice2 = Named(new QWidget(d), "pnlDepartmentOffice2");
    edtDepartment2 = EditableCombo(pnlDepartmentOffice2, "edtDepartment2");
    edtOffice2 = Named(new QLineEdit(pnlDepartmentOffice2), "edtOffice2");
    {
        auto* row = new QHBoxLayout(pnlDepartmentOffice2);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(label("lblDepartment2", QStringLiteral("&Department:"), edtDepartment2));
        row->addWidget(edtDepartment2, 1);
        row->addWidget(label("lblOffice2", QStringLiteral("&Office:"), edtOffice2));
        row->addWidget(edtOffice2, 1);
    }
    edtChief = Named(new QLineEdit(d), "edtChief");
    edtAssistant = Named(new QLineEdit(d), "edtAssistant");
    cboGender = Named(new TqxDBColorImageComboBox(d), "cboGender");
    // Controls with a data source of their own get their column name once, here; the data set
    // itself is given and taken away in BindControls.
    cboGender->SetDataField(QStringLiteral("C_Gender"));
    edtBirthday = Named(new TqxDBDateEdit(d), "edtBirthday");
    cbRemindBirthday = Named(new QCheckBox(QStringLiteral("Remind me"), d), "cbRemindBirthday");
    edtAnniversary = Named(new TqxDBDateEdit(d), "edtAnniversary");
    cbRemindAnniversary = Named(new QCheckBox(QStringLiteral("Remind me"), d), "cbRemindAnniversary");
    for (TqxDBDateEdit* edit : {edtBirthday, edtAnniversary}) {
        edit->SetAllowSelectCalendar(true);
        edit->FitCalendarListToNames();
        // Focus given to the whole control, by Tab or through its label's key, is passed on to the
        // date part, where typing is meant to go.
        edit->setFocusPolicy(Qt::StrongFocus);
        edit->setFocusProxy(edit->DateEdit());
    }
    edtBirthday->SetDataFieldOfDate(QStringLiteral("C_Birthday"));
    edtBirthday->SetDataFieldOfCalendar(QStringLiteral("C_BirthdayCalendarID"));
    edtAnniversary->SetDataFieldOfDate(QStringLiteral("C_Anniversary"));
    edtAnniversary->SetDataFieldOfCalendar(QStringLiteral("C_AnniversaryCalendarID"));
    edtSpouse = Named(new QLineEdit(d), "edtSpouse");
    edtFamily = Named(new QLineEdit(d), "edtFamily");
    edtHobby = Named(new QLineEdit(d), "edtHobby");
    edtSpecialty = Named(new QLineEdit(d), "edtSpecialty");
    edtNickname = Named(new QLineEdit(d), "edtNickname");
    edtStrength = Named(new QLineEdit(d), "edtStrength");
    edtSalutation = EditableCombo(d, "edtSalutation");
    edtPersonality = EditableCombo(d, "edtPersonality");
    edtPersonality->addItems(PersonalityTypes);
    {
        auto* box = new QVBoxLayout(d);
        box->addWidget(pnlDepartmentOffice2);
        auto* grid = new QGridLayout;
        const auto add = [&](int ARow, int AColumn, const char* AName, const QString& AText, QWidget* AEdit) {
            grid->addWidget(label(AName, AText, AEdit), ARow, AColumn * 2);
            grid->addWidget(AEdit, ARow, AColumn * 2 + 1);
        };
        add(0, 0, "lblChief", QStringLiteral("Superv&isor:"), edtChief);
        add(0, 1, "lblAssistant", QStringLiteral("&Assistant:"), edtAssistant);
        add(1, 0, "lblGender", QStringLiteral("&Gender:"), cboGender);
        add(1, 1, "lblNickname", QStringLiteral("&Nickname:"), edtNickname);
        add(2, 0, "lblBirthday", QStringLiteral("&Birthday:"), edtBirthday);
        grid->addWidget(cbRemindBirthday, 2, 2, 1, 2);
        add(3, 0, "lblAnniversary", QStringLiteral("Annive&rsary:"), edtAnniversary);
        grid->addWidget(cbRemindAnniversary, 3, 2, 1, 2);
        add(4, 0, "lblSpouse", QStringLiteral("&Spouse:"), edtSpouse);
        add(4, 1, "lblFamily", QStringLiteral("&Children:"), edtFamily);
        add(5, 0, "lblHobby", QStringLiteral("&Hobbies:"), edtHobby);
        add(5, 1, "lblSpecialty", QStringLiteral("Spe&cialty:"), edtSpecialty);
        add(6, 0, "lblStrength", QStringLiteral("Strengths&:"), edtStrength);
        add(6, 1, "lblSalutation", QStringLiteral("Sa&lutation:"), edtSalutation);
        add(7, 0, "lblPersonality", QStringLiteral("&Personality:"), edtPersonality);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        box->addLayout(grid);
        // Whether the frame exists is decided once, while the page is built. With no manager or no
        // custom field for contacts the pointer stays unset, and a stretch fills the room instead;
        // the later uses of the frame test for this.
        const TCustomFieldManager* customFields = TCustomFieldManager::Sole(false);
        if (customFields && customFields->Exists(AsInfoClass(TContact::ClassType())->InfoTypeID())) {
            FCustomFieldsFrame = new TInfoCustomFieldsFrame<TContact>(d);
            box->addSpacing(12 - box->spacing());
            box->addWidget(FCustomFieldsFrame, 1);
        } else {
            box->addStretch(1);
        }
    }
    pcMain->addTab(tsDetails, QStringLiteral("Details"));

    // Photos page ----------------------------------------------------------------------------------------------
    tsPhotos = Named(new QWidget, "tsPhotos");
    tbPhotos = Named(new QToolBar(tsPhotos), "tbPhotos");
    // Each action belongs to the form, sits on the photo tool bar and calls its handler through
    // Application::Guarded, like the other commands of the editor.
    const auto photoAction = [this](const char* AName, const QString& AText, void (TEditContactForm::*AHandler)()) {
        auto* action = new QAction(AText, this);
        action->setObjectName(QLatin1String(AName));
        tbPhotos->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, AHandler] { Application::Guarded([&] { (this->*AHandler)(); }); });
        return action;
    };
    actPhotoPrevious = photoAction("actPhotoPrevious", QStringLiteral("&Previous"), &TEditContactForm::PhotoPrevious);
    actPhotoNext = photoAction("actPhotoNext", QStringLiteral("Ne&xt"), &TEditContactForm::PhotoNext);
    actPhotoAdd = photoAction("actPhotoAdd", QStringLiteral("&Add"), &TEditContactForm::PhotoAdd);
    actPhotoDelete = photoAction("actPhotoDelete", QStringLiteral("&Delete"), &TEditContactForm::PhotoDelete);
    actPhotoBestFit = photoAction("actPhotoBestFit", QStringLiteral("&Best Fit"), &TEditContactForm::PhotoBestFit);
    actPhotoActualSize =
        photoAction("actPhotoActualSize", QStringLiteral("Act&ual Size"), &TEditContactForm::PhotoActualSize);
    sbPhoto = Named(new QScrollArea(tsPhotos), "sbPhoto");
    imgPhoto = Named(new QLabel, "imgPhoto");
    // The label draws its picture at its own size, so best fit needs only to let the scroll area
    // size the label. Without this the picture would keep its natural size in a larger or smaller
    // label.
    imgPhoto->setScaledContents(true);
    // An explicitly hidden label is the sign for "no picture". PlacePhoto and UpdatePhotoActions
    // ask isHidden(), which stays right even while the Photos page itself is not on screen.
    imgPhoto->hide();
    sbPhoto->setWidget(imgPhoto);
    sbPhoto->setWidgetResizable(false);
    // The viewport's resize events reach eventFilter, which places the picture again, because
    // whether it fits and may be centred depends on the viewport's size.
    sbPhoto->viewport()->installEventFilter(this);
    edtPhotoComment = Named(new QLineEdit(tsPhotos), "edtPhotoComment");
    {
        auto* box = new QVBoxLayout(tsPhotos);
        box->addWidget(tbPhotos);
        box->addWidget(sbPhoto, 1);
        auto* row = new QHBoxLayout;
        row->addWidget(label("lblPhotoComment", QStringLiteral("Co&mment:"), edtPhotoComment));
        row->addWidget(edtPhotoComment, 1);
        box->addLayout(row);
    }
    // The tab's index, 2 after General and Details, is kept and compared in PageChanged and
    // UpdateAllFieldsFrame. A tab put in front of it later would make the stored number point at
    // another page.
    FPhotosPage = pcMain->addTab(tsPhotos, QStringLiteral("Photos"));

    // The activities page stays hidden: the editor offers no activities list.
    tsActivities = Named(new QWidget, "tsActivities");
    pcMain->addTab(tsActivities, QStringLiteral("Activities"));
    tsAllFields = Named(new QWidget, "tsAllFields");
    (new QVBoxLayout(tsAllFields))->setContentsMargins(0, 0, 0, 0);
    pcMain->addTab(tsAllFields, QStringLiteral("All Fields"));
    tsComment = Named(new QWidget, "tsComment");
    edtComment2 = Named(new TqxDBRichViewEdit(tsComment), "edtComment2");
    (new QVBoxLayout(tsComment))->addWidget(edtComment2);
    pcMain->addTab(tsComment, QStringLiteral("Comment"));

    // Bindings -------------------------------------------------------------------------------------------------
    for (TqxDBRichViewEdit* edit : {edtComment1, edtComment2})
        edit->SetDataField(CommentField);
    // These controls keep one column for their whole life. C_FullName, C_Department and C_Office
    // appear twice because two controls stand for each of them, and the name layout decides which
    // of the two is visible.
    const std::pair<QWidget*, const char*> fixed[] = {{edtLastName, "C_LastName"},
                                                      {edtFirstName, "C_FirstName"},
                                                      {edtFullName, "C_FullName"},
                                                      {cboFullName, "C_FullName"},
                                                      {edtCompany, "C_Company"},
                                                      {edtWorkPosition, "C_JobTitle"},
                                                      {edtDepartment1, "C_Department"},
                                                      {edtOffice1, "C_Office"},
                                                      {edtDepartment2, "C_Department"},
                                                      {edtOffice2, "C_Office"},
                                                      {edtChief, "C_Supervisor"},
                                                      {edtAssistant, "C_Assistant"},
                                                      {cbRemindBirthday, "C_RemindBirthday"},
                                                      {cbRemindAnniversary, "C_RemindAnniversary"},
                                                      {edtSpouse, "C_Spouse"},
                                                      {edtFamily, "C_Family"},
                                                      {edtHobby, "C_Hobby"},
                                                      {edtSpecialty, "C_Specialty"},
                                                      {edtNickname, "C_Nickname"},
                                                      {edtStrength, "C_Strength"},
                                                      {edtSalutation, "C_Salutation"},
                                                      {edtPersonality, "C_Personality"}};
    for (const auto& [control, field] : fixed)
        BindInfoControl(control, QLatin1String(field));
    // Each entry names a selector, the box it steers and the columns in the order of the
    // selector's items. The item index picks the column directly, so for the faxes item 1, "Home
    // Fax", must meet C_HomeFax at position 1.
    FSelectorBoxes = {
        {cboBusinessPhoneType, edtBusinessPhone, Columns("C_BusinessPhone", 4)},
        {cboHomePhoneType, edtHomePhone, Columns("C_HomePhone", 4)},
        {cboMobileOrPagerType, edtMobile, Columns("C_Mobile", 4)},
        {cboEmailType, edtEmail, Columns("C_Email", 4)},
        {cboIMType, edtIM, Columns("C_IM", 4)},
        {cboFaxType, edtFax, {QStringLiteral("C_BusinessFax"), QStringLiteral("C_HomeFax")}},
        {cboWebPageType, edtWebPage, {QStringLiteral("C_BusinessWebPage"), QStringLiteral("C_PersonalWebPage")}}};
    // One selector steers five boxes here. For "City" the pair becomes C_BusinessCity and
    // C_HomeCity; business must come first, since ShowsHomeAddress takes index 1 for home.
    const std::pair<QWidget*, const char*> addressBoxes[] = {
        {mmStreet, "Street"}, {cboCity, "City"}, {cboState, "State"}, {edtZipcode, "Zipcode"}, {cboCountry, "Country"}};
    for (const auto& [box, part] : addressBoxes)
        FSelectorBoxes.push_back(
            {cboAddressType,
             box,
             {QStringLiteral("C_Business") + QLatin1String(part), QStringLiteral("C_Home") + QLatin1String(part)}});
    // Links hold on to a data set, so each time the base reports another one the controls are
    // bound anew.
    connect(this, &TEditInfoBaseForm::InfoDataSetChanged, this, &TEditContactForm::BindControls);
    // These are the controls whose columns have reactions in RegisterFieldReactions. Posting them
    // as soon as the user finishes keeps the name, state and city lists and the zip code in step;
    // otherwise they would wait for a later post.
    for (QWidget* control : std::initializer_list<QWidget*>{edtFirstName, edtLastName, cboCountry, cboState, cboCity})
        PostOnFinish(control);

    // Reactions ------------------------------------------------------------------------------------------------
    const auto guarded = [this](void (TEditContactForm::*AHandler)()) {
        return [this, AHandler] { Application::Guarded([this, AHandler] { (this->*AHandler)(); }); };
    };
    for (QComboBox* selector : {cboBusinessPhoneType, cboHomePhoneType, cboMobileOrPagerType, cboEmailType, cboIMType,
                                cboFaxType, cboWebPageType, cboAddressType})
        connect(selector, &QComboBox::currentIndexChanged, this,
                [this, selector] { Application::Guarded([this, selector] { SelectorChanged(selector); }); });
    connect(chkIsMailingAddress, &QCheckBox::toggled, this,
            [this](bool AChecked) { Application::Guarded([this, AChecked] { MailingAddressToggled(AChecked); }); });
    connect(btnEmail, &QPushButton::clicked, this, guarded(&TEditContactForm::SendMail));
    connect(btnWebPage, &QPushButton::clicked, this, guarded(&TEditContactForm::OpenWebPage));
    connect(pcMain, &QTabWidget::currentChanged, this,
            [this](int AIndex) { Application::Guarded([this, AIndex] { PageChanged(AIndex); }); });

    actNewContactFromSameCompany = new QAction(QStringLiteral("New C&ontact from the Same Company"), this);
    actNewContactFromSameCompany->setObjectName(QStringLiteral("actNewContactFromSameCompany"));
    actSaveAndNewContactFromSameCompany =
        new QAction(QStringLiteral("Save and Ne&w Contact from the Same Company"), this);
    actSaveAndNewContactFromSameCompany->setObjectName(QStringLiteral("actSaveAndNewContactFromSameCompany"));
    connect(actNewContactFromSameCompany, &QAction::triggered, this,
            guarded(&TEditContactForm::NewContactFromSameCompany));
    connect(actSaveAndNewContactFromSameCompany, &QAction::triggered, this,
            guarded(&TEditContactForm::SaveAndNewContactFromSameCompany));
    // Both commands go in front of the delete item. If the menu is not found they still exist as
    // actions of the form, so code that sets their visibility needs no check.
    if (auto* file = MainMenu()->findChild<QMenu*>(QStringLiteral("siFile")))
        file->insertActions(actFileDelete, {actNewContactFromSameCompany, actSaveAndNewContactFromSameCompany});

    // From here on OptionsModified can be called; the destructor takes the form off the list
    // again, so no notice reaches a destroyed editor.
    TOptionsNotificationMgr::Sole().AttachObserver(this);
}

TEditContactForm::~TEditContactForm()
{
    // The contact may be freed by the base's part of the destruction: this part must not hear of its fields.
    UnRegisterFieldReactions();
    // The manager is asked for in a way that may give null, and there is then nothing to detach
    // from.
    if (TOptionsNotificationMgr* mgr = TOptionsNotificationMgr::Sole(false))
        mgr->DetachObserver(this);
    // The lists are read from the boxes themselves. That works here because child widgets are
    // destroyed only later, in the base part of the destruction.
    SaveRecentLists();
}

TInfoClass TEditContactForm::GetInfoClass() { return AsInfoClass(TContact::ClassType()); }

// Bindings ------------------------------------------------------------------------------------------------------

void TEditContactForm::BindControls(TqxDataSet* ADataSet)
{
    // The dates bind two columns each, the day and its calendar. Passing null is allowed: the
    // selector boxes then lose their links and get no new ones. Controls bound through
    // BindInfoControl are not touched here.
    edtBirthday->SetDataSourceOfDate(ADataSet);
    edtBirthday->SetDataSourceOfCalendar(ADataSet);
    edtAnniversary->SetDataSourceOfDate(ADataSet);
    edtAnniversary->SetDataSourceOfCalendar(ADataSet);
    cboGender->SetDataSource(ADataSet);
    edtComment1->SetDataSource(ADataSet);
    edtComment2->SetDataSource(ADataSet);
    for (const TSelectorBox& box : FSelectorBoxes)
        BindSelectorBox(box, ADataSet);
}

void TEditContactForm::BindSelectorBox(const TSelectorBox& ABox, TqxDataSet* ADataSet)
{
    // What was typed under the old column stays in it.
    if (TqxFieldLink* old = TqxFieldLink::Of(ABox.Box)) {
        old->UpdateRecord();
        delete old;
    }
    // No selection, index -1, counts as the first column, and an index past the end as the last.
    // With the business phone selector on item 2 the box is linked to C_BusinessPhone3.
    const int index = std::clamp(int(ABox.Selector->currentIndex()), 0, int(ABox.Fields.size()) - 1);
    if (ADataSet)
        new TqxFieldLink(ABox.Box, ADataSet, ABox.Fields.at(index));
}

void TEditContactForm::SelectorChanged(QComboBox* ASelector)
{
    // Every entry of the selector is taken, not just the first: the address selector has five of
    // them.
    for (const TSelectorBox& box : FSelectorBoxes)
        if (box.Selector == ASelector)
            BindSelectorBox(box, InfoDataSet());
    // The lists come after the rebinding, since RefillList keeps whatever text its box holds at
    // that moment. The state and city lists belong to the country of the address now shown, and
    // the mailing tick is about that address too.
    if (ASelector == cboAddressType && FContact) {
        UpdateMailingAddressBox();
        RefillStates();
        RefillCities();
    }
}

void TEditContactForm::PostEditValues()
{
    // The selector boxes are linked by this class and not through BindInfoControl, so their texts
    // are posted here after the base's own step. A box without a link, as when no data set is
    // bound, is skipped.
    TEditInfoBaseForm::PostEditValues();
    for (const TSelectorBox& box : FSelectorBoxes)
        if (TqxFieldLink* link = TqxFieldLink::Of(box.Box))
            link->UpdateRecord();
    // The photo comment has no link to a column and must be taken over by hand. An index of -1
    // means no photo has been shown for this contact, so the edit's text belongs to none.
    if (FContact && FCurrPhotoIndex >= 0)
        TakePhotoComment();
}

void TEditContactForm::FreeInfoObject()
{
    // Everything that points at the contact lets go before the base frees it. The reactions come
    // first, because unregistering them still needs FContact.
    UnRegisterFieldReactions();
    // The links are deleted without UpdateRecord, unlike in BindSelectorBox, so nothing is posted
    // from here; whoever wants the typed text kept calls PostEditValues beforehand. Deleting a
    // null link does nothing.
    for (const TSelectorBox& box : FSelectorBoxes)
        delete TqxFieldLink::Of(box.Box);
    // Cleared before the base's step, so a handler that runs during it finds no contact and
    // returns.
    FContact = nullptr;
    fraContactsCategories->SetDataSource(nullptr);
    fraContactsCategories->SetInfoObject(nullptr);
    TEditInfoBaseForm::FreeInfoObject();
}

// The base's virtual steps ---------------------------------------------------------------------------------------

void TEditContactForm::AppLanguageChanged()
{
    TEditInfoBaseForm::AppLanguageChanged();
    // The titles come from the file's options, with a numbered fallback, and are set again after
    // the base has handled the language.
    ApplyIMTitles();
}

// Both edits show the comment column, one on the General page and one on its own page.
// ApplyUserRights goes through the same list, so an edit added here is also made read-only there.
QList<TqxDBRichViewEdit*> TEditContactForm::GetRichViewEdits() { return {edtComment1, edtComment2}; }

void TEditContactForm::InitActions()
{
    // The layout is applied before the lists are filled. The region manager must exist before the
    // countries are asked for; the state and city refills simply return while it is missing.
    // Countries are filled once, as they depend on no record.
    TEditInfoBaseForm::InitActions();
    ApplyNameLayout();
    ApplyAddressOrder();
    LoadRecentLists();
    FRegionManager = std::make_unique<TRegionManager>();
    RefillList(cboCountry, ListOf([this](TStrings& AItems) { FRegionManager->GetCountries(AItems); }), true);
    ApplyIMTitles();
    TStringList genders;
    TContactUtils::FillGenderList(genders);
    // The object attached to each string is handed on as the item's value, so the list's texts and
    // values stay paired by index.
    for (int i = 0; i < genders.Count(); ++i)
        cboGender->Properties()->AddItem(genders.Get(i), TStringsUtils::GetObject(genders, i), -1);
    // The form opens on another page, so the photo keys are taken off at once; "&Delete" would
    // otherwise share its key with "&Department:". PageChanged puts them back when the Photos page
    // is entered.
    TqxDxBarUtils::StripHotKey(tbPhotos);
}

void TEditContactForm::LoadRecentLists()
{
    // Both department boxes get the same list because either can be the visible one. The items
    // keep the order in which they were stored, hence no sorting.
    const std::pair<const QString*, QList<QComboBox*>> lists[] = {
        {&TMRUItemsManager::MRUSalutations, {edtSalutation}},
        {&TMRUItemsManager::MRUCompanies, {edtCompany}},
        {&TMRUItemsManager::MRUWorkPositions, {edtWorkPosition}},
        {&TMRUItemsManager::MRUDepartments, {edtDepartment1, edtDepartment2}}};
    for (const auto& [kind, combos] : lists) {
        QStringList items;
        TMRUItemsManager::LoadMRUItems(*kind, items);
        for (QComboBox* combo : combos)
            RefillList(combo, items, false);
    }
}

void TEditContactForm::SaveRecentLists()
{
    // Only the first department box is saved, since RefreshAfterSave puts the saved text into both
    // department boxes.
    const std::pair<const QString*, QComboBox*> lists[] = {{&TMRUItemsManager::MRUSalutations, edtSalutation},
                                                           {&TMRUItemsManager::MRUCompanies, edtCompany},
                                                           {&TMRUItemsManager::MRUWorkPositions, edtWorkPosition},
                                                           {&TMRUItemsManager::MRUDepartments, edtDepartment1}};
    for (const auto& [kind, combo] : lists) {
        // Each list is tried on its own, so one failure does not cost the others. As this runs
        // from the destructor, an Exception that got out would end the program; it is logged
        // instead.
        try {
            TMRUItemsManager::SaveMRUItems(*kind, ItemsOf(combo), true);
        } catch (const Exception& e) {
            qCWarning(lcEditors) << "the recent" << *kind << "were not saved:" << e.Message();
        }
    }
}

void TEditContactForm::UpdateAllFieldsFrame()
{
    TEditInfoBaseForm::UpdateAllFieldsFrame();
    // Done while FContact still points at the contact the reactions were registered with. Calling
    // this method twice for one contact would otherwise leave each reaction registered twice.
    UnRegisterFieldReactions();
    // The cast relies on GetInfoClass, which names TContact as the class this editor works on.
    FContact = static_cast<TContact*>(InfoObject());
    if (!FContact)
        return;
    if (FContact->IsNew()) {
        // A country already present is left alone. The function giving the user's language may be
        // unset and the language may have no country; in both cases the address stays empty.
        // Otherwise the home and business addresses get the same country.
        if (FContact->HomeCountry().isEmpty() && FRegionManager) {
            const auto& langID = TqxLanguageEnvironment::Current().UserDefaultLangID;
            const QString country = langID ? FRegionManager->GetCountryByLangID(langID()) : QString();
            if (!country.isEmpty()) {
                FContact->SetHomeCountry(country);
                FContact->SetBusinessCountry(country);
            }
        }
        FContact->SetMailingAddressType(TOptions::Sole().DefaultMailingAddressType());
    }
    // Registered only after the defaults are written, so setting the countries does not run the
    // handlers. The lists are refilled once, further down, instead.
    RegisterFieldReactions();
    if (FCustomFieldsFrame)
        FCustomFieldsFrame->SetInfoObject(FContact);
    fraContactsCategories->SetInfoObject(FContact);
    fraContactsCategories->SetDataSource(InfoDataSet());
    // No photo has been shown for this contact yet. Resetting the index also keeps the comment
    // text left from an earlier contact from being taken for one of this contact's photos.
    FCurrPhotoIndex = -1;
    {
        // While the selectors are set, SelectorChanged must stay quiet, or each would rebind its
        // boxes in turn. The blockers end with this block, and BindControls then binds all boxes
        // once, by the final indexes; without that call they would stay on the columns chosen
        // before.
        const QSignalBlocker blockers[] = {QSignalBlocker(cboAddressType),   QSignalBlocker(cboBusinessPhoneType),
                                           QSignalBlocker(cboHomePhoneType), QSignalBlocker(cboMobileOrPagerType),
                                           QSignalBlocker(cboEmailType),     QSignalBlocker(cboFaxType),
                                           QSignalBlocker(cboWebPageType),   QSignalBlocker(cboIMType)};
        // A contact without a mailing address opens on the business address, as only matHome gives
        // index 1.
        cboAddressType->setCurrentIndex(FContact->MailingAddressType() == matHome ? 1 : 0);
        for (QComboBox* selector : {cboBusinessPhoneType, cboHomePhoneType, cboMobileOrPagerType, cboEmailType})
            selector->setCurrentIndex(0);
        // Home fax is preselected only when it is the one filled in. Business empty and home "555"
        // gives 1; both filled or both empty gives 0. The web page follows the same rule.
        cboFaxType->setCurrentIndex(FContact->BusinessFax().isEmpty() && !FContact->HomeFax().isEmpty() ? 1 : 0);
        cboWebPageType->setCurrentIndex(
            FContact->BusinessWebPage().isEmpty() && !FContact->PersonalWebPage().isEmpty() ? 1 : 0);
        const QString ims[] = {FContact->IM(), FContact->IM2(), FContact->IM3(), FContact->IM4()};
        const auto firstIM =
            std::find_if(std::begin(ims), std::end(ims), [](const QString& AIM) { return !AIM.isEmpty(); });
        // The first filled address is shown. With IM and IM2 empty and IM3 filled the index is 2,
        // which BindControls turns into C_IM3; with all four empty it is 0.
        cboIMType->setCurrentIndex(firstIM == std::end(ims) ? 0 : int(firstIM - std::begin(ims)));
    }
    BindControls(InfoDataSet());
    // These follow BindControls because refilling a list keeps the text its box has, which by now
    // should be this contact's.
    RefillFullNames();
    RefillStates();
    RefillCities();
    UpdateMailingAddressBox();
    UpdatePhotoActions();
    // Built and tested on its own, the activities list has no page here.
    pcMain->setTabVisible(pcMain->indexOf(tsActivities), false);
    // If the Photos page is already in front, no page change will come to load the first photo, so
    // it is shown here.
    if (pcMain->currentIndex() == FPhotosPage)
        ShowPhoto(0);
}

void TEditContactForm::RefreshAfterSave()
{
    TEditInfoBaseForm::RefreshAfterSave();
    // The recent lists learn what was saved; the boxes keep their texts.
    for (QComboBox* combo : {edtSalutation, edtCompany, edtWorkPosition, edtDepartment1, edtDepartment2}) {
        // Both department boxes learn the text, whichever was used, so the two lists remain alike.
        // The blocker keeps the change of the list from being heard as a choice by the user.
        const QSignalBlocker blocker(combo);
        TcxUtils::SetTextForMRUEdit(combo, combo->currentText());
    }
}

void TEditContactForm::RegisterFieldReactions()
{
    // A reaction is the pair of this form and one method, and RegisterFieldReactions and
    // UnRegisterFieldReactions must name the same fields with the same methods. An entry left out
    // of the second would still call a form that is gone.
    const auto reg = [this](const char* AField, void (TEditContactForm::*AProc)()) {
        FContact->RegisterFieldOnChange(QLatin1String(AField), TFieldOnChangeProc(this, AProc));
    };
    reg("C_FirstName", &TEditContactForm::NameFieldChanged);
    reg("C_LastName", &TEditContactForm::NameFieldChanged);
    // Both addresses report to the same three handlers, giving C_BusinessCountry, C_HomeCountry
    // and so on. The handlers do not learn which column changed; they work on the address that is
    // shown.
    for (const char* prefix : {"C_Business", "C_Home"}) {
        reg(QByteArray(prefix).append("Country").constData(), &TEditContactForm::CountryFieldChanged);
        reg(QByteArray(prefix).append("State").constData(), &TEditContactForm::StateFieldChanged);
        reg(QByteArray(prefix).append("City").constData(), &TEditContactForm::CityFieldChanged);
    }
    FReactionsRegistered = true;
}

void TEditContactForm::UnRegisterFieldReactions()
{
    // The flag makes repeated calls harmless. The destructor, FreeInfoObject and
    // UpdateAllFieldsFrame all call this without knowing whether another has done so already.
    if (!FReactionsRegistered || !FContact)
        return;
    const auto unreg = [this](const char* AField, void (TEditContactForm::*AProc)()) {
        FContact->UnRegisterFieldOnChange(QLatin1String(AField), TFieldOnChangeProc(this, AProc));
    };
    unreg("C_FirstName", &TEditContactForm::NameFieldChanged);
    unreg("C_LastName", &TEditContactForm::NameFieldChanged);
    for (const char* prefix : {"C_Business", "C_Home"}) {
        unreg(QByteArray(prefix).append("Country").constData(), &TEditContactForm::CountryFieldChanged);
        unreg(QByteArray(prefix).append("State").constData(), &TEditContactForm::StateFieldChanged);
        unreg(QByteArray(prefix).append("City").constData(), &TEditContactForm::CityFieldChanged);
    }
    FReactionsRegistered = false;
}

QWidget* TEditContactForm::GetInitialFocusControl()
{
    // Asks the same two options as ApplyNameLayout, so the focus goes to the first name box that
    // is actually visible. A change of the rules in one place belongs in the other.
    const TOptions& options = TOptions::Sole();
    if (options.EnterContactNameKind() == ecnkEnterFullName)
        return edtFullName;
    return options.EnterPartialNameOrder() == epnoLastNameFirstName ? edtLastName : edtFirstName;
}

void TEditContactForm::ApplyUserRights()
{
    TEditInfoBaseForm::ApplyUserRights();
    // Without a contact nothing can be edited. Opening a new contact for the same company asks
    // only for the general right to edit data, since this contact is not changed by it, while
    // saving first needs the right to this very contact.
    const bool canEdit = FContact && TUserRights::CanEditInfoObject(FContact, false);
    actNewContactFromSameCompany->setVisible(TUserRights::CanEditData());
    for (QAction* action : {actSaveAndNewContactFromSameCompany, actPhotoAdd, actPhotoDelete})
        action->setVisible(canEdit);
    // This box is tied to no column; its handler writes to the contact directly. It therefore has
    // to be locked here.
    chkIsMailingAddress->setEnabled(canEdit);
    if (FCustomFieldsFrame)
        FCustomFieldsFrame->SetReadOnly(!canEdit);
    for (TqxDBRichViewEdit* edit : GetRichViewEdits())
        edit->SetReadOnly(!canEdit);
}

void TEditContactForm::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    if (!AModifiedOptionsKinds.Contains(okContact))
        return;
    // All three can run any number of times: the name row is emptied before it is filled, the
    // address captions are found again by name, and the titles are merely overwritten.
    ApplyNameLayout();
    ApplyAddressOrder();
    ApplyIMTitles();
}

// Layout ------------------------------------------------------------------------------------------------------

void TEditContactForm::ApplyNameLayout()
{
    const TOptions& options = TOptions::Sole();
    const bool fullName = options.EnterContactNameKind() == ecnkEnterFullName;
    // Reaches the row the constructor left empty in the first grid cell, by position; see the
    // order in which the General page is laid out.
    auto* top = static_cast<QGridLayout*>(tsGeneral->layout()->itemAt(0)->layout());
    auto* row = static_cast<QHBoxLayout*>(top->itemAtPosition(0, 0)->layout());
    // takeAt hands over the layout item, which has to be deleted by the caller. The widget inside
    // is not deleted with it and can be added again below.
    while (row->count() > 0)
        delete row->takeAt(0);
    QList<QWidget*> order;
    if (fullName) {
        // One caption serves both full name controls, so its key has to be pointed at the one
        // being shown.
        lblFullName->setBuddy(edtFullName);
        order = {lblFullName, edtFullName};
    } else {
        lblFullName->setBuddy(cboFullName);
        order = options.EnterPartialNameOrder() == epnoLastNameFirstName
                    ? QList<QWidget*>{lblLastName, edtLastName, lblFirstName, edtFirstName}
                    : QList<QWidget*>{lblFirstName, edtFirstName, lblLastName, edtLastName};
        order << lblFullName << cboFullName;
    }
    for (QWidget* widget : order)
        row->addWidget(widget, qobject_cast<QLabel*>(widget) ? 0 : 1);
    // Everything left out of the order is hidden. Such a control is no longer in the layout and
    // would otherwise stay visible at its old place.
    for (QWidget* widget : std::initializer_list<QWidget*>{lblLastName, edtLastName, lblFirstName, edtFirstName,
                                                           cboFullName, edtFullName})
        widget->setVisible(order.contains(widget));
    lblFullName->setVisible(true);
    // Entering the full name directly leaves room on this page for department and office. With
    // separate name parts they move to the Details page, so one of the two pairs is shown and
    // never both.
    for (QWidget* widget : std::initializer_list<QWidget*>{lblDepartment1, edtDepartment1, lblOffice1, edtOffice1})
        widget->setVisible(fullName);
    pnlDepartmentOffice2->setVisible(!fullName);
    // The tab order follows what is shown.
    QWidget* previous = nullptr;
    for (QWidget* widget : order)
        if (!qobject_cast<QLabel*>(widget)) {
            if (previous)
                setTabOrder(previous, widget);
            previous = widget;
        }
    // Every order built above holds at least one control that is not a label, so previous is set
    // by now. The chain goes on to the company box in both layouts.
    setTabOrder(previous, edtCompany);
}

void TEditContactForm::ApplyAddressOrder()
{
    // GetPart turns a position into an index of the three arrays below: 0 street, 1 city, 2 state,
    // 3 zip code, 4 country. If it gives 4 for position 0, the country goes into grid row 1. The
    // arrays must keep the same order among themselves.
    const TEnterAddressOrder order(TOptions::Sole().EnterAddressOrder());
    QWidget* const boxes[] = {mmStreet, cboCity, cboState, edtZipcode, cboCountry};
    const char* const names[] = {"lblStreet", "lblCity", "lblState", "lblZipcode", "lblCountry"};
    const QString captions[] = {QStringLiteral("St&reet:"), QStringLiteral("Cit&y:"), QStringLiteral("St&ate:"),
                                QStringLiteral("&Zip code:"), QStringLiteral("Country&/Region:")};
    auto* middle = static_cast<QHBoxLayout*>(tsGeneral->layout()->itemAt(1)->layout());
    auto* address = static_cast<QGridLayout*>(middle->itemAt(0)->layout());
    // Tab goes from the address selector to the mailing tick and then through the five boxes in
    // their chosen order, although the tick stands below them.
    QWidget* previous = chkIsMailingAddress;
    setTabOrder(cboAddressType, chkIsMailingAddress);
    for (int position = 0; position < 5; ++position) {
        const int part = order.GetPart(position);
        QWidget* box = boxes[part];
        // The captions are made on the first run and found by object name afterwards, so changing
        // the order in the options moves them and does not make new ones.
        auto* caption = tsGeneral->findChild<QLabel*>(QLatin1String(names[part]));
        if (!caption) {
            caption = Named(new QLabel(captions[part], tsGeneral), names[part]);
            caption->setBuddy(box);
        }
        // Both are taken out of the grid before they get their new row. On the first run they are
        // not in it yet, and removing them then does nothing.
        address->removeWidget(caption);
        address->removeWidget(box);
        address->addWidget(caption, position + 1, 0, Qt::AlignTop);
        address->addWidget(box, position + 1, 1);
        setTabOrder(previous, box);
        previous = box;
    }
}

void TEditContactForm::ApplyIMTitles()
{
    // The options object may be missing or be of another kind; the items are then called "IM 1",
    // "IM 2" and so on.
    TGlobalFileOptions* options = TGlobalFileOptions::Sole(false);
    const auto* global =
        options ? dynamic_cast<const TGlobalGeneralFileOptions*>(options->GeneralFileOptionsObj()) : nullptr;
    // Items count from 0 and titles from 1, hence i + 1. Only the texts change, so the chosen item
    // and the column bound to it stay as they are.
    for (int i = 0; i < TGlobalGeneralFileOptions::IMTitleCount; ++i)
        cboIMType->setItemText(i, global ? global->IMTitle(i + 1) : QStringLiteral("IM %1").arg(i + 1));
}

// Address ------------------------------------------------------------------------------------------------------

bool TEditContactForm::ShowsHomeAddress() const { return cboAddressType->currentIndex() == 1; }

// Gives the full column name for the visible address: "City" becomes C_HomeCity or C_BusinessCity.
// The names must agree with the columns listed for the address boxes in FSelectorBoxes.
QString TEditContactForm::ShownAddressField(const char* APart) const
{
    return (ShowsHomeAddress() ? QStringLiteral("C_Home") : QStringLiteral("C_Business")) + QLatin1String(APart);
}

void TEditContactForm::UpdateMailingAddressBox()
{
    // Without the blocker, showing the state would change it. With matHome stored and the business
    // address in view the tick is cleared, and MailingAddressToggled would answer that by storing
    // matNone.
    const QSignalBlocker blocker(chkIsMailingAddress);
    const TMailingAddressType type = FContact ? FContact->MailingAddressType() : matNone;
    chkIsMailingAddress->setChecked(ShowsHomeAddress() ? type == matHome : type == matBusiness);
}

void TEditContactForm::MailingAddressToggled(bool AChecked)
{
    if (!FContact)
        return;
    // A contact has one mailing address at most: ticking the box under the home address replaces a
    // business choice, and clearing it leaves none.
    FContact->SetMailingAddressType(AChecked ? (ShowsHomeAddress() ? matHome : matBusiness) : matNone);
}

void TEditContactForm::RefillFullNames()
{
    // The suggestions are built from the contact itself and keep the order they come in. The text
    // in the box stays, even if no suggestion equals it.
    if (FContact)
        RefillList(cboFullName,
                   ListOf([this](TStrings& AItems) { TContactFullNameMgr::FillFullNameList(*FContact, AItems); }),
                   false);
}

void TEditContactForm::RefillStates()
{
    if (!FContact || !FRegionManager)
        return;
    // The country comes from the record and not from the box, so typed text counts only once it
    // has been posted.
    const QString country = FContact->Str(ShownAddressField("Country").toLatin1().constData());
    RefillList(cboState, ListOf([&](TStrings& AItems) { FRegionManager->GetStates(country, AItems); }), true);
}

void TEditContactForm::RefillCities()
{
    if (!FContact || !FRegionManager)
        return;
    // Cities need both country and state, read from the record for the visible address. Changing
    // either therefore has to lead here.
    const QString country = FContact->Str(ShownAddressField("Country").toLatin1().constData());
    const QString state = FContact->Str(ShownAddressField("State").toLatin1().constData());
    RefillList(cboCity, ListOf([&](TStrings& AItems) { FRegionManager->GetCities(country, state, AItems); }), true);
}

void TEditContactForm::FillZipCode()
{
    if (!FContact || !FRegionManager)
        return;
    const auto value = [this](const char* APart) {
        return FContact->Str(ShownAddressField(APart).toLatin1().constData());
    };
    // A zip code that is already there is never replaced, so one typed by the user survives a
    // later change of city. One of blanks only counts as empty.
    if (!value("Zipcode").trimmed().isEmpty())
        return;
    const QString country = value("Country");
    const QString state = value("State");
    const QString city = value("City");
    // The lookup needs all three parts; with one missing nothing is asked and the field stays
    // empty.
    if (country.isEmpty() || state.isEmpty() || city.isEmpty())
        return;
    const QString zipCode = FRegionManager->GetZipCode(country, state, city);
    // Written to the record, not to the box. No reaction is registered for the zip code, so this
    // does not set off another round of handlers.
    if (!zipCode.isEmpty())
        FContact->SetStr(ShownAddressField("Zipcode").toLatin1().constData(), zipCode);
}

// Only the suggestions are renewed here; the full name itself is not changed by this handler.
void TEditContactForm::NameFieldChanged() { RefillFullNames(); }

void TEditContactForm::CountryFieldChanged()
{
    // From the general to the particular: states depend on the country, cities on country and
    // state. The zip code comes last, from the values in the record.
    RefillStates();
    RefillCities();
    FillZipCode();
}

void TEditContactForm::StateFieldChanged()
{
    RefillCities();
    FillZipCode();
}

void TEditContactForm::CityFieldChanged() { FillZipCode(); }

// Photos ------------------------------------------------------------------------------------------------------

void TEditContactForm::ShowPhoto(int AIndex)
{
    // An index outside the list is accepted and means that no photo is shown: picture and comment
    // are cleared. This is how an empty collection, index 0 of 0, and the deletion of the last
    // photo, index -1, are handled.
    FCurrPhotoIndex = AIndex;
    TContactPhotos* photos = FContact ? &FContact->Photos() : nullptr;
    const bool valid = photos && AIndex >= 0 && AIndex < photos->Count();
    QImage picture;
    // A photo that exists may still fail to give a picture. Its comment is then displayed but
    // cannot be edited, while deleting it remains possible, as that asks only for a valid index.
    const bool shown = valid && photos->GetPhoto(AIndex)->ShowPhoto(picture);
    imgPhoto->setPixmap(shown ? QPixmap::fromImage(picture) : QPixmap());
    imgPhoto->setVisible(shown);
    {
        const QSignalBlocker blocker(edtPhotoComment);
        edtPhotoComment->setText(valid ? photos->GetPhoto(AIndex)->Comment() : QString());
    }
    // Both calls read whether the picture label is hidden, so they must follow setVisible.
    PlacePhoto();
    UpdatePhotoActions();
}

void TEditContactForm::TakePhotoComment()
{
    // The caller must have made sure there is a contact. The index is checked again because it may
    // lie outside the list, as after ShowPhoto(0) without photos, and an unchanged comment is not
    // written.
    TContactPhotos& photos = FContact->Photos();
    if (FCurrPhotoIndex >= 0 && FCurrPhotoIndex < photos.Count() &&
        photos.GetPhoto(FCurrPhotoIndex)->Comment() != edtPhotoComment->text())
        photos.GetPhoto(FCurrPhotoIndex)->SetComment(edtPhotoComment->text());
}

void TEditContactForm::UpdatePhotoActions()
{
    // PhotosObject may be null, which counts as no photos. With 3 photos, index 0 allows only
    // next, 1 both directions and 2 only previous; index -1 switches off all three of previous,
    // next and delete.
    const int count = FContact && FContact->PhotosObject() ? FContact->PhotosObject()->Count() : 0;
    const int i = FCurrPhotoIndex;
    actPhotoPrevious->setEnabled(i > 0 && i < count);
    actPhotoNext->setEnabled(i >= 0 && i < count - 1);
    actPhotoDelete->setEnabled(i >= 0 && i < count);
    const bool shown = !imgPhoto->isHidden();
    for (QAction* action : {actPhotoBestFit, actPhotoActualSize})
        action->setEnabled(shown);
    edtPhotoComment->setEnabled(shown);
}

void TEditContactForm::PlacePhoto()
{
    if (imgPhoto->isHidden())
        return;
    const QSize area = sbPhoto->viewport()->size();
    // The scroll area now keeps the label at the size of its viewport, so later resizing needs no
    // further step here.
    if (FPhotoBestFit) {
        sbPhoto->setWidgetResizable(true);
        return;
    }
    // This has to be switched off before the label gets its natural size, or the scroll area would
    // go on setting the size itself.
    sbPhoto->setWidgetResizable(false);
    const QSize natural = imgPhoto->pixmap().size();
    imgPhoto->resize(natural);
    // Centred only when both sides fit. A picture of 800 by 400 in a view of 640 by 480 is too
    // wide, so it starts at the top left corner and is scrolled.
    sbPhoto->setAlignment(natural.width() <= area.width() && natural.height() <= area.height()
                              ? Qt::AlignCenter
                              : Qt::AlignLeft | Qt::AlignTop);
}

bool TEditContactForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // The event is only watched, not consumed: it goes on to the base, and the viewport still
    // handles its own resize.
    if (AWatched == sbPhoto->viewport() && AEvent->type() == QEvent::Resize)
        PlacePhoto();
    return TEditInfoBaseForm::eventFilter(AWatched, AEvent);
}

void TEditContactForm::PhotoPrevious()
{
    // The comment has to be stored first, since ShowPhoto replaces both the index it belongs to
    // and the text. That the neighbour exists is ensured by UpdatePhotoActions, which enables the
    // action only then.
    TakePhotoComment();
    ShowPhoto(FCurrPhotoIndex - 1);
}

void TEditContactForm::PhotoNext()
{
    TakePhotoComment();
    ShowPhoto(FCurrPhotoIndex + 1);
}

void TEditContactForm::PhotoAdd()
{
    if (!FContact)
        return;
    auto dialog = TDialogFactory::CreateOpenPictureDialog(this, QString());
    if (!dialog->Execute())
        return;
    // The comment of the photo shown so far is kept before the view moves to the new one, which is
    // expected at the end of the list. A cancelled dialog changes nothing.
    TakePhotoComment();
    FContact->Photos().Add(dialog->FileName);
    ShowPhoto(FContact->Photos().Count() - 1);
}

void TEditContactForm::PhotoDelete()
{
    TContactPhotos& photos = FContact->Photos();
    if (FCurrPhotoIndex < 0 || FCurrPhotoIndex >= photos.Count())
        return;
    photos.Delete(FCurrPhotoIndex);
    // The photo that moved into the place is shown, or the one before when the last was deleted.
    // Of 3 photos, deleting index 0 shows 0 again, deleting index 2 shows 1; deleting the only
    // photo gives -1 and clears the view.
    ShowPhoto(FCurrPhotoIndex >= photos.Count() ? FCurrPhotoIndex - 1 : FCurrPhotoIndex);
}

void TEditContactForm::PhotoBestFit()
{
    // The choice is kept in the flag and holds for the photos shown afterwards, until the other
    // size is chosen.
    FPhotoBestFit = true;
    PlacePhoto();
}

void TEditContactForm::PhotoActualSize()
{
    FPhotoBestFit = false;
    PlacePhoto();
}

// Pages and commands -----------------------------------------------------------------------------------------

void TEditContactForm::PageChanged(int AIndex)
{
    CloseRichViewDialogs();
    // The photo tool bar's accelerators act only on its page.
    if (FLastPage == FPhotosPage)
        TqxDxBarUtils::StripHotKey(tbPhotos);
    if (AIndex == FPhotosPage) {
        TqxDxBarUtils::UnStripHotKey(tbPhotos);
        // Photos are loaded on the first visit to the page. A later visit keeps the photo that was
        // in view, because its index is no longer negative.
        if (FCurrPhotoIndex < 0)
            ShowPhoto(0);
    }
    // Set last, since the test above needs the page being left, which the signal does not tell.
    FLastPage = AIndex;
}

void TEditContactForm::SendMail()
{
    // Takes what stands in the box for the type selected now, posted or not. An empty box does
    // nothing, and a failure is only logged, without the address.
    const QString address = edtEmail->text().trimmed();
    if (!address.isEmpty() && !TShellUtils::SendMailTo(address, QString(), QString()))
        qCWarning(lcEditors) << "no mail program took the address";
}

void TEditContactForm::OpenWebPage()
{
    const QString url = edtWebPage->text().trimmed();
    if (!url.isEmpty() && !TShellUtils::OpenURL(url))
        qCWarning(lcEditors) << "the web page was not opened";
}

TInitNewInfoObjectProc TEditContactForm::SameCompanyInit() const
{
    // A copy of what the new contact takes, so it does not depend on this editor's record afterwards.
    TDomainPtr<TContact> source = TDomainObject::Create<TContact>();
    // Only the business details are copied, together with the folder numbers; the returned
    // procedure uses these copies and never this editor.
    TContactUtils::CopyBusinessInfos(*FContact, *source);
    const QList<int> folders = FContact->Folders().IDs();
    // Shared ownership keeps the copied contact alive for as long as any copy of the returned
    // procedure exists.
    std::shared_ptr<TContact> shared = std::move(source);
    return [shared, folders](TEditInfoBaseForm&, TInfoObject& AInfoObject) {
        auto& contact = static_cast<TContact&>(AInfoObject);
        TContactUtils::CopyBusinessInfos(*shared, contact);
        // The new contact may already be in one of the folders, for example the one it was created
        // in, so each is added only if absent.
        for (int folder : folders)
            if (!contact.Folders().ContainsID(folder))
                contact.Folders().Add(folder);
    };
}

void TEditContactForm::NewContactFromSameCompany()
{
    if (!FContact)
        return;
    // Posted first, so that company details typed but not yet in the record are copied as well.
    // The contact is not saved by this command, and this editor stays on it.
    PostEditValues();
    ExecuteForNew(Owner(), TContact::ClassType(), SameCompanyInit(), FolderID());
}

void TEditContactForm::SaveAndNewContactFromSameCompany()
{
    if (!FContact)
        return;
    PostEditValues();
    // Taken while FContact is still the contact being left, because NewInfo below gives this
    // editor a new one. If saving does not succeed, the editor stays with the present contact and
    // the copy is dropped.
    const TInitNewInfoObjectProc init = SameCompanyInit();
    if (!SaveData())
        return;
    NewInfo(FolderID(), init);
}
