#pragma once
// TInfoObjectMapper: the mapper base of every info object (record types register mappers derived from it). Its
// save writes the record's attachment rows and links with the row; its delete moves a record to the recycle bin
// (with its sub-records) or, from there, removes it for good (sub-records from the bottom of the tree up); it
// restores records from the recycle bin (with their ancestors) and carries out moves in user order. Each of these
// is one transaction on the mapper's connection, told to the observers once it committed and never after a
// rollback; inside a caller's transaction they wait for the caller's commit.
//
// TToBeInsertedAttachments is the attachment work of the save in progress: the rows it made, filled with their
// data just before the commit. The files are read before the save's transaction begins, so no question to the
// user ever waits inside it; a file that has vanished or cannot be read fails the save with its name.

#include "InfoObjectBase.h"
#include "KdModificationTrackObjectMapperBase.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class TInfoContacts;
class TInfoFolders;

enum class TMoveRecordPosition { mrpBefore, mrpAfter };

class TToBeInsertedAttachments {
public:
    // Reads the new files of the attachment text now: a missing or unreadable file raises EInOutError with its
    // name; one held by another program asks the user (retry or cancel); a cancelled one is left out of the save.
    void ReadFiles(const QString& AAttachments);
    // A new row for the record, without data; its key, or the null identifier when the file was left out.
    int InsertAttachment(int AInfoTypeID, int AInfoID, const QString& AFilePath);
    // A new row for the record that takes the data of the source row.
    int CloneAttachment(int AInfoTypeID, int AInfoID, int ASourceKey);
    bool Empty() const { return FToBeInsertedAttachments.empty() && FToBeClonedAttachments.empty(); }
    // Fills the new rows: the files' bytes, then the copies.
    void Execute();

private:
    struct TEntry {
        QString Source;  // the file's path, or the source row's key
        int Key;
    };
    std::vector<TEntry> FToBeInsertedAttachments;
    std::vector<TEntry> FToBeClonedAttachments;
    QHash<QString, QByteArray> FFileData;
};

class TInfoObjectMapper : public TKdModificationTrackObjectMapperBase {
public:
    // The rights are the callers' to check before they save.
    void Save(TDomainObject& AObject) override;
    // When the rights allow it (else the refusal is shown and nothing changes).
    void Delete(TDomainObject& AObject) override;
    // Without asking the rights: for a record that is part of another one and goes with its change (a contact's
    // birthday event), which the caller's own check allowed.
    virtual void DeleteOwned(TDomainObject& AObject);
    // A silent abort when the rights refuse the delete.
    void CheckForDelete(TDomainObject& AObject) override;
    // A record in the recycle bin that the rights allow to restore goes back with its ancestors; otherwise
    // nothing changes.
    virtual void UnDelete(TDomainObject& AObject);
    virtual void GetInfoContacts(TInfoContacts& AContacts);
    virtual void GetInfoFolders(TInfoFolders& AFolders);

    // The mapper registered for the class when it is an info-object mapper, else one of this class, given to AWork.
    template <class F>
    static void WithMapperOf(TDomainClass AInfoClass, F&& AWork)
    {
        IDataMapperSourcePtr source = TDataMapper::GetDataMapper(AInfoClass);
        if (auto* mapper = dynamic_cast<TInfoObjectMapper*>(&source->DataMapper())) {
            AWork(*mapper);
            return;
        }
        TInfoObjectMapper mapper;
        AWork(mapper);
    }
    // Through the mapper registered for the record's class.
    static void ExecuteUnDelete(TDomainObject& AObject);
    // Moves AMovedKey directly before or after ATargetKey and, with ASetParent, under ANewParentID (the null
    // identifier for none).
    static void ExecuteMoveRecord(TInfoClass AInfoClass, int AMovedKey, int ATargetKey, TMoveRecordPosition APosition,
                                  int ANewParentID, bool ASetParent);

protected:
    void DoSave(TDomainObject& AObject, QString& AWaitMessage, std::function<void()>& ADoBeforeCommitTrans) override;
    void DoInsert(TDomainObject& AObject) override;
    void DoUpdate(TDomainObject& AObject) override;
    void DoDelete(TDomainObject& AObject) override;
    virtual void DoUnDelete(TDomainObject& AObject);
    void MoveRecord(TInfoClass AInfoClass, int AMovedKey, int ATargetKey, TMoveRecordPosition APosition,
                    int ANewParentID, bool ASetParent);

private:
    void WriteLinks(TInfoObject& AObject);
    // The record and its descendants (true) or ancestors (false), and the record object, get the new flag.
    void ChangeDeletedFlag(TInfoObject& AObject, bool ANewDeletedFlag);
    void Purge(TInfoObject& AObject);

    std::unique_ptr<TToBeInsertedAttachments> FToBeInsertedAttachments;
};
