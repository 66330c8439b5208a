// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's reading and writing of "config.ini" held against QSettings
// itself, on seeded random hand-edited files. Used by tests/tst_config.cpp
// and by bench/ini_differential.cpp (long runs, and runs under Wine against
// the QSettings of Windows). Needs QtCore only.
//
// Reading: for every key of the table, what the program reads must be what
// QSettings reads and QVariant converts, except where the program's rules
// (docs/user-guide.md, "config.ini") say otherwise:
//   - each line is read on its own: a line that QSettings would run on into
//     the next (a quote left open, a backslash at its end) is read alone, and
//     the lines after it as they stand;
//   - a text that QSettings would make a list of, or that holds a quote left
//     open or an escape QSettings never writes, is taken as written;
//   - a value that is no UTF-8, a list for a single value, "@Invalid()" for
//     a single value, a form that holds another type (@Variant, @Rect, ...)
//     cannot be read.
// Writing: the program's output, read again by QSettings, holds the new
// values and every other key and section as QSettings read them before; every
// line but the changed ones is kept byte for byte; and a file in QSettings'
// own form comes out exactly as QSettings makes it.

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QRect>
#include <QSettings>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <optional>

#include "persistence/config_format.h"
#include "persistence/config_keys.h"
#include "persistence/config_text.h"

namespace ini_differential {

// QSettings reading bytes: each read gets a file of its own, so that no
// cached state of an earlier read (same size, same time stamp) answers.
class QSettingsReader
{
public:
    QSettingsReader() = default;
    bool valid() const
    {
        return dir.isValid();
    }
    // QSettings' file after it has set `values` (in order) on `file`.
    QByteArray written(const QByteArray &file, const QList<QPair<QString, QVariant>> &values)
    {
        const QString name = next_name();
        write(name, file);
        {
            QSettings settings(name, QSettings::IniFormat);
            for (const auto &value : values)
                settings.setValue(value.first, value.second);
            settings.sync();
        }
        QFile in(name);
        QByteArray out;
        if (in.open(QIODevice::ReadOnly))
            out = in.readAll();
        in.close();
        QFile::remove(name);
        return out;
    }
    // Every key QSettings reads from `file`, with its value.
    QList<QPair<QString, QVariant>> read(const QByteArray &file)
    {
        const QString name = next_name();
        write(name, file);
        QList<QPair<QString, QVariant>> values;
        {
            QSettings settings(name, QSettings::IniFormat);
            for (const QString &key : settings.allKeys())
                if (!key.isEmpty())
                    values.append({key, settings.value(key)});
        }
        QFile::remove(name);
        return values;
    }
    // One key, looked up as QSettings looks it up (on Windows in any case).
    std::optional<QVariant> value(const QByteArray &file, const QString &key)
    {
        const QString name = next_name();
        write(name, file);
        std::optional<QVariant> result;
        {
            QSettings settings(name, QSettings::IniFormat);
            if (settings.contains(key))
                result = settings.value(key);
        }
        QFile::remove(name);
        return result;
    }

private:
    QString next_name()
    {
        return dir.filePath(QStringLiteral("q%1.ini").arg(++count));
    }
    static void write(const QString &name, const QByteArray &bytes)
    {
        QFile out(name);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(bytes);
    }
    QTemporaryDir dir;
    int count = 0;
};

// --- random files ------------------------------------------------------------

// What the generator meant each line to be.
struct LineMeaning
{
    enum class Type { Header, Key, Other } type = Type::Other;
    bool general = false; // a header that starts the top-level section
    QString key_unix;     // a key line of a table key, as QSettings on Linux reads it ("" otherwise)
    QString key_windows;  // the same on Windows
    QByteArray bytes;     // the line without its line end
    QByteArray line_end;  // "" for the file's last line without one
};

struct RandomFile
{
    QByteArray bom;
    QList<LineMeaning> lines;
    QByteArray bytes() const
    {
        QByteArray out = bom;
        for (const LineMeaning &line : lines)
            out += line.bytes + line.line_end;
        return out;
    }
};

// Repeatable random choices from a seed (the hostile files' mutator makes
// its cases with them too).
class SeededChoices
{
public:
    explicit SeededChoices(quint32 seed) : random(seed) {}

