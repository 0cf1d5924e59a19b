#pragma once
// TEditInfoFormRegistry: the pool of record editors. It knows every living editor (in the order they were made;
// it owns none: their owner windows do), finds the editor that shows a record, reuses a hidden editor instead of
// making a new window, and answers and carries out the main window's close-all. Main thread only.

#include "EditInfoBaseForm.h"

#include <QList>
#include <QPointer>

class TEditInfoFormRegistry {
public:
    static TEditInfoFormRegistry& Sole();
    // With false, the pool if it exists, else null.
    static TEditInfoFormRegistry* Sole(bool ACreate);
    // Frees the editors that have no owner, then the pool.
    static void FreeSole();

    TEditInfoFormRegistry() = default;
    ~TEditInfoFormRegistry();
    TEditInfoFormRegistry(const TEditInfoFormRegistry&) = delete;
    TEditInfoFormRegistry& operator=(const TEditInfoFormRegistry&) = delete;

    void Register(TEditInfoBaseForm* AForm);
    void UnRegister(TEditInfoBaseForm* AForm);

    // The editor to show: one that shows the stored record AInfoID with equal extra data, unchanged; else the last
    // hidden editor of the type, loaded with the record (or a new record for the null id). Null when there is none.
    TEditInfoBaseForm* EditInfo(int AInfoTypeID, int AFolderID, const TInitNewInfoObjectProc& AInitNewInfoObjectProc,
                                const QVariant& AExtData, int AInfoID);
    TEditInfoBaseForm* FindEditingForm(int AInfoTypeID, int AInfoID, const QVariant& AExtData) const;
    // Hidden editors of exactly that class.
    int GetFormCountInPool(TEditInfoFormClass AFormClass) const;
    int FormCount() const { return int(FForms.size()); }
    TEditInfoBaseForm* Form(int AIndex) const { return FForms.at(AIndex); }

    void FreeAllFormsInPool();
    // Asks each editor in turn; at the first refusal those that agreed are freed (they do not ask again) and the
    // answer is false. When all agree nothing is freed.
    bool CloseAllQuery();
    // Frees every editor without questions.
    void CloseAll();
    // Every editor's strip of groups and modifier reads the users again.
    void Refresh();

private:
    QList<TEditInfoBaseForm*> FForms;
};
