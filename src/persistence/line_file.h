// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

#include "persistence/line_file_text.h"

class QFile;

// A file of lines the program keeps for the user ("timelist"; any file of one
// entry per line is kept the same way), as the program last read or wrote
// it. Its lines keep their bytes and line ends; its encoding is decided when
// the program reads bytes that are not its own, and every write keeps it. A
// file that exists and could not be read is never written over until a read
// succeeds. A write replaces the file only while the file still holds the
// bytes the new lines were made from and no other program has it open for
// writing; the caller reads it again and makes its change anew otherwise.
struct LineFile
{
    LineFile(QString name, LineParser is_entry);

    QString name;
    LineParser is_entry;
    TextEncoding encoding = TextEncoding::Bytes;
    // The lines as the program holds them, and the file's bytes and stamp
    // (size and times; empty: no file) as last read or written.
    QList<FileLine> lines;
    QByteArray bytes;
    QString stamp;
    bool unreadable = false;
    QFileDevice::FileError read_error = QFileDevice::NoError;
    // The file a write replaced while another program wrote into it after
    // all (it opened it in the moment between the check and the
    // replacement), held open: what that program leaves in it is read once it
    // is done, and the change made again on it.
    std::shared_ptr<QFile> overtaken;
};

// The file's size, modification and status change times; empty when there
// is no file.
QString file_stamp(const QString &name);

// Reads the whole file into `file` (lines, bytes, stamp; the encoding is
// kept when the bytes are those last read or written, decided from them
// otherwise). On failure `file` keeps its lines, is marked unreadable and
// takes the file's stamp, so that only a new change brings a new try.
QFileDevice::FileError read_line_file(LineFile &file);

// How the file on disk stands against what `file` holds. A touch (a new
// stamp, the same bytes) takes the new stamp and is no change. The bytes are
// looked at only when the stamp changed, or with `look_at_bytes` (a change
// within the stamp's resolution).
enum class DiskChange { None, Changed, Gone };
DiskChange line_file_change(LineFile &file, bool look_at_bytes = false);

// Whether some process (this one included) has the file open for writing:
// on Linux the open files of every process this user may look at, on Windows
// whether the file can be opened with others allowed to read only.
bool open_for_writing(const QString &name);

// Whether another program may be between the steps of its write: it holds
// the file (or the overtaken one) open for writing, or changed it less than
// `settle_ms` ago (0: whatever the time). A touch is taken as line_file_change
// takes it.
bool line_file_busy(LineFile &file, int settle_ms);

// What a write of the lines came to.
enum class ReplaceOutcome {
    Written,   // on disk whole; `file` holds it
    Raced,     // nothing written: the file changed or is being written
    Overtaken, // on disk whole, but another program wrote into the replaced file
    Failed,    // nothing written: `error` says why
};
struct Replaced
{
    ReplaceOutcome outcome = ReplaceOutcome::Failed;
    QFileDevice::FileError error = QFileDevice::NoError;
};

// `text` (the lines joined, as the program holds them) written over the file
// in the file's encoding, whole or not at all, through write_file_whole; only
// while the file holds `file.bytes` (no file, for an empty stamp) and nobody
// has it open for writing, checked once the new bytes are on disk, just
// before they replace it. Written and Overtaken leave `file` holding the new
// text.
Replaced replace_line_file(LineFile &file, const QByteArray &text);

// The lines another program left in the overtaken file, taken as the lines
// the program holds (in the encoding of those bytes); the file on disk stays
// what `file.bytes` says, so that the change made again replaces it. False,
// and nothing taken, without an overtaken file or when it cannot be read.
bool take_overtaken_lines(LineFile &file);

// Tests act in the moment between the check and the replacement (another
// program opening the file there). Null: nobody acts.
using ReplaceCheckedSeam = std::function<void(const QString &name)>;
void set_replace_checked_seam(ReplaceCheckedSeam seam);
