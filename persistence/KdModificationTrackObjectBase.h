#pragma once
// The base of every record of user data: the row's GUID, its creation and last modification times, who created
// and last changed it, and the synchronisation flag. New records get a GUID of their own; the times are stamped
// by the mapper just before the row is written, with the open data file's adjusted clock.

#include "qxDomainBase.h"

class TKdModificationTrackMeta;
using TModificationTrackClass = const TKdModificationTrackMeta*;

// The class operations of tracked records.
class TKdModificationTrackMeta : public TDomainMeta {
public:
    using TDomainMeta::TDomainMeta;
    // The number under which rows of this kind are known to the deletion log and the synchronisation.
    virtual int RecordTypeID() const { return TqxUtils::InvalidID; }
    virtual QString RecordTypePluralName() const { return {}; }
};

class TKdModificationTrackObjectBase : public TDomainObject {
    QX_DOMAIN_OBJECT
public:
    using TMeta = TKdModificationTrackMeta;
    TModificationTrackClass TrackClassType() const { return static_cast<TModificationTrackClass>(DomainClassType()); }

    int Creator() const { return GetIDValue(QStringLiteral("C_Creator")); }
    void SetCreator(int AValue) { SetIDValue(QStringLiteral("C_Creator"), AValue); }
    int Modifier() const { return GetIDValue(QStringLiteral("C_Modifier")); }
    void SetModifier(int AValue) { SetIDValue(QStringLiteral("C_Modifier"), AValue); }
    TDateTime CreationTime() const { return GetDateTimeValue(QStringLiteral("C_CreationTime")); }
    void SetCreationTime(TDateTime AValue) { SetDateTimeValue(QStringLiteral("C_CreationTime"), AValue); }
    TDateTime LastModificationTime() const { return GetDateTimeValue(QStringLiteral("C_LastModificationTime")); }
    void SetLastModificationTime(TDateTime AValue)
    {
        SetDateTimeValue(QStringLiteral("C_LastModificationTime"), AValue);
    }
    QString GUID() const;
    void SetGUID(const QString& AValue);

    // The creation time once, the modification time on every call (see NeedsUpdateLastModificationTime).
    void UpdateCreationTimeAndLastModificationTime();

    // Whether a write stamps the modification time even when one is set already.
    virtual bool NeedsUpdateLastModificationTime() { return true; }
    int RecordTypeID() const { return TrackClassType()->RecordTypeID(); }
    QString RecordTypePluralName() const { return TrackClassType()->RecordTypePluralName(); }

    void SetAsNew() override;

protected:
    void InitNew() override;
};
