// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTime>

#include "persistence/line_file_text.h"

// A line of "timelist" as a time of day: "hh:mm:ss", or "hh:mm" (the form
// people type) as hh:mm:00. Anything else is an invalid time.
QTime time_from_line(const QString &line);
QTime time_from_line(const QByteArray &line);

// Whether a line of "timelist" is a time: the time list's LineParser.
bool is_time_line(const QByteArray &line);

// The encoding of "timelist"'s bytes as they are first read.
TextEncoding timelist_encoding_of(const QByteArray &file);

// The times of the lines, one entry per line (invalid for a line that is no
// time), the form the program holds the list in.
QList<QTime> times_of(const QList<FileLine> &lines);

// The file text that holds `times` in place of the list read as `lines`.
// Every line that is no time stays where it was, byte for byte, with its own
// line end; the valid times fill the places of the time lines in order, a line
// keeping its own text while its time is unchanged; times beyond those places
// follow at the end, as "hh:mm:ss" with the file's first line end (the
// system's in a file without one); time lines beyond the times are dropped.
// Unchanged times give back the text as it was read.
QByteArray timelist_file_bytes(const QList<QTime> &times, const QList<FileLine> &lines);
