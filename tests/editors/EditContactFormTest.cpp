// The contact editor on a data file with a small region file of its own: the name typed in parts gives the full
// name, the selectors and the address block rebind their boxes, a chosen city fills an empty zip code, and a new
// contact of the same company takes the business fields; the mail and web buttons open only safe links, and the
// photo album steps through its photos.

#include "EditorsTestFixture.h"
#include "../records/CalendarTestSupport.h"

#include "Contact.h"
#include "CustomFieldManager.h"
#include "EditContactForm.h"
#include "EditorsRegistration.h"
#include "InfoAllFieldsFrame.h"
#include "Options.h"
#include "qxDBDateEdit.h"
#include "RegionManager.h"
#include "qxFieldValue.h"
#include "qxForms.h"
#include "qxShellUtils.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QStyle>
#include <QTest>

namespace {

// Items of a country name its regions; Items of a region run in groups of three that begin with a
// city and its zip code. "Oslo,0150,22,Blindern,0316,22" is thus two cities, Oslo with 0150 and
// Blindern with 0316. Sweden is there with no regions. The zip codes checked below come from this
// text.
const QByteArray RegionInfo = "[Country/Region]\r\nItems=Norway,Sweden\r\n"
                              "[Norway]\r\nCountry/Region Code=47\r\nLangID=1044\r\nItems=Oslo County,Vestland\r\n"
                              "[Oslo County]\r\nItems=Oslo,0150,22,Blindern,0316,22\r\n"
                              "[Vestland]\r\nItems=Bergen,5003,55\r\n"
                              "[Sweden]\r\nCountry/Region Code=46\r\nLangID=1053\r\nItems=\r\n";

// Drives real contact editors through their boxes and actions, then checks the contact behind the
// form or a copy loaded again by key. The editors are top-level windows that the tests hold by
// reference; TearDown finds and deletes those still open, so a test need not do so.
class EditContactFormTest : public EditorsTest::EditorsFixture {
protected:
    void SetUp() override
    {
        EditorsFixture::SetUp();
        // Written before a form is made, so that the region lists are filled from this small file.
        TestSupport::WriteFile(EnglishFolder() + QStringLiteral("RegionInfo.ini"), RegionInfo);
        // Open and OpenNew look the form class up by the contact's class, so the registration must
        // come before them.
        RegisterEditors();
    }
    void TearDown() override
    {
        // Collected first and deleted afterwards. If deleting one form takes another with it, its
        // QPointer turns null and the delete does nothing, where a plain pointer would dangle.
        QList<QPointer<TEditContactForm>> forms;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TEditContactForm*>(window))
                forms << form;
        for (const QPointer<TEditContactForm>& form : forms)
            delete form.data();
        EditorsFixture::TearDown();
    }

    // Shows the form as well, because isVisible on a box is false while its window is hidden.
    static TEditContactForm* Made(TEditInfoBaseForm* AForm)
    {
        auto* form = qobject_cast<TEditContactForm*>(AForm);
        EXPECT_NE(form, nullptr);
        form->show();
        return form;
    }
    // Edits a stored contact, so the key must come from a contact already saved.
    static TEditContactForm& Open(int AContactID)
    {
        return *Made(TEditInfoBaseForm::CreateForEdit(TEditInfoBaseForm::GetEditInfoFormClass(TContact::ClassType()),
                                                      nullptr, AContactID));
    }
    // Starts an editor on a contact that is not stored until the save action runs.
    static TEditContactForm& OpenNew()
    {
        return *Made(TEditInfoBaseForm::CreateForNew(TEditInfoBaseForm::GetEditInfoFormClass(TContact::ClassType()),
                                                     nullptr, {}, TqxUtils::InvalidID));
    }
    // Gives the contact a name before AFill runs, so a test sets just the fields it is about and
    // may still replace the name. The object is released on return; the key is what is left to
    // open it by.
    static int SaveContact(const std::function<void(TContact&)>& AFill)
    {
        TDomainPtr<TContact> contact = TDomainObject::Create<TContact>();
        contact->SetFullName(QStringLiteral("Stored"));
        AFill(*contact);
        contact->Save();
        return contact->Key();
    }
    // As the user types into a box and leaves it.
    static void Type(QLineEdit* AEdit, const QString& AText)
    {
        AEdit->setText(AText);
        // setText does not send this signal, and without it the form would not learn that the
        // entry is complete.
        emit AEdit->editingFinished();
    }
    // Changing the index from code does not send activated, which Qt keeps for a choice by the
    // user, so it is sent by hand. A failed ASSERT leaves this helper but not the calling test.
    static void Choose(QComboBox* ACombo, const QString& AText)
    {
        const int index = ACombo->findText(AText);
        ASSERT_GE(index, 0) << AText.toStdString();
        ACombo->setCurrentIndex(index);
        emit ACombo->activated(index);
    }
    static QStringList Items(const QComboBox* ACombo)
    {
        QStringList items;
        for (int i = 0; i < ACombo->count(); ++i)
            items << ACombo->itemText(i);
        return items;
    }
    // A second object made from the key, so that checks see what was saved and not what the open
    // form holds.
    static TDomainPtr<TContact> Stored(int AKey) { return TDomainObject::Create<TContact>(AKey); }
};

