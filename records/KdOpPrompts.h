#pragma once
// The questions before deleting, cutting, dismissing and moving records, and two one-time hints. Each is bound to
// one flag of the options' "Dialog" section: a flag switched off answers yes at once. The form's check box
// switches a question off only together with Yes (No never becomes the answer given unasked), a hint whatever
// was pressed; TOptions::RecoverAllActionConfirmation switches them on again.

#include <QString>

namespace TKdOpPrompts {

bool ConfirmDeleteRecord(const QString& ARecordName);
bool ConfirmDeleteRecords();
bool ConfirmDeleteEventInCalendar(const QString& AEventName);
bool ConfirmDeleteEventInReminder(const QString& AEventName);
bool ConfirmDeleteRecordInEditForm(const QString& ARecordName);
bool ConfirmDeleteInStickyNoteForm(const QString& ARecordName);
bool ConfirmCutRecord(const QString& ARecordName);
bool ConfirmCutRecords();
bool ConfirmCutEventInCalendar(const QString& AEventName);
bool ConfirmDismissAllReminders();
bool ConfirmChangeRecordLevel();

void PromptChangeSYSDBAPassword();
void PromptRemoteAccess();

}  // namespace TKdOpPrompts
