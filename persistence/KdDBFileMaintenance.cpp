// TKdDBFileBase: the maintenance of data files (password change, compact, repair and the check of a closed file)
// and the header check with its upgrade steps when a file opens. The generation supplies the engine's part.

#include "KdDBFileBase.h"

#include "KdRSStore.h"
#include "qxAnsi.h"
#include "qxDBUtils.h"
#include "qxRSStore.h"

#include <QFileInfo>

namespace {

// "Invalid file format.", followed by what made the check fail when that is not the header itself (a missing
// table, a refused upgrade step, a file the engine cannot read or write).
EqxDBInvalidFileFormat InvalidFormat(const QString& ACause = QString())
{
    // The cause goes on a line of its own below the general text; without a cause no line break is
    // added.
    const QString text = TqxRSStore::Sole().Get(QStringLiteral("InvalidFileFormat"));
    return EqxDBInvalidFileFormat(ACause.isEmpty() ? text : text + QStringLiteral("\r\n") + ACause);
}

}  // namespace

// --- closed files

void TKdDBFileBase::CheckPasswordChars(const QString& APassword)
{
    if (!TAnsiCodePage::CanEncode(APassword))
        throw EConvertError(
            TKdRSStore::Sole().Fmt(QStringLiteral("PasswordCharsNotInCodePageFmt"), {TAnsiCodePage::Name()}));
}

// Each password goes to the engine's part twice, as given and as GetRealPassword turns it, and
// Compact and Repair pass theirs the same way.
void TKdDBFileBase::ChangePassword(const QString& AFilePathName, const QString& AOldPassword,
                                   const QString& ANewPassword)
{
    // Only the new password is tested, and before the engine's part runs, so one the code page
    // cannot encode throws while the file is still untouched.
    CheckPasswordChars(ANewPassword);
    DoChangeFilePassword(AFilePathName, AOldPassword, ANewPassword, GetRealPassword(AOldPassword),
                         GetRealPassword(ANewPassword));
}

void TKdDBFileBase::Compact(const QString& AFilePathName, const QString& AOldPassword, const QString& ANewPassword)
{
    CheckPasswordChars(ANewPassword);
    DoCompact(AFilePathName, AOldPassword, ANewPassword, GetRealPassword(AOldPassword), GetRealPassword(ANewPassword));
}

void TKdDBFileBase::Repair(const QString& AFilePathName, const QString& AOldPassword, const QString& ANewPassword)
{
    CheckPasswordChars(ANewPassword);
    DoRepair(AFilePathName, AOldPassword, ANewPassword, GetRealPassword(AOldPassword), GetRealPassword(ANewPassword));
}

// There is no result to read: returning normally means the file opened, and what went wrong is
// told by the type of the exception, which CheckWithoutPassword sorts.
void TKdDBFileBase::Check(const QString& AFilePathName, const QString& APassword) { DoOpen(AFilePathName, APassword); }

// Tries the file with an empty password and turns the type of the exception into an outcome.
// Handlers are tried in order, so std::exception must stay last or it would also take the more
// specific types derived from it.
TKdDBFileBase::TCheckOutcome TKdDBFileBase::CheckWithoutPassword(const QString& AFilePathName)
{
    try {
        Check(AFilePathName, QString());
        return TCheckOutcome::Opened;
    } catch (const EqxDBInvalidPassword&) {
        return TCheckOutcome::NeedsPassword;
    } catch (const EKdDBFileNotCloseOK&) {
        return TCheckOutcome::NotClosedOK;
    } catch (const std::exception&) {
        // Whatever the cause, an exception of no type named above ends here, and InvalidFileFormat
        // then answers true.
        return TCheckOutcome::Failed;
    }
}

bool TKdDBFileBase::InvalidFileFormat(const QString& AFilePathName)
{
    // A file that wants a password or was not closed properly answers false here, since neither
    // counts as a bad format.
    return CheckWithoutPassword(AFilePathName) == TCheckOutcome::Failed;
}

bool TKdDBFileBase::RequirePassword(const QString& AFilePathName)
{
    // False does not mean the file opens: NotClosedOK and Failed give false as well.
    return CheckWithoutPassword(AFilePathName) == TCheckOutcome::NeedsPassword;
}

// --- the header check and the upgrade on open

