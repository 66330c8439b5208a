// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/countdowns_editing.h"

#include <optional>

namespace {

// The index of the first line holding `countdown`; -1 for none.
qsizetype line_of(const QList<FileLine> &lines, const Countdown &countdown, const LineTextCodec &codec)
{
    // Compares what the lines say, not their bytes: a line typed as "2030-01-01" is found by a
    // countdown whose target is that day's first second.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<Countdown> held = countdown_from_line(lines.at(i).text, codec);
        if (held && *held == countdown)
            return i;
    }
    return -1;
}

} // namespace

QList<Countdown> countdowns_of(const QList<FileLine> &lines, const LineTextCodec &codec)
{
    QList<Countdown> countdowns;
    for (const FileLine &line : lines) {
        if (const std::optional<Countdown> c = countdown_from_line(line.text, codec))
            countdowns.append(*c);
    }
    return countdowns;
}

bool lines_in_8bit(const QList<FileLine> &lines, TextEncoding encoding)
{
    if (encoding != TextEncoding::Bytes)
        return false;
    for (const FileLine &line : lines) {
        // ASCII is UTF-8 too, so a file of nothing but ASCII answers false and its new lines go in
        // as UTF-8.
        if (!is_utf8(line.text))
            return true;
    }
    return false;
}

QList<FileLine> lines_with_countdown_added(const QList<FileLine> &lines, const Countdown &countdown, bool in_8bit,
                                           const LineTextCodec &codec)
{
    // An invalid target has no text to write, and its line would be read back as a note.
    if (!countdown.target.isValid())
        return lines;
    qsizetype at = -1; // insert before this line
    qsizetype first_countdown_line = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<Countdown> held = countdown_from_line(lines.at(i).text, codec);
        if (!held)
            continue;
        if (first_countdown_line < 0)
            first_countdown_line = i;
        // Equal targets count as not later, so the new line goes after them. The loop runs to the
        // end because lines typed by hand need not be in order: with January, March, February and
        // a new mid-February target, `at` goes 1, 1, 3.
        if (!(countdown.target < held->target))
            at = i + 1;
    }
    if (at < 0)
        at = first_countdown_line >= 0 ? first_countdown_line : lines.size();
    QList<FileLine> out = lines;
    const QByteArray end = line_end_of(lines);
    // A last line without a line end gets one, so that the new line is a line
    // of its own.
    if (at == out.size() && !out.isEmpty() && out.last().end.isEmpty())
        out.last().end = end;
    out.insert(at, FileLine{countdown_line(countdown, in_8bit, codec), end});
    return out;
}

QList<FileLine> lines_with_countdown_removed(const QList<FileLine> &lines, const Countdown &countdown,
                                             const LineTextCodec &codec)
{
    const qsizetype at = line_of(lines, countdown, codec);
    if (at < 0)
        return lines;
    QList<FileLine> out = lines;
    // Of several equal lines just this one goes.
    out.removeAt(at);
    return out;
}

QList<FileLine> lines_with_countdown_changed(const QList<FileLine> &lines, const Countdown &from, const Countdown &to,
                                             bool in_8bit, const LineTextCodec &codec)
{
    const qsizetype at = line_of(lines, from, codec);
    // With `from` equal to `to`, a rewrite would still turn a short "2030-01-01" into the full
    // form, so the line is left as typed.
    if (at < 0 || !to.target.isValid() || from == to)
        return lines;
    QList<FileLine> out = lines;
    // The line does not move when its target changes, so the file may end up out of order.
    out[at].text = countdown_line(to, in_8bit, codec);
    return out;
}
