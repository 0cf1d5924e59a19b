/*
 * Runs the modal dialog in which the user picks a holiday source, ticks holidays and imports them.
 * LoadHolidays fills FShown and the list box together and in the same order, and Import uses that
 * order to carry the ticks back to the holidays by row number. UpdateStates derives what is
 * enabled from the current choices and from FImporting. While the importer works, its progress
 * calls let the dialog handle events, so Cancel, Escape and the close button arrive in the middle
 * of Import; they only raise FAbort, which the next return from Progress passes on to the
 * importer.
 */
#include "ImportHolidaysForm.h"

#include "EventTaskUtils.h"
#include "HolidayFileImporter.h"
#include "KdDialogFactory.h"
#include "KdRSStore.h"
#include "Local.h"
#include "MsgBoxUtils.h"
#include "UIUtils.h"
#include "qxForms.h"
#include "qxLanguageEnvironment.h"
#include "qxStrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// The predefined holiday files that give at least one holiday, by file name.
std::vector<IHolidayFileInfoPtr> PredefinedFiles(QStringList& ANames)
{
    std::vector<IHolidayFileInfoPtr> files;
    const QDir folder(TLocal::Sole().GetHolidayPath());
    for (const QString& name : folder.entryList({QStringLiteral("*.tph")}, QDir::Files, QDir::Name)) {
        IHolidayFileInfoPtr info = THolidayFileParser::Parse(folder.filePath(name));
        if (info->GetHolidayInfos().empty())
            continue;
        // Both lists grow in the same step, so ANames[i] is the file name of files[i]; the
        // constructor shows it for a file without a title.
        files.push_back(std::move(info));
        ANames << name;
    }
    return files;
}

}  // namespace

