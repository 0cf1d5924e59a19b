#pragma once
// TFolder: the record of a T_Folder row, a folder (shown as a group) of one info type's records. Folders form one
// tree per info type; each type has one default folder, made with the data file, whose name is always the
// default-folder name of its type. Its mapper is TFolderMapper, its queries TFolderGateway.

#include "KdModificationTrackObjectBase.h"

class TFolderMeta : public TKdModificationTrackMeta {
public:
    using TKdModificationTrackMeta::TKdModificationTrackMeta;
    int RecordTypeID() const override { return -1; }
    // "Folders" of the catalogue.
    QString RecordTypePluralName() const override;
};

class TFolder : public TKdModificationTrackObjectBase {
    QX_DOMAIN_OBJECT
public:
    using TMeta = TFolderMeta;

    int ParentID() const { return GetIDValue(QStringLiteral("C_ParentID")); }
    void SetParentID(int AValue) { SetIDValue(QStringLiteral("C_ParentID"), AValue); }
    int InfoTypeID() const;
    void SetInfoTypeID(int AValue);
    int Order() const { return GetIDValue(QStringLiteral("C_Order")); }
    void SetOrder(int AValue) { SetIDValue(QStringLiteral("C_Order"), AValue); }
    bool Visible() const;
    void SetVisible(bool AValue);
    bool IsDefault() const;
    // The display names from the root down to this folder, joined by "\". A parent that no longer exists ends the
    // walk as a root would, and so does a folder met twice (a parent chain that loops).
    QString PathName() const;

    // The default folder's name for a default folder, else C_Name.
    QString GetName() const override;
    // An unset order becomes the next free one, inside the save and before the row is written.
    void PrepareForSave() override;

    // The display name of a folder row (its default mark, type and C_Name).
    static QString DisplayNameOf(bool AIsDefault, int AInfoTypeID, const QString& AName);

protected:
    void InitNew() override;
};
