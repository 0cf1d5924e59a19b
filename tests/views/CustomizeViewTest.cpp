// "Customize View" and "Show Fields" on the event list over a real data file: four sort levels with a duplicate
// refused, the panes and their sides, the view type and the card layout, the reset, copying the setting to other
// views; what the dialog stores is what the list and a later list then show.
#include "ListPageFixture.h"

#include "CustomizeGridColumnsForm.h"
#include "CustomizeInfoViewForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <deque>

namespace {

using namespace ListPageTest;
using TqxUtils::InvalidID;

// The event list with four sortable columns.
class TFourColumnsPage : public TInfoViewBaseForm {
    Q_OBJECT
public:
    explicit TFourColumnsPage(QWidget* AOwner) : TInfoViewBaseForm(AOwner, AsInfoClass(TEvent::ClassType())) {}

protected:
    void DesignColumns() override
    {
        // The order gives the row numbers in the "Show Fields" list: Subject is 0 and Location is
        // 1, which that test relies on.
        AddColumn("C_Subject", "Subject", 200);
        AddColumn("C_Location", "Location", 120);
        AddColumn("C_StartTime", "Start", 140);
        AddColumn("C_EndTime", "End", 140);
        // The key is loaded with the list but kept out of the customizing dialogs, so "Show
        // Fields" offers four columns and not five.
        AddColumn("C_ID", "", 60, false).VisibleForCustomization = false;
    }
};

const TInfoViewFormClass& FourColumnsPageClass()
{
    // Static, because the registration is given its address and uses it beyond the call; each test
    // registers the same object again.
    static const TInfoViewFormClass formClass(AsInfoClass(TEvent::ClassType()),
                                              [](QWidget* AOwner) { return new TFourColumnsPage(AOwner); });
    return formClass;
}

class CustomizeView : public ListPageFixture {
protected:
    void SetUp() override
    {
        ListPageFixture::SetUp();
        TInfoViewBaseForm::RegisterInfoViewForm(&FourColumnsPageClass());
        FPage = std::make_unique<TFourColumnsPage>(nullptr);
        FPage->resize(900, 600);
        FPage->ShowAllInfos();
    }
    void TearDown() override
    {
        // The page goes before the base fixture takes down what the page works on.
        FPage.reset();
        ListPageFixture::TearDown();
    }

