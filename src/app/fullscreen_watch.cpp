#include "app/fullscreen_watch.h"

#include <QApplication>
#include <QWidget>
#include <QtGui/qtguiglobal.h>

// The X11 check needs Qt's xcb platform and libxcb's headers at build time.
#if !defined(Q_OS_WIN) && defined(VORLIX_HAVE_XCB) && QT_CONFIG(xcb)
#define VORLIX_X11_FULL_SCREEN 1
#endif

#ifdef Q_OS_WIN
// windows.h first: shellapi.h needs its types.
#include <windows.h>

#include <shellapi.h>
#elif defined(VORLIX_X11_FULL_SCREEN)
#include <QGuiApplication>
#include <QList>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

#ifdef Q_OS_WIN

bool other_window_full_screen()
{
    // Our own full-screen window is no reason to hold a reminder.
    DWORD process = 0;
    if (HWND foreground = GetForegroundWindow()) {
        GetWindowThreadProcessId(foreground, &process);
        if (process == GetCurrentProcessId())
            return false;
    }
    QUERY_USER_NOTIFICATION_STATE state = QUNS_ACCEPTS_NOTIFICATIONS;
    if (FAILED(SHQueryUserNotificationState(&state)))
        return false;
    return state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN || state == QUNS_PRESENTATION_MODE;
}

#elif defined(VORLIX_X11_FULL_SCREEN)

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// The property's 32-bit items, empty when the window has none of that type.
QList<quint32> property_items(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    QList<quint32> items;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 64), nullptr);
    if (reply && reply->type == type && reply->format == 32) {
        const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count; ++i)
            items.append(values[i]);
    }
    std::free(reply);
    return items;
}

} // namespace

bool other_window_full_screen()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // Interned once: atoms stay valid as long as the X server runs.
    static const xcb_atom_t active_window = atom(connection, "_NET_ACTIVE_WINDOW");
    static const xcb_atom_t wm_state = atom(connection, "_NET_WM_STATE");
    static const xcb_atom_t full_screen = atom(connection, "_NET_WM_STATE_FULLSCREEN");
    if (active_window == XCB_ATOM_NONE || wm_state == XCB_ATOM_NONE || full_screen == XCB_ATOM_NONE)
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return false;
    const QList<quint32> active = property_items(connection, screen->root, active_window, XCB_ATOM_WINDOW);
    if (active.isEmpty() || active.first() == XCB_WINDOW_NONE)
        return false;
    const xcb_window_t window = active.first();
    const QList<QWidget *> own = QApplication::topLevelWidgets();
    for (const QWidget *widget : own)
        if (widget->internalWinId() == window)
            return false;
    return property_items(connection, window, wm_state, XCB_ATOM_ATOM).contains(full_screen);
}

#else

bool other_window_full_screen()
{
    return false;
}

#endif
