#pragma once
// TqxDBAttachmentsEdit: the attachments of the current record, a list bound to its attachment column
// (C_Attachments unless told). It keeps no data of its own: it shows the field's text (the working text of
// TqxAttachmentListEx, qxAttachmentListEx.h) and rebuilds whenever the field changes. Every change parses that
// text into a fresh list, changes the list, puts the data set into edit and writes the list's AsString back.
// Opening always goes through the list's Open, which refuses programs outside the program's folder.
// TAttachmentImageList: the icons of the items, one image per file extension and link flag, taken from the icon
// theme by the name alone (no file is read), linked files with our link overlay; no image when the theme has none.

#include "qxAttachmentOptions.h"
#include "qxFieldDataLink.h"
#include "qxImageList.h"
#include "qxMultiLang.h"

#include <QListWidget>
#include <functional>
#include <memory>
#include <vector>

class QHeaderView;
class QMenu;
class TqxAttachmentListEx;

enum TAttachmentImageKind { aikLarge, aikSmall };

class TAttachmentImageList : public TImageList {
    Q_OBJECT
public:
    // 32 x 32 images for aikLarge, 16 x 16 for aikSmall.
    TAttachmentImageList(QObject* AOwner, TAttachmentImageKind AImageKind);

    TAttachmentImageKind ImageKind() const { return FImageKind; }
    // The image of files with that extension (letter case ignored) and link flag, made on first use; -1 when
    // the icon theme has no icon for such a file.
    int GetImageIndex(const QString& AFile, bool AIsLink);

private:
    struct TExtEntry {
        QString Ext;
        bool IsLink;
    };
    TAttachmentImageKind FImageKind;
    std::vector<TExtEntry> FExtList;  // entry i names image i
};

class TqxDBAttachmentsEdit : public QListWidget, public IAppLanguageChangedListener {
    Q_OBJECT
public:
    explicit TqxDBAttachmentsEdit(QWidget* AParent = nullptr);
    ~TqxDBAttachmentsEdit() override;

    TqxDataSet* DataSource() const { return FDataLink->DataSet(); }
    void SetDataSource(TqxDataSet* ADataSet) { FDataLink->SetDataSet(ADataSet); }
    QString DataField() const { return FDataLink->FieldName(); }
    // An empty name binds the default column.
    void SetDataField(const QString& AFieldName);
    TqxFieldDataLink* DataLink() const { return FDataLink.get(); }
    // Hidden while the list is empty.
    bool AutoHide() const { return FAutoHide; }
    void SetAutoHide(bool AValue);
    // No adding, deleting or moving (the hosting form sets it, for instance without the edit right).
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue) { FReadOnly = AValue; }
    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle AValue);

    // The list on display.
    const TqxAttachmentListEx& AttachmentList() const { return *FAttachmentList; }
    TAttachmentImageList* LargeImageList() const { return FLargeImageList; }
    TAttachmentImageList* SmallImageList() const { return FSmallImageList; }
    QMenu* PopupMenu() const { return FPopupMenu; }

    bool CanAdd() const;
    bool CanDelete() const;
    bool CanMoveUp() const;
    bool CanMoveDown() const;
    bool CanOpen() const;
    bool CanSaveAs() const;

    // Each does nothing unless its Can... test holds; the dialog forms do nothing when the user adds nothing.
    // After an add the added item is selected.
    void Add();
    void Add(const QString& AFile);
    void AddLink();
    void AddLink(const QString& AFile);
    // Every selected item.
    void Delete();
    // The selected item (the first, when several are).
    void MoveUp();
    void MoveDown();
    // Every selected item, through the list's Open.
    void Open();
    // Asks where to save the selected item (its bare name proposed) and saves it there.
    void SaveAs();
    void SaveAs(const QString& AFile);

    void AppLanguageChanged() override;

protected:
    // With a selected item it opens, with none it adds.
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void updateGeometries() override;

private:
    void DisplayAttachments();
    // The edit cycle: AOperation changes a fresh copy of the list on display (answering an index, -1 when it
    // added nothing), and the copy goes into the field. ASelectResult: an add, whose index is selected afterwards.
    void ChangeAttachments(const std::function<int(TqxAttachmentListEx&)>& AOperation, bool ASelectResult);
    bool FieldModifiable() const;
    // The first selected line, -1 with none.
    int SelectedIndex() const;
    void SelectIndex(int AIndex);
    void ApplyViewStyle();
    void ApplyCaptions();
    void BuildPopupMenu();
    void UpdatePopupMenu();
    void ChooseViewStyle(TViewStyle AValue);

    std::unique_ptr<TqxFieldDataLink> FDataLink;
    TAttachmentImageList* FLargeImageList;
    TAttachmentImageList* FSmallImageList;
    std::unique_ptr<TqxAttachmentListEx> FAttachmentList;
    bool FAutoHide = true;
    bool FAutoHidden = false;  // hidden by AutoHide, shown again when it goes off
    QMenu* FPopupMenu = nullptr;
    bool FReadOnly = false;
    TViewStyle FViewStyle = vsIcon;
    QHeaderView* FHeader;
    QAction* itmAdd = nullptr;
    QAction* itmAddLink = nullptr;
    QAction* itmOpen = nullptr;
    QAction* itmSaveAs = nullptr;
    QAction* itmDelete = nullptr;
    QAction* itmLargeIcon = nullptr;
    QAction* itmSmallIcon = nullptr;
};
