// The events' navigator over a real data file, with the list page shown through a listener of the test: folders
// made, renamed, moved, hidden, sorted and deleted through the navigator's commands and the folder dialogs.

#include "FolderFixture.h"

#include "DragDropManager.h"
#include "Event.h"
#include "FakePageListener.h"
#include "InfoNavigatorFrame.h"
#include "InfoViewFilterFrame.h"
#include "InfoListPage.h"
#include "InfoViewBaseForm.h"
#include "MultiTypesInfoNavigatorFrame.h"
#include "QueryDeleteFolderForm.h"
#include "Task.h"
#include "TreeViewUtils.h"
#include "qxCxTreeView.h"
#include "qxGridViews.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>

using namespace FolderTest;

namespace {

// Drives one navigator without a main window: the fake listener takes the page and the caption the
// navigator hands out, and can refuse a switch. Tests choose a node or call a command, with the
// answer to a coming dialog queued beforehand, and then compare the tree's texts, the subjects in
// the list and the rows in the data file. Folders made through the navigator's own command appear
// in the tree by themselves; tests that make them straight through the records call Refresh before
// they search the tree.
class InfoNavigatorTest : public FolderFixture {
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        // A failed ASSERT in the base's SetUp only leaves that function, so this one has to stop
        // by itself before it builds a navigator without a data file.
        if (HasFatalFailure())
            return;
        Navigator = std::make_unique<TInfoNavigatorFrame>(nullptr);
        // The listener comes first, because ShowWorkPage hands the page to it.
        Navigator->SetListener(&Listener);
        Navigator->SetInfoTypeID(EventTypeID);
        Navigator->ShowWorkPage();
    }
    void TearDown() override
    {
        // Takes things down in reverse: the navigator while its listener and page still exist,
        // then the page, and last the data file they both read from.
        Navigator.reset();
        Listener.Page.reset();
        FolderFixture::TearDown();
    }
    QTreeWidget* Folders() const { return Navigator->tvInfoFolder; }
    void Choose(const QString& AText)
    {
        // The "All Events" node lives in a tree of its own, so its text is compared first and the
        // folder tree is searched only for other names. value(0) gives null when nothing matches,
        // which the ASSERT reports by name.
        QTreeWidgetItem* node = AText == Navigator->tvAllInfos->topLevelItem(0)->text(0)
                                    ? Navigator->tvAllInfos->topLevelItem(0)
                                    : Folders()->findItems(AText, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        ASSERT_NE(node, nullptr) << AText.toStdString();
        // Goes through the node's own tree, so one path serves both trees. Making the node current
        // and selecting it stands in for the user's click.
        node->treeWidget()->setCurrentItem(node);
        node->setSelected(true);
    }
    // The subjects the list page shows now.
    QStringList Shown() const
    {
        auto* page = static_cast<TInfoViewBaseForm*>(Listener.Page.get());
        QAbstractItemModel* model = page->CurrentView()->ItemView()->model();
        // The column is looked up by its field name, so the helper does not depend on how the view
        // arranges its columns.
        const int column =
            page->CurrentView()->Columns().IndexOf(page->CurrentView()->Columns().FindByFieldName("C_Subject"));
        QStringList subjects;
        for (int r = 0; r < model->rowCount(); ++r)
            subjects << model->index(r, column).data().toString();
        // Sorted so that the expectations do not depend on the order in which the list shows its
        // records.
        subjects.sort();
        return subjects;
    }
    static void AnswerName(const char* AEdit, const QString& AName)
    {
        // Must be called before the command that opens the dialog. It has no Cancel for a refused
        // name, so it suits only names the dialog accepts.
        TestSupport::OnNextModal([=](QWidget* AWindow) {
            AWindow->findChild<QLineEdit*>(QLatin1String(AEdit))->setText(AName);
            Click(AWindow, "btnOK");
        });
    }
    int FolderIDOf(const QString& AText) const
    {
        // Gives InvalidID when no node has the text. With several matches the first one counts, so
        // names should be unique in the tree.
        QTreeWidgetItem* node = Folders()->findItems(AText, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        return node ? TTreeViewUtils::GetID(node) : TqxUtils::InvalidID;
    }

    // Declared before the navigator and so destroyed after it; the navigator holds a pointer to
    // it.
    TestSupport::TFakePageListener Listener;
    std::unique_ptr<TInfoNavigatorFrame> Navigator;
};

}  // namespace

TEST_F(InfoNavigatorTest, FoldersEndToEnd)
{
    // Only the default folder: no folder tree; the first folder made brings it.
    EXPECT_TRUE(Navigator->pnlInfoFolder->isHidden());
    EXPECT_EQ(Navigator->lblCustomizeCurrView->text(), "Customize Current View...") << "a link label shows no \"&\"";
    EXPECT_EQ(Listener.Caption, "All Events");
    // From here on the steps build on each other: later expectations rely on the folders, the
    // sorting and the selection that earlier steps left behind.
    AnswerName("edtName", QStringLiteral("Work"));
    Navigator->NewFolder();
    EXPECT_FALSE(Navigator->pnlInfoFolder->isHidden());
    // The default folder stays last although "Default Group" comes before "Work" by name.
    EXPECT_EQ(Nodes(Folders()), (QStringList{"Work", "Default Group"}));

    AnswerName("edtName", QStringLiteral("Home"));
    Navigator->NewFolder();
    Choose(QStringLiteral("Home"));
    AnswerName("edtNewName", QStringLiteral("Family"));
    // Acts on the chosen folder, so Home had to be chosen first. Caption and tree both take the
    // new name, and Family sorts ahead of Work.
    Navigator->RenameFolder();
    EXPECT_EQ(Listener.Caption, "Family");
    EXPECT_EQ(Nodes(Folders()), (QStringList{"Family", "Work", "Default Group"}));

    // Family dragged onto Work: a subgroup of Work.
    const int work = FolderIDOf(QStringLiteral("Work"));
    const int family = FolderIDOf(QStringLiteral("Family"));
    // The folder being dragged is the selected one, and the rename has kept that selection.
    ASSERT_EQ(Navigator->GetSelectedFolderID(), family);
    // A folder cannot be dropped onto itself; the same drag onto Work is accepted next.
    EXPECT_FALSE(TDragDropManager::CanDropToFolder(EventTypeID, family, family, Folders()));
    ASSERT_TRUE(TDragDropManager::CanDropToFolder(EventTypeID, family, work, Folders()));
    TDragDropManager::DropToFolder(EventTypeID, family, work, Folders(), false);
    EXPECT_EQ(Nodes(Folders()), (QStringList{"Work", "  Family", "Default Group"}));
    EXPECT_EQ(FolderValue(family, "C_ParentID").toInt(), work);

    // Three events into Family; the list follows the chosen folder.
    for (const int key : Keys)
        LinkTo(key, {family});
    Choose(QStringLiteral("Family"));
    EXPECT_EQ(Shown(), (QStringList{"Alpha", "Bravo", "Charlie"}));
    Choose(QStringLiteral("Default Group"));
    // Empty because LinkTo replaced the events' folders, so they left the default folder when they
    // entered Family.
    EXPECT_EQ(Shown(), QStringList());

    // Hidden: gone from the tree until hidden groups are shown.
    Choose(QStringLiteral("Family"));
    // The hidden folder was the chosen one and its node disappears, so the selection and the
    // caption fall back to all events.
    Navigator->ToggleFolderVisible();
    EXPECT_EQ(Nodes(Folders()), (QStringList{"Work", "Default Group"}));
    EXPECT_TRUE(Navigator->tvAllInfos->topLevelItem(0)->isSelected());
    EXPECT_EQ(Listener.Caption, "All Events");
    // Family returns below Work: hiding changed neither its parent nor the folder itself.
    Navigator->SetShowHiddenFolders(true);
    EXPECT_EQ(Nodes(Folders()), (QStringList{"Work", "  Family", "Default Group"}));

    // Sorted by order, a folder moves up past its sibling; the order is stored.
    AnswerName("edtName", QStringLiteral("Archive"));
    Navigator->NewFolder();
    // By name Archive would stand before Work; by order it follows it, having been made later.
    // That makes the change of sorting visible and leaves Archive a sibling to pass.
    Navigator->SetFolderSortKind(TInfoFolderSortKind::ifskByOrder);
    EXPECT_EQ(Nodes(Folders()), (QStringList{"Work", "  Family", "Archive", "Default Group"}));
    Choose(QStringLiteral("Archive"));
    ASSERT_TRUE(Navigator->CanMoveFolderUp());
    Navigator->MoveFolderUp();
    EXPECT_EQ(Nodes(Folders()), (QStringList{"Archive", "Work", "  Family", "Default Group"}));
    // The smaller number stands higher, and it is read from the table to show that the move was
    // saved and not only drawn.
    EXPECT_LT(FolderValue(FolderIDOf("Archive"), "C_Order").toInt(), FolderValue(work, "C_Order").toInt());

    // A folder with subgroups is not deleted; Family goes with its events, into the recycle bin.
    Choose(QStringLiteral("Work"));
    {
        TMessages messages;
        // No dialog is queued, because the refusal comes as a message box before the delete dialog
        // would open.
        Navigator->DeleteFolder();
        EXPECT_EQ(messages.Texts, QStringList{"'Work' includes subgroup(s). It cannot be deleted."});
    }
    Choose(QStringLiteral("Family"));
    TestSupport::OnNextModal([](QWidget* AWindow) {
        static_cast<TQueryDeleteFolderForm*>(AWindow)->rbDeleteRecords->setChecked(true);
        Click(AWindow, "btnOK");
    });
    Navigator->DeleteFolder();
    EXPECT_EQ(Nodes(Folders()), (QStringList{"Archive", "Work", "Default Group"}));
    EXPECT_EQ(FolderValue(family, "C_Name"), "<gone>");
    for (const int key : Keys)
        EXPECT_TRUE(IsDeleted(key));
    // As with hiding, the chosen node is gone and all events take its place. The list is empty
    // even there, since all three events are now marked as deleted.
    EXPECT_TRUE(Navigator->tvAllInfos->topLevelItem(0)->isSelected());
    EXPECT_EQ(Shown(), QStringList());
}

TEST_F(InfoNavigatorTest, CommandStatesFollowTheChosenNode)
{
    NewFolder(QStringLiteral("Work"));
    // The inner call makes Home and returns its id, which becomes the parent of Sub.
    NewFolder(QStringLiteral("Sub"), NewFolder(QStringLiteral("Home")));
    Navigator->Refresh();
    // The up and down commands are tried under this sorting. It also puts Work before Home, the
    // order in which they were made.
    Navigator->SetFolderSortKind(TInfoFolderSortKind::ifskByOrder);
    struct TCase {
        QString Node;
        // new sub, delete, rename, move to, up, down, sort
        std::array<bool, 7> Enabled;
    };
    // Work is the first of the movable folders and can only go down, Home is the last and can only
    // go up, for the default folder below it is no place to swap with. Sub has no sibling and can
    // do neither. The default folder allows sorting alone, and the node for all events none of the
    // seven.
    const TCase cases[] = {
        {QStringLiteral("All Events"), {false, false, false, false, false, false, false}},
        {QStringLiteral("Default Group"), {false, false, false, false, false, false, true}},
        {QStringLiteral("Work"), {true, true, true, true, false, true, true}},
        {QStringLiteral("Home"), {true, true, true, true, true, false, true}},
        {QStringLiteral("Sub"), {true, true, true, true, false, false, true}},
    };
    EXPECT_EQ(Nodes(Folders()), (QStringList{"Work", "Home", "  Sub", "Default Group"}));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Node.toStdString());
        Choose(c.Node);
        // The values must stand in the same order as in the table above, since the arrays are
        // compared place by place.
        const std::array<bool, 7> enabled{Navigator->CanNewSubFolder(), Navigator->CanDeleteFolder(),
                                          Navigator->CanRenameFolder(), Navigator->CanMoveFolderTo(),
                                          Navigator->CanMoveFolderUp(), Navigator->CanMoveFolderDown(),
                                          Navigator->CanSortFolders()};
        EXPECT_EQ(enabled, c.Enabled);
        EXPECT_TRUE(Navigator->CanNewFolder());
    }
    // The tree starts fully expanded, so there is nothing to expand until CollapseAll turns both
    // states around.
    EXPECT_FALSE(Navigator->CanExpandAll());
    Navigator->CollapseAll();
    EXPECT_TRUE(Navigator->CanExpandAll());
    EXPECT_FALSE(Navigator->CanCollapseAll());
    // Moving a folder onto the default folder means the top level; onto its own parent, nothing.
    Choose(QStringLiteral("Sub"));
    EXPECT_FALSE(Navigator->CanMoveFolderToFolder(FolderIDOf(QStringLiteral("Home"))));
    EXPECT_TRUE(Navigator->CanMoveFolderToFolder(DefaultFolderID()));
    Choose(QStringLiteral("Home"));
    EXPECT_FALSE(Navigator->CanMoveFolderToFolder(FolderIDOf(QStringLiteral("Sub")))) << "below itself";
}

