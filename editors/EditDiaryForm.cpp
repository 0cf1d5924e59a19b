/*
 * Puts one entry frame into the base editor's client area and hangs the diary's date commands into
 * the base's menus and toolbar. Commands that load another entry go through QuerySaveChanges first
 * and then through NewInfo or EditInfo, while moving the entry only sets the date of the one
 * shown. FDiary is the base's info object seen as a diary: UpdateAllFieldsFrame hands it to the
 * frame and FreeInfoObject takes it away again.
 */
#include "EditDiaryForm.h"

#include "DiaryNote.h"
#include "DiaryUtils.h"
#include "EditDiaryFrame.h"
#include "InputDateForm.h"
#include "UserRights.h"
#include "qxDBRichViewEdit.h"
#include "qxDataSet.h"
#include "qxDateUtils.h"
#include "qxForms.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Looks only at the bar's direct children and gives null when no menu has that name, so each
// caller tests the result before adding to it.
QMenu* MenuNamed(QMenuBar* ABar, const char* AName)
{
    return ABar->findChild<QMenu*>(QLatin1String(AName), Qt::FindDirectChildrenOnly);
}

}  // namespace

TEditDiaryForm::TEditDiaryForm(QWidget* AOwner) : TEditInfoBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EditDiaryForm"));
    setWindowTitle(tr("Diary"));
    resize(640, 520);  // until the bounds stored in the options apply
    fraEditDiary = new TEditDiaryFrame(this, ClientArea());
    fraEditDiary->setObjectName(QStringLiteral("fraEditDiary"));
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(fraEditDiary);

    // Creates an action, names it and runs its member function inside Application::Guarded. The
    // action is returned through the reference, so the menus below can use the fields at once.
    const auto action = [this](QAction*& AAction, const char* AName, const QString& AText,
                               void (TEditDiaryForm::*AHandler)()) {
        AAction = new QAction(AText, this);
        AAction->setObjectName(QLatin1String(AName));
        connect(AAction, &QAction::triggered, this,
                [this, AHandler] { Application::Guarded([&] { (this->*AHandler)(); }); });
    };
    action(actFileNew, "actFileNew", tr("New &Diary Entry"), &TEditDiaryForm::NewDiary);
    action(actViewGotoDate, "actViewGotoDate", tr("Go to..."),
           static_cast<void (TEditDiaryForm::*)()>(&TEditDiaryForm::GotoDate));
    action(actEditChangeDateOfDiary, "actEditChangeDateOfDiary", tr("&Move To..."), &TEditDiaryForm::ChangeDateOfDiary);
    action(actFileNewBypast, "actFileNewBypast", tr("New Diary Entry for a &Previous Day..."),
           &TEditDiaryForm::NewDiaryForPreviousDay);
    action(actToolsSpellCheck, "actToolsSpellCheck", tr("&Spell Check..."), &TEditDiaryForm::SpellCheck);
    actFileNewBypast->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));

    if (QMenu* file = MenuNamed(MainMenu(), "siFile")) {
        // Null for an empty menu; Qt then appends the new actions instead of putting them before
        // the first one.
        QAction* first = file->actions().value(0);
        file->insertActions(first, {actFileNew, actFileNewBypast});
        file->insertSeparator(first);
    }
    if (QMenu* edit = MenuNamed(MainMenu(), "siEdit")) {
        edit->addSeparator();
        edit->addAction(actEditChangeDateOfDiary);
    }
    if (QMenu* view = MenuNamed(MainMenu(), "siView")) {
        view->addSeparator();
        view->addAction(actViewGotoDate);
    }
    if (QMenu* tools = MenuNamed(MainMenu(), "siTools"))
        tools->insertAction(tools->actions().value(0), actToolsSpellCheck);
    ToolBar()->addSeparator();
    ToolBar()->addActions({actEditChangeDateOfDiary, actToolsSpellCheck});
    // "Go to..." runs only when called.
    actViewGotoDate->setVisible(false);
}

TInfoClass TEditDiaryForm::GetInfoClass() { return AsInfoClass(TDiary::ClassType()); }

