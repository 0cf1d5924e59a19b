#pragma once
// The two questions asked before a recurring event is deleted or opened: the one occurrence at hand or the whole
// series. Shared by the event list, the calendar page, the Today page and the reminders window.

#include "qxBaseForm.h"

class QLabel;
class QPushButton;
class QRadioButton;

enum TDeleteEventKind { dekEvent, dekEventItem };
enum TEditEventKind { eekEvent, eekEventItem };

// The layout both questions share: the event's name, the prompt, two choices (the occurrence first) and OK /
// Cancel. A double click on a choice checks it and closes with OK.
class TQueryEventKindBaseForm : public TqxBaseForm {
    Q_OBJECT
public:
    QLabel* EventNameLabel() const { return lblEventName; }
    QRadioButton* EventItemButton() const { return FEventItemButton; }
    QRadioButton* EventButton() const { return FEventButton; }
    QPushButton* OkButton() const { return btnOK; }

protected:
    TQueryEventKindBaseForm(QWidget* AOwner, const QString& AEventName, const char* AEventItemButtonName,
                            const QString& AEventItemCaption, const char* AEventButtonName,
                            const QString& AEventCaption, const QString& APrompt);
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    bool EventItemChosen() const;

private:
    QLabel* lblEventName;
    QLabel* lblPrompt;
    QRadioButton* FEventItemButton;
    QRadioButton* FEventButton;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// Asked before a delete; this occurrence is the default.
class TQueryDeleteEventKindForm : public TQueryEventKindBaseForm {
    Q_OBJECT
public:
    TQueryDeleteEventKindForm(QWidget* AOwner, const QString& AEventName);
    // True on OK, and only then the kind is set.
    static bool Execute(const QString& AEventName, TDeleteEventKind& ADeleteEventKind, QWidget* AOwner = nullptr);
    TDeleteEventKind DeleteEventKind() const { return EventItemChosen() ? dekEventItem : dekEvent; }
};

// Asked before an occurrence is opened; the series is the default.
class TQueryEditEventKindForm : public TQueryEventKindBaseForm {
    Q_OBJECT
public:
    TQueryEditEventKindForm(QWidget* AOwner, const QString& AEventName);
    static bool Execute(const QString& AEventName, TEditEventKind& AEditEventKind, QWidget* AOwner = nullptr);
    TEditEventKind EditEventKind() const { return EventItemChosen() ? eekEventItem : eekEvent; }
};
