#pragma once
// TEventTaskSoundSettingForm ("Reminder Sound"): the sound file the reminders window plays for one event or task,
// remembered as the default for new records. Names are stored relative to the program's sound folder when the
// file lies there, else as full paths; the drop-down is the recently used sound files ("SoundFiles.txt").

#include "qxBaseForm.h"

class QComboBox;
class QLabel;
class QPushButton;
class IWritableEventInfo;

class TEventTaskSoundSettingForm : public TqxBaseForm {
    Q_OBJECT
public:
    // Not owned: the record whose RemindSoundFile is edited (an event, a task or an occurrence's override).
    TEventTaskSoundSettingForm(QWidget* AOwner, IWritableEventInfo* AEventInfo);

    // Modal on the owner given, else the active form; true when closed with OK.
    static bool Execute(IWritableEventInfo* AEventInfo, QWidget* AOwner = nullptr);

    QLabel* lblSoundFile;
    QComboBox* edtSoundFile;
    QPushButton* btnBrowse;
    QPushButton* btnPlay;
    QPushButton* btnStop;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    QString ActualSoundFile() const;
    void UpdatePlay();
    void Browse();
    void Play();
    void Accept();

    IWritableEventInfo* FEventInfo;
};
