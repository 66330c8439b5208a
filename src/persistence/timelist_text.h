#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTime>

// A line of "timelist" as a time of day: "hh:mm:ss", or "hh:mm" (the form
// people type) as hh:mm:00. Anything else is an invalid time.
QTime time_from_line(const QString &line);
QTime time_from_line(const QByteArray &line);

// One line of "timelist" as it stands in the file: its bytes and the line end
// after them ("\n", "\r\n", "\r", or "" for a last line without one).
struct TimelistLine
{
    QByteArray text;
    QByteArray end;
    bool operator==(const TimelistLine &other) const
    {
        return text == other.text && end == other.end;
    }
};

// The file cut into lines: LF, CRLF and a lone CR each end a line. Nothing is
// decoded, so a line in any encoding, with NUL bytes or of any length, comes
// back byte for byte.
QList<TimelistLine> split_timelist(const QByteArray &file);

// How the bytes of "timelist" are text: as they stand (ASCII times, notes in
// any encoding), or led by a byte order mark: UTF-8, or UTF-16 (Windows
// Notepad's "Unicode") in either byte order.
enum class TimelistEncoding { Bytes, Utf8Bom, Utf16Le, Utf16Be };

// The encoding of a file's bytes. A UTF-16 mark on a file of an odd number
// of bytes is no UTF-16 text: such a file is read as bytes.
TimelistEncoding timelist_encoding_of(const QByteArray &file);

// The file's text as the lines are cut from it: the bytes after a UTF-8 byte
// order mark; for UTF-16, every code unit after the mark as UTF-8 (a surrogate
// pair as one character, a lone surrogate on its own), so that times and line
// ends are the same bytes in every encoding. timelist_file_text gives back the
// file byte for byte: timelist_file_text(timelist_text_of(f, e), e) == f.
QByteArray timelist_text_of(const QByteArray &file, TimelistEncoding encoding);
QByteArray timelist_file_text(const QByteArray &text, TimelistEncoding encoding);

// The times of the lines, one entry per line (invalid for a line that is no
// time), the form the program holds the list in.
QList<QTime> times_of(const QList<TimelistLine> &lines);

// What a text file of this system ends its lines with: CR LF on Windows, LF
// elsewhere; a time list without line ends of its own gets these.
QByteArray native_line_end();

// The file that holds `times` in place of the list read as `lines`. Every
// line that is no time stays where it was, byte for byte, with its own line
// end; the valid times fill the places of the time lines in order, a line
// keeping its own text while its time is unchanged; times beyond those places
// follow at the end, as "hh:mm:ss" with the file's first line end (the
// system's in a file without one); time lines beyond the times are dropped. Unchanged times
// give back the file as it was read.
QByteArray timelist_file_bytes(const QList<QTime> &times, const QList<TimelistLine> &lines);
