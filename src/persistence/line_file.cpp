// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/line_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <utility>

#include "persistence/file_write.h"

#ifdef Q_OS_WIN
#include <QDir>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The function-local static is built on the first call. It starts empty, and an empty
// std::function throws when called, so replace_line_file tests it before each call.
ReplaceCheckedSeam &checked_seam()
{
    static ReplaceCheckedSeam seam;
    return seam;
}

// The state after the program itself put `text` on disk as `bytes`.
void take_written(LineFile &file, const QByteArray &text, const QByteArray &bytes)
{
    // The lines come from the unencoded text and the bytes from its encoded form, so the two agree
    // without decoding the file again. The encoding itself stays as it was.
    file.lines = split_lines(text);
    file.bytes = bytes;
    // Taken from disk after the write, so that the next line_file_change finds an equal stamp and
    // does not report the program's own write as a change.
    file.stamp = file_stamp(file.name);
    file.unreadable = false;
    file.read_error = QFileDevice::NoError;
}

#ifndef Q_OS_WIN

// Picks the process folders out of /proc and the descriptors out of an fd folder: "1234" passes,
// while "self", "." and ".." do not. An empty name is refused, since the loop alone would let it
// through.
bool all_digits(const char *name)
{
    if (!*name)
        return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9')
            return false;
    return true;
}

// Whether the open file `fd_name` of the process whose folder in /proc is
// `pid` was opened for writing, as its fdinfo says. One that cannot be told
// counts as writing: waiting is safer than writing over.
bool fd_writes(const char *pid, const char *fd_name)
{
    // Room for two directory names of 255 characters: 6 + 255 + 8 + 255 and the terminator make
    // 525.
    char path[600];
    std::snprintf(path, sizeof path, "/proc/%s/fdinfo/%s", pid, fd_name);
    const int info = ::open(path, O_RDONLY | O_CLOEXEC);
    if (info < 0)
        return true;
    // One byte is held back from the read for the terminator that strstr needs.
    char text[512];
    const ssize_t n = ::read(info, text, sizeof text - 1);
    ::close(info);
    if (n <= 0)
        return true;
    text[n] = '\0';
    const char *flags = std::strstr(text, "flags:");
    if (!flags)
        return true;
    // The kernel prints the flags in octal, and strtol skips the tab after the six characters of
    // "flags:". From "0100002" the mask O_ACCMODE leaves 2, O_RDWR, so the descriptor counts as
    // writing; "0100000" leaves O_RDONLY.
    const long mode = std::strtol(flags + 6, nullptr, 8);
    return (mode & O_ACCMODE) != O_RDONLY;
}

