/*
 * Serves the attachment components with settings and stored file contents drawn from the data
 * file. Option reads and writes pass through TKdDataFileEnvironment, so nothing is cached here and
 * each read sees the current options. Registration hands out a provider that reaches the one
 * shared object.
 */
#include "KdAttachmentOptions.h"

#include "Attachment.h"
#include "KdDBFileBase.h"
#include "KdDataFileEnvironment.h"
#include "qxException.h"
#include "qxFileUtils.h"
#include "qxSoleSlot.h"

#include <memory>

TKdAttachmentOptions& TKdAttachmentOptions::Sole()
{
    return *TqxSoleSlot<TKdAttachmentOptions>::Get(true, [] { return new TKdAttachmentOptions; });
}

void TKdAttachmentOptions::FreeSole() { TqxSoleSlot<TKdAttachmentOptions>::Free(); }

QString TKdAttachmentOptions::GetAttachFilePath()
{
    // An empty path tells the caller that no data file is open.
    const TKdDBFileBase* file = TKdDataFileEnvironment::OpenFile();
    return file ? file->GetAttachFilePath(true) : QString();
}

bool TKdAttachmentOptions::GetAutoCopyAttachFiles()
{
    return TKdDataFileEnvironment::GeneralFileOption("AutoCopyAttachFiles", true).toBool();
}

bool TKdAttachmentOptions::GetAutoCopyAttachFilesBaseOnSize()
{
    return TKdDataFileEnvironment::GeneralFileOption("AutoCopyAttachFilesBaseOnSize", true).toBool();
}

int TKdAttachmentOptions::GetNotAutoCopyAttachFileWhenGreaterThanMB()
{
    // Without a usable option the limit is 20.
    return TKdDataFileEnvironment::GeneralFileOption("NotAutoCopyAttachFileWhenGreaterThanMB", 20).toInt();
}

TViewStyle TKdAttachmentOptions::GetAttachmentViewStyle()
{
    return TViewStyle(TKdDataFileEnvironment::GeneralFileOption("AttachmentViewStyle", int(vsIcon)).toInt());
}

void TKdAttachmentOptions::SetAttachmentViewStyle(TViewStyle AValue)
{
    TKdDataFileEnvironment::SetGeneralFileOption("AttachmentViewStyle", int(AValue));
}

void TKdAttachmentOptions::SaveAttachmentToFile(int AKey, const QString& AFileName)
{
    if (!TKdDataFileEnvironment::OpenFile())
        throw Exception(QStringLiteral("No data file is open."));
    TDomainPtr<TAttachment> attachment = TDomainObject::Create<TAttachment>(AKey);
    // A key with no stored row leaves the object new, so this raises before anything is written to
    // AFileName.
    if (attachment->IsNew() || !attachment->DataField())
        throw EqxDBException(QStringLiteral("The attachment %1 is not in the data file.").arg(AKey));
    TFileUtils::WriteBytes(AFileName, attachment->DataField()->AsBytes());
}

void RegisterAttachmentOptions()
{
    // The lambda calls Sole() when it runs, so registering does not itself create the object.
    SetAttachmentOptionsProvider([]() -> IqxAttachmentOptions* { return &TKdAttachmentOptions::Sole(); });
}

void UnregisterAttachmentOptions()
{
    // The provider goes first: a request arriving after FreeSole() would otherwise create the
    // object again.
    SetAttachmentOptionsProvider({});
    TKdAttachmentOptions::FreeSole();
}
