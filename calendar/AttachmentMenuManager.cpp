/*
 * Rebuilds an attachment menu each time it is about to show, so its entries follow the record
 * current at that moment. FillMenu loads the attachment text into one list shared by the menus,
 * and a clicked entry passes its index back to OpenAttachment. An index therefore belongs to the
 * menu filled last.
 */
#include "AttachmentMenuManager.h"

#include "Event.h"
#include "InfoObjectBase.h"
#include "qxAttachmentListEx.h"
#include "qxDateUtils.h"
#include "qxForms.h"

#include <QMenu>

#include <algorithm>

TAttachmentMenuManager::TAttachmentMenuManager(const QList<QMenu*>& AParentItems,
                                               TGetCurrInfoObjectFunc AGetCurrInfoObjectFunc,
                                               TGetSelectedEventScheduledTime AGetSelectedEventScheduledTime)
    : FParentItems(AParentItems),
      FGetCurrInfoObjectFunc(std::move(AGetCurrInfoObjectFunc)),
      FGetSelectedEventScheduledTime(std::move(AGetSelectedEventScheduledTime)),
      FAttachmentList(std::make_unique<TqxAttachmentListEx>())
{
    for (QMenu* menu : FParentItems)
        connect(menu, &QMenu::aboutToShow, this,
                [this, menu] { Application::Guarded([this, menu] { FillMenu(menu); }); });
}

TAttachmentMenuManager::~TAttachmentMenuManager()
{
    for (QMenu* menu : FParentItems)
        disconnect(menu, nullptr, this, nullptr);
}

// Keeps what follows the last separator of any kind: "C:\docs\a.txt" gives "a.txt". With no
// separator the cut is -1 and the whole line stays.
QString TAttachmentMenuManager::AttachmentCaption(const QString& AAttachment)
{
    // Lines of files stored from Windows name their folders with "\" and their drive with ":".
    const qsizetype cut =
        std::max({AAttachment.lastIndexOf(QLatin1Char('/')), AAttachment.lastIndexOf(QLatin1Char('\\')),
                  AAttachment.lastIndexOf(QLatin1Char(':'))});
    return AAttachment.mid(cut + 1);
}

void TAttachmentMenuManager::FillMenu(QMenu* AMenu)
{
    QString text;
    if (TDomainObject* record = FGetCurrInfoObjectFunc ? FGetCurrInfoObjectFunc() : nullptr) {
        if (const auto* info = dynamic_cast<const TInfoObject*>(record))
            text = info->Attachments();
        const auto* event = dynamic_cast<const TEvent*>(record);
        const TDateTime scheduled =
            FGetSelectedEventScheduledTime ? FGetSelectedEventScheduledTime() : TDateUtils::NullDateTime;
        // An occurrence with an override shows the override's attachments, even when it has none;
        // otherwise the record's own text stands.
        if (event && !TDateUtils::InvalidDateTime(scheduled))
            if (const TEventItem* item = event->GetSpecialItem(scheduled))
                text = item->Attachments();
    }
    // Set even when there is no record, so the empty text clears the entries of the previous one.
    FAttachmentList->SetAsString(text);
    AMenu->clear();
    for (int i = 0; i < FAttachmentList->Count(); ++i) {
        QAction* item = AMenu->addAction(AttachmentCaption(FAttachmentList->Attachments(i)));
        connect(item, &QAction::triggered, this, [this, i] { Application::Guarded([this, i] { OpenAttachment(i); }); });
    }
}

void TAttachmentMenuManager::OpenAttachment(int AIndex) { FAttachmentList->Open(AIndex); }