// Whether any process whose open files this user may see holds the file
// `device`/`inode` open for writing.
bool inode_open_for_writing(dev_t device, ino_t inode)
{
    DIR *proc = ::opendir("/proc");
    // Without /proc nobody can be seen writing, and the answer is no; line_file_busy then has just
    // the file's times to go by.
    if (!proc)
        return false;
    bool writing = false;
    while (!writing) {
        const dirent *process = ::readdir(proc);
        if (!process)
            break;
        if (!all_digits(process->d_name))
            continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/%s/fd", process->d_name);
        DIR *fds = ::opendir(path);
        if (!fds)
            continue; // another user's process, or one that just ended
        while (const dirent *fd = ::readdir(fds)) {
            if (!all_digits(fd->d_name))
                continue;
            struct stat info;
            // With flags 0 the link is followed to the open file itself, so a file that has since
            // lost its name is still found. A descriptor closed in the meantime fails here and is
            // skipped.
            if (::fstatat(::dirfd(fds), fd->d_name, &info, 0) != 0)
                continue;
            // Device and inode are compared, not paths, so another name for the same file matches
            // too. The fdinfo file is opened after a match, which spares that work for unrelated
            // descriptors.
            if (info.st_dev == device && info.st_ino == inode && fd_writes(process->d_name, fd->d_name)) {
                // The break leaves the inner loop alone; the flag ends the outer one, after this
                // folder has been closed.
                writing = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return writing;
}

// Reads with pread and an offset of its own, so the descriptor's position stays at the start. `ok`
// tells an empty file (true) from a failed read (false), as both give an empty array.
QByteArray read_all(int fd, bool &ok)
{
    ok = false;
    QByteArray content;
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return QByteArray();
        if (n == 0)
            break;
        content.append(buffer, n);
        offset += n;
    }
    ok = true;
    return content;
}

// The status change time is left out on purpose: a file that loses its name in a replacement gets
// a new one without anybody having written to it.
bool same_times(const struct stat &a, const struct stat &b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

#endif

} // namespace

LineFile::LineFile(QString name, LineParser is_entry) : name(std::move(name)), is_entry(std::move(is_entry)) {}

void set_replace_checked_seam(ReplaceCheckedSeam seam)
{
    checked_seam() = std::move(seam);
}

QString file_stamp(const QString &name)
{
    const QFileInfo info(name);
    if (!info.exists())
        return QString();
    // The times are cut to milliseconds, so two writes of equal size within one millisecond can
    // give the same stamp; `look_at_bytes` in line_file_change is for that case.
    return QStringLiteral("%1 %2 %3")
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.metadataChangeTime().toMSecsSinceEpoch());
}

QFileDevice::FileError read_line_file(LineFile &file)
{
    // The stamp before the bytes: a change while they are read shows as a
    // change at the next look.
    const QString stamp = file_stamp(file.name);
    QByteArray bytes;
    const QFileDevice::FileError code = read_file_whole(file.name, bytes);
    if (code != QFileDevice::NoError) {
        file.unreadable = true;
        file.read_error = code;
        file.stamp = stamp;
        return code;
    }
    file.overtaken.reset(); // what is on disk now is newer
    // Has to run before file.bytes is overwritten below, and before the lines are decoded with the
    // result. An empty file on the first read equals the initial empty bytes and so keeps
    // TextEncoding::Bytes.
    if (bytes != file.bytes)
        file.encoding = text_encoding_of(bytes, file.is_entry);
    file.unreadable = false;
    file.read_error = QFileDevice::NoError;
    file.lines = split_lines(text_of_file(bytes, file.encoding));
    file.bytes = bytes;
    file.stamp = stamp;
    return QFileDevice::NoError;
}

DiskChange line_file_change(LineFile &file, bool look_at_bytes)
{
    const QString stamp = file_stamp(file.name);
    // No file before and none now is no change, even when the bytes are asked for.
    if (stamp == file.stamp && (!look_at_bytes || stamp.isEmpty()))
        return DiskChange::None;
    // The old stamp is left in place, so Gone is reported at each look until the caller clears it.
    if (stamp.isEmpty())
        return DiskChange::Gone;
    QByteArray bytes;
    // An unreadable file skips the comparison: its bytes date from before the failure, and None on
    // a match would leave it marked unreadable with no new read. A read that fails here falls
    // through to Changed, so the caller's own read meets the error.
    if (!file.unreadable && read_file_whole(file.name, bytes) == QFileDevice::NoError && bytes == file.bytes) {
        file.stamp = stamp; // touched (a new mode, the same bytes written again)
        return DiskChange::None;
    }
    return DiskChange::Changed;
}

#ifdef Q_OS_WIN

bool open_for_writing(const QString &name)
{
    const std::wstring path = QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath()).toStdWString();
    // Refused while another handle may write: others may only read beside us.
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    // A sharing violation means that another handle stands in the way; other errors, a missing
    // file among them, count as not open for writing.
    if (handle == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    ::CloseHandle(handle);
    return false;
}

#else

bool open_for_writing(const QString &name)
{
    struct stat info;
    if (::stat(QFile::encodeName(name).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return inode_open_for_writing(info.st_dev, info.st_ino);
}

#endif

bool line_file_busy(LineFile &file, int settle_ms)
{
    // Taken before the scan of open files, which can take a while: a change made during it lies
    // after `now`, gives a negative age and still counts as recent.
    const QDateTime now = QDateTime::currentDateTime();
    if (open_for_writing(file.name))
        return true;
#ifndef Q_OS_WIN
    // The replaced file may have no name left, so it is examined through its open descriptor.
    if (file.overtaken) {
        struct stat info;
        if (::fstat(file.overtaken->handle(), &info) == 0 &&
            (inode_open_for_writing(info.st_dev, info.st_ino) ||
             QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec).addMSecs(info.st_mtim.tv_nsec / 1000000).msecsTo(now) <
                 settle_ms))
            return true;
    }
#endif
    // The program's own write, a file as it was or touched only, a file gone:
    // nothing to wait for; nor is something that is no file.
    if (settle_ms <= 0 || line_file_change(file) != DiskChange::Changed)
        return false;
    const QFileInfo info(file.name);
    // With a settle time of 200, a file changed 150 ms ago is busy and one changed 250 ms ago is
    // not.
    return info.isFile() && info.lastModified().msecsTo(now) < settle_ms;
}

Replaced replace_line_file(LineFile &file, const QByteArray &text)
{
    if (file.unreadable)
        return {ReplaceOutcome::Failed, file.read_error};
    const QByteArray bytes = file_of_text(text, file.encoding);
    // Read before take_written sets a new stamp; an empty one means the check must find no file at
    // all.
    const bool had_file = !file.stamp.isEmpty();
#ifdef Q_OS_WIN
    const auto still_as_read = [&file, had_file] {
        if (open_for_writing(file.name))
            return false;
        QByteArray now;
        const QFileDevice::FileError read = read_file_whole(file.name, now);
        const bool as_read = had_file ? read == QFileDevice::NoError && now == file.bytes : !QFile::exists(file.name);
        if (as_read && checked_seam())
            checked_seam()(file.name);
        return as_read;
    };
    const QFileDevice::FileError error = write_file_whole(file.name, bytes, still_as_read);
    if (error == QFileDevice::AbortError)
        return {ReplaceOutcome::Raced, error};
    if (error != QFileDevice::NoError)
        // A writer's handle refuses the replacement: a race, not a failure.
        return open_for_writing(file.name) ? Replaced{ReplaceOutcome::Raced, error}
                                           : Replaced{ReplaceOutcome::Failed, error};
    take_written(file, text, bytes);
    return {ReplaceOutcome::Written, QFileDevice::NoError};
#else
    // The old file stays open from the check on: should a program open it
    // for writing in the moment before the replacement, what it writes there
    // is not lost.
    int old_fd = -1;
    struct stat checked
    {
    };
    const auto still_as_read = [&] {
        // Drops the descriptor of an earlier check, should the check run more than once.
        if (old_fd >= 0)
            ::close(old_fd);
        old_fd = ::open(QFile::encodeName(file.name).constData(), O_RDONLY | O_CLOEXEC);
        // A missing file passes when none was expected. old_fd is then -1, and the outcome further
        // down is Written, as there is no old file to look after.
        if (old_fd < 0)
            return errno == ENOENT && !had_file;
        bool read = false;
        const QByteArray now = read_all(old_fd, read);
        // The order matters: fstat fills `checked` before its mode and inode are used. A file that
        // appeared where there was none fails through `had_file`.
        if (!read || !had_file || now != file.bytes || ::fstat(old_fd, &checked) != 0 || !S_ISREG(checked.st_mode) ||
            inode_open_for_writing(checked.st_dev, checked.st_ino))
            return false;
        if (checked_seam())
            checked_seam()(file.name);
        return true;
    };
    const QFileDevice::FileError error = write_file_whole(file.name, bytes, still_as_read);
    const auto close_old = [&old_fd] {
        if (old_fd >= 0)
            ::close(old_fd);
        old_fd = -1;
    };
    // A refusal by still_as_read comes back as AbortError, which sets a race apart from a real
    // write error.
    if (error == QFileDevice::AbortError) {
        close_old();
        return {ReplaceOutcome::Raced, error};
    }
    if (error != QFileDevice::NoError) {
        close_old();
        return {ReplaceOutcome::Failed, error};
    }
    take_written(file, text, bytes);
    struct stat now_on_disk;
    struct stat old_now;
    // Written in place (the same file): nothing was replaced.
    const bool replaced = old_fd >= 0 && ::stat(QFile::encodeName(file.name).constData(), &now_on_disk) == 0 &&
                          (now_on_disk.st_dev != checked.st_dev || now_on_disk.st_ino != checked.st_ino);
    // Two signs of a late writer: the old file's size or modification time moved since the check
    // (120 bytes then, 150 now), or somebody still has it open for writing. `replaced` comes first
    // because it implies that `checked` was filled.
    if (replaced && ::fstat(old_fd, &old_now) == 0 &&
        (!same_times(old_now, checked) || inode_open_for_writing(checked.st_dev, checked.st_ino))) {
        auto held = std::make_shared<QFile>();
        // From here the QFile owns the descriptor and closes it, so this return must not go
        // through close_old.
        if (held->open(old_fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            file.overtaken = std::move(held);
            return {ReplaceOutcome::Overtaken, QFileDevice::NoError};
        }
    }
    close_old();
    return {ReplaceOutcome::Written, QFileDevice::NoError};
#endif
}

bool take_overtaken_lines(LineFile &file)
{
    if (!file.overtaken)
        return false;
    // Emptied before the reading, so the overtaken file gets one try whatever comes of it; the
    // descriptor closes once the last owner lets go.
    const std::shared_ptr<QFile> held = std::exchange(file.overtaken, nullptr);
    if (!held->seek(0))
        return false;
    const QByteArray left = held->readAll();
    // readAll gives an empty array on failure too, so the error has to be asked for, or a failed
    // read would pass for a file with no lines.
    if (held->error() != QFileDevice::NoError)
        return false;
    file.encoding = text_encoding_of(left, file.is_entry);
    file.lines = split_lines(text_of_file(left, file.encoding));
    return true;
}
