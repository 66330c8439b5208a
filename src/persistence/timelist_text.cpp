/*
 * Turns the bytes of the time list file into lines and times and back, keeping every line that is
 * no time as it stands. A read goes through the encoding, the text, the lines and the times in
 * that order; a write merges the changed times into the lines of the last read, then restores the
 * mark and encoding. In between, UTF-16 is held as UTF-8, so splitter and parser look for the same
 * ASCII bytes in every file. Nothing is remembered here: the caller keeps lines and encoding and
 * must pass those of the same read.
 */
#include "persistence/timelist_text.h"

QTime time_from_line(const QString &line)
{
    const QTime full = QTime::fromString(line, QStringLiteral("hh:mm:ss"));
    if (full.isValid())
        return full;
    return QTime::fromString(line, QStringLiteral("hh:mm"));
}

QTime time_from_line(const QByteArray &line)
{
    // Longer lines are no time; a mebibyte of note is not worth a parse.
    if (line.size() < 5 || line.size() > 8)
        return QTime();
    // With only digits and colons let through, every byte is ASCII and the Latin-1 conversion
    // below is exact.
    for (const char c : line)
        if ((c < '0' || c > '9') && c != ':')
            return QTime();
    return time_from_line(QString::fromLatin1(line));
}

namespace {

const QByteArray utf8_mark = QByteArrayLiteral("\xef\xbb\xbf");

bool big_endian(TimelistEncoding encoding)
{
    return encoding == TimelistEncoding::Utf16Be;
}

// Takes surrogates too, which a strict encoder would refuse: a lone 0xD800 becomes ED A0 80, and
// timelist_file_text turns that back into the same unit.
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

} // namespace

TimelistEncoding timelist_encoding_of(const QByteArray &file)
{
    if (file.startsWith(utf8_mark))
        return TimelistEncoding::Utf8Bom;
    // An odd last byte would have no partner in the decoding loop and be lost at the next write,
    // hence the test for an even size.
    if (file.size() % 2 == 0 && file.startsWith("\xff\xfe"))
        return TimelistEncoding::Utf16Le;
    if (file.size() % 2 == 0 && file.startsWith("\xfe\xff"))
        return TimelistEncoding::Utf16Be;
    return TimelistEncoding::Bytes;
}

QByteArray timelist_text_of(const QByteArray &file, TimelistEncoding encoding)
{
    switch (encoding) {
    case TimelistEncoding::Bytes:
        return file;
    case TimelistEncoding::Utf8Bom:
        return file.mid(utf8_mark.size());
    case TimelistEncoding::Utf16Le:
    case TimelistEncoding::Utf16Be:
        break;
    }
    const bool big = big_endian(encoding);
    // Needs i + 1 inside the file. The uchar casts keep a byte such as 0xFF from widening to a
    // negative number and filling the high bits of the unit.
    const auto unit_at = [&file, big](qsizetype i) {
        const auto first = uchar(file.at(i));
        const auto second = uchar(file.at(i + 1));
        return char16_t(big ? (first << 8) | second : (second << 8) | first);
    };
    QByteArray text;
    text.reserve(file.size());
    // Starts behind the two bytes of the mark, which timelist_file_text writes anew.
    for (qsizetype i = 2; i + 1 < file.size(); i += 2) {
        const char16_t unit = unit_at(i);
        // A pair needs four bytes, so the second unit is looked at only if it lies within the
        // file. D83D DE00 becomes U+1F600, written as F0 9F 98 80.
        if (QChar::isHighSurrogate(unit) && i + 3 < file.size() && QChar::isLowSurrogate(unit_at(i + 2))) {
            append_utf8(text, QChar::surrogateToUcs4(unit, unit_at(i + 2)));
            i += 2;
        } else {
            append_utf8(text, unit);
        }
    }
    return text;
}

