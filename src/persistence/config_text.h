// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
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

// How QSettings treats an INI file on this system. On Windows it compares
// keys without regard to case, keeps the keys of a file where they stand and
// puts new ones at the end of their section (a new file in the order they
// were set, a new section last); elsewhere keys are compared as written and
// every section is written sorted (a new section first). Lines end in CR LF
// on Windows, LF elsewhere.
struct IniDialect
{
    bool keys_ignore_case = false;
    bool keeps_key_order = false;
    QByteArray line_end = QByteArrayLiteral("\n");
};
IniDialect native_ini_dialect();
IniDialect windows_ini_dialect();
IniDialect unix_ini_dialect();

// "config.ini" read line by line, as QSettings reads it, with one exception:
// each line is read on its own, so that a quote left open or a backslash at
// the end of a line (a Windows path) does not run on into the keys below, as
// it would for QSettings. A line starting with ';' is a comment, and so is
// the rest of a line from a ';' outside double quotes; a line starting with
// '[' names a section, and the top-level section is the one before any
// section line and every section QSettings takes for "[General]" (its name
// trimmed and in any case: "[general]", "[ General ]", "[General] ; note",
// "[General" too); a key is unescaped as QSettings writes keys
// ("border%5Fradius" is border_radius). A leading UTF-8 byte order mark is
// skipped; a file in UTF-16 (led by its mark, or by an ASCII character and a
// zero byte) is read as the text it holds; LF, CR LF and CR end lines.
struct IniLine
{
    enum class Type { Blank, Comment, Section, Key, Other };
    Type type = Type::Other;
    qsizetype start = 0; // first byte, in IniFile::text
    qsizetype end = 0;   // the line's end, before its line end
    qsizetype next = 0;  // after its line end
    bool top_level = false;
    bool runs_on = false;    // QSettings would run on into the next line: a quote left open, a '\' at the end
    QString key;             // a key line: its key as QSettings unescapes it
    qsizetype equals = -1;   // a key line: its '='
    qsizetype value_end = 0; // a key line: where its value ends (a comment or the line's end)
};

struct IniFile
{
    QByteArray text;          // the file as UTF-8, a byte order mark kept
    qsizetype body_start = 0; // after the byte order mark
    bool from_utf16 = false;
    QList<IniLine> lines;

    // The value of a key line as QSettings takes it: the bytes after '=', up
    // to its comment or the end of its line.
    QByteArray value(const IniLine &line) const;
    // The line that gives a top-level key its value: its last one.
    const IniLine *entry(const QString &key, const IniDialect &dialect) const;
};

IniFile parsed_ini(const QByteArray &file);

// Whether a key of the file, as QSettings unescaped it, is `key`.
bool ini_key_is(const QString &file_key, const QString &key, const IniDialect &dialect);

// A stored value as a key of `kind` reads it: a bool, an int, a QString (also
// for a date-time, whose parse is left to the caller) or a QStringList, as
// QSettings reads the value and QVariant converts it. Where QSettings would
// make a text of a key into a list (a comma outside quotes) or could not
// have written it (a quote left open, an escape it never writes, as in a
// Windows path), the text is taken as the user wrote it. An invalid QVariant
// when the value cannot be read: bytes that are no UTF-8, no number for a
// number, a list or "@Invalid()" for a single value, a QSettings form that
// holds no text ("@Variant(...)", "@Rect(...)").
QVariant ini_value_as(ConfigKind kind, const QByteArray &stored);

// Whether a value from any source (a file's text as read, the registry) is
// one of QVariant's integer types.
bool is_integer_value(const QVariant &value);
