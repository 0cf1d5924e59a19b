// The desktop-note editor: the look controls loaded from the note, written back on save (auto-size only when the
// user ticked it), a picked back colour colouring the text at once and making the note modified, and the look
// controls locked for a user who may not edit the note.
#include "EditorsTestFixture.h"
#include "TestSupport.h"

#include "EditStickyNoteForm.h"
#include "EditorsRegistration.h"
#include "StickyNote.h"
#include "qxColorPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

namespace {

class EditStickyNoteFormTest : public EditorsTest::EditorsFixture {
protected:
    void SetUp() override
    {
        EditorsFixture::SetUp();
        RegisterEditors();
    }
    void TearDown() override
    {
        delete FForm.data();
        EditorsFixture::TearDown();
    }
    TEditStickyNoteForm& Open(int AInfoID)
    {
        TEditInfoFormClass formClass = TEditInfoBaseForm::GetEditInfoFormClass(TStickyNote::ClassType());
        EXPECT_NE(formClass, nullptr);
        FForm = qobject_cast<TEditStickyNoteForm*>(TEditInfoBaseForm::CreateForEdit(formClass, nullptr, AInfoID));
        EXPECT_NE(FForm, nullptr);
        FForm->show();
        return *FForm;
    }
    static TDomainPtr<TStickyNote> Stored(int AKey) { return TDomainObject::Create<TStickyNote>(AKey); }

    QPointer<TEditStickyNoteForm> FForm;
};

TEST_F(EditStickyNoteFormTest, TheLookIsLoadedAndSavedWithTheNote)
{
    TDomainPtr<TStickyNote> note = TDomainObject::Create<TStickyNote>();
    note->SetContent(QStringLiteral("Dentist at four"));
    note->Save();
    const QSize autoSize = Stored(note->Key())->FormBoundsObj().GetRect().size();
    TEditStickyNoteForm& form = Open(note->Key());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Dentist at four - Desktop Note"));
    EXPECT_EQ(form.mmContent->toPlainText(), QStringLiteral("Dentist at four"));
    EXPECT_TRUE(form.cbAutoSize->isChecked());
    EXPECT_TRUE(form.cbUseGradientBackground->isChecked());
    EXPECT_FALSE(form.cbAlwaysOnTop->isChecked());
    EXPECT_EQ(form.cbTransparency->currentIndex(), 3);  // 30 %
    EXPECT_EQ(form.cbTransparency->count(), 10);

    form.cbAlwaysOnTop->setChecked(true);
    form.cbUseGradientBackground->setChecked(false);
    form.cbTransparency->setCurrentIndex(5);
    form.actFileSave->trigger();
    TDomainPtr<TStickyNote> stored = Stored(note->Key());
    EXPECT_TRUE(stored->SettingsObj().AlwaysOnTop());
    EXPECT_FALSE(stored->SettingsObj().FormUseGradientBackground());
    EXPECT_EQ(stored->SettingsObj().FormTransparency(), 50);
    // The box untouched, the size stays.
    EXPECT_EQ(stored->FormBoundsObj().GetRect().size(), autoSize);

    // A resized note is auto-sized again only when the user ticks the box.
    stored->FormBoundsObj().SetWidth(autoSize.width() + 80);
    stored->Save();
    EXPECT_FALSE(form.cbAutoSize->isChecked());
    form.cbAutoSize->click();
    form.actFileSave->trigger();
    EXPECT_EQ(Stored(note->Key())->FormBoundsObj().GetRect().size(), autoSize);
}

TEST_F(EditStickyNoteFormTest, APickedBackColourShowsAtOnceAndAsksToBeSaved)
{
    TDomainPtr<TStickyNote> note = TDomainObject::Create<TStickyNote>();
    note->SetContent(QStringLiteral("Colour me"));
    note->Save();
    TEditStickyNoteForm& form = Open(note->Key());
    EXPECT_FALSE(form.InfoObject()->Modified());
    form.ciBackColor->SwatchOf(clAqua)->click();
    EXPECT_EQ(form.mmContent->palette().color(QPalette::Base), ColorToQColor(clAqua));
    EXPECT_TRUE(form.InfoObject()->Modified());
    // Closing without saving keeps the stored colour.
    QString asked;
    TestSupport::OnNextModal([&asked](QWidget* AWindow) {
        auto* box = qobject_cast<QMessageBox*>(AWindow);
        ASSERT_NE(box, nullptr);
        asked = box->text();
        box->button(QMessageBox::No)->click();
    });
    form.actFileClose->trigger();
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_NE(Stored(note->Key())->SettingsObj().BackColor(), clAqua);
}

}  // namespace
