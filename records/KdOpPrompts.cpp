/*
 * Asks the user before destructive or sweeping actions and shows hints, each governed by a flag in
 * TOptions. The public functions only pair a flag's getter and setter with a catalogue text;
 * Confirm and Prompt hold the shared logic. Functions given the same getter and setter share one
 * flag, so silencing one silences the other.
 */
#include "KdOpPrompts.h"

#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "Options.h"
#include "qxTarvinSoftwareOptions.h"

namespace TKdOpPrompts {

namespace {

using TGetter = bool (TOptions::*)() const;
using TSetter = void (TOptions::*)(bool);

// The record name is an argument of the format, so a "%" in it is shown as it is.
QString Text(const char16_t* AKey, const QString& AName)
{
    return TKdRSStore::Sole().Fmt(QString::fromUtf16(AKey), {AName});
}

QString Text(const char16_t* AKey) { return TKdRSStore::Sole().Get(QString::fromUtf16(AKey)); }

// Returns true when the action may proceed. The getter and setter must belong to the same flag, or
// a ticked box would silence a different question. Callers build AMsg beforehand, so the text is
// looked up even when the flag is off.
bool Confirm(TGetter AGet, TSetter ASet, const QString& AMsg)
{
    TOptions& options = TOptions::Sole();
    // With the question switched off, no box appears and the answer is yes.
    if (!(options.*AGet)())
        return true;
    bool dontShowAgain = false;
    const bool yes = TMsgBoxWithDontShowAgainOptionUtils::ShowYesNo(AMsg, dontShowAgain);
    // Only "go ahead" may become the standing answer: a ticked box with No would let every later delete through
    // unasked, the opposite of what the user answered.
    if (yes && dontShowAgain)
        (options.*ASet)(false);
    // No with the box ticked returns false and leaves the flag on, so the question comes again
    // next time.
    return yes;
}

// Works like Confirm but has no answer to return, so the check box alone decides the flag: ticked
// stores false, unticked stores true again.
void Prompt(TGetter AGet, TSetter ASet, const QString& AMsg)
{
    TOptions& options = TOptions::Sole();
    if (!(options.*AGet)())
        return;
    bool dontShowAgain = false;
    TMsgBoxWithDontShowAgainOptionUtils::ShowInfo(AMsg, dontShowAgain);
    (options.*ASet)(!dontShowAgain);
}

}  // namespace

bool ConfirmDeleteRecord(const QString& ARecordName)
{
    return Confirm(&TOptions::DeleteRecordConfirmation, &TOptions::SetDeleteRecordConfirmation,
                   Text(u"QueryDeleteFmt", ARecordName));
}

// Uses the same flag as ConfirmDeleteRecord, so "don't show again" on a single record also covers
// deleting a selection.
bool ConfirmDeleteRecords()
{
    return Confirm(&TOptions::DeleteRecordConfirmation, &TOptions::SetDeleteRecordConfirmation,
                   Text(u"QueryDeleteSelectedRecords"));
}

// The wording is that of ConfirmDeleteRecord, but the flag is its own: silencing one leaves the
// other asking.
bool ConfirmDeleteEventInCalendar(const QString& AEventName)
{
    return Confirm(&TOptions::DeleteEventInCalendarConfirmation, &TOptions::SetDeleteEventInCalendarConfirmation,
                   Text(u"QueryDeleteFmt", AEventName));
}

bool ConfirmDeleteEventInReminder(const QString& AEventName)
{
    return Confirm(&TOptions::DeleteEventInReminderConfirmation, &TOptions::SetDeleteEventInReminderConfirmation,
                   Text(u"QueryDeleteFmt", AEventName));
}

bool ConfirmDeleteRecordInEditForm(const QString& ARecordName)
{
    return Confirm(&TOptions::DeleteRecordInEditFormConfirmation, &TOptions::SetDeleteRecordInEditFormConfirmation,
                   Text(u"QueryDeleteFmt", ARecordName));
}

bool ConfirmDeleteInStickyNoteForm(const QString& ARecordName)
{
    return Confirm(&TOptions::DeleteInStickyNoteFormConfirmation, &TOptions::SetDeleteInStickyNoteFormConfirmation,
                   Text(u"QueryDeleteFmt", ARecordName));
}

bool ConfirmCutRecord(const QString& ARecordName)
{
    return Confirm(&TOptions::CutRecordConfirmation, &TOptions::SetCutRecordConfirmation,
                   Text(u"QueryCutFmt", ARecordName));
}

// Shares its flag with ConfirmCutRecord, while cutting an event in the calendar has a separate
// one.
bool ConfirmCutRecords()
{
    return Confirm(&TOptions::CutRecordConfirmation, &TOptions::SetCutRecordConfirmation,
                   Text(u"QueryCutSelectedRecords"));
}

bool ConfirmCutEventInCalendar(const QString& AEventName)
{
    return Confirm(&TOptions::CutEventInCalendarConfirmation, &TOptions::SetCutEventInCalendarConfirmation,
                   Text(u"QueryCutFmt", AEventName));
}

bool ConfirmDismissAllReminders()
{
    return Confirm(&TOptions::DismissAllRemindersConfirmation, &TOptions::SetDismissAllRemindersConfirmation,
                   Text(u"QueryDismissAllReminders"));
}

bool ConfirmChangeRecordLevel()
{
    return Confirm(&TOptions::ChangeRecordLevelConfirmation, &TOptions::SetChangeRecordLevelConfirmation,
                   Text(u"QueryChangeRecordLevel"));
}

void PromptChangeSYSDBAPassword()
{
    // The catalogue names the server's shipped password; where the setting holds another, that one is named.
    QString text = Text(u"ChangeSYSDBAPasswordPrompt");
    // The search text includes the quotation marks, so only the quoted word is exchanged. If a
    // translation lacks it, the text stays as it is.
    text.replace(QStringLiteral("\"masterkey\""), '"' + TTwOptions::Sole().DefaultSYSDBAPassword() + '"');
    Prompt(&TOptions::ChangeSYSDBAPasswordPrompt, &TOptions::SetChangeSYSDBAPasswordPrompt, text);
}

void PromptRemoteAccess()
{
    Prompt(&TOptions::RemoteAccessPrompt, &TOptions::SetRemoteAccessPrompt, Text(u"RemoteAccessPrompt"));
}

}  // namespace TKdOpPrompts
