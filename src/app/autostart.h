// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Start at login, kept free of widgets: where the entry lives and what it says.

// A value as a desktop entry's string keys hold it: backslash, line breaks and
// tabs escaped, and a leading blank kept as "\s".
QString desktop_entry_escape(const QString &value);

// One argument of a desktop entry's Exec key: in double quotes, with '"', '`',
// '$' and '\' escaped by a backslash and '%' doubled. The result still needs
// desktop_entry_escape to become the key's value.
QString desktop_exec_argument(const QString &argument);

// The Exec value (before desktop_entry_escape) that starts `program` with no
// arguments, also from a path that holds a '%'.
QString desktop_exec_line(const QString &program);

// The whole "vorlix.desktop" that starts `program` in `working_directory`; an
// empty directory leaves the Path key out (the launcher picks its own). Its
// TryExec names `program`, so the entry does nothing once that is removed.
QString autostart_desktop_entry(const QString &program, const QString &working_directory);

// ${XDG_CONFIG_HOME:-~/.config}/autostart/vorlix.desktop; a relative or empty
// XDG_CONFIG_HOME counts as unset, as the base directory rules say.
QString autostart_file_path(const QString &xdg_config_home, const QString &home);

// Windows: the shortcut in the user's Startup folder that starts the program
// at login ("<folder>/Vorlix.lnk"); empty when the folder is unknown.
QString windows_startup_shortcut(const QString &startup_folder);

// The "开机启动" row of the tray's menu: marked when the user's own entry or
// the one of all users starts the program; the latter is the administrator's
// (an install for all users), so the row cannot be chosen then.
struct AutostartRow
{
    bool checked = false;
    bool enabled = true;
};
AutostartRow autostart_row(bool own_entry, bool all_users_entry);

#ifdef Q_OS_WIN
QString windows_startup_folder();
// Whether the Startup folder of all users holds "Vorlix.lnk" starting
// `program` (the one an install for all users puts there).
bool windows_autostart_for_all_users(const QString &program);
bool windows_autostart_enabled();
// Writes the shortcut (program, working directory) or removes it; 0 once the
// shortcut on disk reads back as written, else an HRESULT.
long windows_set_autostart(bool enabled, const QString &program, const QString &working_directory);
#endif