    int below(int n)
    {
        return n <= 0 ? 0 : int(random.bounded(quint32(n)));
    }
    bool chance(int percent)
    {
        return below(100) < percent;
    }
    QByteArray pick(const QList<QByteArray> &items)
    {
        return items.at(below(int(items.size())));
    }

    QRandomGenerator random;
};

class Generator : public SeededChoices
{
public:
    explicit Generator(quint32 seed) : SeededChoices(seed) {}

    RandomFile file()
    {
        RandomFile f;
        if (chance(8))
            f.bom = "\xef\xbb\xbf";
        const QByteArray main_end = pick({"\n", "\n", "\n", "\r\n", "\r"});
        const int count = 1 + below(18);
        for (int i = 0; i < count; ++i) {
            LineMeaning line = random_line();
            line.line_end = chance(10) ? pick({"\n", "\r\n", "\r"}) : main_end;
            f.lines.append(line);
        }
        if (chance(25))
            f.lines.last().line_end.clear();
        return f;
    }

    // A value for a key of `kind`, in its stored form, for a save to write.
    QVariant stored_value(ConfigKind kind)
    {
        switch (kind) {
        case ConfigKind::Boolean:
            return chance(50);
        case ConfigKind::Integer:
            return chance(50) ? below(200) - 50 : int(random.generate());
        case ConfigKind::DateTime:
            return QStringLiteral("20%1-0%2-1%3 0%4:1%5:2%6")
                .arg(10 + below(80))
                .arg(1 + below(9))
                .arg(below(9))
                .arg(below(10))
                .arg(below(10))
                .arg(below(10));
        case ConfigKind::Text:
            return text();
        case ConfigKind::TextList: {
            QStringList items;
            for (int i = below(4); i > 0; --i)
                items.append(text());
            return items;
        }
        }
        return QVariant();
    }

    QString text()
    {
        static const QList<char16_t> alphabet{u' ',  u'a',  u'Z',  u'0', u'7',    u'f',    u';',      u',',
                                              u'=',  u'"',  u'\\', u'@', u'\0',   u'\t',   u'\n',     u'\x7f',
                                              u'%',  u'[',  u']',  u'#', u'\x85', u'\xa0', u'\x3000', u'\xfeff',
                                              u'距', u'考', u'\'', u'?', u'(',    u')'};
        QString out;
        for (int i = below(10); i > 0; --i)
            out += QChar(alphabet.at(below(int(alphabet.size()))));
        return out;
    }

private:
    LineMeaning random_line()
    {
        LineMeaning line;
        const int what = below(100);
        if (what < 14) {
            header(line);
        } else if (what < 22) {
            line.bytes = pick({"", " ", "\t", "  \t "});
        } else if (what < 32) {
            line.bytes = pick({"; a note", "  ; border_radius=3", ";", "\t;[General]", "; \"open", "; trailing \\"});
        } else if (what < 38) {
            line.type = LineMeaning::Type::Key; // keys the table does not know
            line.bytes = pick({"note", "#border_radius", "x", "General", "border_radiusx", "/border_radius",
                               "General\\border_radius", "%zzborder_radius", "bor der_radius", ""}) +
                         pick({"=", " = ", "=\t"}) + value();
        } else if (what < 42) {
            line.bytes = pick({"just words", "]", "\\", "border_radius", "key \"=\" x", "\v[General]"});
        } else {
            key_line(line);
        }
        return line;
    }

    void header(LineMeaning &line)
    {
        struct Header
        {
            const char *text;
            bool general;
        };
        static const QList<Header> headers{
            {"[General]", true},
            {"[general]", true},
            {"[ General ]", true},
            {"[\tGENERAL\v]", true},
            {"[General] ; mine", true},
            {"[General]junk", true},
            {"[General", true},
            {"  [General]", true},
            {"[General]=x", true},
            {"[General;x]", true},
            {"[General]\"", true},
            {"[%General]", false},
            {"[other]", false},
            {"[Gen eral]", false},
            {"[ge\"neral]", false},
            {"[]", false},
            {"[x=1", false},
            {"[General\\]", false},
            {"[", false},
            {"[general] \\", true},
        };
        const Header &h = headers.at(below(int(headers.size())));
        line.type = LineMeaning::Type::Header;
        line.bytes = h.text;
        line.general = h.general;
    }

