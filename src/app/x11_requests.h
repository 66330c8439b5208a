// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>

class QWindow;

// What the program asks of the X server and of its window manager, over Qt's
// own connection. Each does nothing (or answers "none") where the platform is
// not X11 or libxcb's headers were missing at build time.

// Whether the program runs on X11 with these requests built in.
bool x11_requests_available();

// The window that has the keyboard: the one the window manager calls active
// (_NET_ACTIVE_WINDOW), or, without such a window manager, the X server's
// input focus; 0 when none or unknown.
quint32 x11_keyboard_owner();

// The same, when it is no window of this program (0 when it is one).
quint32 x11_foreign_keyboard_owner();

// Hands the keyboard to `window` without the window that holds it going away:
// the window manager is asked to activate it as a task bar or pager does for
// the user (a pager's request is not refused as a stolen focus); without such
// a window manager the X server's focus goes to it. A window that no longer
// exists, or 0, leaves the keyboard wherever the pointer is, the X server's
// own default.
void x11_give_keyboard(quint32 window);

// The window manager's name (_NET_WM_NAME of its _NET_SUPPORTING_WM_CHECK
// window), empty when none announces itself.
QString x11_window_manager_name();

// Asks to be left out of task bars, pagers and KWin's window switcher
// (skip-taskbar, skip-pager, KDE's skip-switcher):
// for a window not mapped yet as its _NET_WM_STATE property, which Qt's own
// states join when it maps the window; for a mapped one as the window
// manager's request.
void x11_skip_task_lists(QWindow *window);

// Takes WM_TAKE_FOCUS out of the window's protocols (Qt lists it for every
// window): a window that accepts no input but offers to take the focus is one
// a window manager focuses as it maps it (icewm, fluxbox), taking the keyboard
// from the user's window although the program never takes it. A window that
// accepts input is focused by the window manager directly.
void x11_offer_no_focus(QWindow *window);

// Asks for the window's place and size in the X server's own terms, leaving
// its window states (full screen) alone, as Qt's geometry change would not.
void x11_request_geometry(QWindow *window, const QRect &rect);

// The 32-bit items of a window's property of a type (atoms by name), empty
// when it has none of that type.
QList<quint32> x11_property_items(quint32 window, const char *property, const char *type);

// The atom of a name, interned on first use (0 when unknown).
quint32 x11_atom(const char *name);

// The root window of the default screen (0 when not on X11).
quint32 x11_root_window();
