#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// "config.ini" as QSettings' INI writer makes it, byte for byte, made in
// memory: the save needs no scratch file of QSettings' own (in the system's
// temporary folder, which may be missing, read-only or full), and takes no
// path through QString (a folder whose name is no UTF-8). QSettings' reader
// reads the text back as QSettings would have written it.

// The section "[General]" with every key in QSettings' order (sorted by its
// UTF-16 code units, as for a new file), each value in its stored form: a
// bool as true or false, an int in decimal, a QString and each item of a
// QStringList escaped and quoted as QSettings does (an empty list is
// "@Invalid()"). Lines end in CR LF on Windows, LF elsewhere.
QByteArray ini_text(const QList<QPair<QString, QVariant>> &top_level_values);

// One value in its stored form, as it stands after "key=".
QByteArray ini_stored_value(const QVariant &value);
