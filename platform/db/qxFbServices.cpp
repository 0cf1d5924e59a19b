/*
 * Manages Firebird user accounts through the services API. Attach opens the one service handle
 * that the other methods share, and Detach or the destructor gives it up. Each account change
 * builds a request buffer, starts it on the server and then polls until the service reports that
 * it has stopped. Listing users starts a request too, but reads its answer from a query and parses
 * the tagged bytes.
 */
#include "qxFbServices.h"

#include "qxFbIsc.h"

#include <QElapsedTimer>
#include <QThread>

using namespace FbIsc;

TFbServices::TFbServices() = default;

TFbServices::~TFbServices()
{
    Detach();
}

// An earlier attachment is dropped first, so one object holds at most one handle. Server "db1"
// gives the service name "db1:service_mgr"; an empty server gives plain "service_mgr", the local
// one.
void TFbServices::Attach(const QString& server, const QString& userName, const QString& password)
{
    Detach();
    const QByteArray service = (server.isEmpty() ? QString() : server + QLatin1Char(':')).toUtf8() + "service_mgr";
    QByteArray spb;
    spb.append(char(isc_spb_version));
    spb.append(char(isc_spb_current_version));
    PutItem(spb, isc_spb_user_name, userName.toUtf8());
    PutItem(spb, isc_spb_password, password.toUtf8());
    ISC_STATUS_ARRAY status;
    isc_service_attach(status, ISC_USHORT(service.size()), service.constData(), &FHandle, ISC_USHORT(spb.size()),
                       spb.constData());
    // A status vector that starts with 1 and a nonzero code signals an error. The handle is zeroed
    // before raising, so that Detach and Start see the object as unattached.
    if (status[0] == 1 && status[1] != 0) {
        FHandle = 0;
        throw MakeError(status);
    }
}

// May be called repeatedly, as a zero handle returns at once. The status is not examined, so a
// failed detach raises nothing here, which matters because the destructor comes this way; the
// handle is forgotten in either case.
void TFbServices::Detach()
{
    if (FHandle == 0)
        return;
    ISC_STATUS_ARRAY status;
    isc_service_detach(status, &FHandle);
    FHandle = 0;
}

void TFbServices::Start(const QByteArray& request)
{
    if (FHandle == 0)
        throw EDatabaseError(QStringLiteral("The services interface is not attached"));
    ISC_STATUS_ARRAY status;
    isc_service_start(status, &FHandle, nullptr, ISC_USHORT(request.size()), request.constData());
    Check(status);
}

namespace {

// The action byte must come first, with its arguments after it. A null password pointer leaves
// that item out, which differs from sending an empty password; without names, the three name items
// are left out as well.
QByteArray UserRequest(char action, const TFbUserInfo& user, const QString* password, bool names)
{
    QByteArray request;
    request.append(action);
    PutItem2(request, isc_spb_sec_username, user.UserName.toUtf8());
    if (password)
        PutItem2(request, isc_spb_sec_password, password->toUtf8());
    if (names) {
        PutItem2(request, isc_spb_sec_firstname, user.FirstName.toUtf8());
        PutItem2(request, isc_spb_sec_middlename, user.MiddleName.toUtf8());
        PutItem2(request, isc_spb_sec_lastname, user.LastName.toUtf8());
    }
    return request;
}

}  // namespace

void TFbServices::AddUser(const TFbUserInfo& user, const QString& password)
{
    Start(UserRequest(isc_action_svc_add_user, user, &password, true));
    WaitWhileRunning();
}

// Sends the three names as they stand in the record, empty ones included, so the caller should
// fill in the whole record, not just the changed name.
void TFbServices::ModifyUser(const TFbUserInfo& user)
{
    Start(UserRequest(isc_action_svc_modify_user, user, nullptr, true));
    WaitWhileRunning();
}

