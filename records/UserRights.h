#pragma once
// What the login user may do. TUserRightsRecord is a user's 32-bit rights set (C_Rights of T_User) with the
// defaults of the three kinds of user; TUserRights answers every rights question for the login user of the open
// data file, and switches actions and controls off for what the user may not do. With no file open every check
// answers false.
//
// The record checks read C_Private, C_Modifier, C_Creator and C_DeletedFlag of any record, so they serve every
// record type that has those columns.

#include "qxDomainClass.h"
#include "qxObject.h"

#include <QList>
#include <QtGlobal>

class QAction;
class QWidget;

// The bits of a rights value. The stored values are part of the data file's format.
class TUserRightsRecord : public TObject {
public:
    explicit TUserRightsRecord(quint32 AValue) : FValue(AValue) {}

    quint32 Value() const { return FValue; }
    void SetValue(quint32 AValue) { FValue = AValue; }

    // A value without the basic bit is not a rights value (a user whose rights were never stored).
    static constexpr quint32 BasicRightsValue() { return 1; }
    static constexpr bool IsValidUserRightsValue(quint32 AValue) { return (AValue & BasicRightsValue()) != 0; }
    static constexpr quint32 DefaultSYSDBARights() { return 0xFFFFFFFFu; }
    // Every right but deleting in the recycle bin.
    static constexpr quint32 DefaultSuperUserRights() { return 0x37FF; }
    // Basic, edit data, public data, groups and categories, import, and tasks assigned by other users.
    static constexpr quint32 DefaultCommonUserRights() { return 0x3127; }

    // Cleared, the user dialog shows its "Read only" box ticked.
    bool CanEditData() const { return Bit(1); }
    void SetCanEditData(bool AValue) { SetBit(1, AValue); }
    bool CanEditPublicData() const { return Bit(2); }
    void SetCanEditPublicData(bool AValue) { SetBit(2, AValue); }
    bool CanEditOtherUsersData() const { return Bit(3); }
    void SetCanEditOtherUsersData(bool AValue) { SetBit(3, AValue); }
    bool CanAssignTaskToOtherUsers() const { return Bit(4); }
    void SetCanAssignTaskToOtherUsers(bool AValue) { SetBit(4, AValue); }
    bool CanEditGroup() const { return Bit(5); }
    void SetCanEditGroup(bool AValue) { SetBit(5, AValue); }
    bool CanEditEventLabel() const { return Bit(6); }
    void SetCanEditEventLabel(bool AValue) { SetBit(6, AValue); }
    bool CanEditTaskLabel() const { return Bit(7); }
    void SetCanEditTaskLabel(bool AValue) { SetBit(7, AValue); }
    bool CanImportData() const { return Bit(8); }
    void SetCanImportData(bool AValue) { SetBit(8, AValue); }
    bool CanExportData() const { return Bit(9); }
    void SetCanExportData(bool AValue) { SetBit(9, AValue); }
    bool CanPrintData() const { return Bit(10); }
    void SetCanPrintData(bool AValue) { SetBit(10, AValue); }
    bool CanDeleteRecycleBinData() const { return Bit(11); }
    void SetCanDeleteRecycleBinData(bool AValue) { SetBit(11, AValue); }
    bool CanEditCategory() const { return Bit(12); }
    void SetCanEditCategory(bool AValue) { SetBit(12, AValue); }
    bool CanEditTaskAssignedByOtherUser() const { return Bit(13); }
    void SetCanEditTaskAssignedByOtherUser(bool AValue) { SetBit(13, AValue); }

private:
    bool Bit(int ABit) const { return (FValue >> ABit) & 1u; }
    void SetBit(int ABit, bool AValue) { FValue = AValue ? FValue | (1u << ABit) : FValue & ~(1u << ABit); }

    quint32 FValue;
};

class TDomainObject;

namespace TUserRights {

// The login user is a super user or the administrator.
bool CanAccessOtherUsersData();
bool CanEditData();
// These need the right to edit data as well.
bool CanEditPublicData();
bool CanEditOtherUsersData();
bool CanAssignTaskToOtherUsers();
bool CanEditGroup();
bool CanEditCategory();
bool CanImportData();
bool CanDeleteRecycleBinData();
bool CanEditTaskAssignedByOtherUser();
// A read-only user may keep these.
bool CanEditEventLabel();
bool CanEditTaskLabel();
bool CanExportData();
bool CanPrintData();

// Each answers false for no record; with AShowMessage a refusal is shown in an information box naming the record.
// A new record may be edited with the right to edit data; an existing public one with the right to edit public
// data; a private one by its last modifier or with the right to edit other users' data.
bool CanEditInfoObject(TDomainObject* AInfoObject, bool AShowMessage);
// As editing, and purging a record in the recycle bin needs that right too.
bool CanDeleteInfoObject(TDomainObject* AInfoObject, bool AShowMessage);
// As editing, and an existing task needs its last modifier or the right to assign tasks to other users.
bool CanUnDeleteInfoObject(TDomainObject* AInfoObject, bool AShowMessage);
// As editing, and the task's creator or the right to edit tasks assigned by other users.
bool CanEditTask(TDomainObject* ATask, bool AShowMessage);
// The record of that class and key, loaded for the check.
bool CanEditInfoObject(TDomainClass AInfoClass, int AID, bool AShowMessage);
bool CanDeleteInfoObject(TDomainClass AInfoClass, int AID, bool AShowMessage);
bool CanUnDeleteInfoObject(TDomainClass AInfoClass, int AID, bool AShowMessage);

// Each element gets the value; with ACheckFirst the value and its present state, so a right only takes away what
// other rules allow and never switches an element back on.
void SetActionsEnabled(const QList<QAction*>& AActions, bool AEnabled, bool ACheckFirst);
void SetActionsVisible(const QList<QAction*>& AActions, bool AVisible, bool ACheckFirst);
void SetControlsEnabled(const QList<QWidget*>& AControls, bool AEnabled, bool ACheckFirst);
void SetControlsVisible(const QList<QWidget*>& AControls, bool AVisible, bool ACheckFirst);
// The items of menus and tool bars, which are actions here.
void SetDxBarItemsVisible(const QList<QAction*>& AItems, bool AVisible, bool ACheckFirst);

}  // namespace TUserRights
