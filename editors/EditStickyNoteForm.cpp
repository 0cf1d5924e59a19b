/*
 * Builds the edit window of a desktop note and moves data between the note and its controls. The
 * text and the desktop flag are bound to the data set by field name, while the look is read from
 * the note object in DoAfterSyncInfoObject and written back in PostEditValues. Back colour and
 * font are the exception: their handlers write them to the note at once and repaint the text box.
 * FStickyNote is set in UpdateAllFieldsFrame and dropped in FreeInfoObject, and the code that
 * edits the note does nothing while it is null.
 */
#include "EditStickyNoteForm.h"

#include "EditInfoAssociatedInfosFrame.h"
#include "EventTaskEditUtils.h"
#include "StickyNote.h"
#include "UserRights.h"
#include "qxAddictSpell.h"
#include "qxColorPicker.h"
#include "qxDBAttachmentsEdit.h"
#include "qxForms.h"
#include "qxMessageForm.h"
#include "qxMessages.h"
#include "qxWindowEffects.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

using TEventTaskEditUtils::Named;

namespace {

// Posted to itself: start the spell check once the checker's running sequence has ended.

}  // namespace

TEditStickyNoteForm::TEditStickyNoteForm(QWidget* AOwner) : TEditInfoBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditStickyNoteForm"));
    setWindowTitle(QStringLiteral("Desktop Note"));
    setMinimumSize(385, 200);
    resize(480, 320);  // until the bounds stored in the options apply
    QWidget* client = ClientArea();
    mmContent = Named(new QPlainTextEdit(client), "mmContent");
    mmContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    aeAttachments = Named(new TqxDBAttachmentsEdit(client), "aeAttachments");
    aeAttachments->setFixedWidth(100);
    aeAttachments->SetDataField(QStringLiteral("C_Attachments"));
    cbShowOnDesktop = Named(new QCheckBox(QStringLiteral("S&how on desktop"), client), "cbShowOnDesktop");
    cbAlwaysOnTop = Named(new QCheckBox(QStringLiteral("Always &on top"), client), "cbAlwaysOnTop");
    cbUseGradientBackground =
        Named(new QCheckBox(QStringLiteral("&Use gradient background"), client), "cbUseGradientBackground");
    cbAutoSize = Named(new QCheckBox(QStringLiteral("&Autosize"), client), "cbAutoSize");
    lblTransparency = Named(new QLabel(QStringLiteral("T&ransparency:"), client), "lblTransparency");
    cbTransparency = Named(new QComboBox(client), "cbTransparency");
    lblTransparency->setBuddy(cbTransparency);
    fraContactsCategories = new TEditInfoAssociatedInfosFrame(client);
    fraContactsCategories->setObjectName(QStringLiteral("fraContactsCategories"));
    {
        auto* box = new QVBoxLayout(client);
        box->setContentsMargins(4, 4, 4, 4);
        auto* top = new QHBoxLayout;
        top->addWidget(mmContent, 1);
        top->addWidget(aeAttachments);
        box->addLayout(top, 1);
        auto* look = new QGridLayout;
        look->addWidget(cbShowOnDesktop, 0, 0);
        look->addWidget(cbAlwaysOnTop, 0, 1);
        look->addWidget(cbUseGradientBackground, 1, 0);
        look->addWidget(cbAutoSize, 1, 1);
        look->addWidget(lblTransparency, 0, 2);
        look->addWidget(cbTransparency, 0, 3);
        box->addLayout(look);
        box->addWidget(fraContactsCategories);
    }
    BindInfoControl(mmContent, QStringLiteral("C_Content"));
    BindInfoControl(cbShowOnDesktop, QStringLiteral("C_ShowOnDesktop"));
    connect(this, &TEditInfoBaseForm::InfoDataSetChanged, aeAttachments, &TqxDBAttachmentsEdit::SetDataSource);
    // The clicked signal fires for the user's click but not for setChecked, so loading a note into
    // the box does not count as a change.
    connect(cbAutoSize, &QCheckBox::clicked, this, [this] { FAutoSizeChanged = true; });

    actActionFont = Named(new QAction(QStringLiteral("F&ont..."), this), "actActionFont");
    actToolsSpellCheck = Named(new QAction(QStringLiteral("&Spell Check..."), this), "actToolsSpellCheck");
    siBackColor = Named(new QMenu(QStringLiteral("&Back Color"), this), "siBackColor");
    ciBackColor = new TqxColorPicker(siBackColor);
    ciBackColor->SetShowBorder(false);
    ciBackColor->SetShowHints(false);
    auto* pickerItem = new QWidgetAction(siBackColor);
    pickerItem->setDefaultWidget(ciBackColor);
    siBackColor->addAction(pickerItem);
    ToolBar()->addSeparator();
    ToolBar()->addAction(actActionFont);
    ToolBar()->addAction(siBackColor->menuAction());
    if (auto* button = qobject_cast<QToolButton*>(ToolBar()->widgetForAction(siBackColor->menuAction())))
        button->setPopupMode(QToolButton::InstantPopup);
    // On an empty menu value(0) gives null, and Qt then appends the action and the separator
    // instead of inserting them before an item.
    if (auto* tools = MainMenu()->findChild<QMenu*>(QStringLiteral("siTools"))) {
        QAction* first = tools->actions().value(0);
        tools->insertAction(first, actToolsSpellCheck);
        tools->insertSeparator(first);
    }
    // Wraps a handler so that each signal runs it inside Application::Guarded. The member pointer
    // is captured by value because the signal fires long after this call has returned.
    const auto guarded = [this](void (TEditStickyNoteForm::*AWork)()) {
        return [this, AWork] { Application::Guarded([this, AWork] { (this->*AWork)(); }); };
    };
    connect(actActionFont, &QAction::triggered, this, guarded(&TEditStickyNoteForm::ChangeFont));
    connect(actToolsSpellCheck, &QAction::triggered, this, guarded(&TEditStickyNoteForm::SpellCheck));
    connect(ciBackColor, &TqxColorPicker::Clicked, this, guarded(&TEditStickyNoteForm::BackColorClicked));

    // Has to run before the next line, which sizes the drop-down by the number of values filled
    // here.
    FillTransparencyList();
    cbTransparency->setMaxVisibleItems(int(FTransparencyValues.size()));
    // The steps show only under a compositing manager.
    const bool blends = TqxWindowEffects::CanBlendWindows();
    lblTransparency->setVisible(blends);
    cbTransparency->setVisible(blends);
}

