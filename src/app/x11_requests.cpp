// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/x11_requests.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qtguiglobal.h>

// The requests need Qt's xcb platform and libxcb's headers at build time.
#if !defined(Q_OS_WIN) && defined(VORLIX_HAVE_XCB) && QT_CONFIG(xcb)
#define VORLIX_X11_REQUESTS 1
#endif

#ifdef VORLIX_X11_REQUESTS

#include <QByteArray>
#include <QHash>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

xcb_connection_t *connection()
{
    // Any other Qt platform yields null, which callers treat as "not on X11". The connection
    // belongs to Qt and must not be closed here.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Asks the window manager through the root window, as EWMH has clients do.
void send_to_window_manager(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type, const quint32 (&data)[5])
{
    // Value-initialised, so that the padding and sequence fields go out as zeros rather than stack
    // contents.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    // The window the request is about; the event itself is delivered to the root window.
    event.window = window;
    event.type = type;
    for (int i = 0; i < 5; ++i)
        event.data.data32[i] = data[i];
    // The two masks pick the receivers: clients that selected these events on the root, as a
    // window manager does. Nothing is flushed here, so the caller has to do it.
    xcb_send_event(c, 0, x11_root_window(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
}

// The native window of a Qt window, created by now (0 when it has none).
xcb_window_t native(QWindow *window)
{
    // The handle is tested first because winId() would otherwise create the native window as a
    // side effect.
    return window && window->handle() ? xcb_window_t(window->winId()) : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

bool x11_requests_available()
{
    return connection() != nullptr;
}

quint32 x11_atom(const char *name)
{
    xcb_connection_t *c = connection();
    if (!c)
        return 0;
    // Atoms stay valid as long as the X server runs.
    static QHash<QByteArray, quint32> known;
    // An owned copy of the name, so that a cached key does not depend on the caller's buffer.
    const QByteArray key(name);
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return *found;
    // The 0 (only_if_exists) lets the server create an unknown atom, so None is left for a failed
    // request.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(key.size()), key.constData()), nullptr);
    const quint32 value = reply ? reply->atom : quint32(XCB_ATOM_NONE);
    std::free(reply);
    // A failure is not remembered, so a later call asks the server again.
    if (value != XCB_ATOM_NONE)
        known.insert(key, value);
    return value;
}

quint32 x11_root_window()
{
    xcb_connection_t *c = connection();
    if (!c)
        return 0;
    // The setup data belongs to the connection and is not freed.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : 0;
}

QList<quint32> x11_property_items(quint32 window, const char *property, const char *type)
{
    QList<quint32> items;
    xcb_connection_t *c = connection();
    const xcb_atom_t property_atom = x11_atom(property);
    const xcb_atom_t type_atom = x11_atom(type);
    // Callers may pass the result of x11_root_window() unchecked: window 0 ends here with an empty
    // list.
    if (!c || !window || property_atom == XCB_ATOM_NONE || type_atom == XCB_ATOM_NONE)
        return items;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property_atom, type_atom, 0, 64), nullptr);
    // A missing property comes back with type None, and one of another type with its own type and
    // no data; both leave the list empty.
    if (reply && reply->type == type_atom && reply->format == 32) {
        const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply));
        // The length is in bytes, so 12 bytes make 3 items. They are copied out because the values
        // lie inside the reply freed below.
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count; ++i)
            items.append(values[i]);
    }
    std::free(reply);
    return items;
}

namespace {

// Whether the window manager announces an EWMH feature (an atom's name).
bool window_manager_supports(const char *name)
{
    const quint32 atom = x11_atom(name);
    return atom && x11_property_items(x11_root_window(), "_NET_SUPPORTED", "ATOM").contains(atom);
}

// Whether the window exists and is on screen (mapped, and all its ancestors).
bool window_viewable(xcb_connection_t *c, xcb_window_t window)
{
    if (window == XCB_WINDOW_NONE)
        return false;
    // A window that has been destroyed gives an error instead of a reply, hence null, and counts
    // as not viewable.
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

} // namespace

quint32 x11_keyboard_owner()
{
    xcb_connection_t *c = connection();
    if (!c)
        return 0;
    if (window_manager_supports("_NET_ACTIVE_WINDOW")) {
        const QList<quint32> active = x11_property_items(x11_root_window(), "_NET_ACTIVE_WINDOW", "WINDOW");
        // The property may also hold 0 itself, which passes through as "no window".
        return active.isEmpty() ? 0 : active.first();
    }
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const quint32 focus = reply ? reply->focus : 0;
    std::free(reply);
    // PointerRoot (1) and None (0) name no window.
    return focus > XCB_INPUT_FOCUS_POINTER_ROOT ? focus : 0;
}

void x11_give_keyboard(quint32 window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // The X server refuses to focus a window that is not viewable, so this case has to be sorted
    // out before any request is made.
    if (!window_viewable(c, window)) {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
        xcb_flush(c);
        return;
    }
    // Source 2: a pager or task bar acting for the user; the time is "now".
    if (window_manager_supports("_NET_ACTIVE_WINDOW"))
        send_to_window_manager(c, window, x11_atom("_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME, 0, 0, 0});
    // The focus itself too: icewm takes no request for a window it counts as
    // focused already, although it moved the keyboard to a window of its own.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    // Sends what was queued, in order: the activation message, if any, and then the focus change.
    xcb_flush(c);
}

QString x11_window_manager_name()
{
    xcb_connection_t *c = connection();
    // The root's property names a helper window of the window manager, and the name is read from
    // that window, not from the root.
    const QList<quint32> check = x11_property_items(x11_root_window(), "_NET_SUPPORTING_WM_CHECK", "WINDOW");
    const xcb_atom_t name = x11_atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = x11_atom("UTF8_STRING");
    if (!c || check.isEmpty() || !name || !utf8)
        return QString();
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, check.first(), name, utf8, 0, 256), nullptr);
    // Stays empty unless the reply is UTF-8 in 8-bit units. The length is passed along because
    // property data carries no terminating zero.
    QString text;
    if (reply && reply->type == utf8 && reply->format == 8)
        text = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply)),
                                 xcb_get_property_value_length(reply));
    std::free(reply);
    return text;
}

