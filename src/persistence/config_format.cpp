#include "persistence/config_format.h"

#include <QStringEncoder>
#include <QStringList>

#include <algorithm>

namespace {

#ifdef Q_OS_WIN
const QByteArray line_end = QByteArrayLiteral("\r\n");
#else
const QByteArray line_end = QByteArrayLiteral("\n");
#endif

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

QByteArray ini_text(const QList<QPair<QString, QVariant>> &top_level_values)
{
    QList<QPair<QString, QVariant>> sorted = top_level_values;
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](const QPair<QString, QVariant> &a, const QPair<QString, QVariant> &b) { return a.first < b.first; });
    QByteArray out = "[General]" + line_end;
    for (const auto &entry : std::as_const(sorted))
        out += escaped_key(entry.first) + '=' + ini_stored_value(entry.second) + line_end;
    return out;
}