TEST_F(InfoNavigatorTest, ARefusedSwitchSnapsBackAndSaysWhy)
{
    NewFolder(QStringLiteral("Work"));
    Navigator->Refresh();
    Choose(QStringLiteral("Work"));
    // Set only after Work was chosen, so that the first switch still goes through and there is a
    // place to snap back to.
    Listener.Refusal = QStringLiteral("The subject is missing.");
    TMessages messages;
    Choose(QStringLiteral("All Events"));
    // The message does not appear within the switch itself but later, from the event loop, so the
    // test has to let events run until it is there.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !messages.Texts.isEmpty(); }));
    EXPECT_EQ(messages.Texts, QStringList{"The subject is missing."});
    // The two nodes belong to different trees, so the way back must both select Work again and
    // clear the selection in the other tree.
    EXPECT_TRUE(Folders()->findItems(QStringLiteral("Work"), Qt::MatchExactly).value(0)->isSelected());
    EXPECT_FALSE(Navigator->tvAllInfos->topLevelItem(0)->isSelected());
    EXPECT_EQ(Listener.Caption, "Work");
}

TEST_F(InfoNavigatorTest, TheLastFolderComesBackWithItsType)
{
    NewFolder(QStringLiteral("Work"));
    Navigator->Refresh();
    Choose(QStringLiteral("Work"));
    Navigator->SetInfoTypeID(3);
    // Nothing has been chosen for type 3 yet, so Work's id must not carry over to it. Going back
    // to the events brings Work up again, which means the choice is remembered for each type.
    EXPECT_EQ(Navigator->GetSelectedFolderID(), TqxUtils::InvalidID);
    Navigator->SetInfoTypeID(EventTypeID);
    EXPECT_EQ(Navigator->GetSelectedFolderID(), FolderIDOf(QStringLiteral("Work")));
}

