// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/line_file_text.h"

#include <QChar>

namespace {

// Turns the raw bytes of a file of lines into UTF-8 text and into lines that keep their own line
// ends, and back again. On reading, text_encoding_of picks the encoding, text_of_file drops the
// mark and recodes, and split_lines cuts the result. On writing, join_lines and file_of_text undo
// this in reverse order. The text no longer shows which mark it had, so the caller has to keep the
// encoding found at reading and pass it to file_of_text.
const QByteArray utf8_mark = QByteArrayLiteral("\xef\xbb\xbf");

bool big_endian(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16Be;
}

// Surrogates are not refused: a lone 0xD800 goes out as the three bytes ED A0 80, which
// file_of_text turns back into the same unit.
void append_utf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xc0 | (c >> 6));
        out += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += char(0xe0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    } else {
        out += char(0xf0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3f));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    }
}

void append_unit(QByteArray &out, char16_t unit, bool big)
{
    const char high = char(unit >> 8);
    const char low = char(unit & 0xff);
    out += big ? high : low;
    out += big ? low : high;
}

// Calls is_entry unchecked, and an empty std::function throws when called, so text_encoding_of
// returns early when it has no parser.
qsizetype entries_in(const QByteArray &text, const LineParser &is_entry)
{
    qsizetype entries = 0;
    for (const FileLine &line : split_lines(text))
        if (is_entry(line.text))
            ++entries;
    return entries;
}

} // namespace

QList<FileLine> split_lines(const QByteArray &text)
{
    QList<FileLine> lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    // Text that ends in a line end gives no empty line after it: "a\n" is one line, "a\n\nb" is
    // three, and empty text is none.
    while (start < size) {
        qsizetype end = start;
        while (end < size && text.at(end) != '\n' && text.at(end) != '\r')
            ++end;
        FileLine line{text.mid(start, end - start), QByteArray()};
        if (end < size) {
            const bool crlf = text.at(end) == '\r' && end + 1 < size && text.at(end + 1) == '\n';
            line.end = text.mid(end, crlf ? 2 : 1);
            end += line.end.size();
        }
        lines.append(line);
        start = end;
    }
    return lines;
}

QByteArray join_lines(const QList<FileLine> &lines, const QByteArray &missing_end)
{
    QByteArray out;
    qsizetype size = 0;
    for (const FileLine &line : lines)
        size += line.text.size() + line.end.size() + 1;
    out.reserve(size);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const FileLine &line = lines.at(i);
        out += line.text;
        const bool last = i + 1 == lines.size();
        // Two lines with nothing between them would be read back as one, so a gap gets an end even
        // if missing_end is empty; the last line stays open.
        if (line.end.isEmpty()) {
            if (!last)
                out += missing_end.isEmpty() ? native_line_end() : missing_end;
            continue;
        }
        out += line.end;
        // Lines "a" with CR and "" with LF are written as a, CR, LF, LF, which split_lines cuts
        // into "a" with CR LF and "" with LF: still two lines.
        if (line.end == "\r" && !last) {
            const FileLine &next = lines.at(i + 1);
            if (next.text.isEmpty() && next.end.startsWith('\n'))
                out += '\n'; // "\r" then "\n" would be one line end
        }
    }
    return out;
}

QByteArray native_line_end()
{
#ifdef Q_OS_WIN
    return QByteArrayLiteral("\r\n");
#else
    return QByteArrayLiteral("\n");
#endif
}

QByteArray line_end_of(const QList<FileLine> &lines)
{
    for (const FileLine &line : lines)
        if (!line.end.isEmpty())
            return line.end;
    return native_line_end();
}

TextEncoding text_encoding_of(const QByteArray &file, const LineParser &is_entry)
{
    if (file.startsWith(utf8_mark))
        return TextEncoding::Utf8Bom;
    TextEncoding utf16 = TextEncoding::Bytes;
    if (file.size() % 2 == 0 && file.startsWith("\xff\xfe"))
        utf16 = TextEncoding::Utf16Le;
    else if (file.size() % 2 == 0 && file.startsWith("\xfe\xff"))
        utf16 = TextEncoding::Utf16Be;
    if (utf16 == TextEncoding::Bytes || !is_entry)
        return utf16;
    // A UTF-16 file's entries as bytes are cut by NUL bytes: they never count
    // more than in its own reading. A tie (no entries at all) keeps the mark.
    return entries_in(file, is_entry) > entries_in(text_of_file(file, utf16), is_entry) ? TextEncoding::Bytes : utf16;
}

QByteArray text_of_file(const QByteArray &file, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Bytes:
        return file;
    case TextEncoding::Utf8Bom:
        return file.mid(utf8_mark.size());
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        break;
    }
    const bool big = big_endian(encoding);
    const auto unit_at = [&file, big](qsizetype i) {
        const auto first = uchar(file.at(i));
        const auto second = uchar(file.at(i + 1));
        return char16_t(big ? (first << 8) | second : (second << 8) | first);
    };
    QByteArray text;
    text.reserve(file.size());
    // Starts behind the two bytes of the mark. text_encoding_of chooses UTF-16 just for even
    // sizes, so no odd byte is left over at the end.
    for (qsizetype i = 2; i + 1 < file.size(); i += 2) {
        const char16_t unit = unit_at(i);
        // The pair D83D DE00 becomes U+1F600 and four bytes of UTF-8; a half without its partner
        // falls to the other branch.
        if (QChar::isHighSurrogate(unit) && i + 3 < file.size() && QChar::isLowSurrogate(unit_at(i + 2))) {
            append_utf8(text, QChar::surrogateToUcs4(unit, unit_at(i + 2)));
            i += 2;
        } else {
            append_utf8(text, unit);
        }
    }
    return text;
}

QByteArray file_of_text(const QByteArray &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Bytes:
        return text;
    case TextEncoding::Utf8Bom:
        return utf8_mark + text;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        break;
    }
    const bool big = big_endian(encoding);
    QByteArray file;
    file.reserve(2 + text.size() * 2);
    append_unit(file, 0xfeff, big);
    qsizetype i = 0;
    while (i < text.size()) {
        const auto lead = uchar(text.at(i));
        // Length by lead byte; 0 marks a continuation byte (0x80 to 0xBF), which cannot start a
        // sequence.
        const int length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
        bool whole = length > 0 && i + length <= text.size();
        for (int k = 1; whole && k < length; ++k)
            whole = (uchar(text.at(i + k)) & 0xc0) == 0x80;
        if (!whole) {
            // Never made by text_of_file: kept as a unit of its own.
            append_unit(file, lead, big);
            ++i;
            continue;
        }
        // The shift leaves the payload bits of the lead byte: for E2 82 AC the mask is 0x0F, so c
        // runs 0x2, 0x82, 0x20AC.
        char32_t c = length == 1 ? lead : lead & (0xff >> (length + 1));
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (uchar(text.at(i + k)) & 0x3f);
        if (c >= 0x10000) {
            append_unit(file, QChar::highSurrogate(c), big);
            append_unit(file, QChar::lowSurrogate(c), big);
        } else {
            append_unit(file, char16_t(c), big);
        }
        i += length;
    }
    return file;
}