TEST_F(EditContactFormTest, NamesTypedInPartsGiveTheFullNameAndItsVariants)
{
    // The name options are set before the form is made, which lays out its name boxes by them.
    TOptions::Sole().SetEnterContactNameKind(ecnkEnterPartialName);
    TOptions::Sole().SetEnterPartialNameOrder(epnoFirstNameLastName);
    TEditContactForm& form = OpenNew();
    EXPECT_TRUE(form.edtFirstName->isVisible());
    EXPECT_TRUE(form.cboFullName->isVisible());
    EXPECT_FALSE(form.edtFullName->isVisible());
    // Asks for the panel's own hidden flag, whereas isVisible also depends on the parents.
    EXPECT_FALSE(form.pnlDepartmentOffice2->isHidden());
    Type(form.edtFirstName, QStringLiteral("Ann"));
    Type(form.edtLastName, QStringLiteral("Lee"));
    // The full name is put together as the parts are left: "Ann" and then "Lee" give "Ann Lee",
    // and the list offers the reversed form too.
    EXPECT_EQ(form.Contact()->FullName(), "Ann Lee");
    EXPECT_EQ(form.cboFullName->currentText(), "Ann Lee");
    EXPECT_TRUE(Items(form.cboFullName).contains("Lee, Ann")) << Items(form.cboFullName).join('|').toStdString();
    form.actFileSave->trigger();
    EXPECT_EQ(Stored(form.Contact()->Key())->FullName(), "Ann Lee");
}

TEST_F(EditContactFormTest, InFullNameModeOnlyTheFullNameBoxShows)
{
    TOptions::Sole().SetEnterContactNameKind(ecnkEnterFullName);
    TEditContactForm& form = OpenNew();
    EXPECT_TRUE(form.edtFullName->isVisible());
    for (QWidget* hidden : std::initializer_list<QWidget*>{form.edtFirstName, form.edtLastName, form.cboFullName,
                                                           form.pnlDepartmentOffice2})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_TRUE(form.edtDepartment1->isVisible());
    QApplication::processEvents();  // the initial focus is posted
    EXPECT_EQ(QApplication::focusWidget(), form.edtFullName);
}