TImportHolidaysForm::TImportHolidaysForm(QWidget* AOwner)
    : TqxBaseForm(AOwner),
      rbPredefined(new QRadioButton(tr("Import pre&defined holidays:"), this)),
      cbHolidayGroups(new QComboBox(this)),
      rbFile(new QRadioButton(tr("Import from holidays &file:"), this)),
      edtFile(new QLineEdit(this)),
      btnBrowse(new QPushButton(tr("&Browse..."), this)),
      lblTitle(new QLabel(this)),
      lbHolidays(new QListWidget(this)),
      btnSelectAll(new QPushButton(tr("&Select All"), this)),
      btnUnselectAll(new QPushButton(tr("&Unselect All"), this)),
      btnReverseSelect(new QPushButton(tr("&Reverse Select"), this)),
      cbRemind(new QCheckBox(tr("Re&mind"), this)),
      cbRemindDays(new QComboBox(this)),
      lblDaysAhead(new QLabel(tr("day(s) ahead"), this)),
      cbCheckDup(new QCheckBox(tr("&Check duplicate holidays"), this)),
      lblWait(new QLabel(tr("Please wait while the application imports data..."), this)),
      pbProgress(new QProgressBar(this)),
      btnImport(new QPushButton(tr("&Import"), this)),
      btnCancel(new QPushButton(tr("Cancel"), this))
{
    setObjectName(QStringLiteral("ImportHolidaysForm"));
    setWindowTitle(tr("Import Holidays"));
    rbPredefined->setObjectName(QStringLiteral("rbPredefined"));
    cbHolidayGroups->setObjectName(QStringLiteral("cbHolidayGroups"));
    rbFile->setObjectName(QStringLiteral("rbFile"));
    edtFile->setObjectName(QStringLiteral("edtFile"));
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lbHolidays->setObjectName(QStringLiteral("lbHolidays"));
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    btnUnselectAll->setObjectName(QStringLiteral("btnUnselectAll"));
    btnReverseSelect->setObjectName(QStringLiteral("btnReverseSelect"));
    cbRemind->setObjectName(QStringLiteral("cbRemind"));
    cbRemindDays->setObjectName(QStringLiteral("cbRemindDays"));
    lblDaysAhead->setObjectName(QStringLiteral("lblDaysAhead"));
    cbCheckDup->setObjectName(QStringLiteral("cbCheckDup"));
    lblWait->setObjectName(QStringLiteral("lblWait"));
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    edtFile->setReadOnly(true);
    cbRemindDays->setEditable(true);
    // The pattern allows 1 to 99 without a leading zero. A validator still lets the box be empty
    // while the user types, which is why UpdateStates checks the number again.
    cbRemindDays->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]?")), cbRemindDays));
    TStringList days;
    TEventTaskUtils::FillSelectionTimeAmountList(days, tuDay, false);
    for (const QString& amount : days.ToStringList())
        if (amount.toInt() <= 7)
            cbRemindDays->addItem(amount);
    // The first item added to an empty combo box becomes the current one, so the default is set
    // after the list is filled. The list offers up to 7 days, but a larger number can be typed.
    cbRemindDays->setEditText(QStringLiteral("5"));
    cbRemind->setChecked(true);
    cbCheckDup->setChecked(true);
    lblWait->hide();
    pbProgress->hide();
    btnImport->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    auto* source = new QGridLayout;
    source->addWidget(rbPredefined, 0, 0);
    source->addWidget(cbHolidayGroups, 0, 1, 1, 2);
    source->addWidget(rbFile, 1, 0);
    source->addWidget(edtFile, 1, 1);
    source->addWidget(btnBrowse, 1, 2);
    layout->addLayout(source);
    layout->addWidget(lblTitle);
    auto* list = new QHBoxLayout;
    list->addWidget(lbHolidays, 1);
    auto* selection = new QVBoxLayout;
    selection->addWidget(btnSelectAll);
    selection->addWidget(btnUnselectAll);
    selection->addWidget(btnReverseSelect);
    selection->addStretch();
    list->addLayout(selection);
    layout->addLayout(list, 1);
    auto* remind = new QHBoxLayout;
    remind->addWidget(cbRemind);
    remind->addWidget(cbRemindDays);
    remind->addWidget(lblDaysAhead);
    remind->addStretch();
    layout->addLayout(remind);
    layout->addWidget(cbCheckDup);
    layout->addWidget(lblWait);
    layout->addWidget(pbProgress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnImport);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(460, 480);

    // The groups: all predefined files first where the folder allows it, then each file by its title.
    QStringList names;
    FPredefined = PredefinedFiles(names);
    // When set, entry 0 of the combo box stands for all files and each file sits one place further
    // down. LoadHolidays has to undo the same shift. Without predefined files there is no such
    // entry, so an empty combo box means that there is nothing predefined.
    FAllItem = TLocal::Sole().AllowImportAllHolidays() && !FPredefined.empty();
    if (FAllItem)
        cbHolidayGroups->addItem(TKdRSStore::Sole().Get(QStringLiteral("AllPredefinedHolidays")));
    int chosen = -1, neutral = -1;
    // The language function is a hook that may be unset; the id is 0 then, which is also the id of
    // a neutral file.
    const int userLangID =
        TqxLanguageEnvironment::Current().UserDefaultLangID ? TqxLanguageEnvironment::Current().UserDefaultLangID() : 0;
    // The last file in the user's language wins, but the first neutral one. With file ids 0, 7, 0,
    // 7 and the user's id 7, chosen ends as 3 and neutral as 0.
    for (size_t i = 0; i < FPredefined.size(); ++i) {
        const IHolidayFileInfo& file = *FPredefined[i];
        cbHolidayGroups->addItem(file.GetTitle().isEmpty() ? names[qsizetype(i)] : file.GetTitle());
        if (file.GetLangID() == userLangID)
            chosen = int(i);
        else if (file.GetLangID() == 0 && neutral < 0)
            neutral = int(i);
    }
    const int offset = FAllItem ? 1 : 0;
    // The order of preference is all files, the user's language, a neutral file. If none applies,
    // the combo box stays on its first entry.
    if (FAllItem)
        cbHolidayGroups->setCurrentIndex(0);
    else if (chosen >= 0)
        cbHolidayGroups->setCurrentIndex(chosen + offset);
    else if (neutral >= 0)
        cbHolidayGroups->setCurrentIndex(neutral + offset);
    // With no group to choose from, a file of the user's own is the only source left.
    if (cbHolidayGroups->count() == 0) {
        rbFile->setChecked(true);
        rbPredefined->setEnabled(false);
    } else {
        rbPredefined->setChecked(true);
    }

    // Builds a slot that runs the given method through Application::Guarded. The inner lambda
    // copies the method pointer, because the slot is called long after this constructor's locals
    // are gone. The connections come after the groups are filled and selected, so that setup does
    // not load the holidays again and again.
    const auto guarded = [this](void (TImportHolidaysForm::*AMethod)()) {
        return [this, AMethod] { Application::Guarded([&] { (this->*AMethod)(); }); };
    };
    connect(cbHolidayGroups, &QComboBox::currentIndexChanged, this, guarded(&TImportHolidaysForm::LoadHolidays));
    connect(rbPredefined, &QRadioButton::clicked, this, guarded(&TImportHolidaysForm::LoadHolidays));
    // The clicked signal comes from the user only, so the setChecked calls above do not open the
    // file dialog. If the user cancels it, the file box stays empty and LoadHolidays empties the
    // list.
    connect(rbFile, &QRadioButton::clicked, this, [this] {
        Application::Guarded([this] {
            if (edtFile->text().isEmpty())
                Browse();
            LoadHolidays();
        });
    });
    connect(btnBrowse, &QPushButton::clicked, this, guarded(&TImportHolidaysForm::Browse));
    // The function gets each item's present state, which the reverse button needs and the other
    // two ignore. The slots hold a copy of this lambda, since it is a local.
    const auto setChecks = [this](const std::function<Qt::CheckState(Qt::CheckState)>& AState) {
        for (int i = 0; i < lbHolidays->count(); ++i)
            lbHolidays->item(i)->setCheckState(AState(lbHolidays->item(i)->checkState()));
    };
    connect(btnSelectAll, &QPushButton::clicked, this,
            [setChecks] { setChecks([](Qt::CheckState) { return Qt::Checked; }); });
    connect(btnUnselectAll, &QPushButton::clicked, this,
            [setChecks] { setChecks([](Qt::CheckState) { return Qt::Unchecked; }); });
    connect(btnReverseSelect, &QPushButton::clicked, this, [setChecks] {
        setChecks([](Qt::CheckState AState) { return AState == Qt::Checked ? Qt::Unchecked : Qt::Checked; });
    });
    // This fires for ticks set by code as well as by the user, so the three selection buttons
    // refresh the import button without a call of their own.
    connect(lbHolidays, &QListWidget::itemChanged, this, [this] { UpdateStates(); });
    connect(cbRemind, &QCheckBox::toggled, this, [this] { UpdateStates(); });
    connect(cbRemindDays, &QComboBox::editTextChanged, this, [this] { UpdateStates(); });
    connect(btnImport, &QPushButton::clicked, this, guarded(&TImportHolidaysForm::Import));
    connect(btnCancel, &QPushButton::clicked, this, guarded(&TImportHolidaysForm::CancelClicked));
    // The first load, once the source is chosen and the signals are connected; it also sets the
    // first enabled states.
    LoadHolidays();
}

