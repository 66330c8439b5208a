// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/config_text.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed_blanks(QByteArrayView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && is_blank(text.at(from)))
        ++from;
    while (to > from && is_blank(text.at(to - 1)))
        --to;
    return text.sliced(from, to - from);
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool is_octal(char c)
{
    return c >= '0' && c <= '7';
}

// A file saved as UTF-16 (Windows Notepad's "Unicode"), with its mark or
// without (an INI file starts with an ASCII character), as UTF-8.
std::optional<QByteArray> from_utf16(const QByteArray &file)
{
    std::optional<QStringConverter::Encoding> utf16;
    if (file.startsWith("\xff\xfe") || (file.size() >= 2 && file.at(0) != 0 && file.at(1) == 0))
        utf16 = QStringConverter::Utf16LE;
    else if (file.startsWith("\xfe\xff") || (file.size() >= 2 && file.at(0) == 0 && file.at(1) != 0))
        utf16 = QStringConverter::Utf16BE;
    if (!utf16)
        return std::nullopt;
    QStringDecoder decoder(*utf16); // drops the mark
    return QString(decoder.decode(file)).toUtf8();
}

// One line as QSettings' line reader sees it, from its first character that
// is no blank: it ends at a ';' outside double quotes (a comment follows),
// a backslash hides the character after it, and its key ends at its first
// '=' outside quotes.
struct LineScan
{
    qsizetype end = 0;
    qsizetype equals = -1;
    bool runs_on = false;
};

LineScan scan_line(QByteArrayView text, qsizetype from, qsizetype to)
{
    LineScan scan;
    bool in_quotes = false;
    for (qsizetype i = from; i < to; ++i) {
        const char c = text.at(i);
        if (c == '=') {
            if (!in_quotes && scan.equals < 0)
                scan.equals = i;
        } else if (c == '\\') {
            if (++i == to)
                scan.runs_on = true;
        } else if (c == '"') {
            in_quotes = !in_quotes;
        } else if (c == ';' && !in_quotes) {
            scan.end = i;
            return scan;
        }
    }
    scan.end = to;
    scan.runs_on = scan.runs_on || in_quotes;
    return scan;
}

