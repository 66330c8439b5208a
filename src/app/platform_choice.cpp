// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform_choice.h"

// Decides from three environment values which platform to request, then words the log lines once
// Qt has picked one. The first function only fills in a reason and perhaps a request; the two text
// functions take the name of the platform really in use, which may differ from the request.
PlatformChoice choose_platform(const PlatformEnvironment &environment,
                               const std::function<bool(const QByteArray &)> &x_display_answers)
{
    PlatformChoice choice;
    // Qt takes an empty QT_QPA_PLATFORM as unset, and so does the choice.
    if (!environment.qt_qpa_platform.isEmpty()) {
        choice.reason = PlatformReason::UserChoice;
        return choice;
    }
    if (environment.wayland_display.isEmpty())
        return choice;
    // The probe comes last because it may open a connection; an empty function counts as no
    // answer, since calling it would throw.
    if (!environment.display.isEmpty() && x_display_answers && x_display_answers(environment.display)) {
        choice.reason = PlatformReason::XWayland;
        choice.requested = QByteArrayLiteral("xcb");
        return choice;
    }
    // `requested` stays empty, so the caller leaves QT_QPA_PLATFORM alone.
    choice.reason = PlatformReason::WaylandOnly;
    return choice;
}

QString platform_log_text(const PlatformChoice &choice, const QString &platform_name)
{
    QString text = QStringLiteral("图形平台：") + platform_name;
    switch (choice.reason) {
    case PlatformReason::Default:
        break;
    case PlatformReason::UserChoice:
        text += QStringLiteral("（由 QT_QPA_PLATFORM 指定）");
        break;
    case PlatformReason::XWayland:
        // Asked for; a platform Qt took instead says so by its name.
        if (platform_name == QLatin1String("xcb"))
            text += QStringLiteral("（XWayland）");
        break;
    case PlatformReason::WaylandOnly:
        text += QStringLiteral("（没有可用的 XWayland）");
        break;
    }
    return text;
}

QStringList platform_limit_texts(const QString &platform_name)
{
    // A prefix test, so "wayland-egl" gets the limits too, while "xcb" under XWayland gets none.
    if (!platform_name.startsWith(QLatin1String("wayland")))
        return {};
    return {
        QStringLiteral("Wayland 下无法指定悬浮条的位置：由合成器放置"),
        QStringLiteral("Wayland 下无法让悬浮条置顶或置底：由合成器决定窗口层次"),
        QStringLiteral("Wayland 下无法让窗口不出现在任务栏和窗口切换器中"),
        QStringLiteral("Wayland 下全屏提醒只能请求全屏状态：是否盖住面板由合成器决定"),
        QStringLiteral("Wayland 下无法让窗口出现时不取得键盘：由合成器决定"),
    };
}
