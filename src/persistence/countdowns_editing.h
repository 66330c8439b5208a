// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

#include "countdown/countdowns.h"
#include "persistence/countdowns_lines.h"
#include "persistence/line_file_text.h"

// The file "countdowns" edited on the lines as they were read, so that an
// edit changes only the line of the countdown it concerns: every note, every
// other countdown in the form it was typed, and every line end stay as they
// were.

// The countdowns of the lines, in the file's order.
QList<Countdown> countdowns_of(const QList<FileLine> &lines, const LineTextCodec &codec);

// Whether the texts of new lines go in the system's 8-bit encoding: in a file
// without a byte order mark that holds a line that is no UTF-8 (Notepad's
// "ANSI"), so that the file stays in one encoding.
bool lines_in_8bit(const QList<FileLine> &lines, TextEncoding encoding);

// `countdown` added as a line of its own: after the last countdown line whose
// target is not later, or before the first countdown line, or at the end of a
// file without any.
QList<FileLine> lines_with_countdown_added(const QList<FileLine> &lines, const Countdown &countdown, bool in_8bit,
                                           const LineTextCodec &codec);

// The first line holding `countdown` dropped, its line end with it.
QList<FileLine> lines_with_countdown_removed(const QList<FileLine> &lines, const Countdown &countdown,
                                             const LineTextCodec &codec);

// The first line holding `from` now holds `to`, in its place and with its line
// end. Lines without `from` stay as they are.
QList<FileLine> lines_with_countdown_changed(const QList<FileLine> &lines, const Countdown &from, const Countdown &to,
                                             bool in_8bit, const LineTextCodec &codec);
