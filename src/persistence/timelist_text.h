#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

// A line of "timelist" as a time of day: "hh:mm:ss", or "hh:mm" (the form
// people type) as hh:mm:00. Anything else is an invalid time.
QTime time_from_line(const QString &line);

// The lines that rewrite "timelist": every valid time as "hh:mm:ss"; an
// invalid entry as the line it was read from (`lines` parallel to `times`),
// so that nothing typed there is lost, or empty when there is no such line.
QStringList timelist_file_lines(const QList<QTime> &times, const QStringList &lines);
