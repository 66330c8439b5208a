// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/timelist_editing.h"

#include <QStringList>

#include <algorithm>

namespace {

// Edits times held as lines of text, keeping the lines that hold no time. Each edit returns a new
// list, so a refused one gives back the lines it was given. Lines are matched by the time they
// parse to, not by their spelling, while times written here take the form hh:mm:ss.
QByteArray canonical(QTime time)
{
    return time.toString(QStringLiteral("hh:mm:ss")).toLatin1();
}

bool holds(const QList<FileLine> &lines, QTime time)
{
    return std::any_of(lines.begin(), lines.end(),
                       [time](const FileLine &line) { return time_from_line(line.text) == time; });
}

} // namespace

QList<QTime> listed_times(const QList<FileLine> &lines)
{
    QList<QTime> times;
    for (const FileLine &line : lines) {
        const QTime time = time_from_line(line.text);
        if (time.isValid())
            times.append(time);
    }
    // Sorted first, since std::unique drops only neighbouring duplicates.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

QList<FileLine> lines_with_time_added(const QList<FileLine> &lines, QTime time)
{
    if (!time.isValid() || holds(lines, time))
        return lines;
    qsizetype at = -1; // insert before this line
    qsizetype first_time_line = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QTime listed = time_from_line(lines.at(i).text);
        if (!listed.isValid())
            continue;
        if (first_time_line < 0)
            first_time_line = i;
        // The last earlier time decides, even in an unsorted list: 10:00:00 added to 09:00:00,
        // 12:00:00, 08:00:00 gets index 3, the end.
        if (listed < time)
            at = i + 1;
    }
    if (at < 0)
        at = first_time_line >= 0 ? first_time_line : lines.size();
    QList<FileLine> out = lines;
    const QByteArray end = line_end_of(lines);
    // A last line without a line end gets one, so that the new line is a line
    // of its own.
    if (at == out.size() && !out.isEmpty() && out.last().end.isEmpty())
        out.last().end = end;
    out.insert(at, FileLine{canonical(time), end});
    return out;
}

QList<FileLine> lines_with_time_removed(const QList<FileLine> &lines, QTime time)
{
    QList<FileLine> out;
    for (const FileLine &line : lines)
        if (!time.isValid() || time_from_line(line.text) != time)
            out.append(line);
    return out;
}

QList<FileLine> lines_with_time_changed(const QList<FileLine> &lines, QTime from, QTime to)
{
    if (!from.isValid() || !to.isValid() || from == to || !holds(lines, from))
        return lines;
    // With `to` already listed, removing `from` is enough; rewriting it would list `to` twice.
    if (holds(lines, to))
        return lines_with_time_removed(lines, from);
    QList<FileLine> out;
    bool changed = false;
    for (const FileLine &line : lines) {
        if (time_from_line(line.text) != from) {
            out.append(line);
        } else if (!changed) {
            // The first match is rewritten in place with its own line end, and further matches are
            // dropped.
            out.append(FileLine{canonical(to), line.end});
            changed = true;
        }
    }
    return out;
}

QTime time_from_field(const QString &text)
{
    QString compact = text;
    // Unfilled places go first: "7 :30:__" becomes "7:30:", read as 07:30:00.
    compact.remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    const QStringList parts = compact.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return QTime();
    int values[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.isEmpty() && i == 2)
            continue; // seconds left out
        bool ok = false;
        values[i] = part.toInt(&ok);
        // toInt takes a sign, so "+5" is refused by the digit tests; an empty part fails `ok`
        // before at(0) is reached.
        if (!ok || part.size() > 2 || !part.at(0).isDigit() || !part.at(part.size() - 1).isDigit())
            return QTime();
    }
    // Ranges are left to QTime: 24:00 gives an invalid time.
    return QTime(values[0], values[1], values[2]);
}

// Invalid when no time is later than `now`; it does not wrap to the next day.
QTime next_listed_time(const QList<QTime> &times, QTime now)
{
    QTime next;
    for (const QTime &time : times)
        if (time.isValid() && time > now && (!next.isValid() || time < next))
            next = time;
    return next;
}
