// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// Settings an administrator set for every user of a computer, read as they
// stand in their source; which key they name and whether a value is usable is
// decided against the table of settings by the caller.
//
// - Linux (and other Unix systems): the INI file /etc/vorlix/policies.ini,
//   keys in its top-level section, as in "config.ini". /etc/<package>/ is
//   Debian's place for a package's own files under the administrator's
//   control; /etc/xdg is not used, since what lies there are defaults that
//   each user's own files override, and the folders looked in there come from
//   XDG_CONFIG_DIRS, which any user can set.
// - Windows: the values of HKEY_LOCAL_MACHINE\SOFTWARE\Policies\Vorlix, then
//   of HKEY_CURRENT_USER\SOFTWARE\Policies\Vorlix; a value of the computer
//   wins over the same value of the user, as Windows' own policies do. Both
//   keys are only opened for reading (the 64-bit view, where Group Policy
//   writes), never made.
//
// Nothing here comes from the environment: a student must not be able to point
// the program at a file of their own. Tests use set_policy_file_seam.

struct PolicyValue
{
    // An INI file: the value's text after '=' (a QByteArray), to be read as
    // the key's kind reads "config.ini". The registry: a REG_DWORD or
    // REG_QWORD as a qint64, a REG_SZ or REG_EXPAND_SZ as a QString (not
    // expanded), a REG_MULTI_SZ as a QStringList; another type as an invalid
    // QVariant.
    QVariant value;
    bool stored_text = false;
    QString registry_type; // the registry: the value's type by name ("REG_BINARY"); empty for a file
    QString source;        // where it was set, for the log: the file's path, or the registry key
};

// By key as the source spells it (sorted, so that the log names them in one
// order).
using PolicyValues = QMap<QString, PolicyValue>;

struct PolicyRead
{
    PolicyValues values;
    // A source that is there and could not be read (a file without read
    // permission, a key whose values cannot be listed): one line each for the
    // log, without the values.
    QStringList troubles;
};

// The top-level keys of an INI file (before any section, or in
// "[General]"), a key given twice taking its later line.
PolicyValues policy_values_from_ini(const QByteArray &file, const QString &source);

// `sources` from the first to be heard to the last: a key takes the value of
// the first source that has it. On Windows keys are one key whatever their
// case, as the registry's value names are.
PolicyValues merged_policy_values(const QList<PolicyValues> &sources, Qt::CaseSensitivity keys);

// Where this system's administrator sets them, as the log and the
// documentation name it.
QString linux_policy_file();
QStringList windows_policy_keys(); // the computer's first

// The administrator's settings of this system. A source that does not exist
// is no trouble: no settings were made there.
PolicyRead read_system_policy();

// Tests: the settings come from the INI file at `path` alone (on every
// system, the registry not read); a null QString gives the system's sources
// back.
void set_policy_file_seam(const QString &path);