TEditStickyNoteForm::~TEditStickyNoteForm()
{
    // Cut first, so that a later data set change cannot give the attachments box a source again
    // after it has been cleared.
    disconnect(this, &TEditInfoBaseForm::InfoDataSetChanged, aeAttachments, nullptr);
    aeAttachments->SetDataSource(nullptr);
    // The checker is shared between windows: the check is cancelled only if it works on this
    // window's text box, which is about to go.
    if (TqxAddictSpell* spell = TqxAddictSpell::Sole(false); spell && spell->CheckingControl() == mmContent)
        spell->CancelCheck();
}

TInfoClass TEditStickyNoteForm::GetInfoClass() { return AsInfoClass(TStickyNote::ClassType()); }

// Fills the names and FTransparencyValues in parallel, so a position in the box is also the index
// of its value. Both directions of the conversion, in DoAfterSyncInfoObject and PostEditValues,
// depend on that.
void TEditStickyNoteForm::FillTransparencyList()
{
    // The position is kept over the refill. On the first call it is -1, which is put back too,
    // because adding items to an empty box would select the first one.
    const int index = cbTransparency->currentIndex();
    QStringList names;
    TStickyNoteUtils::FillFormTransparencyList(names, FTransparencyValues);
    const QSignalBlocker quiet(cbTransparency);
    cbTransparency->clear();
    cbTransparency->addItems(names);
    cbTransparency->setCurrentIndex(index);
}

void TEditStickyNoteForm::AppLanguageChanged()
{
    TEditInfoBaseForm::AppLanguageChanged();
    FillTransparencyList();
}

void TEditStickyNoteForm::UpdateAllFieldsFrame()
{
    TEditInfoBaseForm::UpdateAllFieldsFrame();
    // Gives null both for no object and for an object of another class; DoAfterSyncInfoObject then
    // leaves the controls alone.
    FStickyNote = dynamic_cast<TStickyNote*>(InfoObject());
    fraContactsCategories->SetInfoObject(InfoObject());
    fraContactsCategories->SetDataSource(InfoDataSet());
    DoAfterSyncInfoObject();
}

void TEditStickyNoteForm::FreeInfoObject()
{
    // The pointer and the frame's references are dropped before the base step, so nothing here
    // still refers to the object when the base lets go of it.
    FStickyNote = nullptr;
    fraContactsCategories->SetDataSource(nullptr);
    fraContactsCategories->SetInfoObject(nullptr);
    TEditInfoBaseForm::FreeInfoObject();
}

void TEditStickyNoteForm::RefreshAfterSave()
{
    TEditInfoBaseForm::RefreshAfterSave();
    // IsOtherDataModified reports this flag, so without the reset the window would still count as
    // changed after saving.
    FAutoSizeChanged = false;
}

void TEditStickyNoteForm::DoAfterSyncInfoObject()
{
    TEditInfoBaseForm::DoAfterSyncInfoObject();
    if (!FStickyNote)
        return;
    const TStickyNoteSettings& settings = FStickyNote->SettingsObj();
    ciBackColor->SetSelectedColor(settings.BackColor());
    ApplyLookToContent();
    cbAutoSize->setChecked(FStickyNote->AutoSize());
    // The box now shows the note's own value, so an earlier click no longer counts.
    FAutoSizeChanged = false;
    cbAlwaysOnTop->setChecked(settings.AlwaysOnTop());
    cbUseGradientBackground->setChecked(settings.FormUseGradientBackground());
    // Turns the stored value into a position; PostEditValues does the reverse with the same list.
    cbTransparency->setCurrentIndex(
        TStickyNoteUtils::ItemIndexOfFormTransparency(FTransparencyValues, settings.FormTransparency()));
}

