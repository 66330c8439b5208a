// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Which of Qt's platforms the program asks for at start, before the
// application object exists. Under Wayland a client may neither place its
// windows nor keep them above others nor out of task bars, and the floating
// bar needs all three: where the session offers an X display as well
// (XWayland), the program goes through it. A platform the user chose
// (QT_QPA_PLATFORM) is theirs. Pure decisions; platform.cpp reads the
// environment and asks the X server.

// The variables the choice reads, as the environment has them (empty: unset).
struct PlatformEnvironment
{
    QByteArray qt_qpa_platform; // QT_QPA_PLATFORM
    QByteArray wayland_display; // WAYLAND_DISPLAY
    QByteArray display;         // DISPLAY
};

enum class PlatformReason {
    Default,     // no Wayland session: Qt's own choice (X11, Windows)
    UserChoice,  // QT_QPA_PLATFORM was set
    XWayland,    // a Wayland session with an X display that answers: xcb
    WaylandOnly, // a Wayland session without an X display that answers
};

struct PlatformChoice
{
    PlatformReason reason = PlatformReason::Default;
    QByteArray requested; // the platform to set QT_QPA_PLATFORM to; empty: leave it
};

// `x_display_answers(display)` tells whether an X server accepts a
// connection at that display; it is asked only in a Wayland session with
// DISPLAY set and no platform chosen.
PlatformChoice choose_platform(const PlatformEnvironment &environment,
                               const std::function<bool(const QByteArray &)> &x_display_answers);

// The log line's text for the choice, with the platform Qt then runs on
// ("图形平台：xcb（XWayland）").
QString platform_log_text(const PlatformChoice &choice, const QString &platform_name);

// What the program cannot have on the platform it runs on, one log line each
// (empty where it has all of it).
QStringList platform_limit_texts(const QString &platform_name);

// At start, before the application object exists (app/platform.cpp): reads
// the environment, asks the X server whether it answers, and sets
// QT_QPA_PLATFORM to the platform chosen. Windows has one platform.
PlatformChoice choose_platform_at_start();
