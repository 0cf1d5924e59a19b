#pragma once
// TEventTaskAttachmentFrame: the "Attachments" page of the event and task editors, the attachment list of the
// edited record with its tool bar and context menu. Every action calls the list's operation of the same name,
// which writes the record's attachment field.

#include "qxBaseFrame.h"

class QAction;
class QToolBar;
class QMenu;
class TqxDataSet;
class TqxDBAttachmentsEdit;

class TEventTaskAttachmentFrame : public TqxBaseFrame {
    Q_OBJECT
public:
    explicit TEventTaskAttachmentFrame(QWidget* AOwner = nullptr);
    ~TEventTaskAttachmentFrame() override;

    // Binds the list to the edited record's data set (the editors pass their dsInfo).
    void Initialize(TqxDataSet* ADataSource);
    bool ReadOnly() const;
    void SetReadOnly(bool AValue);
    // The editors strip its accelerators while the page is hidden.
    QToolBar* AttachmentToolBar() const { return tbAttachment; }

    TqxDBAttachmentsEdit* aeAttachment;
    QAction* actAddAttachment;
    QAction* actAddLink;
    QAction* actDelete;
    QAction* actOpen;
    QAction* actMoveUp;
    QAction* actMoveDown;
    QToolBar* tbAttachment;
    QMenu* pmAttachment;

private:
    void UpdateActions();
};
