/*
 * Builds a comment pane from a plain-text memo with an attachment list below it and ties both to
 * the current data set. The data source and the field name arrive through separate setters, so
 * each setter rebuilds the memo's link, and a link exists only once both are known. The memo's
 * font follows the options while the frame is registered as an observer.
 */
#include "InfoMemoCommentFrame.h"

#include "Options.h"
#include "qxDBAttachmentsEdit.h"
#include "qxDBBinding.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TInfoMemoCommentFrame::TInfoMemoCommentFrame(QWidget* AOwner, QWidget* AParent) : TInfoCommentFrame(AOwner, AParent)
{
    mmComment = new QPlainTextEdit(this);
    mmComment->setObjectName(QStringLiteral("mmComment"));
    aeAttachments = new TqxDBAttachmentsEdit(this);
    aeAttachments->setObjectName(QStringLiteral("aeAttachments"));
    aeAttachments->setMaximumHeight(64);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mmComment, 1);
    layout->addWidget(aeAttachments);
    aeAttachments->SetDataField(QStringLiteral("C_Attachments"));
    TOptionsNotificationMgr::Sole().AttachObserver(this);
    ApplyDetailsFont();
}

TInfoMemoCommentFrame::~TInfoMemoCommentFrame() { TOptionsNotificationMgr::Sole().DetachObserver(this); }

void TInfoMemoCommentFrame::Bind()
{
    // FLink is a QPointer, so the delete also nulls it; with the source or the field missing, the
    // memo stays without a link.
    delete FLink;
    if (FDataSource && !FDataField.isEmpty())
        FLink = new TqxFieldLink(mmComment, FDataSource, FDataField);
}

void TInfoMemoCommentFrame::SetDataSource(TqxDataSet* ADataSource)
{
    FDataSource = ADataSource;
    aeAttachments->SetDataSource(ADataSource);
    Bind();
}

void TInfoMemoCommentFrame::SetDataField(const QString& AFieldName)
{
    FDataField = AFieldName;
    Bind();
}

void TInfoMemoCommentFrame::SetReadOnly(bool AReadOnly)
{
    TInfoCommentFrame::SetReadOnly(AReadOnly);
    mmComment->setReadOnly(AReadOnly);
    aeAttachments->SetReadOnly(AReadOnly);
}

void TInfoMemoCommentFrame::OptionsModified(TOptionsKinds AModifiedOptionsKinds)
{
    if (AModifiedOptionsKinds.Contains(okFont))
        ApplyDetailsFont();
}

void TInfoMemoCommentFrame::ApplyDetailsFont()
{
    if (TOptions* options = TOptions::Sole(false)) {
        TFont font;
        options->GetRecordDetailsFont(font);
        mmComment->setFont(font.Font);
    }
}
