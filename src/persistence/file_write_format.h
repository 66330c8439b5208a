// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

// The marks the file writes leave, so that a later start knows beyond doubt
// what it made itself and what a user wrote.

// The scratch file a write makes beside the file `base` (a name without its
// folder): "<base>.vorlix-new-" and the 16 lowercase hexadecimal digits of
// a random 64-bit number.
QByteArray scratch_name(const QByteArray &base, quint64 random);

// Whether `entry` is exactly such a name for `base`.
bool is_scratch_name(const QByteArray &entry, const QByteArray &base);

// A write into the old file itself (where no new file can take its place)
// keeps the old bytes until the new ones are on disk. It first puts the new
// content, whole, behind the old file's end as a record: a fixed header
// (a mark no text file holds, the old and the new size, the new content's
// SHA-256) and the new bytes, at in_place_record_offset. Only once that is
// on disk are the old bytes overwritten, and the file cut to the new size
// drops the record. A write stopped at any step leaves either the old file
// with an incomplete record behind it, or a complete record: the next start
// cuts the first back to the old file and finishes the second.
constexpr qint64 in_place_header_size = 72;

// Where the record begins: behind both the old bytes and the new ones, so
// that overwriting the front never reaches it.
qint64 in_place_record_offset(qint64 old_size, qint64 new_size);

// The header and the new bytes, as they are written at the offset.
QByteArray in_place_record(qint64 old_size, const QByteArray &new_bytes);

// What a file's bytes tell of a write in place that did not end.
struct InterruptedWrite
{
    enum class State {
        None,       // no record: the file is as a finished write or a user left it
        Incomplete, // the record was being written: the old file is whole in front of it
        Complete,   // the record is whole: the new content is known
    };
    State state = State::None;
    qint64 old_size = 0;
    QByteArray new_bytes; // Complete only
};

InterruptedWrite find_interrupted_write(const QByteArray &file);