TEST_F(InfoNavigatorTest, RecordDropsGoToTheListPageTheyCameFrom)
{
    const int work = NewFolder(QStringLiteral("Work"));
    Navigator->Refresh();
    struct TDrop {
        int Folder;
        bool MapTo;
    };
    QList<TDrop> drops;
    // The event list of this test takes every drop and notes it.
    class TDropNotingPage : public TInfoViewBaseForm {
    public:
        TDropNotingPage(QWidget* AOwner, QList<TDrop>& ADrops)
            : TInfoViewBaseForm(AOwner, AsInfoClass(TEvent::ClassType())), FDrops(ADrops)
        {
        }
        // Accepts whatever it is asked, so a refusal seen in this test comes from the navigator or
        // the drag manager and not from the page.
        bool CanMoveSelectedInfoObjectToFolder(int, int) override { return true; }
        void MoveSelectedInfoObjectToFolder(int, int ADrop, bool AMapTo) override { FDrops << TDrop{ADrop, AMapTo}; }

    private:
        QList<TDrop>& FDrops;
    };
    // The page factory is shared by the whole process and the replacement refers to a local list,
    // so the guard puts the former one back when the test ends.
    const TInfoListPageClassOf designed = InfoListPageClassOf();
    const auto restore = qScopeGuard([designed] { SetInfoListPageClassOf(designed); });
    SetInfoListPageClassOf([&drops](TInfoClass) {
        return TWorkPageClass{QStringLiteral("TDropNotingPage"), [&drops](QWidget* AOwner) -> TWorkPageBaseForm* {
                                  auto* page = new TDropNotingPage(AOwner, drops);
                                  page->SetInfoTypeID(EventTypeID);
                                  return page;
                              }};
    });
    // SetUp has already shown a page made by the former factory; showing it again brings in the
    // page of this test.
    Navigator->ShowWorkPage();
    // A drop names the widget it was dragged from. The page that handles the records is found from
    // this inner view, not passed along.
    QWidget* listView = Listener.Page->findChild<QAbstractItemView*>();
    ASSERT_NE(listView, nullptr);
    QTreeWidgetItem* workNode = Folders()->findItems(QStringLiteral("Work"), Qt::MatchExactly).value(0);
    EXPECT_FALSE(Navigator->CanDropTo(listView, Navigator->tvAllInfos->topLevelItem(0))) << "all records";
    // The view lists events, so records announced as type 3 cannot have come from it.
    EXPECT_FALSE(TDragDropManager::CanDropToFolder(3, TqxUtils::InvalidID, work, listView)) << "another type";
    ASSERT_TRUE(Navigator->CanDropTo(listView, workNode));
    Navigator->DropTo(listView, workNode, false);
    // True as the last argument asks for a link instead of a move, and the page must receive it
    // unchanged as AMapTo.
    Navigator->DropTo(listView, workNode, true);
    ASSERT_EQ(drops.size(), 2);
    EXPECT_EQ(drops[0].Folder, work);
    EXPECT_FALSE(drops[0].MapTo);
    EXPECT_TRUE(drops[1].MapTo);
}

