#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

// How a key's value is stored in "config.ini" and what its member holds.
enum class ConfigKind {
    Boolean,  // bool, stored as true or false
    Integer,  // 32-bit signed; a 16-bit member keeps its low 16 bits
    DateTime, // text "yyyy-MM-dd hh:mm:ss"
    Text,
    TextList,
};

// Reading "config.ini" as the user may have left it. The save writes in
// QSettings' stored forms; a hand edit need not keep to them (a comma in a
// text, a quote left open, a byte order mark), and QSettings would read such
// a text as a list or run on into the keys below. Here every line is read on
// its own and a text is taken as written unless it is in a form QSettings
// writes. A ';' outside quotes starts a comment, as it does for QSettings.

// The value text of every top-level key (before any section, or in
// "[General]"), after '=', without a comment and without the blanks around
// it; a key given twice takes the later line. A leading UTF-8 byte order mark
// is skipped; a file in UTF-16 (led by its mark, or by an ASCII character and
// a zero byte) is read as the text it holds; LF, CRLF and CR all end lines.
QHash<QString, QByteArray> ini_top_level_values(const QByteArray &file);

// A stored value as a key of `kind` reads it: a bool, an int, a QString (also
// for a date-time, whose parse is left to the caller) or a QStringList. An
// invalid QVariant when the text cannot be read: not UTF-8, not a number for
// a number, or a QSettings form that holds no such value ("@Invalid()" for a
// text, "@Variant(...)").
QVariant ini_value_as(ConfigKind kind, const QByteArray &stored);
