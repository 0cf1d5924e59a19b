// Contacts in a real data file of the current generation: photos stored as the files' bytes and read back, the
// reminding birthday event and its age, the name automation on the columns, the cleaning before a save, the
// recycle bin keeping the links, and bad input refused with nothing half-saved.
#include "FirebirdFileFixture.h"

#include "ChineseNames.h"
#include "Contact.h"
#include "ContactMapper.h"
#include "Event.h"
#include "qxAnsi.h"
#include "qxDateUtils.h"
#include "qxException.h"

#include <QFile>
#include <QImage>

namespace {

using TqxUtils::InvalidID;

// Drives contacts through their domain objects and checks the outcome twice: in the tables, by
// plain SQL on the file's own connection, and in objects created again from the stored key. SetUp
// gives each test its own copy of a new file and a fixed clock, so row counts over whole tables
// are exact. A contact has to be saved before its key can serve in a query, in another record's
// list or in a reload.
class ContactFileTest : public FirebirdFileTest::FirebirdFileFixture {
protected:
    void SetUp() override
    {
        FirebirdFileFixture::SetUp();
        // The clock is fixed before the file is opened, so anything that asks the provider during
        // opening already gets 1 June 2024, 08:00.
        SetNowProvider([] { return EncodeDateTime(2024, 6, 1, 8, 0, 0, 0); });
        File().Open(CopyOfNewFile(QStringLiteral("contacts.tcfw")), QString());
    }
    void TearDown() override
    {
        // The provider outlives the test object, so it is cleared here; otherwise the fixed time
        // would carry over into later tests.
        SetNowProvider({});
        FirebirdFileFixture::TearDown();
    }

    TqxConnectionBase& Conn() { return *File().Conn(); }
    // The first field of every row as text, in the order of the query; an empty list when there
    // are no rows.
    QStringList Column(const QString& ASql)
    {
        QStringList values;
        for (IDataSetSourcePtr rows = Conn().ExecuteReader(ASql); !rows->Eof(); rows->Next())
            values << rows->Fields()[0].AsString();
        return values;
    }
    // A query without rows also answers 0, since value(0) of an empty list is an empty string. An
    // expected 0 therefore proves something only with COUNT(*), which always yields a row.
    int Count(const QString& ASql) { return Column(ASql).value(0).toInt(); }
    // No row and an empty blob both come back as an empty array, so compare the result with bytes
    // known not to be empty.
    QByteArray Blob(const QString& ASql)
    {
        IDataSetSourcePtr rows = Conn().ExecuteReader(ASql);
        return rows->Eof() ? QByteArray() : rows->Fields()[0].AsBytes();
    }
    // A small picture file in the given format; its bytes.
    QByteArray Picture(const QString& AName, const char* AFormat, Qt::GlobalColor AColor)
    {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(AColor);
        // EXPECT and not ASSERT: the fatal googletest macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(image.save(PathOf(AName), AFormat));
        QFile file(PathOf(AName));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    static TDomainPtr<TContact> NewContact(const QString& AFirst, const QString& ALast)
    {
        // InvalidID marks a contact that has no row yet; nothing reaches the file until the test
        // calls Save.
        TDomainPtr<TContact> contact = TDomainObject::Create<TContact>(InvalidID, true);
        contact->SetFirstName(AFirst);
        contact->SetLastName(ALast);
        return contact;
    }
};

TEST_F(ContactFileTest, PhotosAndBirthdayAreStoredAndReadBack)
{
    const QByteArray png = Picture("face.png", "PNG", Qt::red);
    const QByteArray jpeg = Picture("side.jpg", "JPG", Qt::blue);
    TDomainPtr<TContact> contact = NewContact("Ann", "Lee");
    contact->SetBirthday(EncodeDate(1990, 6, 15));
    contact->SetRemindBirthday(true);
    contact->Photos().Add(PathOf("face.png"))->SetComment("front");
    contact->Photos().Add(PathOf("side.jpg"));
    contact->Save();

    const int key = contact->Key();
    EXPECT_EQ(Column(QStringLiteral("SELECT C_ContactID FROM T_ContactPhoto ORDER BY C_ID")),
              (QStringList{QString::number(key), QString::number(key)}));
    // The photos were added as PNG, then JPEG, and the keys are expected to rise in that order:
    // value(0) is face.png, value(1) is side.jpg. The checks below rely on it.
    const QStringList photoKeys = Column(QStringLiteral("SELECT C_ID FROM T_ContactPhoto ORDER BY C_ID"));
    EXPECT_EQ(Blob("SELECT C_Data FROM T_ContactPhoto WHERE C_ID = " + photoKeys.value(0)), png);
    EXPECT_EQ(Blob("SELECT C_Data FROM T_ContactPhoto WHERE C_ID = " + photoKeys.value(1)), jpeg);
    EXPECT_EQ(Count(QStringLiteral("SELECT C_PhotoFlag FROM T_Contact WHERE C_ID = %1").arg(key)), 1);

    // Read back: the list names the rows, and the stored picture shows even with its file gone.
    QFile::remove(PathOf("face.png"));
    TDomainPtr<TContact> reloaded = TDomainObject::Create<TContact>(key);
    EXPECT_EQ(reloaded->FullName(), "Ann Lee");
    ASSERT_EQ(reloaded->Photos().Count(), 2);
    EXPECT_EQ(QString::number(reloaded->Photos().GetPhoto(0)->Key()), photoKeys.value(0));
    EXPECT_EQ(reloaded->Photos().GetPhoto(0)->Comment(), "front");
    EXPECT_EQ(reloaded->Photos().GetPhoto(1)->PhotoType(), "jpg");
    QImage shown;
    ASSERT_TRUE(reloaded->Photos().GetPhoto(0)->ShowPhoto(shown));
    // An exact colour can be expected only because this photo is the PNG, which is lossless; a
    // JPEG may shift it slightly.
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));

