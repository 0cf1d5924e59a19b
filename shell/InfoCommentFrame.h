#pragma once
// TInfoCommentFrame: the comment pane of a record, shared by the editors and the list pages; its operations do
// nothing here and are given body by the rich-text comment frames.

#include "qxBaseFrame.h"

class TInfoObject;
class TqxDataSet;

class TInfoCommentFrame : public TqxBaseFrame {
    Q_OBJECT
public:
    explicit TInfoCommentFrame(QWidget* AOwner = nullptr, QWidget* AParent = nullptr);

    bool AllowSkin() const override { return false; }
    virtual void SetDataSource(TqxDataSet* ADataSource) { Q_UNUSED(ADataSource); }
    virtual void SetDataField(const QString& AFieldName) { Q_UNUSED(AFieldName); }
    virtual void SetInfoObject(TInfoObject* AInfoObject) { Q_UNUSED(AInfoObject); }
    virtual void SetReadOnly(bool AReadOnly) { Q_UNUSED(AReadOnly); }
    virtual void CloseRichViewDialogs() {}
};