// A key as QSettings reads it from a file: UTF-8, '\' for '/', %XX and
// %UXXXX for any character; a '%' that starts no such escape stays.
QString unescaped_key(QByteArrayView bytes)
{
    const QString decoded = QString::fromUtf8(bytes);
    QString key;
    qsizetype i = 0;
    while (i < decoded.size()) {
        const QChar c = decoded.at(i);
        if (c == QLatin1Char('\\')) {
            key += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != QLatin1Char('%') || i == decoded.size() - 1) {
            key += c;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        qsizetype digits = 2;
        if (decoded.at(first) == QLatin1Char('U')) {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code =
            first + digits <= decoded.size() ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            key += QLatin1Char('%');
            ++i;
            continue;
        }
        key += QChar(code);
        i = first + digits;
    }
    return key;
}

// A key as Windows' QSettings compares it: lower case when it has an upper
// case letter.
QString folded(const QString &key)
{
    for (const QChar c : key)
        if (c.isUpper())
            return key.toLower();
    return key;
}

// A value as QSettings splits and unescapes it: blanks after '=', after a
// comma and after a closing quote skipped; backslash escapes; double quotes
// around parts; items split at commas outside quotes; blanks at the end of an
// unquoted item dropped, up to the last escape. The text between escapes and
// quotes goes through one UTF-8 decoder, as QSettings does it; QSettings'
// decoder drops a U+FEFF that comes first, which a text and a list keep here
// (it is a character of the text, and the file QSettings writes holds it).
struct ValueScan
{
    QStringList items;
    bool list = false;       // a comma outside quotes
    bool quote_open = false; // a quote that the line does not close
    bool foreign = false;    // an escape QSettings never writes (and drops)
};

ValueScan scan_value(QByteArrayView raw, bool keep_initial_bom)
{
    static const char simple[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                     {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    ValueScan scan;
    QStringDecoder utf8(QStringDecoder::Utf8,
                        keep_initial_bom ? QStringDecoder::Flag::ConvertInitialBom : QStringDecoder::Flag::Default);
    QString current;
    qsizetype keep = 0; // blanks before this index stay
    bool in_quotes = false;
    bool quoted = false;
    bool chop_at_end = true;
    qsizetype i = 0;
    const qsizetype n = raw.size();
    const auto skip_blanks = [&] {
        while (i < n && is_blank(raw.at(i)))
            ++i;
    };
    const auto chop = [&] {
        qsizetype end = current.size();
        while (end > keep && (current.at(end - 1) == QLatin1Char(' ') || current.at(end - 1) == QLatin1Char('\t')))
            --end;
        current.truncate(end);
    };
    skip_blanks();
    while (i < n) {
        const char c = raw.at(i);
        if (c == '\\') {
            if (++i >= n) { // QSettings ends the value there
                scan.foreign = true;
                chop_at_end = false;
                break;
            }
            const char e = raw.at(i++);
            const char *known = nullptr;
            for (const auto &pair : simple)
                if (pair[0] == e)
                    known = pair;
            if (known) {
                current += QLatin1Char(known[1]);
            } else if ((e == 'x' && i < n && hex_value(raw.at(i)) >= 0) || is_octal(e)) {
                char16_t code = e == 'x' ? 0 : char16_t(e - '0');
                const int base = e == 'x' ? 16 : 8;
                while (i < n && (base == 16 ? hex_value(raw.at(i)) >= 0 : is_octal(raw.at(i))))
                    code = char16_t(code * base + hex_value(raw.at(i++)));
                current += QChar(code);
                if (i >= n) {
                    chop_at_end = false;
                    break;
                }
            } else {
                scan.foreign = true; // QSettings drops it
                if (e == 'x' && i >= n) {
                    chop_at_end = false;
                    break;
                }
            }
            keep = current.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            in_quotes = !in_quotes;
            if (!in_quotes) {
                skip_blanks();
                keep = current.size();
            }
        } else if (c == ',' && !in_quotes) {
            if (!quoted)
                chop();
            scan.items.append(current);
            scan.list = true;
            current.clear();
            keep = 0;
            quoted = false;
            ++i;
            skip_blanks();
        } else {
            qsizetype j = i + 1;
            while (j < n && raw.at(j) != '\\' && raw.at(j) != '"' && raw.at(j) != ',')
                ++j;
            current += utf8(raw.sliced(i, j - i));
            i = j;
        }
    }
    if (chop_at_end && !quoted)
        chop();
    scan.items.append(current);
    scan.quote_open = in_quotes;
    return scan;
}

bool valid_utf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

// The value as the user wrote it: UTF-8 without the blanks around it, a
// U+FEFF at its start included.
QString as_written(QByteArrayView raw)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(trimmed_blanks(raw));
}

// How many arguments QSettings finds in "@Rect(...)" and its kind, counting
// from the '(' at `open`.
qsizetype argument_count(const QString &text, qsizetype open)
{
    qsizetype count = 0;
    for (qsizetype i = open + 1; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char(')') || text.at(i) == QLatin1Char(' '))
            ++count;
    return count;
}

// One stored item as QSettings makes a variant of it: a text, the bytes of
// "@ByteArray(...)", nothing for "@Invalid()"; `no_text` for the forms that
// hold other types (which QSettings decodes and the program does not read).
QVariant item_variant(const QString &item, bool &no_text)
{
    no_text = false;
    if (!item.startsWith(QLatin1Char('@')))
        return item;
    if (item.endsWith(QLatin1Char(')'))) {
        if (item.startsWith(QLatin1String("@ByteArray(")))
            return item.mid(11).chopped(1).toLatin1();
        if (item.startsWith(QLatin1String("@String(")))
            return item.mid(8).chopped(1);
        if (item.startsWith(QLatin1String("@Variant(")) || item.startsWith(QLatin1String("@DateTime(")) ||
            (item.startsWith(QLatin1String("@Rect(")) && argument_count(item, 5) == 4) ||
            (item.startsWith(QLatin1String("@Size(")) && argument_count(item, 5) == 2) ||
            (item.startsWith(QLatin1String("@Point(")) && argument_count(item, 6) == 2)) {
            no_text = true;
            return QVariant();
        }
        if (item == QLatin1String("@Invalid()"))
            return QVariant();
    }
    if (item.startsWith(QLatin1String("@@")))
        return item.mid(1);
    return item;
}

// A list's items as QSettings makes them: with one item that starts with a
// single '@', every item is a variant of its own; otherwise "@@" is "@".
// Nothing when an item holds no text.
std::optional<QStringList> list_items(const QStringList &items)
{
    bool variants = false;
    for (const QString &item : items)
        variants = variants || (item.startsWith(QLatin1Char('@')) && !item.startsWith(QLatin1String("@@")));
    QStringList texts;
    for (const QString &item : items) {
        if (!variants) {
            texts.append(item.startsWith(QLatin1Char('@')) ? item.mid(1) : item);
            continue;
        }
        bool no_text = false;
        const QVariant value = item_variant(item, no_text);
        if (no_text || !value.isValid())
            return std::nullopt;
        texts.append(value.toString());
    }
    return texts;
}

} // namespace

IniDialect windows_ini_dialect()
{
    return IniDialect{true, true, QByteArrayLiteral("\r\n")};
}

IniDialect unix_ini_dialect()
{
    return IniDialect{false, false, QByteArrayLiteral("\n")};
}

IniDialect native_ini_dialect()
{
#ifdef Q_OS_WIN
    return windows_ini_dialect();
#else
    return unix_ini_dialect();
#endif
}

bool ini_key_is(const QString &file_key, const QString &key, const IniDialect &dialect)
{
    return dialect.keys_ignore_case ? folded(file_key) == key.toLower() : file_key == key;
}

QByteArray IniFile::value(const IniLine &line) const
{
    return text.mid(line.equals + 1, line.value_end - line.equals - 1);
}

const IniLine *IniFile::entry(const QString &key, const IniDialect &dialect) const
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const IniLine &line = lines.at(i);
        if (line.type == IniLine::Type::Key && line.top_level && ini_key_is(line.key, key, dialect))
            return &line;
    }
    return nullptr;
}

