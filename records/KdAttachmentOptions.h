#pragma once
// The attachment settings the attachment components ask for: the attachment folder of the open data file, the
// login user's automatic-copy options and view style, and the reading of a stored attachment. One object (Sole),
// made on first use; RegisterRecords installs it as the components' provider and FinalizeRecords removes it.

#include "qxAttachmentOptions.h"
#include "qxClasses.h"

class TKdAttachmentOptions : public TNoRefInterfacedObject, public IqxAttachmentOptions {
public:
    static TKdAttachmentOptions& Sole();
    static void FreeSole();

    QString GetAttachFilePath() override;
    bool GetAutoCopyAttachFiles() override;
    bool GetAutoCopyAttachFilesBaseOnSize() override;
    int GetNotAutoCopyAttachFileWhenGreaterThanMB() override;
    TViewStyle GetAttachmentViewStyle() override;
    void SetAttachmentViewStyle(TViewStyle AValue) override;
    void SaveAttachmentToFile(int AKey, const QString& AFileName) override;
};

void RegisterAttachmentOptions();
void UnregisterAttachmentOptions();
