/*
 * Lets the user pick, try out and store the reminder sound of one record. The text of the edit box
 * is the only state: ActualSoundFile turns it into a file to test or play, and
 * GetRelativeRemindSoundFile turns it into the form that is shown and stored. The record, the
 * default and the recent list are written only in Accept, so Cancel leaves all three as they were.
 */
#include "EventTaskSoundSettingForm.h"

#include "AppInfo.h"
#include "DialogFactory.h"
#include "EventTaskBase.h"
#include "EventTaskUtils.h"
#include "MRUItemsManager.h"
#include "Options.h"
#include "UIUtils.h"
#include "cxUtils.h"
#include "qxForms.h"
#include "MsgBoxUtils.h"
#include "qxRSStore.h"
#include "qxSoundUtils.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {

template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

const QString AlarmSoundFile = QStringLiteral("Alarm.wav");

// MatchFixedString compares without regard to case, so "alarm.wav" is not added beside
// "Alarm.wav". Empty text adds nothing.
void AddMissing(QComboBox* ACombo, const QString& AText)
{
    if (!AText.isEmpty() && ACombo->findText(AText, Qt::MatchFixedString) < 0)
        ACombo->addItem(AText);
}

}  // namespace

TEventTaskSoundSettingForm::TEventTaskSoundSettingForm(QWidget* AOwner, IWritableEventInfo* AEventInfo)
    : TqxBaseForm(AOwner),
      lblSoundFile(Named(new QLabel(QStringLiteral("&Sound file:"), this), "lblSoundFile")),
      edtSoundFile(Named(new QComboBox(this), "edtSoundFile")),
      btnBrowse(Named(new QPushButton(QStringLiteral("&Browse..."), this), "btnBrowse")),
      btnPlay(Named(new QPushButton(QStringLiteral("&Play"), this), "btnPlay")),
      btnStop(Named(new QPushButton(QStringLiteral("&Stop"), this), "btnStop")),
      btnOK(Named(new QPushButton(QStringLiteral("OK"), this), "btnOK")),
      btnCancel(Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel")),
      FEventInfo(AEventInfo)
{
    setObjectName(QStringLiteral("EventTaskSoundSettingForm"));
    setWindowTitle(QStringLiteral("Reminder Sound"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    edtSoundFile->setEditable(true);
    edtSoundFile->setInsertPolicy(QComboBox::NoInsert);
    edtSoundFile->setMinimumWidth(280);
    lblSoundFile->setBuddy(edtSoundFile);
    btnOK->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblSoundFile, 0, 0);
    layout->addWidget(edtSoundFile, 0, 1);
    layout->addWidget(btnBrowse, 0, 2);
    auto* play = new QHBoxLayout;
    play->addWidget(btnPlay);
    play->addWidget(btnStop);
    play->addStretch();
    layout->addLayout(play, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons, 2, 0, 1, 3);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QStringList recent;
    TMRUItemsManager::LoadMRUSoundFiles(recent);
    edtSoundFile->addItems(recent);
    AddMissing(edtSoundFile, AlarmSoundFile);
    const QString defaultFile = TEventTaskUtils::GetRelativeRemindSoundFile(TOptions::Sole().DefaultRemindSoundFile());
    // The alarm file was added just above, so a default that differs from it only in case is
    // skipped.
    if (defaultFile.compare(AlarmSoundFile, Qt::CaseInsensitive) != 0)
        AddMissing(edtSoundFile, defaultFile);
    TcxUtils::SetTextForMRUEdit(edtSoundFile,
                                TEventTaskUtils::GetRelativeRemindSoundFile(FEventInfo->RemindSoundFile()));
    // Called by hand because the text was set before editTextChanged is connected below.
    UpdatePlay();

    connect(edtSoundFile, &QComboBox::editTextChanged, this, [this] { UpdatePlay(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { Application::Guarded([this] { Browse(); }); });
    connect(btnPlay, &QPushButton::clicked, this, [this] { Application::Guarded([this] { Play(); }); });
    connect(btnStop, &QPushButton::clicked, this, [] { TqxUtils::StopSound(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Application::Guarded([this] { Accept(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

bool TEventTaskSoundSettingForm::Execute(IWritableEventInfo* AEventInfo, QWidget* AOwner)
{
    // The unique_ptr deletes the form when Execute returns, so closed dialogs do not pile up under
    // an owner that lives on.
    auto form =
        std::make_unique<TEventTaskSoundSettingForm>(TUIUtils::GetOwner(AOwner, TUIUtils::aoActiveForm), AEventInfo);
    return form->ShowModal() == mrOk;
}

// Trims the text as UpdatePlay and Accept do, so the file tested, played and checked is the same
// one.
QString TEventTaskSoundSettingForm::ActualSoundFile() const
{
    return TEventTaskUtils::GetActualRemindSoundFile(edtSoundFile->currentText().trimmed());
}

void TEventTaskSoundSettingForm::UpdatePlay()
{
    // The empty text is tested apart from the file, and isFile refuses a folder, so Play needs a
    // name that leads to an existing file.
    btnPlay->setEnabled(!edtSoundFile->currentText().trimmed().isEmpty() && QFileInfo(ActualSoundFile()).isFile());
}

void TEventTaskSoundSettingForm::Browse()
{
    const QString text = edtSoundFile->currentText().trimmed();
    // With a name entered, the dialog opens in that file's folder, else in the program's sound
    // folder.
    const QString initialDir = text.isEmpty() ? TAppInfo::SoundPath() : QFileInfo(ActualSoundFile()).absolutePath();
    std::unique_ptr<TqxOpenDialog> dialog = TDialogFactory::CreateOpenSoundFileDialog(this, initialDir);
    if (!text.isEmpty())
        dialog->FileName = ActualSoundFile();
    // A cancelled dialog leaves the text as it was; a chosen file is shown in its relative form,
    // as the record's own name is.
    if (dialog->Execute())
        TcxUtils::SetTextForMRUEdit(edtSoundFile, TEventTaskUtils::GetRelativeRemindSoundFile(dialog->FileName));
}

void TEventTaskSoundSettingForm::Play()
{
    if (btnPlay->isEnabled())
        TqxUtils::PlaySound(ActualSoundFile(), true);
}

void TEventTaskSoundSettingForm::Accept()
{
    const QString text = edtSoundFile->currentText().trimmed();
    // Empty text passes this check and is stored. A name without a file gives the message, puts
    // the focus back and returns with the form still open and nothing written.
    if (!text.isEmpty() && !QFileInfo(ActualSoundFile()).isFile()) {
        TMsgBoxUtils::ShowInfo(TqxRSStore::Sole().Fmt(QStringLiteral("FileNotExistsErrorFmt"), {ActualSoundFile()}),
                               this);
        edtSoundFile->setFocus();
        return;
    }
    // The record and the default for new records get the same converted name.
    const QString stored = TEventTaskUtils::GetRelativeRemindSoundFile(text);
    FEventInfo->SetRemindSoundFile(stored);
    TOptions::Sole().SetDefaultRemindSoundFile(stored);
    // Set before the items are collected, because the loop saves the list of the box as it stands
    // after this call.
    TcxUtils::SetTextForMRUEdit(edtSoundFile, stored);
    QStringList items;
    for (int i = 0; i < edtSoundFile->count(); ++i)
        items << edtSoundFile->itemText(i);
    TMRUItemsManager::SaveMRUSoundFiles(items, true);
    // Comes last, so the dialog reports OK only after the record, the default and the list have
    // been written.
    SetModalResult(mrOk);
}
