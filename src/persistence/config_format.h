// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "persistence/config_text.h"

// "config.ini" written as QSettings' INI writer writes it, byte for byte,
// made in memory: the save needs no scratch file of QSettings' own (in the
// system's temporary folder, which may be missing, read-only or full), and
// takes no path through QString (a folder whose name is no UTF-8).

// One value in its stored form, as it stands after "key=": a bool as true or
// false, an int in decimal, a QString and each item of a QStringList escaped
// and quoted as QSettings does (an empty list is "@Invalid()").
QByteArray ini_stored_value(const QVariant &value);

// A new file: the section "[General]" with every key, in QSettings' order
// (sorted by UTF-16 code units; on Windows in the order given), each value
// in its stored form, lines ending as the dialect says.
QByteArray ini_text(const QList<QPair<QString, QVariant>> &top_level_values,
                    const IniDialect &dialect = native_ini_dialect());

// A top-level key, how it is stored, and its value in the stored form.
struct IniSetting
{
    QString key;
    ConfigKind kind;
    QVariant value;
};

// `file` with the given top-level values, changed only where it must be:
// a key whose line reads as its value (as ini_value_as reads it) keeps the
// line; a key whose line reads otherwise gets the new value in that line (its
// last one, which QSettings reads), the key as written, the blanks and a
// comment kept; a key without a line gets one where QSettings puts a new key
// (in the top-level section: in sorted order, on Windows after its last key;
// a file without that section gets "[General]" first, on Windows last).
// Every other byte stays: comments, blank lines, unknown keys, other sections,
// a byte order mark, the line ends (a new line takes the file's first). A
// file in UTF-16 comes back in UTF-8. An empty file becomes what ini_text
// makes.
QByteArray ini_text_keeping(const QByteArray &file, const QList<IniSetting> &settings,
                            const IniDialect &dialect = native_ini_dialect());