    // Runs the dialog with AScript on it; message boxes take the next answer of AAnswers (Return when none is left)
    // and their texts go into Messages.
    bool Customize(const std::function<void(TCustomizeInfoViewForm&)>& AScript,
                   std::deque<QMessageBox::StandardButton> AAnswers = {})
    {
        // Called for each modal window, so it sees the dialog first and then, while the script is
        // still running, the message boxes the dialog opens on top of itself.
        TestSupport::TModalAnswerer answer([&](QWidget* AWindow) {
            if (auto* form = qobject_cast<TCustomizeInfoViewForm*>(AWindow)) {
                AScript(*form);
                // A script that has not closed the dialog ends in Cancel; otherwise the modal loop
                // would go on. After an accepted OK the dialog is already hidden and nothing is
                // clicked.
                if (form->isVisible())
                    form->btnCancel->click();
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(AWindow);
            ASSERT_NE(box, nullptr);
            Messages << box->text();
            if (AAnswers.empty()) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            // The answer has to be a button the box really has, since button() returns null for
            // any other.
            box->button(AAnswers.front())->click();
            AAnswers.pop_front();
        });
        return FPage->CustomizeCurrView();
    }
    // ASSERT_GE leaves this helper only. If the text is missing, the box keeps its entry, the
    // failure is recorded and the calling script runs on.
    static void Choose(QComboBox* ABox, const QString& AText)
    {
        const int index = ABox->findText(AText);
        ASSERT_GE(index, 0) << AText.toStdString();
        ABox->setCurrentIndex(index);
    }
    // Lists the sort fields in order of their level, with " desc" added for descending ones, as in
    // "C_EndTime desc". A setting without sort information gives an empty list.
    static QStringList SortOf(TGridViewSetting& ASetting)
    {
        auto* sort = qobject_cast<TDataSetSortInfo*>(ASetting.SortInfo());
        QStringList fields;
        for (int i = 0; sort && i < sort->FieldCount(); ++i)
            fields << sort->GetFieldName(i) + (sort->GetSortDirection(i) == sdDescending ? " desc" : "");
        return fields;
    }
    // Creates a separate setting object for the event type instead of asking the page for its own,
    // so the tests see what has been stored.
    static TDomainPtr<TViewSetting> Stored(TViewSettingType AType)
    {
        return TViewSetting::Create(AsInfoClass(TEvent::ClassType())->InfoTypeID(), AType, InvalidID, false);
    }

    std::unique_ptr<TFourColumnsPage> FPage;
    QStringList Messages;
};

TEST_F(CustomizeView, StoresSortPanesAndViewTypeAndTheListShowsThem)
{
    const bool ok = Customize([this](TCustomizeInfoViewForm& AForm) {
        for (int i = 0; i < TCustomizeInfoViewForm::MaxSortLevels; ++i)
            EXPECT_FALSE(AForm.cbSortByField[i]->isHidden()) << "level " << i + 1;
        EXPECT_TRUE(AForm.rbTreeView->isHidden()) << "events are no tree";
        // Choosing a field gives it a direction; the same field on levels 1 and 4 is refused at level 1.
        Choose(AForm.cbSortByField[0], "Subject");
        // Entry 1 is the ascending direction: the ORDER BY checked below has C_SUBJECT without
        // DESC.
        EXPECT_EQ(AForm.cbSortDirection[0]->currentIndex(), 1);
        Choose(AForm.cbSortByField[1], "Location");
        Choose(AForm.cbSortByField[2], "Start");
        Choose(AForm.cbSortByField[3], "Subject");
        // Subject is now on levels 1 and 4, so OK is refused. The message box opens and is
        // answered inside this click, which is why its text can be checked right after it.
        AForm.btnOK->click();
        EXPECT_TRUE(AForm.isVisible());
        EXPECT_EQ(Messages.value(0), "Cannot select the same 'Sort By' fields.");
        EXPECT_EQ(AForm.focusWidget(), AForm.cbSortByField[0]);
        Choose(AForm.cbSortByField[3], "End");
        Choose(AForm.cbSortDirection[3], "Descending");
        // The panes stand on opposite sides.
        AForm.chkShowDetails->setChecked(true);
        AForm.chkShowComment->setChecked(true);
        // click() and not setChecked(), so that the button also emits clicked(), as it does for a
        // user.
        AForm.rbDetailsRight->click();
        EXPECT_TRUE(AForm.rbCommentLeft->isChecked());
        EXPECT_FALSE(AForm.rbHorizontal->isEnabled()) << "card layout only for cards";
        AForm.rbCardView->click();
        EXPECT_TRUE(AForm.rbVertical->isEnabled());
        AForm.rbVertical->click();
        AForm.btnOK->click();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(FPage->GetViewType(), gvtCard);
    EXPECT_TRUE(FPage->pnlDetails->isVisibleTo(FPage.get()));
    EXPECT_TRUE(FPage->pnlComment->isVisibleTo(FPage.get()));
    // Blanks and letter case are evened out, so the check is about the fields, their order and the
    // one DESC.
    EXPECT_EQ(FPage->InfoViewDataSet()->Sort().simplified().toUpper(),
              "ORDER BY C_SUBJECT,C_LOCATION,C_STARTTIME,C_ENDTIME DESC");

    // The stored setting, read again as another list would, holds the same.
    FPage->SaveViewSetting();
    TDomainPtr<TViewSetting> stored = Stored(vstAllInfos);
    EXPECT_EQ(SortOf(stored->GridViewSettingObj()),
              QStringList({"C_Subject", "C_Location", "C_StartTime", "C_EndTime desc"}));
    EXPECT_EQ(stored->GridViewSettingObj().GridViewType(), gvtCard);
    EXPECT_EQ(stored->GridViewSettingObj().CardLayoutDirection(), cldVertical);
    EXPECT_TRUE(stored->GeneralViewSettingObj().ShowDetails());
    EXPECT_TRUE(stored->GeneralViewSettingObj().ShowComment());
    EXPECT_FALSE(stored->GeneralViewSettingObj().ShowDetailsAtLeft());
    // A second page, made while the first still exists, has to arrive at the same view type, sort
    // and panes from the stored setting alone.
    TFourColumnsPage later(nullptr);
    later.resize(900, 600);
    later.ShowAllInfos();
    EXPECT_EQ(later.GetViewType(), gvtCard);
    EXPECT_EQ(later.InfoViewDataSet()->Sort(), FPage->InfoViewDataSet()->Sort());
    EXPECT_TRUE(later.pnlDetails->isVisibleTo(&later));

    // Reset to the defaults: the designed table without sort, applied at once.
    Customize([](TCustomizeInfoViewForm& AForm) {
        // The script presses Reset and not OK, so Customize then closes the dialog with Cancel.
        // The defaults checked afterwards, on the page and in storage, show that Cancel does not
        // take a reset back.
        AForm.btnReset->click();
        EXPECT_EQ(AForm.cbSortByField[0]->currentIndex(), 0);
        EXPECT_TRUE(AForm.rbTableView->isChecked());
        EXPECT_FALSE(AForm.chkShowComment->isChecked());
    });
    EXPECT_EQ(FPage->GetViewType(), gvtTable);
    EXPECT_TRUE(SortOf(Stored(vstAllInfos)->GridViewSettingObj()).isEmpty());
}

TEST_F(CustomizeView, AppliesToOtherViewsOnlyAfterSavingFirst)
{
    // Stores the current view first, so that its own row is already part of the count and a later
    // difference could come only from applying to other views.
    FPage->SaveViewSetting();
    const int types = SettingRows();
    // A change not yet stored: answering No to saving it first changes nothing anywhere.
    Customize(
        [](TCustomizeInfoViewForm& AForm) {
            Choose(AForm.cbSortByField[0], "Location");
            // The first question is whether to save the pending change. No ends the action there:
            // one message, no new row, and the sort of the page is still empty.
            AForm.ApplyToAction(TCustomizeInfoViewForm::atFindResults)->trigger();
        },
        {QMessageBox::No});
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_EQ(SettingRows(), types);
    EXPECT_TRUE(SortOf(FPage->ViewSetting()->GridViewSettingObj()).isEmpty());

    // Yes saves it, and the deleted-records view takes the very same texts.
    Messages.clear();
    Customize(
        [](TCustomizeInfoViewForm& AForm) {
            Choose(AForm.cbSortByField[0], "Location");
            AForm.ApplyToAction(TCustomizeInfoViewForm::atDeletedInfos)->trigger();
        },
        {QMessageBox::Yes, QMessageBox::Yes});
    // The two Yes answers are used up by the first two boxes. The third reports the result and is
    // closed with Return, because no answer is left.
    ASSERT_EQ(Messages.size(), 3);
    EXPECT_TRUE(Messages[2].startsWith("The current view settings have been successfully applied to"));
    FPage->SaveViewSetting();
    TDomainPtr<TViewSetting> all = Stored(vstAllInfos);
    TDomainPtr<TViewSetting> deleted = Stored(vstDeletedInfos);
    EXPECT_EQ(SortOf(deleted->GridViewSettingObj()), QStringList{"C_Location"});
    // Compares the complete stored texts, so any part of the grid setting that was not copied
    // would show, not just the sort.
    EXPECT_EQ(deleted->GridViewSetting(), all->GridViewSetting());
    FPage->ShowDeletedInfos();
    EXPECT_EQ(FPage->InfoViewDataSet()->Sort().simplified().toUpper(), "ORDER BY C_LOCATION");
}

TEST_F(CustomizeView, ShowFieldsKeepsOneFieldAndMovesWithinTheList)
{
    // Handles a different dialog from Customize and therefore has its own answerer. Message boxes
    // are dealt with first, since they open while the code below is still running inside a click
    // on OK.
    TestSupport::TModalAnswerer answer([this](QWidget* AWindow) {
        if (auto* box = qobject_cast<QMessageBox*>(AWindow)) {
            Messages << box->text();
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        auto* form = qobject_cast<TCustomizeGridColumnsForm*>(AWindow);
        ASSERT_NE(form, nullptr);
        QListWidget* list = form->FCustomizeGridColumnsFrame->clbColumns;
        ASSERT_EQ(list->count(), 4) << "the hidden key is not offered";
        // With every field cleared, OK has to be refused and the dialog has to stay open.
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
        form->btnOK->click();
        EXPECT_EQ(Messages.value(0), "Please select at least one field to display!");
        EXPECT_TRUE(form->isVisible());
        // Location first and the only one shown.
        list->item(1)->setCheckState(Qt::Checked);
        list->setCurrentRow(1);
        // Fails only if the row can move down but not up, which would be the state of the first
        // row; Location is still the second.
        EXPECT_FALSE(form->FCustomizeGridColumnsFrame->actMoveDown->isEnabled() &&
                     !form->FCustomizeGridColumnsFrame->actMoveUp->isEnabled());
        // One step takes Location from row 1 to row 0, where there is nothing above it and the
        // action has to switch off.
        form->FCustomizeGridColumnsFrame->actMoveUp->trigger();
        EXPECT_EQ(list->item(0)->text(), "Location");
        EXPECT_FALSE(form->FCustomizeGridColumnsFrame->actMoveUp->isEnabled());
        form->btnOK->click();
    });
    ASSERT_TRUE(FPage->SetShowFields());
    const TqxGridColumns& columns = FPage->grdListMainView->Columns();
    QStringList shown;
    // DisplayOrder gives column indexes in the order shown, while Item() takes the index of the
    // column itself. Hidden columns are in the order too and have to be skipped.
    for (int index : columns.DisplayOrder())
        if (columns.Item(index).Visible)
            shown << columns.Item(index).FieldName;
    EXPECT_EQ(shown, QStringList{"C_Location"});
}

}  // namespace

#include "CustomizeViewTest.moc"
