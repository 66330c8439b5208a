// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// A message as the log writes it: control characters, which would break the
// one-line layout or drive a terminal that shows the log (ESC sequences), are
// written as escapes: "\x1B" for C0 and DEL, "\u0085" for C1 and the Unicode
// line and paragraph separators.
QString log_escaped(const QString &message);

// A line from a user's file as a log message names it: the UTF-8 it holds,
// every byte that is no UTF-8 as "\xHH", a backslash doubled, and at most
// `max_chars` characters, then "…" and the line's size in bytes.
QString log_quoted_line(const QByteArray &line, int max_chars = 80);
