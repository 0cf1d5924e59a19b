#pragma once
// Attachment options for tests: plain fields the test sets; a stored attachment is written as "data of <key>",
// and every file written is remembered. Install with SetAttachmentOptionsProvider and take it out afterwards.

#include "TestSupport.h"
#include "qxAttachmentOptions.h"

#include <QStringList>

class TFakeAttachmentOptions : public IqxAttachmentOptions {
public:
    QString AttachFilePath;
    bool AutoCopyAttachFiles = false;
    bool AutoCopyAttachFilesBaseOnSize = false;
    int NotAutoCopyAttachFileWhenGreaterThanMB = 10;
    TViewStyle AttachmentViewStyle = vsIcon;
    QStringList Written;

    QString GetAttachFilePath() override { return AttachFilePath; }
    bool GetAutoCopyAttachFiles() override { return AutoCopyAttachFiles; }
    bool GetAutoCopyAttachFilesBaseOnSize() override { return AutoCopyAttachFilesBaseOnSize; }
    int GetNotAutoCopyAttachFileWhenGreaterThanMB() override { return NotAutoCopyAttachFileWhenGreaterThanMB; }
    TViewStyle GetAttachmentViewStyle() override { return AttachmentViewStyle; }
    void SetAttachmentViewStyle(TViewStyle AValue) override { AttachmentViewStyle = AValue; }
    void SaveAttachmentToFile(int AKey, const QString& AFileName) override
    {
        TestSupport::WriteFile(AFileName, "data of " + QByteArray::number(AKey));
        Written << AFileName;
    }
};