    // The yearly event, label 9, with the age of each occurrence.
    const QStringList events =
        Column(QStringLiteral("SELECT C_EventID FROM T_ContactEvent WHERE C_ContactID = %1 AND C_AnniversaryType = 1")
                   .arg(key));
    ASSERT_EQ(events.size(), 1);
    TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(events[0].toInt());
    EXPECT_EQ(event->LabelID(), 9);
    EXPECT_EQ(event->RecurrencePattern(), rpAnnually);
    // Born on 15 June 1990 and asked from 1 June 2024, the next occurrence is 15 June 2024, and
    // 2024 - 1990 gives the 34 in the reminder. The age belongs to the reminder's text only: the
    // stored Content checked further down has none.
    const TDateTime next = event->GetNextDueDateTime(EncodeDate(2024, 6, 1));
    EXPECT_TRUE(TDateUtils::SameDate(next, EncodeDate(2024, 6, 15)));
    EXPECT_EQ(event->GetReminderInfo(EncodeDate(2024, 6, 1))->Content, "Ann Lee's Birthday (34)");
    const IDataSetSourcePtr range = TEventGateway::FindOccursInRange(EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30),
                                                                     {}, {}, QStringLiteral("C_ID"), dstReader);
    ASSERT_FALSE(range->Eof());
    EXPECT_EQ(range->Fields()[0].AsInteger(), event->Key());

    // Only what the event takes from the contact changes it; switching the reminder off removes it.
    reloaded->SetCompany("Acme");
    reloaded->Save();
    EXPECT_EQ(TDomainObject::Create<TEvent>(event->Key())->Content(), "Ann Lee's Birthday");
    // The new name is looked up under the old event key, so the save must rewrite the existing
    // event and not replace it with another.
    reloaded->SetFirstName("Anne");
    reloaded->Save();
    EXPECT_EQ(TDomainObject::Create<TEvent>(event->Key())->Content(), "Anne Lee's Birthday");
    reloaded->SetRemindBirthday(false);
    reloaded->Save();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_ContactEvent"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_Event"), 0);

    // Removing a stored photo deletes its row and rewrites the list.
    reloaded->Photos().Delete(0);
    reloaded->Save();
    EXPECT_EQ(Column("SELECT C_ID FROM T_ContactPhoto"), QStringList{photoKeys.value(1)});
    EXPECT_EQ(TDomainObject::Create<TContact>(key)->Photos().Count(), 1);
}

