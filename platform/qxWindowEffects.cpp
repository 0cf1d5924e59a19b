/*
 * Answers whether window opacity will show, from the name of the running Qt platform. On X11 it
 * also asks the server whether a compositing manager is present; this is done anew on each call,
 * so one started later is noticed.
 */
#include "qxWindowEffects.h"

#include "PlatformLog.h"

#include <QGuiApplication>
#include <QByteArray>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#include <cstdlib>
#endif

namespace {

#if QT_CONFIG(xcb)
bool CompositorOnX11()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* conn = x11 ? x11->connection() : nullptr;
    if (!conn)
        return false;
    int screen = 0;
    // The screen number follows a dot after the last colon: ":0.1" gives 1, while ":0" and
    // "my.host:0" keep 0, because a dot in the host name does not count.
    if (const char* display = std::getenv("DISPLAY")) {
        const QByteArray text(display);
        const qsizetype dot = text.lastIndexOf('.');
        if (dot > text.lastIndexOf(':'))
            screen = text.mid(dot + 1).toInt();
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 1 asks only for an existing atom; none means that no client has named this selection.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        std::free(atom);
        return false;
    }
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, atom->atom), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    std::free(atom);
    return owned;
}
#endif

}  // namespace

bool TqxWindowEffects::CanBlendWindows()
{
    if (!qGuiApp)
        return false;
    const QString platform = QGuiApplication::platformName();
#if QT_CONFIG(xcb)
    if (platform == QLatin1String("xcb")) {
        const bool composited = CompositorOnX11();
        if (!composited)
            qCInfo(lcPlatform) << "No compositing manager runs: desktop notes stay opaque.";
        return composited;
    }
#endif
    return platform != QLatin1String("minimal");
}
