/*
 * Lets the user set one text and one date condition, turns them into SQL and has an executor run
 * the search. Initialize supplies the column groups and the executor, and must come before a
 * search can find anything. A search reads the controls into a TFindCondition, builds its SQL,
 * passes both to the executor and keeps the returned count. The find state and that count together
 * decide the prompt, so the count is set before the state that shows it. The text editor's
 * drop-down list doubles as the store of recent search texts, loaded on construction and saved on
 * destruction.
 */
#include "AdvancedFindForm.h"

#include "KdDataGatewayBase.h"
#include "KdFind.h"
#include "KdRSStore.h"
#include "MRUItemsManager.h"
#include "UIUtils.h"
#include "ViewsLog.h"
#include "qxDB.h"
#include "qxDBUtils.h"
#include "qxDateEdit.h"
#include "qxDateUtils.h"
#include "qxFind.h"
#include "qxForms.h"
#include "qxStrUtils.h"
#include "qxStrings.h"
#include "qxStringsUtils.h"

#include <QAction>
#include <cmath>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Most recent texts kept in the editor's list.
constexpr int MaxRecentFindTexts = 20;

// The items of a string list into a combo box, each carrying its object slot; the selected index is kept.
void FillCombo(QComboBox* ACombo, const TStrings& AItems)
{
    // The selection is kept by position, not by text, so it survives a language change that alters
    // the texts.
    const int index = ACombo->currentIndex();
    // Clearing and refilling would otherwise emit currentIndexChanged for passing selections;
    // FillCombos calls UpdateValueEditors once at the end instead.
    const QSignalBlocker quiet(ACombo);
    ACombo->clear();
    for (int i = 0; i < AItems.Count(); ++i)
        ACombo->addItem(AItems.Get(i), TStringsUtils::GetObject(AItems, i));
    // A position past the new end falls back to the first item, and an empty list to -1: with
    // index 3 kept and two items left, item 0 is selected.
    ACombo->setCurrentIndex(index >= 0 && index < ACombo->count() ? index : (ACombo->count() > 0 ? 0 : -1));
}

// Returns the number stored with the selected item, or ADefault when nothing is selected, so
// callers need no separate test for an empty list.
int ItemData(const QComboBox* ACombo, int ADefault)
{
    return ACombo->currentIndex() < 0 ? ADefault : ACombo->currentData().toInt();
}

// Selects by the stored number rather than by position; when no item carries it, the selection
// stays as it was.
void SelectData(QComboBox* ACombo, int AData)
{
    const int index = ACombo->findData(AData);
    if (index >= 0)
        ACombo->setCurrentIndex(index);
}

}  // namespace