TEST_F(EditContactFormTest, SelectorsRebindTheirBoxesAndKeepWhatWasTyped)
{
    // Gaps are left on purpose: the home fax is the one fax filled and IM3 the one messenger, so a
    // selector that opened on its first entry would show an empty box.
    const int id = SaveContact([](TContact& c) {
        c.SetBusinessPhone(QStringLiteral("111"));
        c.SetBusinessPhone2(QStringLiteral("222"));
        c.SetHomeFax(QStringLiteral("333"));
        c.SetIM3(QStringLiteral("im3"));
        c.SetBusinessCity(QStringLiteral("Oslo"));
        c.SetHomeCity(QStringLiteral("Bergen"));
        c.SetHomeStreet(QStringLiteral("Home street 1"));
        c.SetMailingAddressType(matHome);
    });
    TEditContactForm& form = Open(id);
    // The fax and messenger selectors open on the first filled column, the address on the mailing address.
    EXPECT_EQ(form.cboFaxType->currentIndex(), 1);
    EXPECT_EQ(form.edtFax->text(), "333");
    EXPECT_EQ(form.cboIMType->currentIndex(), 2);
    EXPECT_EQ(form.edtIM->text(), "im3");
    EXPECT_EQ(form.cboAddressType->currentIndex(), 1);
    EXPECT_EQ(form.cboCity->currentText(), "Bergen");
    EXPECT_EQ(form.mmStreet->toPlainText(), "Home street 1");
    EXPECT_TRUE(form.chkIsMailingAddress->isChecked());

    EXPECT_EQ(form.edtBusinessPhone->text(), "111");
    form.cboBusinessPhoneType->setCurrentIndex(1);
    EXPECT_EQ(form.edtBusinessPhone->text(), "222");
    // No editingFinished is sent here: switching the selector must itself carry the text to the
    // second phone, which is checked after the save.
    form.edtBusinessPhone->setText(QStringLiteral("2222"));
    // An entry with no stored number must empty the box and not go on showing "2222".
    form.cboBusinessPhoneType->setCurrentIndex(3);
    EXPECT_EQ(form.edtBusinessPhone->text(), "");

    form.cboAddressType->setCurrentIndex(0);
    EXPECT_EQ(form.cboCity->currentText(), "Oslo");
    // The business street was not set, so the home street must not linger when the block switches.
    EXPECT_EQ(form.mmStreet->toPlainText(), "");
    EXPECT_FALSE(form.chkIsMailingAddress->isChecked());
    // The mark is one value on the contact, not one per address. Ticking it here moves it from
    // home to business, and clearing it gives none; it does not fall back to home.
    form.chkIsMailingAddress->setChecked(true);
    EXPECT_EQ(form.Contact()->MailingAddressType(), matBusiness);
    form.chkIsMailingAddress->setChecked(false);
    EXPECT_EQ(form.Contact()->MailingAddressType(), matNone);

    form.actFileSave->trigger();
    const TDomainPtr<TContact> stored = Stored(id);
    EXPECT_EQ(stored->BusinessPhone(), "111");
    EXPECT_EQ(stored->BusinessPhone2(), "2222");
    EXPECT_EQ(stored->MailingAddressType(), matNone);
    // The city box showed Oslo when the form was saved, so this makes sure the rebinding did not
    // write it into the home address.
    EXPECT_EQ(stored->HomeCity(), "Bergen");
}

TEST_F(EditContactFormTest, RegionListsFollowTheAddressAndAChosenCityFillsAnEmptyZipCode)
{
    TEditContactForm& form = OpenNew();
    EXPECT_EQ(Items(form.cboCountry), QStringList({"Norway", "Sweden"}));
    // The user's language (English, no country in the file) preselects nothing.
    EXPECT_EQ(form.cboCountry->currentText(), "");
    // Typed in lower case, to see that the country is found whatever its letter case.
    form.cboCountry->setEditText(QStringLiteral("norway"));
    emit form.cboCountry->lineEdit()->editingFinished();
    EXPECT_EQ(Items(form.cboState), QStringList({"Oslo County", "Vestland"}));
    Choose(form.cboState, QStringLiteral("Oslo County"));
    // The list is sorted by name: the file has Oslo first.
    EXPECT_EQ(Items(form.cboCity), QStringList({"Blindern", "Oslo"}));
    Choose(form.cboCity, QStringLiteral("Blindern"));
    // Blindern's own code, 0316, because the box was still empty when the city was chosen.
    EXPECT_EQ(form.edtZipcode->text(), "0316");
    EXPECT_EQ(form.Contact()->BusinessZipcode(), "0316");

    // A zip code already there is kept; a city the file does not know leaves it empty.
    Choose(form.cboCity, QStringLiteral("Oslo"));
    // Oslo's code is 0150, so 0316 shows that the earlier one was left in place.
    EXPECT_EQ(form.edtZipcode->text(), "0316");
    form.cboAddressType->setCurrentIndex(1);
    // The home address has no country yet, so the regions listed for the business address must be
    // gone.
    EXPECT_EQ(Items(form.cboState), QStringList());
    form.cboCountry->setEditText(QStringLiteral("Norway"));
    emit form.cboCountry->lineEdit()->editingFinished();
    Choose(form.cboState, QStringLiteral("Vestland"));
    form.cboCity->setEditText(QStringLiteral("Nowhere"));
    emit form.cboCity->lineEdit()->editingFinished();
    EXPECT_EQ(form.edtZipcode->text(), "");
    // The unknown city left the zip code empty, so this choice may still fill it with 5003.
    Choose(form.cboCity, QStringLiteral("Bergen"));
    EXPECT_EQ(form.Contact()->HomeZipcode(), "5003");
}