void TKdDBFileBase::CheckFile(TqxConnectionBase& AConn, const QString& APassword, const QString& AUserName,
                              const QString& AServer)
{
    try {
        const TCommon c = TCommon::Read(AConn);
        // The revision is left out on purpose of this comparison: for a program at 3.1.5, a file
        // at 3.2.0 is newer, while one at 3.1.9 is not and may open.
        const bool newer = c.MajorVer > GetMajorVer() || (c.MajorVer == GetMajorVer() && c.MinorVer > GetMinorVer());
        if (c.FileFlag != GetFileFlag() || !c.CreateOK || newer)
            throw InvalidFormat();
        if (NeedsMinorUpgrade(c.MajorVer, c.MinorVer, c.RevisionVer)) {
            // Asked before the transaction starts, so a refusal leaves the file unchanged.
            CheckUpgradePermission(AConn, AUserName, AServer, true);
            // The upgrade steps and the new version numbers share one transaction; an exception
            // from either skips the Commit, so the file is not marked as upgraded without its
            // steps.
            TqxTransaction transaction(AConn);
            MinorUpgrade(AConn, c.MajorVer, c.MinorVer, c.RevisionVer, APassword);
            AConn.ExecuteNonQuery(QStringLiteral("UPDATE T_Common SET C_MajorVer = %1, C_MinorVer = %2, "
                                                 "C_RevisionVer = %3")
                                      .arg(GetMajorVer())
                                      .arg(GetMinorVer())
                                      .arg(GetRevisionVer()));
            transaction.Commit();
        } else if (c.MajorVer < GetMajorVer() || (c.MajorVer == GetMajorVer() && c.MinorVer < GetMinorVer())) {
            // With false this call ends in an exception on every path, so a file with an older
            // major or minor version never gets past it.
            CheckUpgradePermission(AConn, AUserName, AServer, false);
        }
        // CloseOK was read before any upgrade, and an upgrade made above is already committed when
        // this throws.
        if (NeedsCheckCloseOK() && !c.CloseOK)
            throw EKdDBFileNotCloseOK(TKdRSStore::Sole().Get(QStringLiteral("KdDBFileNotCloseOK")));
    } catch (const EqxDBInvalidFileFormat&) {
        // These four types pass through unchanged because callers tell them apart by type; the
        // last handler would turn them into a format error.
        throw;
    } catch (const EKdDBFileNotCloseOK&) {
        throw;
    } catch (const EKdDBFileCannotUpgrade&) {
        throw;
    } catch (const EKdDBFileNeedUpgrade&) {
        throw;
    } catch (const std::exception&) {
        // Anything else, such as a failed read of the header or a failed upgrade step, becomes a
        // format error that carries the original message.
        throw InvalidFormat(ExceptionMessage(std::current_exception()));
    }
}

// For a minor upgrade, returning means permission. For a larger one it always throws, and the type
// says whether the upgrade is needed or refused.
void TKdDBFileBase::CheckUpgradePermission(TqxConnectionBase& AConn, const QString& AUserName, const QString& AServer,
                                           bool AMinor)
{
    const auto connectedUsers = [&AConn] {
        IDBUserManager* users = AConn.UserManager();
        // An engine without a user manager counts as one user, so it never causes a refusal.
        return users ? int(users->GetConnectedUserNames().size()) : 1;
    };
    const auto anotherUser = [this] {
        return EKdDBFileCannotUpgrade(
            TKdRSStore::Sole().Fmt(QStringLiteral("CannotUpgradeFileBecauseAnotherUserConnected"),
                                   {QFileInfo(FCheckedFilePathName).fileName()}));
    };
    const auto onlySYSDBA = [] {
        return EKdDBFileCannotUpgrade(TKdRSStore::Sole().Get(QStringLiteral("OnlySYSDBACanUpgradeFile")));
    };
    if (AMinor) {
        // Without a user name there is no login to judge, so the minor upgrade goes ahead with no
        // further test.
        if (AUserName.isEmpty())
            return;
        if (!IsSYSDBAName(AUserName))
            throw onlySYSDBA();
        if (connectedUsers() > 1)
            throw anotherUser();
        return;
    }
    if (!TDBUtils::IsLocalHostServer(AServer))
        throw EKdDBFileCannotUpgrade(TKdRSStore::Sole().Get(QStringLiteral("OnlySYSDBAOnLocalhostCanUpgradeFile")));
    if (!IsSYSDBAName(AUserName))
        throw onlySYSDBA();
    // This is the outcome where nothing stands in the way: local server, right user and nobody
    // else connected. Two or more names lead to the refusal below.
    if (connectedUsers() < 2)
        throw EKdDBFileNeedUpgrade();
    throw anotherUser();
}

// With this empty body, CheckFile still writes the new version numbers.
void TKdDBFileBase::MinorUpgrade(TqxConnectionBase&, int, int, int, const QString&) {}

bool TKdDBFileBase::NeedsMinorUpgrade(int AMajorVer, int AMinorVer, int ARevisionVer) const
{
    // For a program at 3.1.5, a file at 3.1.2 qualifies; one at 3.0.9 does not and takes the
    // larger upgrade path in CheckFile.
    return AMajorVer == GetMajorVer() && AMinorVer == GetMinorVer() && ARevisionVer < GetRevisionVer();
}

// --- the engine's part, supplied by the generation

void TKdDBFileBase::DoChangeFilePassword(const QString&, const QString&, const QString&, const QString&, const QString&)
{
}
void TKdDBFileBase::DoCompact(const QString&, const QString&, const QString&, const QString&, const QString&) {}
void TKdDBFileBase::DoRepair(const QString&, const QString&, const QString&, const QString&, const QString&) {}
