// SPDX-License-Identifier: GPL-3.0-or-later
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

bool is_time_line(const QByteArray &line)
{
    return time_from_line(line).isValid();
}

TextEncoding timelist_encoding_of(const QByteArray &file)
{
    return text_encoding_of(file, is_time_line);
}

QList<QTime> times_of(const QList<FileLine> &lines)
{
    QList<QTime> times;
    times.reserve(lines.size());
    for (const FileLine &line : lines)
        times.append(time_from_line(line.text));
    return times;
}

QByteArray timelist_file_bytes(const QList<QTime> &times, const QList<FileLine> &lines)
{
    const auto canonical = [](QTime time) {
        return time.toString(QStringLiteral("hh:mm:ss")).toLatin1();
    };
    const QByteArray new_line_end = line_end_of(lines);
    QList<FileLine> out;
    // Without lines read (no file yet), every entry is written, an invalid
    // one as an empty line, so that the file holds the list as it is.
    if (lines.isEmpty()) {
        for (const QTime &time : times)
            out.append(FileLine{time.isValid() ? canonical(time) : QByteArray(), new_line_end});
        return join_lines(out, new_line_end);
    }
    QList<QTime> valid;
    for (const QTime &time : times)
        if (time.isValid())
            valid.append(time);
    out.reserve(lines.size());
    qsizetype next = 0;
    for (const FileLine &line : lines) {
        const QTime was = time_from_line(line.text);
        if (!was.isValid()) {
            out.append(line);
        } else if (next < valid.size()) {
            const QTime now = valid.at(next++);
            out.append(FileLine{now == was ? line.text : canonical(now), line.end});
        } // else: the list got shorter
    }
    // The lines after the last one get a line end of their own.
    if (next < valid.size() && !out.isEmpty() && out.last().end.isEmpty())
        out.last().end = new_line_end;
    for (; next < valid.size(); ++next)
        out.append(FileLine{canonical(valid.at(next)), new_line_end});
    return join_lines(out, new_line_end);
}