void TEditDiaryForm::NewDiaryOf(int AFolderID, TDateTime ADate)
{
    // The callback dates the new entry while NewInfo sets it up, so the date belongs to the entry
    // from the start and is not a later edit.
    NewInfo(AFolderID, [ADate](TEditInfoBaseForm&, TInfoObject& AInfoObject) {
        if (auto* diary = dynamic_cast<TDiary*>(&AInfoObject))
            diary->SetDate(ADate);
    });
}

bool TEditDiaryForm::GotoDate(TDateTime ADate)
{
    // Asked before the lookup, because saving the open entry can change which entries the day has.
    if (!QuerySaveChanges())
        return false;
    const QList<int> keys = TDiaryGateway::GetDiaryIDsOfDate(ADate);
    // A day with several entries opens the first key of the list; a day without one starts a new
    // entry, under no particular folder.
    if (keys.isEmpty())
        NewDiaryOf(TqxUtils::InvalidID, ADate);
    else
        EditInfo(keys.first());
    return true;
}

void TEditDiaryForm::GotoDate()
{
    TDateTime date = 0;
    if (TInputDateForm::Execute(::Date(), date, this))
        GotoDate(date);
}

void TEditDiaryForm::MoveToDate(TDateTime ADate)
{
    if (!FDiary)
        return;
    // A data set that is only browsing is put into edit state before the date is written; one
    // already editing or inserting is left as it is.
    if (TqxDataSet* dataSet = InfoDataSet(); dataSet && dataSet->State() == dsBrowse)
        dataSet->Edit();
    FDiary->SetDate(ADate);
}

void TEditDiaryForm::ChangeDateOfDiary()
{
    if (!FDiary)
        return;
    TDateTime date = 0;
    if (TInputDateForm::Execute(FDiary->Date(), date, this))
        MoveToDate(date);
}

void TEditDiaryForm::NewDiary()
{
    if (QuerySaveChanges())
        NewInfo(FolderID(), {});
}

void TEditDiaryForm::NewDiaryForPreviousDay()
{
    if (!QuerySaveChanges())
        return;
    TDateTime date = 0;
    if (TInputDateForm::Execute(::Date(), date, this))
        NewDiaryOf(FolderID(), date);
}

void TEditDiaryForm::SpellCheck() { fraEditDiary->edtContent->SpellCheck(); }

void TEditDiaryForm::CloseRichViewDialogs()
{
    TEditInfoBaseForm::CloseRichViewDialogs();
    fraEditDiary->CloseRichViewDialogs();
}

QList<TqxDBRichViewEdit*> TEditDiaryForm::GetRichViewEdits() { return {fraEditDiary->edtContent}; }

void TEditDiaryForm::FreeInfoObject()
{
    // The form and the frame let go of the diary before the base gives up the object, so neither
    // keeps a pointer to it.
    FDiary = nullptr;
    fraEditDiary->SetDiary(nullptr);
    TEditInfoBaseForm::FreeInfoObject();
}

void TEditDiaryForm::UpdateAllFieldsFrame()
{
    TEditInfoBaseForm::UpdateAllFieldsFrame();
    // Null when no entry is loaded; the frame is then cleared through the same call.
    FDiary = dynamic_cast<TDiary*>(InfoObject());
    fraEditDiary->SetDiary(FDiary);
}

void TEditDiaryForm::PostEditValues()
{
    TEditInfoBaseForm::PostEditValues();
    fraEditDiary->UpdateRecord();
}

QWidget* TEditDiaryForm::GetInitialFocusControl() { return fraEditDiary->edtContent; }

void TEditDiaryForm::ApplyUserRights()
{
    TEditInfoBaseForm::ApplyUserRights();
    const bool canAdd = TUserRights::CanEditData();
    // Without an object this is false, which hides the move and spell check commands and makes the
    // frame read-only.
    const bool canEdit = InfoObject() && TUserRights::CanEditInfoObject(InfoObject(), false);
    actFileNew->setVisible(canAdd);
    actFileNewBypast->setVisible(canAdd);
    actEditChangeDateOfDiary->setVisible(canEdit);
    actToolsSpellCheck->setVisible(canEdit);
    // "Save and New" gives way to the diary's own new-entry commands.
    actFileSaveAndNew->setVisible(false);
    fraEditDiary->SetReadOnly(!canEdit);
}
