/*
 * Answers what the login user may do and carries such answers over to actions and controls. Simple
 * questions pass through Right or EditRight to the user's rights record. Checks on a record start
 * with EditAllowed, add their own condition and end in Answer, which shows the refusal; the
 * overloads taking a class and a key load the record through WithRecord and then call the same
 * checks. The functions for actions and controls do not ask for rights themselves: the caller
 * passes the answer in. Nothing is remembered here between calls.
 */
#include "UserRights.h"

#include "KdDBFileBase.h"
#include "KdDataFileEnvironment.h"
#include "KdRSStore.h"
#include "MsgBoxUtils.h"
#include "User.h"
#include "qxDomainBase.h"

#include <QAction>
#include <QWidget>

namespace {

// The open file's login user; none while no file is open.
TUser* LoginUser() { return TKdDataFileEnvironment::LoginUser(); }

// The record checks compare this with C_Modifier or C_Creator only after EditAllowed has found a
// login user with the right to edit data.
int LoginUserID() { return TKdDBFileBase::Sole().UserID(); }

// The login user's right; false without a login user.
bool Right(bool (TUserRightsRecord::*ARight)() const)
{
    const TUser* user = LoginUser();
    // The user is tested first, so no rights record is built while no file is open. ARight names
    // the getter to call on it.
    return user && (user->UserRightsRecord().*ARight)();
}

// Rights that change data need the right to edit data as well.
bool EditRight(bool (TUserRightsRecord::*ARight)() const)
{
    // Clearing the one bit for editing data switches off all rights asked for this way: 0x3125
    // still has the bit for groups, yet CanEditGroup answers false.
    return Right(&TUserRightsRecord::CanEditData) && Right(ARight);
}

// If the call sets nothing, the result is a null variant, which BoolColumn reads as false and
// IDColumn as the null identifier.
QVariant Column(const TDomainObject& AObject, const char* AColumn)
{
    QVariant value;
    AObject.GetFieldValue(QLatin1String(AColumn), value);
    return value;
}

bool BoolColumn(const TDomainObject& AObject, const char* AColumn) { return Column(AObject, AColumn).toBool(); }

int IDColumn(const TDomainObject& AObject, const char* AColumn)
{
    const QVariant value = Column(AObject, AColumn);
    // A null has to be caught before toInt, which would turn it into the plain number 0.
    return value.isNull() ? TqxUtils::InvalidID : value.toInt();
}

// Tasks come with the event and task records; a class is one when it or an ancestor is the task class.
bool IsTask(const TDomainObject& AObject)
{
    // Classes are compared by name up the chain of ancestors, so this code needs no header of the
    // task class.
    for (TDomainClass c = AObject.DomainClassType(); c; c = c->ClassParent())
        if (c->ClassName() == QLatin1String("TTask"))
            return true;
    return false;
}

// Hands the verdict back unchanged. The message needs the record's name, so a refusal without a
// record stays silent.
bool Answer(bool AAllowed, const TDomainObject* AObject, bool AShowMessage, const char* AMsgKey)
{
    if (!AAllowed && AShowMessage && AObject)
        TMsgBoxUtils::ShowInfo(TKdRSStore::Sole().Fmt(QLatin1String(AMsgKey), {AObject->DisplayName()}));
    return AAllowed;
}

// The order of the tests matters: a new record is settled before its columns are read, and for a
// public one the modifier does not count. A private record last modified by user 5 may be edited
// by user 5; user 7 needs the right to edit other users' data. A null C_Private reads as public.
bool EditAllowed(const TDomainObject* AObject)
{
    if (!AObject || !TUserRights::CanEditData())
        return false;
    if (AObject->IsNew())
        return true;
    if (!BoolColumn(*AObject, "C_Private"))
        return TUserRights::CanEditPublicData();
    return IDColumn(*AObject, "C_Modifier") == LoginUserID() || TUserRights::CanEditOtherUsersData();
}

// Loads the record only while a file is open: without one every check is false anyway.
template <class F>
bool WithRecord(TDomainClass AInfoClass, int AID, F ACheck)
{
    if (!LoginUser())
        return false;
    const TDomainObjectPtr record = AInfoClass->Create(AID, false);
    // The check only borrows the record and must not keep the pointer after it returns.
    return ACheck(record.get());
}

// Null elements are skipped. With ACheckFirst an element that is off stays off even when AValue is
// true, so several rights can be applied one after another and one refusal is enough. Switching an
// element on again takes a call without ACheckFirst.
template <class T, class F>
void SetEach(const QList<T*>& AElements, bool AValue, bool ACheckFirst, F AState, void (T::*ASet)(bool))
{
    for (T* element : AElements)
        if (element)
            (element->*ASet)(AValue && (!ACheckFirst || AState(*element)));
}

}  // namespace

