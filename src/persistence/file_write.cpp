#include "persistence/file_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif
#endif

namespace {

WriteRoomSeam &room_seam()
{
    static WriteRoomSeam seam;
    return seam;
}

ReadFailureSeam &read_seam()
{
    static ReadFailureSeam seam;
    return seam;
}

WriteStepSeam &step_seam()
{
    static WriteStepSeam seam;
    return seam;
}

void step(const char *what)
{
    if (step_seam())
        step_seam()(what);
}

// How many of `bytes` the storage takes before it is full.
qint64 bytes_that_fit(const WriteRoom &room, qint64 size)
{
    return room.bytes < 0 ? size : qMin(room.bytes, size);
}

} // namespace

void set_write_room_seam(WriteRoomSeam seam)
{
    room_seam() = std::move(seam);
}

void set_write_step_seam(WriteStepSeam seam)
{
    step_seam() = std::move(seam);
}

void set_read_failure_seam(ReadFailureSeam seam)
{
    read_seam() = std::move(seam);
}

QFileDevice::FileError read_file_whole(const QString &name, QByteArray &bytes)
{
    bytes.clear();
    if (read_seam()) {
        const QFileDevice::FileError error = read_seam()(name);
        if (error != QFileDevice::NoError)
            return error;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return file.error() != QFileDevice::NoError ? file.error() : QFileDevice::OpenError;
    QByteArray read = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return file.error();
    bytes = std::move(read);
    return QFileDevice::NoError;
}

#ifdef Q_OS_WIN

QFileDevice::FileError write_file_whole(const QString &name, const QByteArray &bytes,
                                        const std::function<bool()> &still_current)
{
    const WriteRoom room = room_seam() ? room_seam()(name) : WriteRoom();
    // A read-only file stays as it is; QSaveFile would fail only at the
    // rename, after writing the whole new file.
    const QFileInfo old(name);
    if (old.exists() && old.isFile() && !old.isWritable())
        return QFileDevice::PermissionsError;
    if (!room.can_create)
        return QFileDevice::OpenError;
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return file.error() != QFileDevice::NoError ? file.error() : QFileDevice::OpenError;
    const qint64 fits = bytes_that_fit(room, bytes.size());
    // QSaveFile's commit ignores a failed flush: flush here, where it is seen.
    // The commit flushes the file to disk before it renames it.
    if (file.write(bytes.constData(), fits) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        file.commit();
        return QFileDevice::WriteError;
    }
    if (still_current && !still_current()) {
        file.cancelWriting();
        file.commit();
        return QFileDevice::AbortError;
    }
    if (!file.commit())
        return QFileDevice::RenameError;
    step("rename");
    return QFileDevice::NoError;
}

QByteArray final_link_target(const QByteArray &name)
{
    return name;
}

// QSaveFile's scratch file: the name, a dot and six letters.
int remove_stale_scratch_files(const QStringList &names, const QDateTime &started)
{
    int removed = 0;
    for (const QString &name : names) {
        const QFileInfo target(name);
        const QDir folder = target.absoluteDir();
        const QRegularExpression scratch(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(target.fileName()) + QStringLiteral("\\.[A-Za-z]{6}")));
        for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (scratch.match(entry.fileName()).hasMatch() && entry.lastModified() < started &&
                QFile::remove(entry.filePath()))
                ++removed;
        }
    }
    return removed;
}

#else