TEST_F(InfoNavigatorTest, ThreeRecordsDraggedOntoAFolderMoveAndWithCtrlAreLinked)
{
    const int work = NewFolder(QStringLiteral("Work"));
    const int home = NewFolder(QStringLiteral("Home"));
    Navigator->Refresh();
    auto* page = static_cast<TInfoViewBaseForm*>(Listener.Page.get());
    // Used twice, because choosing another folder loads the list anew. It clears what was
    // selected, then takes source rows 0 to 2, the fixture's three events.
    const auto selectAll = [page] {
        TqxCustomGridView* view = page->CurrentView();
        view->ClearSelection();
        view->SetFocusedSourceRow(0);
        for (int row = 0; row < 3; ++row)
            view->SelectSourceRow(row, true);
    };
    QObject* source = page->CurrentView()->ItemView();
    QTreeWidgetItem* workNode = Folders()->findItems(QStringLiteral("Work"), Qt::MatchExactly).value(0);
    QTreeWidgetItem* homeNode = Folders()->findItems(QStringLiteral("Home"), Qt::MatchExactly).value(0);

    selectAll();
    ASSERT_TRUE(Navigator->CanDropTo(source, workNode));
    // A move: Work replaces the default folder as the events' only folder.
    Navigator->DropTo(source, workNode, false);
    for (const int key : Keys)
        EXPECT_EQ(FoldersOf(key), QList<int>{work}) << "moved out of the default folder";

    // The events are now shown from Work, so the next drag starts from the folder they were moved
    // to.
    Choose(QStringLiteral("Work"));
    ASSERT_EQ(Shown(), (QStringList{"Alpha", "Bravo", "Charlie"}));
    selectAll();
    // The source is still the same view: choosing Work changed what it lists, not the widget. With
    // the link flag the events keep Work and gain Home.
    Navigator->DropTo(source, homeNode, true);
    for (const int key : Keys)
        EXPECT_EQ(FoldersOf(key), (QList<int>{work, home})) << "linked to Home as well";
}

