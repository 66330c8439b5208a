// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform_choice.h"

#include <QGuiApplication>

#include "app/vorlix2.h"

#if !defined(Q_OS_WIN) && defined(VORLIX_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace {

// Whether an X server takes a connection at `display` (with the user's
// XAUTHORITY), as Qt's xcb platform would connect. A Wayland desktop that
// starts XWayland only when a client comes (GNOME) starts it now.
bool x_display_answers(const QByteArray &display)
{
#if !defined(Q_OS_WIN) && defined(VORLIX_HAVE_XCB)
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const bool answers = connection && !xcb_connection_has_error(connection);
    if (connection)
        xcb_disconnect(connection);
    return answers;
#else
    // Without libxcb's headers an X display that is set counts as there.
    return !display.isEmpty();
#endif
}

} // namespace

PlatformChoice choose_platform_at_start()
{
#ifdef Q_OS_WIN
    // Wine hands a Unix desktop's variables on: they name nothing here.
    return {};
#else
    const PlatformEnvironment environment{qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
    const PlatformChoice choice = choose_platform(environment, x_display_answers);
    if (!choice.requested.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice.requested);
    return choice;
#endif
}

// Once the log can be written: the platform in use, and what it does not let
// the program do.
void Vorlix2::report_platform(const PlatformChoice &choice)
{
    const QString name = QGuiApplication::platformName();
    write_log(QStringLiteral("INFO"), platform_log_text(choice, name));
    for (const QString &limit : platform_limit_texts(name))
        write_log(QStringLiteral("WARNING"), limit);
}