// True only when the import ran to its end, even if it saved no event because all were duplicates.
// ANeedsProcessReminding is written only in that case and keeps the caller's value otherwise.
bool TImportHolidaysForm::Execute(bool& ANeedsProcessReminding, QWidget* AOwner)
{
    TImportHolidaysForm form(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm));
    if (form.ShowModal() != mrOk)
        return false;
    ANeedsProcessReminding = form.cbRemind->isChecked();
    return true;
}

void TImportHolidaysForm::LoadHolidays()
{
    // FShown holds shared pointers, so choosing predefined files copies no holidays and parses
    // nothing again; a file of the user's own is read anew on each load.
    FShown.clear();
    if (rbPredefined->isChecked()) {
        const int index = cbHolidayGroups->currentIndex();
        // With the entry for all files present, index 2 means file 1. An index of -1, when nothing
        // is selected, falls below 0 and leaves FShown empty.
        if (FAllItem && index == 0)
            FShown = FPredefined;
        else if (const int file = index - (FAllItem ? 1 : 0); file >= 0 && file < int(FPredefined.size()))
            FShown.push_back(FPredefined[size_t(file)]);
    } else if (!edtFile->text().isEmpty()) {
        FShown.push_back(THolidayFileParser::Parse(edtFile->text()));
    }
    const QString title = FShown.size() == 1
                              ? (FShown.front()->GetTitle().isEmpty() ? QFileInfo(edtFile->text()).fileName()
                                                                      : FShown.front()->GetTitle())
                              : cbHolidayGroups->currentText();
    lblTitle->setText(QStringLiteral("%1:").arg(title));
    {
        // Setting a check state would raise itemChanged, and UpdateStates would scan the list once
        // for each new row. The blocker ends with this block, and one call after it brings the
        // controls up to date.
        const QSignalBlocker quiet(lbHolidays);
        lbHolidays->clear();
        QStringList refused;
        for (const IHolidayFileInfoPtr& file : FShown) {
            for (const THolidayInfo& holiday : file->GetHolidayInfos()) {
                // The list as parent appends the item at once, so the rows follow the files and
                // their holidays in order. Import depends on this: sorting or filtering the rows
                // would tick the wrong holidays.
                auto* item = new QListWidgetItem(holiday.HolidayName, lbHolidays);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Checked);
            }
            // The names are gathered over all shown files, so the user gets a single warning.
            refused << file->GetRefusedHolidays();
        }
        if (!refused.isEmpty())
            TMsgBoxUtils::ShowWarning(TKdRSStore::Sole().Fmt(QStringLiteral("HolidaysOutsideEasterYearsFmt"),
                                                             {refused.join(QStringLiteral(", "))}),
                                      this);
    }
    UpdateStates();
}

