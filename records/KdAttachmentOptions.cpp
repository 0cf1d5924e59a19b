#include "KdAttachmentOptions.h"

#include "KdDataFileEnvironment.h"

#include <memory>

namespace {

std::unique_ptr<TKdAttachmentOptions>& Instance()
{
    static std::unique_ptr<TKdAttachmentOptions> instance;
    return instance;
}

}  // namespace

TKdAttachmentOptions& TKdAttachmentOptions::Sole()
{
    if (!Instance())
        Instance() = std::make_unique<TKdAttachmentOptions>();
    return *Instance();
}

void TKdAttachmentOptions::FreeSole()
{
    Instance().reset();
}

QString TKdAttachmentOptions::GetAttachFilePath()
{
    return TKdDataFileEnvironment::Current().AttachFilePath(true);
}

bool TKdAttachmentOptions::GetAutoCopyAttachFiles()
{
    return TKdDataFileEnvironment::Current().AutoCopyAttachFiles();
}

bool TKdAttachmentOptions::GetAutoCopyAttachFilesBaseOnSize()
{
    return TKdDataFileEnvironment::Current().AutoCopyAttachFilesBaseOnSize();
}

int TKdAttachmentOptions::GetNotAutoCopyAttachFileWhenGreaterThanMB()
{
    return TKdDataFileEnvironment::Current().NotAutoCopyAttachFileWhenGreaterThanMB();
}

TViewStyle TKdAttachmentOptions::GetAttachmentViewStyle()
{
    return TKdDataFileEnvironment::Current().AttachmentViewStyle();
}

void TKdAttachmentOptions::SetAttachmentViewStyle(TViewStyle AValue)
{
    TKdDataFileEnvironment::Current().SetAttachmentViewStyle(AValue);
}

void TKdAttachmentOptions::SaveAttachmentToFile(int AKey, const QString& AFileName)
{
    TKdDataFileEnvironment::Current().SaveAttachmentToFile(AKey, AFileName);
}

void RegisterAttachmentOptions()
{
    SetAttachmentOptionsProvider([]() -> IqxAttachmentOptions* { return &TKdAttachmentOptions::Sole(); });
}

void UnregisterAttachmentOptions()
{
    SetAttachmentOptionsProvider({});
    TKdAttachmentOptions::FreeSole();
}