// Shows the note's font and colours in the text box. It needs a loaded note: the callers test
// FStickyNote first.
void TEditStickyNoteForm::ApplyLookToContent()
{
    TFont font;
    FStickyNote->FontAssignTo(font);
    mmContent->setFont(font.Font);
    // palette() gives a read-only reference, so a copy is changed and set back. Base is the
    // background of the text area, Text the colour of the letters.
    QPalette palette = mmContent->palette();
    palette.setColor(QPalette::Base, ColorToQColor(FStickyNote->SettingsObj().BackColor()));
    palette.setColor(QPalette::Text, ColorToQColor(font.Color));
    mmContent->setPalette(palette);
}

void TEditStickyNoteForm::PostEditValues()
{
    if (FStickyNote) {
        // An unticked box leaves the size as it is.
        if (FAutoSizeChanged && cbAutoSize->isChecked())
            FStickyNote->SetAutoSize(true);
        TStickyNoteSettings& settings = FStickyNote->SettingsObj();
        settings.SetAlwaysOnTop(cbAlwaysOnTop->isChecked());
        settings.SetFormUseGradientBackground(cbUseGradientBackground->isChecked());
        // With nothing selected the position is -1, which is no index into the values, so 0 is
        // stored.
        settings.SetFormTransparency(
            cbTransparency->currentIndex() < 0
                ? 0
                : TStickyNoteUtils::GetFormTransparency(FTransparencyValues, cbTransparency->currentIndex()));
    }
    // The base step runs last, when the note already holds the look.
    TEditInfoBaseForm::PostEditValues();
}

void TEditStickyNoteForm::BackColorClicked()
{
    // The picker is a widget inside the menu, so the menu is closed here by hand, even when no
    // note is loaded.
    siBackColor->close();
    if (!FStickyNote)
        return;
    FStickyNote->SettingsObj().SetBackColor(ciBackColor->SelectedColor());
    ApplyLookToContent();
}

void TEditStickyNoteForm::ChangeFont()
{
    if (!FStickyNote)
        return;
    TqxFontDialog dialog(this);
    // The dialog starts from the note's present font; cancelling it leaves note and text box as
    // they were.
    FStickyNote->FontAssignTo(dialog.Font);
    if (!dialog.Execute())
        return;
    FStickyNote->SetFont(dialog.Font);
    ApplyLookToContent();
}

// Does nothing if the dialog is already checking this text box. Any other check is cancelled
// first, and the new one starts only when no sequence is running any more.
void TEditStickyNoteForm::SpellCheck()
{
    TqxAddictSpell& spell = TqxAddictSpell::Sole();
    if (spell.ShowingDialogForm() && spell.CheckingControl() == mmContent)
        return;
    spell.CancelCheck();
    if (spell.InSequenceChecking()) {
        // Posted rather than called, so control returns to the event loop and the old sequence can
        // end. PrivateMessage then calls SpellCheck again, which posts once more if the sequence
        // is still running.
        PostPrivateMessage(this, QXM_DEFERRED_SPELL_CHECK, 0, 0);
        return;
    }
    spell.CheckWinControl(mmContent, ctSmart);
}

bool TEditStickyNoteForm::PrivateMessage(TqxMessageEvent& AMessage)
{
    if (AMessage.Msg() == QXM_DEFERRED_SPELL_CHECK) {
        SpellCheck();
        return true;
    }
    return TEditInfoBaseForm::PrivateMessage(AMessage);
}

void TEditStickyNoteForm::ApplyUserRights()
{
    TEditInfoBaseForm::ApplyUserRights();
    // Without an object nothing is editable, so an empty window is locked as well.
    const bool canEdit = InfoObject() && TUserRights::CanEditInfoObject(InfoObject(), false);
    for (QAction* action : {actToolsSpellCheck, actActionFont, siBackColor->menuAction()})
        action->setVisible(canEdit);
    // The element type is spelled out because the list mixes check boxes with a combo box, from
    // which no common type could be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{cbShowOnDesktop, cbAlwaysOnTop, cbUseGradientBackground,
                                                            cbAutoSize, cbTransparency})
        control->setEnabled(canEdit);
    // Read-only instead of disabled, so the text can still be scrolled, selected and copied.
    mmContent->setReadOnly(!canEdit);
    aeAttachments->SetReadOnly(!canEdit);
    fraContactsCategories->SetReadOnly(!canEdit);
}

QWidget* TEditStickyNoteForm::GetInitialFocusControl() { return mmContent; }
