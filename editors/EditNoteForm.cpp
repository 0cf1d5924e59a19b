/*
 * Builds the note window and keeps its controls attached to the record that the base form is
 * editing. The constructor creates title, body and strip, then wires them in three ways: the title
 * through the base's BindInfoControl, the body through the InfoDataSetChanged signal, and the
 * strip by hand in UpdateAllFieldsFrame. FreeInfoObject and the destructor undo the last two
 * before the base frees the record. ApplyUserRights then decides whether body, strip and spell
 * check can be used.
 */
#include "EditNoteForm.h"

#include "DiaryNote.h"
#include "EditInfoAssociatedInfosFrame.h"
#include "EventTaskEditUtils.h"
#include "Options.h"
#include "UserRights.h"
#include "qxDBRichViewEdit.h"
#include "qxForms.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

using TEventTaskEditUtils::Named;

TEditNoteForm::TEditNoteForm(QWidget* AOwner) : TEditInfoBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditNoteForm"));
    resize(520, 460);  // until the bounds stored in the options apply
    QWidget* client = ClientArea();
    edtTitle = Named(new QLineEdit(client), "edtTitle");
    edtContent = Named(new TqxDBRichViewEdit(client), "edtContent");
    edtContent->SetDataField(QStringLiteral("C_Content"));
    fraContactsCategories = new TEditInfoAssociatedInfosFrame(client);
    fraContactsCategories->setObjectName(QStringLiteral("fraContactsCategories"));
    {
        auto* box = new QVBoxLayout(client);
        box->setContentsMargins(4, 4, 4, 4);
        auto* title = new QHBoxLayout;
        auto* label = Named(new QLabel(QStringLiteral("T&itle:"), client), "lblTitle");
        label->setBuddy(edtTitle);
        title->addWidget(label);
        title->addWidget(edtTitle, 1);
        box->addLayout(title);
        box->addWidget(edtContent, 1);
        box->addWidget(fraContactsCategories);
    }
    BindInfoControl(edtTitle, QStringLiteral("C_Title"));
    // The signal's argument goes straight into SetDataSource, so the body follows whichever data
    // set the base announces, without a slot here.
    connect(this, &TEditInfoBaseForm::InfoDataSetChanged, edtContent, &TqxDBRichViewEdit::SetDataSource);

    actSpellCheck = new QAction(QStringLiteral("&Spell Check..."), this);
    actSpellCheck->setObjectName(QStringLiteral("actSpellCheck"));
    // The action goes in front of the first Tools entry. For an empty menu value(0) gives null,
    // and insertAction then appends.
    if (auto* tools = MainMenu()->findChild<QMenu*>(QStringLiteral("siTools")))
        tools->insertAction(tools->actions().value(0), actSpellCheck);
    ToolBar()->addAction(actSpellCheck);
    connect(actSpellCheck, &QAction::triggered, this,
            [this] { Application::Guarded([this] { edtContent->SpellCheck(); }); });
}

TEditNoteForm::~TEditNoteForm()
{
    // The body lets go of the record's data set before the base's part frees it.
    disconnect(this, &TEditInfoBaseForm::InfoDataSetChanged, edtContent, nullptr);
    edtContent->SetDataSource(nullptr);
}

TInfoClass TEditNoteForm::GetInfoClass() { return AsInfoClass(TNote::ClassType()); }

void TEditNoteForm::CloseRichViewDialogs()
{
    TEditInfoBaseForm::CloseRichViewDialogs();
    edtContent->CloseDialogs();
}

void TEditNoteForm::UpdateAllFieldsFrame()
{
    TEditInfoBaseForm::UpdateAllFieldsFrame();
    fraContactsCategories->SetInfoObject(InfoObject());
    fraContactsCategories->SetDataSource(InfoDataSet());
}

void TEditNoteForm::FreeInfoObject()
{
    // The strip drops both pointers before the base call, which would otherwise leave it pointing
    // at a freed record.
    fraContactsCategories->SetDataSource(nullptr);
    fraContactsCategories->SetInfoObject(nullptr);
    TEditInfoBaseForm::FreeInfoObject();
}

QWidget* TEditNoteForm::GetInitialFocusControl()
{
    // A note without a title starts in the title box, one with a title in its body. The cast gives
    // both branches a common type.
    return edtTitle->text().isEmpty() ? static_cast<QWidget*>(edtTitle) : edtContent;
}

void TEditNoteForm::ApplyDefaultCommentFont()
{
    TFont font;
    TOptions::Sole().GetDefaultNoteFont(font);
    edtContent->SetDefaultFont(font);
}

void TEditNoteForm::ApplyDefaultParaAttributes() { edtContent->SetDefaultParaAttributes(); }

void TEditNoteForm::ApplyUserRights()
{
    TEditInfoBaseForm::ApplyUserRights();
    // Without a record this is false before the rights are asked, so body and strip become
    // read-only and the action is hidden.
    const bool canEdit = InfoObject() && TUserRights::CanEditInfoObject(InfoObject(), false);
    actSpellCheck->setVisible(canEdit);
    edtContent->SetReadOnly(!canEdit);
    fraContactsCategories->SetReadOnly(!canEdit);
}
