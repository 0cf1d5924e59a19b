#pragma once
// An overridden occurrence of a recurring event: a row of T_EventItem that names its occurrence by the scheduled
// time and holds a full set of event fields, with one flag per group saying whether the item keeps its own value
// or follows the event. The event's override list (TSpecialEventItems) creates, loads and saves them.

#include "EventTaskBase.h"
#include "KdModificationTrackObjectBase.h"
#include "KdModificationTrackObjectMapperBase.h"

class TEvent;

// The columns of the row; its records are TEventItem.
class TEventItemRec : public TKdModificationTrackObjectBase {
public:
    class TMeta : public TKdModificationTrackMeta {
    public:
        using TKdModificationTrackMeta::TKdModificationTrackMeta;
        int RecordTypeID() const override { return -2; }
        QString RecordTypePluralName() const override;
        QString GetNameFieldName() const override { return QStringLiteral("C_Subject"); }
        QString GetTableNameWithoutPrefix() const override { return QStringLiteral("EventItem"); }
        // V_EventItem: the occurrences of the events the login user may see.
        QString GetTableName() const override { return u'V' + TKdModificationTrackMeta::GetTableName().mid(1); }
    };

    int EventID() const;
    void SetEventID(int AValue);
    // Whole seconds: the value by which the occurrence is looked up.
    TDateTime ScheduledTime() const;
    void SetScheduledTime(TDateTime AValue);
    QString CommentPlainText() const;
    void SetCommentPlainText(const QString& AValue);

    bool UseOwnLabelAndColor() const;
    void SetUseOwnLabelAndColor(bool AValue);
    bool UseOwnContent() const;
    void SetUseOwnContent(bool AValue);
    bool UseOwnPlace() const;
    void SetUseOwnPlace(bool AValue);
    bool UseOwnTimeSetting() const;
    void SetUseOwnTimeSetting(bool AValue);
    bool UseOwnPriority() const;
    void SetUseOwnPriority(bool AValue);
    bool UseOwnRemindSetting() const;
    void SetUseOwnRemindSetting(bool AValue);
    bool UseOwnRemindSoundFile() const;
    void SetUseOwnRemindSoundFile(bool AValue);
    bool UseOwnRemindActions() const;
    void SetUseOwnRemindActions(bool AValue);
    bool UseOwnComment() const;
    void SetUseOwnComment(bool AValue);
    bool UseOwnMobileComment() const;
    void SetUseOwnMobileComment(bool AValue);

protected:
    void InitNew() override;
};

class TEventItem : public TEventItemRec, public IWritableEventInfo {
    QX_DOMAIN_OBJECT
public:
    // The override of that occurrence (a new one with event and time set when it has no row), filled from the
    // event where it follows it.
    static TDomainPtr<TEventItem> Create(int AEventID, TDateTime AScheduledTime, IWritableEventInfo* AEventInfo);
    static TDomainPtr<TEventItem> Create(int AEventItemID, IWritableEventInfo* AEventInfo);

    ~TEventItem() override;

    IWritableEventInfo* EventInfo() const { return FEventInfo; }
    // Copies the event's values into the groups the item follows, then marks it unchanged.
    void SetEventInfo(IWritableEventInfo* AEventInfo);
    // The item frees the event with itself.
    void SetOwnedEvent(TDomainPtr<TEvent> AEvent);

    // Recomputes the flags against the event; true when any group but the mobile comment is the item's own.
    bool UseOwnInfo();

    bool AttachmentFlag() const override;
    int LabelID() const override;
    QString Content() const override;
    QString Place() const override;
    TDateTime StartTime() const override;
    TDateTime EndTime() const override;
    bool WholeDayFlag() const override;
    TKdPriority Priority() const override;
    TRemindType RemindType() const override;
    qint64 RemindBeforeMinutes() const override;
    QString RemindSoundFile() const override;
    QString RemindActions() const override;
    TDateTime RemindSpecialTime() const override;
    TqxField* CommentField() const override;
    QString Attachments() const override;

    void SetAttachmentFlag(bool AValue) override;
    void SetLabelID(int AValue) override;
    void SetContent(const QString& AValue) override;
    void SetPlace(const QString& AValue) override;
    void SetStartTime(TDateTime AValue) override;
    void SetEndTime(TDateTime AValue) override;
    void SetWholeDayFlag(bool AValue) override;
    void SetPriority(TKdPriority AValue) override;
    void SetRemindType(TRemindType AValue) override;
    void SetRemindBeforeMinutes(qint64 AValue) override;
    void SetRemindSoundFile(const QString& AValue) override;
    void SetRemindActions(const QString& AValue) override;
    void SetRemindSpecialTime(TDateTime AValue) override;
    void SetAttachments(const QString& AValue) override;

    void PrepareForSave() override;

private:
    // The occurrence's end: the scheduled time plus the event's duration.
    TDateTime OccurrenceEnd() const;
    void FillFromEvent();
    void RecomputeFlags();

    IWritableEventInfo* FEventInfo = nullptr;
    TDomainPtr<TEvent> FOwnedEvent;
};

namespace TEventItemGateway {
IDataSetSourcePtr Find(int AEventID, TDateTime AScheduledTime, TqxDataSetType ADataSetType);
IDataSetSourcePtr FindByEventID(int AEventID, TqxDataSetType ADataSetType);
// The null identifier when the occurrence has no override row.
int GetEventItemID(int AEventID, TDateTime AScheduledTime);
}  // namespace TEventItemGateway

// Keeps C_HasSpecialItem of the event in step with its override rows.
class TEventItemMapper : public TKdModificationTrackObjectMapperBase {
protected:
    void DoInsert(TDomainObject& AObject) override;
    void DoUpdate(TDomainObject& AObject) override;
    void DoDelete(TDomainObject& AObject) override;
};