TEST_F(EditContactFormTest, ANewContactOfTheSameCompanyTakesTheBusinessFields)
{
    // Mixes business fields, which the new contact takes over, with a home city and an e-mail
    // address, which stay with the person.
    const int id = SaveContact([](TContact& c) {
        c.SetCompany(QStringLiteral("Tarn Works"));
        c.SetBusinessStreet(QStringLiteral("Quay 4"));
        c.SetBusinessCity(QStringLiteral("Oslo"));
        c.SetBusinessPhone(QStringLiteral("111"));
        c.SetBusinessPhone2(QStringLiteral("555"));
        c.SetBusinessWebPage(QStringLiteral("https://tarn.example/"));
        c.SetHomeCity(QStringLiteral("Bergen"));
        c.SetEmail(QStringLiteral("ann@tarn.example"));
    });
    TEditContactForm& form = Open(id);
    form.actNewContactFromSameCompany->trigger();
    TEditContactForm* other = nullptr;
    // The action hands back no form, so the new editor is looked for among the open windows,
    // passing over the first form and an editor that has no contact.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<TEditContactForm*>(window); editor && editor != &form && editor->Contact())
            other = editor;
    ASSERT_NE(other, nullptr);
    TContact& copy = *other->Contact();
    // The copy must be a contact of its own, not yet stored, or saving it would overwrite the
    // first.
    EXPECT_TRUE(copy.IsNew());
    EXPECT_EQ(copy.Company(), "Tarn Works");
    EXPECT_EQ(copy.BusinessStreet(), "Quay 4");
    EXPECT_EQ(copy.BusinessCity(), "Oslo");
    EXPECT_EQ(copy.BusinessPhone2(), "555");
    EXPECT_EQ(copy.BusinessWebPage(), "https://tarn.example/");
    EXPECT_EQ(copy.HomeCity(), "");
    EXPECT_EQ(copy.Email(), "");
    EXPECT_EQ(other->edtCompany->currentText(), "Tarn Works");
    // The folders go along too, so the new contact is filed where the first one is.
    EXPECT_EQ(copy.Folders().IDs(), form.Contact()->Folders().IDs());
}

