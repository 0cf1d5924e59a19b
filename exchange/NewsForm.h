#pragma once
// The news window: the entry's title as caption, its content, and its link. At most one exists; it frees itself
// when closed. Showing an entry marks it read.

#include "HasNewSoftVersionPromptForm.h"
#include "qxBaseForm.h"
#include "qxNewsEntry.h"

class QPlainTextEdit;

class TNewsForm : public TqxBaseForm {
    Q_OBJECT
public:
    // Shows the window with the main form as owner, or the open one in front with the new entry.
    static void Execute(const TqxNewsEntryPtr& ANewsEntry, QWidget* AOwner = nullptr);
    // The open window, or null.
    static TNewsForm* Current();

    ~TNewsForm() override;

    QPlainTextEdit* mmContent;
    TPromptLinkLabel* lblURL;

protected:
    void EndLocalize() override;

private:
    explicit TNewsForm(QWidget* AOwner);
    void SetEntry(const TqxNewsEntryPtr& AEntry);
    void ApplyFonts();

    TqxNewsEntryPtr FEntry;
};
