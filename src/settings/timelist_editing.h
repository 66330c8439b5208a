// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QTime>

#include "persistence/timelist_text.h"

// The settings page's reminder-time list works on the lines of "timelist" as
// they were read, so that an edit changes only the lines of the time it
// concerns: every note, every other time in the form it was typed, and every
// line end stay as they were.

// The listed times, sorted, each once (a time listed twice rings once).
QList<QTime> listed_times(const QList<FileLine> &lines);

// `time` added as a line "hh:mm:ss": after the last time line not later than
// it, or before the first time line, or at the end of a file without any. A
// time already listed leaves the lines as they are.
QList<FileLine> lines_with_time_added(const QList<FileLine> &lines, QTime time);

// Every line holding `time` dropped (also one written as "hh:mm").
QList<FileLine> lines_with_time_removed(const QList<FileLine> &lines, QTime time);

// The first line holding `from` now holds `to`, in its place and with its line
// end; further lines of `from` are dropped. When `to` is listed already, `from`
// is only removed.
QList<FileLine> lines_with_time_changed(const QList<FileLine> &lines, QTime from, QTime to);

// The time typed into the page's field, "hh:mm:ss" or "hh:mm" with one or two
// digits each and the blanks of its mask left out: "9:30" is 09:30:00.
// Invalid for anything else.
QTime time_from_field(const QString &text);

// The first listed time after `now` today; invalid when none is left.
QTime next_listed_time(const QList<QTime> &times, QTime now);