namespace {

QByteArray folder_of(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArrayLiteral(".") : slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

bool sync_folder(const QByteArray &path)
{
    const int fd = ::open(folder_of(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    step("sync folder");
    return synced;
}

// Every byte of `bytes` written to `fd` from its current offset; false on an
// error or a full disk.
bool write_all(int fd, const char *bytes, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray whole_file(const QByteArray &path, bool &ok)
{
    ok = false;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QByteArray content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return QByteArray();
        }
        if (n == 0)
            break;
        content.append(buffer, n);
    }
    ::close(fd);
    ok = true;
    return content;
}

// A file the user marked read-only (no write bit at all), or one this user may
// not write.
bool read_only(const QByteArray &path, const struct stat &info)
{
    return (info.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0;
}

#ifdef Q_OS_LINUX
// The old file's extended attributes (its ACL among them) on the new file,
// where they differ. False when one cannot be set.
bool copy_extended_attributes(const QByteArray &old_path, int fd)
{
    ssize_t size = ::listxattr(old_path.constData(), nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP; // a file system without them: nothing to keep
    QByteArray names(size, '\0');
    size = ::listxattr(old_path.constData(), names.data(), size_t(names.size()));
    if (size < 0)
        return false;
    names.truncate(size);
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t value_size = ::getxattr(old_path.constData(), name.constData(), nullptr, 0);
        if (value_size < 0)
            return false;
        QByteArray value(value_size, '\0');
        if (::getxattr(old_path.constData(), name.constData(), value.data(), size_t(value.size())) != value_size)
            return false;
        QByteArray present(value_size, '\0');
        if (::fgetxattr(fd, name.constData(), present.data(), size_t(present.size())) == value_size && present == value)
            continue; // inherited already (a default ACL, the folder's security label)
        if (::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    return true;
}
#endif

// Gives the new file the old one's owner, group, ACL, extended attributes and
// permissions. False when any of them cannot be given.
bool keep_attributes(int fd, const QByteArray &old_path, const struct stat &old_info, const WriteRoom &room)
{
    if (!room.keeps_attributes)
        return false;
    struct stat new_info;
    if (::fstat(fd, &new_info) != 0)
        return false;
    if ((new_info.st_uid != old_info.st_uid || new_info.st_gid != old_info.st_gid) &&
        ::fchown(fd, old_info.st_uid, old_info.st_gid) != 0)
        return false;
#ifdef Q_OS_LINUX
    if (!copy_extended_attributes(old_path, fd))
        return false;
#else
    Q_UNUSED(old_path);
#endif
    // Last: a change of owner clears the set-user-ID bits, and the ACL's mask
    // is the group bits.
    return ::fchmod(fd, old_info.st_mode & 07777) == 0;
}

// The new bytes written into the old file itself, which so keeps everything it
// had; a copy of it beside puts it back if the write fails half-way.
QFileDevice::FileError write_in_place(const QByteArray &target, const QByteArray &bytes, qint64 fits)
{
    bool read = false;
    const QByteArray old = whole_file(target, read);
    if (!read)
        return QFileDevice::ReadError;
    const QByteArray copy = target + ".old-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
    const int copy_fd = ::open(copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (copy_fd < 0)
        return QFileDevice::OpenError;
    const bool copied = write_all(copy_fd, old.constData(), old.size()) && ::fsync(copy_fd) == 0;
    if (::close(copy_fd) != 0 || !copied || fits < bytes.size()) {
        ::unlink(copy.constData());
        return QFileDevice::WriteError;
    }
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        ::unlink(copy.constData());
        return QFileDevice::OpenError;
    }
    step("write in place");
    bool written =
        write_all(fd, bytes.constData(), bytes.size()) && ::ftruncate(fd, bytes.size()) == 0 && ::fsync(fd) == 0;
    if (written)
        step("sync file");
    if (!written) {
        // Put the old bytes back; the copy stays if even that fails.
        const bool restored = ::lseek(fd, 0, SEEK_SET) == 0 && write_all(fd, old.constData(), old.size()) &&
                              ::ftruncate(fd, old.size()) == 0 && ::fsync(fd) == 0;
        ::close(fd);
        if (restored)
            ::unlink(copy.constData());
        return QFileDevice::WriteError;
    }
    written = ::close(fd) == 0;
    ::unlink(copy.constData());
    return written ? QFileDevice::NoError : QFileDevice::WriteError;
}

// Scratch names: the file's name, ".new-" and a random number in base 36.
bool is_scratch_name(const QByteArray &entry, const QByteArray &base)
{
    const QByteArray prefix = base + ".new-";
    if (!entry.startsWith(prefix) || entry.size() == prefix.size() || entry.size() > prefix.size() + 13)
        return false;
    for (qsizetype i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry.at(i);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

} // namespace

QByteArray final_link_target(const QByteArray &name)
{
    QByteArray path = name;
    for (int hops = 0; hops <= max_link_hops; ++hops) {
        struct stat info;
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        QByteArray points_to(4096, '\0');
        const ssize_t n = ::readlink(path.constData(), points_to.data(), size_t(points_to.size()));
        if (n <= 0 || n >= points_to.size())
            return QByteArray();
        points_to.truncate(n);
        const qsizetype slash = path.lastIndexOf('/');
        path = points_to.startsWith('/') || slash < 0 ? points_to : path.left(slash + 1) + points_to;
    }
    return QByteArray(); // a loop, or a chain too long to be meant
}

// QSaveFile makes its names absolute through QString, which garbles a folder
// whose name is not valid UTF-8; the calls below keep the caller's bytes.
QFileDevice::FileError write_file_whole(const QString &name, const QByteArray &bytes,
                                        const std::function<bool()> &still_current)
{
    const WriteRoom room = room_seam() ? room_seam()(name) : WriteRoom();
    // Links are followed, so that the file they lead to gets the new text.
    const QByteArray target = final_link_target(QFile::encodeName(name));
    if (target.isEmpty())
        return QFileDevice::OpenError;
    struct stat old_info;
    const bool had_old = ::stat(target.constData(), &old_info) == 0;
    if (had_old && S_ISREG(old_info.st_mode) && read_only(target, old_info))
        return QFileDevice::PermissionsError;
    if (!room.can_create)
        return QFileDevice::OpenError;
    const QByteArray temporary = target + ".new-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return QFileDevice::OpenError;
    // A full disk shows as a short write or an error: either way the new file
    // is dropped and the old one stays.
    const qint64 fits = bytes_that_fit(room, bytes.size());
    bool written = write_all(fd, bytes.constData(), fits) && fits == bytes.size();
    const bool kept = !had_old || !S_ISREG(old_info.st_mode) || keep_attributes(fd, target, old_info, room);
    // On disk before the rename: a power cut after it leaves the new file
    // whole, not empty, on every file system.
    written = written && ::fsync(fd) == 0;
    if (written)
        step("sync file");
    written = ::close(fd) == 0 && written;
    if (!written) {
        ::unlink(temporary.constData());
        return QFileDevice::WriteError;
    }
    if (still_current && !still_current()) {
        ::unlink(temporary.constData());
        return QFileDevice::AbortError;
    }
    if (!kept) {
        ::unlink(temporary.constData());
        return write_in_place(target, bytes, fits);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return QFileDevice::RenameError;
    }
    step("rename");
    // The rename itself on disk.
    sync_folder(target);
    return QFileDevice::NoError;
}

int remove_stale_scratch_files(const QStringList &names, const QDateTime &started)
{
    int removed = 0;
    const qint64 started_ms = started.toMSecsSinceEpoch();
    QList<QByteArray> places;
    for (const QString &name : names) {
        // Beside the name, and beside the file its links lead to, where the
        // writes put their scratch files.
        const QByteArray encoded = QFile::encodeName(name);
        const QByteArray target = final_link_target(encoded);
        for (const QByteArray &place : {encoded, target})
            if (!place.isEmpty() && !places.contains(place))
                places.append(place);
    }
    for (const QByteArray &target : std::as_const(places)) {
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray folder = folder_of(target);
        const QByteArray base = slash < 0 ? target : target.mid(slash + 1);
        DIR *dir = ::opendir(folder.constData());
        if (!dir)
            continue;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray entry_name(entry->d_name);
            if (!is_scratch_name(entry_name, base))
                continue;
            const QByteArray path = slash < 0 ? entry_name : folder + '/' + entry_name;
            struct stat info;
            if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
                continue;
            const qint64 modified_ms = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
            if (modified_ms < started_ms && ::unlink(path.constData()) == 0)
                ++removed;
        }
        ::closedir(dir);
    }
    return removed;
}

#endif
