#pragma once
// TInfoRichViewEditCommentFrame: the comment pane as one data-aware rich-text editor filling the frame, in the
// user's default comment font. TInfoAdvancedRichViewEditCommentFrame offers the full editing tool bar.

#include "InfoCommentFrame.h"

class TqxDBRichViewEdit;

class TInfoRichViewEditCommentFrame : public TInfoCommentFrame {
    Q_OBJECT
public:
    explicit TInfoRichViewEditCommentFrame(QWidget* AOwner = nullptr, QWidget* AParent = nullptr);

    void SetDataSource(TqxDataSet* ADataSource) override;
    // Also closes the editor's dialogs, which belong to the field shown before.
    void SetDataField(const QString& AFieldName) override;
    void SetReadOnly(bool AReadOnly) override;
    void CloseRichViewDialogs() override;

    TqxDBRichViewEdit* edtComment;
};

class TInfoAdvancedRichViewEditCommentFrame : public TInfoRichViewEditCommentFrame {
    Q_OBJECT
public:
    explicit TInfoAdvancedRichViewEditCommentFrame(QWidget* AOwner = nullptr, QWidget* AParent = nullptr);
};