    void key_line(LineMeaning &line)
    {
        const QList<ConfigKey> &table = config_key_table();
        const ConfigKey &key = table.at(below(int(table.size())));
        const QString name = key.name;
        const QByteArray latin = name.toLatin1();
        // How the key is written: as it is, escaped, in another case.
        QByteArray written = latin;
        bool unix_reads = true;
        switch (below(12)) {
        case 0:
            written.replace('_', "%5F");
            break;
        case 1:
            written.replace('_', "%5f");
            break;
        case 2:
            written = "%U00" + QByteArray::number(uchar(latin.at(0)), 16) + latin.mid(1);
            break;
        case 3:
            written = '%' + QByteArray::number(uchar(latin.at(0)), 16).toUpper() + latin.mid(1);
            break;
        case 4:
            written = latin.toUpper();
            unix_reads = written == latin;
            break;
        case 5:
            written = latin.toLower();
            unix_reads = written == latin;
            break;
        case 6:
            written = pick({" ", "\t", "  "}) + latin + pick({" ", "\t", "\v", "\f"});
            break;
        default:
            break;
        }
        line.type = LineMeaning::Type::Key;
        if (unix_reads)
            line.key_unix = name;
        line.key_windows = name;
        line.bytes = written + pick({"=", "=", " = ", "\t=", "= "}) + value_for(key.kind);
    }

    QByteArray value_for(ConfigKind kind)
    {
        QByteArray out;
        for (int parts = 1 + below(3); parts > 0; --parts) {
            switch (kind) {
            case ConfigKind::Boolean:
                out += chance(70) ? pick({"true", "false", "TRUE", "False", "0", "1", "yes", "", "no"}) : value();
                break;
            case ConfigKind::Integer:
                out += chance(70) ? pick({"7", "-3", "+5", " 12 ", "\t12", "65537", "4294967296", "-0", "1e3", "0x10",
                                          "99999999999999999999",
                                          "\xe3\x80\x80"
                                          "17",
                                          "\xc2\xa0"
                                          "17",
                                          "17\xe3\x80\x80", "\"17\"", "\"17\"  "})
                                  : value();
                break;
            case ConfigKind::DateTime:
                out += chance(60) ? pick({"2030-01-02 03:04:05", "2030-13-02 03:04:05", "\"2030-01-02 03:04:05\"",
                                          " 2030-01-02 03:04:05 ", "soon"})
                                  : value();
                break;
            default:
                out += value();
            }
        }
        return out;
    }

    QByteArray value()
    {
        static const QList<QByteArray> parts{
            "a",
            "word",
            "\xe8\xb7\x9d\xe9\xab\x98\xe8\x80\x83", // 距高考
            " ",
            "  ",
            "\t",
            ",",
            ", ",
            " , ",
            ";",
            " ; note",
            "=",
            "\"",
            "\"quoted\"",
            "\" blanks \"",
            "\"a, b\"",
            "\"a;b\"",
            "\\t",
            "\\n",
            "\\\\",
            "\\\"",
            "\\x41",
            "\\x4g",
            "\\x",
            "\\101",
            "\\0",
            "\\q",
            "\\e",
            "\\",
            "\\;",
            "\\,",
            "@Invalid()",
            "@ByteArray(abc)",
            "@String(x)",
            "@@x",
            "@x",
            "@",
            "@Variant(\\0\\0\\0\\x2\\0\\0\\0\\0\\x5)",
            "@Rect(1 2 3 4)",
            "@Rect(1 2)",
            "@Size(1 2)",
            "@Point(x)",
            "\xc2\xa0",         // no-break space
            "\xe3\x80\x80",     // ideographic space
            "\xef\xbb\xbf",     // U+FEFF
            "\xf0\x9f\x98\x80", // outside the BMP
            "\xff",
            "\xc3",
            "%5F",
            "C:\\exams\\final",
            "en, ja, zh-TW",
            "true",
            "12",
        };
        QByteArray out;
        for (int n = 1 + below(4); n > 0; --n)
            out += parts.at(below(int(parts.size())));
        return out;
    }
};

// --- what QSettings' line reader does with one line -----------------------------

// Whether QSettings would run on from this line into the next: a quote left
// open, or a backslash that takes the line end. A comment line never does.
inline bool runs_on(const QByteArray &line, bool has_line_end)
{
    if (!has_line_end)
        return false;
    qsizetype i = 0;
    while (i < line.size() && (line.at(i) == ' ' || line.at(i) == '\t'))
        ++i;
    if (i < line.size() && line.at(i) == ';')
        return false;
    bool in_quotes = false;
    for (; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '\\') {
            if (i + 1 == line.size())
                return true;
            ++i;
        } else if (c == '"') {
            in_quotes = !in_quotes;
        } else if (c == ';' && !in_quotes) {
            return false;
        }
    }
    return in_quotes;
}