TEST_F(EditContactFormTest, CustomFieldsOnTheDetailsPageAreTypedAfterTheirKindAndSavedWithTheContact)
{
    struct TCase {
        TCustomFieldType Type;
        const char* Typed;
        const char* Shown;
        QVariant Stored;
    };
    // Must stay in the order of the type constants: the refusal check at the end picks its row
    // with cases[type].
    const TCase cases[] = {
        {cftText, "Blue", "Blue", QStringLiteral("Blue")},
        {cftNumber, "12.5", "12.5", 12.5},
        {ctfDate, "2024-07-09", "2024-07-09", QDate(2024, 7, 9)},
        {ctfDateTime, "2024-07-09 14:30", "2024-07-09 14:30", QDateTime(QDate(2024, 7, 9), QTime(14, 30))},
        {ctfBoolean, "yes", "Yes", true},
    };
    // This format has seconds, yet the expected text is "14:30": the grid shows date-times to the
    // minute.
    FormatSettings().LongTimeFormat = QStringLiteral("hh:nn:ss");
    TCustomFieldManager& fields = TCustomFieldManager::Sole();
    const int contactType = AsInfoClass(TContact::ClassType())->InfoTypeID();
    // Titled by the type's name, which is how the row lookup below and the search for the column
    // find a field again. The fields are added before the contact is saved and an editor is
    // opened.
    for (const TCase& c : cases)
        fields.Add(contactType, TCustomFieldManager::GetFieldTypeName(c.Type), c.Type);
    const int key = SaveContact([](TContact&) {});
    // Finds a row by its title in column 0; the value is in column 1. A missing row is reported as
    // a failure and returned as null, so callers test the pointer and go on with the other kinds.
    const auto row = [](TEditContactForm& AForm, TCustomFieldType AType) {
        TqxPropertyGrid* grid = AForm.FCustomFieldsFrame->grdAllFields;
        for (int i = 0; i < grid->RowCount(); ++i)
            if (grid->topLevelItem(i)->text(0) == TCustomFieldManager::GetFieldTypeName(AType))
                return grid->topLevelItem(i);
        ADD_FAILURE() << "no row for " << TCustomFieldManager::GetFieldTypeName(AType).toStdString();
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    {
        TEditContactForm& form = Open(key);
        ASSERT_NE(form.FCustomFieldsFrame, nullptr);
        EXPECT_EQ(form.FCustomFieldsFrame->parentWidget(), form.tsDetails);
        for (const TCase& c : cases)
            if (QTreeWidgetItem* item = row(form, c.Type)) {
                item->setText(1, QLatin1String(c.Typed));
            }
        form.actFileSave->trigger();
        // The first editor is removed so that the second one shows what was stored, not what was
        // typed.
        delete &form;
    }
    TDomainPtr<TContact> stored = Stored(key);
    TEditContactForm& form = Open(key);
    for (const TCase& c : cases) {
        const QString name = TCustomFieldManager::GetFieldTypeName(c.Type);
        const TCustomFieldInfo* info = nullptr;
        for (const TCustomFieldInfo* field : fields.GetFields(contactType))
            if (field->FieldTitle() == name)
                info = field;
        ASSERT_NE(info, nullptr) << name.toStdString();
        // Goes to the column in the data set, so the value is checked with its kind and not just
        // as the text in the grid.
        const QVariant value = stored->DataHolder()->DataSet().FieldByName(info->DBFieldName()).Value();
        EXPECT_EQ(CompareFieldValues(value, c.Stored, false), 0)
            << name.toStdString() << ": " << value.toString().toStdString();
        if (QTreeWidgetItem* item = row(form, c.Type)) {
            EXPECT_EQ(item->text(1), QLatin1String(c.Shown)) << name.toStdString();
        }
    }

    // A text that is no value of its kind is refused with a message and the row shows the stored value again.
    QStringList shown;
    // Stands in for the usual error message, so that the texts are collected here. The handler
    // refers to the local list and has to be taken out before that list goes, which the guard
    // declared after it sees to.
    Application::SetExceptionHandler([&](std::exception_ptr AError) { shown << ExceptionMessage(AError); });
    const auto restore = qScopeGuard([] { Application::SetExceptionHandler({}); });
    // Plain text is left out, because "soon" is a valid value there.
    for (TCustomFieldType type : {cftNumber, ctfDate, ctfBoolean})
        if (QTreeWidgetItem* item = row(form, type)) {
            item->setText(1, QStringLiteral("soon"));
            // The old text is back as soon as setText returns, so the refusal is dealt with inside
            // that call.
            EXPECT_EQ(item->text(1), QLatin1String(cases[type].Shown));
        }
    // One message for each of the three entries; more would mean that putting the old text back
    // was itself taken as an entry.
    EXPECT_EQ(shown.size(), 3) << shown.join('|').toStdString();
}

TEST_F(EditContactFormTest, TheActivitiesPageStaysHidden)
{
    TEditContactForm& form = Open(SaveContact([](TContact&) {}));
    EXPECT_FALSE(form.pcMain->isTabVisible(form.pcMain->indexOf(form.tsActivities)));
}

TEST_F(EditContactFormTest, MailAndWebButtonsHandOnlySafeLinksToTheDesktop)
{
    QList<QUrl> opened;
    // Records the links in place of starting a mail program or browser, and reports success to the
    // caller.
    TShellUtils::SetDesktopOpener([&opened](const QUrl& AUrl) {
        opened << AUrl;
        return true;
    });
    // Answers no when asked whether to open something, so a link that needs the user's consent is
    // not passed on.
    TShellUtils::SetConfirmOpenHook([](const QString&) { return false; });
    // The hooks belong to the class and outlast this test, while the opener refers to a local
    // list; both are cleared however the test ends.
    const auto restore = qScopeGuard([] {
        TShellUtils::SetDesktopOpener({});
        TShellUtils::SetConfirmOpenHook({});
    });
    TEditContactForm& form = OpenNew();
    struct TCase {
        const char* Name;
        QLineEdit* Box;
        QPushButton* Button;
        QString Text;
        QString Opened;  // empty: nothing
    };
    const std::vector<TCase> cases = {
        {"mail address", form.edtEmail, form.btnEmail, "ann@tarn.example", "mailto:ann@tarn.example"},
        {"web page without scheme", form.edtWebPage, form.btnWebPage, "tarn.example/team", "http://tarn.example/team"},
        {"empty box", form.edtWebPage, form.btnWebPage, "", ""},
        {"a local program", form.edtWebPage, form.btnWebPage, "file:///usr/bin/xterm", ""},
    };
    for (const TCase& c : cases) {
        // Emptied for each case, or a link from the case before would pass for this one's.
        opened.clear();
        c.Box->setText(c.Text);
        c.Button->click();
        EXPECT_EQ(opened.isEmpty() ? QString() : opened.first().toString(), c.Opened) << c.Name;
    }
}

TEST_F(EditContactFormTest, PhotosStepAndDeletingTheLastShowsThePrevious)
{
    QTemporaryDir dir;
    QStringList files;
    for (const char* name : {"a.png", "b.png"}) {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        files << dir.filePath(QLatin1String(name));
        ASSERT_TRUE(image.save(files.last(), "PNG"));
    }
    TEditContactForm& form = OpenNew();
    // The photos are added straight to the contact while another page is open; switching to the
    // photo page then shows the first.
    form.Contact()->Photos().Add(files.at(0))->SetComment(QStringLiteral("front"));
    form.Contact()->Photos().Add(files.at(1));
    form.pcMain->setCurrentWidget(form.tsPhotos);
    EXPECT_EQ(form.CurrPhotoIndex(), 0);
    EXPECT_FALSE(form.imgPhoto->isHidden());
    EXPECT_EQ(form.edtPhotoComment->text(), "front");
    EXPECT_FALSE(form.actPhotoPrevious->isEnabled());
    form.actPhotoNext->trigger();
    EXPECT_EQ(form.CurrPhotoIndex(), 1);
    EXPECT_FALSE(form.actPhotoNext->isEnabled());
    // Typed on the photo about to be deleted, so "front" afterwards shows that the text did not
    // slip over to the one left.
    form.edtPhotoComment->setText(QStringLiteral("side"));
    form.actPhotoDelete->trigger();
    EXPECT_EQ(form.CurrPhotoIndex(), 0);
    EXPECT_EQ(form.edtPhotoComment->text(), "front");
    form.actPhotoDelete->trigger();
    // No photo is left, and -1 stands for that; the picture is hidden and its action switched off.
    EXPECT_EQ(form.CurrPhotoIndex(), -1);
    EXPECT_TRUE(form.imgPhoto->isHidden());
    EXPECT_FALSE(form.actPhotoBestFit->isEnabled());
}

// With a spare calendar the birthday and anniversary boxes offer their calendars, each name shown whole.
TEST_F(EditContactFormTest, TheBirthdayAndAnniversaryCalendarListsShowEachNameWhole)
{
    // In place before the form is made, so that the date boxes are built with the spare calendar
    // known.
    const CalendarTest::TLunarSpareCalendarScope lunar;
    TEditContactForm& form = OpenNew();
    form.pcMain->setCurrentWidget(form.tsDetails);
    // Widths are final once the window is on screen and laid out, so measuring waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (TqxDBDateEdit* edit : {form.edtBirthday, form.edtAnniversary}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        QComboBox* list = edit->CalendarList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        for (int i = 0; i < list->count(); ++i) {
            // The name needs its text width plus the drop-down arrow: 60 pixels of text and 20 of
            // arrow would ask for at least 80.
            const int name = list->fontMetrics().horizontalAdvance(list->itemText(i));
            EXPECT_GE(list->width(), name + list->style()->pixelMetric(QStyle::PM_MenuButtonIndicator)) << i;
        }
        // Both edges are put in the parent's coordinates, and width minus 1 is the list's last
        // pixel, so the list may end level with the date box but not stick out past it.
        EXPECT_GE(edit->geometry().right(), list->mapTo(edit->parentWidget(), QPoint(list->width() - 1, 0)).x());
    }
}

}  // namespace
