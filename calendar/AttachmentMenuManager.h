#pragma once
// TAttachmentMenuManager: fills "View Attachment" sub-menus with the attachments of the current record (for an
// occurrence of a recurring event, of its override when it has one) each time one opens, and opens the one
// clicked. Whoever creates it owns it; the menus must outlive it.

#include "qxDateTime.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class QMenu;
class TDomainObject;
class TqxAttachmentListEx;

class TAttachmentMenuManager : public QObject {
    Q_OBJECT
public:
    // The current record (not owned), or null.
    using TGetCurrInfoObjectFunc = std::function<TDomainObject*()>;
    // The selected occurrence's scheduled time; the null date for none.
    using TGetSelectedEventScheduledTime = std::function<TDateTime()>;

    TAttachmentMenuManager(const QList<QMenu*>& AParentItems, TGetCurrInfoObjectFunc AGetCurrInfoObjectFunc,
                           TGetSelectedEventScheduledTime AGetSelectedEventScheduledTime = {});
    ~TAttachmentMenuManager() override;

    // What opening a menu does: its entries become the current attachments.
    void FillMenu(QMenu* AMenu);
    // Opens the attachment of that entry; EInOutError when it cannot be.
    void OpenAttachment(int AIndex);
    // The caption of an attachment line: its file name without folders or drive.
    static QString AttachmentCaption(const QString& AAttachment);

private:
    QList<QMenu*> FParentItems;
    TGetCurrInfoObjectFunc FGetCurrInfoObjectFunc;
    TGetSelectedEventScheduledTime FGetSelectedEventScheduledTime;
    std::unique_ptr<TqxAttachmentListEx> FAttachmentList;
};