// The bytes QSettings takes as the value of a key line: after the first '='
// outside quotes, up to a ';' outside quotes.
inline QByteArray value_bytes(const QByteArray &line)
{
    bool in_quotes = false;
    qsizetype equals = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '\\')
            ++i;
        else if (c == '"')
            in_quotes = !in_quotes;
        else if (c == '=' && !in_quotes && equals < 0)
            equals = i;
        else if (c == ';' && !in_quotes && equals >= 0)
            return line.mid(equals + 1, i - equals - 1);
    }
    return line.mid(equals + 1);
}

// Escapes QSettings reads but never writes, after which the program takes a
// text as written: a character it drops, "\x" without a digit, a backslash
// at the end. And whether a quote stays open.
inline bool foreign_or_open(const QByteArray &value)
{
    bool in_quotes = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        if (c == '"') {
            in_quotes = !in_quotes;
        } else if (c == '\\') {
            if (++i >= value.size())
                return true;
            const char e = value.at(i);
            if (QByteArray("abfnrtv\"?'\\").contains(e) || (e >= '0' && e <= '7'))
                continue;
            if (e == 'x' && i + 1 < value.size() && QByteArray("0123456789abcdefABCDEF").contains(value.at(i + 1)))
                continue;
            return true;
        }
    }
    return in_quotes;
}

inline bool valid_utf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

inline QString trimmed_as_written(const QByteArray &value)
{
    qsizetype from = 0;
    qsizetype to = value.size();
    while (from < to && (value.at(from) == ' ' || value.at(from) == '\t'))
        ++from;
    while (to > from && (value.at(to - 1) == ' ' || value.at(to - 1) == '\t'))
        --to;
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(value.mid(from, to - from));
}

inline bool is_text(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray;
}

inline bool is_list(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QStringList || v.metaType().id() == QMetaType::QVariantList;
}

// What the program must read, given what QSettings read (`v`) from the
// line's value bytes: the rules in the comment at the top.
inline QVariant expected_reading(ConfigKind kind, const QVariant &v, const QByteArray &value)
{
    if (!valid_utf8(value))
        return QVariant();
    switch (kind) {
    case ConfigKind::Text:
    case ConfigKind::DateTime:
        if (is_list(v) || foreign_or_open(value))
            return trimmed_as_written(value);
        return is_text(v) ? QVariant(v.toString()) : QVariant();
    case ConfigKind::Boolean:
        return is_text(v) ? QVariant(v.toBool()) : QVariant();
    case ConfigKind::Integer: {
        bool ok = false;
        const int n = v.toInt(&ok);
        return is_text(v) && ok ? QVariant(n) : QVariant();
    }
    case ConfigKind::TextList:
        if (!v.isValid())
            return QStringList();
        if (is_text(v))
            return QStringList{v.toString()};
        if (v.metaType().id() == QMetaType::QStringList)
            return v;
        if (v.metaType().id() == QMetaType::QVariantList) {
            QStringList items;
            for (const QVariant &item : v.toList()) {
                if (!is_text(item))
                    return QVariant();
                items.append(item.toString());
            }
            return items;
        }
        return QVariant();
    }
    return QVariant();
}

// A value with every U+FEFF taken out: QSettings drops one that comes first
// in a value, which a text keeps in the program.
inline QVariant without_bom(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().remove(QChar(0xfeff));
    if (v.metaType().id() == QMetaType::QStringList) {
        QStringList items = v.toStringList();
        for (QString &item : items)
            item.remove(QChar(0xfeff));
        return items;
    }
    return v;
}

// QSettings' answer about a file with U+E000 standing in for U+FEFF, back.
inline QVariant with_marks(const QVariant &v)
{
    const auto back = [](QString text) {
        return text.replace(QChar(0xe000), QChar(0xfeff));
    };
    if (v.metaType().id() == QMetaType::QString)
        return back(v.toString());
    if (v.metaType().id() == QMetaType::QStringList) {
        QStringList items = v.toStringList();
        for (QString &item : items)
            item = back(item);
        return items;
    }
    if (v.metaType().id() == QMetaType::QVariantList) {
        QVariantList items = v.toList();
        for (QVariant &item : items)
            item = with_marks(item);
        return items;
    }
    return v;
}

