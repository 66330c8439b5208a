// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

// The bytes of a file of lines the program keeps for the user ("timelist"
// and any other file of one entry per line), kept as they were: every line
// with its own line end, the file's encoding as it was read. Nothing here
// knows what a line means; a LineParser says which lines are entries.

// Whether a line (its text without the line end, in the UTF-8 form below)
// is an entry of the file: a time for "timelist".
using LineParser = std::function<bool(const QByteArray &line)>;

// One line as it stands in the file: its bytes and the line end after them
// ("\n", "\r\n", "\r", or "" for a last line without one).
struct FileLine
{
    QByteArray text;
    QByteArray end;
    bool operator==(const FileLine &other) const
    {
        return text == other.text && end == other.end;
    }
};

// The text cut into lines: LF, CRLF and a lone CR each end a line. Nothing is
// decoded, so a line in any encoding, with NUL bytes or of any length, comes
// back byte for byte.
QList<FileLine> split_lines(const QByteArray &text);

// The text of the lines, each with its own line end, cut again by
// split_lines into the same lines. Where that cannot be byte for byte, a line
// end is added to, never taken from: a line ending in a lone CR before an
// empty line ending in LF would read back as one CR LF, so it ends in CR LF;
// a line without a line end that is not the last gets `missing_end`.
QByteArray join_lines(const QList<FileLine> &lines, const QByteArray &missing_end);

// What a text file of this system ends its lines with: CR LF on Windows, LF
// elsewhere.
QByteArray native_line_end();

// The line end a new line gets: the file's own (its first), else the system's.
QByteArray line_end_of(const QList<FileLine> &lines);

// How the bytes of a file are text: as they stand (ASCII entries, notes in
// any encoding), or led by a byte order mark: UTF-8, or UTF-16 (Windows
// Notepad's "Unicode") in either byte order.
enum class TextEncoding { Bytes, Utf8Bom, Utf16Le, Utf16Be };

// The encoding of a file's bytes as they are first read. A UTF-16 mark on a
// file of an odd number of bytes is no UTF-16 text; nor is one on a file
// whose bytes as they stand hold more entries than its UTF-16 reading does
// (a file of ASCII lines that happens to start with FF FE), so that such a
// file reads the same whatever its size after an edit.
TextEncoding text_encoding_of(const QByteArray &file, const LineParser &is_entry);

// The file's text as the lines are cut from it: the bytes after a UTF-8 byte
// order mark; for UTF-16, every code unit after the mark as UTF-8 (a surrogate
// pair as one character, a lone surrogate on its own), so that entries and
// line ends are the same bytes in every encoding. file_of_text gives back the
// file byte for byte: file_of_text(text_of_file(f, e), e) == f.
QByteArray text_of_file(const QByteArray &file, TextEncoding encoding);
QByteArray file_of_text(const QByteArray &text, TextEncoding encoding);