TEST_F(ContactFileTest, ACopiedContactStoresPhotoRowsOfItsOwn)
{
    const QByteArray png = Picture("face.png", "PNG", Qt::red);
    TDomainPtr<TContact> original = NewContact("Di", "Eto");
    original->Photos().Add(PathOf("face.png"))->SetComment("front");
    original->Save();

    // As the clipboard pastes a record.
    TDomainObjectPtr copied = original->Clone(false);
    // The reference only views the clone as a contact; copied remains the owner and must live as
    // long as copy is used.
    auto& copy = static_cast<TContact&>(*copied);
    copy.SetAsNew();
    copy.SetModified(true);
    copy.SetNameAsCopy();
    copy.Save();
    EXPECT_EQ(copy.FullName(), "Copy of Di Eto");
    // The first Delete moves the original to the recycle bin, the second removes it for good. With
    // its photo row gone too, the single row found below can only be the copy's own.
    original->Delete();
    original->Delete();

    EXPECT_EQ(Column("SELECT C_ContactID FROM T_ContactPhoto"), QStringList{QString::number(copy.Key())});
    EXPECT_EQ(Blob("SELECT C_Data FROM T_ContactPhoto"), png);
    TDomainPtr<TContact> reloaded = TDomainObject::Create<TContact>(copy.Key());
    ASSERT_EQ(reloaded->Photos().Count(), 1);
    // The copy's list must name the key of its new row; a key carried over from the original would
    // point to a deleted row.
    EXPECT_EQ(QString::number(reloaded->Photos().GetPhoto(0)->Key()),
              Column("SELECT C_ID FROM T_ContactPhoto").value(0));
    // The photo's comment "front" is not carried over to the copy, though its bytes are.
    EXPECT_EQ(reloaded->Photos().GetPhoto(0)->Comment(), "");
}

TEST_F(ContactFileTest, TheRecycleBinKeepsTheLinksUntilThePurge)
{
    TDomainPtr<TContact> contact = NewContact("Bo", "Chen");
    contact->SetBirthday(EncodeDate(1980, 2, 1));
    contact->SetRemindBirthday(true);
    contact->SetAnniversary(EncodeDate(2005, 9, 3));
    contact->SetRemindAnniversary(true);
    contact->Save();
    TDomainPtr<TEvent> meeting = TDomainObject::Create<TEvent>(InvalidID, true);
    meeting->SetContent("Lunch");
    meeting->SetStartTime(EncodeDateTime(2024, 6, 3, 12, 0, 0, 0));
    meeting->SetEndTime(EncodeDateTime(2024, 6, 3, 13, 0, 0, 0));
    meeting->Contacts().Add(contact->Key(), contact->FullName());
    meeting->Save();
    const QString links =
        QStringLiteral("SELECT COUNT(*) FROM T_InfoContact WHERE C_ContactID = %1").arg(contact->Key());
    const QString reminding =
        QStringLiteral("SELECT COUNT(*) FROM T_ContactEvent WHERE C_ContactID = %1").arg(contact->Key());
    ASSERT_EQ(Count(links), 1);
    // One reminding event for the birthday and one for the anniversary; the meeting is counted in
    // the other table, by links.
    ASSERT_EQ(Count(reminding), 2);

    // A record open meanwhile keeps the contact in its list and does not unlink it when it is saved.
    TDomainPtr<TEvent> open = TDomainObject::Create<TEvent>(meeting->Key(), true);
    ASSERT_EQ(open->Contacts().Count(), 1);
    contact->Delete();
    EXPECT_TRUE(contact->DeletedFlag());
    EXPECT_EQ(Count(links), 1);
    // The bin treats the two tables differently: the link to the meeting stays, while the
    // reminding events go and are there again after the undelete, from the dates the contact still
    // holds.
    EXPECT_EQ(Count(reminding), 0);
    EXPECT_EQ(open->Contacts().Count(), 1);
    open->SetContent("Lunch at noon");
    open->Save();
    EXPECT_EQ(Count(links), 1);

    TInfoObjectMapper::ExecuteUnDelete(*contact);
    EXPECT_FALSE(contact->DeletedFlag());
    EXPECT_EQ(Count(links), 1);
    EXPECT_EQ(Count(reminding), 2);
    EXPECT_EQ(TDomainObject::Create<TEvent>(meeting->Key())->Contacts().NameArray(), QStringList{"Bo Chen"});
    EXPECT_EQ(TContactGateway::FindByInfoID(meeting->InfoTypeID(), meeting->Key(), dstReader)->Fields()[1].AsString(),
              "Bo Chen");

    contact->Delete();
    contact->Delete();
    EXPECT_EQ(Count(links), 0);
    // The purge also empties the list of the event object already in memory, with no reload; the
    // move to the bin above left that list alone.
    EXPECT_EQ(open->Contacts().Count(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_Contact WHERE C_ID = %1").arg(contact->Key())), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_Event"), 1);
}