inline bool same_reading(ConfigKind kind, const QVariant &a, const QVariant &b)
{
    if (a.isValid() != b.isValid() || (a.isValid() && a.metaType() != b.metaType()))
        return false;
    if (kind == ConfigKind::Boolean || kind == ConfigKind::Integer)
        return a == b;
    return without_bom(a) == without_bom(b);
}

// Two values QSettings read, alike to the byte when streamed (QVariant's ==
// says no for some values QSettings decodes from "@Variant(...)").
inline bool same_variant(const QVariant &a, const QVariant &b)
{
    if (a == b)
        return true;
    QByteArray first;
    QByteArray second;
    {
        QDataStream out(&first, QIODevice::WriteOnly);
        out << a;
    }
    {
        QDataStream out(&second, QIODevice::WriteOnly);
        out << b;
    }
    return first == second;
}

// Whether a text (or a list's item) starts with U+FEFF, which QSettings'
// reader drops: QSettings cannot read such a value back as it wrote it.
inline bool starts_with_mark(const QVariant &v)
{
    for (const QString &text :
         v.metaType().id() == QMetaType::QStringList ? v.toStringList() : QStringList{v.toString()})
        if (text.startsWith(QChar(0xfeff)))
            return true;
    return false;
}

inline QString shown(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toPercentEncoding(" =;,\"[]@\\"));
}

// A text with its control characters, U+FEFF and U+E000 made visible.
inline QString visible(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.unicode() == 0xfeff || c.unicode() == 0xe000)
            out += QStringLiteral("<%1>").arg(c.unicode(), 0, 16);
        else
            out += c;
    }
    return out;
}

inline QString shown(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("(cannot be read)");
    if (v.metaType().id() == QMetaType::QStringList)
        return QStringLiteral("list[") + visible(v.toStringList().join(QStringLiteral("|"))) + QLatin1Char(']');
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(v.typeName()), visible(v.toString()));
}

// A file as QSettings is given it: without a UTF-8 byte order mark, which
// QSettings 6.4 reads into the first key of a file that starts with keys
// (later versions skip it, as the program does).
inline QByteArray without_mark(const QByteArray &file)
{
    return file.startsWith("\xef\xbb\xbf") ? file.mid(3) : file;
}

// The file QSettings is asked about: every line that would run on is left
// out (a section line stays as the program reads it), since the program reads
// each line on its own.
inline QByteArray cut_runs(const RandomFile &f)
{
    QByteArray out;
    for (const LineMeaning &line : f.lines) {
        QByteArray bytes = line.bytes;
        if (runs_on(line.bytes, !line.line_end.isEmpty()))
            bytes = line.type == LineMeaning::Type::Header ? (line.general ? "[General]" : "[x]") : "";
        out += bytes + line.line_end;
    }
    return out;
}