// Can be called at any time, as it works everything out afresh. During an import it switches off
// the inputs but not btnCancel, which must stay usable to stop the run.
void TImportHolidaysForm::UpdateStates()
{
    const bool predefined = rbPredefined->isChecked();
    cbHolidayGroups->setEnabled(predefined && !FImporting);
    edtFile->setEnabled(!predefined && !FImporting);
    btnBrowse->setEnabled(!predefined && !FImporting);
    const bool hasItems = lbHolidays->count() > 0;
    for (QPushButton* button : {btnSelectAll, btnUnselectAll, btnReverseSelect})
        button->setEnabled(hasItems && !FImporting);
    bool anyChecked = false;
    // The first ticked row settles the question, so the loop ends there.
    for (int i = 0; i < lbHolidays->count() && !anyChecked; ++i)
        anyChecked = lbHolidays->item(i)->checkState() == Qt::Checked;
    cbRemindDays->setEnabled(cbRemind->isChecked() && !FImporting);
    // An empty days box cannot remind: the import waits for a number.
    const bool daysGiven = !cbRemind->isChecked() || cbRemindDays->currentText().toInt() > 0;
    btnImport->setEnabled(anyChecked && daysGiven && !FImporting);
    // rbPredefined has a condition of its own; without it the end of an import would enable the
    // button even with no group to choose.
    for (QWidget* control : std::initializer_list<QWidget*>{rbPredefined, rbFile, lbHolidays, cbRemind, cbCheckDup})
        control->setEnabled(!FImporting && (control != rbPredefined || cbHolidayGroups->count() > 0));
}