void x11_skip_task_lists(QWindow *window)
{
    xcb_connection_t *c = connection();
    const xcb_window_t id = native(window);
    if (!c || id == XCB_WINDOW_NONE)
        return;
    const xcb_atom_t state = x11_atom("_NET_WM_STATE");
    // KWin's window switcher lists a normal window that takes input unless
    // it asks to be left out in KWin's own words.
    const xcb_atom_t skip[] = {x11_atom("_NET_WM_STATE_SKIP_TASKBAR"), x11_atom("_NET_WM_STATE_SKIP_PAGER"),
                               x11_atom("_KDE_NET_WM_STATE_SKIP_SWITCHER")};
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    const bool mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);
    if (mapped) {
        // The window manager owns the property of a mapped window and takes
        // requests instead.
        send_to_window_manager(c, id, state, {1, skip[0], skip[1], 2, 0});
        send_to_window_manager(c, id, state, {1, skip[2], 0, 2, 0});
    } else {
        // The property itself, which a window manager reads as it takes the
        // window on (Qt adds its own states to it when it maps the window).
        QList<quint32> states = x11_property_items(id, "_NET_WM_STATE", "ATOM");
        for (const xcb_atom_t atom : skip)
            if (!states.contains(atom))
                states.append(atom);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                            states.constData());
    }
    xcb_flush(c);
}

void x11_offer_no_focus(QWindow *window)
{
    xcb_connection_t *c = connection();
    const xcb_window_t id = native(window);
    if (!c || id == XCB_WINDOW_NONE)
        return;
    QList<quint32> protocols = x11_property_items(id, "WM_PROTOCOLS", "ATOM");
    // With nothing removed there is nothing to write. This also keeps a property that could not be
    // read from being replaced by an empty one.
    if (!protocols.removeAll(x11_atom("WM_TAKE_FOCUS")))
        return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, x11_atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 32,
                        uint32_t(protocols.size()), protocols.constData());
    xcb_flush(c);
}

void x11_request_geometry(QWindow *window, const QRect &rect)
{
    xcb_connection_t *c = connection();
    const xcb_window_t id = native(window);
    if (!c || id == XCB_WINDOW_NONE)
        return;
    // The order must follow the mask bits from lowest to highest: x, y, width, height. Negative
    // coordinates survive the cast because the server reads them back as signed. No device pixel
    // ratio is applied.
    const quint32 values[] = {quint32(rect.x()), quint32(rect.y()), quint32(rect.width()), quint32(rect.height())};
    xcb_configure_window(
        c, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(c);
}

#else

// The same functions without xcb, so that callers link and need no build conditions of their own.
bool x11_requests_available()
{
    return false;
}

quint32 x11_atom(const char *)
{
    return 0;
}

quint32 x11_root_window()
{
    return 0;
}

QList<quint32> x11_property_items(quint32, const char *, const char *)
{
    return {};
}

quint32 x11_keyboard_owner()
{
    return 0;
}

void x11_give_keyboard(quint32) {}

QString x11_window_manager_name()
{
    return QString();
}

void x11_skip_task_lists(QWindow *) {}

void x11_offer_no_focus(QWindow *) {}

void x11_request_geometry(QWindow *, const QRect &) {}

#endif

quint32 x11_foreign_keyboard_owner()
{
    const quint32 owner = x11_keyboard_owner();
    if (!owner)
        return 0;
    const QList<QWindow *> own = QGuiApplication::topLevelWindows();
    for (const QWindow *window : own)
        if (window->handle() && window->winId() == owner)
            return 0;
    return owner;
}