// Differences in reading one random file; "" when there are none.
inline QString reading_differences(const RandomFile &f, const IniDialect &dialect, QSettingsReader &qsettings)
{
    const QByteArray bytes = f.bytes();
    const QByteArray cut = cut_runs(f);
    const IniFile ours = parsed_ini(bytes);
    QString out;
    for (const ConfigKey &key : config_key_table()) {
        // The line that gives the key its value, as the generator meant it.
        const LineMeaning *last = nullptr;
        bool top = true;
        for (const LineMeaning &line : f.lines) {
            if (line.type == LineMeaning::Type::Header)
                top = line.general;
            else if (top && line.type == LineMeaning::Type::Key &&
                     (dialect.keys_ignore_case ? line.key_windows : line.key_unix) == key.name)
                last = &line;
        }
        const IniLine *mine = ours.entry(key.name, dialect);
        if (!last) {
            if (mine)
                out += QStringLiteral("%1: read from a line QSettings does not give it; ").arg(key.name);
            else if (qsettings.value(cut, key.name))
                out += QStringLiteral("%1: QSettings reads it, the generator meant no line; ").arg(key.name);
            continue;
        }
        const bool alone = runs_on(last->bytes, !last->line_end.isEmpty());
        // A text keeps a U+FEFF that QSettings' decoder drops when it comes
        // first: QSettings is asked about the file with another character
        // (U+E000) in its place, and its answer read back.
        const QByteArray value = value_bytes(last->bytes);
        const bool mark =
            key.kind != ConfigKind::Boolean && key.kind != ConfigKind::Integer && value.contains("\xef\xbb\xbf");
        const auto stand_in = [mark](QByteArray bytes) {
            return mark ? bytes.replace("\xef\xbb\xbf", "\xee\x80\x80") : bytes;
        };
        std::optional<QVariant> theirs = qsettings.value(stand_in(alone ? "[General]\n" + last->bytes : cut), key.name);
        if (mark && theirs)
            theirs = with_marks(*theirs);
        if (!theirs) {
            out += QStringLiteral("%1: QSettings does not read the line %2; ").arg(key.name, shown(last->bytes));
            continue;
        }
        const QVariant expected = expected_reading(key.kind, *theirs, value);
        const QVariant read = mine ? ini_value_as(key.kind, ours.value(*mine)) : QVariant();
        if (!mine || read != expected || (read.isValid() && read.metaType() != expected.metaType()))
            out += QStringLiteral("%1: line %2, QSettings %3, expected %4, read %5; ")
                       .arg(key.name, shown(last->bytes), shown(*theirs), shown(expected),
                            mine ? shown(read) : QStringLiteral("nothing"));
    }
    return out;
}

// Whether `after` keeps every line of `before` byte for byte, but for the
// value (after '=' and its blanks, up to the blanks before a comment) of the
// lines of `changed` keys, and adds only lines of the table's keys, a
// "[General]" line and blank lines. "" when it does, otherwise where not.
inline QString lines_not_kept(const QByteArray &before, const QByteArray &after, const IniDialect &dialect)
{
    const IniFile b = parsed_ini(before);
    const IniFile a = parsed_ini(after);
    if (b.text.left(b.body_start) != a.text.left(a.body_start))
        return QStringLiteral("the byte order mark");
    const auto line_of = [](const IniFile &ini, const IniLine &line) {
        return ini.text.mid(line.start, line.end - line.start);
    };
    const auto table_key = [&](const IniLine &line) {
        for (const ConfigKey &key : config_key_table())
            if (line.type == IniLine::Type::Key && ini_key_is(line.key, key.name, dialect))
                return true;
        return false;
    };
    qsizetype j = 0;
    for (qsizetype i = 0; i < b.lines.size(); ++i) {
        const IniLine &old_line = b.lines.at(i);
        const QByteArray old_bytes = line_of(b, old_line);
        bool found = false;
        while (j < a.lines.size()) {
            const IniLine &new_line = a.lines.at(j++);
            const QByteArray new_bytes = line_of(a, new_line);
            const bool same_end = a.text.mid(new_line.end, new_line.next - new_line.end) ==
                                      b.text.mid(old_line.end, old_line.next - old_line.end) ||
                                  old_line.next == old_line.end;
            if (new_bytes == old_bytes && same_end) {
                found = true;
                break;
            }
            // A changed value: the key and what follows the value stay.
            if (table_key(old_line) && old_line.top_level && new_line.type == IniLine::Type::Key &&
                new_line.key == old_line.key && same_end &&
                new_bytes.left(new_line.equals - new_line.start) == old_bytes.left(old_line.equals - old_line.start) &&
                new_bytes.mid(new_line.value_end - new_line.start) ==
                    old_bytes.mid(old_line.value_end - old_line.start)) {
                found = true;
                break;
            }
            const bool added = (table_key(new_line) && new_line.top_level) || new_line.type == IniLine::Type::Blank ||
                               new_bytes == "[General]";
            if (!added)
                return QStringLiteral("line %1 %2 became %3").arg(i + 1).arg(shown(old_bytes), shown(new_bytes));
        }
        if (!found)
            return QStringLiteral("line %1 %2 is gone").arg(i + 1).arg(shown(old_bytes));
    }
    return QString();
}

