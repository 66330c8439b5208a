#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>

// Every file the program keeps (the configuration, the time list, the login
// entry) is read through read_file_whole and written through write_file_whole: a new file beside the old one,
// checked to the last byte, synced, then renamed over it. A write that fails
// half-way leaves the old file as it was.

// What the storage under a file allows, as the test seam reports it.
struct WriteRoom
{
    bool can_create = true; // false: no new file can be made (a read-only folder)
    qint64 bytes = -1;      // bytes that fit before the disk is full; -1: no limit
    // false: a new file cannot take the old one's owner, group, ACL or
    // extended attributes (as on a file system that refuses them)
    bool keeps_attributes = true;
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

// Tests see the steps that make a write last ("sync file", "rename", "sync
// folder", "write in place"), in order. Null: nobody looks.
using WriteStepSeam = std::function<void(const char *step)>;
void set_write_step_seam(WriteStepSeam seam);

// Replaces `name` (relative names stay relative, so a folder whose name is
// not valid UTF-8 is no obstacle) with `bytes`, whole or not at all.
// A chain of symbolic links is followed (at most max_link_hops links) and the
// file at its end written. A file that is read-only (no write permission bit,
// or not writable for this user) is refused with PermissionsError. The old
// file's permissions, owner, group, ACL and extended attributes go to the new
// one before it is renamed over the old; where they cannot, the new bytes are
// written into the old file itself, after a copy of it that puts it back
// should that write fail. NoError only when every byte reached the disk.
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

// Scratch files that write_file_whole leaves beside `names` (and beside the
// files their links lead to) when the process is killed between the write and the
// rename, modified before `started`, are removed. Returns how many.
int remove_stale_scratch_files(const QStringList &names, const QDateTime &started);
