#include "KdDataFileEnvironment.h"

#include "qxException.h"
#include "qxValueUtils.h"

namespace {

TKdDataFileEnvironment& Active()
{
    static TKdDataFileEnvironment env = TKdDataFileEnvironment::Defaults();
    return env;
}

template <typename F>
void Keep(F& target, F& source)
{
    if (source)
        target = std::move(source);
}

}  // namespace

TKdDataFileEnvironment TKdDataFileEnvironment::Defaults()
{
    TKdDataFileEnvironment env;
    env.DefaultFileExt = [] { return QStringLiteral(".tcfw"); };
    env.UserPasswordCipherKey = [] { return QString(); };
    env.FilePathName = [] { return QString(); };
    env.Server = [] { return QString(); };
    env.HasPassword = [] { return false; };
    env.AttachFilePath = [](bool) { return QString(); };
    env.SaveAttachmentToFile = [](int, const QString&) {
        throw Exception(QStringLiteral("No data file is open."));
    };
    env.LoginUserID = [] { return TqxUtils::InvalidID; };
    env.LoginUserName = [] { return QString(); };
    env.LoginUserIsSuperUser = [] { return false; };
    env.AutoCopyAttachFiles = [] { return true; };
    env.AutoCopyAttachFilesBaseOnSize = [] { return true; };
    env.NotAutoCopyAttachFileWhenGreaterThanMB = [] { return 20; };
    env.AttachmentViewStyle = [] { return vsIcon; };
    env.SetAttachmentViewStyle = [](TViewStyle) {};
    env.HideOtherUsersPrivateData = [] { return false; };
    env.HideOtherUsersTasks = [] { return false; };
    env.RememberedServerLogin = [](const QString&, const QString&, QString&, QString&) { return false; };
    return env;
}

const TKdDataFileEnvironment& TKdDataFileEnvironment::Current()
{
    return Active();
}

void TKdDataFileEnvironment::Set(TKdDataFileEnvironment AEnvironment)
{
    TKdDataFileEnvironment& env = Active();
    Keep(env.DefaultFileExt, AEnvironment.DefaultFileExt);
    Keep(env.UserPasswordCipherKey, AEnvironment.UserPasswordCipherKey);
    Keep(env.FilePathName, AEnvironment.FilePathName);
    Keep(env.Server, AEnvironment.Server);
    Keep(env.HasPassword, AEnvironment.HasPassword);
    Keep(env.AttachFilePath, AEnvironment.AttachFilePath);
    Keep(env.SaveAttachmentToFile, AEnvironment.SaveAttachmentToFile);
    Keep(env.LoginUserID, AEnvironment.LoginUserID);
    Keep(env.LoginUserName, AEnvironment.LoginUserName);
    Keep(env.LoginUserIsSuperUser, AEnvironment.LoginUserIsSuperUser);
    Keep(env.AutoCopyAttachFiles, AEnvironment.AutoCopyAttachFiles);
    Keep(env.AutoCopyAttachFilesBaseOnSize, AEnvironment.AutoCopyAttachFilesBaseOnSize);
    Keep(env.NotAutoCopyAttachFileWhenGreaterThanMB, AEnvironment.NotAutoCopyAttachFileWhenGreaterThanMB);
    Keep(env.AttachmentViewStyle, AEnvironment.AttachmentViewStyle);
    Keep(env.SetAttachmentViewStyle, AEnvironment.SetAttachmentViewStyle);
    Keep(env.HideOtherUsersPrivateData, AEnvironment.HideOtherUsersPrivateData);
    Keep(env.HideOtherUsersTasks, AEnvironment.HideOtherUsersTasks);
    Keep(env.RememberedServerLogin, AEnvironment.RememberedServerLogin);
}

void TKdDataFileEnvironment::Reset()
{
    Active() = Defaults();
}