// The settings of a save: random new values for some keys, for the others
// what the file gives them (the default where it gives nothing readable).
inline QList<IniSetting> random_settings(Generator &g, const QByteArray &file, const IniDialect &dialect,
                                         QStringList &changed)
{
    const IniFile ini = parsed_ini(file);
    QList<IniSetting> settings;
    for (const ConfigKey &key : config_keys_in_write_order()) {
        const IniLine *line = ini.entry(key.name, dialect);
        QVariant value = line ? ini_value_as(key.kind, ini.value(*line)) : QVariant();
        if (!value.isValid())
            value = key.default_value;
        if (g.chance(30)) {
            value = g.stored_value(key.kind);
            changed.append(key.name);
        }
        settings.append({key.name, key.kind, value});
    }
    return settings;
}

// What QSettings makes of a value it wrote, as a key of `kind` reads it.
inline QVariant as_kind(ConfigKind kind, const QVariant &v)
{
    switch (kind) {
    case ConfigKind::Boolean:
        return v.toBool();
    case ConfigKind::Integer:
        return v.toInt();
    case ConfigKind::TextList:
        return v.toStringList();
    default:
        return v.toString();
    }
}

// Differences in writing one random file; "" when there are none.
inline QString writing_differences(Generator &g, const RandomFile &f, const IniDialect &dialect,
                                   QSettingsReader &qsettings)
{
    const QByteArray before = f.bytes();
    QStringList changed;
    const QList<IniSetting> settings = random_settings(g, before, dialect, changed);
    const QByteArray after = ini_text_keeping(before, settings, dialect);
    QString out;

    // The program reads back what it wrote.
    const IniFile ini = parsed_ini(after);
    for (const IniSetting &setting : settings) {
        const IniLine *line = ini.entry(setting.key, dialect);
        const QVariant read = line ? ini_value_as(setting.kind, ini.value(*line)) : QVariant();
        if (read != setting.value)
            out += QStringLiteral("%1: wrote %2, reads back %3; ").arg(setting.key, shown(setting.value), shown(read));
    }
    const QString kept = lines_not_kept(before, after, dialect);
    if (!kept.isEmpty())
        out += QStringLiteral("not kept: %1; ").arg(kept);

    // QSettings reads the new values, and every other key as before (where
    // no line of the file runs on, which QSettings would read otherwise).
    bool runs = false;
    for (const LineMeaning &line : f.lines)
        runs = runs || runs_on(line.bytes, !line.line_end.isEmpty());
    if (runs)
        return out;
    const QList<QPair<QString, QVariant>> old_values = qsettings.read(without_mark(before));
    const QList<QPair<QString, QVariant>> new_values = qsettings.read(without_mark(after));
    const IniFile old_ini = parsed_ini(before);
    const auto find = [&](const QList<QPair<QString, QVariant>> &values,
                          const QString &key) -> std::optional<QVariant> {
        for (const auto &entry : values)
            if (ini_key_is(entry.first, key, dialect))
                return entry.second;
        return std::nullopt;
    };
    for (const auto &entry : old_values) {
        // A key QSettings looks up as one of the table's ("/border_radius"
        // is read through the name "border_radius") is left to the checks
        // of the table's keys.
        QString name = entry.first;
        while (name.startsWith(QLatin1Char('/')))
            name.remove(0, 1);
        bool ours = false;
        for (const IniSetting &setting : settings)
            ours = ours || ini_key_is(name, setting.key, dialect);
        if (ours)
            continue;
        const std::optional<QVariant> now = find(new_values, entry.first);
        if (!now || !same_variant(*now, entry.second))
            out += QStringLiteral("QSettings: %1 was %2, is %3; ")
                       .arg(entry.first, shown(entry.second), now ? shown(*now) : QStringLiteral("gone"));
    }
    for (const IniSetting &setting : settings) {
        const std::optional<QVariant> now = find(new_values, setting.key);
        const QVariant was = find(old_values, setting.key).value_or(QVariant());
        const IniLine *old_line = old_ini.entry(setting.key, dialect);
        const bool rewritten = !old_line || ini_value_as(setting.kind, old_ini.value(*old_line)) != setting.value;
        if (rewritten && starts_with_mark(setting.value))
            continue;
        if (!now) {
            out += QStringLiteral("QSettings: %1 missing; ").arg(setting.key);
        } else if (rewritten ? !same_reading(setting.kind, as_kind(setting.kind, *now), setting.value)
                             : !same_variant(*now, was)) {
            out +=
                QStringLiteral("QSettings: %1 reads %2 for %3; ").arg(setting.key, shown(*now), shown(setting.value));
        }
    }
    return out;
}

