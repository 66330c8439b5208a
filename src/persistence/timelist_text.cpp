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
    for (const char c : line)
        if ((c < '0' || c > '9') && c != ':')
            return QTime();
    return time_from_line(QString::fromLatin1(line));
}

QList<TimelistLine> split_timelist(const QByteArray &file)
{
    QList<TimelistLine> lines;
    qsizetype start = 0;
    const qsizetype size = file.size();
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
            if (next >= valid.size())
                continue; // the list got shorter
            const QTime now = valid.at(next++);
            out += now == was ? line.text : canonical(now);
        } else {
            out += line.text;
        }
        out += line.end;
        ends_open = line.end.isEmpty();
    }
    for (; next < valid.size(); ++next) {
        if (ends_open)
            out += new_line_end;
        out += canonical(valid.at(next)) + new_line_end;
        ends_open = false;
    }
    return out;
}
