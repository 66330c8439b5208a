// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Every file the program keeps (the configuration, the time list, the login
// entry) is read through read_file_whole and written through write_file_whole: a new file beside the old one,
// checked to the last byte, synced, then renamed over it. A write that fails
// half-way leaves the old file as it was. Where no new file can take the old
// one's place (a folder the user may not write to, a file system that keeps
// no owner or ACL on a new file), the old file is written in place, through a
// record that a later start finishes or drops (file_write_format.h).

// What the storage under a file allows, as the test seam reports it.
struct WriteRoom
{
    bool can_create = true; // false: no new file can be made (a read-only folder)
    qint64 bytes = -1;      // bytes that fit before the disk is full; -1: no limit
    // false: a new file cannot take the old one's owner, group, ACL or
    // extended attributes (as on a file system that refuses them)
    bool keeps_attributes = true;
    // false: the old file itself cannot be opened for writing either (a
    // read-only file system); with can_create alone false, a folder the user
    // may not write to, whose files may be writable
    bool can_write_file = true;
};

// Tests put a full disk or a read-only folder under chosen files here, so that
// the failure paths run for an ordinary user without mounts. Null: the real
// storage decides. Takes the name as the caller passed it.
using WriteRoomSeam = std::function<WriteRoom(const QString &name)>;
void set_write_room_seam(WriteRoomSeam seam);

// Tests make the reads of chosen files fail here as an I/O error or a file of
// another user would, for any user (root reads every file whatever its mode).
// The seam gives the error for a name as the caller passed it; NoError, or no
// seam: the real file decides.
using ReadFailureSeam = std::function<QFileDevice::FileError(const QString &name)>;
void set_read_failure_seam(ReadFailureSeam seam);

// The whole of `name` into `bytes` (nothing on failure). NoError, or the error
// of the open or of the read.
QFileDevice::FileError read_file_whole(const QString &name, QByteArray &bytes);

// Tests see the steps that make a write last, in order: "made scratch",
// "sync file", "rename", "sync folder" for a new file; "write record", "sync record",
// "write in place", "sync file" for a write in place. Null: nobody looks.
using WriteStepSeam = std::function<void(const char *step)>;
void set_write_step_seam(WriteStepSeam seam);

// Replaces `name` (relative names stay relative, so a folder whose name is
// not valid UTF-8 is no obstacle) with `bytes`, whole or not at all.
// A chain of symbolic links is followed (at most max_link_hops links) and the
// file at its end written. A file that is read-only (no write permission bit,
// or not writable for this user) is refused with PermissionsError. The new
// file is made with the old one's permissions (so it is never readable by
// more users than the old), gets its owner, group, ACL and extended
// attributes (on Windows ReplaceFileW moves its attributes and security
// over), and is renamed over it. Where a new file cannot be made or cannot
// take those, the new bytes go into the old file itself, the old ones kept
// until the new ones are on disk; a write that fails there puts the old
// bytes back. NoError only when every byte reached the disk.
// `still_current`, when given, is asked once the new bytes are complete on
// disk, just before they take the old file's place: false leaves the old file
// as it is and gives AbortError (a caller that made the new bytes from the old
// ones sees there whether the old ones are still what it read).
QFileDevice::FileError write_file_whole(const QString &name, const QByteArray &bytes,
                                        const std::function<bool()> &still_current = {});

constexpr int max_link_hops = 40;

// The name of the file that `name` finally stands for, links followed (at
// most max_link_hops); empty for a chain longer than that or a link that
// cannot be read. A name that is no link is returned as it is.
QByteArray final_link_target(const QByteArray &name);

// A line for the log, of something done to the files before the main
// object (which writes the log) exists.
struct FileNote
{
    QString level; // "INFO", "WARNING"
    QString message;
};

// Scratch files that write_file_whole left beside `names` (and beside the
// files their links lead to) when the process was killed between the write
// and the rename: only names of exactly the form the writes give them
// (file_write_format.h), regular files of this user last modified at least
// scratch_age_ms before `started` (a write of another copy through a link
// is never that old), are removed. One INFO note per removed file.
QList<FileNote> remove_stale_scratch_files(const QStringList &names, const QDateTime &started);
constexpr qint64 scratch_age_ms = 60 * 1000;

// A write in place of `names` that the process did not end (killed, or the
// power gone) is ended: a complete record is written out as the new file, an
// incomplete one cut off, leaving the old file. One note per file mended.
QList<FileNote> finish_interrupted_writes(const QStringList &names);

// What the start does before the main object reads "config.ini" and
// "timelist": both of the above, the interrupted writes first.
QList<FileNote> clean_up_after_killed_copy(const QDateTime &started);