// A file in QSettings' own form (QSettings wrote it: some of the table's
// keys, perhaps a key of its own and another section), then the save made by
// the program and by QSettings: both must be the same bytes.
inline QString qsettings_form_differences(Generator &g, const IniDialect &dialect, QSettingsReader &qsettings)
{
    QList<QPair<QString, QVariant>> first;
    for (const ConfigKey &key : config_keys_in_write_order())
        if (g.chance(40))
            first.append({key.name, g.stored_value(key.kind)});
    // QSettings drops a U+FEFF that starts what its decoder reads, so that it
    // writes another line for a key it does not change; the program keeps
    // the line of a key it does not know.
    if (g.chance(30))
        first.append({QStringLiteral("note"), g.text().remove(QChar(0xfeff))});
    if (g.chance(30))
        first.append({QStringLiteral("other/x"), g.below(10)});
    if (g.chance(10))
        first.clear(); // a new file
    const QByteArray file = first.isEmpty() ? QByteArray() : qsettings.written(QByteArray(), first);
    QList<IniSetting> settings;
    QList<QPair<QString, QVariant>> values;
    const IniFile ini = parsed_ini(file);
    for (const ConfigKey &key : config_keys_in_write_order()) {
        const IniLine *line = ini.entry(key.name, dialect);
        QVariant value = line && g.chance(50) ? ini_value_as(key.kind, ini.value(*line)) : g.stored_value(key.kind);
        if (!value.isValid())
            value = key.default_value;
        settings.append({key.name, key.kind, value});
        values.append({key.name, value});
    }
    const QByteArray ours = ini_text_keeping(file, settings, dialect);
    const QByteArray theirs = qsettings.written(file, values);
    if (ours == theirs)
        return QString();
    return QStringLiteral("from %1\nthe program wrote %2\nQSettings wrote %3")
        .arg(shown(file), shown(ours), shown(theirs));
}

// One case in full, to look at a difference: the file, the save's values,
// the bytes after it, and what QSettings reads of both.
inline QString described(quint32 seed, const IniDialect &dialect)
{
    Generator g(seed);
    const RandomFile f = g.file();
    const QByteArray before = f.bytes();
    QStringList changed;
    const QList<IniSetting> settings = random_settings(g, before, dialect, changed);
    const QByteArray after = ini_text_keeping(before, settings, dialect);
    QSettingsReader qsettings;
    QString out =
        QStringLiteral("before:\n%1\nchanged: %2\nafter:\n%3\n").arg(shown(before), changed.join(u' '), shown(after));
    for (const QByteArray &file : {before, after}) {
        out += QStringLiteral("QSettings reads:\n");
        for (const auto &entry : qsettings.read(without_mark(file)))
            out += QStringLiteral("  %1 = %2\n").arg(entry.first, shown(entry.second));
    }
    return out;
}

// Runs `cases` seeded cases of each check and returns the first few
// differences (empty: none); `counts` gets the number of comparisons made.
struct Outcome
{
    QStringList differences;
    int files_read = 0;
    int files_written = 0;
    int qsettings_form_files = 0;
    int runs_on_files = 0;
};

inline Outcome run(quint32 seed, int cases, const IniDialect &dialect, int keep = 5)
{
    Outcome outcome;
    QSettingsReader qsettings;
    for (int i = 0; i < cases; ++i) {
        Generator g(seed + quint32(i));
        const RandomFile f = g.file();
        bool runs = false;
        for (const LineMeaning &line : f.lines)
            runs = runs || runs_on(line.bytes, !line.line_end.isEmpty());
        outcome.runs_on_files += runs ? 1 : 0;
        const QString read = reading_differences(f, dialect, qsettings);
        ++outcome.files_read;
        const QString written = writing_differences(g, f, dialect, qsettings);
        ++outcome.files_written;
        const QString form = qsettings_form_differences(g, dialect, qsettings);
        ++outcome.qsettings_form_files;
        for (const QString &difference : {read, written, form})
            if (!difference.isEmpty() && outcome.differences.size() < keep)
                outcome.differences.append(QStringLiteral("case %1 (seed %2), file %3:\n%4")
                                               .arg(i)
                                               .arg(seed + quint32(i))
                                               .arg(shown(f.bytes()), difference));
    }
    return outcome;
}

} // namespace ini_differential
