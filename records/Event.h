#pragma once
// Events: appointments with an optional recurrence (T_Event, read and written through V_Event). A recurring
// event is edited occurrence by occurrence through two lists it owns: the deleted occurrences (text in
// C_DeletedEventItems) and the overrides (rows of T_EventItem). An occurrence is named by its scheduled time, the
// due date with the time of day of the start, in whole seconds. A contact owns at most one reminding birthday and
// one anniversary event, linked by T_ContactEvent.

#include "EventItem.h"
#include "EventTaskBase.h"
#include "EventTaskMapperBase.h"
#include "qxDomainObjectList.h"

#include <vector>

using TDateTimeDynArray = std::vector<TDateTime>;

// The deleted occurrences of a series. Text form: one scheduled time per line (CR LF between lines), a day
// number with "." as decimal separator; lines written with another separator are read too.
class TDeletedEventItems {
public:
    explicit TDeletedEventItems(const QString& AAsString = {});

    QString AsString() const;
    // Replaces the list and marks it unchanged; a line that is no number is skipped.
    void SetAsString(const QString& AValue);
    int Count() const { return int(FItems.size()); }
    TDateTime GetItem(int AIndex) const { return FItems.at(std::size_t(AIndex)); }
    bool ItemDeleted(TDateTime AScheduledTime) const;
    void DeleteItem(TDateTime AScheduledTime);
    void UnDeleteItem(TDateTime AScheduledTime);
    void Clear();
    bool Modified() const { return FModified; }

private:
    TDateTimeDynArray FItems;
    bool FModified = false;
};

// The overrides of one event as a unit of work; items fall back to the event's values (its IWritableEventInfo).
class TSpecialEventItems {
public:
    // Loads the event's stored overrides unless told not to (a new event has none).
    TSpecialEventItems(int AEventID, IWritableEventInfo* AEventInfo, bool ALoad = true);

    void Load(int AEventID, IWritableEventInfo* AEventInfo);
    // The key a new event received with its insert.
    void SetEventID(int AValue) { FEventID = AValue; }
    int Count() const { return FItems.Count(); }
    TEventItem* GetItem(int AIndex) const { return static_cast<TEventItem*>(FItems.GetObject(AIndex)); }
    bool Modified() const { return FItems.Modified(); }
    // The first item not marked deleted.
    TEventItem* GetSpecialItem(TDateTime AScheduledTime) const;
    TEventItem* GetSpecialItemByID(int AEventItemID) const;
    bool ContainsSpecialItem(TDateTime AScheduledTime) const { return GetSpecialItem(AScheduledTime) != nullptr; }
    TEventItem& EditSpecialItem(TDateTime AScheduledTime);
    void RemoveSpecialItem(TDateTime AScheduledTime);
    void Clear();
    // Keeps the items that still differ from the event (stamped with its id), deletes the others; nothing for a
    // list without an event.
    void Save();

private:
    int FEventID;
    IWritableEventInfo* FEventInfo;
    TDomainObjectList FItems;
};

// What a reminding anniversary event takes from its contact.
struct TAnniversaryEventSource {
    int ContactID = TqxUtils::InvalidID;
    QString Name;
    bool IsPrivate = false;
    int BirthdayCalendarID = TqxUtils::InvalidID;
    TDateTime Birthday = 0;
    int AnniversaryCalendarID = TqxUtils::InvalidID;
    TDateTime Anniversary = 0;
};

class TEvent : public TEventTaskBase {
    QX_DOMAIN_OBJECT
public:
    class TMeta : public TEventTaskBase::TMeta {
    public:
        using TEventTaskBase::TMeta::TMeta;
        QString InfoTypeGUID() const override { return QStringLiteral("{F5E19E90-33F6-4115-92E6-075576E1DC86}"); }
        QString InfoTypeName() const override;
        QString InfoTypePluralName() const override;
        QString TitleOfAll() const override;
        QString TitleOfDeleted() const override;
        QString TitleOfMyInfos() const override;
        int ImageIndex() const override { return 26; }
        QString GotoShortCut() const override { return QStringLiteral("Ctrl+3"); }
        QString NewInfoShortCut() const override { return QStringLiteral("Shift+Ctrl+E"); }
    };

    TEvent();
    ~TEvent() override;

    // The contact's reminding event of that type (also one in the recycle bin); a new event when it has none.
    static TDomainPtr<TEvent> CreateAnniversaryEvent(int AAnniversaryContactID, bool AOnline,
                                                     TAnniversaryType AAnniversaryType);
    // As above, filled for the contact: a new one in the type's default folder, one in the recycle bin restored.
    static TDomainPtr<TEvent> CreateRemindingAnniversaryEvent(const TAnniversaryEventSource& AContact,
                                                              TAnniversaryType AAnniversaryType, bool AOnline,
                                                              qint64 ARemindBeforeMinutes);
    // A yearly whole-day event from the contact's date, reminding ARemindBeforeMinutes before it.
    void SetAsRemindingAnniversaryEvent(const TAnniversaryEventSource& AContact, TAnniversaryType AAnniversaryType,
                                        qint64 ARemindBeforeMinutes);

