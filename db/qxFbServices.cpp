/*
 * Manages a Firebird server's accounts through its service manager, over one handle that is zero
 * while detached. An attachment must exist first, since starting a request without one throws.
 * Each account change builds a request buffer, starts it and then polls until the service is idle,
 * because starting only sets the work going. Listing the accounts starts a request as well, but
 * reads the answer with one query and parses its bytes by hand.
 */
#include "qxFbServices.h"

#include "qxFbIsc.h"

#include <QElapsedTimer>
#include <QThread>

using namespace FbIsc;

TFbServices::TFbServices() = default;

TFbServices::~TFbServices() { Detach(); }

void TFbServices::Attach(const QString& AServer, const QString& AUserName, const QString& APassword)
{
    // The service attach call wants a zero handle, and overwriting a live one would lose the only
    // means of detaching it.
    Detach();
    // Server "db1" gives "db1:service_mgr"; an empty server gives plain "service_mgr", which stays
    // on this computer.
    const QByteArray service = (AServer.isEmpty() ? QString() : AServer + QLatin1Char(':')).toUtf8() + "service_mgr";
    QByteArray spb;
    spb.append(char(isc_spb_version));
    spb.append(char(isc_spb_current_version));
    // The attach buffer takes one-byte lengths, unlike the action requests below, so PutItem and
    // PutItem2 cannot be swapped.
    PutItem(spb, isc_spb_user_name, AUserName.toUtf8());
    PutItem(spb, isc_spb_password, APassword.toUtf8());
    ISC_STATUS_ARRAY status;
    isc_service_attach(status, ISC_USHORT(service.size()), service.constData(), &FHandle, ISC_USHORT(spb.size()),
                       spb.constData());
    if (status[0] == 1 && status[1] != 0) {
        // Zeroed before the throw, so Attached() answers false and the destructor has nothing to
        // detach.
        FHandle = 0;
        throw MakeError(status);
    }
}

void TFbServices::Detach()
{
    if (FHandle == 0)
        return;
    ISC_STATUS_ARRAY status;
    // The status is not looked at and the handle is dropped either way: the destructor comes
    // through here, where a throw would end the program.
    isc_service_detach(status, &FHandle);
    FHandle = 0;
}

void TFbServices::Start(const QByteArray& ARequest)
{
    if (FHandle == 0)
        throw EDatabaseError(QStringLiteral("The services interface is not attached"));
    ISC_STATUS_ARRAY status;
    isc_service_start(status, &FHandle, nullptr, ISC_USHORT(ARequest.size()), ARequest.constData());
    Check(status);
}

namespace {

// The action byte comes first, then its items. A null password or a false ANames leaves those
// items out altogether, which keeps the stored values; an empty name with ANames true is still put
// in the request.
QByteArray UserRequest(char AAction, const TFbUserInfo& AUser, const QString* APassword, bool ANames)
{
    QByteArray request;
    request.append(AAction);
    PutItem2(request, isc_spb_sec_username, AUser.UserName.toUtf8());
    if (APassword)
        PutItem2(request, isc_spb_sec_password, APassword->toUtf8());
    if (ANames) {
        PutItem2(request, isc_spb_sec_firstname, AUser.FirstName.toUtf8());
        PutItem2(request, isc_spb_sec_middlename, AUser.MiddleName.toUtf8());
        PutItem2(request, isc_spb_sec_lastname, AUser.LastName.toUtf8());
    }
    return request;
}

}  // namespace

void TFbServices::AddUser(const TFbUserInfo& AUser, const QString& APassword)
{
    Start(UserRequest(isc_action_svc_add_user, AUser, &APassword, true));
    WaitWhileRunning();
}

void TFbServices::ModifyUser(const TFbUserInfo& AUser)
{
    Start(UserRequest(isc_action_svc_modify_user, AUser, nullptr, true));
    WaitWhileRunning();
}

