#pragma once
// TInfoMemoCommentFrame: the plain comment pane of a list page: a memo bound to the record's comment column with
// the attachment list below it, in the options' record-details font. The desktop-note list shows it in place of
// the rich-text comment frame. Owned by its page.

#include "InfoCommentFrame.h"
#include "OptionsNotificationMgr.h"

#include <QPointer>

class QPlainTextEdit;
class TqxDBAttachmentsEdit;
class TqxFieldLink;

class TInfoMemoCommentFrame : public TInfoCommentFrame, public IOptionsObserver {
    Q_OBJECT
public:
    explicit TInfoMemoCommentFrame(QWidget* AOwner = nullptr, QWidget* AParent = nullptr);
    ~TInfoMemoCommentFrame() override;

    void SetDataSource(TqxDataSet* ADataSource) override;
    void SetDataField(const QString& AFieldName) override;
    void SetReadOnly(bool AReadOnly) override;
    void OptionsModified(TOptionsKinds AModifiedOptionsKinds) override;

    QPlainTextEdit* mmComment;
    TqxDBAttachmentsEdit* aeAttachments;

private:
    void Bind();
    void ApplyDetailsFont();

    TqxDataSet* FDataSource = nullptr;
    QString FDataField;
    QPointer<TqxFieldLink> FLink;
};