namespace TUserRights {

// Looks at the super flag and the account name, not at the rights bits: the bit for editing other
// users' data does not give this access.
bool CanAccessOtherUsersData()
{
    const TUser* user = LoginUser();
    return user && (user->Super() || user->SYSDBA());
}

bool CanEditData() { return Right(&TUserRightsRecord::CanEditData); }
bool CanEditPublicData() { return EditRight(&TUserRightsRecord::CanEditPublicData); }
bool CanEditOtherUsersData() { return EditRight(&TUserRightsRecord::CanEditOtherUsersData); }
bool CanAssignTaskToOtherUsers() { return EditRight(&TUserRightsRecord::CanAssignTaskToOtherUsers); }
bool CanEditGroup() { return EditRight(&TUserRightsRecord::CanEditGroup); }
bool CanEditCategory() { return EditRight(&TUserRightsRecord::CanEditCategory); }
bool CanImportData() { return EditRight(&TUserRightsRecord::CanImportData); }
bool CanDeleteRecycleBinData() { return EditRight(&TUserRightsRecord::CanDeleteRecycleBinData); }
bool CanEditTaskAssignedByOtherUser() { return EditRight(&TUserRightsRecord::CanEditTaskAssignedByOtherUser); }
// Labels, export and printing are asked through Right alone, so they do not depend on the bit for
// editing data. The common default 0x3127 has none of these four bits.
bool CanEditEventLabel() { return Right(&TUserRightsRecord::CanEditEventLabel); }
bool CanEditTaskLabel() { return Right(&TUserRightsRecord::CanEditTaskLabel); }
bool CanExportData() { return Right(&TUserRightsRecord::CanExportData); }
bool CanPrintData() { return Right(&TUserRightsRecord::CanPrintData); }

bool CanEditInfoObject(TDomainObject* AInfoObject, bool AShowMessage)
{
    return Answer(EditAllowed(AInfoObject), AInfoObject, AShowMessage, "EditDenyMsgFmt");
}

bool CanDeleteInfoObject(TDomainObject* AInfoObject, bool AShowMessage)
{
    // EditAllowed comes first because it is false for a null record, which protects the calls
    // after it. A super user with the default 0x37FF lacks bit 11: deleting a record that is not
    // yet in the recycle bin is allowed, purging it from there is not.
    const bool allowed =
        EditAllowed(AInfoObject) &&
        (AInfoObject->IsNew() || !BoolColumn(*AInfoObject, "C_DeletedFlag") || CanDeleteRecycleBinData());
    return Answer(allowed, AInfoObject, AShowMessage, "DeleteDenyMsgFmt");
}

bool CanUnDeleteInfoObject(TDomainObject* AInfoObject, bool AShowMessage)
{
    // A common user with the default 0x3127 lacks the right to assign tasks, so a public task can
    // be restored if that user modified it last, but not if someone else did. Records that are not
    // tasks need no more than EditAllowed.
    const bool allowed = EditAllowed(AInfoObject) &&
                         (AInfoObject->IsNew() || !IsTask(*AInfoObject) ||
                          IDColumn(*AInfoObject, "C_Modifier") == LoginUserID() || CanAssignTaskToOtherUsers());
    return Answer(allowed, AInfoObject, AShowMessage, "UnDeleteDenyMsgFmt");
}

bool CanEditTask(TDomainObject* ATask, bool AShowMessage)
{
    // New tasks are not exempt here, unlike in the delete checks: C_Creator is compared for them
    // as well.
    const bool allowed =
        EditAllowed(ATask) && (IDColumn(*ATask, "C_Creator") == LoginUserID() || CanEditTaskAssignedByOtherUser());
    return Answer(allowed, ATask, AShowMessage, "EditDenyMsgFmt");
}

bool CanEditInfoObject(TDomainClass AInfoClass, int AID, bool AShowMessage)
{
    // The inner call picks the overload that takes a record pointer. With no login user the answer
    // is false and no message appears, even with AShowMessage.
    return WithRecord(AInfoClass, AID,
                      [=](TDomainObject* ARecord) { return CanEditInfoObject(ARecord, AShowMessage); });
}

bool CanDeleteInfoObject(TDomainClass AInfoClass, int AID, bool AShowMessage)
{
    return WithRecord(AInfoClass, AID,
                      [=](TDomainObject* ARecord) { return CanDeleteInfoObject(ARecord, AShowMessage); });
}

bool CanUnDeleteInfoObject(TDomainClass AInfoClass, int AID, bool AShowMessage)
{
    return WithRecord(AInfoClass, AID,
                      [=](TDomainObject* ARecord) { return CanUnDeleteInfoObject(ARecord, AShowMessage); });
}

void SetActionsEnabled(const QList<QAction*>& AActions, bool AEnabled, bool ACheckFirst)
{
    SetEach(
        AActions, AEnabled, ACheckFirst, [](const QAction& AAction) { return AAction.isEnabled(); },
        &QAction::setEnabled);
}

void SetActionsVisible(const QList<QAction*>& AActions, bool AVisible, bool ACheckFirst)
{
    SetEach(
        AActions, AVisible, ACheckFirst, [](const QAction& AAction) { return AAction.isVisible(); },
        &QAction::setVisible);
}

// A control's own state, not its window's: a control on a window not shown yet is not hidden.
void SetControlsEnabled(const QList<QWidget*>& AControls, bool AEnabled, bool ACheckFirst)
{
    SetEach(
        AControls, AEnabled, ACheckFirst,
        [](const QWidget& AControl) { return !AControl.testAttribute(Qt::WA_Disabled); }, &QWidget::setEnabled);
}

void SetControlsVisible(const QList<QWidget*>& AControls, bool AVisible, bool ACheckFirst)
{
    // isVisible would be false for controls of a window not shown yet, and with ACheckFirst they
    // would then all be hidden explicitly and stay so once the window opens.
    SetEach(
        AControls, AVisible, ACheckFirst, [](const QWidget& AControl) { return !AControl.isHidden(); },
        &QWidget::setVisible);
}

void SetDxBarItemsVisible(const QList<QAction*>& AItems, bool AVisible, bool ACheckFirst)
{
    SetActionsVisible(AItems, AVisible, ACheckFirst);
}

}  // namespace TUserRights
