// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Screens plugged in and out while a test runs, on Qt's offscreen platform:
// its integration takes a new screen configuration (the JSON of the
// screens-*.json files) and adds, removes or moves the screens as a real
// system would, announcing them through QGuiApplication's signals.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QScreen>
#include <QString>
#include <qpa/qplatformnativeinterface.h>

namespace offscreen {

using GetConfiguration = QJsonObject (*)(QPlatformNativeInterface *);
using SetConfiguration = void (*)(const QJsonObject &, QPlatformNativeInterface *);

inline QPlatformNativeInterface *native()
{
    return QGuiApplication::platformNativeInterface();
}

// The offscreen platform's screens as it holds them; empty on another platform.
inline QJsonObject configuration()
{
    QPlatformNativeInterface *interface = native();
    auto get = interface ? reinterpret_cast<GetConfiguration>(
                               interface->nativeResourceForIntegration(QByteArrayLiteral("configuration")))
                         : nullptr;
    return get ? get(interface) : QJsonObject();
}

// Puts the screens of `config` in place; false where the platform cannot.
inline bool set_configuration(const QJsonObject &config)
{
    QPlatformNativeInterface *interface = native();
    auto set = interface ? reinterpret_cast<SetConfiguration>(
                               interface->nativeResourceForIntegration(QByteArrayLiteral("setConfiguration")))
                         : nullptr;
    if (!set)
        return false;
    set(config, interface);
    // Geometry changes come as window system events.
    QCoreApplication::processEvents();
    return true;
}

inline QJsonObject screen_entry(const QString &name, const QRect &geometry)
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("x"), geometry.x()},
                       {QStringLiteral("y"), geometry.y()},
                       {QStringLiteral("width"), geometry.width()},
                       {QStringLiteral("height"), geometry.height()},
                       {QStringLiteral("logicalDpi"), 96},
                       {QStringLiteral("logicalBpi"), 96},
                       {QStringLiteral("dpr"), 1}};
}

// `base` with one more screen, or without the screen of that name.
inline QJsonObject with_screen(QJsonObject base, const QString &name, const QRect &geometry)
{
    QJsonArray screens = base.value(QStringLiteral("screens")).toArray();
    screens.append(screen_entry(name, geometry));
    base.insert(QStringLiteral("screens"), screens);
    return base;
}

inline QJsonObject without_screen(QJsonObject base, const QString &name)
{
    const QJsonArray screens = base.value(QStringLiteral("screens")).toArray();
    QJsonArray kept;
    for (const QJsonValue &screen : screens) {
        if (screen.toObject().value(QStringLiteral("name")).toString() != name)
            kept.append(screen);
    }
    base.insert(QStringLiteral("screens"), kept);
    return base;
}

inline QScreen *screen_named(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// Puts the screens back as they were at construction: each test starts on
// the layout of its screens-*.json.
class ScreenLayoutRestorer
{
public:
    ScreenLayoutRestorer() : start(configuration()) {}
    ~ScreenLayoutRestorer()
    {
        if (!start.isEmpty())
            set_configuration(start);
    }
    ScreenLayoutRestorer(const ScreenLayoutRestorer &) = delete;
    ScreenLayoutRestorer &operator=(const ScreenLayoutRestorer &) = delete;

    const QJsonObject start;
};

} // namespace offscreen
