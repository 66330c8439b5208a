#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

// Every file the program keeps (the configuration, the time list, the login
// entry) is written through write_file_whole: a new file beside the old one,
// checked to the last byte, then renamed over it. A write that fails half-way
// leaves the old file as it was.

// What the storage under a file allows, as the test seam reports it.
struct WriteRoom
{
    bool can_create = true; // false: no new file can be made (a read-only folder)
    qint64 bytes = -1;      // bytes that fit before the disk is full; -1: no limit
};

// Tests put a full disk or a read-only folder under chosen files here, so that
// the failure paths run for an ordinary user without mounts. Null: the real
// storage decides. Takes the name as the caller passed it.
using WriteRoomSeam = std::function<WriteRoom(const QString &name)>;
void set_write_room_seam(WriteRoomSeam seam);

// Replaces `name` (relative names stay relative, so a folder whose name is
// not valid UTF-8 is no obstacle) with `bytes`, whole or not at all. Keeps the
// old file's permissions. NoError only when every byte reached the file.
QFileDevice::FileError write_file_whole(const QString &name, const QByteArray &bytes);
