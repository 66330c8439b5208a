// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

#include "countdown/countdowns.h"

// The lines of the file "countdowns", one countdown a line: its target first,
// "yyyy-MM-dd hh:mm:ss" (also "yyyy-MM-dd hh:mm" and "yyyy-MM-dd", read as
// the minute's or the day's first second), then its texts, each after a TAB:
// the bar's, the reminder's and the small text, taken as written (blanks
// included); a text left out or empty falls back to one that names the date.
// Any other line is a note and stays as it is. The lines come as the file's
// text in UTF-8 form (a UTF-16 file's too); in a file without a byte order
// mark a line's texts that are no UTF-8 are in the system's 8-bit encoding,
// as Notepad saves "ANSI" (GBK on a Chinese Windows).

// Turns the bytes of a line's texts into text and back, for a file without a
// byte order mark: UTF-8, else the system's 8-bit encoding.
struct LineTextCodec
{
    std::function<QString(const QByteArray &)> decode_8bit;
    std::function<QByteArray(const QString &)> encode_8bit;
};

// The system's 8-bit encoding (QString::fromLocal8Bit: the ANSI code page on
// Windows, UTF-8 on Linux).
LineTextCodec system_line_text_codec();

// A target as the file writes it, in local time; a time the clock skips
// (summer time begins) is the moment it reads after the skip. Invalid for
// anything else, blanks around it allowed.
QDateTime countdown_target_from_text(const QByteArray &text);

// The file's form of a target: "yyyy-MM-dd hh:mm:ss".
QByteArray countdown_target_text(const QDateTime &target);

// A line's texts: UTF-8 when they are, else in the codec's 8-bit encoding.
QString line_text(const QByteArray &bytes, const LineTextCodec &codec);
bool is_utf8(const QByteArray &bytes);

// The countdown a line holds, or none for a note.
std::optional<Countdown> countdown_from_line(const QByteArray &line, const LineTextCodec &codec);

// Whether a line holds a countdown: the file's LineParser.
bool is_countdown_line(const QByteArray &line);

// Whether a line that holds no countdown is worth a warning in the log: not
// blank and no "#" note.
bool is_unreadable_countdown_line(const QByteArray &line);

// The line the program writes for a countdown: its target in full, then its
// texts after TABs, none after the last text it has. A TAB or a line end
// inside a text would break the line: each becomes a blank. In UTF-8, or in
// the 8-bit encoding where `in_8bit` asks for it and every character has its
// form there.
QByteArray countdown_line(const Countdown &countdown, bool in_8bit, const LineTextCodec &codec);
