// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/fullscreen_watch.h"

#include <QApplication>
#include <QWidget>

#ifdef Q_OS_WIN
// windows.h first: shellapi.h needs its types.
#include <windows.h>

#include <shellapi.h>
#else
#include "app/x11_requests.h"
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

#else

// Without a window manager that keeps these properties, or off X11, the
// active window is unknown and nothing counts as full screen.
bool other_window_full_screen()
{
    const QList<quint32> active = x11_property_items(x11_root_window(), "_NET_ACTIVE_WINDOW", "WINDOW");
    if (active.isEmpty() || active.first() == 0)
        return false;
    const quint32 window = active.first();
    const QList<QWidget *> own = QApplication::topLevelWidgets();
    for (const QWidget *widget : own)
        if (widget->internalWinId() == window)
            return false;
    return x11_property_items(window, "_NET_WM_STATE", "ATOM").contains(x11_atom("_NET_WM_STATE_FULLSCREEN"));
}

#endif