TEST_F(ContactFileTest, ColumnsFollowTheNameAndAreCleanedBeforeSaving)
{
    TOptions& options = TOptions::Sole();
    // Set before the contact is created, because a new contact takes its home country from this
    // option.
    options.SetDefaultCountry("Norway");
    TDomainPtr<TContact> contact = NewContact("John", "Smith");
    EXPECT_EQ(contact->HomeCountry(), "Norway");
    EXPECT_EQ(contact->Gender(), gtUnknown);
    EXPECT_EQ(contact->FullName(), "John Smith");
    EXPECT_EQ(contact->FullNameOrder(), fnoFML);
    EXPECT_EQ(contact->Title(), "John Smith");
    EXPECT_EQ(contact->FullNameAbbr(), "");
    contact->SetCompany("Acme");
    contact->SetTitleOrder(ctoFullNameCompany);
    EXPECT_EQ(contact->Title(), "John Smith, Acme");
    contact->SetTitle("Boss");
    EXPECT_EQ(contact->TitleOrder(), ctoOther);

    // Gaps are closed in order on saving: phones "", 111, "", 222 become 111, 222, "", "", and the
    // third e-mail address moves to the first place. IM2 stays where it is, and a birthday
    // reminder without a birthday is switched off and makes no event.
    contact->SetBusinessPhone2("111");
    contact->SetBusinessPhone4("222");
    contact->SetEmail3("a@b.example");
    contact->SetIM2("im");
    contact->SetRemindBirthday(true);
    contact->Save();
    TDomainPtr<TContact> stored = TDomainObject::Create<TContact>(contact->Key());
    EXPECT_EQ((QStringList{stored->BusinessPhone(), stored->BusinessPhone2(), stored->BusinessPhone3(),
                           stored->BusinessPhone4()}),
              (QStringList{"111", "222", "", ""}));
    EXPECT_EQ(stored->Email(), "a@b.example");
    EXPECT_EQ(stored->IM2(), "im");
    EXPECT_FALSE(stored->RemindBirthday());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_ContactEvent"), 0);

    // Chinese names: composed from their parts with the initials of every reading of the surname, or typed in one
    // piece and split at the surname.
    const QString oldPage = TAnsiCodePage::Name();
    TAnsiCodePage::SetName("GBK");
    // The code page is shared by the whole process, so the guard puts the old one back however the
    // test ends.
    const auto restore = qScopeGuard([&] { TAnsiCodePage::SetName(oldPage); });
    options.SetDefaultFullNameOrder(fnoLFCompact);
    options.SetSurnameManagerGUIDString(TChineseSurnameManager::GUID().toString());
    options.SetAbbrArithmeticGUIDString(TChineseAbbrArithmetic::GUID().toString());
    TDomainPtr<TContact> chinese = NewContact("雄信", "单");
    EXPECT_EQ(chinese->FullName(), "单雄信");
    EXPECT_EQ(chinese->FullNameOrder(), fnoLFCompact);
    // The surname 单 can be read dan or shan, so 单雄信 gives dxx and sxx, each set off by semicolons.
    // The title's abbreviation keeps just one reading.
    EXPECT_EQ(chinese->FullNameAbbr(), ";dxx;sxx;");
    EXPECT_EQ(chinese->TitleAbbr(), ";dxx;");
    options.SetEnterContactNameKind(ecnkEnterFullName);
    // 欧 is a surname by itself as well, so the split has to prefer the longer 欧阳 to leave 修 as the
    // first name.
    chinese->SetFullName("欧阳修");
    EXPECT_EQ(chinese->LastName(), "欧阳");
    EXPECT_EQ(chinese->FirstName(), "修");
    EXPECT_EQ(chinese->FullNameAbbr(), ";oyx;");
}

