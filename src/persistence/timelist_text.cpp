#include "persistence/timelist_text.h"

QTime time_from_line(const QString &line)
{
    const QTime full = QTime::fromString(line, QStringLiteral("hh:mm:ss"));
    if (full.isValid())
        return full;
    return QTime::fromString(line, QStringLiteral("hh:mm"));
}

QStringList timelist_file_lines(const QList<QTime> &times, const QStringList &lines)
{
    // Lines read from another list than the one held now (the list was
    // replaced since) say nothing about its entries.
    const bool kept = lines.size() == times.size();
    QStringList out;
    out.reserve(times.size());
    for (int i = 0; i < times.size(); ++i) {
        const QTime &time = times.at(i);
        if (time.isValid())
            out.append(time.toString(QStringLiteral("hh:mm:ss")));
        else
            out.append(kept ? lines.at(i) : QString());
    }
    return out;
}