// Every control is created with this form as parent, so Qt deletes them with it; the layouts below
// later move some under the tab pages.
TAdvancedFindForm::TAdvancedFindForm(QWidget* AOwner)
    : TqxBaseFrame(AOwner),
      pcCondition(new QTabWidget(this)),
      cbTextField(new QComboBox(this)),
      cbTextConditionKind(new QComboBox(this)),
      edtTextConditionValue(new QComboBox(this)),
      cbDateField(new QComboBox(this)),
      cbDateConditionKind(new QComboBox(this)),
      edtDateConditionValue(new TqxDateEdit(this)),
      rbAndCondition(new QRadioButton(tr("Meet b&oth conditions"), this)),
      rbOrCondition(new QRadioButton(tr("Meet either con&dition"), this)),
      actFindNow(new QAction(tr("Find &Now"), this)),
      actNewSearch(new QAction(tr("New Search"), this)),
      actClearCondition(new QAction(tr("&Clear Condition"), this)),
      actRefreshResult(new QAction(tr("Refresh Result"), this)),
      btnFindNow(new QPushButton(this)),
      btnNewSearch(new QPushButton(this)),
      btnClearCondition(new QPushButton(this)),
      btnRefreshResult(new QPushButton(this)),
      pnlPrompt(new QLabel(this))
{
    setObjectName(QStringLiteral("AdvancedFindForm"));
    pcCondition->setObjectName(QStringLiteral("pcCondition"));
    cbTextField->setObjectName(QStringLiteral("cbTextField"));
    cbTextConditionKind->setObjectName(QStringLiteral("cbTextConditionKind"));
    edtTextConditionValue->setObjectName(QStringLiteral("edtTextConditionValue"));
    cbDateField->setObjectName(QStringLiteral("cbDateField"));
    cbDateConditionKind->setObjectName(QStringLiteral("cbDateConditionKind"));
    edtDateConditionValue->setObjectName(QStringLiteral("edtDateConditionValue"));
    rbAndCondition->setObjectName(QStringLiteral("rbAndCondition"));
    rbOrCondition->setObjectName(QStringLiteral("rbOrCondition"));
    actFindNow->setObjectName(QStringLiteral("actFindNow"));
    actNewSearch->setObjectName(QStringLiteral("actNewSearch"));
    actClearCondition->setObjectName(QStringLiteral("actClearCondition"));
    actRefreshResult->setObjectName(QStringLiteral("actRefreshResult"));
    pnlPrompt->setObjectName(QStringLiteral("pnlPrompt"));

    edtTextConditionValue->setEditable(true);
    // Qt must not add typed texts by itself: RememberFindText alone decides the order, duplicates
    // and length of the list.
    edtTextConditionValue->setInsertPolicy(QComboBox::NoInsert);
    edtTextConditionValue->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    rbAndCondition->setChecked(true);

    auto* general = new QWidget(pcCondition);
    general->setObjectName(QStringLiteral("tsGeneral"));
    auto* grid = new QGridLayout(general);
    auto* textGroup = new QLabel(tr("Text"), general);
    textGroup->setObjectName(QStringLiteral("lblTextGroup"));
    grid->addWidget(textGroup, 0, 0, 1, 6);
    auto* lblTextField = new QLabel(tr("F&ield(s):"), general);
    lblTextField->setBuddy(cbTextField);
    auto* lblTextKind = new QLabel(tr("C&ondition:"), general);
    lblTextKind->setBuddy(cbTextConditionKind);
    grid->addWidget(lblTextField, 1, 0);
    grid->addWidget(cbTextField, 1, 1);
    grid->addWidget(lblTextKind, 1, 2);
    grid->addWidget(cbTextConditionKind, 1, 3);
    grid->addWidget(edtTextConditionValue, 1, 4, 1, 2);
    auto* dateGroup = new QLabel(tr("Time"), general);
    dateGroup->setObjectName(QStringLiteral("lblDateGroup"));
    grid->addWidget(dateGroup, 2, 0, 1, 6);
    auto* lblDateField = new QLabel(tr("Field(&s):"), general);
    lblDateField->setBuddy(cbDateField);
    auto* lblDateKind = new QLabel(tr("Con&dition:"), general);
    lblDateKind->setBuddy(cbDateConditionKind);
    grid->addWidget(lblDateField, 3, 0);
    grid->addWidget(cbDateField, 3, 1);
    grid->addWidget(lblDateKind, 3, 2);
    grid->addWidget(cbDateConditionKind, 3, 3);
    grid->addWidget(edtDateConditionValue, 3, 4);
    // Spare width goes to column 5, which only the text value editor and the group labels span, so
    // the text editor grows while the date editor keeps its width.
    grid->setColumnStretch(5, 1);
    pcCondition->addTab(general, tr("General "));

    auto* advanced = new QWidget(pcCondition);
    advanced->setObjectName(QStringLiteral("tsAdvanced"));
    auto* advancedLayout = new QVBoxLayout(advanced);
    advancedLayout->addWidget(rbAndCondition);
    advancedLayout->addWidget(rbOrCondition);
    advancedLayout->addStretch();
    pcCondition->addTab(advanced, tr("Advanced"));

    auto* buttons = new QVBoxLayout;
    const std::pair<QPushButton*, QAction*> pairs[] = {{btnFindNow, actFindNow},
                                                       {btnNewSearch, actNewSearch},
                                                       {btnClearCondition, actClearCondition},
                                                       {btnRefreshResult, actRefreshResult}};
    // A click only triggers the action, so a button and any other user of the same action take one
    // path. The caption is copied once, here.
    for (const auto& [button, action] : pairs) {
        button->setText(action->text());
        QAction* a = action;
        connect(button, &QPushButton::clicked, a, &QAction::trigger);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    // Only the buttons are hidden; their actions stay connected and can still be triggered.
    btnNewSearch->setVisible(false);
    btnRefreshResult->setVisible(false);

    auto* top = new QHBoxLayout;
    top->addWidget(pcCondition, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(pnlPrompt);
    // The fixed vertical policy keeps the panel at its own height and leaves the remaining space
    // to the page below it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // An error in a search passes out of FindNow, so the handlers call the action methods through
    // Application::Guarded rather than directly.
    connect(actFindNow, &QAction::triggered, this, [this] { Application::Guarded([this] { FindNow(); }); });
    connect(actClearCondition, &QAction::triggered, this,
            [this] { Application::Guarded([this] { ClearCondition(); }); });
    connect(actNewSearch, &QAction::triggered, this, [this] { Application::Guarded([this] { NewSearch(); }); });
    connect(actRefreshResult, &QAction::triggered, this, [this] { Application::Guarded([this] { RefreshResult(); }); });
    // Return in the text editor starts the same search as the Find Now action.
    connect(edtTextConditionValue->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { Application::Guarded([this] { FindNow(); }); });
    connect(cbTextConditionKind, &QComboBox::currentIndexChanged, this, [this] { UpdateValueEditors(); });
    connect(cbDateConditionKind, &QComboBox::currentIndexChanged, this, [this] { UpdateValueEditors(); });

    QStringList recent;
    TMRUItemsManager::LoadMRUFindTexts(recent);
    edtTextConditionValue->addItems(recent.mid(0, MaxRecentFindTexts));
    // Adding items to an empty combo box selects the first one; this undoes it, so an old search
    // text does not appear as the current condition.
    edtTextConditionValue->setCurrentIndex(-1);
    edtTextConditionValue->setEditText(QString());
    SetFindState(fsNoInit);
}

TAdvancedFindForm::~TAdvancedFindForm()
{
    // Detaches only what Initialize attached. Sole(false) can give null, in which case there is
    // nothing left to detach from.
    if (FHasAddedOnOptionsModifiedEvent)
        if (TOptionsNotificationMgr* mgr = TOptionsNotificationMgr::Sole(false))
            mgr->DetachObserver(this);
    // An exception that left a destructor would end the program, so a failed save is only logged.
    // The combo box is still alive here, since Qt deletes child widgets after this body.
    try {
        TMRUItemsManager::SaveMRUFindTexts(RecentFindTexts(), false);
    } catch (const std::exception& e) {
        qCWarning(lcViews) << "the recent search texts were not saved:" << e.what();
    }
}

// Can be called again to switch the panel to another class. The provider and the executor are kept
// as plain pointers and not owned, so they must stay valid as long as the panel may use them.
void TAdvancedFindForm::Initialize(TInfoClass AInfoClass, IFindFieldInfoProvider* AFindFieldInfoProvider,
                                   const QString& ADefaultTextCondition, IFindExecutor* AFindExecutor)
{
    // Without a class the list is empty, and BuildConditionSQL then adds no abbreviation patterns.
    FAbbrFieldNames = AInfoClass ? AInfoClass->GetAbbrFieldNames() : QStringList();
    FFindExecutor = AFindExecutor;
    FFindFieldInfoProvider = AFindFieldInfoProvider;
    LoadFieldInfos();
    FillCombos();
    ClearCondition();
    // Must follow ClearCondition, which empties the text editor.
    edtTextConditionValue->setEditText(ADefaultTextCondition);
    FFindResultRecordCount = 0;
    SetFindState(fsNewSearch);
    // Contact column groups follow the contact options.
    const bool contact = AInfoClass && AInfoClass == TInfoObject::Hooks().ContactClass;
    // The flag keeps attaching and detaching paired: repeated calls for the contact class attach
    // once, and a switch to another class detaches.
    if (contact && !FHasAddedOnOptionsModifiedEvent) {
        TOptionsNotificationMgr::Sole().AttachObserver(this);
        FHasAddedOnOptionsModifiedEvent = true;
    } else if (!contact && FHasAddedOnOptionsModifiedEvent) {
        TOptionsNotificationMgr::Sole().DetachObserver(this);
        FHasAddedOnOptionsModifiedEvent = false;
    }
}

// The field combo boxes hold indexes into these two arrays, so each reload must be followed by
// FillCombos. Without a provider both arrays are left empty, and a condition then names no
// columns.
void TAdvancedFindForm::LoadFieldInfos()
{
    FTextFieldInfos.clear();
    FDateFieldInfos.clear();
    if (FFindFieldInfoProvider) {
        FFindFieldInfoProvider->GetFindFieldInfos(fdkText, FTextFieldInfos);
        FFindFieldInfoProvider->GetFindFieldInfos(fdkDateTime, FDateFieldInfos);
    }
}

void TAdvancedFindForm::FillCombos()
{
    TStringList items;
    TFindUtils::FillFindFieldList(FTextFieldInfos, items);
    FillCombo(cbTextField, items);
    TFindUtils::FillFindFieldList(FDateFieldInfos, items);
    FillCombo(cbDateField, items);
    TFindUtils::FillTextConditionKindList(items);
    FillCombo(cbTextConditionKind, items);
    TFindUtils::FillDateConditionKindList(items);
    FillCombo(cbDateConditionKind, items);
    // FillCombo blocks the signals that normally trigger this, so it is called by hand.
    UpdateValueEditors();
}

// A value editor is hidden while its condition kind is "any", as no value is used then. FindNow
// and FocusTextEditor rely on this visibility.
void TAdvancedFindForm::UpdateValueEditors()
{
    edtTextConditionValue->setVisible(ItemData(cbTextConditionKind, txtckAny) != txtckAny);
    edtDateConditionValue->setVisible(ItemData(cbDateConditionKind, dtckAny) != dtckAny);
}

// Resets to the first field groups, "contains" with no text, and any date, which together restrict
// nothing. The AND/OR choice, the find state and the last count are left alone.
void TAdvancedFindForm::ClearCondition()
{
    cbTextField->setCurrentIndex(cbTextField->count() > 0 ? 0 : -1);
    SelectData(cbTextConditionKind, txtckContains);
    edtTextConditionValue->setEditText(QString());
    cbDateField->setCurrentIndex(cbDateField->count() > 0 ? 0 : -1);
    SelectData(cbDateConditionKind, dtckAny);
    edtDateConditionValue->SetDateIsNull(true);
    // Needed even though the kind combo boxes are connected to it: they emit nothing when the
    // selected index does not change.
    UpdateValueEditors();
    FocusTextEditor();
}

void TAdvancedFindForm::FocusTextEditor()
{
    // isVisible is also false while the panel itself is not shown, so an Initialize before that
    // does not ask for the focus.
    if (edtTextConditionValue->isVisible())
        edtTextConditionValue->setFocus();
}

// Clears the results and the count but not the condition; ClearCondition does that part.
void TAdvancedFindForm::NewSearch()
{
    if (FFindExecutor)
        FFindExecutor->NewSearch();
    FFindResultRecordCount = 0;
    SetFindState(fsNewSearch);
}

// When the search throws, the steps after RunSearch are skipped and the error goes on to the
// caller.
void TAdvancedFindForm::FindNow()
{
    RunSearch();
    FocusTextEditor();
    if (edtDateConditionValue->isVisible())
        edtDateConditionValue->update();
}

void TAdvancedFindForm::RefreshResult() { RunSearch(); }

TFindCondition TAdvancedFindForm::GetFindCondition() const
{
    TFindCondition condition;
    const int textIndex = ItemData(cbTextField, -1);
    // The item's number is an index into FTextFieldInfos. With nothing selected it is -1, fails
    // this test and leaves the field names empty.
    if (textIndex >= 0 && textIndex < FTextFieldInfos.size())
        condition.TextFieldNames = FTextFieldInfos[textIndex].FieldNames;
    condition.TextConditionKind = TTextConditionKind(ItemData(cbTextConditionKind, txtckAny));
    condition.TextConditionValue = TStrUtils::Trim(edtTextConditionValue->currentText());
    const int dateIndex = ItemData(cbDateField, -1);
    if (dateIndex >= 0 && dateIndex < FDateFieldInfos.size())
        condition.DateFieldNames = FDateFieldInfos[dateIndex].FieldNames;
    condition.DateConditionKind = TDateConditionKind(ItemData(cbDateConditionKind, dtckAny));
    // Floor drops the time of day, so the condition holds a whole day: 45000.75 becomes 45000.
    condition.DateConditionValue =
        edtDateConditionValue->DateIsNull() ? TDateUtils::NullDateTime : std::floor(edtDateConditionValue->Date());
    // AND needs its button checked and the OR button unchecked; any other combination counts as
    // OR.
    condition.ConditionCombinationKind = rbOrCondition->isChecked() || !rbAndCondition->isChecked() ? cckOr : cckAnd;
    return condition;
}

// Takes the condition from its argument and not from the controls, so the executor can call it
// back with other columns. The abbreviation columns still come from the class given to Initialize.
QString TAdvancedFindForm::BuildConditionSQL(const TFindCondition& ACondition) const
{
    TqxConnectionBase& conn = TKdDataGateway::GetConn();
    const QStringList textFields = TKdFindUtils::GetFindableTextFieldNames(ACondition.TextFieldNames);
    const QStringList dateFields = TKdFindUtils::GetFindableDateFieldNames(ACondition.DateFieldNames);
    TFindConditionComposite outer(conn, ACondition.ConditionCombinationKind);
    if (ACondition.TextConditionKind != txtckAny && !ACondition.TextConditionValue.isEmpty()) {
        // The text alternatives are joined by OR in a group of their own, so that the outer AND or
        // OR applies to the text part as a whole.
        auto inner = std::make_unique<TFindConditionComposite>(conn, cckOr);
        inner->AddTextCondition(textFields, ACondition.TextConditionKind, ACondition.TextConditionValue);
        if (ACondition.TextConditionKind == txtckStartsWith || ACondition.TextConditionKind == txtckEquals) {
            // An abbreviation column holds several values, each after a ";": the pattern matches the start of any
            // of them, or with "equals" a whole one. Letter case is ignored as in the text condition beside it, both
            // sides upper-cased by the database.
            const QString many = conn.GetWildcardOfZeroOrMoreCharacters();
            // The typed text is converted before the wildcards and semicolons are added around it,
            // so that only the user's part goes through the conversion.
            const QString text = conn.StrToLikeCondition(ACondition.TextConditionValue, cpSQLOfDB);
            // With "%" as the wildcard and "ab" as the text, "starts with" gives "%;ab%" and
            // "equals" gives "%;ab;%". A column holding ";abc;xy;" matches the first but not the
            // second.
            const QString pattern = many + QLatin1Char(';') + text +
                                    (ACondition.TextConditionKind == txtckEquals ? QStringLiteral(";") : QString()) +
                                    many;
            for (const QString& field : textFields)
                if (FAbbrFieldNames.contains(field, Qt::CaseInsensitive))
                    inner->AddSimpleCondition(
                        QStringLiteral("UPPER(%1) LIKE UPPER(%2) ESCAPE %3")
                            .arg(field, conn.StrToSQL(pattern), conn.StrToSQL(conn.GetEscapeCharacter())));
        }
        outer.AddCondition(std::move(inner));
    }
    // A date kind chosen without a date adds nothing, just as an empty text does above.
    if (ACondition.DateConditionKind != dtckAny && !TDBUtils::IsNullDate(ACondition.DateConditionValue))
        outer.AddDateCondition(dateFields, ACondition.DateConditionKind, ACondition.DateConditionValue);
    return outer.AsSQL();
}

void TAdvancedFindForm::RunSearch()
{
    TUIUtils::TBusyCursor busy;
    SetFindState(fsInSearching);
    // Runs on every way out, also when the search throws, so the panel cannot stay in the
    // searching state. On success it runs after the count is stored, so the prompt shows the new
    // number.
    const auto completed = qScopeGuard([this] { SetFindState(fsSearchCompleted); });
    const TFindCondition condition = GetFindCondition();
    // Comes before the search, so the text is remembered even if the search fails.
    RememberFindText(condition.TextConditionValue);
    TFindConditionComposite wrapped(TKdDataGateway::GetConn(), condition.ConditionCombinationKind);
    const QString sql = BuildConditionSQL(condition);
    if (!sql.isEmpty())
        wrapped.AddSimpleCondition(sql);
    // Zeroed first, so that a missing executor or one that throws leaves no count of an earlier
    // search.
    FFindResultRecordCount = 0;
    // The builder captures this form, so the executor may call it only while the form exists.
    if (FFindExecutor)
        FFindResultRecordCount = FFindExecutor->ExecuteFind(
            wrapped.AsSQL(), condition,
            [this](const TFindCondition& ACondition) { return BuildConditionSQL(ACondition); });
}

void TAdvancedFindForm::RememberFindText(const QString& AText)
{
    if (AText.isEmpty())
        return;
    // The list changes below are internal and must not look like a user's choice to anything
    // connected to the combo box.
    const QSignalBlocker quiet(edtTextConditionValue);
    const QString edit = edtTextConditionValue->currentText();
    // Goes backwards because each removal shifts the later items. Letter case is ignored and the
    // new spelling wins: remembering "a" in the list b, A, c gives a, b, c.
    for (int i = edtTextConditionValue->count() - 1; i >= 0; --i)
        if (edtTextConditionValue->itemText(i).compare(AText, Qt::CaseInsensitive) == 0)
            edtTextConditionValue->removeItem(i);
    edtTextConditionValue->insertItem(0, AText);
    // The newest text stands first, so trimming from the end drops the oldest.
    while (edtTextConditionValue->count() > MaxRecentFindTexts)
        edtTextConditionValue->removeItem(edtTextConditionValue->count() - 1);
    // Changing the list or the index can replace the text in the edit field, so the text saved
    // above is put back last.
    edtTextConditionValue->setCurrentIndex(-1);
    edtTextConditionValue->setEditText(edit);
}

// Reads only the list; a text typed but not yet searched for is not included.
QStringList TAdvancedFindForm::RecentFindTexts() const
{
    QStringList texts;
    for (int i = 0; i < edtTextConditionValue->count(); ++i)
        texts << edtTextConditionValue->itemText(i);
    return texts;
}

void TAdvancedFindForm::SetFindState(TFindState AValue)
{
    // Set before PromptText is called, which reads this field and, for a completed search, the
    // count as well.
    FFindState = AValue;
    const QString text = PromptText();
    pnlPrompt->setText(text.isEmpty() ? QString() : QLatin1Char(' ') + text);
    // The prompt shows at once, before a long search starts.
    if (AValue == fsInSearching)
        pnlPrompt->repaint();
}

// Looks the text up anew on each call, which lets AppLanguageChanged refresh the prompt by setting
// the same state again.
QString TAdvancedFindForm::PromptText() const
{
    TKdRSStore& store = TKdRSStore::Sole();
    switch (FFindState) {
    case fsNoInit: return {};
    case fsNewSearch: return store.Get(QStringLiteral("AdvancedFindPrompt_NewSearch"));
    case fsInSearching: return store.Get(QStringLiteral("AdvancedFindPrompt_InSearching"));
    case fsSearchCompleted:
        // Zero or less reads as nothing found, exactly 1 has its own text, and from 2 on the
        // number is formatted into the text.
        if (FFindResultRecordCount <= 0)
            return store.Get(QStringLiteral("AdvancedFindPrompt_SearchCompletedNotFound"));
        return FFindResultRecordCount == 1
                   ? store.Get(QStringLiteral("AdvancedFindPrompt_SearchCompletedOne"))
                   : store.Fmt(QStringLiteral("AdvancedFindPrompt_SearchCompletedFmt"), {FFindResultRecordCount});
    }
    return {};
}

void TAdvancedFindForm::AppLanguageChanged()
{
    // The names are fetched again before the combo boxes are refilled from them. The typed text,
    // the date and the count are not touched.
    LoadFieldInfos();
    FillCombos();
    SetFindState(FFindState);
}

void TAdvancedFindForm::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    // Changes to other kinds of options do not concern the column groups, so they cause no reload.
    if (!AModifiedOptionsKinds.Contains(okContact))
        return;
    // FillCombos keeps the selected index.
    LoadFieldInfos();
    FillCombos();
}