void TImportHolidaysForm::Browse()
{
    auto dialog = TKdDialogFactory::CreateOpenHolidayFileDialog(this, QString());
    dialog->FileName = edtFile->text();
    if (!dialog->Execute())
        return;
    // Picking the same file again, even with other letter case, keeps the list and the user's
    // ticks. Another file replaces both.
    if (dialog->FileName.compare(edtFile->text(), Qt::CaseInsensitive) != 0) {
        edtFile->setText(dialog->FileName);
        LoadHolidays();
    }
}

void TImportHolidaysForm::Import()
{
    // FAbort is cleared here so that an earlier run cannot stop this one. UpdateStates has to run
    // before the import starts: events are handled during it, and an enabled Import button or list
    // could start a second run or change the ticks.
    FImporting = true;
    FAbort = false;
    lblWait->show();
    pbProgress->show();
    UpdateStates();
    // Whatever the import ends with, the dialog leaves its importing state.
    const auto idle = qScopeGuard([this] {
        FImporting = false;
        lblWait->hide();
        pbProgress->hide();
        UpdateStates();
    });
    // The row number runs on across the files: if the first has 3 holidays, row 3 is the first
    // holiday of the second. Each holiday is written, ticked or not, so ticks left from an earlier
    // run are replaced.
    int row = 0;
    for (const IHolidayFileInfoPtr& file : FShown)
        for (THolidayInfo& holiday : file->GetHolidayInfos())
            holiday.Checked = lbHolidays->item(row++)->checkState() == Qt::Checked;
    int count = 0;
    {
        // The block ends the busy cursor before a message box appears.
        const TUIUtils::TBusyCursor busy;
        count = THolidayFileImporter::Execute(
            FShown, cbRemind->isChecked(), cbRemind->isChecked() ? cbRemindDays->currentText().toInt() : 0,
            cbCheckDup->isChecked(), TOnProgressEvent(this, &TImportHolidaysForm::Progress));
    }
    // The flag decides and not the count, because a count of 0 also results when every ticked
    // holiday is a duplicate.
    if (FAbort) {
        SetModalResult(mrCancel);
        return;
    }
    TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Fmt(QStringLiteral("ImportSuccessPromptFmt"), {count}), this);
    SetModalResult(mrOk);
}

void TImportHolidaysForm::Progress(TObject*, int APosition, int AMaxPosition, bool& AAbort)
{
    // A progress bar with the range 0 to 0 shows an endless busy animation, so a total of 0 is
    // shown as 1 of 1.
    pbProgress->setMaximum(AMaxPosition > 0 ? AMaxPosition : 1);
    pbProgress->setValue(AMaxPosition > 0 ? APosition : 1);
    // Repaints the bar and lets a click on Cancel through. The question it asks runs inside this
    // call, so the importer waits for the answer with its transaction open, and FAbort is read
    // straight afterwards.
    QApplication::processEvents();
    AAbort = FAbort;
}

void TImportHolidaysForm::CancelClicked()
{
    // Outside an import the dialog simply closes. During one the dialog must outlive the importer,
    // so only the flag is raised and Import closes the dialog itself. Once the user has agreed,
    // further clicks do not ask again.
    if (!FImporting) {
        SetModalResult(mrCancel);
        return;
    }
    if (!FAbort && TMsgBoxUtils::ShowYesNo(TKdRSStore::Sole().Get(QStringLiteral("QueryAbortImport")), mbrYes, this))
        FAbort = true;
}

void TImportHolidaysForm::closeEvent(QCloseEvent* AEvent)
{
    // The window may not close here, because Import is still on the call stack and uses the form's
    // members.
    if (FImporting) {
        AEvent->ignore();
        Application::Guarded([this] { CancelClicked(); });
        return;
    }
    TqxBaseForm::closeEvent(AEvent);
}

void TImportHolidaysForm::reject()
{
    // Escape while importing asks like Cancel does.
    if (FImporting) {
        // The base method is not called, so the dialog stays open until Import has finished.
        Application::Guarded([this] { CancelClicked(); });
        return;
    }
    TqxBaseForm::reject();
}