TEST_F(ContactFileTest, BadPhotosAreRefusedWithNothingHalfSaved)
{
    Picture("good.png", "PNG", Qt::green);
    // The name ends in .png but the content is text, so the refusal must come from reading the
    // file, not from its extension.
    QFile text(PathOf("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    TDomainPtr<TContact> contact = NewContact("Cy", "Doe");
    contact->Photos().Add(PathOf("good.png"));
    contact->Photos().Add(PathOf("notes.png"));
    try {
        contact->Save();
        FAIL() << "a file that is no picture was stored";
    } catch (const EConvertError& AError) {
        EXPECT_EQ(QString::fromUtf8(AError.what()),
                  "The file \"" + PathOf("notes.png") + "\" is not a picture: it cannot be a photo of the contact.");
    }
    // The good photo comes first in the list, so these counts show that neither it nor the
    // contact's row survives the failure. Its key in memory must still be InvalidID, so that the
    // next Save stores it as new.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_Contact"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_ContactPhoto"), 0);
    ASSERT_EQ(contact->Photos().Count(), 2);
    EXPECT_EQ(contact->Photos().GetPhoto(0)->Key(), InvalidID);

    // Without the bad file the same contact saves whole; a photo whose file is gone is left out.
    contact->Photos().Delete(1);
    // This file never existed. Add accepts the path all the same, and Save drops the entry without
    // an error, leaving one row and a list of one.
    contact->Photos().Add(PathOf("gone.png"));
    contact->Save();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM T_ContactPhoto"), 1);
    EXPECT_EQ(contact->Photos().Count(), 1);

    // A damaged photo list is reported, and the stored text stays until the user gives a new list.
    const QString damaged = QStringLiteral("<TContactPhotos><TContactPhoto IsListItem=\"true\" Key=");
    Conn().ExecuteNonQueryInTrans(QStringLiteral("UPDATE T_Contact SET C_Photos = %1 WHERE C_ID = %2")
                                      .arg(Conn().StrToSQL(damaged))
                                      .arg(contact->Key()));
    // Created outside the try block: a contact with a damaged list must still load, and the error
    // comes only when Photos() is asked for.
    TDomainPtr<TContact> reloaded = TDomainObject::Create<TContact>(contact->Key());
    try {
        reloaded->Photos();
        FAIL() << "a damaged photo list was read";
    } catch (const EConvertError& AError) {
        EXPECT_STREQ(AError.what(), "The photo list of the contact \"Cy Doe\" is damaged and cannot be read.");
    }
    // Changing another field makes the save a real one, which must leave the unreadable column
    // exactly as it was.
    reloaded->SetNickname("C");
    reloaded->Save();
    EXPECT_EQ(Column(QStringLiteral("SELECT C_Photos FROM T_Contact WHERE C_ID = %1").arg(contact->Key())),
              QStringList{damaged});
}

}  // namespace