QByteArray timelist_file_text(const QByteArray &text, TimelistEncoding encoding)
{
    switch (encoding) {
    case TimelistEncoding::Bytes:
        return text;
    case TimelistEncoding::Utf8Bom:
        return utf8_mark + text;
    case TimelistEncoding::Utf16Le:
    case TimelistEncoding::Utf16Be:
        break;
    }
    const bool big = big_endian(encoding);
    QByteArray file;
    // An upper bound: an ASCII or stray byte grows to two bytes, and longer sequences take no more
    // room than before.
    file.reserve(2 + text.size() * 2);
    append_unit(file, 0xfeff, big);
    qsizetype i = 0;
    while (i < text.size()) {
        const auto lead = uchar(text.at(i));
        // The lead byte tells the length of its sequence; 0 marks a continuation byte (0x80 to
        // 0xBF) that stands where a lead should.
        const int length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
        bool whole = length > 0 && i + length <= text.size();
        for (int k = 1; whole && k < length; ++k)
            whole = (uchar(text.at(i + k)) & 0xc0) == 0x80;
        if (!whole) {
            // Never made by timelist_text_of: kept as a unit of its own.
            append_unit(file, lead, big);
            // Only one byte is passed, so the bytes after a broken lead are judged afresh: E2 41
            // at the end gives the units 00E2 and 0041.
            ++i;
            continue;
        }
        // The mask strips the length bits of the lead: for three bytes 0xFF >> 4 is 0x0F, so E4 BD
        // A0 starts with 4 and ends as 0x4F60.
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

QList<TimelistLine> split_timelist(const QByteArray &file)
{
    QList<TimelistLine> lines;
    qsizetype start = 0;
    const qsizetype size = file.size();
    // Runs only while bytes are left: an empty file has no lines, and a final line end adds no
    // empty one. "a\n" is one line, "a\n\nb" three.
    while (start < size) {
        qsizetype end = start;
        while (end < size && file.at(end) != '\n' && file.at(end) != '\r')
            ++end;
        TimelistLine line{file.mid(start, end - start), QByteArray()};
        if (end < size) {
            const bool crlf = file.at(end) == '\r' && end + 1 < size && file.at(end + 1) == '\n';
            line.end = file.mid(end, crlf ? 2 : 1);
            end += line.end.size();
        }
        lines.append(line);
        start = end;
    }
    return lines;
}

QList<QTime> times_of(const QList<TimelistLine> &lines)
{
    QList<QTime> times;
    times.reserve(lines.size());
    // Invalid times are kept as entries, because read_timelist_file uses one index for both lists.
    for (const TimelistLine &line : lines)
        times.append(time_from_line(line.text));
    return times;
}

QByteArray native_line_end()
{
#ifdef Q_OS_WIN
    return QByteArrayLiteral("\r\n");
#else
    return QByteArrayLiteral("\n");
#endif
}

QByteArray timelist_file_bytes(const QList<QTime> &times, const QList<TimelistLine> &lines)
{
    const auto canonical = [](QTime time) {
        return time.toString(QStringLiteral("hh:mm:ss")).toLatin1();
    };
    QByteArray new_line_end = native_line_end();
    for (const TimelistLine &line : lines) {
        if (!line.end.isEmpty()) {
            new_line_end = line.end;
            break;
        }
    }
    // Without lines read (no file yet), every entry is written, an invalid
    // one as an empty line, so that the file holds the list as it is.
    if (lines.isEmpty()) {
        QByteArray out;
        for (const QTime &time : times)
            out += (time.isValid() ? canonical(time) : QByteArray()) + new_line_end;
        return out;
    }
    // Invalid entries stand for lines that are no time, and those are copied from the lines
    // themselves; without them, the n-th valid time meets the n-th time line.
    QList<QTime> valid;
    for (const QTime &time : times)
        if (time.isValid())
            valid.append(time);
    QByteArray out;
    out.reserve(qsizetype(lines.size()) * 10);
    qsizetype next = 0;
    bool ends_open = false; // the last line written has no line end
    for (const TimelistLine &line : lines) {
        const QTime was = time_from_line(line.text);
        if (was.isValid()) {
            // The line goes together with its line end, and ends_open keeps describing the last
            // line really written.
            if (next >= valid.size())
                continue; // the list got shorter
            const QTime now = valid.at(next++);
            // A time typed as "07:30" stays so while it is still 07:30:00; changed to eight
            // o'clock, it becomes "08:00:00".
            out += now == was ? line.text : canonical(now);
        } else {
            out += line.text;
        }
        out += line.end;
        ends_open = line.end.isEmpty();
    }
    for (; next < valid.size(); ++next) {
        // Closes an open last line first, or the new time would be glued to it. "07:30\nnote" with
        // 12:00 added becomes "07:30\nnote\n12:00:00\n".
        if (ends_open)
            out += new_line_end;
        out += canonical(valid.at(next)) + new_line_end;
        ends_open = false;
    }
    return out;
}