void TFbServices::ChangePassword(const QString& AUserName, const QString& APassword)
{
    TFbUserInfo user;
    user.UserName = AUserName;
    // Without the name items, since `user` holds only the account name and its blank names would
    // otherwise be sent along.
    Start(UserRequest(isc_action_svc_modify_user, user, &APassword, false));
    WaitWhileRunning();
}

void TFbServices::DeleteUser(const QString& AUserName)
{
    TFbUserInfo user;
    user.UserName = AUserName;
    Start(UserRequest(isc_action_svc_delete_user, user, nullptr, false));
    WaitWhileRunning();
}

QList<TFbUserInfo> TFbServices::Users(const QString& AUserName)
{
    QByteArray request;
    request.append(char(isc_action_svc_display_user));
    if (!AUserName.isEmpty())
        PutItem2(request, isc_spb_sec_username, AUserName.toUtf8());
    Start(request);

    const char items[] = {isc_info_svc_get_users};
    QByteArray buffer(1 << 20, '\0');
    ISC_STATUS_ARRAY status;
    // The length argument has 16 bits, so no more than 65535 bytes of the buffer are offered.
    isc_service_query(status, &FHandle, nullptr, 0, nullptr, sizeof items, items,
                      ISC_USHORT(std::min<int>(buffer.size(), 65535)), buffer.data());
    Check(status);
    QList<TFbUserInfo> users;
    const char* p = buffer.constData();
    if (*p != char(isc_info_svc_get_users))
        return users;
    // The answer is the item byte, a two-byte length, low byte first, and then that many bytes of
    // account items, hence the start at p + 3.
    const int total = int(isc_vax_integer(p + 1, 2));
    const char* end = p + 3 + total;
    p += 3;
    // Reads a two-byte length and its text, and moves p past both: for "ANN" the length is 3 and p
    // advances by 5.
    auto text = [&](QString& AInto) {
        const int len = int(isc_vax_integer(p, 2));
        AInto = QString::fromUtf8(p + 2, len);
        p += 2 + len;
    };
    while (p < end) {
        const char item = *p++;
        switch (item) {
        case isc_spb_sec_username:
            // The user name opens a new account; the name items after it fill the last one in the
            // list.
            users.append(TFbUserInfo());
            text(users.back().UserName);
            break;
        case isc_spb_sec_firstname:
        case isc_spb_sec_middlename:
        case isc_spb_sec_lastname: {
            QString value;
            // Read even when there is no account to put it in, so that p still lands on the next
            // item.
            text(value);
            if (!users.isEmpty())
                (item == isc_spb_sec_firstname    ? users.back().FirstName
                 : item == isc_spb_sec_middlename ? users.back().MiddleName
                                                  : users.back().LastName) = value;
            break;
        }
        case isc_spb_sec_userid:
        case isc_spb_sec_groupid:
        // These carry a four-byte number and no length; skipping any other amount would take data
        // for an item code.
        case isc_spb_sec_admin: p += 4; break;
        default:
            // Anything else ends the list (isc_info_end, or a truncated answer).
            p = end;
            break;
        }
    }
    return users;
}

void TFbServices::WaitWhileRunning(int ATimeoutMs)
{
    if (FHandle == 0)
        return;
    QElapsedTimer timer;
    timer.start();
    const char items[] = {isc_info_svc_running};
    while (timer.elapsed() <= ATimeoutMs) {
        char answer[16] = {};
        ISC_STATUS_ARRAY status;
        isc_service_query(status, &FHandle, nullptr, 0, nullptr, sizeof items, items, sizeof answer, answer);
        if (status[0] == 1 && status[1] != 0)
            return;
        // The answer is the item byte followed by a four-byte number, which is zero once the
        // service is idle.
        if (answer[0] != char(isc_info_svc_running) || isc_vax_integer(answer + 1, 4) == 0)
            return;
        QThread::msleep(10);
    }
}