    bool HasSpecialItem() const;
    void SetHasSpecialItem(bool AValue);
    QString DeletedEventItems() const;
    void SetDeletedEventItems(const QString& AValue);
    TDeletedEventItems& DeletedItems() const;
    TSpecialEventItems& SpecialItems() const;
    bool DeletedItemsModified() const { return FDeletedItems && FDeletedItems->Modified(); }
    bool SpecialItemsModified() const { return FSpecialItems && FSpecialItems->Modified(); }

    bool ContainsSpecialItem(TDateTime AScheduledTime) const;
    TEventItem* GetSpecialItem(TDateTime AScheduledTime) const;
    TEventItem& EditSpecialItem(TDateTime AScheduledTime);
    void RemoveSpecialItem(TDateTime AScheduledTime);
    bool ItemDeleted(TDateTime AScheduledTime) const;
    void UnDeleteItem(TDateTime AScheduledTime);
    // Removes the occurrence's override, then marks it deleted.
    void DeleteItem(TDateTime AScheduledTime);

    // Deleted occurrences are skipped.
    TDateTime GetPrevDueDateTime(TDateTime AFromDateTime) const;
    TDateTime GetNextDueDateTime(TDateTime AFromDateTime) const override;
    TDateTime GetThisOrNextDueDateTime(TDateTime AFromDateTime) const override;
    // Deleted occurrences are not the last one.
    TDateTime GetLastDueDateTime() const override;
    // The occurrence due from AFromDateTime (today for the null date), its override's values when it has one.
    std::unique_ptr<TReminderInfo> GetReminderInfo(TDateTime AFromDateTime) const override;
    void AutoSetWholeDayFlag() override;

    TDateTime GetRecurrenceBeginTime() const override;
    qint64 GetRecurrenceDurationMinutes() const override;
    void SetRecurrenceBeginTime(TDateTime ADateTime) override;
    void SetRecurrenceDurationMinutes(qint64 AMinutes) override;
    TDomainClass GetLabelClass() const override;
    std::unique_ptr<TRecurrenceInfo> CreateRecurrenceInfo() const override;

    bool GetModified() const override;
    void SetModified(bool AValue) override;
    void PrepareForSave() override;

protected:
    void InitNew() override;
    void DataHolderScrolled() override;
    void RegisterFieldOnChanges() override;

private:
    TDateTime SkipDeleted(TDateTime AOccurrence, bool ABackwards) const;
    void RecurrenceStartDateChanged();
    void DropLists();

    mutable std::unique_ptr<TDeletedEventItems> FDeletedItems;
    mutable std::unique_ptr<TSpecialEventItems> FSpecialItems;
};

// Queries of events on the open data file's connection; Boolean and date literals come from the connection.
namespace TEventGateway {
// Rows of V_Event that may have an occurrence in the range (both dates whole days): single events that meet it,
// recurring ones that begin before it ends, and every recurring one with overrides (expanding them is the
// caller's work). With AExcludeDeleted the recycle bin is left out; AWhereClause is ANDed to the condition and
// must be built from column names and the connection's literals only.
IDataSetSourcePtr FindOccursInRange(TDateTime AFromDate, TDateTime AToDate, const QString& AWhereClause,
                                    const QString& AOrderByColumns, const QString& AColumns,
                                    TqxDataSetType ADataSetType, bool AExcludeDeleted = true);
IDataSetSourcePtr FindRemindingAnniversaryEvent(int AAnniversaryContactID, TAnniversaryType AAnniversaryType,
                                                bool AIncludeDeletedEvent, TqxDataSetType ADataSetType);
// A visible event not in the recycle bin with these values.
bool HasEvent(const QString& AContent, int ALabelID, int ACalendarID, int ARecurrenceFrequency, int ARecurrencePattern);
bool HasSpecialItemInfo(int AEventID);
bool IsAnniversaryEventForContact(int AEventID);
// The null identifier when the event is no contact's.
int GetContactIDOfAnniversaryEvent(int AEventID);
// An event not in the recycle bin carries a label of the holiday type.
bool ContainsHoliday();
}  // namespace TEventGateway

class TEventMapper : public TEventTaskMapperBase {
public:
    // Makes C_HasSpecialItem follow the rows of T_EventItem.
    virtual void UpdateHasSpecialItemInfo(int AEventID);
    // Creates or refreshes the contact's reminding event, saves it and links it; inside the caller's transaction.
    virtual void InsertAnniversaryEvent(const TAnniversaryEventSource& AContact, TAnniversaryType AAnniversaryType,
                                        qint64 ARemindBeforeMinutes);
    virtual void UpdateAnniversaryEvent(const TAnniversaryEventSource& AContact, TAnniversaryType AAnniversaryType,
                                        qint64 ARemindBeforeMinutes);
    // Unlinks and purges the contact's reminding event of that type, when there is one.
    virtual void DeleteAnniversaryEvent(const TAnniversaryEventSource& AContact, TAnniversaryType AAnniversaryType);

protected:
    void DoInsert(TDomainObject& AObject) override;
    void DoUpdate(TDomainObject& AObject) override;
    // The links, special items and reminders are written after the event's row, by the key it was given.
    const std::type_info& KeyDrawnByInsertClass() const override { return typeid(TEventMapper); }

private:
    void SaveSpecialItems(TEvent& AEvent);
};
