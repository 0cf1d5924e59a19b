#pragma once
// What the attachment components need of the product layer: the attachment folder of the open data file, the
// automatic-copy rules, the view style of attachment lists and the reading of a stored attachment. The product
// layer installs a provider at start-up and clears it at the end; users ask the provider again at each use and
// fall back on their own when it answers null.

#include <QString>
#include <functional>

// The class library's list view styles, stored by ordinal.
enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

class IqxAttachmentOptions {
public:
    // Ends with a separator.
    virtual QString GetAttachFilePath() = 0;
    virtual bool GetAutoCopyAttachFiles() = 0;
    virtual bool GetAutoCopyAttachFilesBaseOnSize() = 0;
    virtual int GetNotAutoCopyAttachFileWhenGreaterThanMB() = 0;
    virtual TViewStyle GetAttachmentViewStyle() = 0;
    virtual void SetAttachmentViewStyle(TViewStyle AValue) = 0;
    // Writes the data of the stored attachment with that key to the file.
    virtual void SaveAttachmentToFile(int AKey, const QString& AFileName) = 0;

protected:
    ~IqxAttachmentOptions() = default;
};

using TAttachmentOptionsProvider = std::function<IqxAttachmentOptions*()>;
// An empty function clears it.
void SetAttachmentOptionsProvider(TAttachmentOptionsProvider AProvider);
// The provider's answer; null without a provider.
IqxAttachmentOptions* GetAttachmentOptions();
