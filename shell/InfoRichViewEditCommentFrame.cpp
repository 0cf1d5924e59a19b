/*
 * Fills the comment pane with one rich-text editor, without margins, and passes the pane's data
 * source, field and read-only state on to it. The advanced variant only switches the same editor
 * to its advanced mode.
 */
#include "InfoRichViewEditCommentFrame.h"

#include "Options.h"
#include "qxDBRichViewEdit.h"
#include "qxGraphics.h"

#include <QVBoxLayout>

TInfoRichViewEditCommentFrame::TInfoRichViewEditCommentFrame(QWidget* AOwner, QWidget* AParent)
    : TInfoCommentFrame(AOwner, AParent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    edtComment = new TqxDBRichViewEdit(this);
    edtComment->setObjectName(QStringLiteral("edtComment"));
    layout->addWidget(edtComment);
    TFont font;
    TOptions::Sole().GetDefaultCommentFont(font);
    edtComment->SetDefaultFont(font);
}

void TInfoRichViewEditCommentFrame::SetDataSource(TqxDataSet* ADataSource) { edtComment->SetDataSource(ADataSource); }

void TInfoRichViewEditCommentFrame::SetDataField(const QString& AFieldName)
{
    // Closed first, while the editor is still on the old field.
    edtComment->CloseDialogs();
    edtComment->SetDataField(AFieldName);
}

void TInfoRichViewEditCommentFrame::SetReadOnly(bool AReadOnly) { edtComment->SetReadOnly(AReadOnly); }

void TInfoRichViewEditCommentFrame::CloseRichViewDialogs() { edtComment->CloseDialogs(); }

TInfoAdvancedRichViewEditCommentFrame::TInfoAdvancedRichViewEditCommentFrame(QWidget* AOwner, QWidget* AParent)
    : TInfoRichViewEditCommentFrame(AOwner, AParent)
{
    // The base constructor has already made edtComment.
    edtComment->SetAdvancedEdit(true);
}
