// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/config_format.h"

#include <QHash>
#include <QStringEncoder>
#include <QStringList>

#include <algorithm>

namespace {

char hex_digit_upper(uint value)
{
    return "0123456789ABCDEF"[value & 0xf];
}

bool is_hex_digit(uint c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A key as QSettings writes it: letters, digits, '_', '-' and '.' as they
// are, '/' as '\', anything else as %XX or %UXXXX.
QByteArray escaped_key(const QString &key)
{
    QByteArray out;
    for (const QChar qc : key) {
        const uint c = qc.unicode();
        if (c == '/') {
            out += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                   c == '.') {
            out += char(c);
        } else if (c <= 0xff) {
            out += '%';
            out += hex_digit_upper(c >> 4);
            out += hex_digit_upper(c);
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex_digit_upper(c >> shift);
        }
    }
    return out;
}

// A text as QSettings marks it before escaping: one holding a NUL as
// @String(...), one starting with '@' with the '@' doubled.
QString marked_text(const QString &text)
{
    if (text.contains(QChar(0)))
        return QStringLiteral("@String(") + text + QLatin1Char(')');
    if (text.startsWith(QLatin1Char('@')))
        return QLatin1Char('@') + text;
    return text;
}

// A marked text escaped as QSettings escapes it: C escapes for control
// characters, '"' and '\'; other characters as UTF-8; a hex digit right after
// a numeric escape escaped too, so that it does not join the number; quotes
// around a text holding ';', ',' or '=' or starting or ending with a blank.
void append_escaped(const QString &text, QByteArray &out)
{
    const bool raw_bytes = text.startsWith(QLatin1String("@ByteArray(")) ||
                           text.startsWith(QLatin1String("@Variant(")) || text.startsWith(QLatin1String("@DateTime("));
    // One encoder for the whole text, fed a code unit at a time, as QSettings
    // feeds it: a surrogate pair meets in its state.
    QStringEncoder to_utf8(QStringEncoder::Utf8);
    const qsizetype start = out.size();
    bool quoted = false;
    bool guard_hex = false;
    for (const QChar qc : text) {
        const uint c = qc.unicode();
        if (c == ';' || c == ',' || c == '=')
            quoted = true;
        if (guard_hex && is_hex_digit(c)) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        guard_hex = false;
        switch (c) {
        case 0:
            out += "\\0";
            guard_hex = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += char(c);
            break;
        default:
            if (c <= 0x1f || (c >= 0x7f && raw_bytes)) {
                out += "\\x" + QByteArray::number(c, 16);
                guard_hex = true;
            } else if (raw_bytes) {
                out += char(c);
            } else {
                out += QByteArray(to_utf8(QStringView(&qc, 1)));
            }
        }
    }
    if (quoted || (start < out.size() && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

} // namespace

QByteArray ini_stored_value(const QVariant &value)
{
    QByteArray out;
    if (value.metaType().id() == QMetaType::QStringList) {
        const QStringList items = value.toStringList();
        if (items.isEmpty())
            return QByteArrayLiteral("@Invalid()");
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0)
                out += ", ";
            append_escaped(marked_text(items.at(i)), out);
        }
        return out;
    }
    if (!value.isValid())
        return QByteArrayLiteral("@Invalid()");
    // bool, int and QString: their text, as QVariant gives it.
    append_escaped(marked_text(value.toString()), out);
    return out;
}

namespace {

QByteArray key_line(const QString &key, const QVariant &value, const QByteArray &line_end)
{
    return escaped_key(key) + '=' + ini_stored_value(value) + line_end;
}

// The file's own line end: that of its first line that has one.
QByteArray line_end_of(const IniFile &ini, const IniDialect &dialect)
{
    for (const IniLine &line : ini.lines)
        if (line.next > line.end)
            return ini.text.mid(line.end, line.next - line.end);
    return dialect.line_end;
}

// Where a key's value stands in its line: after '=' and its blanks, up to the
// blanks before a comment, or to the line's end. An empty value is written
// right after '='.
QPair<qsizetype, qsizetype> value_span(const IniFile &ini, const IniLine &line)
{
    qsizetype from = line.equals + 1;
    qsizetype to = line.value_end;
    while (from < to && (ini.text.at(from) == ' ' || ini.text.at(from) == '\t'))
        ++from;
    if (line.value_end < line.end)
        while (to > from && (ini.text.at(to - 1) == ' ' || ini.text.at(to - 1) == '\t'))
            --to;
    if (from == to)
        from = to = line.equals + 1;
    return {from, to};
}

} // namespace

QByteArray ini_text(const QList<QPair<QString, QVariant>> &top_level_values, const IniDialect &dialect)
{
    QList<QPair<QString, QVariant>> ordered = top_level_values;
    if (!dialect.keeps_key_order)
        std::stable_sort(
            ordered.begin(), ordered.end(),
            [](const QPair<QString, QVariant> &a, const QPair<QString, QVariant> &b) { return a.first < b.first; });
    QByteArray out = "[General]" + dialect.line_end;
    for (const auto &entry : std::as_const(ordered))
        out += key_line(entry.first, entry.second, dialect.line_end);
    return out;
}

QByteArray ini_text_keeping(const QByteArray &file, const QList<IniSetting> &settings, const IniDialect &dialect)
{
    const IniFile ini = parsed_ini(file);

    // The lines whose values change, and the keys that have no line.
    QHash<qsizetype, QByteArray> changed;
    QList<IniSetting> added;
    for (const IniSetting &setting : settings) {
        const IniLine *line = ini.entry(setting.key, dialect);
        if (!line)
            added.append(setting);
        else if (ini_value_as(setting.kind, ini.value(*line)) != setting.value)
            changed.insert(line - ini.lines.constData(), ini_stored_value(setting.value));
    }

    // Where the new lines go: after the line of the index they are filed
    // under (-1: the start of the file).
    qsizetype first_key = -1;
    qsizetype last_key = -1;
    qsizetype header = -1;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const IniLine &line = ini.lines.at(i);
        if (!line.top_level)
            continue;
        if (line.type == IniLine::Type::Key) {
            if (first_key < 0)
                first_key = i;
            last_key = i;
        } else if (line.type == IniLine::Type::Section && header < 0) {
            header = i;
        }
    }
    // Never after a line that QSettings would run on into the next one (a
    // quote left open): it would read the new line as part of that one. The
    // line before it is taken, within the section; a section line that runs
    // on leaves no place (-2).
    const auto settled = [&](qsizetype at) {
        while (at >= 0 && ini.lines.at(at).runs_on && !changed.contains(at)) {
            if (ini.lines.at(at).type == IniLine::Type::Section)
                return qsizetype(-2);
            --at;
        }
        return at;
    };
    QHash<qsizetype, QList<QByteArray>> after;
    if (!dialect.keeps_key_order)
        std::stable_sort(added.begin(), added.end(),
                         [](const IniSetting &a, const IniSetting &b) { return a.key < b.key; });
    QList<QByteArray> orphans; // keys for a new top-level section
    for (const IniSetting &setting : std::as_const(added)) {
        const QByteArray line = escaped_key(setting.key) + '=' + ini_stored_value(setting.value);
        qsizetype at = header;
        if (last_key < 0 && header < 0) {
            at = -2;
        } else if (dialect.keeps_key_order) {
            if (last_key >= 0)
                at = last_key;
        } else if (first_key >= 0) {
            // After the last key that sorts before it, or before the first.
            at = first_key - 1;
            for (qsizetype i = first_key; i <= last_key; ++i) {
                const IniLine &key_line = ini.lines.at(i);
                if (key_line.type == IniLine::Type::Key && key_line.top_level && key_line.key < setting.key)
                    at = i;
            }
        }
        at = at == -2 ? at : settled(at);
        if (at == -2)
            orphans.append(line);
        else
            after[at].append(line);
    }
    if (!orphans.isEmpty()) {
        // No top-level section to take them: QSettings writes that section
        // first, on Windows last, where it goes before the last section when
        // a line of that one runs on (QSettings would read the new section
        // into it). A blank line parts it from the rest.
        qsizetype at = -1;
        if (dialect.keeps_key_order) {
            at = ini.lines.size() - 1;
            qsizetype part = -1;
            for (qsizetype i = 0; i < ini.lines.size(); ++i)
                if (ini.lines.at(i).type == IniLine::Type::Section)
                    part = i;
            for (qsizetype i = qMax(part, qsizetype(0)); i < ini.lines.size(); ++i)
                if (ini.lines.at(i).runs_on)
                    at = qMax(part - 1, qsizetype(-1));
        }
        QList<QByteArray> lines;
        if (at >= 0 && ini.lines.at(at).type != IniLine::Type::Blank)
            lines.append(QByteArray());
        lines.append(QByteArrayLiteral("[General]"));
        lines += orphans;
        if (at + 1 < ini.lines.size() && ini.lines.at(at + 1).type != IniLine::Type::Blank)
            lines.append(QByteArray());
        QList<QByteArray> &block = after[at];
        block = lines + block;
    }

    // A new line ends as the line before it does (the first line's end at the
    // start of the file), so that no CR meets an LF it was not with.
    const QByteArray fallback = line_end_of(ini, dialect);
    const auto end_of = [&](qsizetype i) {
        if (i < 0 || i >= ini.lines.size() || ini.lines.at(i).next == ini.lines.at(i).end)
            return fallback;
        return ini.text.mid(ini.lines.at(i).end, ini.lines.at(i).next - ini.lines.at(i).end);
    };
    const auto inserted = [&](qsizetype at, const QByteArray &line_end) {
        QByteArray out;
        for (const QByteArray &line : after.value(at))
            out += line + line_end;
        return out;
    };

    QByteArray out = ini.text.left(ini.body_start);
    if (after.contains(-1))
        out += inserted(-1, end_of(0));
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const IniLine &line = ini.lines.at(i);
        const auto change = changed.constFind(i);
        if (change != changed.constEnd()) {
            const QPair<qsizetype, qsizetype> span = value_span(ini, line);
            out += ini.text.mid(line.start, span.first - line.start) + *change +
                   ini.text.mid(span.second, line.next - span.second);
        } else {
            out += ini.text.mid(line.start, line.next - line.start);
        }
        if (after.contains(i)) {
            if (line.next == line.end) // the file's last line, without a line end
                out += fallback;
            out += inserted(i, end_of(i));
        }
    }
    return out;
}
