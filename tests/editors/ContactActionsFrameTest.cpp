// The activities list of a contact on a data file: the linked records that are not deleted, sorted by type and
// title, one type at a time, kept current by the broadcast, and read in chunks when a type has more linked keys
// than Firebird takes in one IN list.

#include "EditorsTestFixture.h"

#include "Contact.h"
#include "ContactActionsFram.h"
#include "EditorsRegistration.h"
#include "Event.h"
#include "KdDBFileBase.h"
#include "Task.h"
#include "qxDB.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

class ContactActionsFrameTest : public EditorsTest::EditorsFixture {
protected:
    void SetUp() override
    {
        EditorsFixture::SetUp();
        RegisterEditors();
        TDomainPtr<TContact> contact = TDomainObject::Create<TContact>();
        contact->SetFullName(QStringLiteral("Ann Lee"));
        contact->Save();
        FContactID = contact->Key();
    }

    template <class T>
    int SaveLinked(const QString& ATitle, bool ALinked = true, bool ADeleted = false)
    {
        TDomainPtr<T> record = TDomainObject::Create<T>();
        record->SetContent(ATitle);
        record->SetStartTime(EncodeDateTime(2024, 6, 3, 10, 0, 0, 0));
        record->SetEndTime(EncodeDateTime(2024, 6, 3, 11, 0, 0, 0));
        if (ALinked)
            record->Contacts().Add(FContactID, QStringLiteral("Ann Lee"));
        record->Save();
        if (ADeleted) {
            record->Delete();
        }
        return record->Key();
    }
    // Title and type of the shown rows, in order.
    static QStringList Rows(const TContactActionsFrame& AFrame)
    {
        QStringList rows;
        for (int i = 0; i < AFrame.lvList->topLevelItemCount(); ++i)
            if (const QTreeWidgetItem* item = AFrame.lvList->topLevelItem(i); !item->isHidden())
                rows << item->text(0) + QLatin1Char('/') + item->text(1);
        return rows;
    }

    int FContactID = 0;
};

TEST_F(ContactActionsFrameTest, ListsTheLinkedRecordsSortedAndByType)
{
    SaveLinked<TEvent>(QStringLiteral("Call"));
    SaveLinked<TEvent>(QStringLiteral("Another contact's"), false);
    SaveLinked<TEvent>(QStringLiteral("Binned"), true, true);
    SaveLinked<TTask>(QStringLiteral("Report"));
    SaveLinked<TEvent>(QStringLiteral("audit"));
    TContactActionsFrame frame(nullptr, nullptr, FContactID);
    EXPECT_EQ(Rows(frame), QStringList({"audit/Event", "Call/Event", "Report/Task"}));
    frame.SortBy(1);  // the sorting column again: descending
    EXPECT_EQ(Rows(frame), QStringList({"Report/Task", "Call/Event", "audit/Event"}));
    frame.SortBy(0);
    EXPECT_EQ(Rows(frame), QStringList({"audit/Event", "Call/Event", "Report/Task"}));
    frame.cboInfoType->setCurrentIndex(2);
    EXPECT_EQ(Rows(frame), QStringList({"Report/Task"}));
    frame.cboInfoType->setCurrentIndex(1);
    EXPECT_EQ(Rows(frame), QStringList({"audit/Event", "Call/Event"}));
    frame.SetContactID(TqxUtils::InvalidID);
    EXPECT_EQ(Rows(frame), QStringList());
}

TEST_F(ContactActionsFrameTest, FollowsRecordsLinkedAndUnlinkedElsewhere)
{
    TContactActionsFrame frame(nullptr, nullptr, FContactID);
    EXPECT_EQ(Rows(frame), QStringList());
    const int id = SaveLinked<TEvent>(QStringLiteral("Lunch"));
    EXPECT_EQ(Rows(frame), QStringList({"Lunch/Event"}));
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(id);
        event->SetContent(QStringLiteral("Dinner"));
        event->Save();
    }
    EXPECT_EQ(Rows(frame), QStringList({"Dinner/Event"}));
    {
        TDomainPtr<TEvent> event = TDomainObject::Create<TEvent>(id);
        event->Contacts().Clear();
        event->Save();
    }
    EXPECT_EQ(Rows(frame), QStringList());
    const int task = SaveLinked<TTask>(QStringLiteral("Follow up"));
    EXPECT_EQ(Rows(frame), QStringList({"Follow up/Task"}));
    TDomainObject::Create<TTask>(task)->Delete();
    EXPECT_EQ(Rows(frame), QStringList());
}

TEST_F(ContactActionsFrameTest, ReadsMoreKeysThanOneInListTakes)
{
    const int real = SaveLinked<TEvent>(QStringLiteral("Kept"));
    // Links to keys no event has, beyond what one IN list of Firebird takes.
    File().Conn()->ExecuteNonQueryInTrans(
        QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                       "INSERT INTO T_InfoContact (C_InfoTypeID, C_InfoID, C_ContactID) VALUES (2, %2 + :i, %3); "
                       "i = i + 1; END END")
            .arg(TqxConnectionBase::MaxInListCount + 10)
            .arg(real + 1)
            .arg(FContactID));
    TContactActionsFrame frame(nullptr, nullptr, FContactID);
    EXPECT_EQ(Rows(frame), QStringList({"Kept/Event"}));
}

}  // namespace
