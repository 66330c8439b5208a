#include "persistence/config_text.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimmed_blanks(const QByteArray &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && is_blank(text.at(from)))
        ++from;
    while (to > from && is_blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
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

// Reads a value the way QSettings reads its own INI values: backslash escapes,
// double quotes around parts, items split at commas outside quotes, blanks
// after a comma and before an unquoted one dropped. `quotes_closed` tells
// whether every quote found its closing one; `utf8` whether the text was
// valid UTF-8; `foreign` whether it holds an escape QSettings never writes.
QStringList qsettings_items(const QByteArray &raw, bool &quotes_closed, bool &utf8, bool &foreign)
{
    QStringList items;
    QString current;
    QByteArray pending; // UTF-8 bytes not yet decoded
    bool in_quotes = false;
    bool current_quoted = false;
    qsizetype keep_from = 0; // unquoted trailing blanks before this index are kept
    utf8 = true;
    foreign = false;
    const auto decode_pending = [&] {
        if (pending.isEmpty())
            return;
        // U+FEFF first in a piece (after '=', a quote, a comma or an escape)
        // is a character of the text, not a mark to skip.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        current += QString(decoder.decode(pending));
        if (decoder.hasError())
            utf8 = false;
        pending.clear();
    };
    const auto chop_blanks = [&] {
        decode_pending();
        qsizetype end = current.size();
        while (end > keep_from && (current.at(end - 1) == QLatin1Char(' ') || current.at(end - 1) == QLatin1Char('\t')))
            --end;
        current.truncate(end);
    };
    const auto add_char = [&](char16_t c) {
        decode_pending();
        current += QChar(c);
        keep_from = current.size();
    };
    qsizetype i = 0;
    const auto skip_blanks = [&] {
        while (i < raw.size() && is_blank(raw.at(i)))
            ++i;
    };
    skip_blanks();
    while (i < raw.size()) {
        const char c = raw.at(i);
        if (c == '\\') {
            ++i;
            if (i >= raw.size())
                break;
            const char e = raw.at(i++);
            // The escapes QSettings reads; \x and octal ones below.
            static const char simple[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                             {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                             {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            const auto known =
                std::find_if(std::begin(simple), std::end(simple), [e](const char(&pair)[2]) { return pair[0] == e; });
            if (known != std::end(simple)) {
                add_char(char16_t((*known)[1]));
                continue;
            }
            if (e == 'x') {
                if (i >= raw.size() || hex_value(raw.at(i)) < 0) {
                    foreign = true; // QSettings drops it
                    continue;
                }
                char16_t value = 0;
                while (i < raw.size() && hex_value(raw.at(i)) >= 0)
                    value = char16_t((value << 4) + hex_value(raw.at(i++)));
                add_char(value);
            } else if (e >= '0' && e <= '7') {
                char16_t value = char16_t(e - '0');
                while (i < raw.size() && raw.at(i) >= '0' && raw.at(i) <= '7')
                    value = char16_t((value << 3) + (raw.at(i++) - '0'));
                add_char(value);
            } else {
                foreign = true; // QSettings drops it
                decode_pending();
                keep_from = current.size();
            }
        } else if (c == '"') {
            ++i;
            current_quoted = true;
            in_quotes = !in_quotes;
            if (!in_quotes)
                skip_blanks();
            decode_pending();
            keep_from = current.size();
        } else if (c == ',' && !in_quotes) {
            if (!current_quoted)
                chop_blanks();
            else
                decode_pending();
            items.append(current);
            current.clear();
            keep_from = 0;
            current_quoted = false;
            ++i;
            skip_blanks();
        } else {
            pending += c;
            ++i;
        }
    }
    if (!current_quoted)
        chop_blanks();
    else
        decode_pending();
    items.append(current);
    quotes_closed = !in_quotes;
    return items;
}

// UTF-8 as text, a U+FEFF at its start included (QString::fromUtf8 drops it).
QString utf8_text(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

bool valid_utf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

// QSettings' own markers at the start of a stored text.
enum class Marker { None, Invalid, Unreadable, DoubledAt, ByteArray, String };

Marker marker_of(const QString &text)
{
    if (!text.startsWith(QLatin1Char('@')))
        return Marker::None;
    if (text.startsWith(QLatin1String("@@")))
        return Marker::DoubledAt;
    if (text.endsWith(QLatin1Char(')'))) {
        if (text == QLatin1String("@Invalid()"))
            return Marker::Invalid;
        if (text.startsWith(QLatin1String("@ByteArray(")))
            return Marker::ByteArray;
        if (text.startsWith(QLatin1String("@String(")))
            return Marker::String;
        for (const char *form : {"@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("})
            if (text.startsWith(QLatin1String(form)))
                return Marker::Unreadable;
    }
    return Marker::None;
}

// One stored item, markers undone; nothing when it holds no text.
std::optional<QString> unmarked(const QString &item)
{
    switch (marker_of(item)) {
    case Marker::None:
        return item;
    case Marker::DoubledAt:
        return item.mid(1);
    case Marker::ByteArray:
        return utf8_text(item.mid(11).chopped(1).toLatin1());
    case Marker::String:
        return item.mid(8).chopped(1);
    case Marker::Invalid:
    case Marker::Unreadable:
        break;
    }
    return std::nullopt;
}

// A stored value split into its items as QSettings reads it, with what the
// split found (see qsettings_items); nothing for bytes that are no UTF-8.
struct StoredItems
{
    QStringList items;
    bool quotes_closed = true;
    bool utf8 = true;
    bool foreign = false;
};

std::optional<StoredItems> stored_items(const QByteArray &stored)
{
    if (!valid_utf8(stored))
        return std::nullopt;
    StoredItems split;
    split.items = qsettings_items(stored, split.quotes_closed, split.utf8, split.foreign);
    return split;
}

// A single text. In the stored form QSettings writes (one item, quotes
// closed, only its own escapes) it is read as QSettings reads it; anything
// else, a text with a bare comma, an open quote or a backslash of a Windows
// path, is taken as the user wrote it.
QVariant stored_text(const QByteArray &stored)
{
    const std::optional<StoredItems> split = stored_items(stored);
    if (!split)
        return QVariant();
    if (split->items.size() != 1 || !split->quotes_closed || split->foreign)
        return utf8_text(stored);
    if (!split->utf8)
        return QVariant(); // an escape made an invalid sequence
    const std::optional<QString> text = unmarked(split->items.first());
    if (!text)
        return QVariant();
    return *text;
}

// A line cut at its comment as QSettings cuts it: at the first ';' outside
// double quotes, where a backslash hides the character after it from the
// search. (A quote left open keeps the rest of the line, with any ';'.)
QByteArray without_comment(const QByteArray &line)
{
    bool in_quotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '\\')
            ++i;
        else if (c == '"')
            in_quotes = !in_quotes;
        else if (c == ';' && !in_quotes)
            return line.left(i);
    }
    return line;
}

// A file saved as UTF-16 (Windows Notepad's "Unicode"), with its mark or
// without (an INI file starts with an ASCII character), as UTF-8.
QByteArray as_utf8(const QByteArray &file)
{
    std::optional<QStringConverter::Encoding> utf16;
    if (file.startsWith("\xff\xfe") || (file.size() >= 2 && file.at(0) != 0 && file.at(1) == 0))
        utf16 = QStringConverter::Utf16LE;
    else if (file.startsWith("\xfe\xff") || (file.size() >= 2 && file.at(0) == 0 && file.at(1) != 0))
        utf16 = QStringConverter::Utf16BE;
    if (!utf16)
        return file;
    QStringDecoder decoder(*utf16); // drops the mark
    return QString(decoder.decode(file)).toUtf8();
}

} // namespace

QHash<QString, QByteArray> ini_top_level_values(const QByteArray &file)
{
    QHash<QString, QByteArray> values;
    const QByteArray utf8 = as_utf8(file);
    QByteArrayView text(utf8);
    if (text.startsWith("\xef\xbb\xbf"))
        text = text.sliced(3);
    bool top_level = true;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != '\n' && text.at(end) != '\r')
            ++end;
        const QByteArray line = trimmed_blanks(text.sliced(start, end - start).toByteArray());
        if (end < text.size() && text.at(end) == '\r' && end + 1 < text.size() && text.at(end + 1) == '\n')
            ++end;
        start = end + 1;
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            top_level = line == "[General]";
            continue;
        }
        const QByteArray setting = without_comment(line);
        const qsizetype equals = setting.indexOf('=');
        if (!top_level || equals <= 0)
            continue;
        const QByteArray key = trimmed_blanks(setting.left(equals));
        values.insert(QString::fromLatin1(key), trimmed_blanks(setting.mid(equals + 1)));
    }
    return values;
}

QVariant ini_value_as(ConfigKind kind, const QByteArray &stored)
{
    switch (kind) {
    case ConfigKind::Text:
    case ConfigKind::DateTime:
        return stored_text(stored);
    case ConfigKind::Boolean: {
        const QVariant text = stored_text(stored);
        if (!text.isValid())
            return QVariant();
        return QVariant(text.toString()).toBool(); // any text but "", "0" and "false" is true
    }
    case ConfigKind::Integer: {
        const QVariant text = stored_text(stored);
        bool ok = false;
        const int value = text.toString().trimmed().toInt(&ok);
        if (!text.isValid() || !ok)
            return QVariant();
        return value;
    }
    case ConfigKind::TextList: {
        const std::optional<StoredItems> split = stored_items(stored);
        if (!split || !split->utf8)
            return QVariant();
        if (split->items.size() == 1 && marker_of(split->items.first()) == Marker::Invalid)
            return QStringList(); // how QSettings stores an empty list
        QStringList list;
        for (const QString &item : split->items) {
            const std::optional<QString> text = unmarked(item);
            if (!text)
                return QVariant();
            list.append(*text);
        }
        return list;
    }
    }
    return QVariant();
}