namespace {

// A filter of the tests: events whose location is one text.
class TLocationFilter : public TInfoViewFilter {
    Q_OBJECT
    Q_PROPERTY(QString Location MEMBER FLocation)
public:
    using TInfoViewFilter::TInfoViewFilter;
    // Empty text means no condition at all rather than a search for an empty location. Otherwise
    // StrToSQL adds the quotes and doubles those inside, so O'Brien's becomes 'O''Brien''s'.
    QString GetAsSQL() const override
    {
        return FLocation.isEmpty() ? QString() : QStringLiteral("C_Location = ") + Conn().StrToSQL(FLocation);
    }
    // Also reachable as the Qt property Location, the name under which the value stands in the
    // stored filter text.
    QString FLocation;
};

// Couples one edit with the filter in both directions: typing writes into the filter and reports a
// change, and UpdateCtrls writes a loaded filter back into the edit.
class TLocationFilterFrame : public TInfoViewFilterFrame {
    Q_OBJECT
public:
    // Invokable because only the class's meta-object is registered, and Qt can create an object
    // from that only through a constructor marked this way.
    Q_INVOKABLE explicit TLocationFilterFrame(QWidget* AOwner)
        : TInfoViewFilterFrame(AOwner), edtLocation(new QLineEdit(this))
    {
        connect(edtLocation, &QLineEdit::textChanged, this, [this](const QString& AText) {
            // The value goes into the filter before the change is reported, since the listener
            // asks for the condition that results from it.
            static_cast<TLocationFilter*>(InfoViewFilter())->FLocation = AText;
            DoFilterChanged();
        });
    }
    int GetBestFixHeight() override { return 30; }
    QLineEdit* edtLocation;

protected:
    void RegisterOnChangedEvents(TOnChangedEventManager& AManager) override
    {
        AManager.SetEditPropertiesArray({edtLocation});
    }
    // The frame's filter is made here and nowhere else in this class, which is what makes the
    // casts to TLocationFilter valid.
    std::unique_ptr<TInfoViewFilter> CreateFilter() override { return std::make_unique<TLocationFilter>(); }
    void UpdateCtrls() override { edtLocation->setText(static_cast<TLocationFilter*>(InfoViewFilter())->FLocation); }
};

}  // namespace