// Only the user name and the new password go into the request, so the blank names of this
// temporary record are never sent.
void TFbServices::ChangePassword(const QString& userName, const QString& password)
{
    TFbUserInfo user;
    user.UserName = userName;
    Start(UserRequest(isc_action_svc_modify_user, user, &password, false));
    WaitWhileRunning();
}

void TFbServices::DeleteUser(const QString& userName)
{
    TFbUserInfo user;
    user.UserName = userName;
    Start(UserRequest(isc_action_svc_delete_user, user, nullptr, false));
    WaitWhileRunning();
}

// An empty user name adds no filter and so asks for the full list; otherwise the request names the
// one user.
QList<TFbUserInfo> TFbServices::Users(const QString& userName)
{
    QByteArray request;
    request.append(char(isc_action_svc_display_user));
    if (!userName.isEmpty())
        PutItem2(request, isc_spb_sec_username, userName.toUtf8());
    Start(request);

    const char items[] = {isc_info_svc_get_users};
    QByteArray buffer(1 << 20, '\0');
    ISC_STATUS_ARRAY status;
    // The length argument has 16 bits: 1 << 20 cast directly would wrap to 0, hence the cap at
    // 65535.
    isc_service_query(status, &FHandle, nullptr, 0, nullptr, sizeof items, items, ISC_USHORT(std::min<int>(buffer.size(), 65535)),
                      buffer.data());
    Check(status);
    QList<TFbUserInfo> users;
    const char* p = buffer.constData();
    if (*p != char(isc_info_svc_get_users))
        return users;
    // The answer is a tag byte, a two-byte length and then the items. With a length of 20, the
    // items start at offset 3 and end at offset 23.
    const int total = int(isc_vax_integer(p + 1, 2));
    const char* end = p + 3 + total;
    p += 3;
    // Reads a two-byte length and its text, then moves p past both: a six-character ASCII name
    // advances it by 8.
    auto text = [&](QString& into) {
        const int len = int(isc_vax_integer(p, 2));
        into = QString::fromUtf8(p + 2, len);
        p += 2 + len;
    };
    while (p < end) {
        const char item = *p++;
        switch (item) {
        case isc_spb_sec_username:
            // A user name opens a new entry, and the name items after it fill the latest entry;
            // those arriving before any user name are read past but dropped.
            users.append(TFbUserInfo());
            text(users.back().UserName);
            break;
        case isc_spb_sec_firstname:
        case isc_spb_sec_middlename:
        case isc_spb_sec_lastname: {
            QString value;
            text(value);
            if (!users.isEmpty())
                (item == isc_spb_sec_firstname ? users.back().FirstName
                 : item == isc_spb_sec_middlename ? users.back().MiddleName
                                                  : users.back().LastName) = value;
            break;
        }
        case isc_spb_sec_userid:
        case isc_spb_sec_groupid:
        // These items carry a four-byte number that is not kept, but it must be skipped for the
        // next tag to be read at the right place.
        case isc_spb_sec_admin:
            p += 4;
            break;
        default:
            // Anything else ends the list (isc_info_end, or a truncated answer).
            p = end;
            break;
        }
    }
    return users;
}

// Polls about every 10 ms. The wait ends when the service reports 0 for running, when the query
// fails, or when the timeout has passed; none of these raises.
void TFbServices::WaitWhileRunning(int timeoutMs)
{
    if (FHandle == 0)
        return;
    QElapsedTimer timer;
    timer.start();
    const char items[] = {isc_info_svc_running};
    while (timer.elapsed() <= timeoutMs) {
        char answer[16] = {};
        ISC_STATUS_ARRAY status;
        isc_service_query(status, &FHandle, nullptr, 0, nullptr, sizeof items, items, sizeof answer, answer);
        if (status[0] == 1 && status[1] != 0)
            return;
        if (answer[0] != char(isc_info_svc_running) || isc_vax_integer(answer + 1, 4) == 0)
            return;
        QThread::msleep(10);
    }
}