IniFile parsed_ini(const QByteArray &file)
{
    IniFile ini;
    const std::optional<QByteArray> utf8 = from_utf16(file);
    ini.from_utf16 = utf8.has_value();
    ini.text = utf8 ? *utf8 : file;
    const QByteArrayView text(ini.text);
    if (text.startsWith("\xef\xbb\xbf"))
        ini.body_start = 3;
    bool top_level = true; // keys before any section line are top-level ones
    qsizetype start = ini.body_start;
    while (start < text.size()) {
        IniLine line;
        line.start = start;
        qsizetype end = start;
        while (end < text.size() && text.at(end) != '\n' && text.at(end) != '\r')
            ++end;
        line.end = end;
        if (end < text.size())
            end += text.at(end) == '\r' && end + 1 < text.size() && text.at(end + 1) == '\n' ? 2 : 1;
        line.next = end;
        start = end;

        qsizetype first = line.start;
        while (first < line.end && is_blank(text.at(first)))
            ++first;
        if (first == line.end) {
            line.type = IniLine::Type::Blank;
        } else if (text.at(first) == ';') {
            line.type = IniLine::Type::Comment;
        } else {
            const LineScan scan = scan_line(text, first, line.end);
            line.runs_on = scan.runs_on;
            const QByteArrayView content = text.sliced(first, scan.end - first);
            if (content.startsWith('[')) {
                const qsizetype close = content.indexOf(']');
                // Trimmed of ASCII white space, as QSettings trims a section's name and a key.
                const QByteArrayView name = content.sliced(1, (close < 0 ? content.size() : close) - 1).trimmed();
                top_level = name.compare("general", Qt::CaseInsensitive) == 0;
                line.type = IniLine::Type::Section;
            } else if (scan.equals >= 0) {
                line.type = IniLine::Type::Key;
                line.key = unescaped_key(text.sliced(first, scan.equals - first).trimmed());
                line.equals = scan.equals;
                line.value_end = scan.end;
            }
        }
        line.top_level = top_level;
        ini.lines.append(line);
    }
    return ini;
}

QVariant ini_value_as(ConfigKind kind, const QByteArray &stored)
{
    if (!valid_utf8(stored))
        return QVariant();
    const ValueScan scan = scan_value(stored, kind != ConfigKind::Boolean && kind != ConfigKind::Integer);
    if (kind == ConfigKind::TextList) {
        if (scan.list) {
            const std::optional<QStringList> items = list_items(scan.items);
            return items ? QVariant(*items) : QVariant();
        }
        bool no_text = false;
        const QVariant item = item_variant(scan.items.first(), no_text);
        if (no_text)
            return QVariant();
        if (!item.isValid())
            return QStringList(); // how QSettings stores an empty list
        return QStringList{item.toString()};
    }
    if ((kind == ConfigKind::Text || kind == ConfigKind::DateTime) && (scan.list || scan.quote_open || scan.foreign))
        return as_written(stored);
    if (scan.list)
        return QVariant(); // a list is no single value
    bool no_text = false;
    const QVariant item = item_variant(scan.items.first(), no_text);
    if (no_text || !item.isValid())
        return QVariant();
    switch (kind) {
    case ConfigKind::Boolean:
        return item.toBool(); // any text but "", "0" and "false" in any case is true
    case ConfigKind::Integer: {
        bool ok = false;
        const int value = item.toInt(&ok);
        return ok ? QVariant(value) : QVariant();
    }
    case ConfigKind::Text:
    case ConfigKind::DateTime:
    case ConfigKind::TextList:
        break;
    }
    return item.toString();
}

bool is_integer_value(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}