TEST_F(InfoNavigatorTest, TheFilterPanelFiltersTheListWithLiteralValues)
{
    // The doubled quotes store O'Brien's. The update bypasses the event records, so the page is
    // refreshed by hand afterwards.
    TKdDataGateway::GetConn().ExecuteNonQueryInTrans(
        QStringLiteral("UPDATE T_Event SET C_Location = 'O''Brien''s' WHERE C_ID = %1").arg(Keys[1]));
    Listener.Page->RefreshView();
    TInfoViewFilterFrame::RegisterInfoViewFilterFrame(AsInfoClass(TEvent::ClassType()),
                                                      &TLocationFilterFrame::staticMetaObject);
    // The type stays the same; setting it again makes the navigator pick up the frame that was
    // registered just now.
    Navigator->SetInfoTypeID(EventTypeID);
    TInfoViewFilterFrame* frame = Navigator->InfoViewFilterFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(Navigator->pnlFilter->isHidden());

    // Stored filter information is read as the filter's typed value, never as SQL.
    int changes = 0;
    // The navigator's own handler is kept and called from the counting one, so changes are counted
    // while the list is still filtered.
    const auto routed = frame->OnFilterChanged;
    frame->OnFilterChanged = [&](const QString& ASQL) {
        ++changes;
        routed(ASQL);
    };
    // The stored form is an element named after the filter's class, with its properties as
    // attributes. The value stands there unescaped for SQL; quoting happens only when the
    // condition is built.
    Navigator->SetFilterInfo(QStringLiteral("<TLocationFilter Location=\"O'Brien's\"/>"));
    EXPECT_EQ(changes, 0) << "loading holds the change handlers";
    EXPECT_EQ(Navigator->GetFilterAsSQL(), "C_Location = 'O''Brien''s'");
    const QString stored = Navigator->GetFilterInfo();
    Navigator->SetFilterInfo(QStringLiteral("<TLocationFilter Location=\"Elsewhere\"/>"));
    EXPECT_EQ(Navigator->GetFilterAsSQL(), "C_Location = 'Elsewhere'");
    // Another value was loaded in between, so O'Brien's in the edit below can only have come from
    // the stored text.
    Navigator->SetFilterInfo(stored);
    EXPECT_EQ(static_cast<TLocationFilterFrame*>(frame)->edtLocation->text(), "O'Brien's");

    // As a literal this becomes 'x'' OR ''1''=''1', a location no event has, so the list is empty.
    // Pasted in raw it would make the condition true for all rows and show all three events.
    static_cast<TLocationFilterFrame*>(frame)->edtLocation->setText(QStringLiteral("x' OR '1'='1"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Shown(), QStringList()) << "the quote stays inside the literal";
    static_cast<TLocationFilterFrame*>(frame)->edtLocation->setText(QStringLiteral("O'Brien's"));
    EXPECT_EQ(Shown(), QStringList{"Alpha"});
    // The registration belongs to the class and would outlast this test, so it is withdrawn to
    // leave the other tests without a filter frame.
    TInfoViewFilterFrame::RegisterInfoViewFilterFrame(AsInfoClass(TEvent::ClassType()), nullptr);
}

TEST_F(InfoNavigatorTest, TheMultiTypeNavigatorSwitchesItsInnerNavigator)
{
    auto multi = std::make_unique<TMultiTypesInfoNavigatorFrame>(nullptr);
    // Set before Initialize, which already chooses the first type.
    multi->SetListener(&Listener);
    multi->Initialize({AsInfoClass(TEvent::ClassType()), AsInfoClass(TTask::ClassType())});
    EXPECT_EQ(multi->GetInfoTypeID(), EventTypeID);
    // The nodes follow the order given to Initialize, so node 1 stands for the tasks, type 3.
    // Choosing it switches the inner navigator, and the caption reaches the listener.
    multi->tvInfoTypes->setCurrentItem(multi->tvInfoTypes->topLevelItem(1));
    EXPECT_EQ(multi->GetInfoTypeID(), 3);
    EXPECT_EQ(Listener.Caption, "All Tasks");
    // The other direction: a page asked for by kind and type must also move the current node in
    // the type tree, not just the page.
    multi->ShowWorkPageByKind(TWorkPageKind::wpkInfo, EventTypeID);
    EXPECT_EQ(multi->tvInfoTypes->currentItem()->text(0), "Events");
    EXPECT_EQ(Listener.Caption, "All Events");
}

#include "InfoNavigatorTest.moc"
