// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/vorlix2.h"
#include "persistence/file_write.h"

QString desktop_entry_escape(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size() + 8);
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\'))
            escaped += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QLatin1String("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            escaped += QLatin1String("\\s"); // a leading blank would be trimmed
        else
            escaped += c;
    }
    return escaped;
}

QString desktop_exec_argument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%'); // field codes start with '%'
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QString desktop_exec_line(const QString &program)
{
    // GLib looks for the program named first in Exec before it turns "%%"
    // into '%', so a program whose path holds a '%' is never found there:
    // the shell is named first and gets the path as its $0.
    if (program.contains(QLatin1Char('%')))
        return QStringLiteral("/bin/sh -c ") + desktop_exec_argument(QStringLiteral("exec \"$0\"")) + QLatin1Char(' ') +
               desktop_exec_argument(program);
    return desktop_exec_argument(program);
}

QString autostart_desktop_entry(const QString &program, const QString &working_directory)
{
    QString entry = QStringLiteral("[Desktop Entry]\n"
                                   "Type=Application\n"
                                   "Name=Vorlix\n"
                                   "Comment=Start the Vorlix countdown when you log in\n");
    entry += QStringLiteral("Exec=") + desktop_entry_escape(desktop_exec_line(program)) + QLatin1Char('\n');
    // A removed program leaves no start at login: the session skips an entry
    // whose TryExec names no program (a path, not an Exec line: no quotes).
    entry += QStringLiteral("TryExec=") + desktop_entry_escape(program) + QLatin1Char('\n');
    if (!working_directory.isEmpty())
        entry += QStringLiteral("Path=") + desktop_entry_escape(working_directory) + QLatin1Char('\n');
    // The only controls are in the tray: give the panel time to come up first.
    entry += QStringLiteral("Terminal=false\n"
                            "StartupNotify=false\n"
                            "X-GNOME-Autostart-enabled=true\n"
                            "X-GNOME-Autostart-Delay=10\n"
                            "X-MATE-Autostart-Delay=10\n"
                            "X-KDE-autostart-after=panel\n");
    return entry;
}

QString autostart_file_path(const QString &xdg_config_home, const QString &home)
{
    const QString base = QDir::isAbsolutePath(xdg_config_home) ? xdg_config_home : home + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/autostart/vorlix.desktop"));
}

AutostartRow autostart_row(bool own_entry, bool all_users_entry)
{
    return AutostartRow{own_entry || all_users_entry, !all_users_entry};
}

namespace {

#ifndef Q_OS_WIN
QString entry_path()
{
    return autostart_file_path(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}
#endif

} // namespace

// Asked of the system each time the menu opens: the entry may have been
// removed or added behind the program's back.
bool Vorlix2::autostart_enabled()
{
#ifdef Q_OS_WIN
    return windows_autostart_enabled();
#else
    return QFileInfo::exists(entry_path());
#endif
}

bool Vorlix2::autostart_for_all_users()
{
#ifdef Q_OS_WIN
    return windows_autostart_for_all_users(QCoreApplication::applicationFilePath());
#else
    return false;
#endif
}

void Vorlix2::update_autostart_action()
{
    const AutostartRow row = autostart_row(autostart_enabled(), autostart_for_all_users());
    autostart_action->setChecked(row.checked);
    autostart_action->setEnabled(row.enabled);
}

void Vorlix2::set_autostart(bool enabled)
{
    int code = 0;
#ifdef Q_OS_WIN
    code = int(windows_set_autostart(enabled, QCoreApplication::applicationFilePath(), QDir::currentPath()));
#else
    const QString path = entry_path();
    if (enabled) {
        // Started through the installed launcher, the entry starts the
        // launcher, which finds its own working directory.
        const QString launcher = qEnvironmentVariable("VORLIX_LAUNCHER");
        const bool through_launcher = QDir::isAbsolutePath(launcher) && QFileInfo(launcher).isExecutable();
        const QString entry =
            through_launcher ? autostart_desktop_entry(launcher, QString())
                             : autostart_desktop_entry(QCoreApplication::applicationFilePath(), QDir::currentPath());
        QDir().mkpath(QFileInfo(path).absolutePath());
        // On is said only of an entry that is there whole: the write checks
        // every byte, and what is on disk afterwards is read back.
        const QByteArray bytes = entry.toUtf8();
        code = write_file_whole(path, bytes);
        if (code == QFileDevice::NoError) {
            QFile written(path);
            if (!written.open(QIODevice::ReadOnly) || written.readAll() != bytes)
                code = QFileDevice::ReadError;
        }
    } else {
        QFile file(path);
        if (file.exists() && !file.remove())
            code = file.error() != QFileDevice::NoError ? file.error() : QFileDevice::RemoveError;
    }
#endif
    if (code != 0) {
        report_failure(tr("开机启动设置失败<br>错误代码：") + QString::number(code),
                       QStringLiteral("开机启动设置失败，错误代码：") + QString::number(code));
    } else {
        write_log(QStringLiteral("INFO"),
                  enabled ? QStringLiteral("开机启动已开启") : QStringLiteral("开机启动已关闭"));
    }
}
