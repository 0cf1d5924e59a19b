// The general options stored inside a data file: their stored form, the label flags, the start-up record type,
// the list-page mode of the login user and the caption defaults of the file-wide options.

#include "AppSettingsTestSupport.h"
#include "GeneralFileOptions.h"
#include "KdInfoTypeGUIDs.h"
#include "UserFileFixture.h"
#include "UserRights.h"

#include <QXmlStreamReader>

namespace {

const QString EventGUID = QString::fromLatin1(TKdInfoTypeGUIDs::InIDOrder[1]);
const QString ContactGUID = QString::fromLatin1(TKdInfoTypeGUIDs::InIDOrder[0]);

// The root element's attributes of a stored text, one "name=value" line each, in their order.
QString AttributeLines(const QString& AXml)
{
    QXmlStreamReader reader(AXml);
    QString lines;
    // Skips whatever comes ahead of the root element. The atEnd test ends the loop on text that
    // has no start element; the attributes are then empty and so is the result.
    while (reader.readNext() != QXmlStreamReader::StartElement && !reader.atEnd()) {
    }
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        lines += attribute.name().toString() + '=' + attribute.value().toString() + '\n';
    return lines;
}

// One attribute a line, as AttributeLines gives them.
QString ReferenceFile(const QString& AName)
{
    return QString::fromUtf8(TestSupport::ReadFile(QStringLiteral(TARVIN_TEST_DATA_DIR "/records/") + AName));
}

// A record class by name alone, as the record-type registry answers for a GUID.
class TNamedClass : public TDomainMeta {
public:
    explicit TNamedClass(const char* AName) : TDomainMeta(QString::fromLatin1(AName), nullptr) {}
    TDomainObjectPtr Create(int, bool) const override { return nullptr; }
    TDomainObjectPtr CreateOver(std::shared_ptr<IDataSetSource>, bool, bool, bool, bool) const override
    {
        return nullptr;
    }
    TDomainObjectPtr CreateCopy(TDomainObject&, bool) const override { return nullptr; }
};

class GeneralFileOptionsTest : public AppSettingsTest::AppSettingsFixture {
protected:
    // The GUID resolver is static and outlives a test. The one set in the start-up test captures
    // that test's local variables by reference, so it is cleared here before another test could
    // call it through dangling references.
    void TearDown() override
    {
        TGeneralFileOptions::SetInfoClassOfGUID({});
        AppSettingsFixture::TearDown();
    }
};

// The reference files pin the names, order and defaults of the attributes, so renaming or
// reordering a property fails here even if reading still works. Parsing a stored text and writing
// it again must give the same text.
TEST_F(GeneralFileOptionsTest, TheStoredFormHoldsEveryPropertyInOrderWithItsDefault)
{
    const TGeneralFileOptions general;
    EXPECT_EQ(AttributeLines(general.AsString()), ReferenceFile("TGeneralFileOptions.txt"));
    EXPECT_EQ(TGeneralFileOptions(general.AsString()).AsString(), general.AsString());

    const TGlobalGeneralFileOptions global;
    EXPECT_EQ(AttributeLines(global.AsString()), ReferenceFile("TGlobalGeneralFileOptions.txt"));
    EXPECT_EQ(TGlobalGeneralFileOptions(global.AsString()).AsString(), global.AsString());
}

TEST_F(GeneralFileOptionsTest, StoredTextsReadAsTheOptionsExpect)
{
    // Flag i of the older form belongs to label id i, counted from 1. The single False at place 3
    // therefore reads back as hidden label "3".
    QStringList olderForm;
    for (int i = 1; i <= 50; ++i)
        olderForm << (i == 3 ? "False" : "True");
    // mid(1) drops the first flag, so the False moves to place 2. Had this short list been read,
    // label 2 would come back hidden; the expected empty list shows that 49 flags are ignored as a
    // whole.
    const QString forty9 = QStringList(olderForm.mid(1)).join(',');
    struct TCase {
        const char* Name;
        QString Attributes;
        QString HiddenIDs;  // NotShowInCalendarEventLabelIDs as it reads back
        bool AutoCopy;
        int TimeScale;
    };
    // In the second case "x" is dropped and 3, 70 and 55 come back sorted by number. A time scale
    // of 30 is the default; the last case sets 15 beside a bad DiaryViewKind, which shows that one
    // bad attribute does not stop another from loading.
    const std::vector<TCase> cases = {
        {"a stored false for copying attachments loads as true", "AutoCopyAttachFiles=\"0\"", "", true, 30},
        {"hidden label ids in any order, a part that is no number ignored",
         "NotShowInCalendarEventLabelIDs=\"3,70,x,55\"", "3,55,70", true, 30},
        {"the older form of 50 flags", "ShowInCalendarEventLabels=\"" + olderForm.join(',') + "\"", "3", true, 30},
        {"the older form with 49 flags changes nothing", "ShowInCalendarEventLabels=\"" + forty9 + "\"", "", true, 30},
        {"a value that does not convert leaves the default", "DayViewTimeScale=\"half\"", "", true, 30},
        {"an ordinal outside its enumeration leaves the default", "DiaryViewKind=\"9\" DayViewTimeScale=\"15\"", "",
         true, 15},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGeneralFileOptions options("<TGeneralFileOptions " + c.Attributes + "/>");
        EXPECT_EQ(options.NotShowInCalendarEventLabelIDs(), c.HiddenIDs);
        EXPECT_EQ(options.AutoCopyAttachFiles(), c.AutoCopy);
        EXPECT_EQ(options.DayViewTimeScale(), c.TimeScale);
        // None of the texts sets this kind, so month is the default. An unknown stored ordinal is
        // treated differently and gives the day view, as checked after the loop.
        EXPECT_EQ(options.CalendarViewKind(), TCalendarViewKind::cvkMonth);
        EXPECT_FALSE(options.AsString().contains("ShowInCalendarEventLabels=\"T")) << "the older form is dropped";
    }
    // A calendar view kind the program does not know opens the day view.
    EXPECT_EQ(TGeneralFileOptions("<TGeneralFileOptions CalendarViewKind=\"9\"/>").CalendarViewKind(),
              TCalendarViewKind::cvkDay);
}

TEST_F(GeneralFileOptionsTest, LabelsAboveTheFlaggedOnesAreKeptInASortedList)
{
    TGeneralFileOptions options;
    // 70 is hidden twice but listed once, and the ids arrive out of order; the stored list stays
    // sorted and free of duplicates.
    for (int id : {70, 51, 3, 70, 50})
        options.SetEventLabelShowInCalendar(id, false);
    EXPECT_EQ(options.NotShowInCalendarEventLabelIDs(), "3,50,51,70");
    EXPECT_FALSE(options.GetEventLabelShowInCalendar(51));
    EXPECT_TRUE(options.GetEventLabelShowInCalendar(52));
    options.SetEventLabelShowInCalendar(51, true);
    options.SetEventLabelShowInCalendar(3, true);
    EXPECT_EQ(options.NotShowInCalendarEventLabelIDs(), "50,70");
    options.SetNotShowInCalendarEventLabelIDs(QString());
    EXPECT_EQ(options.NotShowInCalendarEventLabelIDs(), "");
}

TEST_F(GeneralFileOptionsTest, TheStartupRecordTypeIsOneThisEditionOffers)
{
    const TNamedClass contact("TContact"), event("TEvent");
    struct TCase {
        const char* Name;
        TWorkPageKind Kind;
        QString Stored;
        bool Registry;
        QString Expected;
    };
    // For wpkInfo a stored type that the registry resolves to contacts or to nothing gives way to
    // EventGUID, and so does an empty one. Without a registry there is nothing to check against,
    // so a stored GUID stays. The other start pages here keep the stored text as it is, even when
    // empty.
    const std::vector<TCase> cases = {
        {"nothing stored for a list page", TWorkPageKind::wpkInfo, "", false, EventGUID},
        {"contacts are not offered", TWorkPageKind::wpkInfo, ContactGUID, true, EventGUID},
        {"an unknown type is not offered", TWorkPageKind::wpkInfo, "{00000000-0000-0000-0000-000000000000}", true,
         EventGUID},
        {"events are offered", TWorkPageKind::wpkInfo, EventGUID, true, EventGUID},
        {"without the registry the stored type stays", TWorkPageKind::wpkInfo, ContactGUID, false, ContactGUID},
        {"no list page", TWorkPageKind::wpkCalendar, ContactGUID, true, ContactGUID},
        {"no list page, nothing stored", TWorkPageKind::wpkToday, "", true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The lambda holds contact and event by reference, which works because both are declared
        // before the loop and outlive the calls made in it. A null resolver stands for the state
        // without a registry.
        TGeneralFileOptions::SetInfoClassOfGUID(
            c.Registry ? TGeneralFileOptions::TInfoClassOfGUID([&](const QString& AGUID) -> TDomainClass {
                return AGUID == ContactGUID ? &contact : AGUID == EventGUID ? &event : nullptr;
            })
                       : nullptr);
        TGeneralFileOptions options;
        options.SetStartupShowWorkPageKind(c.Kind);
        options.SetStartupShowInfoTypeGUIDString(c.Stored);
        EXPECT_EQ(options.StartupShowInfoTypeGUIDString(), c.Expected);
        // In the first case an empty string was set, yet the text holds EventGUID: the replacement
        // shows in the stored form too and not just in the getter.
        EXPECT_TRUE(options.AsString().contains("StartupShowInfoTypeGUIDString=\"" + c.Expected + "\""))
            << "the answer is what is stored";
    }
}

TEST_F(GeneralFileOptionsTest, PerTypeOptionsAreReachedByTheRecordClass)
{
    // These stubs differ in nothing but their names. TFolder stands for a class that has no
    // per-type options.
    const TNamedClass event("TEvent"), contact("TContact"), folder("TFolder");
    TGeneralFileOptions options;
    EXPECT_TRUE(options.GetInfoDefaultPrivate(&event));
    EXPECT_FALSE(options.GetInfoDefaultPrivate(&contact));
    EXPECT_EQ(options.GetInfoViewLastSelectedFolderID(&event), TqxUtils::InvalidID);

    options.SetInfoFolderSortKind(&contact, TInfoFolderSortKind::ifskByOrder);
    options.SetInfoFolderShowHidden(&event, true);
    options.SetInfoViewLastSelectedFolderID(&event, 12);
    options.SetInfoViewVerticalGridRowHeaderWidth(&contact, 140);
    options.SetInfoDefaultPrivate(&event, false);
    const TGeneralFileOptions back(options.AsString());
    EXPECT_EQ(back.GetInfoFolderSortKind(&contact), TInfoFolderSortKind::ifskByOrder);
    EXPECT_EQ(back.GetInfoFolderSortKind(&event), TInfoFolderSortKind::ifskByName);
    EXPECT_TRUE(back.GetInfoFolderShowHidden(&event));
    EXPECT_EQ(back.GetInfoViewLastSelectedFolderID(&event), 12);
    EXPECT_EQ(back.GetInfoViewVerticalGridRowHeaderWidth(&contact), 140);
    EXPECT_FALSE(back.GetInfoDefaultPrivate(&event));

    const QString before = options.AsString();
    options.SetInfoViewLastSelectedFolderID(&folder, 5);
    options.SetInfoDefaultPrivate(nullptr, true);
    EXPECT_EQ(options.AsString(), before) << "other classes write nothing";
    // The 5 set above was dropped: a class without such options reads 0, and a null class reads
    // false.
    EXPECT_EQ(options.GetInfoViewLastSelectedFolderID(&folder), 0);
    EXPECT_FALSE(options.GetInfoFolderShowHidden(nullptr));
}

TEST_F(GeneralFileOptionsTest, FileWideCaptionsTakeTheirDefaultsAsAGroup)
{
    TOptions::Sole().SetIM1Title("Chat");
    TOptions::Sole().SetIM2Title("Phone");
    struct TCase {
        const char* Name;
        QString Attributes;
        QStringList IMTitles;
        QString Custom1, Custom8;
    };
    // The first entry of a group decides for the group. While it is empty the defaults fill the
    // group, so "Mine" as second title gives way to "Phone". Once it is set the rest stays as
    // stored, so titles 2 to 4 remain empty.
    const std::vector<TCase> cases = {
        {"empty text",
         "",
         {"Chat", "Phone", TOptions::Sole().IM3Title(), TOptions::Sole().IM4Title()},
         "Custom 1",
         "Custom 8"},
        {"the first title empty, the second set",
         "IM2Title=\"Mine\" ContactCustomField2Name=\"Size\"",
         {"Chat", "Phone", TOptions::Sole().IM3Title(), TOptions::Sole().IM4Title()},
         "Custom 1",
         "Custom 8"},
        {"the first of each group set",
         "IM1Title=\"A\" ContactCustomField1Name=\"Shoe\"",
         {"A", "", "", ""},
         "Shoe",
         ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TGlobalGeneralFileOptions options(
            c.Attributes.isEmpty() ? QString() : "<TGlobalGeneralFileOptions " + c.Attributes + "/>");
        // The extra parentheses keep the commas of the braced list from being taken as macro
        // arguments.
        EXPECT_EQ((QStringList{options.IMTitle(1), options.IMTitle(2), options.IMTitle(3), options.IMTitle(4)}),
                  c.IMTitles);
        EXPECT_EQ(options.ContactCustomFieldName(1), c.Custom1);
        EXPECT_EQ(options.ContactCustomFieldName(8), c.Custom8);
        EXPECT_EQ(options.IMTitle(5), "");
    }
}

// The list-page mode answers the rights of the login user of the open file.
class InfoViewModeTest : public UserFileTest {};

TEST_F(InfoViewModeTest, OnlyAUserWhoMayEditEverythingHeSeesKeepsTheStoredMode)
{
    TGeneralFileOptions options;
    EXPECT_EQ(options.InfoViewMode(), TInfoViewMode::ivmBrowse) << "no file open";
    // Bit 0 marks stored rights; 1 edit data, 2 edit public data, 3 edit other users' data.
    struct TCase {
        const char* Name;
        bool Super;
        quint32 Rights;
        TInfoViewMode Expected;
    };
    // 0x7 sets bits 0, 1 and 2, which is enough for a standard user to keep edit mode; 0x3 lacks
    // bit 2. A super user also needs bit 3, so the same 0x7 gives browse and 0xF gives edit.
    const std::vector<TCase> cases = {
        {"standard user who may edit public data", false, 0x7, TInfoViewMode::ivmEdit},
        {"standard user without the right to edit public data", false, 0x3, TInfoViewMode::ivmBrowse},
        {"read-only standard user", false, 0x1, TInfoViewMode::ivmBrowse},
        {"super user who may edit other users' data", true, 0xF, TInfoViewMode::ivmEdit},
        {"super user who may not edit other users' data", true, 0x7, TInfoViewMode::ivmBrowse},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The rights are written before the file opens, and TempClose ends the round so that the
        // next case can open it with other rights.
        PutUser({1, "ANNA", "Anna", true, c.Super, c.Rights});
        OpenFile();
        options.SetInfoViewMode(TInfoViewMode::ivmEdit);
        EXPECT_EQ(options.InfoViewMode(), c.Expected);
        // The text holds 0, the ordinal of ivmEdit, in the browse cases too: the getter restricts
        // its answer on reading and leaves the stored value alone.
        EXPECT_TRUE(options.AsString().contains("InfoViewMode=\"0\"")) << "the stored mode is kept";
        File().TempClose();
    }
}

TEST_F(InfoViewModeTest, TheLabelsShownInTheCalendarAreTheFilesLabelsInTheirOrder)
{
    OpenFile();
    // Reverses the order: label 12 gets 1 and label 1 gets 12. An order that followed the ids
    // could not show that the result is sorted by C_Order.
    File().Conn()->ExecuteNonQueryInTrans("UPDATE T_EventLabel SET C_Order = 13 - C_ID WHERE C_ID <= 12");
    TGeneralFileOptions options;
    options.SetNotShowInCalendarEventLabelIDs("2,7,40");
    EXPECT_EQ(options.ShowInCalendarEventLabelIDs(), QList<int>({12, 11, 10, 9, 8, 6, 5, 4, 3, 1}));
    // Writing touches the labels of the file only: the deleted rows keep their flags.
    options.SetShowInCalendarEventLabelIDs({3, 9});
    // Label 9 has order 4 and label 3 has order 10, so 9 comes first although the setter was given
    // 3 first.
    EXPECT_EQ(options.ShowInCalendarEventLabelIDs(), QList<int>({9, 3}));
    EXPECT_FALSE(options.GetEventLabelShowInCalendar(40));
    EXPECT_TRUE(options.GetEventLabelShowInCalendar(13));
    File().TempClose();
}

}  // namespace
