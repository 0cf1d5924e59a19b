/*
 * Supplies two concrete option objects whose public fields back their Q_PROPERTY declarations, and
 * a factory that picks one by kind, loads it from text and passes ownership to the caller. Tests
 * can set the fields directly, while the properties and the virtual accessors work on the same
 * storage, so no separate copy has to be kept in step.
 */
#pragma once
// Small option classes standing for the application's per-file options in tests.

#include "FileOptions.h"
#include "qxDateUtils.h"

class TTestGeneralOptions : public TFileOptionsObject {
    Q_OBJECT
    Q_PROPERTY(QString StartPage MEMBER StartPage)
public:
    // Value of a fresh object before stored text is applied; the round-trip test expects it in a
    // new file.
    QString StartPage = QStringLiteral("Today");
};

class TTestGlobalOptions : public TGlobalGeneralFileOptionsBase {
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER FTitle)
    Q_PROPERTY(bool IsPureFirebirdFile MEMBER FPure)
    Q_PROPERTY(bool HasLastSyncTime MEMBER FHasLastSyncTime)
    Q_PROPERTY(double LastSyncTime MEMBER FLastSyncTime)
    Q_PROPERTY(QString HiddenGroupIDs MEMBER FHiddenGroupIDs)
    Q_PROPERTY(QString UserRights MEMBER FUserRights)
    Q_PROPERTY(QString UserDepartments MEMBER FUserDepartments)
    Q_PROPERTY(QString UserJobTitles MEMBER FUserJobTitles)
public:
    bool IsPureFirebirdFile() const override { return FPure; }
    bool HasLastSyncTime() const override { return FHasLastSyncTime; }
    void SetHasLastSyncTime(bool v) override { FHasLastSyncTime = v; }
    TDateTime LastSyncTime() const override { return FLastSyncTime; }
    void SetLastSyncTime(TDateTime v) override { FLastSyncTime = v; }
    QString HiddenGroupIDs() const override { return FHiddenGroupIDs; }
    void SetHiddenGroupIDs(const QString& v) override { FHiddenGroupIDs = v; }
    QString UserRights() const override { return FUserRights; }
    void SetUserRights(const QString& v) override { FUserRights = v; }
    QString UserDepartments() const override { return FUserDepartments; }
    void SetUserDepartments(const QString& v) override { FUserDepartments = v; }
    QString UserJobTitles() const override { return FUserJobTitles; }
    void SetUserJobTitles(const QString& v) override { FUserJobTitles = v; }

    QString FTitle;
    bool FPure = false;
    bool FHasLastSyncTime = false;
    // Held as a plain double for the property; the accessors convert to and from TDateTime.
    double FLastSyncTime = TDateUtils::NullDateTime;
    QString FHiddenGroupIDs, FUserRights, FUserDepartments, FUserJobTitles;
};

inline std::unique_ptr<TFileOptionsObject> MakeTestOptions(TFileOptionsObjectKind AKind, const QString& AText)
{
    std::unique_ptr<TFileOptionsObject> obj;
    // Any kind but the global one yields the general object.
    if (AKind == TFileOptionsObjectKind::GlobalGeneralFileOptions)
        obj = std::make_unique<TTestGlobalOptions>();
    else
        obj = std::make_unique<TTestGeneralOptions>();
    // Applied after construction, so the field defaults stand for whatever SetAsString leaves
    // untouched.
    obj->SetAsString(AText);
    return obj;
}
