/*
 * Checks how a controller drives five radio buttons that choose which records to work on, and
 * which rows each choice yields. The first test varies the folder and selected keys given to the
 * constructor and reads the state back from the buttons. The second saves tasks in nested folders,
 * checks each button in turn and compares the subjects in the returned data set. The buttons
 * belong to the fixture, so their state outlasts a controller.
 */
#include "ExportFixture.h"

#include "InfoRecordRangeSelectionController.h"
#include "InfoViewDataSet.h"
#include "qxDataSet.h"

#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using namespace ExportTest;

class InfoRecordRange : public ExportFixture {
protected:
    static int NewTask(const QString& AName, int AFolderID)
    {
        auto task = TDomainObject::Create<TTask>();
        task->SetName(AName);
        // Clearing first leaves AFolderID as the sole folder, so the task cannot turn up in
        // another folder's range.
        task->Folders().Clear();
        task->Folders().Add(AFolderID);
        task->Save();
        return task->Key();
    }
    static QStringList Names(IDataSetSource& ARows)
    {
        QStringList names;
        for (ARows.First(); !ARows.Eof(); ARows.Next())
            names << ARows.FieldByName("C_Subject").AsString();
        // Sorting makes the comparison independent of row order, so expected lists must be written
        // in sorted order too.
        names.sort();
        return names;
    }
    // The five options, in the controller's order, on one panel so that checking one unchecks the others.
    QWidget FPanel;
    // FPanel has to stay declared before its buttons: members are destroyed in reverse order, so
    // the buttons leave their parent before it would delete them.
    QRadioButton FView{&FPanel}, FSelected{&FPanel}, FFolder{&FPanel}, FFolderAndSubFolders{&FPanel}, FAll{&FPanel};
};

TEST_F(InfoRecordRange, OptionsFollowWhatTheCallerKnows)
{
    const int type = TypeOf(TTask::ClassType());
    FAll.setText("&All records");
    {
        // The inner scope ends this controller before a second one takes over the same buttons.
        TInfoRecordRangeSelectionController noFolder(&FView, &FSelected, &FFolder, &FFolderAndSubFolders, &FAll, type,
                                                     TqxUtils::InvalidID, nullptr, nullptr, {});
        EXPECT_FALSE(FView.isEnabled() || FSelected.isEnabled() || FFolder.isEnabled() ||
                     FFolderAndSubFolders.isEnabled());
        EXPECT_TRUE(FAll.isChecked());
        EXPECT_EQ(noFolder.GetSelectedRecordRangeDescription(), FAll.text());
        EXPECT_EQ(FAll.text(), "&All tasks") << "the title of all tasks, one capital, a hotkey";
        noFolder.DisableAllOptions();
        EXPECT_FALSE(FAll.isEnabled());
    }
    // Undoes DisableAllOptions, whose effect stays on the shared button.
    FAll.setEnabled(true);
    TInfoRecordRangeSelectionController folder(&FView, &FSelected, &FFolder, &FFolderAndSubFolders, &FAll, type,
                                               DefaultFolder(TTask::ClassType()), nullptr, nullptr, {1});
    EXPECT_TRUE(FFolder.isChecked()) << "without a view the current folder";
    EXPECT_TRUE(FSelected.isEnabled());
}

TEST_F(InfoRecordRange, EachRangeGivesItsRecords)
{
    const TDomainClass tasks = TTask::ClassType();
    const int top = NewFolder(tasks, "Top");
    const int sub = NewFolder(tasks, "Sub", top);
    const int a = NewTask("in top", top);
    const int b = NewTask("in sub", sub);
    // Lies outside both Top and Sub, so only the all records case expects it.
    NewTask("elsewhere", DefaultFolder(tasks));
    // The current view: a list page's data set.
    auto view = TInfoViewDataSet::Create(QStringLiteral("C_ID=%1").arg(b), AsInfoClass(tasks), QString());
    TInfoRecordRangeSelectionController range(&FView, &FSelected, &FFolder, &FFolderAndSubFolders, &FAll, TypeOf(tasks),
                                              top, view->DataSetSource(), nullptr, {a, b});
    const struct {
        const char* Name;
        QRadioButton* Option;
        QStringList Names;
    } cases[] = {
        {"current view", &FView, {"in sub"}},
        {"selected records", &FSelected, {"in sub", "in top"}},
        {"current folder", &FFolder, {"in top"}},
        {"with its sub-folders", &FFolderAndSubFolders, {"in sub", "in top"}},
        {"all records", &FAll, {"elsewhere", "in sub", "in top"}},
        {"current view again", &FView, {"in sub"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Option->setChecked(true);
        IDataSetSourcePtr rows = range.GetSelectedRecordRangeDataSet();
        // Stops here on a null result, because the next line dereferences it.
        ASSERT_TRUE(rows);
        EXPECT_EQ(Names(*rows), c.Names);
        EXPECT_EQ(range.GetGridViewSetting() != nullptr,
                  c.Option == &FFolder || c.Option == &FFolderAndSubFolders || c.Option == &FAll);
    }
}

}  // namespace
